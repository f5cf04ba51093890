#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The byte form a document has on disk: a character set and whether a byte-order mark stands
// before the text. Character sets go by the names browsers use for them (the WHATWG encoding
// names: "GBK", "Big5", "Shift_JIS", "windows-1252"…), or by ICU's name for the converters
// browsers do not know. New documents are GBK; GBK (and GB18030) is written with the GB18030
// encoder, which gives the same bytes for every GBK character and keeps the characters that GBK
// lacks instead of turning them into "?".
//
// A plain value: the name points at static text (a literal, or ICU's own alias table), so the
// constants below are ready before any other static needs them.
class TextEncoding
{
public:
    static const TextEncoding Gbk;
    static const TextEncoding Gb18030;
    static const TextEncoding Utf8;
    static const TextEncoding Utf8Bom;
    static const TextEncoding Utf16LeBom;
    static const TextEncoding Utf16BeBom;
    static const TextEncoding Utf16Le; // no byte-order mark
    static const TextEncoding Utf16Be;
    static const TextEncoding Big5;
    static const TextEncoding Big5Hkscs;
    static const TextEncoding ShiftJis;
    static const TextEncoding EucJp;
    static const TextEncoding EucKr;
    static const TextEncoding Windows1252;

    constexpr TextEncoding() : m_name("GBK"), m_bom(false) {}

    // The encoding a label names: a WHATWG label as browsers read it ("gb2312", "x-sjis",
    // "latin1"), a Windows code page number as ASP's CodePage gives it ("936", "65001"), our
    // own names, or an ICU converter name or alias. Nothing when no converter here reads it.
    static std::optional<TextEncoding> forLabel(QStringView label);

    // The encodings offered first when the user picks one, in menu order.
    static QList<TextEncoding> common();
    // Every character set the converters here read and write, by name, for "other".
    static QStringList allNames();

    // "GBK", "Big5", "UTF-8", "UTF-16LE", "ibm-37_P100-1995"…
    QString name() const { return QString::fromLatin1(m_name); }
    // The name shown to the user: the name, and "BOM" where a UTF-8 mark is written.
    QString displayName() const;
    // The name ICU opens for the characters.
    const char *converterName() const;
    // What a page's declaration says for this encoding: "gbk", "utf-8", "big5"…
    QString declarationLabel() const;
    // The Windows code page ASP's CodePage gives for it, 0 for none.
    int codePage() const;
    // A short stable name to keep an encoding in files and settings ("gbk", "utf-8-bom").
    QString key() const;
    static std::optional<TextEncoding> fromKey(QStringView key);

    bool hasByteOrderMark() const { return m_bom; }
    // The byte-order mark written before the text, empty for none.
    QByteArrayView byteOrderMark() const;
    // The same characters with or without a mark; only UTF-8 and UTF-16 have one.
    TextEncoding withByteOrderMark(bool mark) const;

    bool isUtf8() const;
    bool isUtf16() const;
    // GBK or GB18030: written with the GB18030 encoder, so every character fits.
    bool isGb() const;
    // Every Unicode character can be written (UTF-8, UTF-16, GBK/GB18030).
    bool holdsEveryCharacter() const { return isUtf8() || isUtf16() || isGb(); }
    // ASCII bytes are ASCII characters: a page's declaration can be read from its bytes.
    bool isAsciiCompatible() const;
    // UTF-8 with or without a mark are one family, GBK and GB18030 another: a page that
    // declares one member is right for the others.
    bool sameFamily(const TextEncoding &other) const;

    friend bool operator==(const TextEncoding &a, const TextEncoding &b);

private:
    constexpr TextEncoding(const char *name, bool bom) : m_name(name), m_bom(bom) {}

    const char *m_name; // static text
    bool m_bom;
};

inline constexpr TextEncoding TextEncoding::Gbk{"GBK", false};
inline constexpr TextEncoding TextEncoding::Gb18030{"gb18030", false};
inline constexpr TextEncoding TextEncoding::Utf8{"UTF-8", false};
inline constexpr TextEncoding TextEncoding::Utf8Bom{"UTF-8", true};
inline constexpr TextEncoding TextEncoding::Utf16LeBom{"UTF-16LE", true};
inline constexpr TextEncoding TextEncoding::Utf16BeBom{"UTF-16BE", true};
inline constexpr TextEncoding TextEncoding::Utf16Le{"UTF-16LE", false};
inline constexpr TextEncoding TextEncoding::Utf16Be{"UTF-16BE", false};
inline constexpr TextEncoding TextEncoding::Big5{"Big5", false};
inline constexpr TextEncoding TextEncoding::Big5Hkscs{"Big5-HKSCS", false};
inline constexpr TextEncoding TextEncoding::ShiftJis{"Shift_JIS", false};
inline constexpr TextEncoding TextEncoding::EucJp{"EUC-JP", false};
inline constexpr TextEncoding TextEncoding::EucKr{"EUC-KR", false};
inline constexpr TextEncoding TextEncoding::Windows1252{"windows-1252", false};

enum class LineEnding
{
    CrLf,
    Lf,
    Cr,
};

namespace Encodings {

// Name shown to the user (status bar).
inline QString displayName(const TextEncoding &encoding)
{
    return encoding.displayName();
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no cut-off sequence.
bool isValidUtf8(QByteArrayView bytes);

bool isAscii(QByteArrayView bytes);

// The length of `utf8` without a character cut off at its end: a piece of a stream that may
// stop inside a character keeps the rest for the next piece.
qsizetype wholeCharactersLength(QByteArrayView utf8);

// The first line end in the text, CR LF when there is none.
LineEnding detectLineEnding(QByteArrayView bytes);
// The characters of a line end: "\r\n", "\n" or "\r".
QString lineBreakText(LineEnding ending);

// Bytes that `utf8` takes in `encoding`, without a byte-order mark. Cheap for ASCII, GBK and
// the UTF forms; a character the encoding cannot write counts as its reference (&#x…;).
qint64 encodedSize(QByteArrayView utf8, const TextEncoding &encoding);

// A character of a text that an encoding cannot write.
struct Unencodable
{
    char32_t character = 0;
    qsizetype offset = 0; // in the UTF-8 text
    int line = 0;         // 1-based
    int column = 0;       // 1-based, in characters

    friend bool operator==(const Unencodable &, const Unencodable &) = default;
};

// The first `max` characters of `utf8` that `encoding` cannot write, in order; `count` gets
// how many there are in all. Empty at once for the encodings that hold every character.
QList<Unencodable> unencodable(QByteArrayView utf8, const TextEncoding &encoding, int max = 100,
                               qsizetype *count = nullptr);

// `utf8` with each character that `encoding` cannot write turned into a hexadecimal character
// reference (&#x4E2D;), which HTML reads back as the same character.
QByteArray withCharacterReferences(QByteArrayView utf8, const TextEncoding &encoding);

// "U+4E2D “中”" for a message.
QString describeCharacter(char32_t character);

} // namespace Encodings
