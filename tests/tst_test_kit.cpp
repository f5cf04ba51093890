/*
 * Checks two promises of the test kit: an unscripted yes/no question is recorded as a failure and
 * answered with no, and screenshots are written only when an environment variable names a folder.
 */
#include "ScriptedUiServices.h"
#include "TestKit.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The kit itself: a question nobody scripted must fail the test that asked it.
class TestKitTest : public QObject
{
    Q_OBJECT

private slots:
    void unscriptedQuestionFailsTheTest();
    void screenshotsStayOffUnlessAsked();
};

void TestKitTest::unscriptedQuestionFailsTheTest()
{
    ScriptedUiServices ui;
    // Consumed by the next check, which askYesNo() has to fail; otherwise the QVERIFY below would
    // count as an unexpected pass.
    QEXPECT_FAIL("", "nothing was scripted for this question", Continue);
    const bool answer = ui.askYesNo(nullptr, u"询问"_s, u"仍要打开吗？"_s);
    QVERIFY(!answer); // answered as the user's cancel, so nothing blocks
    QCOMPARE(ui.unexpected, 1);
    QCOMPARE(ui.questions, QStringList{u"仍要打开吗？"_s});
}

void TestKitTest::screenshotsStayOffUnlessAsked()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QWidget widget;
    widget.resize(40, 30);
    qunsetenv("PAGEWICK_TEST_SCREENSHOTS");
    TestKit::screenshot(&widget, u"off"_s);
    QVERIFY(QDir(dir.path()).isEmpty());
    qputenv("PAGEWICK_TEST_SCREENSHOTS", QFile::encodeName(dir.path()));
    TestKit::screenshot(&widget, u"on"_s);
    // Cleared before the check, because a failing QVERIFY returns at once and would leave the
    // variable set.
    qunsetenv("PAGEWICK_TEST_SCREENSHOTS");
    QVERIFY(QFile::exists(dir.filePath(u"on.png"_s)));
}

QTEST_MAIN(TestKitTest)
#include "tst_test_kit.moc"
