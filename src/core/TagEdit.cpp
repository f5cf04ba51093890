/*
 * Finds the element at a caret that a dialog can edit, reads its attributes and content into that
 * dialog's input, and turns a changed input into replacement text. siteAt chooses the kind and the
 * stretch; a read function parses the tag at site.start, and the write overload for the same input
 * parses it again, compares old with new and records the differences as edits in a Splicer.
 * Nothing is remembered between calls, so a site's offsets are good only for the text it was found
 * in. Where nothing differs, the replacement is the stretch as it stood.
 */
#include "core/TagEdit.h"

#include "core/MediaSnippets.h"
#include "core/TagReader.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;
using namespace DialogInputs;
using TagReader::Attribute;
using TagReader::Tag;

namespace TagEdit {

namespace {

const QChar DoubleQuote = u'"';
const QChar SingleQuote = u'\'';
const QChar Unquoted{}; // null: the value stands bare where it can

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

bool equalsNoCase(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool startsNoCase(QStringView text, QStringView prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

// A value as the browser sees its quotes: what ASP blocks hold is gone before it arrives.
QString withoutAsp(const QString &value)
{
    // The offset i marks the first character not yet dealt with. Text before a block is kept and
    // the block itself is jumped over, so a value that is nothing but one ASP block comes out
    // empty.
    QString rest;
    qsizetype i = 0;
    while (i < value.size()) {
        const qsizetype open = value.indexOf(u"<%"_s, i);
        if (open < 0)
            break;
        rest += value.mid(i, open - i);
        i = TagReader::aspBlockEnd(value, open);
    }
    // The text behind the last block is added here; a block that runs to the end of the value
    // leaves nothing to add.
    return i < value.size() ? rest + value.mid(i) : rest;
}

// A value that cannot stand bare without changing how the tag reads.
bool needsQuotes(const QString &value)
{
    // With nothing behind the equals sign, the next attribute's name would be read as the value,
    // so an empty value needs its quotes.
    if (value.isEmpty())
        return true;
    // Blanks and quotes inside an ASP block do not count, so a value that is one block with spaces
    // in it may stay bare.
    for (const QChar c : withoutAsp(value)) {
        if (isBlank(c) || c == DoubleQuote || c == SingleQuote || c == u'>' || c == u'`')
            return true;
    }
    return false;
}

// The quote a value is written with: the wished one, the other kind where the value holds
// the wished one and not the other, double quotes where a bare value would not read back.
QChar quoteFor(const QString &value, QChar wished)
{
    // A null wish asks for a bare value: 320 stays bare, while "50 %" holds a blank and goes on
    // with double quotes.
    if (wished.isNull()) {
        if (!needsQuotes(value))
            return Unquoted;
        wished = DoubleQuote;
    }
    // With double quotes wished, a title such as say "hi" gets single quotes. A value that holds
    // both kinds keeps the wished one.
    const QChar other = wished == DoubleQuote ? SingleQuote : DoubleQuote;
    const QString seen = withoutAsp(value);
    if (seen.contains(wished) && !seen.contains(other))
        return other;
    return wished;
}

// A null quote is the mark for a bare value, so nothing may be put around it.
QString quoted(const QString &value, QChar quote)
{
    return quote.isNull() ? value : quote + value + quote;
}

// The line break a piece of the document uses, CR LF where it shows none.
QString lineBreakOf(QStringView text)
{
    // Only the first line feed decides, so content with mixed breaks is given the kind it begins
    // with.
    const qsizetype lf = text.indexOf(u'\n');
    if (lf > 0 && text[lf - 1] == u'\r')
        return u"\r\n"_s;
    return lf >= 0 ? u"\n"_s : u"\r\n"_s;
}

// Counts one break at most, in UTF-16 units, so a blank line behind the first break stays part of
// the content.
qsizetype leadingBreak(QStringView text)
{
    if (text.startsWith(u"\r\n"))
        return 2;
    return text.startsWith(u'\n') ? 1 : 0;
}

qsizetype trailingBreak(QStringView text)
{
    // CR LF has to be tested first: it ends with a line feed too, and an answer of 1 would leave
    // the carriage return in the content.
    if (text.endsWith(u"\r\n"))
        return 2;
    return text.endsWith(u'\n') ? 1 : 0;
}

// Edits of a stretch of the text, gathered and then applied together, so every offset
// stays that of the original text. Edits never overlap; insertions at one point keep their
// order.
class Splicer
{
public:
    // The stretch begins as the site. The text is held as a view, so it has to outlive the
    // Splicer.
    Splicer(QStringView text, qsizetype start, qsizetype end)
        : m_text(text), m_start(start), m_end(end)
    {}

    // Equal offsets make an insertion, and an empty text makes a removal.
    void replace(qsizetype from, qsizetype to, const QString &with)
    {
        m_edits.append({from, to, with});
        // An edit outside the site widens the stretch, so the replacement can cover more than the
        // site; renaming an image's map, which stands behind the image, relies on this.
        m_start = qMin(m_start, from);
        m_end = qMax(m_end, to);
    }

    // Gives the attribute its new value where it differs from the one read; an attribute
    // the tag lacks is added behind the others.
    void setAttribute(const Tag &tag, QStringView name, const QString &before, const QString &after,
                      QChar wished = DoubleQuote)
    {
        // Equal values leave the source alone, which keeps its spelling and quotes. It also means
        // that an attribute the tag lacks is not added while its field stays empty.
        if (before == after)
            return;
        const Attribute *attribute = tag.attribute(name);
        if (!attribute) {
            replace(tag.attributesEnd, tag.attributesEnd,
                    u" "_s + name.toString() + u"="_s + quoted(after, quoteFor(after, wished)));
            return;
        }
        // A name without a value has no quote to take over, so the whole attribute is written
        // again under its own name, with double quotes as the wish.
        if (!attribute->hasValue) {
            replace(attribute->start, attribute->end,
                    attribute->name + u"="_s + quoted(after, quoteFor(after, DoubleQuote)));
            return;
        }
        // valueStart lies behind the opening quote, so a quoted value is replaced from one unit
        // earlier and gets both quotes anew. The quote that was read is passed as the wish, so
        // width=5 stays bare and a single-quoted value stays single-quoted where the new value
        // allows it.
        const qsizetype from = attribute->valueStart - (attribute->quote.isNull() ? 0 : 1);
        replace(from, attribute->end, quoted(after, quoteFor(after, attribute->quote)));
    }

    // Takes the attribute out together with the blanks before it.
    void removeAttribute(const Tag &tag, QStringView name)
    {
        const Attribute *attribute = tag.attribute(name);
        if (!attribute)
            return;
        // Walking back over the blanks avoids a gap where the attribute was. The walk stops at
        // nameEnd, so it can't run into the tag's name.
        qsizetype from = attribute->start;
        while (from > tag.nameEnd && isBlank(m_text[from - 1]))
            --from;
        replace(from, attribute->end, QString());
    }

    void addBareAttribute(const Tag &tag, QStringView name)
    {
        // Goes in at the same point as the attributes that setAttribute adds, so several additions
        // to one tag appear in the order of the calls.
        if (!tag.attribute(name))
            replace(tag.attributesEnd, tag.attributesEnd, u" "_s + name.toString());
    }

    // Rebuilds the stretch from the original text and the edits. For "abcdef" with units 1 to 3
    // replaced by X and Y inserted at 4, the result is "aXdYef".
    Replacement result() const
    {
        QList<Edit> edits = m_edits;
        // The sort has to be stable: attributes added to one tag share the same offset, and an
        // unstable sort could swap them.
        std::stable_sort(edits.begin(), edits.end(),
                         [](const Edit &a, const Edit &b) { return a.from < b.from; });
        Replacement replacement{m_start, m_end, QString()};
        // Marks how far the original text has been copied or replaced.
        qsizetype position = m_start;
        for (const Edit &edit : edits) {
            if (edit.from > position)
                replacement.text += m_text.mid(position, edit.from - position);
            replacement.text += edit.text;
            // An insertion at the start of a stretch that was just replaced ends before position;
            // stepping back to it would copy the replaced text in again.
            position = qMax(position, edit.to);
        }
        replacement.text += m_text.mid(position, m_end - position);
        return replacement;
    }

private:
    // Offsets refer to the original text, whatever other edits have been recorded, so callers need
    // not correct for text that grew or shrank.
    struct Edit
    {
        qsizetype from;
        qsizetype to;
        QString text;
    };

    QStringView m_text;
    qsizetype m_start;
    qsizetype m_end;
    QList<Edit> m_edits;
};

// The answer when no tag can be read at the site: the stretch is replaced with itself, so the
// document stays the same.
Replacement unchanged(QStringView text, const Site &site)
{
    return {site.start, site.end, text.mid(site.start, site.end - site.start).toString()};
}

// A start tag with its end tag and the content between them.
struct Element
{
    Tag start;
    // Empty when the start tag has no matching end tag; several readers and writers choose a
    // different path then.
    std::optional<Tag> end;

    qsizetype contentStart() const { return start.end; }
    // Without an end tag the content counts as empty instead of running on into the rest of the
    // page, so replacing it can't swallow what follows.
    qsizetype contentEnd() const { return end ? end->start : start.end; }
    QStringView content(QStringView text) const
    {
        return text.mid(contentStart(), contentEnd() - contentStart());
    }
};

// A missing end tag still gives an element, but an end tag at the offset, or no tag there, gives
// nothing.
std::optional<Element> elementAt(QStringView text, qsizetype offset)
{
    std::optional<Tag> start = TagReader::tagAt(text, offset);
    if (!start || start->isEndTag)
        return std::nullopt;
    Element element{*start, TagReader::matchingEndTag(text, *start)};
    return element;
}

// The content of an element is replaced; without an end tag the content and a fresh end
// tag go in behind the start tag.
void replaceContent(Splicer &splicer, const Element &element, const QString &content)
{
    if (element.end)
        splicer.replace(element.contentStart(), element.contentEnd(), content);
    else
        splicer.replace(element.start.end, element.start.end,
                        content + u"</"_s + element.start.name + u">"_s);
}

// Field tables: which attribute feeds which member of a dialog's input, and how the
// builder quotes a value when the attribute has to be added.
template <typename Input> struct Field
{
    // Views a string literal in the tables below, so it stays valid for the whole run.
    QStringView attribute;
    // The pointer to member lets the same loops read, compare and write the inputs of different
    // dialogs.
    QString Input::*member;
    QChar quote;
};

template <typename Input, std::size_t N>
void readFields(const Tag &tag, const std::array<Field<Input>, N> &fields, Input &input)
{
    // Members without a row in the table keep what they hold. That is why mapName, password and a
    // text area's lines are filled in by their own readers.
    for (const Field<Input> &field : fields)
        input.*field.member = tag.value(field.attribute);
}

template <typename Input, std::size_t N>
void writeFields(Splicer &splicer, const Tag &tag, const std::array<Field<Input>, N> &fields,
                 const Input &before, const Input &after)
{
    // The order of the table is also the order in which missing attributes are added, since
    // insertions at one point keep the order of the calls.
    for (const Field<Input> &field : fields)
        splicer.setAttribute(tag, field.attribute, before.*field.member, after.*field.member,
                             field.quote);
}

template <typename Input, std::size_t N>
Input readTagFields(QStringView text, const Site &site, const std::array<Field<Input>, N> &fields)
{
    Input input;
    // Without a tag at the site the input keeps its default values.
    if (const std::optional<Tag> tag = TagReader::tagAt(text, site.start))
        readFields(*tag, fields, input);
    return input;
}

template <typename Input, std::size_t N>
Replacement writeTagFields(QStringView text, const Site &site,
                           const std::array<Field<Input>, N> &fields, const Input &after)
{
    const std::optional<Tag> tag = TagReader::tagAt(text, site.start);
    if (!tag)
        return unchanged(text, site);
    // The old state is read from the text again rather than taken from the caller, so only fields
    // that differ from the source cause an edit. Attributes outside the table are not touched.
    Input before;
    readFields(*tag, fields, before);
    Splicer splicer(text, site.start, site.end);
    writeFields(splicer, *tag, fields, before, after);
    return splicer.result();
}

const std::array<Field<HyperlinkInput>, 3> HyperlinkFields{{
    {u"href", &HyperlinkInput::url, DoubleQuote},
    {u"title", &HyperlinkInput::title, DoubleQuote},
    {u"target", &HyperlinkInput::target, DoubleQuote},
}};
const std::array<Field<AnchorInput>, 1> AnchorFields{{{u"name", &AnchorInput::name, DoubleQuote}}};
// usemap has no row here: its "#" has to be split off, and a change to it also has to reach the
// map's own name.
const std::array<Field<ImageInput>, 6> ImageAttributeFields{{
    {u"src", &ImageInput::path, DoubleQuote},
    {u"width", &ImageInput::width, DoubleQuote},
    {u"height", &ImageInput::height, DoubleQuote},
    {u"align", &ImageInput::align, DoubleQuote},
    {u"border", &ImageInput::border, DoubleQuote},
    {u"alt", &ImageInput::alt, DoubleQuote},
}};
// A missing width is added as width=320 without quotes; quoteFor still adds them where the value
// could not be read back bare.
const std::array<Field<VideoInput>, 3> VideoFields{{
    {u"src", &VideoInput::path, DoubleQuote},
    {u"width", &VideoInput::width, Unquoted},
    {u"height", &VideoInput::height, Unquoted},
}};
const std::array<Field<BackgroundSoundInput>, 2> BackgroundSoundFields{{
    {u"src", &BackgroundSoundInput::path, DoubleQuote},
    {u"loop", &BackgroundSoundInput::loopCount, Unquoted},
}};
const std::array<Field<FormInput>, 2> FormFields{{
    {u"method", &FormInput::method, DoubleQuote},
    {u"action", &FormInput::action, DoubleQuote},
}};
// The type is an ordinary field, so it is written back as it was typed in the dialog.
const std::array<Field<ButtonInput>, 3> ButtonFields{{
    {u"type", &ButtonInput::type, DoubleQuote},
    {u"name", &ButtonInput::name, DoubleQuote},
    {u"value", &ButtonInput::value, DoubleQuote},
}};
// The rel attribute is left out, so an edit can't stop the tag from being recognised as a
// stylesheet link.
const std::array<Field<StylesheetLinkInput>, 1> StylesheetLinkFields{
    {{u"href", &StylesheetLinkInput::path, DoubleQuote}}};
// The password choice is no string of its own but is derived from the type, so it is read and
// written apart from this table.
const std::array<Field<TextFieldInput>, 2> TextFieldFields{{
    {u"name", &TextFieldInput::name, DoubleQuote},
    {u"value", &TextFieldInput::value, DoubleQuote},
}};
const std::array<Field<TextAreaInput>, 3> TextAreaFields{{
    {u"rows", &TextAreaInput::height, DoubleQuote},
    {u"name", &TextAreaInput::name, DoubleQuote},
    {u"cols", &TextAreaInput::width, DoubleQuote},
}};

// --- Which dialog a tag belongs to ---

const QString FlashClassId = u"D27CDB6E-AE6D-11cf-96B8-444553540000"_s;
const QString FlashType = u"application/x-shockwave-flash"_s;

bool namesFlashMovie(QStringView url)
{
    // The query is cut off before the ending is tested: intro.swf?x=1 names a movie,
    // view.asp?file=a.swf does not.
    const qsizetype query = url.indexOf(u'?');
    return (query < 0 ? url : url.left(query)).trimmed().endsWith(u".swf", Qt::CaseInsensitive);
}

bool isFlashObject(const Tag &tag)
{
    // One of three marks is enough. The class id is searched for within the value because a
    // "clsid:" prefix usually stands before it.
    return tag.value(u"classid").contains(FlashClassId, Qt::CaseInsensitive) ||
           equalsNoCase(tag.value(u"type").trimmed(), FlashType) ||
           namesFlashMovie(tag.value(u"data"));
}

bool isFlashEmbed(const Tag &tag)
{
    return equalsNoCase(tag.value(u"type").trimmed(), FlashType) ||
           namesFlashMovie(tag.value(u"src"));
}

bool hasToken(const QString &list, QStringView token)
{
    // Whole words are compared, so "alternate stylesheet" matches while "stylesheets" does not.
    // The split is at spaces; kindOf turns tabs into spaces before it calls.
    for (const QString &part : list.split(u' ', Qt::SkipEmptyParts)) {
        if (equalsNoCase(part.trimmed(), token))
            return true;
    }
    return false;
}

// Decides by name and attributes which dialog edits a start tag. It needs a tag read in full: one
// read with bounds only has to go through TagReader::tagAt first, as siteAt does.
std::optional<Kind> kindOf(const Tag &tag)
{
    if (tag.isEndTag)
        return std::nullopt;
    if (tag.is(u"a")) {
        // href is asked for before name, so a link that carries both is edited as a link, and its
        // target chooses between the two link dialogs.
        if (const Attribute *href = tag.attribute(u"href"))
            return startsNoCase(href->value.trimmed(), u"mailto:") ? Kind::EmailLink
                                                                   : Kind::Hyperlink;
        // A name without href makes an anchor; with neither attribute the link dialog is offered,
        // where a URL can be filled in.
        return tag.attribute(u"name") ? Kind::Anchor : Kind::Hyperlink;
    }
    if (tag.is(u"img"))
        return Kind::Image;
    if (tag.is(u"object"))
        return isFlashObject(tag) ? std::optional(Kind::Flash) : std::nullopt;
    // An embed that shows no sign of Flash goes to the video dialog, whose src, width and height
    // fit it.
    if (tag.is(u"embed"))
        return isFlashEmbed(tag) ? Kind::Flash : Kind::Video;
    if (tag.is(u"video"))
        return Kind::Video;
    if (tag.is(u"bgsound"))
        return Kind::BackgroundSound;
    if (tag.is(u"form"))
        return Kind::Form;
    if (tag.is(u"input")) {
        const QString type = tag.value(u"type").trimmed().toLower();
        // An image input is a submit button drawn as a picture; the button dialog makes it
        // when its type is typed in.
        if (type == u"button" || type == u"submit" || type == u"reset" || type == u"image")
            return Kind::Button;
        // HTML treats an input without a type as a text field. Other types, such as checkbox or
        // hidden, have no dialog here.
        if (type.isEmpty() || type == u"text" || type == u"password")
            return Kind::TextField;
        return std::nullopt;
    }
    if (tag.is(u"label"))
        return Kind::Label;
    if (tag.is(u"caption"))
        return Kind::TableCaption;
    // rel may hold several words, so it is searched by word; a link for an icon has no dialog.
    if (tag.is(u"link"))
        return hasToken(tag.value(u"rel").replace(u'\t', u' '), u"stylesheet")
                   ? std::optional(Kind::StylesheetLink)
                   : std::nullopt;
    if (tag.is(u"textarea"))
        return Kind::TextArea;
    if (tag.is(u"select"))
        return Kind::DropDown;
    if (tag.is(u"script"))
        return Kind::Script;
    return std::nullopt;
}

// Elements whose content belongs to a dialog, followed while scanning to the caret.
bool ownsContent(QStringView tagName)
{
    // A form is left out on purpose of the site logic: its dialog edits attributes alone, so its
    // site is the start tag, and a caret among its fields does not select the form.
    for (const QStringView name :
         {u"a", u"label", u"caption", u"select", u"textarea", u"script", u"object"}) {
        if (equalsNoCase(tagName, name))
            return true;
    }
    return false;
}

// The site of an editable start tag: the tag, or its element where the dialog owns the
// content. With `needEnd`, an element whose end tag is missing gives no site.
std::optional<Site> siteOf(QStringView text, const Tag &tag, Kind kind, bool needEnd)
{
    // A tag still being typed, or one that closes itself, has no content to take in, so its site
    // is the tag alone.
    const bool element = ownsContent(tag.nameIn(text)) && tag.closed && !tag.selfClosing;
    if (!element)
        return Site{kind, tag.start, tag.end};
    const std::optional<Tag> end = TagReader::matchingEndTag(text, tag);
    // siteAt sets needEnd for elements around the caret, where the end tag has to show how far the
    // content goes. With the caret on the start tag, the tag alone is enough.
    if (!end && needEnd)
        return std::nullopt;
    return Site{kind, tag.start, end ? end->end : tag.end};
}

// Searches from the innermost element outwards and drops the match with what was opened inside it:
// with a, label and select open, closing label leaves a. A name that is not open changes nothing.
void closeOpen(QStringView text, QList<Tag> &open, QStringView name)
{
    for (qsizetype i = open.size() - 1; i >= 0; --i) {
        if (equalsNoCase(open[i].nameIn(text), name)) {
            open.resize(i);
            return;
        }
    }
}

// --- Reading contents ---

// A caption's text stands between two double quotes that the snippet writes; a caption
// typed without them is read as it stands.
bool isWrappedInQuotes(QStringView content)
{
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    return content.size() >= 2 && content.startsWith(DoubleQuote) && content.endsWith(DoubleQuote);
}

QString unwrapped(QStringView content)
{
    return isWrappedInQuotes(content) ? content.mid(1, content.size() - 2).toString()
                                      : content.toString();
}

// One break at each end is layout, as the write function puts it there: a break, "one", a break,
// "two" and a break give two lines.
QStringList linesOf(QStringView content)
{
    QStringView rest = content.mid(leadingBreak(content));
    // Splitting an empty text would give one empty line, but empty content, or content that is a
    // single break, has none.
    if (rest.isEmpty())
        return {};
    rest.chop(trailingBreak(rest));
    QStringList lines;
    for (QStringView line : rest.split(u'\n')) {
        // The split is at line feeds, so with CR LF each line still carries its carriage return.
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines << line.toString();
    }
    return lines;
}

// Returns the address and hands out the rest through the pointers, either of which may be null.
// "mailto:box?subject=Hi" gives "box" and the subject "Hi"; 7 and 9 are the lengths of "mailto:"
// and "?subject=".
QString emailAddressPart(const QString &href, QString *subject, bool *hasSubject)
{
    QString rest = href.trimmed();
    if (startsNoCase(rest, u"mailto:"))
        rest = rest.mid(7);
    const qsizetype marker = rest.indexOf(u"?subject="_s, 0, Qt::CaseInsensitive);
    // Tells a marker with an empty subject from no marker at all, which look the same in the
    // subject; the write function needs the difference.
    if (hasSubject)
        *hasSubject = marker >= 0;
    if (marker < 0) {
        if (subject)
            subject->clear();
        return rest;
    }
    // Everything behind the marker is taken as it stands, without decoding, so it can be put back
    // the same way.
    if (subject)
        *subject = rest.mid(marker + 9);
    return rest.left(marker);
}

// The Flash movie's URL back to the path typed: the snippet writes "file:///" before the
// path and drops an absolute path's own slash, so a path without a drive letter gets that
// slash back.
QString flashPathOf(const QString &url)
{
    if (!startsNoCase(url, u"file:///"))
        return url;
    const QString rest = url.mid(8);
    const bool drive = rest.size() >= 2 && rest[0].isLetter() && rest[1] == u':';
    return drive || rest.startsWith(u'/') ? rest : u"/"_s + rest;
}

// The tags of a Flash object that hold the movie's URL: the "movie" param, the embed's src
// and the object's own data.
struct FlashUrlHolder
{
    Tag tag;
    QStringView attribute;
};

// The order of the list matters: readFlash takes its path from the first holder. Those inside the
// object come in document order, and the object's own data comes last.
QList<FlashUrlHolder> flashUrlHolders(QStringView text, const Site &site)
{
    QList<FlashUrlHolder> holders;
    const std::optional<Tag> first = TagReader::tagAt(text, site.start);
    if (!first)
        return holders;
    // An embed that is a site by itself has no parts to search, so its src is the one holder.
    if (first->is(u"embed")) {
        holders.append({*first, u"src"});
        return holders;
    }
    TagReader::Scanner scanner(text, first->end);
    while (std::optional<Tag> tag = scanner.next()) {
        // The scanner runs on through the rest of the page, so the first tag behind the site has
        // to end the search.
        if (tag->start >= site.end)
            break;
        if (tag->isEndTag)
            continue;
        if (tag->is(u"param") && equalsNoCase(tag->value(u"name").trimmed(), u"movie"))
            holders.append({*tag, u"value"});
        else if (tag->is(u"embed"))
            holders.append({*tag, u"src"});
    }
    // Listed only when the attribute is there, so that writing a new path does not give the object
    // a data attribute it never had.
    if (first->attribute(u"data"))
        holders.append({*first, u"data"});
    return holders;
}

// The text offsets refer to the whole text and include the double quotes when quoted is set, so
// replacing the range has to supply them again.
struct OptionRow
{
    Tag tag;
    qsizetype textStart = 0;
    qsizetype textEnd = 0;
    bool quoted = false;
};

// The option rows of a select element. An option ends at its end tag, or where the next
// option, group or the select's end begins (trailing blanks are not its text then).
QList<OptionRow> optionRows(QStringView text, const Element &select)
{
    QList<OptionRow> rows;
    const qsizetype contentEnd = select.contentEnd();
    TagReader::Scanner scanner(text, select.contentStart());
    std::optional<Tag> tag = scanner.next();
    while (tag && tag->start < contentEnd) {
        // Group tags and stray end tags between the options are stepped over.
        if (tag->isEndTag || !tag->is(u"option")) {
            tag = scanner.next();
            continue;
        }
        OptionRow row;
        row.tag = *tag;
        row.textStart = tag->end;
        std::optional<Tag> next = scanner.next();
        // Other tags inside an option belong to its text, so they do not end it; the start or end
        // tag of an option or a group does.
        while (next && next->start < contentEnd && !next->is(u"option") && !next->is(u"optgroup"))
            next = scanner.next();
        // An explicit end tag fixes the limit, so blanks before it are kept as text.
        if (next && next->start < contentEnd && next->isEndTag && next->is(u"option")) {
            row.textEnd = next->start;
            tag = scanner.next();
        } else {
            // Without an end tag the text runs to the tag that stopped the search, or to the end
            // of the content when that tag lies beyond it or there is none.
            row.textEnd = next && next->start < contentEnd ? next->start : contentEnd;
            while (row.textEnd > row.textStart && isBlank(text[row.textEnd - 1]))
                --row.textEnd;
            // The tag that ended this row may start the next option, so it is handed to the loop
            // again rather than skipped.
            tag = next;
        }
        row.quoted = isWrappedInQuotes(text.mid(row.textStart, row.textEnd - row.textStart));
        rows.append(row);
    }
    return rows;
}

SelectListSnippets::Option optionOf(QStringView text, const OptionRow &row)
{
    return {row.tag.value(u"value"),
            unwrapped(text.mid(row.textStart, row.textEnd - row.textStart))};
}

// The language attribute wins when present. Otherwise the type "text/javascript" gives
// "javascript", and a type without that prefix, such as "module", is returned whole.
QString scriptLanguageOf(const Tag &tag)
{
    if (const Attribute *language = tag.attribute(u"language"))
        return language->value;
    const QString type = tag.value(u"type");
    return startsNoCase(type, u"text/") ? type.mid(5) : type;
}

} // namespace

// --- Finding the site ---

std::optional<Site> siteAt(QStringView text, qsizetype caret)
{
    // The caret stands between characters, so text.size(), behind the last one, is a valid place.
    if (caret < 0 || caret > text.size())
        return std::nullopt;
    // Only bounds on the way: a long page is walked without copying a name or a value, and
    // the few tags that matter are read in full afterwards.
    TagReader::Scanner scanner(text, 0, TagReader::Scanner::Detail::BoundsOnly);
    QList<Tag> open; // elements with dialog-owned content, open at the scan position
    std::optional<Tag> under;
    while (std::optional<Tag> tag = scanner.next()) {
        // Tags come in document order, so nothing from here on can hold the caret. A caret
        // directly before a tag counts as outside it.
        if (tag->start >= caret)
            break;
        // Behind the ">" of a closed tag the caret is outside. A tag without one is still being
        // typed, so its end counts as inside.
        if (caret < tag->end || (!tag->closed && caret == tag->end)) {
            under = TagReader::tagAt(text, tag->start);
            break;
        }
        const QStringView name = tag->nameIn(text);
        if (tag->isEndTag) {
            closeOpen(text, open, name);
            continue;
        }
        // Only elements whose content a dialog edits are followed; the others can't become the
        // site of a caret in their content.
        if (!ownsContent(name) || !tag->closed || tag->selfClosing)
            continue;
        if (equalsNoCase(name, u"a"))
            closeOpen(text, open, u"a"); // links do not nest: a new one ends the last
        // A raw text body has to be settled here: what looks like a tag in a script is not one, so
        // the search through open elements would not fit.
        if (TagReader::isRawTextElement(name) && caret <= scanner.position()) {
            // The caret stands in a script body or a text area's lines.
            const std::optional<Tag> full = TagReader::tagAt(text, tag->start);
            // A missing end tag is accepted here; the site then covers the start tag alone.
            if (const std::optional<Kind> kind = full ? kindOf(*full) : std::nullopt)
                return siteOf(text, *full, *kind, false);
            return std::nullopt;
        }
        open.append(*tag);
    }
    // The open tags were read with bounds only, but kindOf looks at attributes. Reading them again
    // after the scan limits the cost to the few still open.
    for (Tag &element : open)
        element = TagReader::tagAt(text, element.start).value_or(element);

    if (under && !under->isEndTag) {
        // The parts of a Flash object edit the object.
        if (under->is(u"embed") || under->is(u"param")) {
            // Looks for the nearest object around the caret. If that one is not Flash the search
            // stops, and an embed is then judged by itself, while a param leads on to the elements
            // around it.
            for (qsizetype i = open.size() - 1; i >= 0; --i) {
                if (open[i].is(u"object")) {
                    if (isFlashObject(open[i]))
                        return siteOf(text, open[i], Kind::Flash, false);
                    break;
                }
            }
        }
        // A tag without a dialog, such as b inside a link, falls through to the search below and
        // so gives the link.
        if (const std::optional<Kind> kind = kindOf(*under))
            return siteOf(text, *under, *kind, false);
    } else if (under) {
        // An end tag edits its element when that one is open.
        for (qsizetype i = open.size() - 1; i >= 0; --i) {
            // Unlike closeOpen, this keeps the matching element and drops only what was opened
            // inside it, so the search below tries it first. An end tag that matches nothing
            // leaves the list whole.
            if (open[i].is(under->name)) {
                open.resize(i + 1);
                break;
            }
        }
    }
    // Goes from the innermost element outwards, so a caret in a select inside a label edits the
    // select. An element without an end tag is passed over and the next one out is tried.
    for (qsizetype i = open.size() - 1; i >= 0; --i) {
        if (const std::optional<Kind> kind = kindOf(open[i])) {
            if (const std::optional<Site> site = siteOf(text, open[i], *kind, true))
                return site;
        }
    }
    return std::nullopt;
}

// --- Links ---

HyperlinkInput readHyperlink(QStringView text, const Site &site)
{
    return readTagFields(text, site, HyperlinkFields);
}

Replacement write(QStringView text, const Site &site, const HyperlinkInput &input)
{
    return writeTagFields(text, site, HyperlinkFields, input);
}

EmailLinkInput readEmailLink(QStringView text, const Site &site)
{
    EmailLinkInput input;
    if (const std::optional<Tag> tag = TagReader::tagAt(text, site.start))
        input.address = emailAddressPart(tag->value(u"href"), &input.subject, nullptr);
    return input;
}

Replacement write(QStringView text, const Site &site, const EmailLinkInput &input)
{
    const std::optional<Tag> tag = TagReader::tagAt(text, site.start);
    if (!tag)
        return unchanged(text, site);
    const QString href = tag->value(u"href");
    bool hasSubject = false;
    EmailLinkInput before;
    before.address = emailAddressPart(href, &before.subject, &hasSubject);
    Splicer splicer(text, site.start, site.end);
    // The parts are compared rather than the whole href, so an untouched dialog leaves the href
    // exactly as it was written.
    if (before != input) {
        // The scheme and the subject marker keep their letter case; a link without a subject
        // gets the marker only once there is a subject to put behind it.
        const qsizetype scheme = href.indexOf(u"mailto:"_s, 0, Qt::CaseInsensitive);
        // Cutting seven units behind the start of the scheme keeps its spelling:
        // "MailTo:a?Subject=Hi" with the new address b becomes "MailTo:b?Subject=Hi".
        QString rebuilt = scheme >= 0 ? href.left(scheme + 7) : u"mailto:"_s;
        rebuilt += input.address;
        // A marker that was there stays even when the new subject is empty.
        if (hasSubject) {
            // The marker is looked up in the href itself, because the parts came from a trimmed
            // copy whose offsets may differ. The search starts past the old address.
            const qsizetype marker =
                href.indexOf(u"?subject="_s, scheme < 0 ? 0 : scheme + 7 + before.address.size(),
                             Qt::CaseInsensitive);
            rebuilt += (marker >= 0 ? href.mid(marker, 9) : u"?subject="_s) + input.subject;
        } else if (!input.subject.isEmpty()) {
            rebuilt += u"?subject="_s + input.subject;
        }
        splicer.setAttribute(*tag, u"href", href, rebuilt);
    }
    return splicer.result();
}

AnchorInput readAnchor(QStringView text, const Site &site)
{
    return readTagFields(text, site, AnchorFields);
}

Replacement write(QStringView text, const Site &site, const AnchorInput &input)
{
    return writeTagFields(text, site, AnchorFields, input);
}

// --- Image and its map ---

namespace {

// usemap refers to a map as "#nav" while the map's own name is "nav"; without the "#" the two can
// be compared and shown as one field.
QString mapNameOf(const QString &usemap)
{
    return usemap.startsWith(u'#') ? usemap.mid(1) : usemap;
}

// The map an image names: the first <map> behind it with that name. A map without a name
// counts only directly behind the image, as the snippet puts it.
std::optional<Tag> mapOf(QStringView text, const Tag &image, const QString &mapName)
{
    TagReader::Scanner scanner(text, image.end);
    while (std::optional<Tag> tag = scanner.next()) {
        // A nameless map can't be identified by its name, so anything but blanks between the image
        // and the next tag rules it out.
        if (mapName.isEmpty() && !text.mid(image.end, tag->start - image.end).trimmed().isEmpty())
            return std::nullopt;
        if (!tag->isEndTag && tag->is(u"map") && tag->value(u"name") == mapName)
            return tag;
        // The tag directly behind the image was not a nameless map, and a later one would not
        // belong to this image.
        if (mapName.isEmpty())
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

ImageInput readImage(QStringView text, const Site &site)
{
    ImageInput input;
    if (const std::optional<Tag> tag = TagReader::tagAt(text, site.start)) {
        readFields(*tag, ImageAttributeFields, input);
        input.mapName = mapNameOf(tag->value(u"usemap"));
    }
    return input;
}

Replacement write(QStringView text, const Site &site, const ImageInput &input)
{
    const std::optional<Tag> tag = TagReader::tagAt(text, site.start);
    if (!tag)
        return unchanged(text, site);
    ImageInput before;
    readFields(*tag, ImageAttributeFields, before);
    const QString usemap = tag->value(u"usemap");
    before.mapName = mapNameOf(usemap);

    Splicer splicer(text, site.start, site.end);
    writeFields(splicer, *tag, ImageAttributeFields, before, input);
    if (before.mapName != input.mapName) {
        // A usemap that was written without "#" gets none, while one that has to be added is given
        // it.
        const bool hash = usemap.startsWith(u'#') || !tag->attribute(u"usemap");
        splicer.setAttribute(*tag, u"usemap", usemap, (hash ? u"#"_s : QString()) + input.mapName,
                             Unquoted);
        // The document still holds the old name, so the map is searched by that one. Both places
        // change in the same replacement, which keeps the image and its map tied together.
        if (const std::optional<Tag> map = mapOf(text, *tag, before.mapName))
            splicer.setAttribute(*map, u"name", before.mapName, input.mapName, Unquoted);
    }
    return splicer.result();
}

// --- Media ---

FlashInput readFlash(QStringView text, const Site &site)
{
    const QList<FlashUrlHolder> holders = flashUrlHolders(text, site);
    // An object that names no movie gives an empty input.
    if (holders.isEmpty())
        return {};
    return {flashPathOf(holders.first().tag.value(holders.first().attribute))};
}

Replacement write(QStringView text, const Site &site, const FlashInput &input)
{
    Splicer splicer(text, site.start, site.end);
    // Only the path shown in the dialog is compared, so an unchanged path leaves the holders alone
    // even where they differ from each other.
    if (readFlash(text, site) == input)
        return splicer.result();
    // Every holder gets the new path, so browsers that read different parts find the same movie.
    // Each keeps its own form: a file URL stays one, and another gets the path as typed.
    for (const FlashUrlHolder &holder : flashUrlHolders(text, site)) {
        const QString url = holder.tag.value(holder.attribute);
        const QString rebuilt =
            startsNoCase(url, u"file:///") ? MediaSnippets::flashMovieUrl(input.path) : input.path;
        // An object's data is edited last although its tag stands first; the Splicer sorts the
        // edits, so this order does no harm.
        splicer.setAttribute(holder.tag, holder.attribute, url, rebuilt);
    }
    return splicer.result();
}

VideoInput readVideo(QStringView text, const Site &site)
{
    return readTagFields(text, site, VideoFields);
}

Replacement write(QStringView text, const Site &site, const VideoInput &input)
{
    return writeTagFields(text, site, VideoFields, input);
}

BackgroundSoundInput readBackgroundSound(QStringView text, const Site &site)
{
    return readTagFields(text, site, BackgroundSoundFields);
}

Replacement write(QStringView text, const Site &site, const BackgroundSoundInput &input)
{
    return writeTagFields(text, site, BackgroundSoundFields, input);
}

// --- Form elements ---

FormInput readForm(QStringView text, const Site &site)
{
    return readTagFields(text, site, FormFields);
}

Replacement write(QStringView text, const Site &site, const FormInput &input)
{
    return writeTagFields(text, site, FormFields, input);
}

ButtonInput readButton(QStringView text, const Site &site)
{
    return readTagFields(text, site, ButtonFields);
}

Replacement write(QStringView text, const Site &site, const ButtonInput &input)
{
    return writeTagFields(text, site, ButtonFields, input);
}

LabelInput readLabel(QStringView text, const Site &site)
{
    // The content is taken as source text, so tags and entities inside a label show up in the
    // dialog as they are written.
    const std::optional<Element> element = elementAt(text, site.start);
    return element ? LabelInput{element->content(text).toString()} : LabelInput{};
}

Replacement write(QStringView text, const Site &site, const LabelInput &input)
{
    const std::optional<Element> element = elementAt(text, site.start);
    Splicer splicer(text, site.start, site.end);
    // Without an element no edit is recorded, and result() returns the stretch as it stood.
    if (element && element->content(text) != input.text)
        replaceContent(splicer, *element, input.text);
    return splicer.result();
}

TableCaptionInput readTableCaption(QStringView text, const Site &site)
{
    const std::optional<Element> element = elementAt(text, site.start);
    return element ? TableCaptionInput{unwrapped(element->content(text))} : TableCaptionInput{};
}

Replacement write(QStringView text, const Site &site, const TableCaptionInput &input)
{
    const std::optional<Element> element = elementAt(text, site.start);
    Splicer splicer(text, site.start, site.end);
    if (element && unwrapped(element->content(text)) != input.text) {
        // The quotes stay where they were: the snippet's, or none in a typed caption.
        const bool quotes = isWrappedInQuotes(element->content(text)) || !element->end;
        // Without an end tag there is no old content to follow, so the caption gets the snippet's
        // quotes together with the new end tag.
        replaceContent(splicer, *element,
                       quotes ? DoubleQuote + input.text + DoubleQuote : input.text);
    }
    return splicer.result();
}

StylesheetLinkInput readStylesheetLink(QStringView text, const Site &site)
{
    return readTagFields(text, site, StylesheetLinkFields);
}

Replacement write(QStringView text, const Site &site, const StylesheetLinkInput &input)
{
    return writeTagFields(text, site, StylesheetLinkFields, input);
}

// --- Text fields ---

TextFieldInput readTextField(QStringView text, const Site &site)
{
    TextFieldInput input;
    if (const std::optional<Tag> tag = TagReader::tagAt(text, site.start)) {
        readFields(*tag, TextFieldFields, input);
        // A missing type, or any type but password, reads as a plain field.
        input.password = equalsNoCase(tag->value(u"type").trimmed(), u"password");
    }
    return input;
}

Replacement write(QStringView text, const Site &site, const TextFieldInput &input)
{
    const std::optional<Tag> tag = TagReader::tagAt(text, site.start);
    if (!tag)
        return unchanged(text, site);
    const TextFieldInput before = readTextField(text, site);
    Splicer splicer(text, site.start, site.end);
    writeFields(splicer, *tag, TextFieldFields, before, input);
    // Switching on writes type="password" over the old type or adds it. Switching off takes the
    // type out, and kindOf still sees a text field then.
    if (before.password != input.password) {
        // A plain field carries no type, as the snippet writes it.
        if (input.password)
            splicer.setAttribute(*tag, u"type", tag->value(u"type"), u"password"_s);
        else
            splicer.removeAttribute(*tag, u"type");
    }
    return splicer.result();
}

TextAreaInput readTextArea(QStringView text, const Site &site)
{
    TextAreaInput input;
    if (const std::optional<Element> element = elementAt(text, site.start)) {
        readFields(element->start, TextAreaFields, input);
        // Without an end tag it is unknown where the lines stop, so none are read.
        if (element->end)
            input.lines = linesOf(element->content(text));
    }
    return input;
}

Replacement write(QStringView text, const Site &site, const TextAreaInput &input)
{
    const std::optional<Element> element = elementAt(text, site.start);
    if (!element)
        return unchanged(text, site);
    const TextAreaInput before = readTextArea(text, site);
    Splicer splicer(text, site.start, site.end);
    writeFields(splicer, element->start, TextAreaFields, before, input);
    // Content is rebuilt only when a line changed; otherwise its breaks stay as they were, even
    // mixed ones.
    if (before.lines != input.lines) {
        const QString lineBreak = lineBreakOf(element->content(text));
        // HTML ignores a line break directly behind the start tag, so the leading one does not
        // show. Lines a and b become break, a, break, b, break, and an empty list becomes one
        // break, which linesOf reads as no lines again.
        QString content = lineBreak;
        for (const QString &line : input.lines)
            content += line + lineBreak;
        replaceContent(splicer, *element, content);
    }
    return splicer.result();
}

// --- Drop-down list ---

DropDownInput readDropDown(QStringView text, const Site &site)
{
    DropDownInput input;
    const std::optional<Element> element = elementAt(text, site.start);
    if (!element)
        return input;
    input.name = element->start.value(u"name");
    // The presence of the attribute counts, whatever its value, as HTML defines it.
    input.multiple = element->start.attribute(u"multiple") != nullptr;
    if (element->end) {
        for (const OptionRow &row : optionRows(text, *element))
            input.options.append(optionOf(text, row));
    }
    return input;
}

Replacement write(QStringView text, const Site &site, const DropDownInput &input)
{
    const std::optional<Element> element = elementAt(text, site.start);
    if (!element)
        return unchanged(text, site);
    const DropDownInput before = readDropDown(text, site);
    const Tag &select = element->start;
    Splicer splicer(text, site.start, site.end);
    splicer.setAttribute(select, u"name", before.name, input.name);
    if (before.multiple != input.multiple) {
        // The snippet's sizes go with the choice; a size the user set stays.
        const QString size = select.value(u"size");
        // A size of 1 becomes 8 when several choices are allowed, and 8 becomes 1 on the way back;
        // a size of 5 or a missing one is left alone.
        if (input.multiple) {
            if (size == u"1")
                splicer.setAttribute(select, u"size", size, u"8"_s);
            splicer.addBareAttribute(select, u"multiple");
        } else {
            if (size == u"8")
                splicer.setAttribute(select, u"size", size, u"1"_s);
            splicer.removeAttribute(select, u"multiple");
        }
    }
    if (before.options != input.options) {
        // Without an end tag there are no rows, so new options take the branch that writes the
        // list afresh and adds the end tag.
        const QList<OptionRow> rows =
            element->end ? optionRows(text, *element) : QList<OptionRow>();
        if (rows.size() == input.options.size()) {
            // Same rows: each option keeps its other attributes and its quotes.
            for (qsizetype i = 0; i < rows.size(); ++i) {
                // Rows are matched by position, not by value: swapping two options swaps their
                // values and texts, while attributes such as selected stay in their rows.
                const OptionRow &row = rows[i];
                const SelectListSnippets::Option old = optionOf(text, row);
                splicer.setAttribute(row.tag, u"value", old.value, input.options[i].value);
                // The range includes the row's quotes, so a quoted row has to get them back with
                // its new text.
                if (old.text != input.options[i].text)
                    splicer.replace(row.textStart, row.textEnd,
                                    row.quoted ? DoubleQuote + input.options[i].text + DoubleQuote
                                               : input.options[i].text);
            }
        } else {
            // Rows added or taken away: the list is written afresh as the snippet writes it.
            const QString lineBreak = lineBreakOf(element->content(text));
            // Begins with a break and ends each option with one, so every option stands on its own
            // line in the kind of break the old content used.
            QString content = lineBreak;
            for (const SelectListSnippets::Option &option : input.options)
                content += u"<option value=\""_s + option.value + u"\">\""_s + option.text +
                           u"\"</option>"_s + lineBreak;
            replaceContent(splicer, *element, content);
        }
    }
    return splicer.result();
}

// --- Script ---

ScriptInput readScript(QStringView text, const Site &site)
{
    ScriptInput input;
    const std::optional<Element> element = elementAt(text, site.start);
    if (!element)
        return input;
    input.language = scriptLanguageOf(element->start);
    if (element->end) {
        QStringView body = element->content(text);
        // The breaks next to the tags are layout and not shown. The trailing one is measured on
        // what is left, so a body of a single break is not cut twice.
        body = body.mid(leadingBreak(body));
        body.chop(trailingBreak(body));
        input.body = body.toString();
    }
    return input;
}

Replacement write(QStringView text, const Site &site, const ScriptInput &input)
{
    const std::optional<Element> element = elementAt(text, site.start);
    if (!element)
        return unchanged(text, site);
    const ScriptInput before = readScript(text, site);
    const Tag &script = element->start;
    Splicer splicer(text, site.start, site.end);
    // With language="JavaScript" and type="text/javascript", a change to VBScript alters both
    // attributes. With type="module" beside the language, only the language changes.
    if (before.language != input.language) {
        const Attribute *language = script.attribute(u"language");
        const QString type = script.value(u"type");
        if (language)
            splicer.setAttribute(script, u"language", language->value, input.language);
        // The type follows the language where it was made from it.
        if (script.attribute(u"type") &&
            (!language || equalsNoCase(type, u"text/"_s + before.language)))
            splicer.setAttribute(script, u"type", type, u"text/"_s + input.language);
        // A script with neither attribute gets a language attribute, so that the choice is written
        // down somewhere and reads back.
        if (!language && !script.attribute(u"type"))
            splicer.setAttribute(script, u"language", QString(), input.language);
    }
    if (before.body != input.body) {
        const QStringView content = element->content(text);
        // An existing element keeps the breaks it had, even none, so a script on one line stays on
        // one line.
        const qsizetype lead = element->end ? leadingBreak(content) : 0;
        // Measured behind the leading break, so a single break is not counted at both ends and
        // doubled.
        const qsizetype trail = element->end ? trailingBreak(content.mid(lead)) : 0;
        const QString lineBreak = lineBreakOf(content);
        const QString opening = element->end ? content.left(lead).toString() : lineBreak;
        const QString closing = element->end ? content.right(trail).toString() : lineBreak;
        // Without an end tag the body gets a fresh break on each side, and replaceContent adds the
        // end tag behind it.
        replaceContent(splicer, *element, opening + input.body + closing);
    }
    return splicer.result();
}

} // namespace TagEdit
