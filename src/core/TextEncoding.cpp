#include "core/TextEncoding.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <bitset>
#include <utility>

using namespace Qt::StringLiterals;

namespace Encodings {

QString displayName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Gbk:
        return u"GBK"_s;
    case TextEncoding::Utf8:
        return u"UTF-8"_s;
    case TextEncoding::Utf8Bom:
        return u"UTF-8 BOM"_s;
    case TextEncoding::Utf16LeBom:
        return u"UTF-16LE"_s;
    case TextEncoding::Utf16BeBom:
        return u"UTF-16BE"_s;
    }
    return {};
}

const char *converterName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Gbk:
        return "GB18030";
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom:
        return "UTF-8";
    case TextEncoding::Utf16LeBom:
        return "UTF-16LE";
    case TextEncoding::Utf16BeBom:
        return "UTF-16BE";
    }
    return "UTF-8";
}

QByteArrayView byteOrderMark(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8Bom:
        return QByteArrayView("\xEF\xBB\xBF", 3);
    case TextEncoding::Utf16LeBom:
        return QByteArrayView("\xFF\xFE", 2);
    case TextEncoding::Utf16BeBom:
        return QByteArrayView("\xFE\xFF", 2);
    case TextEncoding::Gbk:
    case TextEncoding::Utf8:
        break;
    }
    return {};
}

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

namespace {

// Length of the strict UTF-8 sequence at p, with its code point; 0 when it is not one (overlong,
// surrogate, above U+10FFFF, cut off at `end`).
int nextCodePoint(const unsigned char *p, const unsigned char *end, char32_t &codePoint)
{
    const unsigned char c = *p;
    if (c < 0x80) {
        codePoint = c;
        return 1;
    }
    int extra;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        if (c == 0xE0)
            lo = 0xA0; // overlong
        else if (c == 0xED)
            hi = 0x9F; // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        if (c == 0xF0)
            lo = 0x90; // overlong
        else if (c == 0xF4)
            hi = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    if (end - p <= extra)
        return 0;
    if (p[1] < lo || p[1] > hi)
        return 0;
    char32_t value = c & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }
    codePoint = value;
    return extra + 1;
}

// Which characters of the Basic Multilingual Plane GB18030 writes in two bytes (the GBK ones);
// the others of the plane take four, ASCII one. Learnt once from the encoder itself, so the
// count always agrees with what saving writes.
class Gb18030Widths
{
public:
    static const Gb18030Widths &instance()
    {
        static const Gb18030Widths widths;
        return widths;
    }

    bool valid() const { return m_valid; }
    int width(char32_t codePoint) const
    {
        if (codePoint < 0x80)
            return 1;
        if (codePoint > 0xFFFF)
            return 4;
        return m_twoBytes[codePoint] ? 2 : 4;
    }

private:
    Gb18030Widths()
    {
        QString all;
        all.reserve(0x10000);
        for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
            if (c < 0xD800 || c > 0xDFFF)
                all.append(QChar(char16_t(c)));
        }
        QStringEncoder encoder("GB18030", QStringConverter::Flag::ConvertInitialBom);
        const QByteArray bytes = encoder.encode(all);
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
        const auto *end = p + bytes.size();
        for (const QChar ch : std::as_const(all)) {
            // GB18030 sequences delimit themselves: a second byte 0x30-0x39 means four bytes.
            if (p >= end || *p < 0x81)
                return;
            const int length = (end - p >= 2 && p[1] >= 0x30 && p[1] <= 0x39) ? 4 : 2;
            if (end - p < length)
                return;
            m_twoBytes[ch.unicode()] = length == 2;
            p += length;
        }
        m_valid = !encoder.hasError() && p == end;
    }

    std::bitset<0x10000> m_twoBytes;
    bool m_valid = false;
};

// The slow, always right count: encode and measure (also decides what invalid UTF-8 counts).
qint64 encodedSizeByConverting(QByteArrayView utf8, TextEncoding encoding)
{
    // QString::fromUtf8 would drop a leading U+FEFF, which is a character of the text here.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(utf8);
    if (encoding != TextEncoding::Gbk)
        return qint64(text.size()) * 2;
    QStringEncoder encoder(converterName(encoding), QStringConverter::Flag::ConvertInitialBom);
    return QByteArray(encoder.encode(text)).size();
}

} // namespace

qsizetype wholeCharactersLength(QByteArrayView utf8)
{
    const qsizetype size = utf8.size();
    // Back to the start of the last character; leave it out if it is not complete.
    qsizetype lead = size;
    while (lead > 0 && size - lead < 4 && (uchar(utf8[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead > 0) {
        const uchar c = uchar(utf8[lead - 1]);
        const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (lead - 1 + length > size)
            return lead - 1;
    }
    return size;
}

bool isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    char32_t codePoint;
    while (p < end) {
        const int length = nextCodePoint(p, end, codePoint);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

static std::optional<TextEncoding> encodingForCharset(QByteArrayView name)
{
    const QByteArray n = name.toByteArray().toLower();
    if (n == "utf-8" || n == "utf8" || n == "65001")
        return TextEncoding::Utf8;
    if (n == "gbk" || n == "gb2312" || n == "gb18030" || n == "cp936" || n == "936" ||
        n == "x-gbk" || n == "windows-936")
        return TextEncoding::Gbk;
    return std::nullopt;
}

std::optional<CharsetDeclaration> charsetDeclaration(QByteArrayView bytes)
{
    // Declarations stand in the head of a page; 4 KiB is generous for hand-written files.
    const QString head = QString::fromLatin1(bytes.first(std::min<qsizetype>(bytes.size(), 4096)));
    static const QRegularExpression patterns[] = {
        // <meta charset="..."> and content="text/html; charset=..." (either attribute order)
        QRegularExpression(uR"(<meta[^>]*?charset\s*=\s*["']?\s*([A-Za-z0-9_\-]+))"_s,
                           QRegularExpression::CaseInsensitiveOption),
        // <%@ CodePage=936 %> / <%@ Language=VBScript CodePage="65001" %>
        QRegularExpression(uR"(<%@[^%]*?codepage\s*=\s*["']?\s*(\d+))"_s,
                           QRegularExpression::CaseInsensitiveOption),
        // Response.Charset = "utf-8"
        QRegularExpression(uR"(Response\.Charset\s*=\s*["']\s*([A-Za-z0-9_\-]+))"_s,
                           QRegularExpression::CaseInsensitiveOption),
        // @charset "utf-8";
        QRegularExpression(uR"(@charset\s+["']([A-Za-z0-9_\-]+)["'])"_s,
                           QRegularExpression::CaseInsensitiveOption),
    };
    qsizetype best = -1;
    std::optional<CharsetDeclaration> found;
    for (const auto &re : patterns) {
        const auto m = re.match(head);
        if (m.hasMatch() && (best < 0 || m.capturedStart() < best)) {
            best = m.capturedStart();
            found = CharsetDeclaration{m.captured(1), encodingForCharset(m.captured(1).toLatin1())};
        }
    }
    return found;
}

std::optional<TextEncoding> declaredEncoding(QByteArrayView bytes)
{
    const std::optional<CharsetDeclaration> declaration = charsetDeclaration(bytes);
    return declaration ? declaration->encoding : std::nullopt;
}

bool sameFamily(TextEncoding a, TextEncoding b)
{
    const auto family = [](TextEncoding e) {
        return e == TextEncoding::Utf8Bom ? TextEncoding::Utf8 : e;
    };
    return family(a) == family(b);
}

bool contradicts(const std::optional<CharsetDeclaration> &declaration, TextEncoding actual)
{
    if (!declaration || !declaration->encoding || actual == TextEncoding::Utf16LeBom ||
        actual == TextEncoding::Utf16BeBom)
        return false;
    return !sameFamily(*declaration->encoding, actual);
}

LineEnding detectLineEnding(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            return LineEnding::Lf;
        if (bytes[i] == '\r')
            return (i + 1 < bytes.size() && bytes[i + 1] == '\n') ? LineEnding::CrLf
                                                                  : LineEnding::Cr;
    }
    return LineEnding::CrLf;
}

QString lineBreakText(LineEnding ending)
{
    switch (ending) {
    case LineEnding::Lf:
        return QStringLiteral("\n");
    case LineEnding::Cr:
        return QStringLiteral("\r");
    case LineEnding::CrLf:
        break;
    }
    return QStringLiteral("\r\n");
}

qint64 encodedSize(QByteArrayView utf8, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8Bom)
        return utf8.size();
    // One pass over the UTF-8 bytes, no conversion: this runs on every edit, and a replace-all
    // in a large page hands it megabytes.
    const bool gbk = encoding == TextEncoding::Gbk;
    const Gb18030Widths &widths = Gb18030Widths::instance();
    if (gbk && !widths.valid())
        return encodedSizeByConverting(utf8, encoding);
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = p + utf8.size();
    qint64 size = 0;
    char32_t codePoint;
    while (p < end) {
        if (*p < 0x80) {
            size += gbk ? 1 : 2;
            ++p;
            continue;
        }
        const int length = nextCodePoint(p, end, codePoint);
        if (length == 0)
            return encodedSizeByConverting(utf8, encoding);
        size += gbk ? widths.width(codePoint) : (codePoint > 0xFFFF ? 4 : 2);
        p += length;
    }
    return size;
}

} // namespace Encodings
