#include "app/MainWindow.h"
#include "core/ActionIds.h"
#include "core/PreviewPage.h"
#include "document/DocumentController.h"
#include "document/LivePreviewPane.h"
#include "document/PreviewEngine.h"
#include "document/PreviewEngineLoader.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/Settings.h"
#include "toolkit/SourceEditor.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QtTest>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The script's value, or "<no answer>" when none came in `waitMs`. An answer that comes later
// lands in state of its own, not in this function's frame.
QVariant evaluate(LivePreviewPane *pane, const QString &script, int waitMs = 30000)
{
    struct Answer
    {
        QVariant value;
        bool done = false;
    };
    auto answer = std::make_shared<Answer>();
    pane->engine()->runJavaScript(script, [answer](const QVariant &value) {
        answer->value = value;
        answer->done = true;
    });
    if (!QTest::qWaitFor([&] { return answer->done; }, waitMs))
        return u"<no answer>"_s;
    return answer->value;
}

// The text of the page's element "t", once it is `expected` or patience runs out; asked again
// and again, as a renderer that does not answer leaves a question unanswered.
QString shownText(LivePreviewPane *pane, const QString &expected)
{
    QString shown;
    QDeadlineTimer patience(90000);
    while (shown != expected && !patience.hasExpired())
        shown = evaluate(pane, u"document.getElementById('t')?.textContent"_s, 1000).toString();
    return shown;
}

bool waitForRefresh(LivePreviewPane *pane)
{
    QSignalSpy refreshed(pane, &LivePreviewPane::refreshed);
    return refreshed.wait(30000) && refreshed.constFirst().constFirst().toBool();
}

// The engine's page, reached by its meta-object: the test does not link the engine.
QObject *enginePage(LivePreviewPane *pane)
{
    const QList<QObject *> objects = pane->findChildren<QObject *>();
    for (QObject *object : objects) {
        if (object->inherits("QWebEnginePage"))
            return object;
    }
    return nullptr;
}

// The child of the start-up tests: the window with the engine's plugin, as the program has
// it; opens the preview by its command and says what the pane shows. Exits 0 only if the
// process is still there once the pane has had its chance to show a page.
int runPreviewChild(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    PreviewEngineLoader::setPluginFile(QStringLiteral(PAGEWICK_PREVIEW_PLUGIN));
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    TestKit::setWholeText(window.editor(), u"<p>页</p>"_s);
    window.commands().run(QString::fromLatin1(ActionId::LivePreview));
    LivePreviewPane *pane = window.livePreview();
    if (!pane)
        return 2;
    if (pane->engine()) {
        QSignalSpy refreshed(pane, &LivePreviewPane::refreshed);
        refreshed.wait(30000);
    }
    auto *message = pane->findChild<QLabel *>(u"previewError"_s);
    const bool shown = message && QTest::qWaitFor([message] { return message->isVisible(); }, 5000);
    auto *openInBrowser = pane->findChild<QPushButton *>(u"openInBrowserButton"_s);
    const QString said = u"message: %1\nbrowser button: %2\n"_s.arg(
        shown ? message->text() : u"<none>"_s,
        openInBrowser && openInBrowser->isEnabled() ? u"enabled"_s : u"disabled"_s);
    std::fputs(said.toUtf8().constData(), stdout);
    std::fflush(stdout);
    return 0;
}

// Counts the native surface of a window being made or destroyed.
struct SurfaceWatch : QObject
{
    explicit SurfaceWatch(QWindow *window) { window->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::PlatformSurface)
            ++surfaceEvents;
        return false;
    }
    int surfaceEvents = 0;
};

} // namespace

// The engine runs as root in CI only with its sandbox off: the test's environment says so.
class LivePreviewTest : public QObject
{
    Q_OBJECT

public:
    // Before the application exists, as the program's main() does: the engine shares its GL
    // contexts with the window.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void init() { PreviewEngineLoader::setPluginFile(QStringLiteral(PAGEWICK_PREVIEW_PLUGIN)); }
    void saysWhyWhenTheEngineCannotStart_data();
    void saysWhyWhenTheEngineCannotStart();
    void rendersTheTextWithAspPlaceholders();
    void loadsNothingFromOutsideUnlessAllowed();
    void rendersAPageOverTwoMegabytes();
    void opensAnUnsavedPageAsATemporaryCopy();
    void opensWithoutRecreatingTheWindow();
    void comesBackAfterAHungScript();
    void saysSoWhenAPageHangsItself();
    void refusesWhatWouldEndTheProgram_data();
    void refusesWhatWouldEndTheProgram();
};

void LivePreviewTest::saysWhyWhenTheEngineCannotStart_data()
{
    QTest::addColumn<QByteArray>("pluginBytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing") << QByteArray() << u"找不到预览组件"_s;
    QTest::newRow("not a library") << QByteArray("not a plugin") << u"无法加载预览组件"_s;
}

void LivePreviewTest::saysWhyWhenTheEngineCannotStart()
{
    QFETCH(QByteArray, pluginBytes);
    QFETCH(QString, expected);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString plugin = temp.filePath(QString::fromLatin1(PreviewEngineLoader::FileName));
    if (!pluginBytes.isEmpty())
        TestKit::writeFile(plugin, pluginBytes);
    PreviewEngineLoader::setPluginFile(plugin);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    TestKit::setWholeText(window.editor(), u"<p>页</p>"_s);
    window.commands().run(QString::fromLatin1(ActionId::LivePreview));
    LivePreviewPane *pane = window.livePreview();
    QVERIFY(pane);
    QVERIFY(!pane->engine());
    auto *message = pane->findChild<QLabel *>(u"previewError"_s);
    QVERIFY(message);
    QTRY_VERIFY(message->isVisible());
    QVERIFY2(message->text().startsWith(u"无法启动预览："_s + expected),
             qPrintable(message->text()));
    QVERIFY(message->text().contains(QDir::toNativeSeparators(plugin)));
    QCOMPARE(pane->errorText(), message->text().mid(7));

    // The rest of the window works on: typing, closing the pane, opening the page elsewhere.
    TestKit::setWholeText(window.editor(), u"<p>改</p>"_s);
    auto *button = pane->findChild<QPushButton *>(u"openInBrowserButton"_s);
    QVERIFY(button && button->isEnabled());
    button->click();
    QCOMPARE(ui.desktopOpened.size(), 1);
    window.commands().run(QString::fromLatin1(ActionId::LivePreview));
    QVERIFY(!pane->isVisible());
}

void LivePreviewTest::rendersTheTextWithAspPlaceholders()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    TestKit::setWholeText(window.editor(),
                          u"<html><body><p id=\"t\">你好<%= name %></p></body></html>"_s);
    window.commands().run(QString::fromLatin1(ActionId::LivePreview));
    LivePreviewPane *pane = window.livePreview();
    QVERIFY(pane);
    QVERIFY(window.findChild<QSplitter *>(u"previewSplitter"_s));
    QVERIFY(waitForRefresh(pane));
    QCOMPARE(evaluate(pane, u"document.getElementById('t').textContent"_s).toString(),
             u"你好<%= name %>"_s);

    // Typing reaches the pane after the pause.
    TestKit::setWholeText(window.editor(), u"<p id=\"t\">改了</p>"_s);
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(pane, u"document.getElementById('t').textContent"_s).toString(), u"改了"_s, 30000);

    // F12 again closes it; the editor stays.
    window.commands().run(QString::fromLatin1(ActionId::LivePreview));
    QVERIFY(!pane->isVisible());
    QVERIFY(window.editor()->isVisible());
}

void LivePreviewTest::loadsNothingFromOutsideUnlessAllowed()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QVERIFY(QDir(temp.path()).mkpath(u"site"_s));
    QVERIFY(QDir(temp.path()).mkpath(u"other"_s));
    const QString inside = temp.filePath(u"site/in.css"_s);
    const QString outside = temp.filePath(u"other/out.css"_s);
    const QString outsideImage = temp.filePath(u"other/out.png"_s);
    TestKit::writeFile(inside, "#a { color: red }");
    TestKit::writeFile(outside, "#b { color: red }");
    TestKit::writeFile(outsideImage, "not really a picture");
    const QString page = temp.filePath(u"site/page.html"_s);
    const QString remote = u"http://example.invalid/remote.png"_s;
    TestKit::writeFile(page, "<html><head><link rel=\"stylesheet\" href=\"in.css\">"
                             "<link rel=\"stylesheet\" href=\"../other/out.css\"></head>"
                             "<body><img src=\"" +
                                 remote.toLatin1() + "\"><img src=\"" +
                                 QUrl::fromLocalFile(outsideImage).toEncoded() +
                                 "\"><p id=\"a\">a</p><p id=\"b\">b</p></body></html>");

    QTemporaryDir config;
    QVERIFY(config.isValid());
    Settings settings(config.filePath(u"pagewick.ini"_s));
    ScriptedUiServices ui;
    MainWindow window(&ui, &settings);
    window.show();
    QVERIFY(window.openAtStart(page));
    window.commands().run(QString::fromLatin1(ActionId::LivePreview));
    LivePreviewPane *pane = window.livePreview();
    QVERIFY(!pane->allowsOutside());
    QVERIFY(waitForRefresh(pane));
    // The style sheet beside the page applies; the one outside the folder does not.
    const QString colours = u"getComputedStyle(document.getElementById('a')).color + ' ' + "
                            "getComputedStyle(document.getElementById('b')).color"_s;
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(pane, colours).toString(), u"rgb(255, 0, 0) rgb(0, 0, 0)"_s,
                              30000);
    // Nothing from outside got through: the files outside were asked for and refused, and the
    // remote picture was never let out (the engine does not even ask for it).
    const QString relativeOut =
        PreviewPage::pageUrl(page).resolved(QUrl(u"../other/out.css"_s)).toString();
    const QString absoluteOut = QUrl::fromLocalFile(outsideImage).toString();
    QTRY_VERIFY2_WITH_TIMEOUT(pane->blockedRequests().contains(relativeOut) &&
                                  pane->blockedRequests().contains(absoluteOut),
                              qPrintable(pane->blockedRequests().join(u' ')), 30000);
    for (const QString &url : {remote, relativeOut, absoluteOut})
        QVERIFY2(!pane->allowedRequests().contains(url), qPrintable(url));
    QVERIFY2(pane->allowedRequests().contains(
                 PreviewPage::pageUrl(page).resolved(QUrl(u"in.css"_s)).toString()),
             qPrintable(pane->allowedRequests().join(u' ')));

    // Allowed: everything is asked for and let through, and the choice is kept.
    pane->clearRequestLog();
    pane->setAllowOutside(true);
    QVERIFY(settings.previewAllowsOutside());
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(pane, colours).toString(),
                              u"rgb(255, 0, 0) rgb(255, 0, 0)"_s, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(pane->allowedRequests().contains(remote), 30000);
    QVERIFY(pane->allowedRequests().contains(relativeOut));
    QVERIFY(pane->allowedRequests().contains(absoluteOut));
    QVERIFY(pane->blockedRequests().isEmpty());

    // The next window opens its preview with the switch as it was left.
    MainWindow second(&ui, &settings);
    second.commands().run(QString::fromLatin1(ActionId::LivePreview));
    QVERIFY(second.livePreview()->allowsOutside());
    second.livePreview()->setAllowOutside(false);
    QVERIFY(!settings.previewAllowsOutside());
}

void LivePreviewTest::rendersAPageOverTwoMegabytes()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    TestKit::writeFile(temp.filePath(u"in.css"_s), "#end { color: red }");
    QByteArray bytes = "<html><head><link rel=\"stylesheet\" href=\"in.css\"></head><body>\n";
    while (bytes.size() < 3 * 1024 * 1024)
        bytes += "<p>filler filler filler filler filler filler filler filler filler</p>\n";
    bytes += "<p id=\"end\">end</p></body></html>\n";
    const QString page = temp.filePath(u"big.html"_s);
    TestKit::writeFile(page, bytes);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QVERIFY(window.openAtStart(page));
    window.commands().run(QString::fromLatin1(ActionId::LivePreview));
    LivePreviewPane *pane = window.livePreview();
    QVERIFY(waitForRefresh(pane));
    QCOMPARE(evaluate(pane, u"document.getElementById('end').textContent + ' ' + "
                            "getComputedStyle(document.getElementById('end')).color"_s)
                 .toString(),
             u"end rgb(255, 0, 0)"_s);
}

void LivePreviewTest::opensAnUnsavedPageAsATemporaryCopy()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    TestKit::setWholeText(window.editor(), u"<p>未保存</p>"_s);
    window.commands().run(QString::fromLatin1(ActionId::LivePreview));
    LivePreviewPane *pane = window.livePreview();
    QVERIFY(waitForRefresh(pane));
    auto *button = pane->findChild<QPushButton *>(u"openInBrowserButton"_s);
    QVERIFY(button);
    button->click();
    QCOMPARE(ui.desktopOpened.size(), 1);
    QFile copy(ui.desktopOpened.constFirst());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("<p>\xce\xb4\xb1\xa3\xb4\xe6</p>"));
}

// A GPU-composited view would turn the main window to GPU composition, which Qt does by
// destroying and re-creating its native window. The offscreen platform has no GPU composition,
// so there the window stays either way; on a display (xcb) the check below failed before.
void LivePreviewTest::opensWithoutRecreatingTheWindow()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWindow *handle = window.windowHandle();
    QVERIFY(handle);
    const WId id = window.winId();
    SurfaceWatch watch(handle);

    TestKit::setWholeText(window.editor(), u"<p id=\"t\">页</p>"_s);
    window.commands().run(QString::fromLatin1(ActionId::LivePreview));
    LivePreviewPane *pane = window.livePreview();
    QVERIFY(waitForRefresh(pane));
    QCOMPARE(evaluate(pane, u"document.getElementById('t').textContent"_s).toString(), u"页"_s);
    QCOMPARE(window.windowHandle(), handle);
    QCOMPARE(window.winId(), id);
    QCOMPARE(watch.surfaceEvents, 0);
    QCOMPARE(handle->surfaceType(), QSurface::RasterSurface);
    QCOMPARE(window.focusWidget(), window.editor());
    // The page is drawn, not only loaded.
    TestKit::setWholeText(window.editor(), u"<body style=\"background:#ff0000\"></body>"_s);
    QVERIFY(waitForRefresh(pane));
    QWidget *view = pane->engine()->widget();
    QTRY_COMPARE_WITH_TIMEOUT(
        view->grab().toImage().pixelColor(view->width() / 2, view->height() / 2), QColor(Qt::red),
        20000);
}

void LivePreviewTest::comesBackAfterAHungScript()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    // A half-typed loop: the page's script never returns.
    TestKit::setWholeText(
        window.editor(),
        u"<p id=\"t\">前</p><script>document.title = 'loop'; for (;;) {}</script>"_s);
    window.commands().run(QString::fromLatin1(ActionId::LivePreview));
    LivePreviewPane *pane = window.livePreview();
    QVERIFY(pane->engine());
    QObject *page = enginePage(pane);
    QVERIFY(page);
    QSignalSpy title(page, SIGNAL(titleChanged(QString)));
    QTRY_VERIFY_WITH_TIMEOUT(!title.isEmpty() && title.constLast().constFirst() == u"loop"_s,
                             30000);

    // The loop is fixed: the new text reaches the pane.
    TestKit::setWholeText(window.editor(), u"<p id=\"t\">后</p>"_s);
    QCOMPARE(shownText(pane, u"后"_s), u"后"_s);
    // The renderer was replaced on purpose: nothing tells of a crash.
    auto *note = pane->findChild<QLabel *>(u"previewNote"_s);
    QVERIFY(note);
    QCOMPARE(note->text(), u"文档尚未保存，相对链接无法解析。"_s);
    QVERIFY(!pane->findChild<QPushButton *>(u"reloadButton"_s)->isVisible());
}

void LivePreviewTest::saysSoWhenAPageHangsItself()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    TestKit::setWholeText(window.editor(), u"<p>前</p><script>for (;;) {}</script>"_s);
    window.commands().run(QString::fromLatin1(ActionId::LivePreview));
    LivePreviewPane *pane = window.livePreview();
    QVERIFY(pane->engine());
    // Tried once more on a fresh renderer, then stopped with a reason, not retried for ever.
    auto *note = pane->findChild<QLabel *>(u"previewNote"_s);
    auto *reload = pane->findChild<QPushButton *>(u"reloadButton"_s);
    QVERIFY(note && reload);
    QTRY_VERIFY_WITH_TIMEOUT(note->isVisible() && reload->isVisible(), 60000);
    QCOMPARE(note->text(), u"页面的脚本长时间没有响应，预览已停止。修改文本或按“重新加载”再试。"_s);

    TestKit::setWholeText(window.editor(), u"<p id=\"t\">后</p>"_s);
    QCOMPARE(shownText(pane, u"后"_s), u"后"_s);
    QVERIFY(!reload->isVisible());
}

void LivePreviewTest::refusesWhatWouldEndTheProgram_data()
{
    QTest::addColumn<bool>("asRoot");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("expected");
    // As an administrator editing pages with sudo: the sandbox is on, as the program leaves it.
    QTest::newRow("root") << true << QStringList() << u"以 root 身份运行时无法启动预览："_s;
    QTest::newRow("root, flags without --no-sandbox")
        << true << QStringList{u"QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu"_s}
        << u"以 root 身份运行时无法启动预览："_s;
    QTest::newRow("no helper program")
        << false
        << QStringList{u"QTWEBENGINE_DISABLE_SANDBOX=1"_s,
                       u"QTWEBENGINEPROCESS_PATH=/nonexistent/QtWebEngineProcess"_s}
        << u"无法启动预览：找不到浏览器引擎的辅助程序 QtWebEngineProcess"_s;
    QTest::newRow("no resources")
        << false
        << QStringList{u"QTWEBENGINE_DISABLE_SANDBOX=1"_s,
                       u"QTWEBENGINE_RESOURCES_PATH=/nonexistent"_s}
        << u"无法启动预览：找不到浏览器引擎的资源文件 qtwebengine_resources.pak"_s;
}

void LivePreviewTest::refusesWhatWouldEndTheProgram()
{
    QFETCH(bool, asRoot);
    QFETCH(QStringList, environment);
    QFETCH(QString, expected);
    if (asRoot && ::geteuid() != 0)
        QSKIP("needs root: the engine's refusal to run as root is what is tested");

    // The engine's own settings come only from the row; the rest of the environment stays.
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : childEnvironment.keys()) {
        if (name.startsWith(u"QTWEBENGINE"_s))
            childEnvironment.remove(name);
    }
    for (const QString &setting : std::as_const(environment)) {
        const qsizetype equals = setting.indexOf(u'=');
        childEnvironment.insert(setting.left(equals), setting.mid(equals + 1));
    }
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({u"--preview-child"_s});
    child.setProcessEnvironment(childEnvironment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(120000));
    const QString said = QString::fromUtf8(child.readAllStandardOutput());
    // The program lives on, says why there is no page, and still opens it elsewhere.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0,
             qPrintable(u"exit code %1; %2"_s.arg(child.exitCode()).arg(said)));
    QVERIFY2(said.startsWith(u"message: "_s + expected), qPrintable(said));
    QVERIFY2(said.contains(u"browser button: enabled"_s), qPrintable(said));
}

int main(int argc, char *argv[])
{
    if (argc >= 2 && qstrcmp(argv[1], "--preview-child") == 0)
        return runPreviewChild(argc, argv);
    LivePreviewTest::initMain();
    QApplication app(argc, argv);
    LivePreviewTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_livepreview.moc"
