/*
 * Runs the markup check through a real MainWindow: a page goes into the editor, the CheckMarkup
 * command runs, and the panel is read once its checked signal has come. The result arrives through
 * the event loop, so between the command and the signal the panel still shows its waiting text.
 * The window has no panel until the command has run, so the tests fetch it only afterwards. Item
 * signals then lead back from the rows to the editor's caret.
 */
#include "app/MainWindow.h"
#include "core/ActionIds.h"
#include "document/MarkupCheckPanel.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/SourceEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

// Expected texts are the very Chinese strings on screen, so rewording a message or caption means
// changing them here too.
class MarkupCheckPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void listsProblemsAndMovesTheCaret();
    void cleanPageSaysSo();
    void severitiesCountFilterAndFold();
    void statusIsHeardByScreenReaders();
    void keepsTheLayoutUntilUsed();
};

void MarkupCheckPanelTest::listsProblemsAndMovesTheCaret()
{
    // Declared before the window, which is handed its address, so that it is destroyed after the
    // window.
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    TestKit::setWholeText(window.editor(),
                          u"<p>中文</p>\r\n<div>\r\n  中<b><i>x</b></i>\r\n<img src=a.png>\r\n"_s);
    window.commands().run(QString::fromLatin1(ActionId::CheckMarkup));
    MarkupCheckPanel *panel = window.markupCheckPanel();
    QVERIFY(panel);
    QVERIFY(panel->isVisible());
    // The spy can be made after the command because the signal waits for the event loop, and
    // nothing runs that loop before checked.wait().
    QSignalSpy checked(panel, &MarkupCheckPanel::checked);
    QCOMPARE(panel->statusLabel()->text(), u"正在检查…"_s);
    QVERIFY(checked.wait());

    QTreeWidget *list = panel->problemList();
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        // Columns 0 to 2 hold line, column and message. The row for the crossed tags becomes "3:11
        // 标签交错".
        rows << u"%1:%2 %3"_s.arg(item->text(0), item->text(1), item->text(2));
    }
    QCOMPARE(rows, (QStringList{u"2:1 标签未结束"_s, u"3:11 标签交错"_s, u"4:1 图像缺少 alt"_s}));
    QCOMPARE(panel->statusLabel()->text(), u"发现 3 个问题。"_s);

    // Column 11 of line 3 is after a Chinese character: the caret lands on "</b>".
    emit list->itemClicked(list->topLevelItem(1), 0);
    QCOMPARE(window.editor()->caretLine(), 3);
    QCOMPARE(window.editor()->caretColumn(), 11);
    emit list->itemActivated(list->topLevelItem(2), 0);
    QCOMPARE(window.editor()->caretLine(), 4);
    QCOMPARE(window.editor()->caretColumn(), 1);
}

void MarkupCheckPanelTest::cleanPageSaysSo()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    // Each branch opens and closes its own tag under the same condition. Read without the If
    // blocks, <b> and <i> would look crossed, so no rows means the check pairs tags branch by
    // branch.
    TestKit::setWholeText(
        window.editor(),
        u"<% If x Then %><b><% Else %><i><% End If %>a<% If x Then %></b><% Else %></i><% End If %>"_s);
    window.commands().run(QString::fromLatin1(ActionId::CheckMarkup));
    QSignalSpy checked(window.markupCheckPanel(), &MarkupCheckPanel::checked);
    QVERIFY(checked.wait());
    QCOMPARE(window.markupCheckPanel()->problemList()->topLevelItemCount(), 0);
    QCOMPARE(window.markupCheckPanel()->statusLabel()->text(), u"没有发现问题。"_s);
}

void MarkupCheckPanelTest::severitiesCountFilterAndFold()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QString page = u"<p>a</br>b</p>\r\n"_s;
    for (int i = 0; i < 7; ++i)
        page += u"<img src=\"%1.gif\">\r\n"_s.arg(i);
    page += u"</font>\r\n<img src=\"x.gif\">\r\n"_s;
    TestKit::setWholeText(window.editor(), page);
    window.commands().run(QString::fromLatin1(ActionId::CheckMarkup));
    MarkupCheckPanel *panel = window.markupCheckPanel();
    QSignalSpy checked(panel, &MarkupCheckPanel::checked);
    QVERIFY(checked.wait());
    using Severity = MarkupProblem::Severity;
    QCOMPARE(panel->severityFilter(Severity::Error)->text(), u"错误 1"_s);
    QCOMPARE(panel->severityFilter(Severity::Warning)->text(), u"警告 8"_s);
    QCOMPARE(panel->severityFilter(Severity::Hint)->text(), u"提示 1"_s);
    QCOMPARE(panel->statusLabel()->text(), u"发现 10 个问题。"_s);

    // The eight missing alts fold into one row where the first stands; the error is chosen.
    QTreeWidget *list = panel->problemList();
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(list->topLevelItem(0)->text(2), u"空元素的结束标签"_s);
    QTreeWidgetItem *group = list->topLevelItem(1);
    QCOMPARE(group->text(0), u"2"_s);
    QCOMPARE(group->childCount(), 8);
    QCOMPARE(group->text(3), u"共 8 处，展开查看"_s);
    QCOMPARE(list->currentItem()->text(2), u"多余的结束标签"_s);
    QCOMPARE(list->currentItem()->text(4), u"错误"_s);
    emit list->itemActivated(group->child(7), 0);
    QCOMPARE(window.editor()->caretLine(), 10);

    // Warnings off: the fold goes; one kind only: just its reports.
    panel->severityFilter(Severity::Warning)->setChecked(false);
    // The hint and the error remain. Switching warnings on again matters for the next step, since
    // the list of kinds is expected to include alt.
    QCOMPARE(list->topLevelItemCount(), 2);
    panel->severityFilter(Severity::Warning)->setChecked(true);
    QComboBox *kinds = panel->kindFilter();
    QCOMPARE(kinds->count(), 4); // all, stray, alt, void end tag
    // The entry's text includes its count, so the lookup works only while the page has exactly one
    // stray end tag.
    kinds->setCurrentIndex(kinds->findText(u"多余的结束标签（1）"_s));
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), u"9"_s);
    // A check of the same page keeps the kind chosen.
    window.commands().run(QString::fromLatin1(ActionId::CheckMarkup));
    // The same spy serves again: wait() needs a new signal, not the one already recorded. Had the
    // kind been reset, three rows would be back.
    QVERIFY(checked.wait());
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(kinds->accessibleName(), u"问题类型"_s);
}

void MarkupCheckPanelTest::statusIsHeardByScreenReaders()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    TestKit::setWholeText(window.editor(), u"<div>\r\n<b><i>x</b></i>\r\n"_s);
    window.commands().run(QString::fromLatin1(ActionId::CheckMarkup));
    MarkupCheckPanel *panel = window.markupCheckPanel();
    QSignalSpy checked(panel, &MarkupCheckPanel::checked);
    // The status is read with its caption, and the list of problems carries it too.
    QCOMPARE(TestKit::heard(panel->statusLabel()), u"检查结果 正在检查…"_s);
    QCOMPARE(TestKit::heard(panel->problemList(), QAccessible::Description), u"正在检查…"_s);
    QVERIFY(checked.wait());
    // The unclosed <div> and the crossed <b> and <i> make the two problems.
    QCOMPARE(TestKit::heard(panel->statusLabel()), u"检查结果 发现 2 个问题。"_s);
    QCOMPARE(TestKit::heard(panel->problemList()), u"标签问题"_s);
    QCOMPARE(TestKit::heard(panel->problemList(), QAccessible::Description), u"发现 2 个问题。"_s);
}

void MarkupCheckPanelTest::keepsTheLayoutUntilUsed()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    // Creating the window alone must make neither the panel nor the preview, and no dock widget of
    // any kind.
    QVERIFY(!window.markupCheckPanel());
    QVERIFY(!window.livePreview());
    QVERIFY(window.findChildren<QDockWidget *>().isEmpty());
}

QTEST_MAIN(MarkupCheckPanelTest)
#include "tst_markupcheck_panel.moc"
