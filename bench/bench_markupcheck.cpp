// The markup check on 10 MB pages, beside the raw cost of decoding the same bytes: a plain
// page, and one of mixed classic ASP (branches with and without Else, Response.Write
// literals, a Select Case, a Sub, early exits). The check should stay linear and under
// 50 ms per MB.
#include "core/MarkupCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// Builds sample pages in memory and times two steps on each: turning the UTF-8 bytes into a
// QString, then running MarkupCheck::check on that string. Page building stays outside the timers.
// The plain page runs once and the mixed one at 5 MB and at 10 MB; as measure prints milliseconds
// per MB, linear behaviour shows as about the same figure for both sizes.
QByteArray plainPage()
{
    QByteArray page = "<!DOCTYPE html><html><head><title>t</title></head><body>\r\n";
    for (int i = 0; page.size() < 10 * 1024 * 1024; ++i) {
        page += "<p id=\"p" + QByteArray::number(i) +
                "\">一些 <b>粗体</b> <a href=\"x.asp?id=<%= i %>\">链接</a>"
                " <img src=\"a.png\" alt=\"\"></p>\r\n";
        // The tag opened in one If is closed in a second If on the same condition: b with b when a
        // holds, i with i otherwise. The tags pair up only when the branches are matched to each
        // other.
        if (i % 50 == 0)
            page += "<% If a Then %><b><% Else %><i><% End If %>x<% If a Then %></b><% Else "
                    "%></i><% End If %>\r\n";
    }
    page += "</body></html>\r\n";
    return page;
}

// The size is a lower bound: it is tested before each round, so the page ends up to one round plus
// the tail above it.
QByteArray mixedAspPage(qsizetype size)
{
    QByteArray page =
        "<%@ Language=VBScript CodePage=936 %>\r\n<!--#include file=\"conn.asp\"-->\r\n"
        "<html><head><meta charset=\"gb2312\"><title>成绩录入</title></head><body>\r\n"
        "<% If Session(\"admin\") = \"\" Then Response.Redirect \"login.asp\" %>\r\n"
        "<table width=\"100%\" border=\"1\">\r\n";
    for (int i = 0; page.size() < size; ++i) {
        const QByteArray n = QByteArray::number(i);
        // The If branch closes the row and opens another, so a row is open after End If whether or
        // not the branch ran.
        page += "<tr><td>" + n + "</td>\r\n<% If rs(\"kind\") = " + n +
                " Then %><td class=\"on\">选中</td></tr><tr><% End If %>\r\n"
                "<td><font color=red>" +
                n +
                "</font><img src=\"s.gif\"></td>\r\n"
                "<% Select Case rs(\"grade\")\r\nCase 1 %><td>优</td><% Case 2 %><td>良</td>"
                "<% Case Else %><td>-</td><% End Select %>\r\n"
                "<% If rs(\"note\") <> \"\" Then\r\n  Response.Write \"<td>\" & rs(\"note\") & "
                "\"</td>\"\r\nElse\r\n  Response.Write(\"<td>&nbsp;</td>\")\r\nEnd If %></tr>\r\n";
        if (i % 40 == 0)
            page += "<% If Err Then %><p>出错了</p><% Response.End %><% End If %>\r\n"
                    "<script>for (var k = 0; k < 3; k++) document.write(\"<b>\");</script>\r\n";
    }
    page += "</table>\r\n<% Sub Footer()\r\n Response.Write \"</div>\"\r\nEnd Sub "
            "%>\r\n</body></html>\r\n";
    return page;
}

// Decoding comes first because its result is the input of the check and its time the divisor of
// the printed ratio. Megabytes count the UTF-8 bytes, not the characters: 10 MB checked in 200 ms
// prints as 20 ms per MB.
void measure(const QString &name, const QByteArray &page)
{
    QElapsedTimer timer;
    timer.start();
    const QString text = QString::fromUtf8(page);
    const qint64 decode = timer.nsecsElapsed();
    timer.restart();
    const QList<MarkupProblem> problems = MarkupCheck::check(text, TextEncoding::Gbk);
    const qint64 check = timer.nsecsElapsed();
    const double megabytes = page.size() / (1024.0 * 1024.0);
    QTextStream(stdout)
        << u"markup check, %1, %2 MB: decode %3 ms, check %4 ms (%5 ms per MB, %6x decode), "
           "%7 problems\n"_s.arg(name)
               .arg(megabytes, 0, 'f', 1)
               .arg(decode / 1e6, 0, 'f', 1)
               .arg(check / 1e6, 0, 'f', 1)
               .arg(check / 1e6 / megabytes, 0, 'f', 1)
               .arg(double(check) / double(decode), 0, 'f', 1)
               .arg(problems.size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    measure(u"plain page"_s, plainPage());
    // Twice the size should cost twice the time.
    measure(u"mixed ASP"_s, mixedAspPage(5 * 1024 * 1024));
    measure(u"mixed ASP"_s, mixedAspPage(10 * 1024 * 1024));
    return 0;
}
