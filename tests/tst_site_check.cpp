// 工具 ▸ 检查站点 on a small site: the folder from the picker, the results grouped by kind in
// the dock, and a reference opened in a tab with its text selected.
#include "app/MainWindow.h"
#include "core/ActionIds.h"
#include "document/DocumentController.h"
#include "document/SiteCheckPanel.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/SourceEditor.h"

#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A site of four files with one finding of each kind planted in it. index.htm points to 旧页.htm,
// which is never written, and to Logo.GIF where the disk has logo.gif; 新闻.htm asks index.htm for
// an anchor it lacks; nothing refers to spare.gif. The counts in the tests rest on exactly these,
// so another reference or file changes them.
struct Site
{
    QTemporaryDir dir;
    QString root;

    Site()
    {
        // Set before the first file is written, because path() builds on it.
        root = dir.path();
        // GBK with CRLF line ends. The image stands on the third line, which is the line number
        // and the caret line expected later.
        TestKit::writeFile(path(u"index.htm"_s),
                           TestKit::gbk(u"<meta charset=\"gb2312\">\r\n<p>首页</p>\r\n"
                                        "<a href=\"新闻.htm\">新闻</a> <img src=\"Logo.GIF\">\r\n"
                                        "<a href=\"旧页.htm\">旧页</a>\r\n"_s));
        // UTF-8 without a declaration and with bare line feeds, so the check has to read two
        // encodings in one site.
        TestKit::writeFile(path(u"新闻.htm"_s),
                           u"<p>新闻</p>\n<a href=\"index.htm#没有\">回首页</a>\n"_s.toUtf8());
        TestKit::writeFile(path(u"logo.gif"_s), "GIF89a");
        TestKit::writeFile(path(u"spare.gif"_s), "GIF89a");
    }

    QString path(const QString &relative) const { return QDir(root).filePath(relative); }
};

// Puts caption, order and folding into one list, so that a single comparison covers them all; a
// collapsed group gets " (folded)" after its caption.
QStringList groups(const QTreeWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0) +
                   (list->topLevelItem(i)->isExpanded() ? QString() : u" (folded)"_s);
    return out;
}

} // namespace

class SiteCheckWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void menuItemFollowsTheMarkupCheck();
    void checksThePickedFolderAndOpensAReference();
    void cancelledPickerChecksNothing();
};

void SiteCheckWindowTest::menuItemFollowsTheMarkupCheck()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    QAction *item = TestKit::menuItem(window, {u"工具"_s, u"检查站点"_s});
    QVERIFY(item);
    const QList<QAction *> tools = TestKit::menuItem(window, {u"工具"_s})->menu()->actions();
    QCOMPARE(tools.at(tools.indexOf(item) - 1)->text(), u"检查标签"_s);
    // Looking up by command id must give the very action that the captions led to.
    QCOMPARE(TestKit::menuAction(window, ActionId::CheckSite), item);
}

void SiteCheckWindowTest::checksThePickedFolderAndOpensAReference()
{
    Site site;
    ScriptedUiServices ui;
    // Queued before the menu item is triggered, as the request for a folder is counted right after
    // it.
    ui.folderAnswers.enqueue(site.root);
    MainWindow window(&ui);
    window.show();
    TestKit::menuItem(window, {u"工具"_s, u"检查站点"_s})->trigger();
    QCOMPARE(ui.folderRequests.size(), 1);
    SiteCheckPanel *panel = window.siteCheckPanel();
    QVERIFY(panel);
    QCOMPARE(panel->objectName(), u"siteCheckDock"_s);
    QVERIFY(panel->isVisible());
    // The spy is attached after the trigger, so this works only while the check reports later,
    // from the event loop.
    QSignalSpy checked(panel, &SiteCheckPanel::checked);
    QVERIFY(checked.wait());

    QTreeWidget *list = panel->resultList();
    QCOMPARE(groups(list), (QStringList{u"断开的链接（1）"_s, u"大小写不符（1）"_s,
                                        u"缺少锚点（1）"_s, u"没有链接到的文件（1） (folded)"_s}));
    QCOMPARE(list->topLevelItem(3)->child(0)->text(0), u"spare.gif"_s);
    // Three, although four groups are listed: a file without links to it is not counted as a
    // problem.
    QVERIFY(panel->statusLabel()->text().contains(u"发现 3 个问题"_s));
    QVERIFY(panel->againButton()->isEnabled());
    QVERIFY(!panel->stopButton()->isEnabled());
    QCOMPARE(TestKit::heard(list), u"站点检查结果"_s);

    // The case mismatch, in the GBK page: opened in a tab, the reference selected.
    QTreeWidgetItem *mismatch = list->topLevelItem(1)->child(0);
    QCOMPARE(mismatch->text(0), u"index.htm"_s);
    QCOMPARE(mismatch->text(1), u"3"_s);
    QCOMPARE(mismatch->text(3), u"Logo.GIF"_s);
    QCOMPARE(mismatch->text(4), u"磁盘上是 logo.gif"_s);
    emit list->itemActivated(mismatch, 0);
    QTRY_COMPARE(window.document()->filePath(), site.path(u"index.htm"_s));
    QTRY_COMPARE(window.editor()->selectedText(), u"Logo.GIF"_s);
    QCOMPARE(window.editor()->caretLine(), 3);

    // The missing anchor, in the UTF-8 page, in a tab of its own.
    emit list->itemActivated(list->topLevelItem(2)->child(0), 0);
    QTRY_COMPARE(window.document()->filePath(), site.path(u"新闻.htm"_s));
    QTRY_COMPARE(window.editor()->selectedText(), u"index.htm#没有"_s);
    // The two pages are the only tabs; no blank one is left beside them.
    QCOMPARE(window.documentCount(), 2);

    // Checked again after a fix: the image renamed, one problem fewer.
    QVERIFY(QFile::rename(site.path(u"logo.gif"_s), site.path(u"Logo.GIF"_s)));
    panel->againButton()->click();
    QVERIFY(checked.wait());
    // The reference and the file name now agree, so the case group is gone and the others move up.
    QCOMPARE(groups(list), (QStringList{u"断开的链接（1）"_s, u"缺少锚点（1）"_s,
                                        u"没有链接到的文件（1） (folded)"_s}));
    QCOMPARE(ui.unexpected, 0);
}

void SiteCheckWindowTest::cancelledPickerChecksNothing()
{
    ScriptedUiServices ui;
    // No value stands for a picker that was cancelled.
    ui.folderAnswers.enqueue(std::nullopt);
    MainWindow window(&ui);
    window.commands().run(QString::fromLatin1(ActionId::CheckSite));
    QCOMPARE(ui.folderRequests.size(), 1);
    // The request above was made, so the command did run; without a folder it creates neither
    // panel nor dock.
    QVERIFY(!window.siteCheckPanel());
    QVERIFY(!window.findChild<QDockWidget *>(u"siteCheckDock"_s));
}

QTEST_MAIN(SiteCheckWindowTest)
#include "tst_site_check.moc"
