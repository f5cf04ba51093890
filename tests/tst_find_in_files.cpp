// The find-in-files panel: results streamed by file, a hit opening its file, a replace-all
// shown first and written only for the ticked files, and one undo.

#include "app/MainWindow.h"
#include "core/ActionIds.h"
#include "document/Document.h"
#include "document/DocumentController.h"
#include "document/FindInFilesPanel.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/SourceEditor.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace TestKit;

namespace {

// Reading the file back turns a failed write into false, so the caller's QVERIFY stops on bad
// setup and not on a later search result. The parent folder is made first because a site path such
// as news/a.htm names a folder that does not exist yet.
bool writeSiteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFile(path, bytes);
    return readFile(path) == bytes;
}

// Sorted, because results arrive file by file from a search running in the background and a test
// must not depend on which file is done first.
QStringList topLevelTexts(QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts.append(tree->topLevelItem(i)->text(0));
    texts.sort();
    return texts;
}

} // namespace

class FindInFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void findsAcrossEncodingsAndOpensAHit();
    void replacesOnlyTheTickedFilesAndUndoes();
    void saysWhatIsWrongWithTheFields();
    void theWindowOpensAHitInATab();
    void closingWhileSearchingIsQuiet();
    void openFilesChangeInTheirBuffers();

private:
    // The site being searched and the root for kept originals are separate folders, so a backup
    // can never turn up as a search result.
    std::unique_ptr<QTemporaryDir> m_site;
    std::unique_ptr<QTemporaryDir> m_undo;
    QByteArray m_gbkPage;
    QByteArray m_utf8Page;
};

// Qt Test runs this before every test function. Assigning new temporary folders deletes the
// previous ones, so a replace in one test cannot change what the next one finds.
void FindInFilesTest::init()
{
    m_site = std::make_unique<QTemporaryDir>();
    m_undo = std::make_unique<QTemporaryDir>();
    // The page declares gb2312 and has CR LF line ends, the other one is UTF-8 with LF. Comparing
    // whole byte arrays later shows that a replace kept both the encoding and the line ends.
    m_gbkPage = "<meta charset=\"gb2312\">\r\n" + gbk(u"<p>电话：010-1234</p>\r\n"_s);
    m_utf8Page = u"<p>联系电话 010-1234</p>\n"_s.toUtf8();
    QVERIFY(writeSiteFile(m_site->filePath(u"index.asp"_s), m_gbkPage));
    QVERIFY(writeSiteFile(m_site->filePath(u"news/a.htm"_s), m_utf8Page));
    // This page begins with the searched word in GBK, but the bytes after it spoil the text. The
    // search has to report it as skipped and not count a hit in it.
    QVERIFY(writeSiteFile(m_site->filePath(u"old.htm"_s), gbk(u"电话"_s) + "\x80\xFF"));
}

void FindInFilesTest::findsAcrossEncodingsAndOpensAHit()
{
    FindInFilesPanel panel;
    panel.setFolder(m_site->path());
    panel.setSearchText(u"电话"_s);
    // The spy has to exist before the search starts, since it records only what is emitted after
    // it is made.
    QSignalSpy finished(&panel, &FindInFilesPanel::searchFinished);
    panel.findChild<QPushButton *>(u"findButton"_s)->click();
    QVERIFY(finished.wait(10000));
    QCOMPARE(panel.messageText(), u"找到 2 处，在 2 个文件中；跳过 1 个文件"_s);
    QCOMPARE(topLevelTexts(panel.results()),
             (QStringList{u"index.asp（1 处，GBK）"_s,
                          QDir::toNativeSeparators(u"news/a.htm"_s) + u"（1 处，UTF-8）"_s,
                          u"已跳过的文件（1）"_s}));
    QTreeWidgetItem *asp = panel.results()->findItems(u"index.asp"_s, Qt::MatchStartsWith).value(0);
    QVERIFY(asp);
    QCOMPARE(asp->child(0)->text(0), u"2 行 4 列：<p>电话：010-1234</p>"_s);
    QSignalSpy open(&panel, &FindInFilesPanel::openRequested);
    // Emitting the tree's own signal stands in for the user activating the row. The file rows are
    // top-level items and the hits are their children, so child(0) is the first hit.
    emit panel.results()->itemActivated(asp->child(0), 0);
    QCOMPARE(open.size(), 1);
    QCOMPARE(open.constFirst().at(0).toString(), m_site->filePath(u"index.asp"_s));
    QCOMPARE(open.constFirst().at(1).toLongLong(), 28); // 电话 in the decoded text
    QCOMPARE(open.constFirst().at(2).toLongLong(), 2);
}

void FindInFilesTest::replacesOnlyTheTickedFilesAndUndoes()
{
    FindInFilesPanel panel;
    panel.setUndoRoot(m_undo->path());
    panel.setFolder(m_site->path());
    panel.setSearchText(u"010-1234"_s);
    // The new text holds Chinese on purpose: it has to be written in the encoding of the page it
    // goes into, which plain digits would not show.
    panel.setReplaceText(u"020-电话"_s);
    QSignalSpy finished(&panel, &FindInFilesPanel::searchFinished);
    panel.startSearch();
    QVERIFY(finished.wait(10000));
    panel.findChild<QPushButton *>(u"replaceButton"_s)->click();
    // Nothing is written yet: the plan is shown, each file ticked.
    QCOMPARE(readFile(m_site->filePath(u"index.asp"_s)), m_gbkPage);
    QCOMPARE(panel.results()->topLevelItemCount(), 2);
    // The order of the files is not fixed, so the one to untick is picked by its text. Only the
    // start is compared, because the separator after "news" differs between platforms.
    for (int i = 0; i < 2; ++i) {
        QTreeWidgetItem *item = panel.results()->topLevelItem(i);
        QCOMPARE(item->checkState(0), Qt::Checked);
        if (item->text(0).startsWith(u"news"_s))
            item->setCheckState(0, Qt::Unchecked);
    }
    QSignalSpy written(&panel, &FindInFilesPanel::filesWritten);
    panel.findChild<QPushButton *>(u"confirmButton"_s)->click();
    // No wait here: the files are written, and the signal sent, before click() returns.
    QCOMPARE(written.size(), 1);
    QCOMPARE(readFile(m_site->filePath(u"index.asp"_s)),
             "<meta charset=\"gb2312\">\r\n" + gbk(u"<p>电话：020-电话</p>\r\n"_s));
    QCOMPARE(readFile(m_site->filePath(u"news/a.htm"_s)), m_utf8Page);
    QVERIFY(panel.findChild<QPushButton *>(u"undoButton"_s)->isEnabled());
    panel.findChild<QPushButton *>(u"undoButton"_s)->click();
    QCOMPARE(readFile(m_site->filePath(u"index.asp"_s)), m_gbkPage);
    // Undo can be used once. After the originals are back there is nothing left for the button to
    // do.
    QVERIFY(!panel.findChild<QPushButton *>(u"undoButton"_s)->isEnabled());

    // The originals are kept for the last replace-all only, and while the panel lives.
    const auto kept = [this] {
        return QDir(m_undo->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    };
    // The second round swaps the two texts, so it has something to replace again. Each replace-all
    // keeps its originals in a folder of its own under the undo root; a count of 1 after round two
    // means the first folder was removed.
    for (int round = 0; round < 2; ++round) {
        panel.setSearchText(round == 0 ? u"010-1234"_s : u"020-电话"_s);
        panel.setReplaceText(round == 0 ? u"020-电话"_s : u"010-1234"_s);
        panel.startSearch();
        QVERIFY(finished.wait(10000));
        panel.previewReplace();
        panel.confirmReplace();
        QCOMPARE(kept(), 1);
    }
}

void FindInFilesTest::saysWhatIsWrongWithTheFields()
{
    FindInFilesPanel panel;
    panel.setFolder(m_site->filePath(u"nowhere"_s));
    panel.setSearchText(u"x"_s);
    panel.startSearch();
    // A missing folder is reported inside startSearch() itself, so the message can be checked
    // without waiting for a signal.
    QVERIFY(panel.messageText().contains(u"不存在"_s));
    panel.setFolder(m_site->path());
    panel.setSearchText(u"(("_s);
    // The third option turns on regular expressions. Without it "((" would be ordinary text to
    // look for and no error would appear.
    panel.setOptions({false, false, true});
    panel.startSearch();
    QVERIFY(panel.messageText().startsWith(u"正则表达式有误"_s));
    QVERIFY(!panel.isSearching());
}

void FindInFilesTest::theWindowOpensAHitInATab()
{
    // The services are declared before the window that uses them, so they are destroyed after it.
    ScriptedUiServices ui;
    MainWindow window(&ui);
    QCOMPARE(menuAction(window, ActionId::FindInFiles)->shortcut(),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    QVERIFY(!window.findInFilesDock()); // made when first wanted
    trigger(window, ActionId::FindInFiles);
    // The window is not shown in this test, so isVisible() would be false. isVisibleTo() asks
    // whether the dock would show if its window did.
    QVERIFY(window.findInFilesDock() && window.findInFilesDock()->isVisibleTo(&window));
    auto *panel = window.findInFilesDock()->findChild<FindInFilesPanel *>();
    panel->setFolder(m_site->path());
    panel->setSearchText(u"电话"_s);
    QSignalSpy finished(panel, &FindInFilesPanel::searchFinished);
    panel->startSearch();
    QVERIFY(finished.wait(10000));
    QTreeWidgetItem *page = panel->results()->findItems(u"news"_s, Qt::MatchStartsWith).value(0);
    QVERIFY(page);
    // This goes the whole way: the panel asks for the file, the window opens it in a tab and
    // selects the hit there.
    emit panel->results()->itemActivated(page->child(0), 0);
    QCOMPARE(window.document()->filePath(), m_site->filePath(u"news/a.htm"_s));
    QCOMPARE(window.editor()->selectedText(), u"电话"_s);

    // A site opened later is what 站点 searches.
    QVERIFY(window.openSite(m_site->filePath(u"news"_s)));
    panel->setWhere(FindInFilesPanel::Where::Site);
    panel->startSearch();
    QVERIFY(finished.wait(10000));
    // With news as the site root the path is relative to that folder, so the label is a.htm
    // without "news", and the pages above it are not searched. The search text is still the one
    // set earlier.
    QCOMPARE(topLevelTexts(panel->results()), QStringList({u"a.htm（1 处，UTF-8）"_s}));
}

void FindInFilesTest::closingWhileSearchingIsQuiet()
{
    // The extra pages give the workers enough to do that the panel is destroyed in the middle of a
    // search.
    for (int i = 0; i < 200; ++i)
        QVERIFY(writeSiteFile(m_site->filePath(u"more/p%1.htm"_s.arg(i)), m_utf8Page));
    auto panel = std::make_unique<FindInFilesPanel>();
    panel->setFolder(m_site->path());
    panel->setSearchText(u"电话"_s);
    panel->startSearch();
    QVERIFY(panel->isSearching());
    panel.reset(); // the workers stop, and nothing reaches the panel that is gone
    // Running the event loop gives anything still queued for the old panel a chance to arrive, so
    // a late delivery would show up here.
    QTest::qWait(50);

    // A panel that goes takes the originals it kept with it.
    panel = std::make_unique<FindInFilesPanel>();
    panel->setUndoRoot(m_undo->path());
    panel->setFolder(m_site->path());
    panel->setSearchText(u"010-1234"_s);
    panel->setReplaceText(u"020"_s);
    QSignalSpy finished(panel.get(), &FindInFilesPanel::searchFinished);
    panel->startSearch();
    QVERIFY(finished.wait(10000));
    panel->previewReplace();
    panel->confirmReplace();
    QCOMPARE(QDir(m_undo->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    panel.reset();
    QVERIFY(QDir(m_undo->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

void FindInFilesTest::openFilesChangeInTheirBuffers()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    const QString index = m_site->filePath(u"index.asp"_s);
    QVERIFY(window.openInTab(index));
    // Index.asp now has the word twice, once on disk and once only in its buffer. The tab opened
    // next becomes the current one, so window.editor() means a.htm from there on.
    window.editor()->insertSnippet(u"<p>电话：未保存</p>"_s); // only in the editor
    QVERIFY(window.openInTab(m_site->filePath(u"news/a.htm"_s)));
    trigger(window, ActionId::FindInFiles);
    auto *panel = window.findInFilesDock()->findChild<FindInFilesPanel *>();
    QSignalSpy finished(panel, &FindInFilesPanel::searchFinished);

    // The open tabs: their texts as the editor holds them, unsaved lines too.
    panel->setWhere(FindInFilesPanel::Where::OpenTabs);
    panel->setSearchText(u"电话"_s);
    panel->startSearch();
    // Searching open tabs finishes within startSearch(). Waiting would fail, because wait() looks
    // for a further signal after this one.
    QCOMPARE(finished.size(), 1);
    // Tabs need not share a folder, so they are listed by full path, unlike the hits of a folder
    // search.
    QCOMPARE(topLevelTexts(panel->results()),
             QStringList({u"%1（2 处，GBK）"_s.arg(QDir::toNativeSeparators(index)),
                          u"%1（1 处，UTF-8）"_s.arg(
                              QDir::toNativeSeparators(m_site->filePath(u"news/a.htm"_s)))}));

    // A folder: open files are replaced in the editor, one undo step each, the disk untouched.
    panel->setFolder(m_site->path());
    panel->setReplaceText(u"热线"_s);
    panel->startSearch();
    QVERIFY(finished.wait(10000));
    panel->previewReplace();
    QCOMPARE(topLevelTexts(panel->results()),
             QStringList({u"index.asp：在编辑器中替换 2 处"_s,
                          u"news%1a.htm：在编辑器中替换 1 处"_s.arg(QDir::separator())}));
    panel->confirmReplace();
    QVERIFY(panel->messageText().contains(u"2 个打开的文件在编辑器中替换"_s));
    QCOMPARE(readFile(index), m_gbkPage);
    QCOMPARE(readFile(m_site->filePath(u"news/a.htm"_s)), m_utf8Page);
    QCOMPARE(window.editor()->utf8Text(), u"<p>联系热线 010-1234</p>\n"_s.toUtf8());
    // A single undo in the current tab restores a.htm. Index.asp has its own undo history, so the
    // replaced text there, unsaved line included, must still be in place.
    window.editor()->undo();
    QCOMPARE(window.editor()->utf8Text(), m_utf8Page);
    QVERIFY(window.documentAt(0)->editor()->utf8Text().contains(u"热线：未保存"_s.toUtf8()));
}

QTEST_MAIN(FindInFilesTest)
#include "tst_find_in_files.moc"
