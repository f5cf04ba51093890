/*
 * Compiles a pattern once in the constructor, then runs it over whatever text each call passes in.
 * The searches over a range cut the subject at `to` but only start matching at `from`, so a
 * lookbehind still sees the text before the range. Replacing parses the replacement into parts
 * first and fills them from a match's captures. No searched text or position is kept between
 * calls, so a match handed back later is matched again at its offset.
 */
#include "core/TextSearch.h"

#include <algorithm>
#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// ^ and $ at CR, LF and CR LF alike: pages come with any of them.
constexpr QStringView LineEndConvention = u"(*ANYCRLF)";

// Steps over a surrogate pair as one character, because matching must not start inside one: a pair
// at 5 and 6 leads to 7.
qsizetype nextPosition(const QString &text, qsizetype at)
{
    if (at + 1 < text.size() && QChar::isHighSurrogate(text.at(at).unicode()) &&
        QChar::isLowSurrogate(text.at(at + 1).unicode()))
        return at + 2;
    return at + 1;
}

} // namespace

TextSearch::TextSearch(const QString &pattern, SearchOptions options)
    : m_pattern(pattern), m_options(options)
{
    // An empty regex would be valid and match everywhere, so isValid() also tests the pattern for
    // emptiness.
    if (pattern.isEmpty())
        return;
    QString body = options.regularExpression ? pattern : QRegularExpression::escape(pattern);
    // PCRE2 accepts this option only at the very start of a pattern, so everything else goes after
    // it.
    QString prefix = LineEndConvention.toString();
    QString suffix;
    if (options.wholeWord) {
        // The group holds an alternation together: without it, a|b would tie the lookbehind to a
        // and the lookahead to b. Unlike \b, these lookarounds also suit a pattern that begins
        // with punctuation, such as "$x" after a space.
        prefix += u"(?<!\\w)(?:"_s;
        suffix = u")(?!\\w)"_s;
    }
    m_prefixLength = int(prefix.size());
    // Unicode properties make \w cover letters such as 中; without them, whole word would accept 中
    // inside 中文.
    QRegularExpression::PatternOptions flags =
        QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption;
    if (!options.caseSensitive)
        flags |= QRegularExpression::CaseInsensitiveOption;
    m_regex.setPattern(prefix + body + suffix);
    m_regex.setPatternOptions(flags);
    if (m_regex.isValid())
        m_regex.optimize();
}

QString TextSearch::errorString() const
{
    if (isEmpty() || m_regex.isValid())
        return {};
    // The engine counts from the start of the built pattern. With whole word the prefix is 20
    // characters, so an error at 23 becomes 3 and is shown as character 4. An error reported in
    // the suffix is clamped to the end of the user's pattern.
    const qsizetype offset =
        std::clamp<qsizetype>(m_regex.patternErrorOffset() - m_prefixLength, 0, m_pattern.size());
    return QCoreApplication::translate("TextSearch", "正则表达式有误（第 %1 个字符处）：%2")
        .arg(offset + 1)
        .arg(m_regex.errorString());
}

std::optional<SearchMatch> TextSearch::findNext(const QString &text, qsizetype from,
                                                qsizetype to) const
{
    if (!isValid())
        return std::nullopt;
    if (to < 0 || to > text.size())
        to = text.size();
    // Cutting here makes `to` the end of the text for the engine, so $ matches there and no match
    // can run past it.
    const QStringView subject = QStringView(text).first(to);
    qsizetype at = std::clamp<qsizetype>(from, 0, to);
    while (at <= to) {
        const QRegularExpressionMatch match = m_regex.match(subject, at);
        if (!match.hasMatch())
            return std::nullopt;
        const SearchMatch found{match.capturedStart(), match.capturedLength()};
        // For x* on "ab" from 0, the empty match at 0 is passed over and the one at 1 is returned.
        if (found.length > 0 || found.start != from)
            return found;
        if (at >= to)
            return std::nullopt;
        at = nextPosition(text, at);
    }
    return std::nullopt;
}

std::optional<SearchMatch> TextSearch::findPrevious(const QString &text, qsizetype before,
                                                    qsizetype floor, qsizetype to) const
{
    if (!isValid())
        return std::nullopt;
    if (to < 0 || to > text.size())
        to = text.size();
    // One past `to` is allowed so that an empty match at `to` itself still starts before `before`.
    before = std::clamp<qsizetype>(before, 0, to + 1);
    floor = std::clamp<qsizetype>(floor, 0, before);
    // Regular expressions only run forwards: look in a window behind `before`, widening it
    // until something turns up, so a nearby match costs little even in a huge text.
    qsizetype window = 4096;
    for (;;) {
        // With `before` at 10000 and `floor` at 0, the first pass starts at 5904 and the second at
        // 0. Reaching `floor` ends the loop, found or not.
        const qsizetype start = std::max(floor, before - window);
        std::optional<SearchMatch> last;
        QRegularExpressionMatchIterator it =
            m_regex.globalMatch(QStringView(text).first(to), std::min(start, to));
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            // Matches come in ascending order, so the first one at or past `before` ends the pass
            // and `last` holds the nearest one.
            if (match.capturedStart() >= before)
                break;
            last = SearchMatch{match.capturedStart(), match.capturedLength()};
        }
        if (last || start == floor)
            return last;
        window *= 4;
    }
}

qsizetype TextSearch::count(const QString &text, qsizetype from, qsizetype to) const
{
    if (!isValid())
        return 0;
    if (to < 0 || to > text.size())
        to = text.size();
    from = std::clamp<qsizetype>(from, 0, to);
    qsizetype n = 0;
    // The iterator moves past empty matches by itself, so this needs no nextPosition().
    QRegularExpressionMatchIterator it = m_regex.globalMatch(QStringView(text).first(to), from);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

QList<SearchMatch> TextSearch::matches(const QString &text, qsizetype from, qsizetype to,
                                       qsizetype cap) const
{
    QList<SearchMatch> found;
    if (!isValid())
        return found;
    if (to < 0 || to > text.size())
        to = text.size();
    from = std::clamp<qsizetype>(from, 0, to);
    QRegularExpressionMatchIterator it = m_regex.globalMatch(QStringView(text).first(to), from);
    while (it.hasNext() && found.size() < cap) {
        const QRegularExpressionMatch match = it.next();
        found.append({match.capturedStart(), match.capturedLength()});
    }
    return found;
}

bool TextSearch::matchesExactly(const QString &text, SearchMatch match) const
{
    if (!isValid() || match.start < 0 || match.end() > text.size())
        return false;
    // The match the search itself would find there, not just any prefix of the text that
    // happens to fit: "color=b" out of "color=blue" is no match of color=\w+.
    const QRegularExpressionMatch found =
        m_regex.match(QStringView(text), match.start, QRegularExpression::NormalMatch,
                      QRegularExpression::AnchorAtOffsetMatchOption);
    return found.hasMatch() && found.capturedLength() == match.length;
}

// Turns the replacement into literals and group references, in order: "a$1b" becomes "a", group 1,
// "b". Text gathers in `literal` and is flushed before each reference to keep that order.
QList<TextSearch::Part> TextSearch::compileReplacement(const QString &replacement) const
{
    QList<Part> parts;
    if (!m_options.regularExpression) {
        parts.append({replacement, -1, {}});
        return parts;
    }
    const int groups = m_regex.captureCount();
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty())
            parts.append({literal, -1, {}});
        literal.clear();
    };
    auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const qsizetype n = replacement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = replacement.at(i);
        const QChar next = i + 1 < n ? replacement.at(i + 1) : QChar();
        if (c == u'$' && next == u'$') {
            literal += u'$';
            ++i;
        } else if (c == u'$' && next == u'&') {
            flush();
            parts.append({{}, 0, {}});
            ++i;
        } else if ((c == u'$' || c == u'\\') && isDigit(next)) {
            // Two digits when that group exists, as in ECMAScript; a group that does not
            // exist stays as typed.
            int group = next.unicode() - u'0';
            qsizetype used = 1;
            // With 3 groups "$12" is group 1 followed by "2"; with 12 groups it is group 12. "$0"
            // is the whole match.
            if (i + 2 < n && isDigit(replacement.at(i + 2))) {
                const int two = group * 10 + (replacement.at(i + 2).unicode() - u'0');
                if (two <= groups) {
                    group = two;
                    used = 2;
                }
            }
            // Only the sign is added here; the digits follow as ordinary characters on the next
            // rounds.
            if (group > groups) {
                literal += c;
                continue;
            }
            flush();
            parts.append({{}, group, {}});
            i += used;
        } else if (c == u'$' && next == u'<') {
            const qsizetype close = replacement.indexOf(u'>', i + 2);
            const QString name = close < 0 ? QString() : replacement.mid(i + 2, close - i - 2);
            if (name.isEmpty() || !m_regex.namedCaptureGroups().contains(name)) {
                literal += c;
                continue;
            }
            flush();
            parts.append({{}, -1, name});
            i = close;
        } else if (c == u'\\' && i + 1 < n) {
            switch (next.unicode()) {
            case u'n':
                literal += u'\n';
                break;
            case u'r':
                literal += u'\r';
                break;
            case u't':
                literal += u'\t';
                break;
            case u'\\':
                literal += u'\\';
                break;
            // An unknown escape keeps its backslash, so \d stays \d.
            default:
                literal += c;
                literal += next;
                break;
            }
            ++i;
        } else {
            literal += c;
        }
    }
    flush();
    return parts;
}

void TextSearch::appendParts(QString &out, const QList<Part> &parts,
                             const QRegularExpressionMatch &match)
{
    for (const Part &part : parts) {
        // A group that took no part in the match has an empty view and adds nothing.
        if (part.group >= 0)
            out += match.capturedView(part.group);
        else if (!part.groupName.isEmpty())
            out += match.capturedView(part.groupName);
        else
            out += part.literal;
    }
}

QString TextSearch::replacementFor(const QString &text, SearchMatch match,
                                   const QString &replacement) const
{
    if (!m_options.regularExpression)
        return replacement;
    if (!isValid())
        return {};
    // SearchMatch carries offsets only, so the captures have to be found again. If the match no
    // longer fits, the result is empty.
    const QRegularExpressionMatch found =
        m_regex.match(QStringView(text), match.start, QRegularExpression::NormalMatch,
                      QRegularExpression::AnchorAtOffsetMatchOption);
    QString out;
    if (found.hasMatch() && found.capturedLength() == match.length)
        appendParts(out, compileReplacement(replacement), found);
    return out;
}

TextSearch::ReplaceAll TextSearch::replaceAll(const QString &text, const QString &replacement,
                                              qsizetype from, qsizetype to) const
{
    ReplaceAll result;
    if (!isValid())
        return result;
    if (to < 0 || to > text.size())
        to = text.size();
    from = std::clamp<qsizetype>(from, 0, to);
    // Parsed once, before the loop, since the parts are the same for each match.
    const QList<Part> parts = compileReplacement(replacement);
    // Zero could not mark "none yet", as an empty match at the start of the text ends at 0.
    qsizetype copied = -1; // the end of the last match, once there is one
    QRegularExpressionMatchIterator it = m_regex.globalMatch(QStringView(text).first(to), from);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Replacing a and b in "xaybz" with Q gives a span from 1 of length 3 and the text "QyQ":
        // the "y" between matches is copied, the text outside the span is not.
        if (copied < 0)
            result.span.start = match.capturedStart();
        else
            result.replaced += QStringView(text).sliced(copied, match.capturedStart() - copied);
        appendParts(result.replaced, parts, match);
        copied = match.capturedEnd();
        ++result.count;
    }
    if (copied >= 0)
        result.span.length = copied - result.span.start;
    return result;
}
