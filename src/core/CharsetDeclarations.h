#pragma once

#include "core/TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace Encodings {

// A charset that a page declares.
struct CharsetDeclaration
{
    enum class Kind
    {
        MetaCharset,     // <meta charset="gb2312">
        HttpEquiv,       // <meta http-equiv="Content-Type" content="text/html; charset=gb2312">
        AspCodePage,     // <%@ CodePage=936 %>, Response.CodePage = 936, Session.CodePage = 936
        ResponseCharset, // Response.Charset = "gb2312"
        CssCharset,      // @charset "gb2312";
    };

    QString label;                        // as the page writes it: "gb2312", "UTF-8", "65001"
    std::optional<TextEncoding> encoding; // nothing for a charset no converter here reads
    Kind kind = Kind::MetaCharset;
    // Where the label stands in the bytes scanned.
    qsizetype start = 0;
    qsizetype end = 0;

    // Two declarations say the same when they name the same label and encoding.
    friend bool operator==(const CharsetDeclaration &a, const CharsetDeclaration &b)
    {
        return a.label == b.label && a.encoding == b.encoding;
    }
};

// How far into a file detection looks for a declaration; a declaration that starts inside it
// is read whole.
constexpr qsizetype DeclarationWindow = 4096;

// The charsets a page really declares in `bytes` (file bytes of an ASCII-compatible encoding,
// or UTF-8 text), in order: meta charset, http-equiv in either attribute order, ASP's CodePage
// (directive, Response.CodePage, Session.CodePage), Response.Charset, CSS @charset. Not read:
// anything inside an HTML, CSS, script or server-side comment, and a Response.Charset in a
// block of server code that writes binary data or sets a non-text content type (a download
// handler's, not the page's). Only declarations that start in the first `limit` bytes are
// returned (all for -1).
QList<CharsetDeclaration> charsetDeclarations(QByteArrayView bytes, qsizetype limit = -1);

// The first charset a page declares near its start (in the first DeclarationWindow bytes).
std::optional<CharsetDeclaration> charsetDeclaration(QByteArrayView bytes);

// True when a page declares an encoding we read and its bytes are in another one (UTF-8 with
// or without a byte-order mark is the same, GBK and GB18030 too). A UTF-16 file's byte-order
// mark decides on its own: its declarations are not read, so none contradicts it.
bool contradicts(const std::optional<CharsetDeclaration> &declaration, const TextEncoding &actual);

// One change of a declaration so that it names another encoding.
struct DeclarationEdit
{
    qsizetype start = 0; // the label's bytes in the text
    qsizetype end = 0;
    QByteArray replacement;
    int line = 0;   // 1-based
    QString before; // the whole line, before and after the change, for the user to see
    QString after;

    friend bool operator==(const DeclarationEdit &, const DeclarationEdit &) = default;
};

// The edits that make every declaration of the UTF-8 text `utf8` name `target`: a label is
// replaced by the target's (a CodePage by its number); declarations that already name the
// target's family stay. A UTF-16 target has no declaration in an ASCII-readable page
// (browsers read such a meta as UTF-8), so nothing is changed for it.
QList<DeclarationEdit> declarationEdits(QByteArrayView utf8, const TextEncoding &target);

// `utf8` with the edits made.
QByteArray applyEdits(QByteArrayView utf8, const QList<DeclarationEdit> &edits);

} // namespace Encodings
