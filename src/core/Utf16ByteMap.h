#pragma once

#include <QList>
#include <QString>

// Converts positions between a text held as UTF-16 and the same text in UTF-8 (the editor's
// buffer) without walking from the start each time: a checkpoint every few thousand units.
class Utf16ByteMap
{
public:
    Utf16ByteMap() = default;
    explicit Utf16ByteMap(const QString &text);

    qint64 toByte(qsizetype utf16) const;
    // The UTF-16 position of a byte position; a byte inside a character gives its start.
    qsizetype toUtf16(qint64 byte) const;

private:
    static constexpr qsizetype Step = 4096;
    static int unitBytes(char16_t unit);

    QString m_text;
    QList<qint64> m_checkpoints; // byte position of unit k * Step
};
