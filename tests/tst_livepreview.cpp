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
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QVariant evaluate(LivePreviewPane *pane, const QString &script)
{
    QVariant result;
    bool done = false;
    pane->engine()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 30000))
        return u"<no answer>"_s;
    return result;
}

bool waitForRefresh(LivePreviewPane *pane)
{
    QSignalSpy refreshed(pane, &LivePreviewPane::refreshed);
    return refreshed.wait(30000) && refreshed.constFirst().constFirst().toBool();
}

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

QTEST_MAIN(LivePreviewTest)
#include "tst_livepreview.moc"
