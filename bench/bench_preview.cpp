// What the live preview costs: resident memory once the window is up, then after the preview
// first opens and draws a page, and how long that first opening takes.
#include "app/MainWindow.h"
#include "BenchKit.h"
#include "core/ActionIds.h"
#include "document/LivePreviewPane.h"
#include "document/PreviewEngineLoader.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTextStream>
#include <QtTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace BenchKit;

int main(int argc, char **argv)
{
    // The engine will not start its sandbox as root; a benchmark run by root goes without it.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    PreviewEngineLoader::setPluginFile(QStringLiteral(PAGEWICK_PREVIEW_PLUGIN));

    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    TestKit::setWholeText(window.editor(), u"<html><body><p>预览</p></body></html>"_s);
    QApplication::processEvents();
    const double atStart = residentMb();

    QElapsedTimer timer;
    timer.start();
    window.commands().run(QString::fromLatin1(ActionId::LivePreview));
    LivePreviewPane *pane = window.livePreview();
    if (!pane->engine()) {
        QTextStream(stderr) << pane->errorText() << '\n';
        return 1;
    }
    QSignalSpy refreshed(pane, &LivePreviewPane::refreshed);
    if (!refreshed.wait(60000))
        return 1;
    const qint64 firstPage = timer.elapsed();
    const double withPane = residentMb();

    QTextStream(stdout) << u"live preview: RSS %1 MB with the window up, %2 MB (+%3) with the "
                           "preview open; first page drawn %4 ms after opening\n"_s
                               .arg(atStart, 0, 'f', 1)
                               .arg(withPane, 0, 'f', 1)
                               .arg(withPane - atStart, 0, 'f', 1)
                               .arg(firstPage);
    return 0;
}
