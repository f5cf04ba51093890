#include "app/MainWindow.h"
#include "core/ActionIds.h"
#include "document/DocumentController.h"
#include "document/LivePreviewPane.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/SourceEditor.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QtTest>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &value) {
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

private slots:
    void rendersTheTextWithAspPlaceholders();
    void loadsNothingFromOutsideUnlessAllowed();
    void opensAnUnsavedPageAsATemporaryCopy();
};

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
    QCOMPARE(
        evaluate(pane->view()->page(), u"document.getElementById('t').textContent"_s).toString(),
        u"你好<%= name %>"_s);

    // Typing reaches the pane after the pause.
    TestKit::setWholeText(window.editor(), u"<p id=\"t\">改了</p>"_s);
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(pane->view()->page(), u"document.getElementById('t').textContent"_s).toString(),
        u"改了"_s, 30000);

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
    for (const QString &path : {inside, outside}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(path == inside ? "#a { color: red }" : "#b { color: red }");
    }
    const QString page = temp.filePath(u"site/page.html"_s);
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "<html><head><link rel=\"stylesheet\" href=\"in.css\">"
        "<link rel=\"stylesheet\" href=\"../other/out.css\"></head>"
        "<body><img src=\"http://example.invalid/remote.png\"><p id=\"a\">a</p><p id=\"b\">b</p>"
        "</body></html>");
    file.close();

    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QVERIFY(window.openAtStart(page));
    window.commands().run(QString::fromLatin1(ActionId::LivePreview));
    LivePreviewPane *pane = window.livePreview();
    QVERIFY(waitForRefresh(pane));
    // The style sheet beside the page applies; the one outside the folder does not.
    const QString colours = u"getComputedStyle(document.getElementById('a')).color + ' ' + "
                            "getComputedStyle(document.getElementById('b')).color"_s;
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(pane->view()->page(), colours).toString(),
                              u"rgb(255, 0, 0) rgb(0, 0, 0)"_s, 30000);
    QVERIFY(!pane->blockedRequests().contains(QUrl::fromLocalFile(inside).toString()));

    pane->setAllowOutside(true);
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(pane->view()->page(), colours).toString(),
                              u"rgb(255, 0, 0) rgb(255, 0, 0)"_s, 30000);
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
