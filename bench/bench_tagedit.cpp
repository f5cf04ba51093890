// Finding the tag under the caret at the end of a 10 MB page and reading it back, beside
// the raw cost of decoding the same bytes.
#include "core/TagEdit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

using namespace Qt::StringLiterals;

// Builds the page in memory, decodes it under one timer, then times the search for the caret,
// TagEdit::siteAt and TagEdit::readHyperlink together. The decoding time is the divisor of the
// printed ratio. The url is printed as well, to show which tag was read.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QByteArray page = "<!DOCTYPE html><html><head><title>t</title></head><body>\r\n";
    for (int i = 0; page.size() < 10 * 1024 * 1024; ++i) {
        page += "<p id=\"p" + QByteArray::number(i) +
                "\">一些 <b>粗体</b> <a href=\"x.asp?id=<%= i %>\">链接</a>"
                " <img src=\"a.png\" alt=\"\"></p>\r\n";
        // Markup inside a script string and a comment: text that looks like tags but is not part
        // of the page's elements.
        if (i % 50 == 0)
            page += "<script>document.write('<b>' + x + '</b>');</script><!-- <a> -->\r\n";
    }
    page += "<a href=\"last.htm\" title=\"t\" target=\"_top\">end</a></body></html>\r\n";

    QElapsedTimer timer;
    timer.start();
    const QString text = QString::fromUtf8(page);
    const qint64 decode = timer.nsecsElapsed();

    timer.restart();
    // Searching backwards finds the title attribute of the closing link at once, so locating the
    // caret adds little to the time.
    const qsizetype caret = text.lastIndexOf(u"title="_s);
    const std::optional<TagEdit::Site> site = TagEdit::siteAt(text, caret);
    // Without a tag at the caret the input stays empty, and so does the printed url.
    const DialogInputs::HyperlinkInput input =
        site ? TagEdit::readHyperlink(text, *site) : DialogInputs::HyperlinkInput{};
    const qint64 find = timer.nsecsElapsed();

    QTextStream(stdout) << u"tag under the caret, %1 MB: decode %2 ms, find and read %3 ms "
                           u"(%4x decode), url %5\n"_s
                               .arg(page.size() / (1024.0 * 1024.0), 0, 'f', 1)
                               .arg(decode / 1e6, 0, 'f', 1)
                               .arg(find / 1e6, 0, 'f', 1)
                               .arg(double(find) / double(decode), 0, 'f', 1)
                               .arg(input.url);
    return 0;
}
