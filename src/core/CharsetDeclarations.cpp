/*
 * Finds the places where a page's bytes name their own character set (meta tags, @charset, ASP
 * code pages, Response.Charset) and works out the edits that make them name another one. A scanner
 * walks the bytes once and records each label with its byte offsets; the public functions take the
 * first label, compare it with the real encoding, or turn every label into a replacement with a
 * preview of its line. Offsets always count bytes of the text that was scanned, so edits must be
 * applied to that same text, unchanged. The scanner blanks comments in server code without
 * changing its length for the same reason.
 */
#include "core/CharsetDeclarations.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Encodings {

namespace {

using Kind = CharsetDeclaration::Kind;

// Only these five ASCII bytes count. Plain comparisons also work where char is signed and the
// bytes of Chinese text are negative, which the C library's isspace must not be given.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// The first byte outside this set ends a label, so in "gb2312; x" the label stops before the
// semicolon, and a quote, a '<' or a '>' ends it as well.
bool isLabelChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == ':';
}

// Tells whether a keyword ends where it seems to: "<metadata" goes on with a word character and is
// no meta tag.
bool isWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The range is tested before slicing, since sliced() must not be asked for bytes outside the view.
// An `at` that is negative or too near the end therefore just gives false, and callers need no
// check of their own.
bool startsWithAt(QByteArrayView text, qsizetype at, QByteArrayView word)
{
    return at >= 0 && at + word.size() <= text.size() &&
           text.sliced(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// A negative `from` counts as 0, and one past the end finds nothing and gives -1.
qsizetype findCi(QByteArrayView text, QByteArrayView word, qsizetype from)
{
    for (qsizetype i = std::max<qsizetype>(from, 0); i + word.size() <= text.size(); ++i) {
        if (startsWithAt(text, i, word))
            return i;
    }
    return -1;
}

// Where `end` (e.g. "-->") starts at or after `from`; the text's end when it never comes.
qsizetype findOrEnd(QByteArrayView text, QByteArrayView end, qsizetype from)
{
    // Callers add the length of the end mark to this result, so for an unclosed comment they get a
    // position past the end of the text. Their loops test the position against the size before
    // reading.
    const qsizetype at = findCi(text, end, from);
    return at < 0 ? text.size() : at;
}

// One pass over one text: build it, call run() once and drop it. Results gather in m_found, and a
// language directive changes how the code after it is read, so the walk must go from front to
// back.
class Scanner
{
public:
    Scanner(QByteArrayView text, qsizetype limit) : m_text(text), m_limit(limit) {}

    QList<CharsetDeclaration> run()
    {
        qsizetype i = 0;
        // A UTF-8 byte-order mark may still stand before the text.
        if (startsWithAt(m_text, 0, "\xEF\xBB\xBF"))
            i = 3;
        // `first` only looks ahead to choose between stylesheet and markup; `i` stays behind the
        // byte-order mark, and both scans pass the leading spaces themselves.
        qsizetype first = i;
        while (first < m_text.size() && isSpace(m_text[first]))
            ++first;
        // A stylesheet: its @charset and comments; browsers read @charset nowhere else.
        if (first < m_text.size() && m_text[first] != '<') {
            scanStylesheet(i);
            // A server page may still open with code; markup scanning finds that too.
            if (!m_found.isEmpty())
                return m_found;
        }
        scanMarkup(i);
        // The list is not in text order yet: within one block of code, scanCode adds every
        // Response.Charset before any CodePage. charsetDeclaration takes the first entry as the
        // earliest one, so the order matters.
        std::sort(m_found.begin(), m_found.end(),
                  [](const CharsetDeclaration &a, const CharsetDeclaration &b) {
                      return a.start < b.start;
                  });
        return m_found;
    }

private:
    // A negative limit means no limit. Only the start of a label is held against it: with a limit
    // of 1000, a label from 998 to 1004 is still taken whole.
    bool pastLimit(qsizetype at) const { return m_limit >= 0 && at >= m_limit; }

    // Every declaration goes through here. An empty label is dropped, so charset="<%=cs%>" records
    // nothing: '<' is no label character and the label ends where it starts. A label is recorded
    // whatever forLabel makes of it, so users of the list must test its encoding before reading
    // it.
    void add(Kind kind, qsizetype start, qsizetype end)
    {
        if (start >= end || pastLimit(start))
            return;
        const QString label = QString::fromLatin1(m_text.sliced(start, end - start));
        m_found.append({label, TextEncoding::forLabel(label), kind, start, end});
    }

    // A label at `at` (after optional quotes and spaces); its end, or `at` for none.
    qsizetype labelEnd(qsizetype at) const
    {
        qsizetype end = at;
        while (end < m_text.size() && isLabelChar(m_text[end]))
            ++end;
        return end;
    }

    // Steps over spaces and comments until the first thing that is neither. If that is @charset,
    // its label is read, and the scan ends there in either case.
    void scanStylesheet(qsizetype i)
    {
        while (i < m_text.size() && !pastLimit(i)) {
            if (isSpace(m_text[i])) {
                ++i;
            } else if (startsWithAt(m_text, i, "/*")) {
                i = findOrEnd(m_text, "*/", i + 2) + 2;
            } else if (startsWithAt(m_text, i, "@charset")) {
                qsizetype at = i + 8;
                while (at < m_text.size() && isSpace(m_text[at]))
                    ++at;
                if (at < m_text.size() && (m_text[at] == '"' || m_text[at] == '\'')) {
                    // The label must run right up to the same quote that opened it. "gb 2312"
                    // stops at the space and is not taken.
                    const qsizetype end = labelEnd(at + 1);
                    if (end < m_text.size() && m_text[end] == m_text[at])
                        add(Kind::CssCharset, at + 1, end);
                }
                return;
            } else {
                return; // the first rule: @charset can only come before it
            }
        }
    }

    // Jumps from one '<' to the next. The order of the tests matters: "<%--" also begins with
    // "<%", so it must be tried first, or a server comment would be read as code. Comments are
    // passed whole, so a meta tag that is commented out does not count.
    void scanMarkup(qsizetype i)
    {
        const qsizetype size = m_text.size();
        while (i < size && !pastLimit(i)) {
            const qsizetype lt = m_text.indexOf('<', i);
            if (lt < 0 || pastLimit(lt))
                return;
            if (startsWithAt(m_text, lt, "<!--")) {
                i = findOrEnd(m_text, "-->", lt + 4) + 3;
            } else if (startsWithAt(m_text, lt, "<%--")) {
                i = findOrEnd(m_text, "--%>", lt + 4) + 4;
            } else if (startsWithAt(m_text, lt, "<%")) {
                const qsizetype end = findOrEnd(m_text, "%>", lt + 2);
                if (lt + 2 < size && m_text[lt + 2] == '@')
                    scanDirective(lt + 3, end);
                else
                    scanCode(lt + 2, end);
                i = end + 2;
            } else if (startsWithAt(m_text, lt, "<meta") && lt + 5 < size &&
                       !isWordChar(m_text[lt + 5])) {
                i = scanMeta(lt + 5);
            } else if (startsWithAt(m_text, lt, "<script") && lt + 7 < size &&
                       !isWordChar(m_text[lt + 7])) {
                i = scanScript(lt + 7);
            } else if (startsWithAt(m_text, lt, "<style") && lt + 6 < size &&
                       !isWordChar(m_text[lt + 6])) {
                // Stops at the closing tag and not after it; the next round meets "</style" as an
                // ordinary tag and moves on.
                i = findOrEnd(m_text, "</style", lt + 6);
            } else {
                // Only the '<' is passed, not the whole tag, so that server code inside the
                // attributes of other tags is still found.
                i = lt + 1;
            }
        }
    }

    // The attributes of a tag from `at` to its '>': name, value start and end.
    struct Attribute
    {
        QByteArrayView name;
        qsizetype valueStart = -1;
        qsizetype valueEnd = -1;
    };

    // Fills `attributes` in the order of the tag and returns the position after its '>'. An
    // attribute without a value keeps valueStart at -1, which callers test before slicing. A '>'
    // inside quotes does not end the tag, because a quoted value is passed up to its closing
    // quote.
    qsizetype readAttributes(qsizetype at, QList<Attribute> &attributes) const
    {
        const qsizetype size = m_text.size();
        while (at < size) {
            while (at < size && (isSpace(m_text[at]) || m_text[at] == '/'))
                ++at;
            if (at >= size || m_text[at] == '>')
                return at + 1;
            if (startsWithAt(m_text, at, "<%")) { // server code inside the tag
                at = findOrEnd(m_text, "%>", at + 2) + 2;
                continue;
            }
            const qsizetype nameStart = at;
            // The name can be empty when a stray '=' stands here. The loop still moves on, since
            // the '=' is then passed as the start of a value.
            while (at < size && !isSpace(m_text[at]) && m_text[at] != '=' && m_text[at] != '>')
                ++at;
            Attribute attribute{m_text.sliced(nameStart, at - nameStart)};
            qsizetype look = at;
            while (look < size && isSpace(m_text[look]))
                ++look;
            if (look < size && m_text[look] == '=') {
                at = look + 1;
                while (at < size && isSpace(m_text[at]))
                    ++at;
                if (at < size && (m_text[at] == '"' || m_text[at] == '\'')) {
                    const char quote = m_text[at];
                    const qsizetype close = m_text.indexOf(quote, at + 1);
                    attribute.valueStart = at + 1;
                    attribute.valueEnd = close < 0 ? size : close;
                    at = close < 0 ? size : close + 1;
                } else {
                    attribute.valueStart = at;
                    while (at < size && !isSpace(m_text[at]) && m_text[at] != '>')
                        ++at;
                    attribute.valueEnd = at;
                }
            }
            attributes.append(attribute);
        }
        return size;
    }

    // Takes labels from both forms and returns where the markup scan goes on. For
    // content="text/html; charset=gb2312", "charset" is found at 11 in the value, the '=' is
    // expected at 11 + 7 = 18 and the label starts at 19. A content value that has the word
    // without an '=' after it, such as a description, is passed over.
    qsizetype scanMeta(qsizetype at)
    {
        QList<Attribute> attributes;
        const qsizetype next = readAttributes(at, attributes);
        for (const Attribute &attribute : std::as_const(attributes)) {
            if (attribute.valueStart < 0)
                continue;
            if (attribute.name.compare("charset", Qt::CaseInsensitive) == 0) {
                qsizetype start = attribute.valueStart;
                while (start < attribute.valueEnd && isSpace(m_text[start]))
                    ++start;
                // In an unquoted charset=gbk/> the value is "gbk/", but the label ends before the
                // slash. The minimum keeps the label inside the attribute.
                add(Kind::MetaCharset, start, std::min(labelEnd(start), attribute.valueEnd));
            } else if (attribute.name.compare("content", Qt::CaseInsensitive) == 0) {
                const QByteArrayView value =
                    m_text.sliced(attribute.valueStart, attribute.valueEnd - attribute.valueStart);
                const qsizetype key = findCi(value, "charset", 0);
                if (key < 0)
                    continue;
                qsizetype start = attribute.valueStart + key + 7;
                while (start < attribute.valueEnd && isSpace(m_text[start]))
                    ++start;
                if (start >= attribute.valueEnd || m_text[start] != '=')
                    continue;
                ++start;
                while (start < attribute.valueEnd &&
                       (isSpace(m_text[start]) || m_text[start] == '"' || m_text[start] == '\''))
                    ++start;
                add(Kind::HttpEquiv, start, std::min(labelEnd(start), attribute.valueEnd));
            }
        }
        return next;
    }

    // A client script is skipped whole; one that runs on the server is server code.
    qsizetype scanScript(qsizetype at)
    {
        QList<Attribute> attributes;
        const qsizetype bodyStart = readAttributes(at, attributes);
        const qsizetype bodyEnd = findOrEnd(m_text, "</script", bodyStart);
        bool server = false;
        bool jscript = false;
        // "JScript" and "JavaScript" contain "script" without "vb" and count as JScript;
        // "VBScript" does not.
        for (const Attribute &attribute : std::as_const(attributes)) {
            if (attribute.valueStart < 0)
                continue;
            const QByteArrayView value =
                m_text.sliced(attribute.valueStart, attribute.valueEnd - attribute.valueStart);
            if (attribute.name.compare("runat", Qt::CaseInsensitive) == 0)
                server = value.compare("server", Qt::CaseInsensitive) == 0;
            else if (attribute.name.compare("language", Qt::CaseInsensitive) == 0)
                jscript = findCi(value, "script", 0) >= 0 && findCi(value, "vb", 0) < 0;
        }
        if (server)
            scanCode(bodyStart, bodyEnd, jscript);
        return bodyEnd;
    }

    // <%@ Language=VBScript CodePage=936 %>
    void scanDirective(qsizetype start, qsizetype end)
    {
        const QByteArrayView directive = m_text.sliced(start, end - start);
        // Whichever comes first after "language" decides. In Language=VBScript, "vb" stands two
        // bytes before "script", so the page stays VBScript; in Language=JScript there is no "vb",
        // or only one further on, and m_jscript is set for the code that follows.
        const qsizetype language = findCi(directive, "language", 0);
        if (language >= 0) {
            const qsizetype script = findCi(directive, "script", language);
            const qsizetype vb = findCi(directive, "vb", language);
            if (script >= 0 && (vb < 0 || vb > script))
                m_jscript = true;
        }
        const qsizetype key = findCi(directive, "codepage", 0);
        if (key < 0)
            return;
        qsizetype at = start + key + 8;
        while (at < end && isSpace(m_text[at]))
            ++at;
        if (at >= end || m_text[at] != '=')
            return;
        ++at;
        while (at < end && (isSpace(m_text[at]) || m_text[at] == '"' || m_text[at] == '\''))
            ++at;
        qsizetype digits = at;
        while (digits < end && m_text[digits] >= '0' && m_text[digits] <= '9')
            ++digits;
        add(Kind::AspCodePage, at, digits);
    }

    // Server code from `start` to `end`: its comments blanked, strings kept.
    QByteArray withoutComments(qsizetype start, qsizetype end, bool jscript) const
    {
        QByteArray code = m_text.sliced(start, end - start).toByteArray();
        const qsizetype size = code.size();
        qsizetype i = 0;
        // Overwrites bytes in place and never removes any, so a match in the blanked copy has the
        // same offset in the page. Line ends are kept because vbBranch tells blocks apart by
        // lines.
        const auto blank = [&code](qsizetype from, qsizetype to) {
            for (qsizetype k = from; k < to; ++k) {
                if (code[k] != '\n' && code[k] != '\r')
                    code[k] = ' ';
            }
        };
        const auto lineEnd = [&code, size](qsizetype from) {
            qsizetype k = from;
            while (k < size && code[k] != '\n' && code[k] != '\r')
                ++k;
            return k;
        };
        while (i < size) {
            const char c = code[i];
            // Strings are passed before comments are looked for, so the apostrophe in "it's"
            // starts no comment in VBScript. An apostrophe opens a string only in JScript. An
            // unclosed string ends at the line feed, so it cannot swallow the rest of the code.
            if (c == '"' || (jscript && c == '\'')) {
                qsizetype k = i + 1;
                while (k < size && code[k] != c && code[k] != '\n') {
                    if (jscript && code[k] == '\\')
                        ++k;
                    ++k;
                }
                i = k + 1;
            } else if (!jscript && c == '\'') {
                const qsizetype k = lineEnd(i);
                blank(i, k);
                i = k;
            } else if (!jscript && startsWithAt(code, i, "rem") &&
                       (i + 3 >= size || isSpace(code[i + 3])) &&
                       (i == 0 || !isWordChar(code[i - 1]))) {
                const qsizetype k = lineEnd(i);
                blank(i, k);
                i = k;
            } else if (jscript && startsWithAt(code, i, "//")) {
                const qsizetype k = lineEnd(i);
                blank(i, k);
                i = k;
            } else if (jscript && startsWithAt(code, i, "/*")) {
                qsizetype k = code.indexOf("*/", i + 2);
                k = k < 0 ? size : k + 2;
                blank(i, k);
                i = k;
            } else {
                ++i;
            }
        }
        return code;
    }

    // `start` is the code's offset in the page and is added to each match, whose positions count
    // from the start of the code. In Response.Charset = "gb2312" the label is captured from 20 to
    // 26 and recorded from start + 20 to start + 26.
    void scanCode(qsizetype start, qsizetype end, bool jscriptBlock = false)
    {
        const bool jscript = jscriptBlock || m_jscript;
        const QByteArray code = withoutComments(start, end, jscript);
        static const QRegularExpression charset(
            uR"(\bResponse\s*\.\s*Charset\s*=\s*\(?\s*["']\s*([A-Za-z0-9_.:\-]+))"_s,
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression codePage(
            uR"(\b(?:Response|Session)\s*\.\s*CodePage\s*=\s*\(?\s*(\d+))"_s,
            QRegularExpression::CaseInsensitiveOption);
        // Latin-1 gives exactly one character per byte, so the positions the expressions report
        // are byte offsets. Decoding as UTF-8 would shift every position after a Chinese
        // character.
        const QString text = QString::fromLatin1(code);
        for (auto it = charset.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (!writesBinary(text, m.capturedStart(), jscript))
                add(Kind::ResponseCharset, start + m.capturedStart(1), start + m.capturedEnd(1));
        }
        for (auto it = codePage.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            add(Kind::AspCodePage, start + m.capturedStart(1), start + m.capturedEnd(1));
        }
    }

    // True when the branch of server code around `at` (the innermost If, Sub or Function, or
    // braces in JScript; else the whole block) writes binary data or sets a content type that
    // is not text: a download handler's charset, not the page's.
    static bool writesBinary(const QString &code, qsizetype at, bool jscript)
    {
        const auto [from, to] = jscript ? braceBranch(code, at) : vbBranch(code, at);
        static const QRegularExpression binary(
            uR"(\bBinaryWrite\b|\bContentType\s*=\s*\(?\s*["'](?!\s*text/))"_s,
            QRegularExpression::CaseInsensitiveOption);
        for (auto it = binary.globalMatch(code, from); it.hasNext();) {
            // Matches come in text order, so the first one behind the branch ends the search.
            const qsizetype found = it.next().capturedStart();
            if (found >= to)
                break;
            // Outside every branch, what the branches hold is theirs, not the page's.
            if (from == 0 && to == code.size()) {
                // The charset stands outside every branch here, so a binary write counts only if
                // it does too. An image/png content type inside an If leaves a charset set after
                // its End If as the page's own.
                const auto [innerFrom, innerTo] =
                    jscript ? braceBranch(code, found) : vbBranch(code, found);
                if (innerFrom != 0 || innerTo != code.size())
                    continue;
            }
            return true;
        }
        return false;
    }

    // Walks back to the first '{' not closed before `at`, then forward to the '}' that closes it.
    // In {a{b}X} with X at 5, the inner pair cancels out and the result is 0 to 6. A side without
    // such a brace reaches to that end of the code.
    static std::pair<qsizetype, qsizetype> braceBranch(const QString &code, qsizetype at)
    {
        int depth = 0;
        qsizetype from = 0;
        for (qsizetype k = at - 1; k >= 0; --k) {
            if (code[k] == u'}') {
                ++depth;
            } else if (code[k] == u'{') {
                if (depth == 0) {
                    from = k;
                    break;
                }
                --depth;
            }
        }
        depth = 0;
        for (qsizetype k = at; k < code.size(); ++k) {
            if (code[k] == u'{') {
                ++depth;
            } else if (code[k] == u'}') {
                if (depth == 0)
                    return {from, k};
                --depth;
            }
        }
        return {from, code.size()};
    }

    // VBScript blocks: a multi-line If … Then (nothing after Then on its line), Sub, Function,
    // each closed by its End.
    static std::pair<qsizetype, qsizetype> vbBranch(const QString &code, qsizetype at)
    {
        // Then must end its line, since a single-line If has no End If. An opener must also begin
        // a line or follow a colon, which leaves out ElseIf, End Sub and Exit Function. The line
        // end after Then is only looked at and not consumed, so an If on the next line can still
        // match from it.
        static const QRegularExpression opener(
            uR"((?:^|[\r\n:])\s*(?:(?:If\b[^\r\n]*?\bThen[ \t]*(?=[\r\n]|$))|)"
            uR"((?:(?:Public|Private)\s+)?(?:Sub|Function)\b))"_s,
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression closer(uR"(\bEnd\s+(?:If|Sub|Function)\b)"_s,
                                               QRegularExpression::CaseInsensitiveOption);
        struct Mark
        {
            qsizetype at;
            bool opens;
        };
        QList<Mark> marks;
        for (auto it = opener.globalMatch(code); it.hasNext();)
            marks.append({it.next().capturedStart(), true});
        for (auto it = closer.globalMatch(code); it.hasNext();)
            marks.append({it.next().capturedStart(), false});
        std::sort(marks.begin(), marks.end(),
                  [](const Mark &a, const Mark &b) { return a.at < b.at; });
        // `open` is the stack of blocks open at the current mark, and `depth` its size when `at`
        // was reached. With If at 0, `at` at 30, an inner If at 50 and End If at 70 and 90, depth
        // is 1: the mark at 70 brings the stack back to 1, the one at 90 to 0, and the branch is 0
        // to 90. `from` starts at -1 because 0 is a real position.
        QList<qsizetype> open;
        qsizetype from = -1;
        qsizetype depth = 0;
        for (const Mark &mark : std::as_const(marks)) {
            if (from < 0 && mark.at >= at) {
                // `at` is reached: the innermost branch still open holds it.
                if (open.isEmpty())
                    return {0, code.size()};
                from = open.last();
                depth = open.size();
            }
            if (mark.opens) {
                open.append(mark.at);
            } else if (!open.isEmpty()) {
                // A closer with nothing open is ignored, so a stray End does not upset the count.
                open.removeLast();
                if (from >= 0 && open.size() < depth)
                    return {from, mark.at};
            }
        }
        // No mark came at or after `at`: a block still open then reaches to the end of the code.
        if (from < 0)
            return open.isEmpty() ? std::pair<qsizetype, qsizetype>{0, code.size()}
                                  : std::pair<qsizetype, qsizetype>{open.last(), code.size()};
        return {from, code.size()};
    }

    // A view only: the caller's bytes must outlive the scanner. The results do not depend on it,
    // as they hold their own label text and plain offsets.
    QByteArrayView m_text;
    qsizetype m_limit;
    bool m_jscript = false; // the page's server language, from its directive
    QList<CharsetDeclaration> m_found;
};

// Both '\r' and '\n' end a line, and the line comes back without them. `lineStart` is set to the
// line's byte offset, which the caller needs to place a label within the decoded text.
QString lineAround(QByteArrayView utf8, qsizetype at, qsizetype &lineStart)
{
    lineStart = at;
    while (lineStart > 0 && utf8[lineStart - 1] != '\n' && utf8[lineStart - 1] != '\r')
        --lineStart;
    qsizetype lineEnd = at;
    while (lineEnd < utf8.size() && utf8[lineEnd] != '\n' && utf8[lineEnd] != '\r')
        ++lineEnd;
    return QString::fromUtf8(utf8.sliced(lineStart, lineEnd - lineStart));
}

} // namespace

QList<CharsetDeclaration> charsetDeclarations(QByteArrayView bytes, qsizetype limit)
{
    return Scanner(bytes, limit).run();
}

// The first declaration wins even if its label names no known encoding; later ones are not tried
// in its place.
std::optional<CharsetDeclaration> charsetDeclaration(QByteArrayView bytes)
{
    const QList<CharsetDeclaration> found = charsetDeclarations(bytes, DeclarationWindow);
    if (found.isEmpty())
        return std::nullopt;
    return found.constFirst();
}

// False means no conflict can be shown, not that the declaration is right: a missing declaration,
// an unknown label and a UTF-16 text all give false.
bool contradicts(const std::optional<CharsetDeclaration> &declaration, const TextEncoding &actual)
{
    if (!declaration || !declaration->encoding || actual.isUtf16())
        return false;
    // A page that declares UTF-16 in bytes readable as ASCII is read as UTF-8 by browsers.
    const TextEncoding declared =
        declaration->encoding->isUtf16() ? TextEncoding::Utf8 : *declaration->encoding;
    return !declared.sameFamily(actual);
}

// `utf8` is the text as UTF-8, whatever encoding it is to be saved in, and `target` is that
// encoding. The edits come in text order with offsets into `utf8`, and nothing is changed here. A
// label with an unknown encoding is always replaced, since none of the tests for leaving it can
// hold.
QList<DeclarationEdit> declarationEdits(QByteArrayView utf8, const TextEncoding &target)
{
    QList<DeclarationEdit> edits;
    if (target.isUtf16())
        return edits;
    for (const CharsetDeclaration &declaration : charsetDeclarations(utf8)) {
        QByteArray replacement;
        if (declaration.kind == CharsetDeclaration::Kind::AspCodePage) {
            if (declaration.label.toInt() == target.codePage())
                continue;
            if (target.codePage() == 0)
                continue; // no code page names it; ASP cannot say it
            replacement = QByteArray::number(target.codePage());
        } else {
            // A label says nothing about a byte-order mark, so the mark is taken off the target
            // before comparing.
            if (declaration.encoding && *declaration.encoding == target.withByteOrderMark(false))
                continue;
            if (declaration.encoding && declaration.encoding->isUtf8() && target.isUtf8())
                continue;
            // "gb2312" stays for GBK: browsers read both as GBK.
            if (declaration.encoding && declaration.encoding->isGb() && target == TextEncoding::Gbk)
                continue;
            replacement = target.declarationLabel().toLatin1();
        }
        DeclarationEdit edit;
        edit.start = declaration.start;
        edit.end = declaration.end;
        edit.replacement = replacement;
        qsizetype lineStart = 0;
        edit.before = lineAround(utf8, declaration.start, lineStart);
        edit.line = int(utf8.first(declaration.start).count('\n')) + 1;
        // The preview is a QString, so the label's place is counted in characters, not bytes.
        // After <!--中--><meta charset=" the label is at byte 25 but at character 23, because 中
        // takes three bytes. The label itself is ASCII, so its size is the same in both.
        const qsizetype inLine =
            QString::fromUtf8(utf8.sliced(lineStart, declaration.start - lineStart)).size();
        // Shows this edit alone: with two declarations on one line, each preview changes only its
        // own.
        edit.after = edit.before;
        edit.after.replace(inLine, declaration.label.size(), QString::fromLatin1(replacement));
        edits.append(edit);
    }
    return edits;
}

// All offsets refer to the text before any edit, so the result is built from untouched stretches
// and replacements and nothing has to be shifted. For charset=gbk> with an edit from 8 to 11 to
// utf-8, it copies 0 to 8, adds utf-8 and then copies from 11. Without edits the text comes back
// as it was.
QByteArray applyEdits(QByteArrayView utf8, const QList<DeclarationEdit> &edits)
{
    QList<DeclarationEdit> ordered = edits;
    std::sort(ordered.begin(), ordered.end(),
              [](const DeclarationEdit &a, const DeclarationEdit &b) { return a.start < b.start; });
    QByteArray out;
    out.reserve(utf8.size() + 16 * ordered.size());
    qsizetype at = 0;
    for (const DeclarationEdit &edit : std::as_const(ordered)) {
        // An edit that starts inside the one before it, or ends past the text, is left out. This
        // keeps `at` within the text for the slices below.
        if (edit.start < at || edit.end > utf8.size())
            continue;
        out += utf8.sliced(at, edit.start - at);
        out += edit.replacement;
        at = edit.end;
    }
    out += utf8.sliced(at);
    return out;
}

} // namespace Encodings
