// Many pages in one window: the resident memory of 50 open pages of 100 KB against 50 times
// one page opened alone, the time a switch of tabs takes to show the new tab, and a start with
// a session of 20 pages against an empty start. Ratios are the result.
#include "app/MainWindow.h"
#include "BenchKit.h"
#include "document/DocumentController.h"
#include "ScriptedUiServices.h"
#include "toolkit/Settings.h"
#include "toolkit/SourceEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>

using namespace Qt::StringLiterals;

using namespace BenchKit;

namespace {

// Lets the window finish what it queued (background loads, painting).
void settle(int ms = 50)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

double residentSettled()
{
    settle();
    malloc_trim(0);
    return residentMb();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    constexpr int Pages = 50;
    QStringList paths;
    for (int i = 0; i < Pages; ++i) {
        const QString path = dir.filePath(u"page%1.htm"_s.arg(i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(gbkPage(100 << 10, QByteArray::number(i))) < 0)
            return 1;
        paths << path;
    }

    // Memory: one page alone, then fifty.
    double empty = 0;
    double one = 0;
    {
        ScriptedUiServices ui;
        MainWindow window(&ui);
        window.show();
        empty = residentSettled();
        window.openInTab(paths.constFirst());
        one = residentSettled() - empty;
    }
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    const double emptyAgain = residentSettled();
    for (const QString &path : std::as_const(paths))
        window.openInTab(path);
    const double fifty = residentSettled() - emptyAgain;
    std::printf(
        "%d pages of 100 KB: %.1f MB beyond the empty window (%.1f MB); one alone %.1f MB\n", Pages,
        fifty, emptyAgain, one);
    std::printf("  resident / (empty + %d x one): %.2f  (goal <= 1.5)\n", Pages,
                (emptyAgain + fifty) / (emptyAgain + Pages * one));

    // Switching: the new tab shown, painted, its status figures current.
    double worst = 0;
    double total = 0;
    for (int i = 0; i < Pages; ++i) {
        QElapsedTimer timer;
        timer.start();
        window.setCurrentDocument(window.documentAt((window.currentIndex() + 1) % Pages));
        window.editor()->repaint();
        QApplication::processEvents();
        const double ms = timer.nsecsElapsed() / 1e6;
        worst = std::max(worst, ms);
        total += ms;
    }
    std::printf("switching tabs: mean %.2f ms, worst %.2f ms  (goal <= 16 ms)\n", total / Pages,
                worst);

    // Start-up: an empty start against one with a session of 20 pages: the window shown with
    // its current tab, then every tab read.
    double allRead = 0;
    const auto start = [&](bool session) {
        QTemporaryDir config;
        Settings settings(config.filePath(u"pagewick.ini"_s));
        if (session) {
            QList<Settings::SessionFile> files;
            for (int i = 0; i < 20; ++i)
                files.append({paths[i], 1, 0});
            settings.setSession(files, 0);
        }
        QElapsedTimer timer;
        timer.start();
        ScriptedUiServices startUi;
        MainWindow started(&startUi, &settings);
        started.show();
        started.openAtStartUp({});
        started.editor()->repaint();
        const double shown = timer.nsecsElapsed() / 1e6;
        while (session && started.documentCount() < 20)
            QApplication::processEvents();
        if (session)
            allRead = timer.nsecsElapsed() / 1e6;
        return shown;
    };
    double emptyStart = 1e300;
    double sessionStart = 1e300;
    for (int i = 0; i < 3; ++i) {
        emptyStart = std::min(emptyStart, start(false));
        sessionStart = std::min(sessionStart, start(true));
    }
    std::printf("start: empty %.1f ms, with a session of 20 pages %.1f ms, ratio %.2f  (goal <= "
                "1.2); all 20 tabs read after %.1f ms\n",
                emptyStart, sessionStart, sessionStart / emptyStart, allRead);
    return 0;
}
