// Opening a large GBK page and typing into it, side by side with the raw cost of the same
// work: reading the bytes and decoding them. The ratios are the result.
#include "app/MainWindow.h"
#include "BenchKit.h"
#include "core/DocumentFile.h"
#include "document/DocumentController.h"
#include "document/RecoveryKeeper.h"
#include "ScriptedUiServices.h"
#include "toolkit/SourceEditor.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

using namespace BenchKit;

namespace {

// The same markup with no line breaks at all: one line of `size` bytes, as minified pages
// and generated data files have.
QByteArray oneLinePage(qsizetype size)
{
    QByteArray page = gbkPage(size);
    page.replace("\r\n", "  ");
    return page;
}

// Opening as the user sees it: the text loaded, the caret placed and the window painted.
double openAndShow(MainWindow &window, const QString &path)
{
    return bestOf(3, [&] {
        window.openAtStart(path);
        window.document()->finishLoading();
        window.repaint();
        QCoreApplication::processEvents();
    });
}

double typingCost(MainWindow &window, int keys = 500)
{
    SourceEditor *editor = window.editor();
    const long middle = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) / 2;
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, middle);
    const double ms = bestOf(3, [&] {
        // A character typed, then taken back: the caret's line keeps its length, so the
        // figure is the keystroke's and not the layout of a line that grows with the run.
        for (int i = 0; i < keys; ++i) {
            if (i % 2) {
                editor->SendScintilla(QsciScintillaBase::SCI_DELETEBACK);
                editor->settle();
            } else {
                editor->insertSnippet(u"表"_s);
            }
            QCoreApplication::processEvents();
        }
    });
    return ms * 1000.0 / keys; // microseconds per keystroke
}

struct LoadTimes
{
    double answers = 0;      // the open call returned: the window answers again
    double firstScreen = 0;  // the first text is painted
    double loaded = 0;       // the whole text is the document, painted
    double longestEvent = 0; // the longest the window was busy at one go meanwhile
};

// Opening as the user meets it: the open call, then the event loop running (pieces arriving,
// the window painting) until the page is whole. The window's busy stretches are timed from
// each wake of the event loop to its next wait.
LoadTimes openLikeAUser(MainWindow &window, const QString &path)
{
    LoadTimes times;
    QElapsedTimer timer;
    const auto ms = [&timer] { return timer.nsecsElapsed() / 1e6; };
    QElapsedTimer busy;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    const auto awake =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&busy] { busy.start(); });
    const auto blocking =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
            if (busy.isValid())
                times.longestEvent = std::max(times.longestEvent, busy.nsecsElapsed() / 1e6);
            busy.invalidate();
        });
    timer.start();
    window.openAtStart(path);
    times.answers = ms();
    times.firstScreen = -1;
    SourceEditor *editor = window.editor();
    while (window.document()->isLoading()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (times.firstScreen < 0 && !editor->utf8Text().isEmpty()) {
            editor->repaint();
            times.firstScreen = ms();
        }
    }
    editor->repaint();
    times.loaded = ms();
    if (times.firstScreen < 0)
        times.firstScreen = times.loaded; // read in one piece
    QObject::disconnect(awake);
    QObject::disconnect(blocking);
    return times;
}

// What the editor's engine itself takes to hold a text: a document made with room for it,
// filled a read slice at a time, with nothing listening.
double engineAppend(const QByteArray &utf8)
{
    return bestOf(3, [&] {
        QsciScintillaBase view;
        view.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0L);
        void *document = reinterpret_cast<void *>(view.SendScintilla(
            QsciScintillaBase::SCI_CREATEDOCUMENT, static_cast<unsigned long>(utf8.size()), 0L));
        view.SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, document);
        view.SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, document);
        view.SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, long(QsciScintillaBase::SC_CP_UTF8));
        view.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0L);
        for (qsizetype at = 0; at < utf8.size(); at += DocumentFile::ReadSlice) {
            const qsizetype length = std::min(DocumentFile::ReadSlice, utf8.size() - at);
            view.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<uintptr_t>(length),
                               utf8.constData() + at);
        }
    });
}

// Open and save at 10 and 40 MB, GBK and UTF-8, each beside reading and decoding alone. Each
// open is into a fresh window, as from the command line, so that its peak memory is that of
// the page alone.
void openAndSaveTable(QTemporaryDir &dir, ScriptedUiServices &ui)
{
    std::printf("%-12s %10s %10s %10s %10s %10s %6s %9s %10s %10s %6s %8s %8s %10s %9s\n", "page",
                "read+dec", "engine", "answers", "1st screen", "loaded", "ratio", "busiest",
                "encode+wr", "save", "ratio", "peak MB", "goal MB", "whole-read", "its peak");
    for (const int mb : {10, 40}) {
        for (const bool utf8 : {false, true}) {
            QByteArray bytes = gbkPage(qsizetype(mb) << 20);
            if (utf8)
                bytes = QStringDecoder("GB18030").decode(bytes).operator QString().toUtf8();
            const QString path = dir.filePath(u"table.html"_s);
            const QString out = dir.filePath(u"table-out.html"_s);
            {
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                    return;
            }
            bytes.clear();
            const double raw = bestOf(3, [&] {
                QFile file(path);
                file.open(QIODevice::ReadOnly);
                const QByteArray read = file.readAll();
                if (utf8) {
                    volatile bool valid = Encodings::isValidUtf8(read);
                    Q_UNUSED(valid);
                } else {
                    const QString text = QStringDecoder("GB18030").decode(read);
                    Q_UNUSED(text);
                }
            });
            const double engine = engineAppend(DocumentFile::load(path).document.utf8);
            double wholeRead = 0;
            double wholePeak = 0;
            {
                // The way opening went before: the whole text decoded into one buffer, then
                // handed to the editor.
                MainWindow window(&ui);
                window.show();
                QCoreApplication::processEvents();
                resetPeakMemory();
                wholeRead = bestOf(3, [&] {
                    LoadResult result = DocumentFile::load(path);
                    window.editor()->loadUtf8(result.document.utf8);
                });
                wholePeak = statusMb("VmHWM:");
            }
            LoadTimes best{1e300, 1e300, 1e300, 1e300};
            double peak = 0;
            double base = 0;
            double goal = 0;
            double encodeWrite = 0;
            double save = 0;
            for (int run = 0; run < 3; ++run) {
                MainWindow window(&ui);
                if (qEnvironmentVariableIsSet("BENCH_ONE_PIECE"))
                    window.document()->setBackgroundLoadSize(qint64(1) << 40);
                window.show();
                QCoreApplication::processEvents();
                const double before = statusMb("VmRSS:");
                resetPeakMemory();
                const LoadTimes times = openLikeAUser(window, path);
                best.answers = std::min(best.answers, times.answers);
                best.firstScreen = std::min(best.firstScreen, times.firstScreen);
                best.loaded = std::min(best.loaded, times.loaded);
                best.longestEvent = std::min(best.longestEvent, times.longestEvent);
                if (run > 0)
                    continue;
                peak = statusMb("VmHWM:");
                base = before;
                // The editor's own buffer: the text and a style byte for each of its bytes.
                const double text = window.editor()->utf8Text().size() / 1048576.0;
                goal = base + 2 * text + 16;
                const QByteArray copy = window.editor()->utf8Text().toByteArray();
                const TextEncoding encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Gbk;
                encodeWrite = bestOf(3, [&] {
                    QFile file(out);
                    file.open(QIODevice::WriteOnly);
                    file.write(DocumentFile::encode(copy, encoding));
                });
                save = bestOf(3, [&] { window.document()->saveToFile(out); });
            }
            // The goal: fully loaded within 1.3 times reading, decoding and the engine's append.
            std::printf("%3d MB %-5s %8.1f ms %7.1f ms %7.1f ms %7.1f ms %7.1f ms %6.2f %6.1f ms "
                        "%7.1f ms %7.1f ms %6.2f %8.0f %8.0f %7.1f ms %9.0f  (before open %.0f)\n",
                        mb, utf8 ? "UTF-8" : "GBK", raw, engine, best.answers, best.firstScreen,
                        best.loaded, best.loaded / (raw + engine), best.longestEvent, encodeWrite,
                        save, save / encodeWrite, peak, goal, wholeRead, wholePeak, base);
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString bigPath = dir.filePath(u"big.html"_s);
    const QString smallPath = dir.filePath(u"small.html"_s);
    const QByteArray big = gbkPage(qsizetype(qEnvironmentVariableIntValue("BENCH_MB")
                                                 ? qEnvironmentVariableIntValue("BENCH_MB")
                                                 : 40)
                                   << 20);
    for (const auto &[path, bytes] :
         {std::pair{bigPath, big}, std::pair{smallPath, gbkPage(1024)}}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }

    const double raw = bestOf(3, [&] {
        QFile file(bigPath);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        QStringDecoder decoder("GB18030");
        const QString text = decoder.decode(bytes);
        Q_UNUSED(text);
    });

    ScriptedUiServices ui;
    if (qEnvironmentVariableIsSet("BENCH_TABLE_ONLY")) {
        openAndSaveTable(dir, ui);
        return 0;
    }
    MainWindow window(&ui);
    window.show();
    const double open = bestOf(3, [&] {
        window.openAtStart(bigPath);
        window.document()->finishLoading();
    });
    const double save =
        bestOf(3, [&] { window.document()->saveToFile(dir.filePath(u"out.html"_s)); });
    const double typingBig = typingCost(window);

    // Crash recovery on the big page: what the UI thread pays for a copy (the snapshot),
    // and the write that runs beside it.
    auto *keeper = window.keepRecoveryCopies(dir.filePath(u"recovery"_s));
    double snapshot = 1e300;
    double recoveryWrite = 1e300;
    for (int i = 0; i < 3; ++i) {
        window.editor()->insertSnippet(u"x"_s);
        QElapsedTimer timer;
        timer.start();
        keeper->writeNow();
        snapshot = std::min(snapshot, timer.nsecsElapsed() / 1e6);
        keeper->waitForWrites();
        recoveryWrite = std::min(recoveryWrite, timer.nsecsElapsed() / 1e6);
    }

    MainWindow smallWindow(&ui);
    smallWindow.show();
    smallWindow.openAtStart(smallPath);
    smallWindow.document()->finishLoading();
    const double typingSmall = typingCost(smallWindow);

    // One very long line against the same bytes in normal lines.
    const QString linesPath = dir.filePath(u"lines.html"_s);
    const QString oneLinePath = dir.filePath(u"oneline.html"_s);
    const qsizetype longSize = qsizetype(qEnvironmentVariableIntValue("BENCH_LONG_MB")
                                             ? qEnvironmentVariableIntValue("BENCH_LONG_MB")
                                             : 50)
                               << 20;
    for (const auto &[path, bytes] :
         {std::pair{linesPath, gbkPage(longSize)}, std::pair{oneLinePath, oneLinePage(longSize)}}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    MainWindow longWindow(&ui);
    longWindow.show();
    const double openLines = openAndShow(longWindow, linesPath);
    const double openOneLine = openAndShow(longWindow, oneLinePath);
    // The same, as the user meets it: does the window stay free while the line arrives?
    LoadTimes oneLineLive;
    {
        MainWindow window(&ui);
        window.show();
        QCoreApplication::processEvents();
        oneLineLive = openLikeAUser(window, oneLinePath);
    }
    const double typingOneLine = typingCost(longWindow, 3);
    // Where a keystroke in that line goes: the engine lays out the head of the line again to
    // place the caret (never more than SourceEditor::VeryLongLine bytes of it), and draws it.
    SourceEditor *longEditor = longWindow.editor();
    const double lineLayout = bestOf(3, [&] {
        longEditor->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 1UL, "a");
        longEditor->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    });
    const double lineRepaint = bestOf(3, [&] { longEditor->viewport()->repaint(); });
    const double statusFigures = bestOf(3, [&] {
        longEditor->caretColumn();
        QCoreApplication::processEvents();
    });

    std::printf("document of %.1f MB (GBK)\n", big.size() / 1048576.0);
    std::printf("  raw read + decode      %9.1f ms\n", raw);
    std::printf("  open in the editor     %9.1f ms   ratio %.2f\n", open, open / raw);
    std::printf("  save (encode + write)  %9.1f ms   ratio %.2f\n", save, save / raw);
    std::printf("recovery copy: UI thread %9.1f ms, whole write %.1f ms\n", snapshot,
                recoveryWrite);
    std::printf("keystroke, 1 KB page     %9.2f us\n", typingSmall);
    std::printf("keystroke, %.0f MB page     %9.2f us   ratio %.2f\n", big.size() / 1048576.0,
                typingBig, typingBig / typingSmall);
    std::printf("%.0f MB in normal lines, open + show %9.1f ms\n", longSize / 1048576.0, openLines);
    std::printf("%.0f MB in one line, open + show     %9.1f ms   ratio %.2f\n",
                longSize / 1048576.0, openOneLine, openOneLine / openLines);
    std::printf("  in a fresh window, shown as it arrives: loaded %.1f ms, longest busy %.1f ms\n",
                oneLineLive.loaded, oneLineLive.longestEvent);
    std::printf("keystroke in that one line         %9.2f us   ratio %.2f to a 1 KB page\n",
                typingOneLine, typingOneLine / typingSmall);
    std::printf(
        "  of which: line layout %.1f ms, repaint %.1f ms, caret column and events %.2f ms\n",
        lineLayout, lineRepaint, statusFigures);
    openAndSaveTable(dir, ui);
    return 0;
}
