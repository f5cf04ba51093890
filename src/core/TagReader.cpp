/*
 * Splits HTML text that may hold ASP blocks into tags, recording offsets into the text so that a
 * caller can cut out or replace exact ranges. A scanner walks forward from one '<' to the next,
 * steps over ASP blocks, comments, declarations and raw text, and hands each real tag to a reader
 * that collects its attributes. Malformed input is not rejected: an unfinished tag is still
 * returned, marked as not closed. The lookups for a tag at an offset and for a matching end tag
 * run on the same scanner, so they agree on what counts as a tag.
 */
#include "core/TagReader.h"

using namespace Qt::StringLiterals;

namespace TagReader {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// The first character is compared exactly and only the rest ignores case, so `what` must be
// non-empty and begin with a caseless character such as '<'.
bool startsWithAt(QStringView text, qsizetype at, QStringView what)
{
    // Called for every character of a value: the first one decides most of the time.
    return text.size() - at >= what.size() && text[at] == what[0] &&
           text.mid(at, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

qsizetype skipBlanks(QStringView text, qsizetype i)
{
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return i;
}

// Where a name that starts at `i` ends: tag names and attribute names stop at blanks, '>',
// "/>", '=' (attribute names only) and the '<' of another tag or an ASP block.
qsizetype nameEnd(QStringView text, qsizetype i, bool stopAtEquals)
{
    while (i < text.size()) {
        const QChar c = text[i];
        if (isBlank(c) || c == u'>' || c == u'<' || (stopAtEquals && c == u'='))
            break;
        // A slash ends the name only before '>': "br/>" gives "br", while "a/b" stays whole.
        if (c == u'/' && i + 1 < text.size() && text[i + 1] == u'>')
            break;
        ++i;
    }
    return i;
}

// Reads the tag whose '<' is at `start`; the caller has seen a letter (or "/" and a letter)
// behind it.
Tag readTag(QStringView text, qsizetype start, bool full)
{
    // For `<a href="x">` at 0 the name is 1 to 2, the attribute 3 to 11, its value 9 to 10,
    // attributesEnd 11 and end 12. Without `full` the offsets are the same, but no strings are
    // copied and the attribute list stays empty.
    const qsizetype n = text.size();
    Tag tag;
    tag.start = start;
    qsizetype i = start + 1;
    if (i < n && text[i] == u'/') {
        tag.isEndTag = true;
        ++i;
    }
    tag.nameStart = i;
    i = nameEnd(text, i, false);
    if (full)
        tag.name = text.mid(tag.nameStart, i - tag.nameStart).toString();
    tag.nameEnd = i;
    tag.attributesEnd = i;

    for (;;) {
        i = skipBlanks(text, i);
        if (i >= n) {
            tag.closed = false;
            tag.end = n;
            return tag;
        }
        const QChar c = text[i];
        if (c == u'>') {
            tag.end = i + 1;
            return tag;
        }
        if (c == u'/' && i + 1 < n && text[i + 1] == u'>') {
            tag.selfClosing = true;
            tag.end = i + 2;
            return tag;
        }
        // A stray slash is dropped without moving attributesEnd, so it belongs to no attribute.
        if (c == u'/') {
            ++i;
            continue;
        }
        Attribute attribute;
        attribute.start = i;
        if (c == u'<') {
            if (!startsWithAt(text, i, u"<%")) {
                // Another tag begins: this one was never finished.
                tag.closed = false;
                // Ending in front of the '<' lets the scanner read the other tag next.
                tag.end = i;
                return tag;
            }
            // An ASP block among the attributes stays one opaque item.
            i = aspBlockEnd(text, i);
            // The block's text serves as the name, with an empty value range and hasValue left
            // unset.
            attribute.valueStart = attribute.valueEnd = attribute.end = i;
            if (full) {
                attribute.name = text.mid(attribute.start, i - attribute.start).toString();
                tag.attributes.append(attribute);
            }
            tag.attributesEnd = i;
            continue;
        }
        // The first character always belongs to the name, even an '='.
        i = nameEnd(text, i + 1, true);
        if (full)
            attribute.name = text.mid(attribute.start, i - attribute.start).toString();
        attribute.valueStart = attribute.valueEnd = attribute.end = i;

        // Blanks may surround the '='. The look-ahead uses `j`, so without an '=' reading resumes
        // at the name's end.
        qsizetype j = skipBlanks(text, i);
        if (j < n && text[j] == u'=') {
            j = skipBlanks(text, j + 1);
            attribute.hasValue = true;
            if (j < n && (text[j] == u'"' || text[j] == u'\'')) {
                const QChar quote = text[j];
                attribute.quote = quote;
                attribute.valueStart = j + 1;
                qsizetype k = j + 1;
                // ASP blocks are jumped whole, so the quotes in `"<%= f("x") %>"` do not end the
                // value.
                while (k < n && text[k] != quote)
                    k = startsWithAt(text, k, u"<%") ? aspBlockEnd(text, k) : k + 1;
                attribute.valueEnd = qMin(k, n);
                if (full)
                    attribute.value =
                        text.mid(attribute.valueStart, attribute.valueEnd - attribute.valueStart)
                            .toString();
                if (k >= n) {
                    // The closing quote is missing: the value runs to the end of the text.
                    attribute.end = n;
                    if (full)
                        tag.attributes.append(attribute);
                    tag.attributesEnd = n;
                    tag.closed = false;
                    tag.end = n;
                    return tag;
                }
                attribute.end = k + 1;
            } else {
                attribute.valueStart = j;
                qsizetype k = j;
                // Only a blank or '>' ends an unquoted value, so `<a href=x/>` has the value "x/"
                // and is not self-closing.
                while (k < n && !isBlank(text[k]) && text[k] != u'>')
                    k = startsWithAt(text, k, u"<%") ? aspBlockEnd(text, k) : k + 1;
                attribute.valueEnd = attribute.end = qMin(k, n);
                if (full)
                    attribute.value =
                        text.mid(attribute.valueStart, attribute.valueEnd - attribute.valueStart)
                            .toString();
            }
            i = attribute.end;
        }
        if (full)
            tag.attributes.append(attribute);
        tag.attributesEnd = attribute.end;
    }
}

bool letterAt(QStringView text, qsizetype i)
{
    return i < text.size() && text[i].isLetter();
}

// Where the raw text of an element named `name` ends: at its end tag, or at the end of the
// text. ASP blocks inside it are stepped over, as they may print an end tag themselves.
qsizetype rawTextEnd(QStringView text, qsizetype from, QStringView name)
{
    const QString endTag = u"</"_s + name.toString();
    qsizetype i = from;
    for (;;) {
        i = text.indexOf(u'<', i);
        if (i < 0)
            return text.size();
        if (startsWithAt(text, i, u"<%")) {
            i = aspBlockEnd(text, i);
            continue;
        }
        if (startsWithAt(text, i, endTag)) {
            const qsizetype after = i + endTag.size();
            // Without this check "</scripts>" would end a script element.
            if (after >= text.size() || isBlank(text[after]) || text[after] == u'>' ||
                text[after] == u'/')
                return i;
        }
        ++i;
    }
}

} // namespace

// Needs a tag read in full detail, as the name is empty otherwise.
bool Tag::is(QStringView tagName) const
{
    return name.compare(tagName, Qt::CaseInsensitive) == 0;
}

const Attribute *Tag::attribute(QStringView attributeName) const
{
    // The first of duplicate attributes wins. The pointer leads into this tag's own list and must
    // not outlive it.
    for (const Attribute &attribute : attributes) {
        if (attribute.name.compare(attributeName, Qt::CaseInsensitive) == 0)
            return &attribute;
    }
    return nullptr;
}

QString Tag::value(QStringView attributeName) const
{
    // A missing attribute and an empty one both give an empty string; attribute() tells them
    // apart.
    const Attribute *found = attribute(attributeName);
    return found ? found->value : QString();
}

bool isRawTextElement(QStringView tagName)
{
    for (const QStringView raw : {u"script", u"style", u"textarea", u"title"}) {
        if (tagName.compare(raw, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

qsizetype aspBlockEnd(QStringView text, qsizetype offset)
{
    // The search starts behind "<%", so the '%' of "<%>" cannot also close the block. An unclosed
    // block runs to the end of the text.
    const qsizetype close = text.indexOf(u"%>", offset + 2);
    return close < 0 ? text.size() : close + 2;
}

Scanner::Scanner(QStringView text, qsizetype from, Detail detail)
    : m_text(text), m_pos(from), m_detail(detail)
{}

std::optional<Tag> Scanner::next()
{
    // Each branch moves m_pos forward, so the loop ends.
    const qsizetype n = m_text.size();
    while (m_pos < n) {
        const qsizetype open = m_text.indexOf(u'<', m_pos);
        if (open < 0) {
            m_pos = n;
            break;
        }
        m_pos = open;
        if (startsWithAt(m_text, open, u"<%")) {
            // The "<!--" test must come before "<!", or a comment would end at its first '>'.
            m_pos = aspBlockEnd(m_text, open);
        } else if (startsWithAt(m_text, open, u"<!--")) {
            const qsizetype close = m_text.indexOf(u"-->", open + 4);
            m_pos = close < 0 ? n : close + 3;
        } else if (startsWithAt(m_text, open, u"<!") || startsWithAt(m_text, open, u"<?")) {
            const qsizetype close = m_text.indexOf(u'>', open + 2);
            m_pos = close < 0 ? n : close + 1;
        } else if (letterAt(m_text, open + 1) ||
                   (open + 1 < n && m_text[open + 1] == u'/' && letterAt(m_text, open + 2))) {
            Tag tag = readTag(m_text, open, m_detail == Detail::Full);
            m_pos = tag.end;
            const QStringView name = tag.nameIn(m_text);
            // Stops at the raw element's end tag, not behind it, so the next call returns that end
            // tag.
            if (!tag.isEndTag && tag.closed && !tag.selfClosing && isRawTextElement(name))
                m_pos = rawTextEnd(m_text, tag.end, name);
            return tag;
        } else {
            m_pos = open + 1; // a lone '<' is text
        }
    }
    return std::nullopt;
}

std::optional<Tag> tagAt(QStringView text, qsizetype offset)
{
    if (offset < 0 || offset >= text.size() || text[offset] != u'<')
        return std::nullopt;
    Scanner scanner(text, offset);
    std::optional<Tag> tag = scanner.next();
    // At a comment or ASP block the scanner runs on to a later tag, which is not the one asked
    // for.
    if (!tag || tag->start != offset)
        return std::nullopt;
    return tag;
}

std::optional<Tag> matchingEndTag(QStringView text, const Tag &start)
{
    if (start.isEndTag || start.selfClosing || !start.closed)
        return std::nullopt;
    // Bounds are enough for counting; only the tag found is read again through tagAt().
    Scanner scanner(text, start.start, Scanner::Detail::BoundsOnly);
    scanner.next(); // the start tag itself, so raw text is stepped over
    const QStringView name = start.nameIn(text);
    // Only tags of the same name count: `<b><b></b></b>` takes the depth through 1, 2, 1, 0, so
    // the second end tag matches.
    int depth = 1;
    while (std::optional<Tag> tag = scanner.next()) {
        if (tag->nameIn(text).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (tag->isEndTag) {
            if (--depth == 0)
                return tagAt(text, tag->start);
        } else if (!tag->selfClosing) {
            ++depth;
        }
    }
    return std::nullopt;
}

} // namespace TagReader
