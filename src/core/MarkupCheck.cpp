/*
 * Checks the tag structure of a page that may hold classic ASP code and reports problems by line
 * and column. AspPass goes first: it blanks the server code in a copy of equal length, keeps the
 * literals that code writes, and lists its branch events sorted by offset. Scanner then walks the
 * copy tag by tag and applies each event before the tag behind it, so its stack of open elements
 * splits and merges along the code's branches. Both passes share the offsets of the original text,
 * which is what lets a finding become a position at the end.
 */
#include "core/MarkupCheck.h"

#include "core/CharsetDeclarations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;
using Kind = MarkupProblem::Kind;
using Severity = MarkupProblem::Severity;

namespace {

QString tr(const char *text)
{
    // One translation context serves the free functions and classes here, none of which is a
    // QObject with a context of its own.
    return QCoreApplication::translate("MarkupCheck", text);
}

// A problem as the passes note it, by offset in the text. check() turns the offset into line and
// column at the end, after sorting.
struct Found
{
    Kind kind;
    qsizetype offset;
    QString message;
    Severity severity = Severity::Error;
};

// Blanks [from, to) of `out`, keeping line ends so that lines and columns stay put.
void blank(QString &out, qsizetype from, qsizetype to)
{
    // data() gives the string a buffer of its own before the first write, so a copy that shared it
    // keeps its text. The range must lie inside the string; nothing here checks it.
    QChar *data = out.data();
    for (qsizetype i = from; i < to; ++i) {
        if (data[i] != u'\n' && data[i] != u'\r')
            data[i] = u' ';
    }
}

// What server code does to the page's structure, at an offset of the text.
struct Event
{
    // An If with an Else gives Open, Branch, Close in this order. An Exit ends the page just for
    // the branch it stands in.
    enum class Type
    {
        Open,   // If … Then, Select Case, if (…) {
        Branch, // ElseIf, Else, Case, } else {
        Close,  // End If, End Select, }
        Exit,   // Response.End, Response.Redirect: the page ends here
    };
    Type type;
    // Counted in the original text and equally valid in the blanked copy. Scanner applies an event
    // before the first tag that stands behind it.
    qsizetype offset;
    QString condition; // of an Open: constructs on the same condition take the same branch
    bool isElse = false;
    bool select = false;   // an Open whose branches start at the first Case
    // Known only after the whole text has been read, as the Else may come much later; run() fills
    // it in last.
    bool optional = false; // an Open without Else: it may do nothing at all
};

// Reads the ASP of a page: blanks the server code, keeps the literal strings that
// Response.Write puts out where they stand, and lists the branch events of the code.
class AspPass
{
public:
    // The view is not copied, so the text must outlive the pass. m_out starts as a full copy and
    // is overwritten in place, never shortened, which keeps its offsets equal to those of m_text.
    explicit AspPass(QStringView text) : m_text(text), m_out(text.toString()) {}

    // Goes from one piece of server code to the next, taking whichever starts first, a "<%" block
    // or a script element with runat=server. Text between them stays as it is in m_out. Members
    // such as the brace stack carry over from block to block, so an object is good for one run.
    // `found` may be null when the caller wants no report of an unclosed block.
    QString run(std::vector<Found> *found)
    {
        static const QRegularExpression directiveJs(u"\\blanguage\\s*=\\s*[\"']?\\s*j"_s,
                                                    QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression serverScript(
            uR"(<script\b[^>]*\brunat\s*=\s*["']?server\b[^>]*>)"_s,
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression scriptJs(uR"(\blanguage\s*=\s*["']?\s*j)"_s,
                                                 QRegularExpression::CaseInsensitiveOption);
        qsizetype i = 0;
        QRegularExpressionMatch script = serverScript.match(m_text, 0);
        while (i < m_text.size()) {
            const qsizetype open = m_text.indexOf(u"<%", i);
            // The next server script is looked up again only once the loop has passed the last
            // match. Without a match there is none further on either, so the search is not
            // repeated.
            if (script.hasMatch() && script.capturedStart() < i)
                script = serverScript.match(m_text, i);
            if (script.hasMatch() && (open < 0 || script.capturedStart() < open)) {
                const qsizetype codeStart = script.capturedEnd();
                // Without an end tag the code runs to the end of the text. The element's own tags
                // are blanked with the code, so Scanner never sees this script element.
                qsizetype end = m_text.indexOf(u"</script", codeStart, Qt::CaseInsensitive);
                if (end < 0)
                    end = m_text.size();
                const qsizetype gt = m_text.indexOf(u'>', end);
                const qsizetype after = gt < 0 ? m_text.size() : gt + 1;
                blank(m_out, script.capturedStart(), after);
                // The language is read from the tag itself. The page's @ directive has no effect
                // here: without a language attribute the code is read as VBScript.
                const bool js = scriptJs.match(script.captured()).hasMatch();
                code(codeStart, end, js);
                i = after;
                continue;
            }
            if (open < 0)
                break;
            const qsizetype close = m_text.indexOf(u"%>", open + 2);
            if (close < 0) {
                if (found)
                    found->push_back({Kind::UnclosedAsp, open, tr("ASP 代码块“<%”没有对应的“%>”")});
                // The rest of the page is blanked and the loop ends, so code is not read as markup
                // and does not cause a row of follow-up errors.
                blank(m_out, open, m_text.size());
                break;
            }
            blank(m_out, open, close + 2);
            const QStringView inner = m_text.mid(open + 2, close - open - 2);
            // A directive with a language that starts with j switches the blocks after it to
            // JScript; blocks before it have already been read as VBScript.
            if (inner.startsWith(u'@')) {
                if (directiveJs.match(inner).hasMatch())
                    m_jscript = true;
            } else if (inner.startsWith(u'=')) {
                // open + 3 steps over "<%=". What follows is an expression that is written out, so
                // its literals count as page text.
                writeArguments(open + 3, close, m_jscript);
            } else {
                code(open + 2, close, m_jscript);
            }
            i = close + 2;
        }
        // The last "}" of an if may still be waiting for an else. At the end of the text none can
        // follow, so its Close is entered now.
        resolvePendingClose(m_text.size());
        // Events are not entered in text order. For "If a Then Response.End Else x" the Else is
        // entered before output() finds the Exit that stands in front of it, and a JScript Close
        // is entered late with the offset of its brace. The readers of the list take it from front
        // to back, and the stable sort keeps events of equal offset in the order they were
        // entered.
        std::stable_sort(m_events.begin(), m_events.end(),
                         [](const Event &a, const Event &b) { return a.offset < b.offset; });
        // Pairs each Close with the innermost Open to learn which constructs have no Else. An Else
        // marks the construct on top of the stack; a Close without an Open is passed over.
        std::vector<std::pair<size_t, bool>> open; // an Open, and whether it has an Else
        for (size_t k = 0; k < m_events.size(); ++k) {
            const Event &e = m_events[k];
            if (e.type == Event::Type::Open) {
                open.push_back({k, false});
            } else if (e.type == Event::Type::Branch && e.isElse && !open.empty()) {
                open.back().second = true;
            } else if (e.type == Event::Type::Close && !open.empty()) {
                m_events[open.back().first].optional = !open.back().second;
                open.pop_back();
            }
        }
        // Constructs that are never closed get their flag here, as no Close reached them above.
        for (const auto &[k, hasElse] : open)
            m_events[k].optional = !hasElse;
        return m_out;
    }

    // In order of offset once run() has returned; Scanner, inBranch() and maskAsp() depend on
    // that. The reference lives as long as the pass.
    const std::vector<Event> &events() const { return m_events; }
    // Names of the start and end tags in the literals server code writes, wherever it is.
    const QSet<QString> &writtenStarts() const { return m_writtenStarts; }
    const QSet<QString> &writtenEnds() const { return m_writtenEnds; }
    bool xmlContentType() const { return m_xml; }

private:
    // The inside of a string in m_text, without its quotes. For a string that is not closed, `to`
    // is the place where reading stopped.
    struct Literal
    {
        qsizetype from; // first character inside the quotes
        qsizetype to;   // the closing quote
        bool js;
    };

    void code(qsizetype from, qsizetype to, bool js)
    {
        if (js)
            jsCode(from, to);
        else
            vbCode(from, to);
    }

    // Statements end at a line end or a colon; a quote outside a string starts a comment.
    void vbCode(qsizetype from, qsizetype to)
    {
        // Cuts the code into statements and hands each to vbStatement() with the strings found in
        // it. Strings are read first, so a colon or a single quote inside one neither ends the
        // statement nor starts a comment.
        qsizetype start = from;
        std::vector<Literal> literals;
        // Ends a statement at `end`. A one-line If covers what follows it up to the end of the
        // line, so its Close comes with a line end and not with a colon: in "If a Then x : y" both
        // x and y belong to the If.
        auto flush = [&](qsizetype end, bool lineEnd) {
            vbStatement(start, end, literals);
            literals.clear();
            if (lineEnd && m_lineClose) {
                m_lineClose = false;
                m_events.push_back({Event::Type::Close, end, {}});
            }
        };
        for (qsizetype k = from; k < to; ++k) {
            const QChar c = m_text[k];
            if (c == u'"') {
                qsizetype e = k + 1;
                while (e < to) {
                    if (m_text[e] == u'"') {
                        // A doubled quote stands for one quote inside the string: "a""b" is a
                        // single literal of four characters between its outer quotes.
                        if (e + 1 < to && m_text[e + 1] == u'"') {
                            e += 2;
                            continue;
                        }
                        break;
                    }
                    ++e;
                }
                literals.push_back({k + 1, e, false});
                k = e;
            } else if (c == u'\'') {
                // The statement ends where the comment starts. The loop then moves k to the line
                // end, so the next statement begins behind it and the comment's words are not read
                // as code.
                const qsizetype start0 = k;
                while (k < to && m_text[k] != u'\n' && m_text[k] != u'\r')
                    ++k;
                flush(start0, true);
                start = k + 1;
            } else if (c == u'\n' || c == u'\r' || c == u':') {
                flush(k, c != u':');
                start = k + 1;
            }
        }
        // The end of the block counts as a line end, so a one-line If just before "%>" is closed
        // too.
        flush(to, true);
    }

    // Turns one statement into branch events and passes it to output() for what it writes. The
    // keyword tests are anchored to the start of the trimmed, lower-case statement, so their order
    // matters only among patterns that share a first word.
    void vbStatement(qsizetype from, qsizetype to, const std::vector<Literal> &literals)
    {
        const QStringView whole = m_text.mid(from, to - from);
        const QStringView view = whole.trimmed();
        if (view.isEmpty())
            return;
        // Most statements are neither keywords nor output: spare them the copies.
        qsizetype wordEnd = 0;
        while (wordEnd < view.size() && view[wordEnd].isLetter())
            ++wordEnd;
        // public and private are in the list because they may stand before Sub or Function. A
        // statement that starts with none of these words can still matter if it names response or
        // server.
        static const QStringList keywords{u"if"_s,     u"elseif"_s, u"else"_s, u"end"_s,
                                          u"select"_s, u"case"_s,   u"sub"_s,  u"function"_s,
                                          u"public"_s, u"private"_s};
        const bool keyword = keywords.contains(view.first(wordEnd), Qt::CaseInsensitive);
        if (!keyword && !view.contains(u"response", Qt::CaseInsensitive) &&
            !view.contains(u"server", Qt::CaseInsensitive))
            return;
        const QString t = view.toString().toLower();
        // The statement's place in m_text without its leading blanks. A position inside `t` plus
        // `at` gives an offset in the page.
        const qsizetype at = from + (view.data() - whole.data());
        static const QRegularExpression sub(u"^(?:(?:public|private)\\s+)?(?:sub|function)\\b"_s);
        static const QRegularExpression endSub(u"^end\\s+(?:sub|function)\\b"_s);
        // What stands behind Then tells the two forms apart: with nothing after it the If is a
        // block and waits for End If, with anything after it the If ends with its line.
        static const QRegularExpression blockIf(u"^if\\b(.*)\\bthen$"_s);
        static const QRegularExpression lineIf(u"^if\\b(.*?)\\bthen\\b\\s*\\S"_s);
        static const QRegularExpression elseIf(u"^elseif\\b(.*?)(?:\\bthen)?$"_s);
        static const QRegularExpression elseOnly(u"^else$"_s);
        static const QRegularExpression elseThenIf(u"^else\\s+(if)\\b(.*)\\bthen$"_s);
        static const QRegularExpression inlineElse(u"\\belse\\b"_s);
        static const QRegularExpression endIf(u"^end\\s+if\\b"_s);
        static const QRegularExpression select(u"^select\\s+case\\b(.*)$"_s);
        static const QRegularExpression caseElse(u"^case\\s+else\\b"_s);
        static const QRegularExpression caseBranch(u"^case\\b"_s);
        static const QRegularExpression endSelect(u"^end\\s+select\\b"_s);
        if (!keyword) {
            output(at, t, literals, m_subDepth > 0);
            return;
        }
        // One expression or two per statement, chosen by its first word.
        const QStringView word = QStringView(t).first(wordEnd);
        // Counts how deep the code is inside procedures. The count is a member, so a procedure may
        // begin in one block and end in another.
        if ((word == u"sub" || word == u"function" || word == u"public" || word == u"private") &&
            sub.match(t).hasMatch()) {
            ++m_subDepth;
            return;
        }
        if (word == u"end" && endSub.match(t).hasMatch()) {
            // Held at zero, so an End Sub without its Sub cannot make later page code look as if
            // it stood below the top level.
            m_subDepth = std::max(0, m_subDepth - 1);
            return;
        }
        const bool inSub = m_subDepth > 0;
        const bool isIf = word == u"if";
        QRegularExpressionMatch m;
        if (inSub) {
            // A procedure runs where it is called, not where it stands.
        } else if (isIf && (m = blockIf.match(t)).hasMatch()) {
            m_events.push_back({Event::Type::Open, at, m.captured(1).simplified()});
        } else if (isIf && (m = lineIf.match(t)).hasMatch()) {
            m_events.push_back({Event::Type::Open, at, m.captured(1).simplified()});
            // The Else is looked for behind the condition and in the masked text, so the word
            // inside a written string is not taken for one. "If a Then x Else y" gives an Open at
            // the If, a Branch at the Else and, through m_lineClose, a Close at the line end.
            const QRegularExpressionMatch e =
                inlineElse.match(masked(t, literals, at), m.capturedEnd(1));
            if (e.hasMatch())
                m_events.push_back({Event::Type::Branch, at + e.capturedStart(), {}, true});
            m_lineClose = true;
        } else if (word == u"elseif" && (m = elseIf.match(t)).hasMatch()) {
            m_events.push_back({Event::Type::Branch, at, m.captured(1).simplified()});
        } else if (word == u"else" && elseOnly.match(t).hasMatch()) {
            m_events.push_back({Event::Type::Branch, at, {}, true});
        } else if (word == u"else" && (m = elseThenIf.match(t)).hasMatch()) {
            // "Else If … Then" on its own line: an Else holding an If with its own End If.
            m_events.push_back({Event::Type::Branch, at, {}, true});
            // The inner If gets the offset of its own word, which lies behind that of the Else, so
            // the sort keeps the Branch first and the Open second.
            m_events.push_back(
                {Event::Type::Open, at + m.capturedStart(1), m.captured(2).simplified()});
        } else if (word == u"end" && (endIf.match(t).hasMatch() || endSelect.match(t).hasMatch())) {
            m_events.push_back({Event::Type::Close, at, {}});
        } else if (word == u"select" && (m = select.match(t)).hasMatch()) {
            // The prefix keeps "Select Case x" apart from "If x Then": both would otherwise have
            // the condition x and be taken for constructs that choose alike. The last flag delays
            // the first branch until a Case is reached.
            m_events.push_back(
                {Event::Type::Open, at, u"case "_s + m.captured(1).simplified(), false, true});
        } else if (word == u"case" && caseElse.match(t).hasMatch()) {
            m_events.push_back({Event::Type::Branch, at, {}, true});
        } else if (word == u"case" && caseBranch.match(t).hasMatch()) {
            m_events.push_back({Event::Type::Branch, at, {}});
        }
        // Runs for keyword statements as well, since a one-line If may hold a Response.Write.
        // Inside a procedure just the tag names and an XML content type are taken from it.
        output(at, t, literals, inSub);
    }

    // `t` (lower case, starting at `at`) with its string literals blanked.
    static QString masked(const QString &t, const std::vector<Literal> &literals, qsizetype at)
    {
        // Blanks are put in one for one, so a match position in the result is also one in `t`.
        // Literal offsets count from the start of the page, hence the subtraction of `at`; the
        // quotes themselves stay.
        QString out = t;
        for (const Literal &l : literals) {
            for (qsizetype k = l.from - at; k < l.to - at; ++k) {
                if (k >= 0 && k < out.size())
                    out[k] = u' ';
            }
        }
        return out;
    }

    // Response.Write, Response.End and friends in a statement starting at `at`.
    void output(qsizetype at, const QString &t, const std::vector<Literal> &literals, bool inSub)
    {
        static const QRegularExpression call(
            uR"(\bresponse\s*\.\s*(write|end|redirect|contenttype)\b|\bserver\s*\.\s*transfer\b)"_s);
        if (!t.contains(u"response"_s) && !t.contains(u"server"_s))
            return;
        // Calls are looked for with the strings blanked, so the words response.end in a written
        // text do not end the page.
        const QString bare = masked(t, literals, at);
        qsizetype writeFrom = -1;
        for (auto it = call.globalMatch(bare); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString what = m.captured(1);
            if (what == u"write") {
                // The first write in the statement counts. Literals in front of it are not output:
                // in "If a = "x" Then Response.Write "y"" just y is kept.
                if (writeFrom < 0)
                    writeFrom = at + m.capturedEnd();
            } else if (what == u"contenttype") {
                // Read from `t` and not from the masked copy, because the type looked for stands
                // inside a string. With "text/xml" the page is treated as XML.
                const QString rest = t.mid(m.capturedEnd());
                static const QRegularExpression xml(uR"(^\s*=\s*\(?\s*["'][^"']*(xml|rss|wml))"_s);
                if (xml.match(rest).hasMatch())
                    m_xml = true;
            } else if (!inSub) {
                // Response.End, Response.Redirect and Server.Transfer come here, the last with an
                // empty capture. In a procedure they are left out, as nothing tells whether or
                // when it is called.
                m_events.push_back({Event::Type::Exit, at + m.capturedStart(), {}});
            }
        }
        if (writeFrom < 0)
            return;
        for (const Literal &l : literals) {
            if (l.from >= writeFrom)
                keep(l, inSub);
        }
    }

    // Reads the expression of a "<%=" block, which has no statements to cut. Single quotes delimit
    // strings in JScript alone; in VBScript they do not.
    void writeArguments(qsizetype from, qsizetype to, bool js)
    {
        std::vector<Literal> literals;
        for (qsizetype k = from; k < to; ++k) {
            const QChar c = m_text[k];
            if (c == u'"' || (js && c == u'\'')) {
                const qsizetype e = stringEnd(k, to, js);
                literals.push_back({k + 1, e, js});
                k = e;
            }
        }
        for (const Literal &l : literals)
            keep(l, false);
    }

    qsizetype stringEnd(qsizetype quoteAt, qsizetype to, bool js) const
    {
        // Gives the offset of the closing quote. A string that is not closed ends at the line feed
        // or at `to`, so one lost quote does not swallow the lines below it.
        const QChar quote = m_text[quoteAt];
        qsizetype e = quoteAt + 1;
        while (e < to && m_text[e] != quote && m_text[e] != u'\n') {
            if (js && m_text[e] == u'\\')
                ++e;
            else if (!js && m_text[e] == u'"' && e + 1 < to && m_text[e + 1] == u'"')
                ++e;
            ++e;
        }
        // A backslash as the last character moves e two places and thus past `to`; the limit
        // brings it back.
        return std::min(e, to);
    }

    // Puts a written literal back into the text where it stands; notes its tags.
    void keep(const Literal &l, bool elsewhere)
    {
        static const QRegularExpression tag(u"<(/?)([A-Za-z][A-Za-z0-9]*)"_s);
        const QStringView value = m_text.mid(l.from, l.to - l.from);
        // Inside a procedure a literal serves just for its tag names, and one without angle
        // brackets has none to give.
        if (!value.contains(u'<') && !value.contains(u'>') && elsewhere)
            return;
        // The names are collected for literals inside procedures too. A Sub that writes "</div>"
        // puts div among the written ends, and Scanner then reports no div as unclosed, since the
        // server may close it.
        for (auto it = tag.globalMatch(value); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            (m.capturedLength(1) ? m_writtenEnds : m_writtenStarts).insert(m.captured(2).toLower());
        }
        // What a procedure writes does not appear where the procedure stands, so it is not put
        // back into the text.
        if (elsewhere)
            return;
        QChar *data = m_out.data();
        for (qsizetype k = l.from; k < l.to; ++k) {
            const QChar c = m_text[k];
            // An escape takes two characters in the source, and both stay blank in the copy:
            // neither the backslash nor the n of "\n" may run into a tag or attribute name.
            if (l.js && c == u'\\') {
                data[k] = u' ';
                if (k + 1 < l.to && m_text[k + 1].isLetter())
                    data[k + 1] = u' ';
                ++k;
            } else if (!l.js && c == u'"') {
                // Two quotes in the source become one quote and a blank. href=""x"" turns into
                // href=" x" with a blank behind it, so the attribute is quoted as it will be on
                // the page and the offsets hold.
                data[k] = c;
                if (k + 1 < l.to)
                    data[k + 1] = u' ';
                ++k;
            } else {
                data[k] = c;
            }
        }
    }

    // JScript: braces make the branches; "} else {" switches to the next one.
    void jsCode(qsizetype from, qsizetype to)
    {
        // Reads braces character by character and skips strings and comments, so a brace inside
        // either is not counted. `start` marks where the current statement began; the text from
        // there to a "{" decides what kind of block opens.
        static const QRegularExpression ifOpen(u"^if\\s*\\((.*)\\)$"_s);
        static const QRegularExpression elseIf(u"^else\\s+if\\b"_s);
        static const QRegularExpression function(u"\\bfunction\\b"_s);
        qsizetype start = from;
        std::vector<Literal> literals;
        for (qsizetype k = from; k < to; ++k) {
            const QChar c = m_text[k];
            if (c == u'"' || c == u'\'') {
                const qsizetype e = stringEnd(k, to, true);
                literals.push_back({k + 1, e, true});
                k = e;
                continue;
            }
            if (c == u'/' && k + 1 < to && m_text[k + 1] == u'/') {
                while (k < to && m_text[k] != u'\n')
                    ++k;
                continue;
            }
            if (c == u'/' && k + 1 < to && m_text[k + 1] == u'*') {
                const qsizetype e = m_text.indexOf(u"*/", k + 2);
                // k is left on the closing slash and the loop moves on from there. A comment that
                // does not end inside the block ends the reading of the block.
                k = e < 0 || e >= to ? to : e + 1;
                continue;
            }
            // The first character after an if's "}" that is neither blank nor comment decides: the
            // word else keeps the construct open, anything else enters the Close that was held
            // back.
            if (m_pendingClose >= 0 && !m_elseSeen && !c.isSpace()) {
                if (startsWord(k, u"else"))
                    m_elseSeen = true;
                else
                    resolvePendingClose(k);
            }
            if (c == u';') {
                jsStatement(start, k, literals);
                literals.clear();
                start = k + 1;
            } else if (c == u'{') {
                // The words in front of the brace, such as "if (a)" or "else if (b)". `at` points
                // to the first of them, not to the brace or to the blanks before.
                const QString prefix = m_text.mid(start, k - start).trimmed().toString().toLower();
                const qsizetype at =
                    start +
                    m_text.mid(start, k - start).indexOf(m_text.mid(start, k - start).trimmed());
                QRegularExpressionMatch m;
                // The held-back "}" is dropped without a Close, because the else continues the
                // same construct. "if (a) { } else { }" thus gives one Open, one Branch and one
                // Close. An "else if" is a Branch too but does not count as an Else, since both
                // conditions may fail.
                if (m_elseSeen && m_pendingClose >= 0 && m_subDepth == 0) {
                    const bool isElse = !elseIf.match(prefix).hasMatch();
                    m_events.push_back({Event::Type::Branch, at, {}, isElse});
                    m_pendingClose = -1;
                    m_elseSeen = false;
                    m_braces.push_back('i');
                } else if (m_subDepth == 0 && (m = ifOpen.match(prefix)).hasMatch()) {
                    resolvePendingClose(k);
                    m_events.push_back({Event::Type::Open, at, m.captured(1).simplified()});
                    m_braces.push_back('i');
                } else if (function.match(prefix).hasMatch()) {
                    resolvePendingClose(k);
                    // Code in a function body runs where it is called, so ifs inside it get no
                    // events: the tests above ask for a depth of zero.
                    ++m_subDepth;
                    m_braces.push_back('f');
                } else {
                    resolvePendingClose(k);
                    // Loops, objects and other blocks are put on the stack too; without them their
                    // "}" would be taken for that of the if around them.
                    m_braces.push_back('o');
                }
                literals.clear();
                start = k + 1;
            } else if (c == u'}') {
                jsStatement(start, k, literals);
                literals.clear();
                start = k + 1;
                // A "}" without an open brace counts as an ordinary block and changes nothing.
                const char kind = m_braces.empty() ? 'o' : m_braces.back();
                if (!m_braces.empty())
                    m_braces.pop_back();
                if (kind == 'i') {
                    resolvePendingClose(k);
                    // The Close is held back with the offset of the brace until it is known
                    // whether an else follows.
                    m_pendingClose = k;
                } else if (kind == 'f') {
                    m_subDepth = std::max(0, m_subDepth - 1);
                }
            }
        }
        jsStatement(start, to, literals);
        // "<% } %> … <% else { %>" keeps the construct open across the blocks.
        static const QRegularExpression elseNext(u"\\A(?:%>)?\\s*<%\\s*}?\\s*else\\b"_s);
        // When the block ends right after the "}", the next 200 characters are looked at. The
        // brace keeps waiting if there is nothing but white space up to a "<%" that goes on with
        // else; otherwise the construct ends here.
        if (m_pendingClose >= 0 && !m_elseSeen &&
            !elseNext.match(m_text.mid(to).left(200)).hasMatch())
            resolvePendingClose(to);
    }

    // Case matters, as in JScript, and the character behind the word is tested so that a name like
    // elsewhere does not pass for else.
    bool startsWord(qsizetype k, QStringView word) const
    {
        const qsizetype end = k + word.size();
        return m_text.mid(k).startsWith(word) &&
               (end >= m_text.size() || !(m_text[end].isLetterOrNumber() || m_text[end] == u'_'));
    }

    void jsStatement(qsizetype from, qsizetype to, const std::vector<Literal> &literals)
    {
        const QStringView s = m_text.mid(from, to - from);
        const QStringView trimmed = s.trimmed();
        if (trimmed.isEmpty())
            return;
        if (!trimmed.contains(u"response", Qt::CaseInsensitive) &&
            !trimmed.contains(u"server", Qt::CaseInsensitive))
            return;
        // The offset of the first character that is not blank, since output() adds its match
        // positions to it.
        const qsizetype at = from + (trimmed.data() - s.data());
        output(at, trimmed.toString().toLower(), literals, m_subDepth > 0);
    }

    void resolvePendingClose(qsizetype)
    {
        if (m_pendingClose < 0)
            return;
        // Entered with the offset of the brace and not of the place where the decision fell.
        // Events entered in between may thus stand behind it in the text, one more reason for the
        // sort in run().
        m_events.push_back({Event::Type::Close, m_pendingClose, {}});
        m_pendingClose = -1;
        m_elseSeen = false;
    }

    QStringView m_text;
    QString m_out;
    std::vector<Event> m_events;
    QSet<QString> m_writtenStarts;
    QSet<QString> m_writtenEnds;
    bool m_jscript = false;
    bool m_xml = false;
    bool m_lineClose = false; // a one-line If is open until the line ends
    int m_subDepth = 0;       // inside a Sub, Function or function
    // One letter for each open brace: i for an if or else, f for a function, o for anything else.
    // It lives across blocks, because "{" and "}" often stand in two different ones with markup
    // between them.
    std::vector<char> m_braces;
    qsizetype m_pendingClose = -1; // a JScript if's "}" that an else may still follow
    bool m_elseSeen = false;
};

bool isNameChar(QChar c)
{
    // The colon is part of a name, so an element with a prefix such as v:shape is read as one name
    // and cannot be confused with an element called shape.
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

const QSet<QString> &voidElements()
{
    // Not asked for XML pages, where an element needs its end tag or a closing slash whatever its
    // name is.
    static const QSet<QString> names{
        u"area"_s,     u"base"_s,    u"br"_s,    u"col"_s,     u"embed"_s,  u"hr"_s,     u"img"_s,
        u"input"_s,    u"link"_s,    u"meta"_s,  u"param"_s,   u"source"_s, u"track"_s,  u"wbr"_s,
        u"basefont"_s, u"bgsound"_s, u"frame"_s, u"isindex"_s, u"keygen"_s, u"spacer"_s,
    };
    return names;
}

// Elements whose end tag may be left out: never reported unclosed, closed by their siblings.
const QSet<QString> &optionalEnd()
{
    static const QSet<QString> names{
        u"p"_s,        u"li"_s, u"dt"_s, u"dd"_s,    u"option"_s, u"optgroup"_s,
        u"tr"_s,       u"td"_s, u"th"_s, u"thead"_s, u"tbody"_s,  u"tfoot"_s,
        u"colgroup"_s, u"rt"_s, u"rp"_s, u"html"_s,  u"head"_s,   u"body"_s,
    };
    return names;
}

// Elements browsers repair quietly when their tags cross.
const QSet<QString> &inlineElements()
{
    static const QSet<QString> names{
        u"a"_s,    u"abbr"_s,   u"b"_s,      u"big"_s,  u"cite"_s, u"code"_s, u"em"_s,
        u"font"_s, u"i"_s,      u"kbd"_s,    u"nobr"_s, u"s"_s,    u"samp"_s, u"small"_s,
        u"span"_s, u"strike"_s, u"strong"_s, u"sub"_s,  u"sup"_s,  u"tt"_s,   u"u"_s,
    };
    return names;
}

// Start tags that close an open paragraph.
const QSet<QString> &closesParagraph()
{
    static const QSet<QString> names{
        u"address"_s, u"article"_s, u"aside"_s, u"blockquote"_s, u"div"_s, u"dl"_s, u"fieldset"_s,
        u"footer"_s,  u"form"_s,    u"h1"_s,    u"h2"_s,         u"h3"_s,  u"h4"_s, u"h5"_s,
        u"h6"_s,      u"header"_s,  u"hr"_s,    u"menu"_s,       u"nav"_s, u"ol"_s, u"p"_s,
        u"pre"_s,     u"section"_s, u"table"_s, u"ul"_s,
    };
    return names;
}

// The optional-end elements a start tag closes when one of them is open on top.
QStringList closedBy(const QString &name)
{
    // The caller compares these names with the element on top of the stack. An li start tag
    // therefore closes an li directly in front of it, but not one that still has an open div
    // inside.
    if (name == u"li")
        return {u"li"_s};
    if (name == u"dt" || name == u"dd")
        return {u"dt"_s, u"dd"_s};
    if (name == u"td" || name == u"th")
        return {u"td"_s, u"th"_s};
    if (name == u"tr")
        return {u"td"_s, u"th"_s, u"tr"_s};
    if (name == u"tbody" || name == u"tfoot")
        return {u"td"_s, u"th"_s, u"tr"_s, u"thead"_s, u"tbody"_s};
    if (name == u"option")
        return {u"option"_s};
    if (name == u"optgroup")
        return {u"option"_s, u"optgroup"_s};
    if (closesParagraph().contains(name))
        return {u"p"_s};
    return {};
}

// An element on the stack, known by the offset of its start tag.
struct Open
{
    QString name;
    qsizetype offset;
    bool conditional = false; // opened or closed by a branch that may not run
    bool included = false;    // in an included file, not in the page
};

bool sameOpen(const Open &a, const Open &b)
{
    // The same start tag reached on two paths. Two elements that merely share a name differ in
    // offset, which is how branches are told to have gone separate ways.
    return a.offset == b.offset && a.name == b.name;
}

// An element that was still open when the end tag of an outer one came. It waits here: if its own
// end tag turns up later the tags cross, if not it is reported as unclosed at the end.
struct Crossed
{
    QString name;
    qsizetype offset;       // its start tag
    qsizetype endTagOffset; // the outer end tag that closed it
    QString endName;
    bool included = false;    // its start tag is in an included file
    bool endIncluded = false; // the end tag that closed it too
};

// An optional-end element closed without its end tag; the end tag may still follow.
struct Implied
{
    QString name;
    // How many elements were open once this one was gone. Its late end tag is accepted just at
    // that same depth.
    size_t depth;
};

// What is known about the structure at one point on one path through the server code. It is copied
// for each branch, so what happens in one branch does not leak into the next.
struct State
{
    std::vector<Open> stack;
    std::vector<Crossed> crossed;
    std::vector<Implied> implied;
    bool dead = false; // the response has ended
};

// One branching construct of server code being walked.
struct Frame
{
    State before;
    // The state each finished branch ended in, in order; the branch now running is in Scanner's
    // m_state until it ends.
    std::vector<State> results;
    QString condition;
    // The serial number tells constructs apart and the branch counts from 0; together they say on
    // which path an id was used.
    int serial = 0;
    int branch = 0;
    bool started = true; // false for Select Case before its first Case
    bool hasElse = false;
    bool optional = false;
};

// How the branches of a construct left the structure, for a later one on the same condition.
struct Remembered
{
    std::vector<Open> main;                  // the tail the page went on with
    std::vector<std::vector<Open>> branches; // the tail each branch left
};

size_t commonPrefix(const std::vector<Open> &a, const std::vector<Open> &b)
{
    // Counts the elements at the bottom of both stacks that come from the same start tags. Beyond
    // that point the two paths differ.
    size_t n = 0;
    while (n < a.size() && n < b.size() && sameOpen(a[n], b[n]))
        ++n;
    return n;
}

bool sameNames(const std::vector<Open> &a, const std::vector<Open> &b)
{
    // Compares names and not offsets. A branch that closes a div and opens another leaves the same
    // names as before, and the rest of the page can go on as if nothing had changed.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Open &x, const Open &y) { return x.name == y.name; });
}

// What the scan must know about the page as a whole. With xml set the HTML leniencies are off;
// fragment makes allowance for tags whose partner is in another file.
struct Page
{
    bool xml = false;
    bool fragment = false;
    QSet<QString> writtenStarts;
    QSet<QString> writtenEnds;
};

class Scanner
{
public:
    // The events, the page and the findings are held by reference and the texts as views, so they
    // must outlive the scanner. Both texts must have the same length.
    Scanner(QStringView original, QStringView masked, const std::vector<Event> &events,
            const Page &page, std::vector<Found> &found)
        : m_original(original), m_text(masked), m_events(events), m_page(page), m_found(found)
    {}

    // Whether the text has a start tag of that name anywhere.
    bool hasStartTag(const QString &name)
    {
        // Read once, on first need. The scan looks at raw "<" characters, so tags inside comments
        // and scripts count as well.
        if (!m_startsRead) {
            m_startsRead = true;
            for (qsizetype k = m_text.indexOf(u'<'); k >= 0 && k + 1 < m_text.size();
                 k = m_text.indexOf(u'<', k + 1)) {
                if (!m_text[k + 1].isLetter())
                    continue;
                qsizetype e = k + 1;
                while (e < m_text.size() && isNameChar(m_text[e]))
                    ++e;
                m_starts.insert(m_text.mid(k + 1, e - k - 1).toString().toLower());
            }
        }
        return m_starts.contains(name);
    }

    // Includes are checked in place from now on; `chain` names the files that include this one.
    void expandIncludes(const MarkupCheck::IncludeResolver *includes, const QStringList &chain)
    {
        // The resolver is kept as a pointer and must live until the walk is over.
        m_includes = includes;
        m_chain = chain;
    }

    // For a page that is checked itself. An included file is only walked, since what it leaves
    // open belongs to the page that goes on after it.
    void run()
    {
        walk();
        finish();
    }

    // The structure as the text leaves it.
    void walk()
    {
        qsizetype i = 0;
        const qsizetype n = m_text.size();
        while (i < n) {
            const qsizetype lt = m_text.indexOf(u'<', i);
            if (lt < 0 || lt + 1 >= n)
                break;
            // The code in front of this tag may open, switch or close a branch, and that has to
            // happen before the tag changes the stack.
            eventsBefore(lt);
            const QChar next = m_text[lt + 1];
            if (m_text.mid(lt).startsWith(u"<!--")) {
                const qsizetype end = m_text.indexOf(u"-->", lt + 4);
                if (end < 0) {
                    // The rest of the text is inside the comment, so no tag after it is read. The
                    // branch events there are still applied below.
                    add(Kind::UnclosedComment, lt, tr("注释“<!--”没有对应的“-->”"));
                    i = n;
                    break;
                }
                // An include directive has the form of a comment, so this is the place to look for
                // it.
                if (m_includes)
                    include(m_text.mid(lt, end - lt));
                i = end + 3;
            } else if (m_text.mid(lt).startsWith(u"<![CDATA[")) {
                const qsizetype end = m_text.indexOf(u"]]>", lt + 9);
                i = end < 0 ? n : end + 3;
            } else if (next == u'!' || next == u'?') {
                const qsizetype end = m_text.indexOf(u'>', lt + 2);
                i = end < 0 ? n : end + 1;
            } else if (next == u'/') {
                i = endTag(lt);
            } else if (next.isLetter()) {
                i = startTag(lt);
            } else {
                i = lt + 1;
            }
        }
        // An event may stand at offset n itself, such as the Close of a one-line If in code that
        // runs to the end of the text. eventsBefore() stops short of its limit, hence n + 1.
        eventsBefore(n + 1);
        // Constructs the code never closes are closed here, so the state after the walk takes in
        // their branches too.
        while (!m_frames.empty())
            closeFrame();
    }

    void finish()
    {
        if (m_state.dead)
            return; // what was open when the response ended is the server's business
        QStringList leftOpen;
        qsizetype firstOpen = -1;
        // An element is passed over if server code writes an end tag of that name or if it was
        // opened in an included file. In a fragment the names are gathered for one hint at the
        // first of them; in a full page each gets an error of its own.
        auto unclosed = [&](const QString &name, qsizetype offset, bool included) {
            if (m_page.writtenEnds.contains(name) || included)
                return;
            if (m_page.fragment) {
                leftOpen << u"<%1>"_s.arg(name);
                if (firstOpen < 0)
                    firstOpen = offset;
                return;
            }
            add(Kind::UnclosedTag, offset, tr("<%1> 没有结束标签").arg(name));
        };
        // Elements opened on a path that may not run are left out, as are those HTML lets stay
        // open.
        for (const Open &open : m_state.stack) {
            if (!open.conditional && !optionalEnd(open.name))
                unclosed(open.name, open.offset, open.included);
        }
        // What is left here never met its own end tag; crossings that did were reported and
        // removed in endTag().
        for (const Crossed &c : m_state.crossed)
            unclosed(c.name, c.offset, c.included);
        if (!leftOpen.isEmpty())
            add(Kind::OpenAtFragmentEnd, firstOpen,
                tr("片段：结尾仍有未关闭的 %1").arg(leftOpen.join(u"、"_s)), Severity::Hint);
    }

    struct Position
    {
        int line;
        int column;
    };

    Position position(qsizetype offset)
    {
        if (m_lineStarts.empty()) {
            m_lineStarts.push_back(0);
            for (qsizetype k = 0; k < m_text.size(); ++k) {
                const QChar c = m_text[k];
                if (c == u'\n' ||
                    (c == u'\r' && (k + 1 >= m_text.size() || m_text[k + 1] != u'\n')))
                    m_lineStarts.push_back(k + 1);
            }
        }
        // The last line start that is not behind the offset. The list begins with 0, so there is
        // one for any offset from 0 up.
        const auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset) - 1;
        return {int(it - m_lineStarts.begin()) + 1, int(offset - *it) + 1};
    }

private:
    // An included file's structure goes on from the page's and the page goes on from it; its
    // own problems are its own, reported when it is checked.
    void include(QStringView comment)
    {
        static const QRegularExpression directive(
            uR"(\A<!--\s*#include\s+(file|virtual)\s*=\s*["']?([^"'\s>]+))"_s,
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = directive.match(comment);
        // The depth limit ends long chains of includes, and the key test below ends files that
        // include each other in a circle.
        if (!m.hasMatch() || m_chain.size() >= 16)
            return;
        const bool isVirtual = m.captured(1).compare(u"virtual"_s, Qt::CaseInsensitive) == 0;
        // The last name in the chain is the file that holds the directive, which lets the resolver
        // work out a path relative to it.
        const std::optional<MarkupCheck::IncludedFile> file =
            (*m_includes)(m.captured(2), isVirtual, m_chain.isEmpty() ? QString() : m_chain.last());
        if (!file || m_chain.contains(file->key))
            return;
        AspPass pass(file->text);
        const QString masked = pass.run(nullptr);
        Page page;
        page.writtenStarts = pass.writtenStarts();
        page.writtenEnds = pass.writtenEnds();
        // Findings in the included file go into this list and are dropped with it.
        std::vector<Found> theirs;
        Scanner inner(file->text, masked, pass.events(), page, theirs);
        inner.expandIncludes(m_includes, m_chain + QStringList{file->key});
        inner.m_inInclude = true;
        // The state is moved in, changed by the walk and moved back. A div that a header file
        // opens is therefore on the stack when the page goes on, marked as included. Branches
        // opened in the included file are closed by its own walk and do not reach into the page.
        inner.m_state = std::move(m_state);
        inner.walk();
        m_state = std::move(inner.m_state);
    }

    bool optionalEnd(const QString &name) const
    {
        // In XML no end tag may be left out, so the set does not apply there.
        return !m_page.xml && ::optionalEnd().contains(name);
    }

    void add(Kind kind, qsizetype offset, const QString &message,
             Severity severity = Severity::Error)
    {
        m_found.push_back({kind, offset, message, severity});
    }

    // Branch events of the server code up to `offset`.
    void eventsBefore(qsizetype offset)
    {
        while (m_nextEvent < m_events.size() && m_events[m_nextEvent].offset < offset) {
            const Event &e = m_events[m_nextEvent++];
            switch (e.type) {
            case Event::Type::Open: {
                Frame frame;
                frame.condition = e.condition;
                frame.started = !e.select;
                frame.optional = e.optional;
                frame.serial = ++m_serial;
                // Copied before the branch starts, since each later branch begins from it again. A
                // Select Case waits for its first Case before it enters a branch.
                frame.before = m_state;
                m_frames.push_back(std::move(frame));
                if (m_frames.back().started)
                    startBranch();
                break;
            }
            case Event::Type::Branch: {
                if (m_frames.empty())
                    break;
                Frame &frame = m_frames.back();
                // The first Case opens the first branch instead of ending one, so there is no
                // result to store and the branch number stays 0.
                if (!frame.started) {
                    frame.started = true;
                    frame.before = m_state;
                } else {
                    // The finished branch's state is stored by moving it out; startBranch() then
                    // gives m_state a new value.
                    frame.results.push_back(std::move(m_state));
                    ++frame.branch;
                }
                if (e.isElse)
                    frame.hasElse = true;
                startBranch();
                break;
            }
            case Event::Type::Close:
                if (!m_frames.empty())
                    closeFrame();
                break;
            case Event::Type::Exit:
                // Marks just the current path. The next branch starts from the state before the
                // construct and is alive again if that one was.
                m_state.dead = true;
                break;
            }
        }
    }

    // The state a branch of the innermost construct starts from: the one before it, or,
    // after a construct on the same condition, where that one's same branch left off.
    void startBranch()
    {
        const Frame &frame = m_frames.back();
        m_state = frame.before;
        const auto remembered = m_remembered.constFind(frame.condition);
        // Constructs without a condition text, such as one that is not known before, start from
        // the state before them. The branch number must also exist in what was remembered.
        if (frame.condition.isEmpty() || remembered == m_remembered.constEnd() ||
            size_t(frame.branch) >= remembered->branches.size())
            return;
        std::vector<Open> &stack = m_state.stack;
        const std::vector<Open> &main = remembered->main;
        // The elements the earlier construct left must still be the top of the stack. If tags
        // after it have changed that, the remembered branches no longer fit and are not used.
        if (main.size() > stack.size() ||
            !std::equal(main.begin(), main.end(), stack.end() - qsizetype(main.size()), sameOpen))
            return;
        // Replaces the merged top by what this branch left the first time. If one "If a" opens a
        // div and a later "If a" closes it, the later branch finds the div open for certain and
        // not just perhaps.
        stack.resize(stack.size() - main.size());
        const std::vector<Open> &tail = remembered->branches[size_t(frame.branch)];
        stack.insert(stack.end(), tail.begin(), tail.end());
    }

    void closeFrame()
    {
        // Taken off the stack first, so m_frames.back() is the construct around this one when the
        // merged state goes on.
        Frame frame = std::move(m_frames.back());
        m_frames.pop_back();
        if (!frame.started) {
            m_state = frame.before;
            return;
        }
        frame.results.push_back(std::move(m_state));
        // Without an Else the construct may do nothing at all: that is one more path.
        std::vector<State> paths = std::move(frame.results);
        // With no Else the state before goes in last. Its place is thus the number of written
        // branches, which is also the branch number a later Else on the same condition would have.
        if (!frame.hasElse)
            paths.push_back(frame.before);
        const State &before = paths.back();
        // Paths on which the response ended do not reach the markup below and have no say in what
        // is open there.
        std::vector<const State *> live;
        for (const State &s : paths) {
            if (!s.dead)
                live.push_back(&s);
        }
        // No path goes on, so neither does the page: the state is marked dead and later tags leave
        // the structure alone.
        if (live.empty()) {
            m_state = paths.front();
            m_state.dead = true;
        } else if (frame.hasElse || std::all_of(live.begin(), live.end(), [&](const State *s) {
                       return sameNames(s->stack, live.front()->stack);
                   })) {
            // With an Else one of the branches must run, and the first that survives stands for
            // all of them. The same state serves when the paths agree on the names of the open
            // elements.
            m_state = *live.front();
        } else {
            // A branch that may not run: what it opens or closes is open only perhaps.
            size_t prefix = live.front()->stack.size();
            for (const State *s : live)
                prefix = std::min(prefix, commonPrefix(s->stack, live.front()->stack));
            // Starts from the state before the construct and cuts it to what the live paths share.
            // If that stack was body and one branch adds a div, the shared part is body, and div
            // is added again below as conditional.
            State merged = before.dead ? *live.front() : before;
            merged.dead = false;
            merged.stack.resize(std::min(prefix, merged.stack.size()));
            std::vector<Open> added;
            for (const State *s : live) {
                for (size_t k = prefix; k < s->stack.size(); ++k) {
                    Open open = s->stack[k];
                    open.conditional = true;
                    // An element seen on several paths is the same start tag and goes in once.
                    if (std::none_of(added.begin(), added.end(),
                                     [&](const Open &o) { return sameOpen(o, open); }))
                        added.push_back(open);
                }
                for (const Crossed &c : s->crossed) {
                    if (std::none_of(merged.crossed.begin(), merged.crossed.end(),
                                     [&](const Crossed &o) { return o.offset == c.offset; }))
                        merged.crossed.push_back(c);
                }
            }
            // Gathered path by path; sorting by offset brings the elements back into the order in
            // which the page opened them.
            std::stable_sort(added.begin(), added.end(),
                             [](const Open &a, const Open &b) { return a.offset < b.offset; });
            merged.stack.insert(merged.stack.end(), added.begin(), added.end());
            m_state = std::move(merged);
        }
        if (frame.condition.isEmpty())
            return;
        // Remember how the paths differ, for a later construct on the same condition.
        size_t prefix = m_state.stack.size();
        for (const State &s : paths)
            prefix = std::min(prefix, commonPrefix(s.stack, m_state.stack));
        const bool allSame =
            std::all_of(paths.begin(), paths.end(),
                        [&](const State &s) { return s.stack.size() == prefix; }) &&
            m_state.stack.size() == prefix;
        // The paths no longer differ, so an older entry for this condition would bring back a
        // difference that is gone.
        if (allSame) {
            m_remembered.remove(frame.condition);
            return;
        }
        Remembered remembered;
        // Just the part above the common elements is stored, so it can be put on top of whatever
        // lies below when the condition comes up again.
        remembered.main.assign(m_state.stack.begin() + qsizetype(prefix), m_state.stack.end());
        for (const State &s : paths)
            remembered.branches.emplace_back(
                s.stack.begin() + qsizetype(std::min(prefix, s.stack.size())), s.stack.end());
        m_remembered.insert(frame.condition, std::move(remembered));
    }

    QString readName(qsizetype &i) const
    {
        // Moves i past the name and gives it in lower case, so that tags and attributes compare
        // without regard to case. The result is empty when no name starts here.
        const qsizetype start = i;
        while (i < m_text.size() && isNameChar(m_text[i]))
            ++i;
        return m_text.mid(start, i - start).toString().toLower();
    }

    void skipSpace(qsizetype &i) const
    {
        while (i < m_text.size() && m_text[i].isSpace())
            ++i;
    }

    void imply(const QString &name, size_t depth)
    {
        auto &implied = m_state.implied;
        // Entries deeper than this one belong to elements that are gone, and an equal one would
        // let a second end tag pass. What stays is at most one entry per name and depth.
        implied.erase(std::remove_if(implied.begin(), implied.end(),
                                     [&](const Implied &p) {
                                         return p.depth > depth ||
                                                (p.depth == depth && p.name == name);
                                     }),
                      implied.end());
        implied.push_back({name, depth});
    }

    // An end tag browsers accept without its element open: the element is implied.
    bool impliedEnd(const QString &name)
    {
        if (m_page.xml)
            return false;
        if (name == u"html" || name == u"body" || name == u"head")
            return true;
        auto &stack = m_state.stack;
        // These may be out of place on the stack because rows and sections close each other
        // silently; an open table anywhere below is enough to accept their end tags.
        if (name == u"tbody" || name == u"thead" || name == u"tfoot" || name == u"tr") {
            if (std::any_of(stack.begin(), stack.end(),
                            [](const Open &o) { return o.name == u"table"; }))
                return true;
        }
        auto &implied = m_state.implied;
        const auto it = std::find_if(implied.begin(), implied.end(), [&](const Implied &p) {
            // For a p closed by a div start tag at depth 0, the "</p>" behind "</div>" is accepted
            // because the stack is back at size 0. The entry is then removed, so a second "</p>"
            // is a stray one.
            return p.name == name && p.depth == stack.size();
        });
        if (it == implied.end())
            return false;
        implied.erase(it);
        return true;
    }

    // Returns the offset behind the tag. The search goes from the top of the stack down, so an end
    // tag closes the innermost element of its name along with what is still open inside.
    qsizetype endTag(qsizetype lt)
    {
        qsizetype i = lt + 2;
        const QString name = readName(i);
        const qsizetype gt = m_text.indexOf(u'>', i);
        const qsizetype after = gt < 0 ? m_text.size() : gt + 1;
        // After the response has ended the rest of the markup is not sent on this path, so its end
        // tags do not count.
        if (name.isEmpty() || m_state.dead)
            return after;
        if (!m_page.xml && voidElements().contains(name)) {
            add(Kind::VoidEndTag, lt,
                name == u"br" ? tr("浏览器把 </br> 当作 <br>，换一行")
                              : tr("<%1> 没有结束标签，</%1> 不起作用").arg(name),
                Severity::Hint);
            return after;
        }
        auto &stack = m_state.stack;
        qsizetype at = -1;
        for (qsizetype k = qsizetype(stack.size()) - 1; k >= 0; --k) {
            if (stack[size_t(k)].name == name) {
                at = k;
                break;
            }
        }
        if (at < 0) {
            // The end tag of an element closed early by an outer end tag: the tags cross.
            auto &crossedList = m_state.crossed;
            const auto crossed = std::find_if(crossedList.begin(), crossedList.end(),
                                              [&](const Crossed &c) { return c.name == name; });
            // Comes before the report, because the pair of tags is not the page's alone when one
            // of them stands in an included file.
            if (crossed != crossedList.end() && (crossed->included || crossed->endIncluded)) {
                crossedList.erase(crossed); // the included file's problem
            } else if (crossed != crossedList.end()) {
                const Position p = position(crossed->offset);
                // For "<b><i></b></i>" the finding stands at "</b>", names the i with its
                // position, and is a warning because both are inline elements. Block elements that
                // cross give an error.
                const bool repaired = !m_page.xml && inlineElements().contains(name) &&
                                      inlineElements().contains(crossed->endName);
                add(Kind::MismatchedTag, crossed->endTagOffset,
                    tr("</%1> 与第 %2 行第 %3 列未结束的 <%4> 交错")
                        .arg(crossed->endName)
                        .arg(p.line)
                        .arg(p.column)
                        .arg(name),
                    repaired ? Severity::Warning : Severity::Error);
                // Removed once reported, so finish() does not call the same element unclosed as
                // well.
                crossedList.erase(crossed);
            } else if (impliedEnd(name)) {
            } else if (m_page.writtenStarts.contains(name) ||
                       (hasStartTag(name) &&
                        std::any_of(m_frames.begin(), m_frames.end(),
                                    [](const Frame &f) { return f.optional; })) ||
                       (m_page.fragment && stack.empty())) {
                // Its start tag is written by the server, or on another path, or by the
                // page that includes this fragment.
            } else {
                // Comes last: none of the cases above explains where the start tag could be.
                add(Kind::StrayEndTag, lt, tr("</%1> 之前没有打开的 <%1>").arg(name));
            }
            return after;
        }
        for (qsizetype k = qsizetype(stack.size()) - 1; k > at; --k) {
            const Open &inner = stack[size_t(k)];
            // HTML closes these by itself. The depth noted is `at`, the size the stack has after
            // the cut below.
            if (optionalEnd(inner.name)) {
                imply(inner.name, size_t(at));
                continue;
            }
            // Opened on a path that may not have run, so it may not be open at all and is dropped
            // without a finding.
            if (inner.conditional)
                continue;
            // Unclosed, unless its own end tag follows later (then the tags cross).
            m_state.crossed.push_back(
                {inner.name, inner.offset, lt, name, inner.included, m_inInclude});
        }
        stack.resize(size_t(at));
        return after;
    }

    // Reads the attributes, reports what is wrong inside the tag, then changes the stack. Returns
    // the offset at which the walk goes on.
    qsizetype startTag(qsizetype lt)
    {
        qsizetype i = lt + 1;
        const QString name = readName(i);
        bool hasAlt = false;
        bool selfClosing = false;
        const qsizetype n = m_text.size();
        while (i < n) {
            skipSpace(i);
            if (i >= n)
                break;
            const QChar c = m_text[i];
            if (c == u'>') {
                ++i;
                break;
            }
            if (c == u'/') {
                // Counts just when the slash stands right before ">". In an unquoted value the
                // slash belongs to the value, so a tag that ends in href=x/> is not self-closing.
                selfClosing = i + 1 < n && m_text[i + 1] == u'>';
                ++i;
                continue;
            }
            if (c == u'<')
                break; // a tag cut short: let the next one start here
            const qsizetype attrStart = i;
            QString attr = readName(i);
            if (attr.isEmpty()) {
                ++i;
                continue;
            }
            skipSpace(i);
            if (i >= n || m_text[i] != u'=') {
                // An alt without a value counts as present, like an empty one.
                if (attr == u"alt")
                    hasAlt = true;
                continue;
            }
            ++i;
            skipSpace(i);
            qsizetype valueStart = i;
            qsizetype valueEnd = i;
            if (i < n && (m_text[i] == u'"' || m_text[i] == u'\'')) {
                const QChar quote = m_text[i];
                const qsizetype close = m_text.indexOf(quote, i + 1);
                const QStringView value =
                    close < 0 ? m_text.mid(i + 1) : m_text.mid(i + 1, close - i - 1);
                // A value running past a line end into what looks like markup lost its quote.
                const qsizetype lineEnd = value.indexOf(u'\n');
                // A value may well span lines, so a line end alone is no sign of a lost quote; a
                // "<" after it is. A missing second quote is one in any case.
                const bool runaway =
                    close < 0 || (lineEnd >= 0 && value.indexOf(u'<', lineEnd) >= 0);
                if (runaway) {
                    add(Kind::UnclosedQuote, i,
                        tr("<%1> 的属性 %2 的值缺少结束引号 %3").arg(name, attr, quote));
                    const qsizetype gt = m_text.indexOf(u'>', i + 1);
                    // Goes on at the next ">", which ends this tag, so the markup after it is read
                    // as markup again and not as part of the value.
                    i = gt < 0 ? n : gt;
                    continue;
                }
                valueStart = i + 1;
                valueEnd = close;
                i = close + 1;
            } else {
                while (i < n && !m_text[i].isSpace() && m_text[i] != u'>')
                    ++i;
                valueEnd = i;
            }
            if (attr == u"alt")
                hasAlt = true;
            else if (attr == u"id")
                checkId(attrStart, valueStart, valueEnd);
        }
        if (!m_page.xml && name == u"img" && !hasAlt)
            add(Kind::MissingAlt, lt, tr("<img> 没有 alt 属性"), Severity::Warning);
        if (!m_page.xml &&
            (name == u"script" || name == u"style" || name == u"textarea" || name == u"title" ||
             name == u"xmp") &&
            !selfClosing) {
            // Their text is not markup: jump to the end tag.
            const QString endTagText = u"</"_s + name;
            // Tags inside a script or a title are skipped. The element itself is never put on the
            // stack, so its end tag has to be consumed here as well.
            const qsizetype end = m_text.indexOf(endTagText, i, Qt::CaseInsensitive);
            if (end < 0) {
                add(Kind::UnclosedTag, lt, tr("<%1> 没有结束标签").arg(name));
                // Without an end tag the rest of the page is that element's text, so the walk is
                // over.
                return n;
            }
            // Server code inside the element can open or close branches that reach beyond it, so
            // its events are applied although the text is skipped.
            eventsBefore(end);
            const qsizetype gt = m_text.indexOf(u'>', end);
            return gt < 0 ? n : gt + 1;
        }
        // Ids and alt texts have been checked by now; just the structure is left alone once the
        // response has ended.
        if (m_state.dead)
            return i;
        auto &stack = m_state.stack;
        if (!m_page.xml) {
            for (const QString &closed : closedBy(name)) {
                if (!stack.empty() && stack.back().name == closed) {
                    stack.pop_back();
                    // The stack has already lost the element, so its size is the depth at which
                    // the late end tag may still come.
                    imply(closed, stack.size());
                    break;
                }
            }
        }
        if (selfClosing || (!m_page.xml && voidElements().contains(name)))
            return i;
        // The conditional flag starts out false; closeFrame() sets it when the paths are merged.
        stack.push_back({name, lt, false, m_inInclude});
        return i;
    }

    void checkId(qsizetype attrStart, qsizetype from, qsizetype to)
    {
        const QStringView masked = m_text.mid(from, to - from);
        // An id written by ASP code changes from row to row: no telling it is a duplicate.
        if (masked.isEmpty() || masked != m_original.mid(from, to - from))
            return;
        const QString id = masked.toString();
        // The list of construct and branch numbers around this place, from the outermost in. An id
        // at (1,0) and the same id at (1,1) are in two branches of construct 1 and cannot both be
        // written, so the second is not reported.
        std::vector<std::pair<int, int>> path;
        for (const Frame &f : m_frames)
            path.push_back({f.serial, f.branch});
        // The first use is kept, and later ones are compared with it. Included files have a
        // scanner and a table of their own, so ids are compared within one text.
        const auto first = m_ids.constFind(id);
        if (first == m_ids.constEnd()) {
            m_ids.insert(id, {attrStart, std::move(path)});
            return;
        }
        // In two branches of one construct only one of them is written.
        for (const std::pair<int, int> &earlier : first->path) {
            if (std::any_of(path.begin(), path.end(), [&earlier](const std::pair<int, int> &b) {
                    return b.first == earlier.first && b.second != earlier.second;
                }))
                return;
        }
        const Position p = position(first->offset);
        add(Kind::DuplicateId, attrStart,
            tr("id “%1”在第 %2 行第 %3 列已经用过").arg(id).arg(p.line).arg(p.column));
    }

    QStringView m_original;
    QStringView m_text;
    const std::vector<Event> &m_events;
    size_t m_nextEvent = 0;
    // A reference, not a copy: check() sets xml and fragment after building the scanner but before
    // run(), and the walk sees those values.
    const Page &m_page;
    std::vector<Found> &m_found;
    State m_state;
    std::vector<Frame> m_frames;
    // Keyed by the condition's text in lower case with its blanks evened out, so two constructs
    // match when they are written alike.
    QHash<QString, Remembered> m_remembered;
    QSet<QString> m_starts; // read when first asked for
    bool m_startsRead = false;
    struct IdUse
    {
        qsizetype offset;
        std::vector<std::pair<int, int>> path; // the construct and branch of each level
    };
    QHash<QString, IdUse> m_ids;
    const MarkupCheck::IncludeResolver *m_includes = nullptr;
    bool m_inInclude = false;
    QStringList m_chain;
    int m_serial = 0;
    std::vector<qsizetype> m_lineStarts;
};

// Named like the pieces other pages are put together from.
bool looksLikeFragment(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    const QFileInfo info(fileName);
    if (info.suffix().compare(u"inc"_s, Qt::CaseInsensitive) == 0)
        return true;
    // The word must be a whole part of the name: page_header and top2 match, topic does not,
    // because the word may be followed only by a separator or by digits. The extension is not part
    // of the name tested.
    static const QRegularExpression name(
        uR"(^(?:.*[_\-.])?(?:inc|include|header|footer|head|foot|top|bottom|left|right|menu|nav|)"
        uR"(sidebar|side|banner|copyright|template|tpl)(?:[_\-.].*|\d*)$)"_s,
        QRegularExpression::CaseInsensitiveOption);
    return name.match(info.completeBaseName()).hasMatch();
}

// Whether `offset` stands inside a branch of server code.
bool inBranch(const std::vector<Event> &events, qsizetype offset)
{
    // Counts the constructs open before the offset. The early exit depends on the events being
    // sorted.
    int depth = 0;
    for (const Event &e : events) {
        if (e.offset >= offset)
            break;
        if (e.type == Event::Type::Open)
            ++depth;
        else if (e.type == Event::Type::Close)
            depth = std::max(0, depth - 1);
    }
    return depth > 0;
}

std::optional<Found> encodingMismatch(QStringView text, const std::vector<Event> &events,
                                      const TextEncoding &saved)
{
    // The declaration sits near the start; that is all the detector reads.
    const QByteArray head = text.left(8192).toUtf8();
    for (const Encodings::CharsetDeclaration &declaration :
         Encodings::charsetDeclarations(head, Encodings::DeclarationWindow)) {
        // The declaration's place is counted in UTF-8 bytes, while events and findings count
        // UTF-16 units. Decoding the bytes in front of it gives the offset in the page's text.
        const QString before = QString::fromUtf8(head.first(declaration.start));
        // A code page set in one branch of the server code is that branch's, not the page's.
        if (inBranch(events, before.size()))
            continue;
        // The first declaration outside a branch settles the matter either way; later ones are not
        // looked at once it agrees.
        if (!Encodings::contradicts(declaration, saved))
            return std::nullopt;
        // A page that is all ASCII is UTF-8 as it stands, whatever it was opened as.
        const bool ascii =
            std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii && declaration.encoding->isUtf8() && saved.isAsciiCompatible())
            return std::nullopt;
        // Shown at the word that declares it.
        const qsizetype word = std::max(before.lastIndexOf(u"charset"_s, -1, Qt::CaseInsensitive),
                                        before.lastIndexOf(u"codepage"_s, -1, Qt::CaseInsensitive));
        // Points to the nearest word in front of the value, charset or codepage; if neither is
        // there, to the place of the declaration itself.
        return Found{Kind::EncodingMismatch, word >= 0 ? word : before.size(),
                     tr("页面声明的编码是 %1，文件却以 %2 保存")
                         .arg(declaration.encoding->displayName(), saved.displayName())};
    }
    return std::nullopt;
}

} // namespace

namespace MarkupCheck {

QString maskAsp(QStringView text)
{
    AspPass pass(text);
    QString out = pass.run(nullptr);
    // The markup of every branch but the first is blanked too.
    std::vector<int> branches;
    // Start of the stretch since the last event. When the next event comes, the stretch is blanked
    // if any construct around it is past its first branch.
    qsizetype from = 0;
    auto skipping = [&] {
        return std::any_of(branches.begin(), branches.end(), [](int b) { return b > 0; });
    };
    for (const Event &e : pass.events()) {
        // Must come before the stack changes, as the stretch belongs to the branches that were
        // open until this event. For an If with b in the first branch and i after the Else, b
        // stays and i is blanked.
        if (skipping())
            blank(out, from, e.offset);
        from = e.offset;
        // A Select Case starts at -1, so its first Case brings it to 0 and counts as the first
        // branch, just like the part behind Then.
        if (e.type == Event::Type::Open)
            branches.push_back(e.select ? -1 : 0);
        else if (e.type == Event::Type::Branch && !branches.empty())
            ++branches.back();
        else if (e.type == Event::Type::Close && !branches.empty())
            branches.pop_back();
    }
    // A construct without a Close leaves its last stretch open up to the end of the text.
    if (skipping())
        blank(out, from, out.size());
    return out;
}

QList<MarkupProblem> check(QStringView text, const std::optional<TextEncoding> &savedEncoding)
{
    Options options;
    options.savedEncoding = savedEncoding;
    return check(text, options);
}

QList<MarkupProblem> check(QStringView text, const Options &options)
{
    std::vector<Found> found;
    AspPass pass(text);
    // Must run before the page data and the events are taken from the pass, since it is what fills
    // them.
    const QString masked = pass.run(&found);
    Page page;
    page.writtenStarts = pass.writtenStarts();
    page.writtenEnds = pass.writtenEnds();
    Scanner scanner(text, masked, pass.events(), page, found);
    // The chain starts with the page's own name, which the resolver gets as the including file.
    if (options.includes)
        scanner.expandIncludes(&options.includes, {options.fileName});
    // An RSS or WML document says so at its start.
    const QStringView head = QStringView(masked).trimmed().left(4096);
    const bool xmlStart = head.startsWith(u"<?xml") ||
                          head.contains(u"<rss", Qt::CaseInsensitive) ||
                          head.contains(u"<wml", Qt::CaseInsensitive);
    const bool mayBeFragment = options.included || looksLikeFragment(options.fileName);
    // A page with its own html or body tag is a whole page, whatever its name or first line says.
    // The tags are looked up only when one of the two signs makes the answer matter.
    const bool html = (xmlStart || mayBeFragment) &&
                      (scanner.hasStartTag(u"html"_s) || scanner.hasStartTag(u"body"_s));
    // An XML content type set by the server code outweighs html tags in the text; a mere XML start
    // does not.
    page.xml = pass.xmlContentType() || (xmlStart && !html);
    page.fragment = mayBeFragment && !html && !page.xml;
    scanner.run();

    if (options.savedEncoding) {
        if (const std::optional<Found> mismatch =
                encodingMismatch(text, pass.events(), *options.savedEncoding))
            found.push_back(*mismatch);
    }

    // The findings come from the ASP pass, the walk, the end of the walk and the encoding test,
    // one after the other. The stable sort puts them in page order and keeps those at one offset
    // in the order they were found.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found &a, const Found &b) { return a.offset < b.offset; });
    QList<MarkupProblem> problems;
    problems.reserve(qsizetype(found.size()));
    for (const Found &f : found) {
        const auto p = scanner.position(f.offset);
        problems.append({f.kind, p.line, p.column, f.message, f.severity});
    }
    return problems;
}

QString kindName(Kind kind)
{
    // There is no default label, so a compiler that checks switches over enums can point out a
    // kind that has no name yet. A value outside the enum gives an empty string.
    switch (kind) {
    case Kind::UnclosedTag:
        return tr("标签未结束");
    case Kind::MismatchedTag:
        return tr("标签交错");
    case Kind::StrayEndTag:
        return tr("多余的结束标签");
    case Kind::UnclosedComment:
        return tr("注释未结束");
    case Kind::UnclosedAsp:
        return tr("ASP 代码块未结束");
    case Kind::DuplicateId:
        return tr("重复的 id");
    case Kind::UnclosedQuote:
        return tr("引号未结束");
    case Kind::MissingAlt:
        return tr("图像缺少 alt");
    case Kind::EncodingMismatch:
        return tr("编码不符");
    case Kind::VoidEndTag:
        return tr("空元素的结束标签");
    case Kind::OpenAtFragmentEnd:
        return tr("片段未关闭的标签");
    }
    return {};
}

QString severityName(Severity severity)
{
    switch (severity) {
    case Severity::Error:
        return tr("错误");
    case Severity::Warning:
        return tr("警告");
    case Severity::Hint:
        return tr("提示");
    }
    return {};
}

} // namespace MarkupCheck
