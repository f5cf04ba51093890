#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// What to offer at the caret: a pure function of the text and the position. Only a bounded
// stretch around the position is read, so a keystroke costs the same on a 40 MB page as on
// a small one. Positions count UTF-16 units of the text given.
namespace Completion {

enum class Language
{
    Html, // a page: markup, with ASP, script and style inside
    Css   // a style sheet file
};

enum class Context
{
    None,
    ElementName,    // after '<'
    EndTag,         // after "</"
    AttributeName,  // inside a start tag
    AttributeValue, // between the quotes of `attribute` of `element`
    CssProperty,
    CssValue,   // the value of `property`
    AspMember,  // after "Object." in ASP code
    VbScript,   // ASP code or a server script
    JavaScript, // client script, or an event attribute
    JsMember    // after "document." or "window."
};

enum class Kind
{
    Element,
    EndTag,
    Attribute,
    Value,
    File,
    Property,
    Colour,
    Object,
    Member,
    Keyword,
    Function,
    Variable,
    Word
};

struct Item
{
    QString word; // what the list shows
    Kind kind = Kind::Word;
    QString description; // one line, may be empty
    QString insert;      // what replaces the prefix
    int caretBack = 0;   // the caret ends this many characters before the end of `insert`
    unsigned colour = 0; // 0xRRGGBB of a named colour (Kind::Colour)
};

struct Result
{
    Context context = Context::None;
    QString element;   // ElementName: the tag being written; attribute contexts: its element
    QString attribute; // AttributeValue
    QString property;  // CssValue
    QString object;    // AspMember, JsMember
    qsizetype prefixStart = 0; // the typed part of the word starts here and ends at the caret
    QString prefix;
    QList<Item> items; // already narrowed to those that start with the prefix
    // An address attribute: the caller adds the files it knows (see fileItems).
    bool wantsFiles = false;
    // A value written without quotes: the words go in with them.
    bool unquoted = false;
};

// Characters scanned back from the position to learn the place; the innermost open element
// after "</" may look further back, up to EndTagReach.
inline constexpr qsizetype Reach = 16 * 1024;
inline constexpr qsizetype EndTagReach = 64 * 1024;

Result completionAt(QStringView text, qsizetype position, Language language);

// Items for the file addresses (relative to the page) at a place that wants files.
QList<Item> fileItems(const QStringList &relativePaths, const Result &place);

// The elements open at `position`, innermost first (ASP blocks, comments and script text
// skipped; of an ASP If/Else only the first branch counts).
QStringList openElementsAt(QStringView text, qsizetype position);

// After the '>' just before `position` was typed: the end tag to put behind the caret, or
// an empty string.
QString endTagToInsert(QStringView text, qsizetype position);

} // namespace Completion
