// Completion and closing tags on a large page: the time from a trigger key to the list shown,
// at the start, the middle and the end of the page, against a budget of one frame (16 ms);
// and the cost of plain typing with completion and closing tags on against off.
#include "app/MainWindow.h"
#include "BenchKit.h"
#include "ScriptedUiServices.h"
#include "toolkit/Settings.h"
#include "toolkit/SourceEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace BenchKit;

namespace {

QByteArray page(qsizetype size)
{
    const QByteArray head = "<html>\r\n<head>\r\n<style>\r\np { color: red }\r\n</style>\r\n"
                            "</head>\r\n<body>\r\n<table>\r\n";
    const QByteArray line = "<tr><td class=\"c\">表格 内容 <% Response.Write(\"x\") %></td>"
                            "<td><a href=\"a.asp?id=<%= id %>\">item</a></td></tr>\r\n";
    QByteArray text = head;
    text.reserve(size + line.size() + 64);
    while (text.size() < size)
        text += line;
    text += "</table>\r\n</body>\r\n</html>\r\n";
    return text;
}

struct Trigger
{
    const char *name;
    QString before; // put in first, untimed
    QString key;    // the last character typed: timed
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int mb =
        qEnvironmentVariableIntValue("BENCH_MB") ? qEnvironmentVariableIntValue("BENCH_MB") : 40;
    const QByteArray utf8 = page(qsizetype(mb) << 20);

    Settings settings;
    ScriptedUiServices ui;
    MainWindow window(&ui, &settings);
    window.show();
    SourceEditor *editor = window.editor();
    editor->loadUtf8(utf8);
    editor->setFocus();
    QApplication::processEvents();

    const QList<Trigger> triggers = {
        {"<", u"\r\n"_s, u"<"_s},
        {"</", u"\r\n<"_s, u"/"_s},
        {"space in a tag", u"<img"_s, u" "_s},
        {"= after an attribute", u"<input type"_s, u"="_s},
        {". after an ASP object", u"<% Response"_s, u"."_s},
        {": in a style block", u"<style>p { color"_s, u":"_s},
        {"Ctrl+Space in ASP", u"<% Resp"_s, QString()},
    };
    // Inside a table row: before the first row, in the middle, before the last one.
    const qint64 length = editor->textLength();
    const QList<std::pair<const char *, qint64>> places = {
        {"start", 120}, {"middle", length / 2}, {"end", length - 40}};

    // The first list shown makes the list's window: once per editor, not per keystroke.
    QTest::keyClicks(editor, u"<"_s);
    editor->cancelCompletionList();
    while (editor->isUndoAvailable())
        editor->undo();

    std::printf("completion on a %d MB page: trigger key to list shown (budget 16 ms)\n", mb);
    double worst = 0;
    for (const auto &[where, at] : places) {
        for (const Trigger &trigger : triggers) {
            // A line start, so the place is between tags whatever the exact byte.
            const qint64 line = editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                      static_cast<unsigned long>(at));
            // The machine is shared: the best of a few runs is the figure.
            double ms = 1e9;
            bool shown = true;
            for (int run = 0; run < 3; ++run) {
                editor->goToPosition(editor->lineStart(int(line) + 1));
                editor->insertSnippet(trigger.before);
                ms = std::min(ms, timed([&] {
                                  if (trigger.key.isEmpty())
                                      QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
                                  else
                                      QTest::keyClicks(editor, trigger.key);
                              }));
                shown = shown && editor->isCompletionListShown();
                editor->cancelCompletionList();
                while (editor->isUndoAvailable())
                    editor->undo();
            }
            worst = std::max(worst, ms);
            std::printf("  %-7s %-22s %7.2f ms %s\n", where, trigger.name, ms,
                        shown ? "" : "(no list!)");
        }
    }

    // Plain typing in the middle of the page: letters, spaces and a '>' in text.
    const QString typing = u"some text > more words "_s.repeated(8);
    const auto typeAlong = [&] {
        editor->goToPosition(editor->lineStart(editor->lineCount() / 2));
        const double ms = timed([&] { QTest::keyClicks(editor, typing); });
        editor->cancelCompletionList();
        while (editor->isUndoAvailable())
            editor->undo();
        return ms / typing.size();
    };
    typeAlong(); // warm up
    settings.setCompletionOpensItself(false);
    settings.setCloseTags(false);
    const double off = std::min({typeAlong(), typeAlong(), typeAlong(), typeAlong(), typeAlong()});
    settings.setCompletionOpensItself(true);
    settings.setCloseTags(true);
    const double on = std::min({typeAlong(), typeAlong(), typeAlong(), typeAlong(), typeAlong()});
    std::printf("  worst trigger                  %7.2f ms   (budget 16 ms)\n", worst);
    std::printf("  keystroke, completion and closing tags off %7.3f ms\n", off);
    std::printf("  keystroke, completion and closing tags on  %7.3f ms   ratio %.2f\n", on,
                on / off);
    // A figure to read, not a verdict: the run goes on to the other benchmarks either way.
    return 0;
}
