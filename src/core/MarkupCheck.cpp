#include "core/MarkupCheck.h"

#include "core/CharsetDeclarations.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;
using Kind = MarkupProblem::Kind;

namespace {

struct Found
{
    Kind kind;
    qsizetype offset;
    QString message;
};

// Blanks [from, to) of `out`, keeping line ends so that lines and columns stay put.
void blank(QString &out, qsizetype from, qsizetype to)
{
    QChar *data = out.data();
    for (qsizetype i = from; i < to; ++i) {
        if (data[i] != u'\n' && data[i] != u'\r')
            data[i] = u' ';
    }
}

// Where the VBScript of one ASP block moves the branch state: If/Select open a construct,
// ElseIf/Else/Case switch to a further branch, End If/End Select close it.
struct Branches
{
    // Per open construct: the branch it is in (-1 before Select's first Case).
    std::vector<int> stack;

    bool skipping() const
    {
        return std::any_of(stack.begin(), stack.end(), [](int b) { return b > 0; });
    }

    void statement(QString s)
    {
        s = s.trimmed().toLower();
        if (s.startsWith(u'='))
            return;
        static const QRegularExpression blockIf(u"^if\\b.*\\bthen$"_s);
        static const QRegularExpression elseIf(u"^elseif\\b"_s);
        static const QRegularExpression elseOnly(u"^else$"_s);
        static const QRegularExpression endIf(u"^end\\s+if\\b"_s);
        static const QRegularExpression select(u"^select\\s+case\\b"_s);
        static const QRegularExpression caseBranch(u"^case\\b"_s);
        static const QRegularExpression endSelect(u"^end\\s+select\\b"_s);
        if (blockIf.match(s).hasMatch())
            stack.push_back(0);
        else if (select.match(s).hasMatch())
            stack.push_back(-1);
        else if (!stack.empty() && (elseIf.match(s).hasMatch() || elseOnly.match(s).hasMatch() ||
                                    caseBranch.match(s).hasMatch()))
            ++stack.back();
        else if (!stack.empty() && (endIf.match(s).hasMatch() || endSelect.match(s).hasMatch()))
            stack.pop_back();
    }

    void code(QStringView code)
    {
        // Statements end at a line end or a colon; a quote starts a comment.
        QString current;
        bool inString = false;
        auto flush = [&] {
            statement(current);
            current.clear();
        };
        for (qsizetype i = 0; i < code.size(); ++i) {
            const QChar c = code[i];
            if (inString) {
                if (c == u'"')
                    inString = false;
                current += c;
            } else if (c == u'"') {
                inString = true;
                current += c;
            } else if (c == u'\'') {
                while (i < code.size() && code[i] != u'\n')
                    ++i;
                flush();
            } else if (c == u'\n' || c == u'\r' || c == u':') {
                flush();
            } else {
                current += c;
            }
        }
        flush();
    }
};

QString maskAspBlocks(QStringView text, std::vector<Found> *found)
{
    QString out = text.toString();
    Branches branches;
    qsizetype markupStart = 0;
    qsizetype i = 0;
    while (true) {
        const qsizetype open = text.indexOf(u"<%", i);
        const qsizetype markupEnd = open < 0 ? text.size() : open;
        if (branches.skipping())
            blank(out, markupStart, markupEnd);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u"%>", open + 2);
        if (close < 0) {
            if (found)
                found->push_back(
                    {Kind::UnclosedAsp, open,
                     QCoreApplication::translate("MarkupCheck", "ASP 代码块“<%”没有对应的“%>”")});
            blank(out, open, text.size());
            break;
        }
        QStringView code = text.mid(open + 2, close - open - 2);
        if (!code.startsWith(u'@') && !code.startsWith(u'='))
            branches.code(code);
        blank(out, open, close + 2);
        i = close + 2;
        markupStart = i;
    }
    return out;
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

const QSet<QString> &voidElements()
{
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

struct Open
{
    QString name;
    qsizetype offset;
};

struct Crossed
{
    QString name;
    qsizetype offset;       // its start tag
    qsizetype endTagOffset; // the outer end tag that closed it
    QString endName;
};

class Scanner
{
public:
    Scanner(QStringView original, QStringView masked, std::vector<Found> &found)
        : m_original(original), m_text(masked), m_found(found)
    {}

    void run()
    {
        qsizetype i = 0;
        const qsizetype n = m_text.size();
        while (i < n) {
            const qsizetype lt = m_text.indexOf(u'<', i);
            if (lt < 0 || lt + 1 >= n)
                break;
            const QChar next = m_text[lt + 1];
            if (m_text.mid(lt).startsWith(u"<!--")) {
                const qsizetype end = m_text.indexOf(u"-->", lt + 4);
                if (end < 0) {
                    add(Kind::UnclosedComment, lt,
                        QCoreApplication::translate("MarkupCheck", "注释“<!--”没有对应的“-->”"));
                    i = n;
                    break;
                }
                i = end + 3;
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
        for (const Open &open : m_stack) {
            if (!optionalEnd().contains(open.name))
                add(Kind::UnclosedTag, open.offset,
                    QCoreApplication::translate("MarkupCheck", "<%1> 没有结束标签").arg(open.name));
        }
        for (const Crossed &c : m_crossed)
            add(Kind::UnclosedTag, c.offset,
                QCoreApplication::translate("MarkupCheck", "<%1> 没有结束标签").arg(c.name));
    }

private:
    void add(Kind kind, qsizetype offset, const QString &message)
    {
        m_found.push_back({kind, offset, message});
    }

    QString readName(qsizetype &i) const
    {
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

    qsizetype endTag(qsizetype lt)
    {
        qsizetype i = lt + 2;
        const QString name = readName(i);
        const qsizetype gt = m_text.indexOf(u'>', i);
        const qsizetype after = gt < 0 ? m_text.size() : gt + 1;
        if (name.isEmpty())
            return after;
        qsizetype at = -1;
        for (qsizetype k = qsizetype(m_stack.size()) - 1; k >= 0; --k) {
            if (m_stack[size_t(k)].name == name) {
                at = k;
                break;
            }
        }
        if (at < 0) {
            // The end tag of an element closed early by an outer end tag: the tags cross.
            const auto crossed = std::find_if(m_crossed.begin(), m_crossed.end(),
                                              [&](const Crossed &c) { return c.name == name; });
            if (crossed != m_crossed.end()) {
                const Position p = position(crossed->offset);
                add(Kind::MismatchedTag, crossed->endTagOffset,
                    QCoreApplication::translate("MarkupCheck",
                                                "</%1> 与第 %2 行第 %3 列未结束的 <%4> 交错")
                        .arg(crossed->endName)
                        .arg(p.line)
                        .arg(p.column)
                        .arg(name));
                m_crossed.erase(crossed);
            } else {
                add(Kind::StrayEndTag, lt,
                    QCoreApplication::translate("MarkupCheck", "</%1> 之前没有打开的 <%1>")
                        .arg(name));
            }
            return after;
        }
        for (qsizetype k = qsizetype(m_stack.size()) - 1; k > at; --k) {
            const Open &inner = m_stack[size_t(k)];
            if (optionalEnd().contains(inner.name))
                continue;
            // Unclosed, unless its own end tag follows later (then the tags cross).
            m_crossed.push_back({inner.name, inner.offset, lt, name});
        }
        m_stack.resize(size_t(at));
        return after;
    }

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
                const bool runaway =
                    close < 0 || (lineEnd >= 0 && value.indexOf(u'<', lineEnd) >= 0);
                if (runaway) {
                    add(Kind::UnclosedQuote, i,
                        QCoreApplication::translate("MarkupCheck",
                                                    "<%1> 的属性 %2 的值缺少结束引号 %3")
                            .arg(name, attr, quote));
                    const qsizetype gt = m_text.indexOf(u'>', i + 1);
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
        if (name == u"img" && !hasAlt)
            add(Kind::MissingAlt, lt,
                QCoreApplication::translate("MarkupCheck", "<img> 没有 alt 属性"));

        for (const QString &closed : closedBy(name)) {
            if (!m_stack.empty() && m_stack.back().name == closed) {
                m_stack.pop_back();
                break;
            }
        }
        if (selfClosing || voidElements().contains(name))
            return i;
        if (name == u"script" || name == u"style" || name == u"textarea" || name == u"title" ||
            name == u"xmp") {
            // Their text is not markup: jump to the end tag.
            const QString endTagText = u"</"_s + name;
            const qsizetype end = m_text.indexOf(endTagText, i, Qt::CaseInsensitive);
            if (end < 0) {
                add(Kind::UnclosedTag, lt,
                    QCoreApplication::translate("MarkupCheck", "<%1> 没有结束标签").arg(name));
                return n;
            }
            const qsizetype gt = m_text.indexOf(u'>', end);
            return gt < 0 ? n : gt + 1;
        }
        m_stack.push_back({name, lt});
        return i;
    }

    void checkId(qsizetype attrStart, qsizetype from, qsizetype to)
    {
        const QStringView masked = m_text.mid(from, to - from);
        // An id written by ASP code changes from row to row: no telling it is a duplicate.
        if (masked.isEmpty() || masked != m_original.mid(from, to - from))
            return;
        const QString id = masked.toString();
        const auto first = m_ids.constFind(id);
        if (first == m_ids.constEnd()) {
            m_ids.insert(id, attrStart);
            return;
        }
        const Position p = position(*first);
        add(Kind::DuplicateId, attrStart,
            QCoreApplication::translate("MarkupCheck", "id “%1”在第 %2 行第 %3 列已经用过")
                .arg(id)
                .arg(p.line)
                .arg(p.column));
    }

public:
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
        const auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset) - 1;
        return {int(it - m_lineStarts.begin()) + 1, int(offset - *it) + 1};
    }

private:
    QStringView m_original;
    QStringView m_text;
    std::vector<Found> &m_found;
    std::vector<Open> m_stack;
    std::vector<Crossed> m_crossed;
    QHash<QString, qsizetype> m_ids;
    std::vector<qsizetype> m_lineStarts;
};

} // namespace

namespace MarkupCheck {

QString maskAsp(QStringView text)
{
    return maskAspBlocks(text, nullptr);
}

QList<MarkupProblem> check(QStringView text, const std::optional<TextEncoding> &savedEncoding)
{
    std::vector<Found> found;
    const QString masked = maskAspBlocks(text, &found);
    Scanner scanner(text, masked, found);
    scanner.run();

    if (savedEncoding) {
        // The declaration sits near the start; that is all the detector reads.
        const QByteArray head = text.left(8192).toUtf8();
        const std::optional<Encodings::CharsetDeclaration> declaration =
            Encodings::charsetDeclaration(head);
        if (declaration && declaration->encoding &&
            !declaration->encoding->sameFamily(*savedEncoding)) {
            // Shown at the word that declares it.
            const QString before = QString::fromUtf8(head.first(declaration->start));
            const qsizetype word =
                std::max(before.lastIndexOf(u"charset"_s, -1, Qt::CaseInsensitive),
                         before.lastIndexOf(u"codepage"_s, -1, Qt::CaseInsensitive));
            found.push_back(
                {Kind::EncodingMismatch, word >= 0 ? word : before.size(),
                 QCoreApplication::translate("MarkupCheck", "页面声明的编码是 %1，文件却以 %2 保存")
                     .arg(declaration->encoding->displayName(), savedEncoding->displayName())});
        }
    }

    std::stable_sort(found.begin(), found.end(),
                     [](const Found &a, const Found &b) { return a.offset < b.offset; });
    QList<MarkupProblem> problems;
    problems.reserve(qsizetype(found.size()));
    for (const Found &f : found) {
        const auto p = scanner.position(f.offset);
        problems.append({f.kind, p.line, p.column, f.message});
    }
    return problems;
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::UnclosedTag:
        return QCoreApplication::translate("MarkupCheck", "标签未结束");
    case Kind::MismatchedTag:
        return QCoreApplication::translate("MarkupCheck", "标签交错");
    case Kind::StrayEndTag:
        return QCoreApplication::translate("MarkupCheck", "多余的结束标签");
    case Kind::UnclosedComment:
        return QCoreApplication::translate("MarkupCheck", "注释未结束");
    case Kind::UnclosedAsp:
        return QCoreApplication::translate("MarkupCheck", "ASP 代码块未结束");
    case Kind::DuplicateId:
        return QCoreApplication::translate("MarkupCheck", "重复的 id");
    case Kind::UnclosedQuote:
        return QCoreApplication::translate("MarkupCheck", "引号未结束");
    case Kind::MissingAlt:
        return QCoreApplication::translate("MarkupCheck", "图像缺少 alt");
    case Kind::EncodingMismatch:
        return QCoreApplication::translate("MarkupCheck", "编码不符");
    }
    return {};
}

} // namespace MarkupCheck
