#include "core/MarkupCheck.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Kind = MarkupProblem::Kind;

namespace {

QString code(Kind kind)
{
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
    }
    return {};
}

// "kind@line:column" per problem, in the order given.
QStringList summary(const QList<MarkupProblem> &problems)
{
    QStringList out;
    for (const MarkupProblem &p : problems)
        out << u"%1@%2:%3"_s.arg(code(p.kind)).arg(p.line).arg(p.column);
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
    void masksAspKeepingPositions();
    void messagesNameTheTags();
};

void MarkupCheckTest::findsProblems_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("expected");

    const QStringList none;
    QTest::newRow("clean page") << u"<html><head><title>t</title></head>\r\n<body><p>a<br>b</p>"
                                   "<img src=\"a.png\" alt=\"\"></body></html>\r\n"_s
                                << none;
    QTest::newRow("crossed tags") << u"<b><i></b></i>"_s << QStringList{u"mismatched@1:7"_s};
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
    QTest::newRow("id written by asp")
        << u"<p id=\"r<%=i%>\">1</p><p id=\"r<%=i%>\">2</p>"_s << none;
    QTest::newRow("missing closing quote")
        << u"<a href=\"x.html>link</a>\n<p>more</p>"_s << QStringList{u"quote@1:9"_s};
    QTest::newRow("missing alt") << u"<p>\n  <img src=\"a.png\">\n  <img src=b.png alt>"_s
                                 << QStringList{u"alt@2:3"_s};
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
    QTest::newRow("problem inside first branch reported")
        << u"<% If x Then %><b><i></b><% End If %>"_s << QStringList{u"unclosed@1:19"_s};
    QTest::newRow("sorted by position")
        << u"</u>\n<img src=a>\n<!--"_s
        << QStringList{u"stray@1:1"_s, u"alt@2:1"_s, u"comment@3:1"_s};
    QTest::newRow("columns count characters")
        << u"中文<b>\n中文</i>"_s << QStringList{u"unclosed@1:3"_s, u"stray@2:3"_s};
}

void MarkupCheckTest::findsProblems()
{
    QFETCH(QString, page);
    QFETCH(QStringList, expected);
    QCOMPARE(summary(MarkupCheck::check(page, std::nullopt)), expected);
}

void MarkupCheckTest::comparesDeclaredEncoding_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("saved"); // the encoding's key
    QTest::addColumn<QStringList>("expected");

    const QString gbk = TextEncoding::Gbk.key();
    const QString utf8 = TextEncoding::Utf8.key();
    const QString utf8Bom = TextEncoding::Utf8Bom.key();
    const QString metaUtf8 = u"<html><head>\n<meta charset=\"utf-8\">\n</head></html>"_s;
    QTest::newRow("utf-8 declared, saved gbk") << metaUtf8 << gbk << QStringList{u"encoding@2:7"_s};
    QTest::newRow("utf-8 declared, saved utf-8") << metaUtf8 << utf8 << QStringList{};
    QTest::newRow("utf-8 declared, saved with bom") << metaUtf8 << utf8Bom << QStringList{};
    QTest::newRow("gb2312 http-equiv, saved utf-8")
        << u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"_s << utf8
        << QStringList{u"encoding@1:53"_s};
    QTest::newRow("asp code page, saved gbk")
        << u"<%@ CodePage=65001 %>\n<p>a</p>"_s << gbk << QStringList{u"encoding@1:5"_s};
    QTest::newRow("nothing declared") << u"<p>a</p>"_s << gbk << QStringList{};
}

void MarkupCheckTest::comparesDeclaredEncoding()
{
    QFETCH(QString, page);
    QFETCH(QString, saved);
    QFETCH(QStringList, expected);
    QCOMPARE(summary(MarkupCheck::check(page, TextEncoding::fromKey(saved))), expected);
}

void MarkupCheckTest::masksAspKeepingPositions()
{
    const QString page = u"<p><%= a %>\r\n<% If x Then %><b>\n<% Else %><i>\n<% End If %>"_s;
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
    QCOMPARE(problems.first().message, u"</b> 与第 1 行第 4 列未结束的 <i> 交错"_s);
    QCOMPARE(MarkupCheck::kindName(problems.first().kind), u"标签交错"_s);
}

QTEST_APPLESS_MAIN(MarkupCheckTest)
#include "tst_core_markupcheck.moc"
