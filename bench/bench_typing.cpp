// Typing into and opening a 40 MB page with pair marking and folding on, side by side with
// the same work with them off. The ratios are the result.
#include "app/MainWindow.h"
#include "BenchKit.h"
#include "document/DocumentController.h"
#include "ScriptedUiServices.h"
#include "toolkit/Settings.h"
#include "toolkit/SourceEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace BenchKit;

namespace {

// Nested elements, ASP branches and a script, over and over: something on every line folds
// or pairs.
QByteArray aspPage(qsizetype size)
{
    const QByteArray block =
        "<div class=\"row\">\r\n"
        "  <% If rs(\"show\") Then %>\r\n"
        "  <table>\r\n"
        "    <tr><td>\xB1\xED\xB8\xF1</td><td><%= rs(\"name\") %></td></tr>\r\n"
        "  </table>\r\n"
        "  <% End If %>\r\n"
        "  <% For i = 1 To 3\r\n"
        "       Response.Write i\r\n"
        "     Next %>\r\n"
        "</div>\r\n";
    QByteArray page = "<html>\r\n<body>\r\n";
    page.reserve(size + block.size() + 32);
    while (page.size() < size)
        page += block;
    page += "</body>\r\n</html>\r\n";
    return page;
}

struct Figures
{
    double open = 0;   // ms
    double typing = 0; // us per keystroke
    double mark = 0;   // ms for the marks once the caret rests
};

Figures measure(const QString &path, bool folding, bool pairs)
{
    ScriptedUiServices ui;
    Settings settings;
    settings.setFolding(folding);
    settings.setPairMarking(pairs);
    MainWindow window(&ui, &settings);
    window.show();
    Figures figures;
    figures.open = bestOf(3, [&] {
        window.openAtStart(path);
        window.document()->finishLoading();
        window.repaint();
        QCoreApplication::processEvents();
    });
    SourceEditor *editor = window.editor();
    const qint64 middle = editor->textLength() / 2;
    const qint64 line = editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                              static_cast<unsigned long>(middle));
    // Inside a <td>, so the caret is in a tag all the while.
    const qint64 caret = editor->lineStart(int(line) + 1);
    editor->goToPosition(caret);
    constexpr int keys = 400;
    figures.typing = bestOf(3,
                            [&] {
                                for (int i = 0; i < keys; ++i) {
                                    if (i % 2) {
                                        editor->SendScintilla(QsciScintillaBase::SCI_DELETEBACK);
                                        editor->settle();
                                    } else {
                                        editor->insertSnippet(u"表"_s);
                                    }
                                    QCoreApplication::processEvents();
                                    editor->viewport()->repaint();
                                }
                            }) *
                     1000.0 / keys;
    editor->goToPosition(editor->lineStart(int(line) + 2) + 4); // on <table>
    figures.mark = bestOf(5, [&] { editor->markPairNow(); });
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"big.asp"_s);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(aspPage(qsizetype(40) << 20));
    }
    // Off and on by turns, the best of each: a busy machine slows one run or another, not
    // one of the two.
    Figures off{1e300, 1e300, 1e300};
    Figures on = off;
    const auto best = [](Figures &kept, const Figures &run) {
        kept = {std::min(kept.open, run.open), std::min(kept.typing, run.typing),
                std::min(kept.mark, run.mark)};
    };
    for (int round = 0; round < 3; ++round) {
        best(off, measure(path, false, false));
        best(on, measure(path, true, true));
    }
    std::printf("40 MB ASP page, pair marking and folding off vs on\n");
    std::printf("  open + show         %9.1f ms  %9.1f ms   ratio %.2f (goal <= 1.10)\n", off.open,
                on.open, on.open / off.open);
    std::printf("  keystroke + paint   %9.2f us  %9.2f us   ratio %.2f (goal <= 1.10)\n",
                off.typing, on.typing, on.typing / off.typing);
    std::printf("  pair marks once the caret rests (off the keystroke): %.2f ms\n", on.mark);
    return 0;
}
