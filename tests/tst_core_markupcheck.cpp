/*
 * Checks the markup checker on HTML mixed with ASP code: which problems it finds, how severe they
 * are and where they start. Most tests turn the problem list into short strings and compare those,
 * so order, kind, severity, line and column all count. The tables go from page structure to
 * declared encodings and then to fragments meant for inclusion. The remaining tests cover include
 * expansion through a callback, the masking of ASP blocks, and the wording of messages. Lines and
 * columns count from 1.
 */
#include "core/MarkupCheck.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Kind = MarkupProblem::Kind;

namespace {

QString code(Kind kind)
{
    // No default label, so compilers that warn about unhandled enumerators can point here when a
    // kind is added. Without a case the new kind would show up as an empty code.
    switch (kind) {
    case Kind::UnclosedTag:
        return u"unclosed"_s;
    case Kind::MismatchedTag:
        return u"mismatched"_s;
    case Kind::StrayEndTag:
        return u"stray"_s;
    case Kind::UnclosedComment:
        return u"comment"_s;
    case Kind::UnclosedAsp:
        return u"asp"_s;
    case Kind::DuplicateId:
        return u"duplicateId"_s;
    case Kind::UnclosedQuote:
        return u"quote"_s;
    case Kind::MissingAlt:
        return u"alt"_s;
    case Kind::EncodingMismatch:
        return u"encoding"_s;
    case Kind::VoidEndTag:
        return u"voidEnd"_s;
    case Kind::OpenAtFragmentEnd:
        return u"fragmentOpen"_s;
    }
    return {};
}

QString code(MarkupProblem::Severity severity)
{
    switch (severity) {
    case MarkupProblem::Severity::Error:
        // Errors carry no mark, which keeps the commonest expected strings short: an error reads
        // stray@2:1, a warning alt[warning]@2:3.
        return {};
    case MarkupProblem::Severity::Warning:
        return u"[warning]"_s;
    case MarkupProblem::Severity::Hint:
        return u"[hint]"_s;
    }
    return {};
}

// "kind@line:column" per problem, in the order given; "kind[warning]@…" and "kind[hint]@…"
// for the problems that are no errors.
QStringList summary(const QList<MarkupProblem> &problems)
{
    QStringList out;
    for (const MarkupProblem &p : problems)
        out << u"%1%2@%3:%4"_s.arg(code(p.kind), code(p.severity)).arg(p.line).arg(p.column);
    return out;
}

} // namespace

class MarkupCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void findsProblems_data();
    void findsProblems();
    void comparesDeclaredEncoding_data();
    void comparesDeclaredEncoding();
    void checksFragments_data();
    void checksFragments();
    void expandsIncludes();
    void masksAspKeepingPositions();
    void messagesNameTheTags();
};

void MarkupCheckTest::findsProblems_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("expected");

    const QStringList none;
    // An empty alt attribute counts as present, and br and img need no end tag.
    QTest::newRow("clean page") << u"<html><head><title>t</title></head>\r\n<body><p>a<br>b</p>"
                                   "<img src=\"a.png\" alt=\"\"></body></html>\r\n"_s
                                << none;
    // The problem sits on the end tag that crosses: b takes columns 1 to 3, i takes 4 to 6, so the
    // b end tag is at 7. The i end tag after it is not reported a second time.
    QTest::newRow("crossed tags") << u"<b><i></b></i>"_s
                                  << QStringList{u"mismatched[warning]@1:7"_s};
    QTest::newRow("unclosed tag") << u"<div>\n<b>bold\n</div>"_s << QStringList{u"unclosed@2:1"_s};
    QTest::newRow("unclosed at end")
        << u"<div>\n  <span>x"_s << QStringList{u"unclosed@1:1"_s, u"unclosed@2:3"_s};
    QTest::newRow("stray end tag") << u"<p>a</p>\n</b>"_s << QStringList{u"stray@2:1"_s};
    QTest::newRow("optional ends")
        << u"<ul><li>a<li>b</ul><table><tr><td>1<td>2</table><p>x"_s << none;
    QTest::newRow("paragraph closed by div") << u"<p>a<div>b</div>"_s << none;
    QTest::newRow("unclosed comment")
        << u"<p>a</p>\n<!-- note\n<p>b</p>"_s << QStringList{u"comment@2:1"_s};
    QTest::newRow("markup in comment skipped") << u"<!-- <b> </i> -->"_s << none;
    QTest::newRow("script text skipped")
        << u"<script>if (a < b) document.write(\"</b><i>\");</script>"_s << none;
    QTest::newRow("style text skipped") << u"<style>p > b { x: 1 }</style>"_s << none;
    QTest::newRow("unclosed script")
        << u"<p>a</p><script>var x;"_s << QStringList{u"unclosed@1:9"_s};
    QTest::newRow("duplicate id")
        << u"<p id=\"a\">1</p>\n<p id=\"b\">2</p><span id=\"a\">3</span>"_s
        << QStringList{u"duplicateId@2:22"_s};
    // Both ids have the same source text, but ASP output is part of them, so they are not compared
    // as duplicates.
    QTest::newRow("id written by asp")
        << u"<p id=\"r<%=i%>\">1</p><p id=\"r<%=i%>\">2</p>"_s << none;
    // Reported at the opening quote, column 9. The link whose tag is swallowed by the open value
    // causes no further report.
    QTest::newRow("missing closing quote")
        << u"<a href=\"x.html>link</a>\n<p>more</p>"_s << QStringList{u"quote@1:9"_s};
    // The second image has an alt attribute without a value, which is enough; only the first one
    // is reported.
    QTest::newRow("missing alt") << u"<p>\n  <img src=\"a.png\">\n  <img src=b.png alt>"_s
                                 << QStringList{u"alt[warning]@2:3"_s};
    QTest::newRow("asp blocks skipped")
        << u"<%@ Language=VBScript %>\n<p class=\"<%= cls %>\"><% if a < b then x = \"</p>\" %></p>"_s
        << none;
    QTest::newRow("unclosed asp") << u"<p>a</p>\n<% Response.Write x\n<b>"_s
                                  << QStringList{u"asp@2:1"_s};
    QTest::newRow("asp branches, first followed")
        << u"<% If x Then %><b><% Else %><i><% End If %>text"
           "<% If x Then %></b><% Else %></i><% End If %>"_s
        << none;
    QTest::newRow("asp elseif and else skipped")
        << u"<% If a Then %><b><% ElseIf c Then %><u><% Else %><i><% End If %>t</b>"_s << none;
    QTest::newRow("asp select case")
        << u"<% Select Case n %>\n<% Case 1 %><b>\n<% Case 2 %><i>\n<% End Select %>\n</b>"_s
        << none;
    QTest::newRow("asp nested if in first branch")
        << u"<% If a Then %><% If b Then %><b><% Else %><i><% End If %></b><% End If %>"_s << none;
    QTest::newRow("single-line if is no branch")
        << u"<% If a Then x = 1 %><b></b><% Else %>"_s << none;
    // The If block fills columns 1 to 15 and b 16 to 18, so i starts at 19. No i end tag follows,
    // so this is an unclosed tag at its start, unlike the crossed tags above.
    QTest::newRow("problem inside first branch reported")
        << u"<% If x Then %><b><i></b><% End If %>"_s << QStringList{u"unclosed@1:19"_s};
    // Three different kinds of problem in one page, expected in page order and not grouped by
    // kind.
    QTest::newRow("sorted by position")
        << u"</u>\n<img src=a>\n<!--"_s
        << QStringList{u"stray@1:1"_s, u"alt[warning]@2:1"_s, u"comment@3:1"_s};
    // Two Chinese characters come before each tag, so the column is 3. Counting UTF-8 bytes would
    // give 7.
    QTest::newRow("columns count characters")
        << u"中文<b>\n中文</i>"_s << QStringList{u"unclosed@1:3"_s, u"stray@2:3"_s};

    // HTML as browsers read it.
    QTest::newRow("implied end tags")
        << u"<table>\n<tr><td>a</td></tr>\n</tbody></table>\n<p>x<div>y</div></p>\n</body></html>"_s
        << none;
    // A th end tag does not close a td cell. The cell itself ends with its row, so the stray tag
    // at column 18 is the only problem.
    QTest::newRow("end tag of another cell still found")
        << u"<table><tr><td>姓名</TH></tr></table>"_s << QStringList{u"stray@1:18"_s};
    // End tags of elements that have no content are mere hints; they do not count as stray and do
    // not disturb the p around them.
    QTest::newRow("void end tags are hints")
        << u"<p>a</br>b\n<img src=\"a.gif\" alt=\"\"></img></p>"_s
        << QStringList{u"voidEnd[hint]@1:5"_s, u"voidEnd[hint]@2:25"_s};
    QTest::newRow("cdata to its real end") << u"<div><![CDATA[ a > b </div> ]]></div>"_s << none;
    // Same shape as the crossed b and i, but with a block element involved the severity is error
    // instead of warning.
    QTest::newRow("crossed block and inline tags are an error")
        << u"<div><span>x</div></span>"_s << QStringList{u"mismatched@1:13"_s};
    QTest::newRow("cascade reported once at its cause")
        << u"<div class=\"main\">\n<table><tr><td><div class=\"box\">盒子</td></tr></table>\n"
           "<p>a</p><p>b</p>\n</div>\n"_s
        << QStringList{u"unclosed@2:16"_s};

    // Server code.
    QTest::newRow("asp if without else closing a cell")
        << u"<table><tr><td>名称\n<% If admin Then %> <a href=\"edit.asp\">改</a></td><td>操作"
           "<% End If %>\n</td></tr></table>"_s
        << none;
    // Each If holds an end tag for something opened outside it, and the blocks exclude one another
    // only by the value of t. Following all of them in a row must not be reported.
    QTest::newRow("asp if without else, one per value")
        << u"<table><tr>\n<% If t = 1 Then %><td>一</td></tr><tr><% End If %>\n"
           "<% If t = 2 Then %><td>二</td></tr><tr><% End If %>\n"
           "<% If t = 3 Then %></table><table><% End If %>\n<td>x</td></tr></table>"_s
        << none;
    // A tag opened only under a condition may have its end tag elsewhere, so it is not reported as
    // unclosed.
    QTest::newRow("asp if without else opening a row")
        << u"<% If i Mod 4 = 0 Then %><div class=\"row\"><% End If %>\n<span>x</span>\n"_s << none;
    // The Else branch is also checked on its own: after 15 columns of If, 8 of markup and 10 of
    // Else, i starts at 34 and the b end tag at 38.
    QTest::newRow("asp else branch checked too")
        << u"<% If a Then %><b>x</b><% Else %><i>y</b><% End If %>"_s
        << QStringList{u"stray@1:38"_s};
    // Leniency towards a lone If is limited: the u end tag at column 24 has no partner anywhere
    // and is reported.
    QTest::newRow("asp if without else: a real stray still found")
        << u"<% If a Then %><b>x</b></u><% End If %>"_s << QStringList{u"stray@1:24"_s};
    // The two If blocks have the same condition, so the first branch goes with the first and Else
    // with Else. A mix of the a start tag with the span end tag must not be considered.
    QTest::newRow("asp branches on one condition pair up")
        << u"<% If n > 0 Then %><a href=\"list.asp\"><% Else %><span><% End If %>"
           "<b>列表</b><% If n > 0 Then %></a><% Else %></span><% End If %>"_s
        << none;
    // Only one of the two cells is ever sent, so their ids may agree. The paragraph after End If
    // is sent with either of them, and its id at column 75 is the duplicate.
    QTest::newRow("asp ids in alternative branches")
        << u"<% If a Then %><td id=\"c\">1</td><% Else %><td id=\"c\">2</td><% End If %>"
           "<p id=\"c\">"_s
        << QStringList{u"duplicateId@1:75"_s};
    // Written as two words, Else If opens a nested If, so two End If are needed. The one-word
    // ElseIf in the earlier row belongs to the outer block and needs just one.
    QTest::newRow("asp else if with its own end if")
        << u"<% If a Then %><b><% Else If c Then %><i><% Else %><u><% End If %>"
           "<% End If %>x</b>"_s
        << none;
    QTest::newRow("response.write literals are markup")
        << u"<center>\n<table><tr><% Response.Write \"<td>\" & x & \"</td>\" %></tr></table>\n"
           "<% Response.Write(\"</center>\") %>\n<% Response.Write \"<b>\" %>粗"_s
        << QStringList{u"unclosed@4:20"_s};
    // The font start tag exists only in a literal within the Sub, and that is enough for the end
    // tag on the last line not to be stray.
    QTest::newRow("response.write in a sub holds the partner")
        << u"<table><tr>\n<% Call Cells() %>\n</table>\n<% Sub Cells()\n"
           "  Response.Write \"<td>x</td></tr><tr><td><font color=red>\"\nEnd Sub %>\n</font>"_s
        << none;
    // The p opened before Response.End is not carried past the If, so what follows continues from
    // the Else branch and its div.
    QTest::newRow("response.end ends the branch")
        << u"<% If err Then %><p>出错<% Response.End %><% Else %><div><% End If %>内容</div>"_s
        << none;
    // Nothing after the redirect is sent, so neither the div before it nor the b after it is
    // reported as unclosed.
    QTest::newRow("response.redirect ends the page")
        << u"<div>\n<% Response.Redirect \"login.asp\" %>\n<b>"_s << none;
    QTest::newRow("one-line if with response.end")
        << u"<div><% If Session(\"id\") = \"\" Then Response.End %>\n</div>"_s << none;
    // In JScript the braces bound the branches. The loop condition also has a less-than sign
    // directly before a word, which must not be read as a tag.
    QTest::newRow("jscript page")
        << u"<%@ Language=JScript %>\n<ul><% for (var i = 0; i<length; i++) { %><li>x<% } %></ul>\n"
           "<% if (a) { %><b><% } else { %><i><% } %>x<% if (a) { %></b><% } else { %></i><% } %>"_s
        << none;
    // The directive fills columns 1 to 23, the if block ends at 37, the b element at 44 and the
    // else block at 58, which puts the stray end tag at 59.
    QTest::newRow("jscript else branch checked too")
        << u"<%@ Language=JScript %><% if (a) { %><b></b><% } else { %></i><% } %>"_s
        << QStringList{u"stray@1:59"_s};
    QTest::newRow("server script")
        << u"<script language=\"JScript\" runat=\"server\">\nfunction row(i) { if (i<length) "
           "Response.Write(\"<tr><td>\"); }\n</script>\n<table><% row(1) %></table>"_s
        << none;
    // With an XML content type the HTML rules are off: link may have content, img may have an end
    // tag and lack alt, and a p without an end tag is an error although HTML would let it pass.
    QTest::newRow("rss page")
        << u"<% Response.ContentType = \"text/xml\" %><?xml version=\"1.0\"?>\n<rss><channel>"
           "<item><title>a</title><link>x</link><img src=\"a\"></img></item></channel>\n<p>x</rss>"_s
        << QStringList{u"unclosed@3:1"_s};
}

void MarkupCheckTest::findsProblems()
{
    QFETCH(QString, page);
    QFETCH(QStringList, expected);
    // No saved encoding is passed, so these rows are about structure alone.
    QCOMPARE(summary(MarkupCheck::check(page, std::nullopt)), expected);
}

void MarkupCheckTest::comparesDeclaredEncoding_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("saved"); // the encoding's key
    QTest::addColumn<QStringList>("expected");

    // Rows carry the keys of the encoding constants, so the test can turn them back with the
    // matching lookup and the column can stay a plain string.
    const QString gbk = TextEncoding::Gbk.key();
    const QString utf8 = TextEncoding::Utf8.key();
    const QString utf8Bom = TextEncoding::Utf8Bom.key();
    const QString metaUtf8 = u"<html><head>\n<meta charset=\"utf-8\">\n</head></html>"_s;
    // All ASCII: the same bytes in UTF-8.
    QTest::newRow("utf-8 declared, saved gbk") << metaUtf8 << gbk << QStringList{};
    // The Chinese text makes the two encodings differ in bytes, so the declaration now matters.
    // The problem is placed on the charset attribute at column 7, not on the tag.
    QTest::newRow("utf-8 declared, chinese saved gbk")
        << u"<meta charset=\"utf-8\">\n<p>中文</p>"_s << gbk << QStringList{u"encoding@1:7"_s};
    QTest::newRow("utf-8 declared, saved utf-8") << metaUtf8 << utf8 << QStringList{};
    QTest::newRow("utf-8 declared, saved with bom") << metaUtf8 << utf8Bom << QStringList{};
    // This page is ASCII only and is still reported, so the leniency of the first row does not
    // extend to a GB2312 declaration in a file saved as UTF-8. Column 53 is the word charset
    // inside the content value.
    QTest::newRow("gb2312 http-equiv, saved utf-8")
        << u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"_s << utf8
        << QStringList{u"encoding@1:53"_s};
    QTest::newRow("asp code page, saved gbk")
        << u"<%@ CodePage=65001 %>\n<p>a</p>"_s << gbk << QStringList{};
    QTest::newRow("asp code page, chinese saved gbk")
        << u"<%@ CodePage=65001 %>\n<p>中文</p>"_s << gbk << QStringList{u"encoding@1:5"_s};
    // Neither the HTML comment nor the VBScript comment counts as a declaration; the one left,
    // gbk, agrees with the saved encoding.
    QTest::newRow("declaration in comments")
        << u"<!-- <meta charset=\"utf-8\"> -->\n<% ' Response.Charset = \"utf-8\" %>\n"
           "<meta charset=\"gbk\">\n<p>中文</p>"_s
        << gbk << QStringList{};
    // The code page depends on the case taken at run time, so the one that disagrees with the file
    // is not held against it.
    QTest::newRow("code page in a select case")
        << u"<% Select Case lang\nCase \"en\": Response.CodePage = 65001\n"
           "Case Else: Response.CodePage = 936\nEnd Select %>\n<p>中文</p>"_s
        << gbk << QStringList{};
    // The charset set along with a binary content type describes the download, not the text of
    // this page.
    QTest::newRow("charset of a download handler")
        << u"<% Response.Charset = \"utf-8\"\nResponse.ContentType = \"application/octet-stream\"\n"
           "Response.BinaryWrite data %>\n<p>中文</p>"_s
        << gbk << QStringList{};
    QTest::newRow("nothing declared") << u"<p>a</p>"_s << gbk << QStringList{};
}

void MarkupCheckTest::comparesDeclaredEncoding()
{
    QFETCH(QString, page);
    QFETCH(QString, saved);
    QFETCH(QStringList, expected);
    QCOMPARE(summary(MarkupCheck::check(page, TextEncoding::fromKey(saved))), expected);
}

void MarkupCheckTest::checksFragments_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("included");
    QTest::addColumn<QStringList>("expected");

    // Leaves a div, a table, a row and a cell open. Only the first two need end tags, which is why
    // the page rows below expect two problems and not four.
    const QString header =
        u"<div id=\"wrap\">\n<div class=\"top\"><img src=\"logo.gif\" alt=\"\"></div>\n"
        "<table><tr><td>"_s;
    const QString footer = u"</td></tr></table>\n</div>\n<p>版权所有</p>"_s;
    // For a fragment the open tags merge into one hint at the first of them, in place of an error
    // for each.
    QTest::newRow("header by its name")
        << header << u"header.asp"_s << false << QStringList{u"fragmentOpen[hint]@1:1"_s};
    // The file name alone is the same kind as a page here; being included by others makes it a
    // fragment.
    QTest::newRow("included by other pages")
        << header << u"site.asp"_s << true << QStringList{u"fragmentOpen[hint]@1:1"_s};
    // The inc extension is enough by itself, with no include known.
    QTest::newRow("inc file") << header << u"conn.inc"_s << false
                              << QStringList{u"fragmentOpen[hint]@1:1"_s};
    QTest::newRow("footer closes what the header opened")
        << footer << u"inc_foot.asp"_s << false << QStringList{};
    QTest::newRow("a page is no fragment")
        << header << u"index.asp"_s << false << QStringList{u"unclosed@1:1"_s, u"unclosed@3:1"_s};
    QTest::newRow("a page with body is no fragment")
        << u"<body>"_s + header << u"top.asp"_s << true
        << QStringList{u"unclosed@1:7"_s, u"unclosed@3:1"_s};
    QTest::newRow("a fragment's own mistakes still found")
        << u"<table><tr><td>x</TH>\n<b>a</i>"_s << u"left.asp"_s << false
        << QStringList{u"fragmentOpen[hint]@1:1"_s, u"stray@1:17"_s, u"stray@2:5"_s};
}

void MarkupCheckTest::checksFragments()
{
    QFETCH(QString, page);
    QFETCH(QString, fileName);
    QFETCH(bool, included);
    QFETCH(QStringList, expected);
    MarkupCheck::Options options;
    options.fileName = fileName;
    options.included = included;
    const QList<MarkupProblem> problems = MarkupCheck::check(page, options);
    QCOMPARE(summary(problems), expected);
    for (const MarkupProblem &p : problems) {
        // The message goes into the failure output, since the summary compared above leaves out
        // the text.
        if (p.kind == Kind::OpenAtFragmentEnd)
            QVERIFY2(p.message.startsWith(u"片段：结尾仍有未关闭的 <"_s), qPrintable(p.message));
    }
}

void MarkupCheckTest::expandsIncludes()
{
    const QHash<QString, QString> files{
        {u"inc/header.asp"_s,
         u"<html><body><div id=\"wrap\">\n<!--#include file=\"menu.asp\"-->\n<table><tr><td>"_s},
        {u"inc/menu.asp"_s, u"<ul><li>首页\n<li>留言</ul><span>菜单"_s},
        {u"inc/footer.asp"_s, u"</td></tr></table>\n</div>\n<!--#include file=\"footer.asp\"-->"_s},
    };
    // Logs each request in order, so the test can tell which files were asked for and from where,
    // not just what came of it.
    QStringList asked;
    MarkupCheck::Options options;
    options.fileName = u"index.asp"_s;
    // The callback captures the local file table and the log by reference, so it must not outlive
    // this function.
    options.includes = [&](const QString &path, bool isVirtual,
                           const QString &from) -> std::optional<MarkupCheck::IncludedFile> {
        asked << u"%1 %2 from %3"_s.arg(isVirtual ? u"virtual"_s : u"file"_s, path, from);
        // Virtual paths and those from the page itself are taken from the root, with a leading
        // slash dropped; all others are taken from the inc folder. So menu.asp asked for by
        // inc/header.asp becomes inc/menu.asp.
        const QString key =
            isVirtual || from == u"index.asp" ? path.mid(path.startsWith(u'/')) : u"inc/"_s + path;
        // An empty result means the file can't be read. The checker has to carry on: the missing
        // file is asked for once and adds no problem.
        if (!files.contains(key))
            return std::nullopt;
        // The key returned beside the text comes back as the origin of nested requests, as the log
        // shows for menu.asp, so it must be the resolved path and not the one written in the page.
        return MarkupCheck::IncludedFile{files.value(key), key};
    };
    const QString page = u"<!--#include file=\"inc/header.asp\"-->\n<b>内容\n"
                         "<!--#include virtual=\"/inc/footer.asp\"-->\n"
                         "<!--#include file=\"missing.asp\"-->\n</body></html>"_s;
    // The header's div is closed by the footer; the page's own <b> is crossed by it; the
    // menu's unclosed <span> is the menu's problem; the footer including itself stops.
    QCOMPARE(summary(MarkupCheck::check(page, options)), QStringList{u"unclosed@2:1"_s});
    // Must run before the next check, because the callback goes on adding to the same log. The
    // footer's request for itself appears once, which shows the recursion stops there. The extra
    // parentheses keep the commas of the list from being read as macro arguments.
    QCOMPARE(asked, (QStringList{u"file inc/header.asp from index.asp"_s,
                                 u"file menu.asp from inc/header.asp"_s,
                                 u"virtual /inc/footer.asp from index.asp"_s,
                                 u"file footer.asp from inc/footer.asp"_s,
                                 u"file missing.asp from index.asp"_s}));
    // A page closing what its header opened is right only with the header read.
    const QString closing =
        u"<!--#include file=\"inc/header.asp\"-->\n内容</td></tr></table>\n</div>"_s;
    QCOMPARE(summary(MarkupCheck::check(closing, options)), QStringList{});
    // Without the header each of the four end tags, td, tr, table and div, has nothing to close.
    QCOMPARE(MarkupCheck::check(closing, std::nullopt).size(), 4);
}

void MarkupCheckTest::masksAspKeepingPositions()
{
    const QString page = u"<p><%= a %>\r\n<% If x Then %><b>\n<% Else %><i>\n<% End If %>"_s;
    // Masking swaps characters for spaces one for one and keeps line breaks, so an offset, line or
    // column in the masked text is valid in the page. The 13 blanks on the third line are 10 for
    // the Else block and 3 for its i tag.
    const QString masked = MarkupCheck::maskAsp(page);
    QCOMPARE(masked.size(), page.size());
    // The Else branch's <i> is blanked with its ASP blocks.
    const QString expected = u"<p>"_s + QString(8, u' ') + u"\r\n"_s + QString(15, u' ') +
                             u"<b>\n"_s + QString(13, u' ') + u"\n"_s + QString(12, u' ');
    QCOMPARE(masked, expected);
}

void MarkupCheckTest::messagesNameTheTags()
{
    const QList<MarkupProblem> problems = MarkupCheck::check(u"<b><i></b></i>"_s, std::nullopt);
    QCOMPARE(problems.size(), 1);
    // The message gives the position of the other tag, column 4, while the problem itself is
    // placed at the crossing end tag.
    QCOMPARE(problems.first().message, u"</b> 与第 1 行第 4 列未结束的 <i> 交错"_s);
    QCOMPARE(MarkupCheck::kindName(problems.first().kind), u"标签交错"_s);
    QCOMPARE(MarkupCheck::severityName(problems.first().severity), u"警告"_s);

    MarkupCheck::Options header;
    header.fileName = u"header.asp"_s;
    const QList<MarkupProblem> open =
        MarkupCheck::check(u"<div id=\"wrap\"><table><tr><td><span>"_s, header);
    QCOMPARE(open.size(), 1);
    // The open row and cell are not named, as their end tags are optional; the rest are listed
    // from the outermost inwards.
    QCOMPARE(open.first().message, u"片段：结尾仍有未关闭的 <div>、<table>、<span>"_s);
    QCOMPARE(MarkupCheck::severityName(open.first().severity), u"提示"_s);
    const QList<MarkupProblem> br = MarkupCheck::check(u"a</br>b"_s, std::nullopt);
    QCOMPARE(br.size(), 1);
    QVERIFY(br.first().message.contains(u"<br>"_s));
}

// Starts without any application object, so the code under test can't depend on one.
QTEST_APPLESS_MAIN(MarkupCheckTest)
#include "tst_core_markupcheck.moc"
