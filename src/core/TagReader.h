#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// A small reader of the tags of hand-written pages. It knows just enough HTML to find tags
// and their attributes: ASP blocks, comments, declarations and the raw text of script,
// style, textarea and title elements are stepped over, never read as tags. Offsets count
// UTF-16 units of the text; values are kept exactly as typed (entities included).
namespace TagReader {

struct Attribute
{
    QString name;  // as typed
    QString value; // between the quotes, as typed; empty without a value
    QChar quote;   // '"', '\'', or null for an unquoted value or none at all
    bool hasValue = false;
    qsizetype start = 0;      // first character of the name
    qsizetype valueStart = 0; // first character of the value (inside the quotes)
    qsizetype valueEnd = 0;   // one past the value's last character
    qsizetype end = 0;        // one past the attribute (its closing quote included)
};

struct Tag
{
    qsizetype start = 0;     // the '<'
    qsizetype end = 0;       // one past the '>', or where a broken tag stops
    qsizetype nameStart = 0; // first character of the tag name
    qsizetype nameEnd = 0;   // one past the tag name
    // One past the last attribute (the name when there is none): where a new one goes.
    qsizetype attributesEnd = 0;
    QString name; // as typed; empty in a scan of bounds only
    bool isEndTag = false;
    bool selfClosing = false; // ended by "/>"
    bool closed = true;       // false when the text or another tag cut it off before '>'
    QList<Attribute> attributes;

    bool is(QStringView tagName) const;
    // The name straight from the text, also in a scan of bounds only.
    QStringView nameIn(QStringView text) const { return text.mid(nameStart, nameEnd - nameStart); }
    // The first attribute of that name (names compare without case), as HTML reads it.
    const Attribute *attribute(QStringView attributeName) const;
    QString value(QStringView attributeName) const;
};

// Whether a tag of this name holds raw text that may not be read as tags.
bool isRawTextElement(QStringView tagName);

// Walks the tags of a text in order.
class Scanner
{
public:
    enum class Detail
    {
        Full,      // names and attributes read out
        BoundsOnly // offsets and flags only: a fast walk over a long text
    };

    explicit Scanner(QStringView text, qsizetype from = 0, Detail detail = Detail::Full);

    // The next start or end tag, or nothing at the end of the text.
    std::optional<Tag> next();
    qsizetype position() const { return m_pos; }

private:
    QStringView m_text;
    qsizetype m_pos;
    Detail m_detail;
};

// The tag that starts exactly at `offset`, or nothing when no tag starts there.
std::optional<Tag> tagAt(QStringView text, qsizetype offset);

// Where an ASP block "<%" at `offset` ends: one past "%>", or the end of the text.
qsizetype aspBlockEnd(QStringView text, qsizetype offset);

// The end tag that closes the start tag `start` (same name, nesting counted), or nothing.
std::optional<Tag> matchingEndTag(QStringView text, const Tag &start);

} // namespace TagReader
