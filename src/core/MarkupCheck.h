#pragma once

#include "core/TextEncoding.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// One problem the markup check found, at a position counted from 1 (column in characters).
struct MarkupProblem
{
    enum class Kind
    {
        UnclosedTag,      // an element opened and never closed
        MismatchedTag,    // an end tag that closes across another open element
        StrayEndTag,      // an end tag with nothing open to close
        UnclosedComment,  // "<!--" without "-->"
        UnclosedAsp,      // "<%" without "%>"
        DuplicateId,      // the same id a second time
        UnclosedQuote,    // an attribute value whose closing quote is missing
        MissingAlt,       // an image without alt
        EncodingMismatch, // the declared charset is not the one the file is saved in
        VoidEndTag,       // "</br>", "</img>": an end tag of an element that has none
        OpenAtFragmentEnd // an included fragment leaves elements open for the page to close
    };

    enum class Severity
    {
        Error,   // the structure is broken or the page says something false
        Warning, // browsers repair it, or a reader of the page misses something
        Hint,    // harmless, or a matter of style
    };

    Kind kind;
    int line;
    int column;
    QString message;
    Severity severity = Severity::Error;

    friend bool operator==(const MarkupProblem &, const MarkupProblem &) = default;
};

namespace MarkupCheck {

struct IncludedFile
{
    QString text;
    QString key; // names the file: given back as `from` for the includes it holds
};

// An included file, by the path its #include directive names (`isVirtual` for include
// virtual=, which is relative to the site's root) in the file `from` (the key of an included
// file, or the page's fileName); nothing when it cannot be read.
using IncludeResolver = std::function<std::optional<IncludedFile>(
    const QString &path, bool isVirtual, const QString &from)>;

struct Options
{
    // The encoding the file is saved in; without one the declared charset is not compared.
    std::optional<TextEncoding> savedEncoding;
    // The file's name: a page without <html> and <body> named like a header, footer or
    // template (or an .inc file) is a fragment of other pages.
    QString fileName;
    // Other pages of the site include this file.
    bool included = false;
    // When set, a page's #includes are checked in place: an element opened in one included
    // file may be closed by the page or another included file. Problems inside the included
    // files are theirs, not reported here.
    IncludeResolver includes;
};

// The problems of a page, sorted by position. ASP blocks, script and style text and comments
// are skipped; the literal strings that Response.Write puts out are read as markup. ASP
// If/ElseIf/Else (VBScript or JScript) and Select Case branches are alternatives: each is
// checked against the state before the construct, the page goes on from the first branch that
// does not end the response, and a later construct on the same condition takes up each
// branch where the earlier one left it. A branch without an alternative (If without Else) may
// or may not run: what it opens or closes is never reported on its own.
QList<MarkupProblem> check(QStringView text, const Options &options);
QList<MarkupProblem> check(QStringView text, const std::optional<TextEncoding> &savedEncoding);

// The text with every ASP block turned into blanks (all but the literal strings Response.Write
// puts out), and the markup of every branch but the first of each construct too; line ends
// stay, so positions do not move.
QString maskAsp(QStringView text);

// The short name of a kind as the problem list shows it.
QString kindName(MarkupProblem::Kind kind);
// "错误", "警告" or "提示".
QString severityName(MarkupProblem::Severity severity);

} // namespace MarkupCheck
