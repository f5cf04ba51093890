/*
 * Finds the partner of the tag, ASP delimiter or VBScript keyword at a caret, tells which language
 * a position is in, and toggles comments in that language. matchingPair and languageAt both run
 * walk, which reports ASP blocks and tags as it steps through the text; matchingPair then turns to
 * blockPair for keywords or tagPair for tags. toggleComment takes a Language, such as languageAt
 * returns, and builds edits that applyEdits carries out while moving the caret along. Nothing is
 * kept between calls: positions and ranges are offsets into the text passed in, with the end just
 * past the last character.
 */
#include "core/SourcePairs.h"

#include "core/TagReader.h"

#include <QList>

#include <functional>

using namespace Qt::StringLiterals;

namespace SourcePairs {

namespace {

// Gives false when too little text is left, so callers can ask near the end without a bound test
// of their own.
bool startsWithAt(QStringView text, qsizetype at, QStringView what)
{
    return text.size() - at >= what.size() &&
           text.mid(at, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

bool isVoidElement(QStringView name)
{
    static const QStringView voids[] = {
        u"area",  u"base",    u"basefont", u"br",   u"col",  u"embed", u"frame",  u"hr",    u"img",
        u"input", u"isindex", u"keygen",   u"link", u"meta", u"param", u"source", u"track", u"wbr",
    };
    for (const QStringView v : voids) {
        if (name.compare(v, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The ASP blocks in from..to, in order.
void aspBlocksIn(QStringView text, qsizetype from, qsizetype to,
                 const std::function<void(qsizetype, qsizetype)> &onAsp)
{
    qsizetype i = from;
    while (i < to) {
        const qsizetype open = text.indexOf(u"<%", i);
        if (open < 0 || open >= to)
            return;
        // Going on from the block's end keeps a "<%" inside the block from being reported as
        // another one. The end may lie beyond the limit; only the start has to be before it.
        const qsizetype end = TagReader::aspBlockEnd(text, open);
        onAsp(open, end);
        i = end;
    }
}

// Either callback may be left empty. Only onTag can end the walk, so an onAsp that has its answer
// must ignore later blocks itself.
struct Walker
{
    // An ASP block start..end (end past "%>", or the end of the text).
    std::function<void(qsizetype, qsizetype)> onAsp;
    // A tag, and where the raw text after it ends (its end when it has none). False stops.
    std::function<bool(const TagReader::Tag &, qsizetype)> onTag;
};

// Walks the ASP blocks and tags of a text in order, stepping over comments, declarations and
// raw text as the tag reader does (ASP blocks inside tags and raw text are reported too).
void walk(QStringView text, const Walker &walker)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype open = text.indexOf(u'<', i);
        if (open < 0)
            return;
        if (startsWithAt(text, open, u"<%")) {
            const qsizetype end = TagReader::aspBlockEnd(text, open);
            if (walker.onAsp)
                walker.onAsp(open, end);
            i = end;
        } else if (startsWithAt(text, open, u"<!--")) {
            const qsizetype close = text.indexOf(u"-->", open + 4);
            // An unclosed comment swallows the rest of the text.
            i = close < 0 ? n : close + 3;
        } else if (startsWithAt(text, open, u"<!") || startsWithAt(text, open, u"<?")) {
            // Comments are tested before this branch because they may contain '>', which would end
            // them too early here.
            const qsizetype close = text.indexOf(u'>', open + 2);
            i = close < 0 ? n : close + 1;
        } else if ((open + 1 < n && text[open + 1].isLetter()) ||
                   (open + 2 < n && text[open + 1] == u'/' && text[open + 2].isLetter())) {
            TagReader::Scanner scanner(text, open, TagReader::Scanner::Detail::BoundsOnly);
            const std::optional<TagReader::Tag> tag = scanner.next();
            if (!tag)
                return;
            // For an element with raw text, such as script, the scanner has already moved past
            // that text; otherwise this is the end of the tag.
            const qsizetype rawEnd = std::max(scanner.position(), tag->end);
            // Blocks inside the tag or its raw text are reported before the tag itself. languageAt
            // relies on this: a position in ASP code within a script element is settled as ASP
            // before the script is considered.
            if (walker.onAsp)
                aspBlocksIn(text, tag->start, rawEnd, walker.onAsp);
            if (walker.onTag && !walker.onTag(*tag, rawEnd))
                return;
            // Moves at least one character on, so the loop cannot stall.
            i = std::max(rawEnd, open + 1);
        } else {
            // A '<' that begins none of these, as in "a < b", is plain text.
            i = open + 1;
        }
    }
}

// The first range of the pair is the given tag and the second its partner. A start tag looks
// forward with matchingEndTag; an end tag needs a scan from the beginning of the text.
std::optional<Pair> tagPair(QStringView text, const TagReader::Tag &tag)
{
    const QStringView name = tag.nameIn(text);
    if (tag.isEndTag) {
        // The innermost start tag of that name still open before it.
        QList<qsizetype> open;
        // Keeps a stack of open start tags with the same name. With div tags opening at 0 and 5
        // and closing at 10 and 16, the end tag at 10 removes 5, so the one at 16 is paired with
        // 0.
        TagReader::Scanner scanner(text, 0, TagReader::Scanner::Detail::BoundsOnly);
        while (const std::optional<TagReader::Tag> other = scanner.next()) {
            // Stops before the end tag in question, which would otherwise remove its own partner.
            if (other->start >= tag.start)
                break;
            if (other->nameIn(text).compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (other->isEndTag) {
                // An end tag with nothing open is ignored.
                if (!open.isEmpty())
                    open.removeLast();
            } else if (!other->selfClosing) {
                open.append(other->start);
            }
        }
        if (open.isEmpty())
            return std::nullopt;
        const std::optional<TagReader::Tag> start = TagReader::tagAt(text, open.last());
        if (!start)
            return std::nullopt;
        return Pair{{tag.start, tag.end}, {start->start, start->end}};
    }
    // Such an element has no end tag, so looking for one could only find a stray.
    if (isVoidElement(name))
        return std::nullopt;
    const std::optional<TagReader::Tag> end = TagReader::matchingEndTag(text, tag);
    if (!end)
        return std::nullopt;
    return Pair{{tag.start, tag.end}, {end->start, end->end}};
}

// VBScript blocks ----------------------------------------------------------------------------

enum class Block
{
    If,
    For,
    Do,
    // Closed by Wend. "Do While" counts as a Do, because the first word of the statement decides.
    While,
    Sub,
    Function,
    Select,
    With,
    Class,
    Property
};

// One opening or closing keyword in the text. The range covers both words of "End If" or "Select
// Case", so a caret on either of them finds the partner.
struct BlockWord
{
    Range range;
    Block block;
    bool opens = false;
};

// A piece of a line: a word, a colon, or neither for strings and other characters. Colons are
// marked because they separate statements.
struct Token
{
    qsizetype start = 0;
    qsizetype end = 0;
    bool word = false;
    bool colon = false;
};

// Digits count, so a number is a word token as well; it matches no keyword.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The tokens of one line of VBScript, without its comment; strings are one token.
QList<Token> tokensOf(QStringView text, qsizetype from, qsizetype to)
{
    QList<Token> tokens;
    qsizetype i = from;
    while (i < to) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'') {
            // An apostrophe within a string is used up by the string branch, so one met here
            // starts a comment.
            break;
        } else if (c == u'"') {
            qsizetype k = i + 1;
            while (k < to) {
                if (text[k] == u'"') {
                    // A doubled quote stands for a quote within the string: the six characters of
                    // "a""b" make one token.
                    if (k + 1 < to && text[k + 1] == u'"') {
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            // A string left open ends with the line; without the minimum its token would reach
            // past it.
            tokens.append({i, std::min(k + 1, to), false, false});
            i = k + 1;
        } else if (isWordChar(c)) {
            qsizetype k = i;
            while (k < to && isWordChar(text[k]))
                ++k;
            // "Rem" starts a comment where a statement starts.
            if ((tokens.isEmpty() || tokens.last().colon) &&
                text.mid(i, k - i).compare(u"rem", Qt::CaseInsensitive) == 0)
                break;
            tokens.append({i, k, true, false});
            i = k;
        } else {
            tokens.append({i, i + 1, false, c == u':'});
            ++i;
        }
    }
    return tokens;
}

std::optional<Block> blockNamed(QStringView word)
{
    static const std::pair<QStringView, Block> names[] = {
        {u"if", Block::If},         {u"for", Block::For},
        {u"do", Block::Do},         {u"while", Block::While},
        {u"sub", Block::Sub},       {u"function", Block::Function},
        {u"select", Block::Select}, {u"with", Block::With},
        {u"class", Block::Class},   {u"property", Block::Property},
    };
    for (const auto &[name, block] : names) {
        if (word.compare(name, Qt::CaseInsensitive) == 0)
            return block;
    }
    return std::nullopt;
}

// The block keywords of one ASP block's code from..to.
void blockWordsIn(QStringView text, qsizetype from, qsizetype to, QList<BlockWord> &words)
{
    const auto is = [text](const Token &token, QStringView word) {
        return token.word &&
               text.mid(token.start, token.end - token.start).compare(word, Qt::CaseInsensitive) ==
                   0;
    };
    qsizetype lineStart = from;
    while (lineStart < to) {
        // A CR before the LF stays in the line, where tokensOf passes over it as a blank.
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0 || lineEnd > to)
            lineEnd = to;
        const QList<Token> tokens = tokensOf(text, lineStart, lineEnd);
        lineStart = lineEnd + 1;
        qsizetype t = 0;
        while (t < tokens.size()) {
            qsizetype next = t;
            while (next < tokens.size() && !tokens[next].colon)
                ++next;
            // tokens t..next is one statement.
            qsizetype k = t;
            // Steps over modifiers, so "Public Default Function" is taken as a Function and its
            // range starts at that word.
            while (k < next && (is(tokens[k], u"public") || is(tokens[k], u"private") ||
                                is(tokens[k], u"default")))
                ++k;
            if (k < next && tokens[k].word) {
                const Token &first = tokens[k];
                // Only this word decides, so "Exit Function" opens nothing and "Loop While" just
                // closes a Do.
                const QStringView name = text.mid(first.start, first.end - first.start);
                // A bare End, which stops the script, has no second word and closes no block.
                if (is(first, u"end") && k + 1 < next) {
                    // For, Do and While are left out since they close with Next, Loop and Wend.
                    if (const auto block = blockNamed(
                            text.mid(tokens[k + 1].start, tokens[k + 1].end - tokens[k + 1].start));
                        block && *block != Block::For && *block != Block::Do &&
                        *block != Block::While)
                        words.append({{first.start, tokens[k + 1].end}, *block, false});
                } else if (is(first, u"next")) {
                    words.append({{first.start, first.end}, Block::For, false});
                } else if (is(first, u"loop")) {
                    words.append({{first.start, first.end}, Block::Do, false});
                } else if (is(first, u"wend")) {
                    words.append({{first.start, first.end}, Block::While, false});
                } else if (is(first, u"if")) {
                    // "If … Then" ending the line opens a block; anything after "Then" makes
                    // the whole rest of the line the If's own.
                    qsizetype then = k + 1;
                    // Searches to the end of the line and not of the statement, since a one-line
                    // If takes in what follows its colons.
                    while (then < tokens.size() && !is(tokens[then], u"then"))
                        ++then;
                    // "If a Then" has three tokens with Then at index 2, and 3 >= 3 opens a block;
                    // "If a Then b = 1" goes on and is complete in itself. An If with no Then on
                    // its line also counts as opening.
                    if (then + 1 >= tokens.size())
                        words.append({{first.start, first.end}, Block::If, true});
                    break;
                } else if (const auto block = blockNamed(name); block && *block != Block::If) {
                    qsizetype end = first.end;
                    if (*block == Block::Select && k + 1 < next && is(tokens[k + 1], u"case"))
                        end = tokens[k + 1].end;
                    words.append({{first.start, end}, *block, true});
                }
            }
            t = next + 1;
        }
    }
}

// Gathers the keywords of all ASP blocks into one list before matching, so an If in one block can
// be paired with an End If in a later one.
std::optional<Pair> blockPair(QStringView text, qsizetype position)
{
    QList<BlockWord> words;
    walk(text, {[&](qsizetype start, qsizetype end) {
                    // Directives and "<%= … %>" hold no statements.
                    if (startsWithAt(text, start, u"<%@") || startsWithAt(text, start, u"<%="))
                        return;
                    // An unclosed block has no "%>" to leave out, and its code runs to the end of
                    // the text.
                    const qsizetype codeEnd = startsWithAt(text, end - 2, u"%>") ? end - 2 : end;
                    blockWordsIn(text, start + 2, codeEnd, words);
                },
                {}});
    qsizetype target = -1;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // Both ends count, so a caret just behind the word still finds it.
        if (words[i].range.start <= position && position <= words[i].range.end) {
            target = i;
            break;
        }
    }
    if (target < 0)
        return std::nullopt;
    // Holds the indexes in words of the blocks open so far, the innermost last.
    QList<qsizetype> open;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const BlockWord &word = words[i];
        if (word.opens) {
            open.append(i);
            continue;
        }
        // The innermost open block of its kind; blocks left open inside it are dropped.
        qsizetype at = open.size() - 1;
        while (at >= 0 && words[open[at]].block != word.block)
            --at;
        if (at < 0) {
            // A closing word without an opener has no partner; elsewhere in the text it is skipped
            // and the matching goes on.
            if (i == target)
                return std::nullopt;
            continue;
        }
        const qsizetype opener = open[at];
        // Removes the opener and whatever was left open inside it. After For, If, Next, the Next
        // passes over the If, pairs with the For and leaves nothing open.
        open.resize(at);
        // The keyword at the caret comes first in the pair, whether it opens or closes the block.
        if (i == target || opener == target)
            return Pair{words[target].range, words[i == target ? opener : i].range};
    }
    // Reached when the opening keyword at the caret is never closed, or was dropped by the close
    // of a block around it.
    return std::nullopt;
}

// Comments -----------------------------------------------------------------------------------

bool isBlankText(QStringView text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// Each line keeps its line end, so the sizes add up to the offsets toggleLineComments counts with.
// A final line end does not produce an extra empty line.
QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' ||
            (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'))) {
            lines.append(text.mid(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

qsizetype indentOf(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
        ++i;
    return i;
}

// One change of a text: `removed` characters at `at` give way to `inserted`.
struct Edit
{
    qsizetype at = 0;
    qsizetype removed = 0;
    QStringView inserted;
};

// The text with the edits (in order, none overlapping) made; `position` follows the text it
// was at.
QString applyEdits(QStringView text, const QList<Edit> &edits, qsizetype *position)
{
    QString result;
    result.reserve(text.size() + edits.size() * 4);
    qsizetype from = 0;
    // Kept apart from *position because the edits are given in offsets of the old text, and the
    // tests below need the old caret.
    qsizetype moved = position ? *position : 0;
    for (const Edit &edit : edits) {
        result += text.mid(from, edit.at - from);
        result += edit.inserted;
        from = edit.at + edit.removed;
        // An insertion exactly at the caret leaves it in front. A removal that spans the caret
        // counts only the part before it: with the caret at 5, removing 3 characters at 4 moves it
        // to 4.
        if (position && edit.at < *position)
            moved += edit.inserted.size() - std::min(edit.removed, *position - edit.at);
    }
    result += text.mid(from);
    if (position)
        *position = moved;
    return result;
}

// Removes the marker only when all lines with text have it; otherwise it is added to all of them,
// commented ones included. Toggling "' a" and "b" gives "' ' a" and "' b", and toggling again
// restores both.
QString toggleLineComments(QStringView text, QStringView marker, qsizetype *position)
{
    const QList<QStringView> lines = splitLines(text);
    bool allCommented = true;
    bool anyText = false;
    for (const QStringView line : lines) {
        if (isBlankText(line))
            continue;
        anyText = true;
        if (!line.mid(indentOf(line)).startsWith(marker))
            allCommented = false;
    }
    if (!anyText)
        return text.toString();
    // Edit holds a view of this string, so it has to outlive the call to applyEdits.
    const QString inserted = marker.toString() + u' ';
    QList<Edit> edits;
    qsizetype lineStart = 0;
    for (const QStringView line : lines) {
        // The marker goes behind the indentation, which stays as it was.
        const qsizetype at = lineStart + indentOf(line);
        // Advanced before blank lines are skipped, or later edits would land too early.
        lineStart += line.size();
        if (isBlankText(line))
            continue;
        if (!allCommented) {
            edits.append({at, 0, inserted});
            continue;
        }
        // lineStart is now the end of this line, so the test stays within it. One space is removed
        // with the marker, matching the one that was added.
        const bool space = at + marker.size() < lineStart && text[at + marker.size()] == u' ';
        edits.append({at, marker.size() + (space ? 1 : 0), {}});
    }
    return applyEdits(text, edits, position);
}

// Puts one comment around the whole text, or takes it off when the text starts and ends with the
// markers. Blanks at either end stay outside, and a text of nothing but blanks comes back
// unchanged.
QString toggleBlockComment(QStringView text, QStringView open, QStringView close,
                           qsizetype *position)
{
    qsizetype first = 0;
    while (first < text.size() && text[first].isSpace())
        ++first;
    qsizetype last = text.size();
    while (last > first && text[last - 1].isSpace())
        --last;
    if (first >= last)
        return text.toString();
    const QStringView body = text.mid(first, last - first);
    QList<Edit> edits;
    const QString opening = open.toString() + u' ';
    const QString closing = u' ' + close.toString();
    if (body.size() >= open.size() + close.size() && body.startsWith(open) &&
        body.endsWith(close)) {
        const QStringView inner = body.mid(open.size(), body.size() - open.size() - close.size());
        const bool spaceAfter = inner.startsWith(u' ');
        // A single space between the markers belongs to the opening edit; counting it again would
        // make the edits overlap.
        const bool spaceBefore = inner.size() > (spaceAfter ? 1 : 0) && inner.endsWith(u' ');
        edits.append({first, open.size() + (spaceAfter ? 1 : 0), {}});
        const qsizetype closeAt = last - close.size() - (spaceBefore ? 1 : 0);
        edits.append({closeAt, last - closeAt, {}});
    } else {
        edits.append({first, 0, opening});
        edits.append({last, 0, closing});
    }
    return applyEdits(text, edits, position);
}

// The walk scans tags for their bounds alone, so the tag is read again here for its attributes. A
// script that names no language is not VBScript.
bool scriptIsVbScript(QStringView text, const TagReader::Tag &bounds)
{
    const std::optional<TagReader::Tag> tag = TagReader::tagAt(text, bounds.start);
    if (!tag)
        return false;
    return tag->value(u"language").contains(u"vbscript", Qt::CaseInsensitive) ||
           tag->value(u"type").contains(u"vbscript", Qt::CaseInsensitive);
}

} // namespace

std::optional<Pair> matchingPair(QStringView text, qsizetype position)
{
    // A position equal to the size is a caret at the end of the text and is allowed.
    if (position < 0 || position > text.size())
        return std::nullopt;
    std::optional<std::pair<qsizetype, qsizetype>> asp;
    std::optional<TagReader::Tag> containing;
    std::optional<TagReader::Tag> endingHere;
    walk(text, {[&](qsizetype start, qsizetype end) {
                    // Both ends count, and the first block touched is kept, so a caret between two
                    // adjoining blocks belongs to the earlier one.
                    if (!asp && start <= position && position <= end)
                        asp = {start, end};
                },
                [&](const TagReader::Tag &tag, qsizetype) {
                    if (tag.start > position)
                        return false;
                    // Between two adjoining tags the later one is chosen, since it contains the
                    // position while the earlier one merely ends there.
                    if (position < tag.end)
                        containing = tag;
                    else if (position == tag.end)
                        endingHere = tag;
                    return !containing;
                }});
    if (asp) {
        const auto [start, end] = *asp;
        // The second test keeps the delimiters apart: in the text "<%>" the "%>" would start at 1,
        // inside the opening, so the block counts as unclosed.
        const bool closed = startsWithAt(text, end - 2, u"%>") && end - 2 >= start + 2;
        const Range open{start, start + 2};
        if (closed) {
            const Range close{end - 2, end};
            // A caret on a delimiter pairs the delimiters; only one further inside is tried as a
            // VBScript keyword.
            if (position <= open.end)
                return Pair{open, close};
            if (position >= close.start)
                return Pair{close, open};
        }
        if (std::optional<Pair> pair = blockPair(text, position))
            return pair;
        // ASP code inside a tag, such as in an attribute, falls back to the tag around it.
        if (!containing)
            return std::nullopt;
    }
    if (!containing)
        containing = endingHere;
    // A tag without its '>' and a self-closing one have no partner to show.
    if (!containing || !containing->closed || containing->selfClosing)
        return std::nullopt;
    return tagPair(text, *containing);
}

Language languageAt(QStringView text, qsizetype position)
{
    Language language = Language::Markup;
    bool aspIsJScript = false;
    bool decided = false;
    walk(text, {[&](qsizetype start, qsizetype end) {
                    // Looked at before the position test, so the directive applies to itself and
                    // to the blocks after it.
                    if (startsWithAt(text, start, u"<%@")) {
                        const QStringView directive = text.mid(start, end - start);
                        if (directive.contains(u"jscript", Qt::CaseInsensitive) ||
                            directive.contains(u"javascript", Qt::CaseInsensitive))
                            aspIsJScript = true;
                    }
                    // A caret right before "<%" or right after "%>" is outside the code. In an
                    // unclosed block the end of the text still counts as inside.
                    if (!decided && start < position &&
                        (position < end || !startsWithAt(text, end - 2, u"%>"))) {
                        language = aspIsJScript ? Language::JavaScript : Language::VbScript;
                        decided = true;
                    }
                },
                [&](const TagReader::Tag &tag, qsizetype rawEnd) {
                    if (decided || tag.start >= position)
                        return false;
                    // Only a tag followed by raw text passes the first test. Both edges of that
                    // text count, so a caret in an empty script element gets the script's
                    // language.
                    if (rawEnd > tag.end && tag.end <= position && position <= rawEnd) {
                        const QStringView name = tag.nameIn(text);
                        if (name.compare(u"style", Qt::CaseInsensitive) == 0)
                            language = Language::Css;
                        else if (name.compare(u"script", Qt::CaseInsensitive) == 0)
                            language = scriptIsVbScript(text, tag) ? Language::VbScript
                                                                   : Language::JavaScript;
                        // Raw text of other elements stays Markup.
                        decided = language != Language::Markup;
                    }
                    return true;
                }});
    return language;
}

// The position is an offset into lines, not into the whole document, and may be null when there is
// no caret to move.
QString toggleComment(QStringView lines, Language language, qsizetype *position)
{
    switch (language) {
    case Language::VbScript:
        return toggleLineComments(lines, u"'", position);
    case Language::JavaScript:
        return toggleLineComments(lines, u"//", position);
    case Language::Css:
        return toggleBlockComment(lines, u"/*", u"*/", position);
    case Language::Markup:
        break;
    }
    return toggleBlockComment(lines, u"<!--", u"-->", position);
}

} // namespace SourcePairs
