/*
 * Counts UTF-8 bytes unit by unit and stores the running total every 4096 units, so that both
 * lookups start at the last checkpoint not beyond the goal and walk at most one step from there.
 * Text and checkpoints are set together in the constructor and must stay in agreement.
 */
#include "core/Utf16ByteMap.h"

#include <algorithm>

int Utf16ByteMap::unitBytes(char16_t unit)
{
    if (unit < 0x80)
        return 1;
    if (unit < 0x800)
        return 2;
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return 2; // each half of a pair: four bytes for the pair
    return 3;
}

Utf16ByteMap::Utf16ByteMap(const QString &text) : m_text(text)
{
    m_checkpoints.reserve(text.size() / Step + 1);
    qint64 bytes = 0;
    const char16_t *units = reinterpret_cast<const char16_t *>(text.constData());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i % Step == 0)
            m_checkpoints.append(bytes);
        bytes += unitBytes(units[i]);
    }
    // The loop never reaches i == size, so a length of 0, 4096 or 8192 gets its closing checkpoint
    // here; toByte() at the end of the text reads it.
    if (text.size() % Step == 0)
        m_checkpoints.append(bytes);
}

qint64 Utf16ByteMap::toByte(qsizetype utf16) const
{
    utf16 = std::clamp<qsizetype>(utf16, 0, m_text.size());
    const qsizetype k = utf16 / Step;
    qint64 bytes = m_checkpoints.value(k);
    const char16_t *units = reinterpret_cast<const char16_t *>(m_text.constData());
    for (qsizetype i = k * Step; i < utf16; ++i)
        bytes += unitBytes(units[i]);
    return bytes;
}

qsizetype Utf16ByteMap::toUtf16(qint64 byte) const
{
    if (byte <= 0 || m_checkpoints.isEmpty())
        return 0;
    const auto after = std::upper_bound(m_checkpoints.cbegin(), m_checkpoints.cend(), byte);
    const qsizetype k = std::max<qsizetype>(0, (after - m_checkpoints.cbegin()) - 1);
    qint64 bytes = m_checkpoints.at(k);
    qsizetype i = k * Step;
    const char16_t *units = reinterpret_cast<const char16_t *>(m_text.constData());
    while (i < m_text.size()) {
        const int size = unitBytes(units[i]);
        // In "a中" the second character fills bytes 1 to 3: byte 2 stops here with i = 1, because 1
        // + 3 > 2.
        if (bytes + size > byte)
            break;
        bytes += size;
        ++i;
    }
    return i;
}
