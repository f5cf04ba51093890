#pragma once

#include "core/TextEncoding.h"

#include <QList>
#include <QString>
#include <QStringView>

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
    };

    Kind kind;
    int line;
    int column;
    QString message;

    friend bool operator==(const MarkupProblem &, const MarkupProblem &) = default;
};

namespace MarkupCheck {

// The problems of a page, sorted by position. ASP blocks, script and style text and comments
// are skipped. Of an ASP If/ElseIf/Else or Select Case, only the first branch's markup is
// checked: the branches are alternatives, and each usually opens what a matching branch
// further down closes. `savedEncoding` is the encoding the file is saved in; without one the
// declared charset is not compared.
QList<MarkupProblem> check(QStringView text, const std::optional<TextEncoding> &savedEncoding);

// The text with every ASP block, and the markup of the branches that are skipped, turned into
// blanks; line ends stay, so positions do not move.
QString maskAsp(QStringView text);

// The short name of a kind as the problem list shows it.
QString kindName(MarkupProblem::Kind kind);

} // namespace MarkupCheck
