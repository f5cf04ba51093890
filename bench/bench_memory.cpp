// One document's memory: the resident size of a window before and after it opens a large GBK
// page, beside the goal (the empty window, 1.3 times the text in UTF-8 and a style byte for
// each byte of it) and what the allocator holds without using.
//
// BENCH_MB sets the page's size (10 by default). BENCH_EXIT_LOADED=1 ends the program with
// the page open and nothing freed, for heaptrack, whose "leaked" list is then what the open
// document holds: heaptrack ./bench/bench_memory; heaptrack_print -l <file>.
#include "app/MainWindow.h"
#include "BenchKit.h"
#include "document/DocumentController.h"
#include "ScriptedUiServices.h"
#include "toolkit/SourceEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace BenchKit;

namespace {

struct Heap
{
    double inUse;   // handed out from the arenas
    double free;    // held by the arenas, not in use
    double mmapped; // large blocks of their own
};

Heap heap()
{
    const struct mallinfo2 info = mallinfo2();
    return {info.uordblks / 1048576.0, info.fordblks / 1048576.0, info.hblkhd / 1048576.0};
}

void print(const char *what, double resident)
{
    const Heap now = heap();
    // Anonymous memory is the program's own; file pages are mostly the fonts' glyph outlines.
    std::printf("%-30s RSS %6.1f MB (anonymous %6.1f, files %5.1f)   heap in use %5.1f, free in "
                "arenas %5.1f, mmapped %5.1f\n",
                what, resident, statusMb("RssAnon:"), statusMb("RssFile:") + statusMb("RssShmem:"),
                now.inUse, now.free, now.mmapped);
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const int mb =
        qEnvironmentVariableIntValue("BENCH_MB") ? qEnvironmentVariableIntValue("BENCH_MB") : 10;
    const QString path = dir.filePath(u"page.html"_s);
    {
        QFile file(path);
        const QByteArray bytes = gbkPage(qsizetype(mb) << 20);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }

    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    settle();
    malloc_trim(0);
    const double empty = residentMb();
    print("empty window", empty);

    QElapsedTimer timer;
    timer.start();
    window.openAtStart(path);
    while (window.document()->isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    window.editor()->repaint();
    const double loadMs = timer.nsecsElapsed() / 1e6;
    settle();
    const double opened = residentMb();
    print("page open", opened);
    std::printf("(opened and painted in %.1f ms)\n", loadMs);
    const double text = window.editor()->utf8Text().size() / 1048576.0;
    if (qEnvironmentVariableIntValue("BENCH_EXIT_LOADED"))
        ::_exit(0);
    malloc_trim(0);
    const double trimmed = residentMb();
    print("page open, allocator trimmed", trimmed);

    const double goal = empty + 1.3 * text + text;
    std::printf("%d MB GBK page: %.1f MB of UTF-8 text; the document costs %.1f MB (%.1f once "
                "trimmed), goal %.1f MB: ratio %.2f\n",
                mb, text, opened - empty, trimmed - empty, goal - empty,
                (opened - empty) / (goal - empty));
    return 0;
}
