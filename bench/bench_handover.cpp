// Handing a file to the running window: from the moment a second `pagewick FILE` starts until
// the running window shows the file, side by side with an empty start of the program (from its
// start until its window's event loop answers). The ratio is the result.
#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "document/DocumentController.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int Runs = 5;

// An empty start: the program is up once its running window answers a hand-over of no file.
double emptyStart(const QTemporaryDir &dir, int run)
{
    const QString settings = dir.filePath(u"empty-%1.ini"_s.arg(run));
    const SingleInstance probe(settings);
    QProcess program;
    QElapsedTimer timer;
    timer.start();
    program.start(QStringLiteral(PAGEWICK_PROGRAM), {u"--config"_s, settings});
    while (!probe.handOver({}, 5000)) {
        if (program.state() == QProcess::NotRunning || timer.elapsed() > 60000)
            return -1;
        QThread::msleep(1);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    program.kill();
    program.waitForFinished();
    return ms;
}

// A hand-over: this process holds the running window, wired as the program wires it.
double handOver(MainWindow &window, const QString &settings, const QString &page)
{
    QProcess program;
    QElapsedTimer timer;
    timer.start();
    program.start(QStringLiteral(PAGEWICK_PROGRAM), {u"--config"_s, settings, page});
    while (window.document()->filePath() != page || window.document()->isLoading()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        if (timer.elapsed() > 60000)
            return -1;
    }
    window.repaint();
    const double ms = timer.nsecsElapsed() / 1e6;
    program.waitForFinished();
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(u"data"_s)));

    const QString settings = dir.filePath(u"running.ini"_s);
    const QString pages[] = {dir.filePath(u"a.html"_s), dir.filePath(u"b.html"_s)};
    for (const QString &page : pages)
        TestKit::writeFile(page, "<html><body><p>a page of 30 bytes</p></body></html>\r\n");

    ScriptedUiServices ui;
    MainWindow window(&ui);
    SingleInstance running(settings);
    QObject::connect(&running, &SingleInstance::filesArrived, &window,
                     [&window](const QStringList &paths) {
                         window.raise();
                         window.activateWindow();
                         if (!window.document()->askToSave())
                             window.openAtStart(paths.constFirst());
                     });
    if (!running.listen()) {
        std::printf("the running window could not listen\n");
        return 1;
    }
    // A page unmodified, as the save prompt would otherwise stop the first hand-over.
    window.openAtStart(pages[1]);
    window.show();
    QCoreApplication::processEvents();

    double empty = 1e300;
    double handed = 1e300;
    for (int run = 0; run < Runs; ++run) {
        empty = std::min(empty, emptyStart(dir, run));
        // Alternate the pages, so that each run opens a file the window does not show.
        handed = std::min(handed, handOver(window, settings, pages[run % 2]));
    }
    std::printf("empty start, until the window answers  %8.1f ms\n", empty);
    std::printf("hand-over, until the file shows         %8.1f ms   ratio %.2f\n", handed,
                handed / empty);
    return 0;
}
