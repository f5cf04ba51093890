#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// What belongs together in a page's source: a start tag and its end tag, an ASP block's "<%"
// and "%>", a VBScript block's first and last line (If … End If, For … Next, …); and the
// comment that suits the language at a place. Offsets count UTF-16 units of the text given,
// which may be a stretch of a longer page: whatever lies outside it is not looked at.
namespace SourcePairs {

struct Range
{
    qsizetype start = 0;
    qsizetype end = 0; // one past
    bool operator==(const Range &) const = default;
};

struct Pair
{
    Range here;    // what the position lies in (or at the end of)
    Range partner; // what belongs with it
};

// The pair that `position` lies in: a whole start or end tag (ASP blocks and comments stepped
// over as the tag reader steps over them; a void element or "/>" has no partner), an ASP
// block's delimiter, or a VBScript block's keywords ("If" … "End If", "For" … "Next", "Do" …
// "Loop", "While" … "Wend", "Sub"/"Function"/"Select"/"With"/"Class"/"Property" … "End …")
// inside the page's ASP blocks. Nothing when the position is in none, or the partner is
// missing.
std::optional<Pair> matchingPair(QStringView text, qsizetype position);

enum class Language
{
    Markup,
    VbScript,
    JavaScript,
    Css
};

// The language at `position` of a page: inside an ASP block VBScript (JScript when the page
// says so), inside a script element its language, inside a style element CSS, else markup.
Language languageAt(QStringView text, qsizetype position);

// Comments whole lines out, or back in: `lines` (whole lines, their line ends included) in
// `language`. Markup and CSS wrap the lines in one "<!-- … -->" or "/* … */"; VBScript and
// JavaScript put "' " or "// " in front of each line that is not blank. Lines already
// commented that way lose the comment instead; commenting and then uncommenting gives back
// the very same text. `position`, an offset in `lines`, follows the text it is at.
QString toggleComment(QStringView lines, Language language, qsizetype *position = nullptr);

} // namespace SourcePairs
