// The markup check on a 10 MB page, beside the raw cost of decoding the same bytes.
#include "core/MarkupCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QByteArray page = "<!DOCTYPE html><html><head><title>t</title></head><body>\r\n";
    for (int i = 0; page.size() < 10 * 1024 * 1024; ++i) {
        page += "<p id=\"p" + QByteArray::number(i) +
                "\">一些 <b>粗体</b> <a href=\"x.asp?id=<%= i %>\">链接</a>"
                " <img src=\"a.png\" alt=\"\"></p>\r\n";
        if (i % 50 == 0)
            page += "<% If a Then %><b><% Else %><i><% End If %>x<% If a Then %></b><% Else "
                    "%></i><% End If %>\r\n";
    }
    page += "</body></html>\r\n";

    QElapsedTimer timer;
    timer.start();
    const QString text = QString::fromUtf8(page);
    const qint64 decode = timer.nsecsElapsed();
    timer.restart();
    const QList<MarkupProblem> problems = MarkupCheck::check(text, TextEncoding::Utf8);
    const qint64 check = timer.nsecsElapsed();

    QTextStream(stdout)
        << u"markup check, %1 MB: decode %2 ms, check %3 ms (%4x decode), %5 problems\n"_s
               .arg(page.size() / (1024.0 * 1024.0), 0, 'f', 1)
               .arg(decode / 1e6, 0, 'f', 1)
               .arg(check / 1e6, 0, 'f', 1)
               .arg(double(check) / double(decode), 0, 'f', 1)
               .arg(problems.size());
    return 0;
}
