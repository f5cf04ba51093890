/*
 * Clicks toolbar buttons of a shown main window, one data row per button, and checks that the
 * expected modal dialog appears and is gone again after it is rejected. A row names the toolbar
 * page, the button's tooltip, the dialog's object name and its window title.
 */
#include "ScriptedUiServices.h"
#include "app/MainWindow.h"
#include "snippets/SnippetToolbar.h"
#include "TestKit.h"

#include <QDialog>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// Each toolbar button that opens a dialog opens the same dialog as its menu item: built
// fresh, modal over the main window.
class ToolbarOpenersTest : public QObject
{
    Q_OBJECT

private slots:
    void buttonOpensItsDialog_data();
    void buttonOpensItsDialog();
};

void ToolbarOpenersTest::buttonOpensItsDialog_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("title");
    // Positions of the pages in the toolbar; reordering the pages means changing these numbers.
    const int common = 0, form = 2, media = 4;
    QTest::newRow("超连接") << common << u"超连接"_s << u"HyperlinkDialog"_s << u"超连接"_s;
    QTest::newRow("E-mail") << common << u"E-mail"_s << u"EmailLinkDialog"_s << u"E-mail连接"_s;
    QTest::newRow("命名标记") << common << u"命名标记"_s << u"AnchorDialog"_s << u"命名标记"_s;
    QTest::newRow("图片") << common << u"图片"_s << u"ImageDialog"_s << u"图片设置"_s;
    QTest::newRow("flash元素") << common << u"flash元素"_s << u"FlashDialog"_s << u"flash元素"_s;
    QTest::newRow("脚本") << common << u"脚本"_s << u"ScriptDialog"_s << u"脚本设置"_s;
    QTest::newRow("日期") << common << u"日期"_s << u"DateDialog"_s << u"日期"_s;
    QTest::newRow("表域") << form << u"表域"_s << u"FormDialog"_s << u"表域"_s;
    QTest::newRow("文本框") << form << u"文本框"_s << u"TextFieldDialog"_s << u"文本框"_s;
    QTest::newRow("按钮") << form << u"按钮"_s << u"ButtonDialog"_s << u"按钮"_s;
    // Tooltip and title differ here, which is why they are separate columns.
    QTest::newRow("分组框") << form << u"分组框"_s << u"LabelDialog"_s << u"标签"_s;
    QTest::newRow("下拉框") << form << u"下拉框"_s << u"DropDownDialog"_s << u"下拉框"_s;
    QTest::newRow("媒体 flash") << media << u"flash"_s << u"FlashDialog"_s << u"flash元素"_s;
    QTest::newRow("mp") << media << u"mp"_s << u"VideoDialog"_s << u"插入的mp媒体"_s;
    QTest::newRow("背景音乐") << media << u"背景音乐"_s << u"BackgroundSoundDialog"_s
                          << u"背景音乐"_s;
}

void ToolbarOpenersTest::buttonOpensItsDialog()
{
    QFETCH(int, page);
    QFETCH(QString, tooltip);
    QFETCH(QString, dialog);
    QFETCH(QString, title);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    // The page must be in front before the click, as its buttons are not visible otherwise.
    window.snippetToolbar()->setCurrentIndex(page);
    QToolButton *button = nullptr;
    // The tooltip has to be unique within the page: with two matches the later button wins, with
    // none the pointer stays null and the test stops below.
    for (QToolButton *candidate : window.snippetToolbar()->buttons(page)) {
        if (candidate->toolTip() == tooltip)
            button = candidate;
    }
    QVERIFY(button);
    // The checks that follow run while the dialog is open, so opening it must return at once and
    // not wait for an answer.
    QTest::mouseClick(button, Qt::LeftButton);

    auto *opened = window.findChild<QDialog *>(dialog);
    QVERIFY(opened);
    QVERIFY(opened->isVisible());
    QVERIFY(opened->isModal());
    QCOMPARE(opened->windowTitle(), title);
    opened->reject();
    TestKit::settle();
    // Searches by name again after deletion; a dialog that was merely hidden would still be found.
    QVERIFY(!window.findChild<QDialog *>(dialog));
}

QTEST_MAIN(ToolbarOpenersTest)
#include "tst_toolbar_openers.moc"
