/*
 * Opens the main window with scripted user-interface services and checks the document it starts
 * with: its exact bytes, what the status bar shows for it and its modified state. A screenshot is
 * taken once the checks pass.
 */
#include "app/MainWindow.h"
#include "core/Templates.h"
#include "document/DocumentController.h"
#include "document/StatusBar.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/SourceEditor.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void startsWithTheHtmlTemplate();
};

void StartupTest::startsWithTheHtmlTemplate()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QCoreApplication::processEvents();
    const QByteArray expected =
        "<html>\r\n<head>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
        "<meta name=\"GENERATOR\" content=\"Qelt\">\r\n"
        "<meta http-equiv=\"ProgId\" content=\"Qelt.Editor.Document\">\r\n"
        "<title>New Page 1</title>\r\n</head>\r\n\r\n<body>\r\n\r\n</body>\r\n</html>\r\n";
    // Ties the literal to the size panel below: 251 bytes round to 0.25k.
    QCOMPARE(expected.size(), 251);
    QCOMPARE(window.editor()->utf8Text().toByteArray(), expected);
    QCOMPARE(window.statusPanels()->panelText(StatusBar::Size), u"0.25k"_s);
    // Twelve lines end in CR LF and the empty one after the last makes thirteen; the caret starts
    // there.
    QCOMPARE(window.statusPanels()->panelText(StatusBar::LineCount), u"13"_s);
    QCOMPARE(window.statusPanels()->panelText(StatusBar::CaretLine), u"13"_s);
    QVERIFY(window.document()->isModified());
    TestKit::screenshot(&window, u"startup"_s);
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
