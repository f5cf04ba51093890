#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The byte forms a document can have on disk. New documents are GBK; GBK is always written
// with the GB18030 encoder, which gives the same bytes for every GBK character and keeps the
// characters that GBK lacks instead of turning them into "?".
enum class TextEncoding
{
    Gbk,
    Utf8,
    Utf8Bom,
    Utf16LeBom,
    Utf16BeBom,
};

enum class LineEnding
{
    CrLf,
    Lf,
    Cr,
};

namespace Encodings {

// Name shown to the user (status bar).
QString displayName(TextEncoding encoding);

// The name QStringDecoder / QStringEncoder take for the encoding's characters.
const char *converterName(TextEncoding encoding);

// The byte-order mark written before the text, empty for none.
QByteArrayView byteOrderMark(TextEncoding encoding);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no cut-off sequence.
bool isValidUtf8(QByteArrayView bytes);

bool isAscii(QByteArrayView bytes);

// The length of `utf8` without a character cut off at its end: a piece of a stream that may
// stop inside a character keeps the rest for the next piece.
qsizetype wholeCharactersLength(QByteArrayView utf8);

// The same encoding for a page's declaration: UTF-8 with or without a byte-order mark.
bool sameFamily(TextEncoding a, TextEncoding b);

// A charset that a page declares near its start.
struct CharsetDeclaration
{
    QString label;                        // as the page writes it: "gb2312", "UTF-8", "65001"
    std::optional<TextEncoding> encoding; // nothing for a charset we do not support

    friend bool operator==(const CharsetDeclaration &, const CharsetDeclaration &) = default;
};

// The first charset a hand-written page declares near its start (meta charset, http-equiv in
// either attribute order, ASP CodePage or Response.Charset, CSS @charset).
std::optional<CharsetDeclaration> charsetDeclaration(QByteArrayView bytes);

// The declared charset mapped to the encodings we support; nothing when there is no
// declaration or it names another charset.
std::optional<TextEncoding> declaredEncoding(QByteArrayView bytes);

// True when a page declares an encoding we support and its bytes are in another one (UTF-8
// with or without a byte-order mark is the same). A UTF-16 file's byte-order mark decides on
// its own: its declarations are not read, so none contradicts it.
bool contradicts(const std::optional<CharsetDeclaration> &declaration, TextEncoding actual);

// The first line end in the text, CR LF when there is none.
LineEnding detectLineEnding(QByteArrayView bytes);
// The characters of a line end: "\r\n", "\n" or "\r".
QString lineBreakText(LineEnding ending);

// Bytes that `utf8` takes in `encoding`, without a byte-order mark. Cheap for ASCII.
qint64 encodedSize(QByteArrayView utf8, TextEncoding encoding);

} // namespace Encodings
