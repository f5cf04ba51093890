// Find and replace in a large page through the real panel, side by side with the raw cost of
// the same work: decoding the text and one QString::replace over it. The ratios are the result.
#include "app/MainWindow.h"
#include "BenchKit.h"
#include "core/TextEncoding.h"
#include "document/FindReplacePanel.h"
#include "ScriptedUiServices.h"
#include "toolkit/SourceEditor.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace BenchKit;

namespace {

QByteArray page(qsizetype size)
{
    // Only the second cell opens with a bare <td>, since the first carries a class, so a page
    // holds exactly one match per line. At 67 bytes a line, 40 MB makes 626,016 lines and as many
    // matches.
    const QByteArray line = "<tr><td class=\"c\">表格 内容</td><td>item 0123456789</td></tr>\r\n";
    QByteArray text;
    // The loop stops on a whole line and can pass the size by less than one line; the extra room
    // spares a reallocation then.
    text.reserve(size + line.size());
    while (text.size() < size)
        text += line;
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // An unset, zero or non-numeric BENCH_MB reads as 0 and falls back to 40.
    const int mb =
        qEnvironmentVariableIntValue("BENCH_MB") ? qEnvironmentVariableIntValue("BENCH_MB") : 40;
    const QByteArray utf8 = page(qsizetype(mb) << 20);

    // Kept outside the timed work, so that freeing the finished string is not counted.
    QString decoded;
    const double raw = timed([&] {
        decoded = QString::fromUtf8(utf8);
        decoded.replace(u"<td>"_s, u"<td class=\"x\">"_s);
    });

    // What the document's size bookkeeping pays when a change removes or inserts this much.
    const double sizeCount = timed([&] { Encodings::encodedSize(utf8, TextEncoding::Gbk); });

    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    SourceEditor *editor = window.editor();
    FindReplacePanel *panel = window.findPanel();
    editor->loadUtf8(utf8);
    panel->showReplace();
    panel->setSearchText(u"<td>"_s);
    panel->setReplaceText(u"<td class=\"x\">"_s);

    qsizetype count = 0;
    // The count also serves as the expected number of replacements, so it has to be taken before
    // replaceAll changes the text.
    const double countMs = timed([&] {
        panel->refreshMatches();
        count = panel->matchCount();
    });
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                          editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) / 2);
    const double findFirst = timed([&] { panel->findNext(); }); // takes the text's copy
    // Relies on the find above having paid for the copy; run first, this average would carry a
    // hundredth of that cost.
    const double findAgain = timed([&] {
                                 for (int i = 0; i < 100; ++i)
                                     panel->findNext();
                             }) /
                             100;
    qsizetype replaced = 0;
    const double replaceAll = timed([&] { replaced = panel->replaceAll(); });
    // One undo call, which covers the whole replacement only as long as replaceAll leaves a single
    // undo step.
    const double undo = timed([&] { editor->undo(); });

    std::printf("find and replace in %d MB (%lld matches of <td>)\n", mb, qlonglong(count));
    std::printf("  raw decode + QString::replace %9.1f ms\n", raw);
    std::printf("  count matches                 %9.1f ms   ratio %.2f\n", countMs, countMs / raw);
    std::printf("  first find (copies the text)  %9.1f ms   ratio %.2f\n", findFirst,
                findFirst / raw);
    std::printf("  each further find             %9.3f ms\n", findAgain);
    std::printf("  replace all (%lld)         %9.1f ms   ratio %.2f\n", qlonglong(replaced),
                replaceAll, replaceAll / raw);
    std::printf("  undo of the replace-all       %9.1f ms\n", undo);
    std::printf(
        "  (GBK size count of the text   %9.1f ms, paid for the removed and the inserted text)\n",
        sizeCount);
    // Slow figures do not fail the run; only a replacement total that differs from the counted
    // matches does.
    return replaced == count ? 0 : 1;
}
