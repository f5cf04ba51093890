/*
 * Works out what can be offered at a caret in a page or style sheet, and which end tag belongs
 * after a '>'. completionAt first settles which language holds the caret, then hands over to the
 * CSS, script or tag helper, which records context and prefix in the Result and passes its
 * candidates through narrowed. Scans look back a bounded distance, so a construct opened further
 * back goes unnoticed. For address attributes the Result only asks for files, and fileItems later
 * turns paths into items for that same Result. openElementsAt supplies the end tags to list first.
 */
#include "core/Completion.h"

#include "core/CompletionWords.h"
#include "core/MarkupCheck.h"
#include "core/TagReader.h"

#include <QSet>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace Completion {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// Digits count as part of a word, so a caller that must not begin a word on a digit checks that
// itself, as pageWords does.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The hyphen belongs to a word here: with the caret after "font-si" the prefix is "font-si" and
// not "si".
bool isCssWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_';
}

// With hyphen and colon included, "http-equiv" and "xml:lang" are each walked as one name.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u':' || c == u'_';
}

// Walks back while isPart accepts the character before the index, and returns where the run
// begins. With nothing to walk over it returns the position itself, which gives an empty prefix.
// The walk stops after 256 characters, so a longer run is cut there.
template <typename Pred> qsizetype wordStart(QStringView text, qsizetype position, Pred isPart)
{
    qsizetype i = position;
    const qsizetype floor = std::max<qsizetype>(0, position - 256);
    while (i > floor && isPart(text[i - 1]))
        --i;
    return i;
}

bool startsWithPrefix(const QString &word, QStringView prefix)
{
    return word.startsWith(prefix, Qt::CaseInsensitive);
}

// Sorted without case, the same word once, narrowed by the prefix.
QList<Item> narrowed(QList<Item> items, QStringView prefix, bool sort = true)
{
    QList<Item> result;
    QSet<QString> seen;
    for (Item &item : items) {
        if (!startsWithPrefix(item.word, prefix))
            continue;
        // The first spelling met wins and later ones that differ only in case are dropped. The
        // order in which callers join their lists therefore decides which kind an item keeps.
        const QString key = item.word.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        // Items that bring their own insert text, such as a property with its colon, keep it; the
        // others insert their word.
        if (item.insert.isEmpty())
            item.insert = item.word;
        result.append(std::move(item));
    }
    // Without sorting the given order survives, which the end tag list relies on to keep open
    // elements on top.
    if (sort)
        std::stable_sort(result.begin(), result.end(), [](const Item &a, const Item &b) {
            return a.word.compare(b.word, Qt::CaseInsensitive) < 0;
        });
    return result;
}

QList<Item> itemsOf(const QStringList &words, Kind kind)
{
    QList<Item> items;
    items.reserve(words.size());
    for (const QString &word : words)
        items.append({word, kind, {}, {}, 0, 0});
    return items;
}

// Whether `position` lies in an open stretch: the last `open` before it comes after the last
// `close`. Only `before` (the bounded stretch behind the position) is read.
bool insideStretch(QStringView before, QStringView open, QStringView close,
                   qsizetype *openAt = nullptr)
{
    // Both searches run from the end. In "<% a %> <% b" the last open is at 8 and the last close
    // at 5, so the end of the text is inside. The index handed out through openAt is relative to
    // before, so rawBlockAt adds its floor again.
    const qsizetype o = before.lastIndexOf(open, -1, Qt::CaseInsensitive);
    if (o < 0)
        return false;
    const qsizetype c = before.lastIndexOf(close, -1, Qt::CaseInsensitive);
    if (c > o)
        return false;
    if (openAt)
        *openAt = o;
    return true;
}

struct RawBlock
{
    QString name;           // "script", "style"...; empty: none
    qsizetype contentStart; // one past the start tag
    TagReader::Tag tag;
};

// The script, style, textarea or title element whose text holds `position`, if any.
RawBlock rawBlockAt(QStringView text, qsizetype position)
{
    const qsizetype floor = std::max<qsizetype>(0, position - Reach);
    const QStringView before = text.mid(floor, position - floor);
    // A contentStart of -1 loses to the end of a real tag, so the first match is taken, and a
    // later one replaces it only when its start tag ends further on.
    RawBlock best{{}, -1, {}};
    for (const QStringView name : {u"script", u"style", u"textarea", u"title"}) {
        const QString open = u"<"_s + name.toString();
        // Neither string includes a '>', so start tags with attributes are found, and an end tag
        // counts as soon as its name is written.
        const QString close = u"</"_s + name.toString();
        qsizetype at = 0;
        if (!insideStretch(before, open, close, &at))
            continue;
        const qsizetype start = floor + at;
        const QStringView bounded = text.left(std::min(text.size(), position + Reach));
        std::optional<TagReader::Tag> tag = TagReader::tagAt(bounded, start);
        if (!tag || !tag->is(name) || !tag->closed || tag->end > position)
            continue; // a longer name, or the caret is still inside the start tag
        if (tag->end > best.contentStart)
            best = {name.toString(), tag->end, *tag};
    }
    return best;
}

bool isServerScript(const TagReader::Tag &tag)
{
    // With runat="server" the script counts as VBScript unless its language names JavaScript or
    // JScript. Without it, language or type must name VBScript. A client script in VBScript thus
    // returns true as well, and scriptContext offers it the VBScript lists.
    const QString language = tag.value(u"language").toLower();
    return tag.value(u"runat").compare(u"server"_s, Qt::CaseInsensitive) == 0
               ? !language.contains(u"javascript"_s) && !language.contains(u"jscript"_s)
               : language.contains(u"vbscript"_s) ||
                     tag.value(u"type").contains(u"vbscript"_s, Qt::CaseInsensitive);
}

// The names `Dim`med in the bounded stretch around the position.
QStringList dimmedNames(QStringView text, qsizetype position)
{
    const qsizetype from = std::max<qsizetype>(0, position - 4 * Reach);
    const qsizetype to = std::min(text.size(), position + Reach);
    const QStringView region = text.mid(from, to - from);
    QStringList names;
    qsizetype i = 0;
    while ((i = region.indexOf(u"dim", i, Qt::CaseInsensitive)) >= 0) {
        // A word character before the match means a longer word, as in ReDim, and so does a
        // non-blank after it, as in Dimension. The index moves past the match before either test,
        // so the search goes forward even when the match is rejected.
        const bool wordBefore = i > 0 && isWordChar(region[i - 1]);
        i += 3;
        if (wordBefore || i >= region.size() || !isBlank(region[i]))
            continue;
        // Names separated by commas, each perhaps with array bounds, to the statement's end.
        while (i < region.size()) {
            while (i < region.size() && (region[i] == u' ' || region[i] == u'\t'))
                ++i;
            const qsizetype start = i;
            while (i < region.size() && isWordChar(region[i]))
                ++i;
            // A name that ends at the caret is the one being typed and would only offer itself.
            if (i > start && from + i != position)
                names.append(region.mid(start, i - start).toString());
            // Array bounds are stepped over so that their commas do not count as separators: in
            // "Dim a(2, 3), b" reading resumes after the ')' and finds b. Bounds left open use up
            // the rest of the region.
            if (i < region.size() && region[i] == u'(') {
                const qsizetype close = region.indexOf(u')', i);
                i = close < 0 ? region.size() : close + 1;
            }
            while (i < region.size() && (region[i] == u' ' || region[i] == u'\t'))
                ++i;
            if (i >= region.size() || region[i] != u',')
                break;
            ++i;
        }
    }
    return names;
}

// Identifiers of the bounded stretch around the position, for client script.
QStringList pageWords(QStringView text, qsizetype position, qsizetype prefixStart)
{
    const qsizetype from = std::max<qsizetype>(0, position - Reach);
    const qsizetype to = std::min(text.size(), position + Reach);
    QStringList result;
    // Holds views into the text, so a word is copied only when it is first added. The comparison
    // minds case; narrowed folds spellings that differ only in case later.
    QSet<QStringView> seen;
    qsizetype i = from;
    while (i < to) {
        // A word cannot begin with a digit, so "2abc" is read from its a.
        if (!isWordChar(text[i]) || text[i].isDigit()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < to && isWordChar(text[i]))
            ++i;
        const QStringView word = text.mid(start, i - start);
        // Words under three characters are left out, and so is the one at the caret, recognised by
        // its start. The same word elsewhere in the stretch still counts.
        if (word.size() >= 3 && start != prefixStart && !seen.contains(word)) {
            seen.insert(word);
            result.append(word.toString());
        }
    }
    return result;
}

void scriptContext(QStringView text, qsizetype position, bool vbscript, Result &result)
{
    const qsizetype start = wordStart(text, position, isWordChar);
    result.prefixStart = start;
    result.prefix = text.mid(start, position - start).toString();
    // For "Response.Wr" the prefix is "Wr", the character before it is the dot, and the walk back
    // from the dot yields "Response" as the object. After a dot only members are offered, never
    // keywords or variables.
    if (start > 0 && text[start - 1] == u'.') {
        const qsizetype objectStart = wordStart(text, start - 1, isWordChar);
        result.object = text.mid(objectStart, start - 1 - objectStart).toString();
        const QStringList members = vbscript ? CompletionWords::aspMembers(result.object)
                                             : CompletionWords::javascriptMembers(result.object);
        if (members.isEmpty()) {
            result.object.clear();
            return; // a member of something we do not know
        }
        result.context = vbscript ? Context::AspMember : Context::JsMember;
        result.items = narrowed(itemsOf(members, Kind::Member), result.prefix);
        return;
    }
    QList<Item> items;
    if (vbscript) {
        result.context = Context::VbScript;
        // The order matters when words coincide: an object, keyword or function wins over a Dimmed
        // variable of the same name, because narrowed keeps the first.
        items = itemsOf(CompletionWords::aspObjects(), Kind::Object) +
                itemsOf(CompletionWords::vbscriptKeywords(), Kind::Keyword) +
                itemsOf(CompletionWords::vbscriptFunctions(), Kind::Function) +
                itemsOf(dimmedNames(text, position), Kind::Variable);
    } else {
        result.context = Context::JavaScript;
        items = itemsOf(CompletionWords::javascriptKeywords(), Kind::Keyword) +
                itemsOf(pageWords(text, position, start), Kind::Word);
    }
    result.items = narrowed(items, result.prefix);
}

// CSS from `regionStart` (a style sheet, a style element's text, or a style attribute's
// value: `inlineStyle`, where no braces are written) to the position.
void cssContext(QStringView text, qsizetype regionStart, qsizetype position, bool inlineStyle,
                Result &result)
{
    // In a long region this moves the start forward, and a brace or comment opened before the new
    // start is then not seen.
    regionStart = std::max(regionStart, position - Reach);
    const QStringView region = text.mid(regionStart, position - regionStart);
    if (insideStretch(region, u"/*", u"*/"))
        return;
    const qsizetype start = wordStart(text, position, isCssWordChar);
    result.prefixStart = start;
    result.prefix = text.mid(start, position - start).toString();
    qsizetype declarationStart = regionStart;
    if (!inlineStyle) {
        // The last brace decides: with no '{' behind the caret, or a '}' after the last one, the
        // caret is outside a block.
        const qsizetype open = region.lastIndexOf(u'{');
        if (open < 0 || open < region.lastIndexOf(u'}'))
            return; // a selector
        declarationStart = regionStart + open + 1;
    }
    // Only the text since the last ';' matters. In "color: red; margin: au" the declaration is "
    // margin: ", which has a colon, so the property is "margin" and the prefix "au". Without a ';'
    // lastIndexOf returns -1 and mid(0) takes the whole text.
    const QStringView declarations = text.mid(declarationStart, start - declarationStart);
    const qsizetype semicolon = declarations.lastIndexOf(u';');
    const QStringView declaration = declarations.mid(semicolon + 1);
    const qsizetype colon = declaration.indexOf(u':');
    if (colon < 0) {
        result.context = Context::CssProperty;
        QList<Item> items = itemsOf(CompletionWords::cssProperties(), Kind::Property);
        // Only the inserted text gets the colon; word stays bare, as narrowing and sorting go by
        // it.
        for (Item &item : items)
            item.insert = item.word + u": "_s;
        result.items = narrowed(items, result.prefix);
        return;
    }
    result.context = Context::CssValue;
    result.property = declaration.left(colon).trimmed().toString().toLower();
    QList<Item> items = itemsOf(CompletionWords::cssValuesOf(result.property), Kind::Value);
    if (CompletionWords::takesColour(result.property)) {
        for (const CompletionWords::NamedColour &colour : CompletionWords::namedColours())
            items.append({colour.name, Kind::Colour, {}, {}, 0, colour.rgb});
    }
    result.items = narrowed(items, result.prefix);
}

QList<Item> elementItems(bool withVoid)
{
    // Void elements have no end tag, so the end tag list asks for the elements without them.
    QList<Item> items;
    for (const CompletionWords::Element &element : CompletionWords::elements()) {
        if (withVoid || !element.isVoid)
            items.append({element.name, Kind::Element, element.description, {}, 0, 0});
    }
    return items;
}

void attributeNameContext(QStringView text, qsizetype position, const TagReader::Tag &whole,
                          Result &result)
{
    const qsizetype start = wordStart(text, position, isNameChar);
    result.context = Context::AttributeName;
    result.element = whole.name.toLower();
    result.prefixStart = start;
    result.prefix = text.mid(start, position - start).toString();
    // Filled from the whole tag, so attributes after the caret are not offered again either. The
    // name at the caret is told apart by its start; otherwise it would strike itself from the
    // list.
    QSet<QString> present;
    for (const TagReader::Attribute &attribute : whole.attributes) {
        if (attribute.start != start) // the one being typed is not yet "present"
            present.insert(attribute.name.toLower());
    }
    // When an '=' or a quote already stands right after the caret, only the name is inserted,
    // since adding =”” would give the attribute a second value.
    const bool valueFollows =
        position < text.size() && (text[position] == u'=' || text[position] == u'"');
    QList<Item> items;
    for (const QStringList &list :
         {CompletionWords::attributesOf(result.element), CompletionWords::globalAttributes(),
          CompletionWords::eventAttributes()}) {
        for (const QString &name : list) {
            if (present.contains(name))
                continue;
            Item item{name, Kind::Attribute, {}, name, 0, 0};
            // For href the insert text is href="" and caretBack is 1, which puts the caret between
            // the quotes. Boolean attributes need no value, and a name ending in '-' still lacks
            // its remainder.
            if (!valueFollows && !CompletionWords::isBooleanAttribute(name) &&
                !name.endsWith(u'-')) {
                item.insert = name + u"=\"\""_s;
                item.caretBack = 1;
            }
            items.append(item);
        }
    }
    result.items = narrowed(items, result.prefix);
}

void attributeValueContext(QStringView text, qsizetype position, const TagReader::Tag &whole,
                           const TagReader::Attribute &attribute, Result &result)
{
    const QString name = attribute.name.toLower();
    if (name == u"style"_s) {
        // The region begins at the value, so markup before the attribute cannot be read as a
        // declaration.
        cssContext(text, attribute.valueStart, position, true, result);
        result.element = whole.name.toLower();
        return;
    }
    // Whatever the element, a name that begins with "on" is treated as an event handler in client
    // script.
    if (name.startsWith(u"on"_s)) {
        scriptContext(text, position, false, result);
        return;
    }
    result.context = Context::AttributeValue;
    result.element = whole.name.toLower();
    result.attribute = name;
    result.prefixStart = attribute.valueStart;
    // The prefix is the whole value up to the caret, not just its last word, so "images/lo" is
    // matched in one piece.
    result.prefix = text.mid(attribute.valueStart, position - attribute.valueStart).toString();
    result.unquoted = attribute.quote.isNull();
    if (CompletionWords::isAddressAttribute(name)) {
        // No items are set here; the caller is expected to see wantsFiles and pass its paths with
        // this Result to fileItems.
        result.wantsFiles = true;
        return;
    }
    QStringList values = CompletionWords::valuesOf(result.element, name);
    if (name == u"language"_s && whole.is(u"script"))
        values << u"VBScript"_s;
    const bool colour = name.endsWith(u"color"_s) || name == u"text"_s || name == u"link"_s ||
                        name == u"vlink"_s || name == u"alink"_s;
    QList<Item> items = itemsOf(values, Kind::Value);
    if (colour) {
        for (const CompletionWords::NamedColour &c : CompletionWords::namedColours())
            items.append({c.name, Kind::Colour, {}, {}, 0, c.rgb});
    }
    result.items = narrowed(items, result.prefix);
    // The value has no quotes yet, so the inserted text brings both: the word red goes in as
    // "red". The word itself stays bare.
    if (result.unquoted) {
        for (Item &item : result.items)
            item.insert = u'"' + item.word + u'"';
    }
}

// Inside the start or end tag whose '<' is at `lt`, the text read up to the position.
bool tagContext(QStringView text, qsizetype position, qsizetype lt, Result &result)
{
    // The name being written: letters since the '<' (or "</").
    const bool end = lt + 1 < position && text[lt + 1] == u'/';
    const qsizetype nameStart = lt + (end ? 2 : 1);
    // An empty name passes, so a bare '<' offers the full element list and a bare "</" the end
    // tags. A character that cannot be in a name, such as a blank, shows that the name is finished
    // and the caret is further along in the tag.
    bool allName = nameStart <= position;
    for (qsizetype i = nameStart; allName && i < position; ++i)
        allName = isNameChar(text[i]);
    if (allName) {
        result.prefixStart = nameStart;
        result.prefix = text.mid(nameStart, position - nameStart).toString();
        if (end) {
            result.context = Context::EndTag;
            QList<Item> items;
            // Reads only up to the '<', so the end tag being typed does not close its own element.
            for (const QString &open : openElementsAt(text, lt))
                items.append({open, Kind::EndTag, {}, open + u'>', 0, 0});
            QList<Item> rest = narrowed(elementItems(false), result.prefix);
            for (Item &item : rest) {
                item.kind = Kind::EndTag;
                item.insert = item.word + u'>';
            }
            // Open elements lead, innermost first, and the unsorted call keeps them there; the
            // remaining names are already in alphabetical order. A name in both lists appears
            // once, in its place among the open ones.
            result.items = narrowed(items + rest, result.prefix, false);
            // A page may use names the element table lacks; the lookup is then null and the
            // description stays empty.
            const CompletionWords::Element *known = nullptr;
            for (Item &item : result.items) {
                if ((known = CompletionWords::element(item.word)))
                    item.description = known->description;
            }
        } else {
            result.context = Context::ElementName;
            result.element = result.prefix;
            result.items = narrowed(elementItems(true), result.prefix);
        }
        return true;
    }
    const QStringView cut = text.left(position);
    // The tag is read twice. This reading stops at the caret and shows which part of the tag the
    // caret is in; the second goes on for up to Reach characters, so that attributes behind the
    // caret are known too.
    std::optional<TagReader::Tag> typed = TagReader::tagAt(cut, lt);
    // A tag that is closed or ends before the caret does not hold it, and an end tag takes no
    // attributes. Nothing has been written to result by now, so the caller can go on with an
    // earlier '<'.
    if (!typed || typed->closed || typed->end != position || typed->isEndTag)
        return false;
    std::optional<TagReader::Tag> whole =
        TagReader::tagAt(text.left(std::min(text.size(), position + Reach)), lt);
    if (!whole)
        return false;
    if (!typed->attributes.isEmpty()) {
        const TagReader::Attribute &last = typed->attributes.last();
        // The caret is in a value only when the last attribute and its value both end exactly
        // there; otherwise it is taken to be at an attribute name.
        if (last.end == position && last.hasValue && last.valueEnd == position) {
            if (last.name.startsWith(u"<%"_s))
                return true; // ASP among the attributes: nothing to offer
            attributeValueContext(text, position, *whole, last, result);
            return true;
        }
    }
    attributeNameContext(text, position, *whole, result);
    return true;
}

} // namespace

Result completionAt(QStringView text, qsizetype position, Language language)
{
    Result result;
    // An out-of-range position becomes the nearest end of the text, which the indexing below
    // depends on.
    position = std::clamp<qsizetype>(position, 0, text.size());
    result.prefixStart = position;
    const qsizetype floor = std::max<qsizetype>(0, position - Reach);
    const QStringView before = text.mid(floor, position - floor);

    if (language == Language::Css) {
        cssContext(text, floor, position, false, result);
        return result;
    }
    // Tested before comments and script elements because server code can stand inside them. In
    // "<script> var a = <% Re" the caret is in ASP code, though a script element is open as well.
    if (insideStretch(before, u"<%", u"%>")) {
        scriptContext(text, position, true, result);
        return result;
    }
    if (insideStretch(before, u"<!--", u"-->"))
        return result;
    const RawBlock raw = rawBlockAt(text, position);
    if (raw.name == u"script"_s) {
        scriptContext(text, position, isServerScript(raw.tag), result);
        return result;
    }
    if (raw.name == u"style"_s) {
        cssContext(text, raw.contentStart, position, false, result);
        return result;
    }
    if (!raw.name.isEmpty())
        return result; // the text of a textarea or title

    // The tag the caret is in: the nearest '<' behind it whose tag is still open here.
    qsizetype from = before.size() - 1;
    // At most 64 '<' are tried, which bounds the work in text full of them.
    for (int tries = 0; tries < 64 && from >= 0; ++tries) {
        const qsizetype at = before.lastIndexOf(u'<', from);
        if (at < 0)
            break;
        from = at - 1;
        const qsizetype lt = floor + at;
        const QChar next = lt + 1 < text.size() ? text[lt + 1] : QChar();
        if (next == u'%' || next == u'!' || next == u'?')
            continue;
        // A '<' before a blank or digit, as in "a < b", is text. Right behind a '<' no name exists
        // yet, so the character after the caret need not be a letter.
        if (lt + 1 == position || next.isLetter() || next == u'/') {
            if (tagContext(text, position, lt, result))
                return result;
            // A finished tag ends before the caret: the caret is in text.
            std::optional<TagReader::Tag> tag = TagReader::tagAt(text.left(position), lt);
            if (tag && tag->closed)
                break;
        }
    }
    result.prefixStart = position;
    return result;
}

QList<Item> fileItems(const QStringList &relativePaths, const Result &place)
{
    // The typed value narrows the paths: after "img/" only paths that begin with it stay, compared
    // without case.
    QList<Item> items = narrowed(itemsOf(relativePaths, Kind::File), place.prefix);
    if (place.unquoted) {
        for (Item &item : items)
            item.insert = u'"' + item.word + u'"';
    }
    return items;
}

QStringList openElementsAt(QStringView text, qsizetype position)
{
    position = std::clamp<qsizetype>(position, 0, text.size());
    const qsizetype floor = std::max<qsizetype>(0, position - EndTagReach);
    // The scanner steps over ASP blocks itself; only branches (an Else, a Case) need the
    // markup of the other branches blanked, which costs more.
    const QStringView region = text.mid(floor, position - floor);
    // This is a plain substring test, so a word such as "lowercase" also triggers the masking, at
    // no more than its extra cost.
    const bool branches =
        region.contains(u"<%") && (region.contains(u"else", Qt::CaseInsensitive) ||
                                   region.contains(u"case", Qt::CaseInsensitive));
    // Owns the blanked text that masked and the scanner look into, so it has to outlive the loop.
    const QString maskedCopy = branches ? MarkupCheck::maskAsp(region) : QString();
    const QStringView masked = branches ? QStringView(maskedCopy) : region;
    static const QSet<QString> closedBySibling = {
        u"p"_s, u"li"_s, u"dt"_s, u"dd"_s, u"tr"_s, u"td"_s, u"th"_s, u"option"_s, u"optgroup"_s};
    QStringList stack;
    TagReader::Scanner scanner(masked, 0, TagReader::Scanner::Detail::BoundsOnly);
    while (std::optional<TagReader::Tag> tag = scanner.next()) {
        if (!tag->closed && tag->end >= masked.size())
            break; // the tag being written
        const QString name = tag->nameIn(masked).toString().toLower();
        if (tag->isEndTag) {
            // An end tag closes its nearest open match and whatever was opened inside it: with
            // div, p, b on the stack, </div> finds index 0 and empties the stack. An end tag
            // without a match changes nothing.
            const qsizetype at = stack.lastIndexOf(name);
            if (at >= 0)
                stack.resize(at);
            continue;
        }
        if (tag->selfClosing)
            continue;
        const CompletionWords::Element *known = CompletionWords::element(name);
        if (known && known->isVoid)
            continue;
        // HTML allows these end tags to be omitted, so "<ul><li>a<li>b" leaves ul and one li. Only
        // the top of the stack is compared: in a nested list the inner ul lies between, and both
        // li stay open.
        if (!stack.isEmpty() && stack.last() == name && closedBySibling.contains(name))
            stack.removeLast();
        stack.append(name);
    }
    QStringList result;
    // Read from the top, so the innermost comes first, and each name is listed once: open div, p,
    // div gives div, p.
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        if (!result.contains(*it))
            result.append(*it);
    }
    return result;
}

QString endTagToInsert(QStringView text, qsizetype position)
{
    // The position is one past the '>', so at least two characters are needed for a '<' to come
    // before it.
    if (position < 2 || position > text.size() || text[position - 1] != u'>')
        return {};
    const qsizetype floor = std::max<qsizetype>(0, position - Reach);
    const QStringView before = text.mid(floor, position - floor);
    const QStringView cut = text.left(position);
    std::optional<TagReader::Tag> found;
    qsizetype from = before.size() - 1;
    for (int tries = 0; tries < 64 && from >= 0; ++tries) {
        const qsizetype at = before.lastIndexOf(u'<', from);
        if (at < 0)
            break;
        from = at - 1;
        const qsizetype lt = floor + at;
        // Passes over a '<' that starts no element name, such as that of "<%" in an attribute
        // value or of an end tag.
        if (lt + 1 >= position || !text[lt + 1].isLetter())
            continue;
        std::optional<TagReader::Tag> tag = TagReader::tagAt(cut, lt);
        // The tag has to end exactly at the position. A '>' that is mere text, as in "a > b",
        // matches no tag, and the result is empty.
        if (tag && tag->closed && tag->end == position) {
            found = tag;
            break;
        }
    }
    if (!found || found->isEndTag || found->selfClosing)
        return {};
    const CompletionWords::Element *element = CompletionWords::element(found->name);
    if (!element || element->isVoid)
        return {};
    // Not in ASP code, a comment, or the text of a script or the like.
    const QStringView behindTag = text.mid(floor, found->start - floor);
    if (insideStretch(behindTag, u"<%", u"%>") || insideStretch(behindTag, u"<!--", u"-->"))
        return {};
    // Asked at the tag's start and not at the caret, so a <textarea> just completed does not count
    // as lying in its own text and still gets its end tag.
    if (!rawBlockAt(text, found->start).name.isEmpty())
        return {};
    // Nothing when the very end tag already follows.
    const QString endTag = u"</"_s + found->name;
    qsizetype next = position;
    const qsizetype limit = std::min(text.size(), position + 4096);
    while (next < limit && isBlank(text[next]))
        ++next;
    if (text.mid(next).startsWith(endTag, Qt::CaseInsensitive)) {
        // After <b> a following "</body>" also starts with "</b", but the o behind that shows a
        // longer name, so the end tag is still returned.
        const qsizetype after = next + endTag.size();
        if (after >= text.size() || !isNameChar(text[after]))
            return {};
    }
    return endTag + u'>';
}

} // namespace Completion
