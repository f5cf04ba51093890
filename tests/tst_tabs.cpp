// Documents in tabs: every part of the window follows the tab shown; a file is open once;
// closing never loses work; every tab's text survives a kill; the session comes back.
#include "app/MainWindow.h"
#include "core/ActionIds.h"
#include "core/MenuTable.h"
#include "core/RecoveryFile.h"
#include "dialogs/PreferencesDialog.h"
#include "document/Document.h"
#include "document/DocumentController.h"
#include "document/FindReplacePanel.h"
#include "document/LivePreviewPane.h"
#include "document/MarkupCheckPanel.h"
#include "document/RecentFilesMenu.h"
#include "document/RecoveryKeeper.h"
#include "document/StatusBar.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/QtUiServices.h"
#include "toolkit/Settings.h"
#include "toolkit/SourceEditor.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <cstdio>

using namespace Qt::StringLiterals;

using TestKit::readFile;
using TestKit::wholeText;
using TestKit::writeFile;

namespace {

// "<p>中文</p>\r\n" in GBK, and a style sheet in UTF-8 with a character GBK lacks.
const QByteArray gbkPage = "<p>\xD6\xD0\xCE\xC4</p>\r\n";
// One line break each time it is used, so a file made of two copies has three lines in the status
// bar, the last one empty.
const QByteArray utf8Sheet = "p { content: \"\xE2\x82\xAC\"; }\n";
// Shared by both processes of the kill test: the child types it, and the parent looks for it at
// the end of every recovered text.
const QString typedInChild = u"<!-- typed before the kill -->"_s;

// Titles in the order the bar shows them, so a comparison checks the order of the tabs and their
// modified stars as well as the names.
QStringList tabTexts(const MainWindow &window)
{
    QStringList texts;
    for (int i = 0; i < window.tabBar()->count(); ++i)
        texts << window.tabBar()->tabText(i);
    return texts;
}

// Separators come out as "-", so one list comparison covers the grouping of the menu as well as
// its captions.
QStringList captionsOf(const QMenu *menu)
{
    QStringList captions;
    for (const QAction *action : menu->actions())
        captions << (action->isSeparator() ? u"-"_s : action->text());
    return captions;
}

// The child of the kill test: three modified tabs (a GBK page, a UTF-8 style sheet and a
// page never saved), "ready" once each tab's recovery copy is on disk, then it waits.
int runTabsChild(int argc, char *argv[])
{
    // The child makes its own application object: main() branches here before it creates one, and
    // Qt allows only one per process.
    QApplication app(argc, argv);
    // argv[1] is the --tabs-child switch. The three arguments after it are the recovery folder,
    // the page and the sheet, in the order everyTabIsRecoveredAfterAKill passes them.
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString page = QString::fromLocal8Bit(argv[3]);
    const QString sheet = QString::fromLocal8Bit(argv[4]);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.keepRecoveryCopies(folder);
    // An early exit ends the parent's wait: its loop stops once the child is no longer running,
    // and the missing "ready" then fails the test there.
    if (!window.openInTab(page) || !window.openInTab(sheet))
        return 2;
    // The first file took the place of the start-up page, so this is the third document and not
    // the fourth. The count of three below depends on that.
    window.newTab();
    window.show();
    // Captured by reference in the lambdas, which is valid because app.exec() runs inside this
    // function and keeps the variable alive.
    int written = 0;
    for (int i = 0; i < window.documentCount(); ++i) {
        Document *document = window.documentAt(i);
        // Connected before the text goes in, so that no copy can be written without being counted.
        QObject::connect(document->recovery(), &RecoveryKeeper::written, &app, [&written] {
            // Equality and not "at least", so the word is said once even if further copies are
            // written while the child waits.
            if (++written == 3) {
                std::puts("ready");
                // Standard output is a pipe here and therefore buffered. Without the flush the
                // word would stay in this process and be lost with it when it is killed.
                std::fflush(stdout);
            }
        });
        // The caret goes to the end first, because the parent checks that each recovered text ends
        // with the typed words.
        document->editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        document->editor()->insertSnippet(typedInChild);
    }
    // Nothing here ends the loop. The child stays alive with its three modified tabs until the
    // parent kills it.
    return app.exec();
}

} // namespace

// Each test builds its own MainWindow over a ScriptedUiServices. Answers to questions and pickers
// are queued before the action that asks for them, since the action runs to its end before the
// test goes on, and what was asked or reported is read back from the same object afterwards.
class TabsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test.
    void initTestCase();
    // Qt Test calls this before every test and again before every row of a data-driven one, so
    // files written for one row are never seen by the next.
    void init();
    void oneDocumentLooksAsBefore();
    void everyPartFollowsTheShownTab();
    void markupCheckAndPreviewFollowTheShownTab();
    // Qt Test pairs a slot ending in _data with the test of the same name: it fills the table, and
    // the test then runs once per row.
    void keysCycleTheTabs_data();
    void keysCycleTheTabs();
    void fileMenuEndsWithTheTabCommands();
    void ctrlTOpensATabFromTheEditor();
    void startPageIsReplacedOthersAreAskedAbout_data();
    void startPageIsReplacedOthersAreAskedAbout();
    void anOpenFileIsShownNotOpenedTwice_data();
    void anOpenFileIsShownNotOpenedTwice();
    void filesArriveInTabs();
    void aFileThatFailsLeavesNoTab();
    void closingATabAsksAboutItsText();
    void middleClickAndDragWorkOnTabs();
    void closingTheWindowWithSeveralModified_data();
    void closingTheWindowWithSeveralModified();
    void theCloseQuestionListsEachDocument_data();
    void theCloseQuestionListsEachDocument();
    void saveAllWritesEachToItsFile();
    void everyTabIsRecoveredAfterAKill();
    void sessionComesBackWithoutTheMissingFile();
    void preferencesKeepTheTabBarAndTheSession();

private:
    // A window over settings of its own, the test's folder for files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Only builds the name. Nothing is created, which is why tests can use it for files that have
    // to be missing.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Writes the file and returns its full path. The folder has to exist already, since QFile
    // makes none, so tests that want a subfolder call mkpath first. If the file can't be opened
    // the path is still returned, and the test fails later when it uses it.
    QString page(const QString &name, const QByteArray &bytes = gbkPage) const
    {
        const QString file = path(name);
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
        return file;
    }
};

void TabsTest::initTestCase()
{
    // Moves the standard locations of this process to Qt's test folders, away from those of the
    // user who runs the tests.
    QStandardPaths::setTestModeEnabled(true);
}

void TabsTest::init()
{
    // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder with
    // everything in it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TabsTest::oneDocumentLooksAsBefore()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QCOMPARE(window.documentCount(), 1);
    QVERIFY(window.tabBar()->isHidden());
    QCOMPARE(window.editor()->y(), 64); // right under the snippet toolbar, as before
    QVERIFY(window.document()->isUntouchedTemplate());

    // With a second document the bar appears and the new tab, the last one, becomes the shown one.
    window.newTab();
    QCOMPARE(window.documentCount(), 2);
    QVERIFY(window.tabBar()->isVisible());
    QCOMPARE(window.tabBar()->currentIndex(), 1);
    // The bar takes its height from the space above the editor, so the editor has to start lower
    // than the 64 pixels it had alone.
    QVERIFY(window.editor()->y() > 64);
    // The second page was never typed in, so no answer is queued: it must close without a
    // question.
    QVERIFY(window.closeTab(1));
    QVERIFY(window.tabBar()->isHidden());
    // The last tab closed leaves a fresh start-up page, never an empty window.
    window.editor()->insertSnippet(u"typed"_s);
    // Queued before closeTab, which asks about the typed text and needs the answer before it can
    // return.
    ui.yesNoCancelAnswers << UiServices::Answer::No;
    QVERIFY(window.closeTab(0));
    QCOMPARE(window.documentCount(), 1);
    QVERIFY(window.document()->isUntouchedTemplate());
    QVERIFY(wholeText(window.editor()).startsWith(u"<html>"_s));
    QCOMPARE(ui.unexpected, 0);
}

void TabsTest::everyPartFollowsTheShownTab()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    const QString a = page(u"a.html"_s);
    // Two copies of the sheet make its line count 3 against 2 for a.html, so a status bar left on
    // the wrong document can't pass by chance.
    const QString b = page(u"b.css"_s, utf8Sheet + utf8Sheet);
    QVERIFY(window.openInTab(a));
    QCOMPARE(window.documentCount(), 1); // the untouched start-up page made way
    QVERIFY(window.openInTab(b));
    QCOMPARE(window.documentCount(), 2);
    StatusBar *status = window.statusPanels();
    // b.css was opened last and is the shown tab, so this marks only that one as modified. The
    // table below expects the star there and not on a.html.
    window.editor()->insertSnippet(u"x"_s);

    // One row per tab, holding everything the window shows about its document: the title, the tab
    // text, the modified flag, the path and the status panels.
    struct Expected
    {
        int index;
        QString title;
        QString tab;
        QString encoding;
        QString lines;
        bool modified;
        QString path;
    };
    const Expected shown[] = {
        {0, u"Pagewick - a.html[*]"_s, u"a.html"_s, u"GBK"_s, u"2"_s, false, a},
        {1, u"Pagewick - b.css[*]"_s, u"b.css*"_s, u"UTF-8"_s, u"3"_s, true, b},
    };
    // The loop starts with tab 0 while tab 1 is shown, so both passes make a real change of tab.
    // Starting with tab 1 would test nothing on the first pass.
    for (const Expected &e : shown) {
        window.tabBar()->setCurrentIndex(e.index);
        QCOMPARE(window.currentDocument(), window.documentAt(e.index));
        QCOMPARE(window.document()->filePath(), e.path);
        QCOMPARE(window.windowTitle(), e.title);
        QCOMPARE(window.isWindowModified(), e.modified);
        QCOMPARE(window.tabBar()->tabText(e.index), e.tab);
        QCOMPARE(window.tabBar()->tabToolTip(e.index),
                 QDir::toNativeSeparators(e.path) + u'\n' + e.encoding);
        QCOMPARE(status->panelText(StatusBar::Encoding), e.encoding);
        QCOMPARE(status->panelText(StatusBar::LineCount), e.lines);
        QVERIFY(window.editor()->isVisible());
        QCOMPARE(window.editor(), window.documentAt(e.index)->editor());
        // With two tabs, 1 - index is the other one: 1 for tab 0 and 0 for tab 1. Only the shown
        // document's editor may be visible.
        QVERIFY(window.documentAt(1 - e.index)->editor()->isHidden());
    }

    // Typing in the shown tab moves its figures and marks only its own tab.
    window.tabBar()->setCurrentIndex(0);
    QTest::keyClicks(window.editor(), u"yz"_s);
    // The caret was at column 1, and two characters move it to 3. The value is polled because the
    // panel need not change at the moment the keys are handled.
    QTRY_COMPARE(status->panelText(StatusBar::CaretColumn), u"3"_s);
    // The star on b.css comes from the "x" put in earlier. Only the one on a.html is new.
    QCOMPARE(tabTexts(window), (QStringList{u"a.html*"_s, u"b.css*"_s}));
    QVERIFY(window.isWindowModified());

    // Find, 编辑标签 and the strips work on the shown tab.
    window.tabBar()->setCurrentIndex(1);
    // The panel stays open across the change of tab. Its search text is set once, and the same
    // search has to give another count on the other document.
    window.findPanel()->showFind();
    window.findPanel()->setSearchText(u"content"_s);
    window.findPanel()->refreshMatches();
    // One hit in each of the two copies of the sheet. The page has none, hence the 0 after the
    // change of tab.
    QCOMPARE(window.findPanel()->matchCount(), 2);
    window.tabBar()->setCurrentIndex(0);
    window.findPanel()->refreshMatches();
    QCOMPARE(window.findPanel()->matchCount(), 0);
    // An empty selection, so the command inserts and replaces nothing. The text begins with "yz"
    // at this point, and a rule put in after the first character gives "y<hr>z", which the next
    // check looks for.
    window.editor()->selectRange(1, 1); // after the "y"
    TestKit::trigger(window, ActionId::HorizontalRule);
    QVERIFY(wholeText(window.documentAt(0)->editor()).startsWith(u"y<hr>"_s));
    QVERIFY(!wholeText(window.documentAt(1)->editor()).contains(u"<hr>"_s));
    QCOMPARE(ui.unexpected, 0);
}

void TabsTest::markupCheckAndPreviewFollowTheShownTab()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    // The b element is left open inside the paragraph, which gives the check something to report.
    // The other page has the same paragraph without it and must give an empty list.
    const QString broken = page(u"broken.html"_s, "<p><b>x</p>\r\n");
    const QString fine = page(u"fine.html"_s, "<p>x</p>\r\n");
    QVERIFY(window.openInTab(broken));
    QVERIFY(window.openInTab(fine));

    TestKit::trigger(window, ActionId::CheckMarkup);
    MarkupCheckPanel *check = window.markupCheckPanel();
    QVERIFY(check);
    // A spy records only signals sent after it was made, and the panel exists only once the
    // command has run. The result therefore has to arrive later, through the event loop that
    // wait() runs.
    QSignalSpy checked(check, &MarkupCheckPanel::checked);
    QVERIFY(checked.wait(30000));
    QVERIFY(check->problems().isEmpty());
    // Changing the tab must be enough to have the other page checked. The command isn't triggered
    // a second time.
    window.tabBar()->setCurrentIndex(0);
    QTRY_VERIFY_WITH_TIMEOUT(!check->problems().isEmpty(), 30000);
    // A problem chosen moves the caret in the document it was found in.
    const MarkupProblem problem = check->problems().constFirst();
    window.editor()->goToLine(2);
    // Stands for the user activating the first row. The check relies on the list rows being in the
    // same order as problems().
    emit check->problemList()->itemActivated(check->problemList()->topLevelItem(0), 0);
    QCOMPARE(window.editor()->caretLine(), problem.line);
    QCOMPARE(window.editor()->caretColumn(), problem.column);

    // The preview draws, and hands to the browser, the shown tab's page.
    TestKit::trigger(window, ActionId::LivePreview);
    LivePreviewPane *preview = window.livePreview();
    QVERIFY(preview);
    auto *browser = preview->findChild<QPushButton *>(u"openInBrowserButton"_s);
    // Tab 0 is still shown, so this hands over the broken page. The second click comes after the
    // change to tab 1, which gives the order in the comparison below.
    browser->click();
    window.tabBar()->setCurrentIndex(1);
    // Each document has its own editor, so on a change of tab the newly shown one has to take its
    // place in the splitter beside the preview.
    QCOMPARE(window.editor()->parentWidget()->objectName(), u"previewSplitter"_s);
    QVERIFY(window.documentAt(0)->editor()->isHidden());
    browser->click();
    QCOMPARE(ui.desktopOpened, (QStringList{broken, fine}));
    QCOMPARE(ui.unexpected, 0);
}

void TabsTest::keysCycleTheTabs_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The direction in which the key moves through the tabs: 1 to the next, -1 to the previous.
    QTest::addColumn<int>("step");
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+PgDn") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 1;
    // Qt reports Tab pressed with Shift as Key_Backtab, so the row has to send that key and not
    // Key_Tab.
    QTest::newRow("Ctrl+Shift+Tab")
        << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << -1;
    QTest::newRow("Ctrl+PgUp") << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << -1;
}

void TabsTest::keysCycleTheTabs()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, step);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    window.activateWindow();
    // Keyboard focus and shortcuts work only in an active window, so the test can't go on before
    // the window system has made it one.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.newTab();
    window.newTab();
    // Three tabs with the last one shown, so stepping forward wraps at once and stepping back
    // wraps on the third key.
    QCOMPARE(window.currentIndex(), 2);
    // From the editor, where the keys are typed; round and round.
    for (int expected : {2 + step, 2 + 2 * step, 2 + 3 * step}) {
        // Kept in a variable because window.editor() is another object once the key has changed
        // the tab, and the text to compare is that of the editor typed in.
        SourceEditor *typedIn = window.editor();
        typedIn->setFocus();
        const QString before = wholeText(typedIn);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        // Adding 3 before the remainder keeps it from being negative. Forward, the expected values
        // 3, 4 and 5 become tabs 0, 1 and 2; backward, 1, 0 and -1 become 1, 0 and 2.
        QCOMPARE(window.currentIndex(), (expected + 3) % 3);
        QCOMPARE(wholeText(typedIn), before); // nothing typed
        // The focus has to move along with the tab, or the next key would go to an editor that is
        // hidden.
        QVERIFY(window.editor()->hasFocus());
    }
}

void TabsTest::fileMenuEndsWithTheTabCommands()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    QMenu *file = window.menuBar()->actions().constFirst()->menu();
    QCOMPARE(captionsOf(file),
             (QStringList{u"新建"_s, u"打开"_s, u"-"_s, u"保存"_s, u"另存为..."_s, u"-"_s,
                          u"最近打开的文件"_s, u"-"_s, u"退出"_s, u"-"_s, u"新建标签页"_s,
                          u"在新标签页中打开..."_s, u"关闭标签页"_s, u"关闭其他标签页"_s,
                          u"全部保存"_s, u"-"_s, u"以其他编码重新打开"_s, u"转换编码..."_s}));
    // An empty sequence in the table means that the command must have no shortcut at all.
    const std::pair<const char *, QKeySequence> keys[] = {
        {ActionId::NewTab, QKeySequence(Qt::CTRL | Qt::Key_T)},
        {ActionId::OpenInNewTab, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
        {ActionId::CloseTab, QKeySequence(Qt::CTRL | Qt::Key_W)},
        {ActionId::CloseOtherTabs, QKeySequence()},
    };
    // Only the main shortcut of each command is compared here. The search for clashes further down
    // goes through all of them.
    for (const auto &[id, key] : keys)
        QCOMPARE(TestKit::menuAction(window, id)->shortcut(), key);
    // No key is held by two commands: 全部保存 takes Ctrl+Shift+S only when 另存为 has not.
    QList<QAction *> actions = window.actions();
    // Adds the menu actions to those of the window itself. An action can be in the list twice by
    // this, which the search below has to allow for.
    for (const QString &id : MenuTable::actionIds())
        actions << window.menuActions(id);
    // Maps each key to the object name of the action found with it first. Meeting the key again
    // under the same name is no clash, since that can be the same action listed twice.
    QHash<QKeySequence, QString> holders;
    for (QAction *action : std::as_const(actions)) {
        for (const QKeySequence &key : action->shortcuts()) {
            QVERIFY2(!holders.contains(key) || holders.value(key) == action->objectName(),
                     qPrintable(key.toString() + u" "_s + action->objectName()));
            holders.insert(key, action->objectName());
        }
    }
    // Whether 另存为 holds this key is looked up and not assumed, so the test is right in both cases.
    const bool saveAsHasIt = TestKit::menuAction(window, ActionId::SaveAs)
                                 ->shortcuts()
                                 .contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // Both sides have to agree: 全部保存 is without a key exactly when 另存为 holds Ctrl+Shift+S.
    QCOMPARE(TestKit::menuAction(window, ActionId::SaveAll)->shortcut().isEmpty(), saveAsHasIt);
    QMenu *options = window.menuBar()->actions().at(6)->menu();
    QCOMPARE(captionsOf(options),
             (QStringList{u"字体设置"_s, u"背景设置"_s, u"-"_s, u"首选项..."_s}));
}

void TabsTest::ctrlTOpensATabFromTheEditor()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.editor()->setFocus();
    const QString before = wholeText(window.editor());
    // The engine swaps two lines on Ctrl+T; the window's command has the key.
    QTest::keyClick(window.editor(), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(window.documentCount(), 2);
    // Looked up by index because the new tab is the shown one now. Unchanged text proves that the
    // engine's own command did not run as well.
    QCOMPARE(wholeText(window.documentAt(0)->editor()), before);
    QVERIFY(window.editor()->hasFocus());
    // Sent to the new tab's editor. That page is untouched, so it closes without a question and
    // the first one is left.
    QTest::keyClick(window.editor(), Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(window.documentCount(), 1);
    QCOMPARE(ui.unexpected, 0);
}

void TabsTest::startPageIsReplacedOthersAreAskedAbout_data()
{
    QTest::addColumn<QString>("command");
    // Says whether the start-up page gets text first, which decides if the command has to ask
    // before it replaces the page.
    QTest::addColumn<bool>("typed");
    QTest::newRow("新建 on the start-up page") << QString::fromLatin1(ActionId::NewCss) << false;
    QTest::newRow("新建 after typing") << QString::fromLatin1(ActionId::NewCss) << true;
    QTest::newRow("打开 on the start-up page") << QString::fromLatin1(ActionId::Open) << false;
    QTest::newRow("打开 after typing") << QString::fromLatin1(ActionId::Open) << true;
}

void TabsTest::startPageIsReplacedOthersAreAskedAbout()
{
    QFETCH(QString, command);
    QFETCH(bool, typed);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    const QString a = page(u"a.html"_s);
    // The answer is queued only for a typed page. On an untouched one no question may come, and
    // the list of questions must stay empty.
    if (typed) {
        window.editor()->insertSnippet(u"typed"_s);
        ui.yesNoCancelAnswers << UiServices::Answer::No;
    }
    // Queued for every row, though only 打开 picks a file.
    ui.openFileAnswers << a;
    window.commands().run(command);
    // The described commands stay on the current tab.
    QCOMPARE(window.documentCount(), 1);
    QCOMPARE(ui.questions, typed ? QStringList{u"文件已经被修改，是否保存？"_s} : QStringList());
    if (command == QLatin1String(ActionId::Open))
        QCOMPARE(window.document()->filePath(), a);
    else
        QVERIFY(wholeText(window.editor()).startsWith(u"<Style"_s));
    // A page made by 新建 no longer counts as the untouched start-up page, even though nothing was
    // typed in it.
    QVERIFY(!window.document()->isUntouchedTemplate());
    QCOMPARE(ui.unexpected, 0);
}

void TabsTest::anOpenFileIsShownNotOpenedTwice_data()
{
    // The path by which a.html is asked for the second time. Every row names the same file on
    // disk.
    QTest::addColumn<QString>("spelling");
    QTest::newRow("same path") << u"site/a.html"_s;
    QTest::newRow("through ..") << u"site/sub/../a.html"_s;
    QTest::newRow("through a link") << u"link/a.html"_s;
}

void TabsTest::anOpenFileIsShownNotOpenedTwice()
{
    QFETCH(QString, spelling);
    // The inner folder has to exist for the spelling with "..", which goes down into it and up
    // again.
    QVERIFY(QDir(m_dir->path()).mkpath(u"site/sub"_s));
    // The first argument is the target and the second the name of the link. It makes "link" a
    // second way into the site folder.
    QVERIFY(QFile::link(path(u"site"_s), path(u"link"_s)));
    const QString a = page(u"site/a.html"_s);
    const QString b = page(u"site/b.html"_s);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    QVERIFY(window.openInTab(a));
    QVERIFY(window.openInTab(b));
    window.editor()->insertSnippet(u"kept"_s);
    window.tabBar()->setCurrentIndex(0);
    // a.html is now modified. Reading it from disk again would lose these words, so finding them
    // afterwards proves that the open document was only shown.
    window.editor()->insertSnippet(u"kept too"_s);

    QVERIFY(window.openInTab(path(spelling)));
    QCOMPARE(window.documentCount(), 2);
    QCOMPARE(window.currentIndex(), 0);
    QVERIFY(wholeText(window.editor()).startsWith(u"kept too"_s)); // not read again

    // 打开 of a file open in another tab shows that tab and leaves this one as it is.
    window.tabBar()->setCurrentIndex(1);
    // b.html, the shown tab, is modified, so an answer is ready in case it is asked about. Even
    // with No its text has to stay, because the file picked belongs to the other tab.
    ui.yesNoCancelAnswers << UiServices::Answer::No;
    ui.openFileAnswers << path(spelling);
    TestKit::trigger(window, ActionId::Open);
    QCOMPARE(window.documentCount(), 2);
    QCOMPARE(window.currentIndex(), 0);
    QVERIFY(wholeText(window.documentAt(1)->editor()).startsWith(u"kept"_s));
    QCOMPARE(ui.unexpected, 0);
}

void TabsTest::filesArriveInTabs()
{
    const QString a = page(u"a.html"_s);
    const QString b = page(u"b.html"_s);
    const QString c = page(u"c.html"_s);
    Settings settings;
    ScriptedUiServices ui;
    MainWindow window(&ui, &settings);
    window.show();
    // The command line: every file in a tab of this window, the first one shown; a file
    // that cannot be read is told and stops none of the others.
    window.openAtStartUp({a, path(u"missing.html"_s), b});
    // The first file took the start-up page's place, the missing one got no tab, and the second
    // one got its own: two in all.
    QCOMPARE(window.documentCount(), 2);
    QCOMPARE(window.document()->filePath(), a);
    QCOMPARE(ui.errors.size(), 1);
    QVERIFY(ui.errors.constFirst().contains(u"missing.html"_s));

    // A typed page stays; a dropped file comes in a tab of its own, without a question.
    window.editor()->insertSnippet(u"typed"_s);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(c)});
    // A drag can't be made by hand here, so its events are built and sent directly. They go to the
    // viewport, the child widget that receives the mouse and drag events of a scrolling editor.
    QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.editor()->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.editor()->viewport(), &drop);
    // Polled, because the file may be opened only after the drop event has been handled.
    QTRY_COMPARE(window.documentCount(), 3);
    QCOMPARE(window.document()->filePath(), c);

    // A recent file as well.
    settings.setRecentFiles({a});
    // a.html is open already, so its tab is shown and the count stays at 3. It is also modified,
    // and still nothing is asked.
    window.recentFiles()->openRecent(a);
    QCOMPARE(window.document()->filePath(), a);
    QCOMPARE(window.documentCount(), 3);
    QVERIFY(ui.questions.isEmpty());

    // 在新标签页中打开..., and 打开 itself when the preference says so.
    const QString d = page(u"d.html"_s);
    ui.openFileAnswers << d;
    TestKit::trigger(window, ActionId::OpenInNewTab);
    QCOMPARE(window.documentCount(), 4);
    // Changed while the window is open: the next 打开 has to follow the new value without a restart.
    settings.setOpenInNewTab(true);
    const QString e = page(u"e.html"_s);
    ui.openFileAnswers << e;
    TestKit::trigger(window, ActionId::Open);
    QCOMPARE(window.documentCount(), 5);
    QCOMPARE(window.document()->filePath(), e);
    // Only a.html was typed in. The star has to stay with it through everything opened since, and
    // the order is that of opening.
    QCOMPARE(tabTexts(window),
             (QStringList{u"a.html*"_s, u"b.html"_s, u"c.html"_s, u"d.html"_s, u"e.html"_s}));
    QCOMPARE(ui.unexpected, 0);
}

void TabsTest::aFileThatFailsLeavesNoTab()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.editor()->insertSnippet(u"typed"_s);
    // Not read at all: told, and no tab made for it.
    QVERIFY(!window.openInTab(path(u"none.html"_s)));
    QCOMPARE(ui.errors.size(), 1);
    QCOMPARE(window.documentCount(), 1);

    // Read in the background and declined once read (bytes that do not decode): the tab
    // made for it goes again, and the typed page is shown.
    const QString big = page(u"big.html"_s, QByteArray(1200 * 1024, 'a') + "\xFF\n");
    QVERIFY(window.openInTab(big));
    QCOMPARE(window.documentCount(), 2);
    QVERIFY(window.document()->isLoading());
    // Queued before loading is finished, since the question comes when the bytes have been read.
    // False declines the file.
    ui.yesNoAnswers << false;
    window.document()->finishLoading();
    QTRY_COMPARE(window.documentCount(), 1);
    // On the start-up page a snippet goes in at the end of the text. In a file just opened it goes
    // in at the start, which is why other tests look for it there.
    QVERIFY(wholeText(window.editor()).endsWith(u"typed"_s));
    QCOMPARE(ui.questions.size(), 1);
    QCOMPARE(ui.unexpected, 0);
}

void TabsTest::closingATabAsksAboutItsText()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    const QString a = page(u"a.html"_s);
    QVERIFY(window.openInTab(a));
    window.newTab();
    window.editor()->insertSnippet(u"typed"_s);
    // The shown tab is modified as well, and is not the one about to be closed. The question has
    // to be about tab 1 and bring that tab forward.
    window.tabBar()->setCurrentIndex(0);
    window.editor()->insertSnippet(u"more"_s);

    // The described prompt, on the tab it is about; 取消 keeps the tab.
    ui.yesNoCancelAnswers << UiServices::Answer::Cancel;
    QVERIFY(!window.closeTab(1));
    QCOMPARE(window.documentCount(), 2);
    QCOMPARE(window.currentIndex(), 1);
    // The page has no file yet, so answering Yes leads on to the file picker, and both answers
    // have to be ready.
    ui.yesNoCancelAnswers << UiServices::Answer::Yes;
    const QString saved = path(u"saved.html"_s);
    ui.saveFileAnswers << saved;
    QVERIFY(window.closeTab(1));
    QVERIFY(readFile(saved).endsWith("typed"));

    // 关闭其他标签页 stops at the first the user keeps.
    window.newTab();
    window.editor()->insertSnippet(u"x"_s);
    window.newTab();
    // Tabs 0 and 1 are modified at this point and tab 2 is the one to keep. Cancel at the first of
    // them has to leave all three open.
    ui.yesNoCancelAnswers << UiServices::Answer::Cancel;
    window.closeOtherTabs(2);
    QCOMPARE(window.documentCount(), 3);
    ui.yesNoCancelAnswers << UiServices::Answer::No << UiServices::Answer::No;
    window.closeOtherTabs(2);
    QCOMPARE(window.documentCount(), 1);
    // Two questions for closing tab 1, one for the attempt that was cancelled and two for the one
    // that went through.
    QCOMPARE(ui.questions.size(), 5);
    QCOMPARE(ui.unexpected, 0);
}

void TabsTest::middleClickAndDragWorkOnTabs()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    const QString a = page(u"a.html"_s);
    const QString b = page(u"b.html"_s);
    QVERIFY(window.openInTab(a));
    QVERIFY(window.openInTab(b));
    // The places of the tabs are used for the clicks below, so the window has to be on the screen
    // and laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTabBar *bar = window.tabBar();
    // Reordered, the documents follow their tabs.
    bar->moveTab(0, 1);
    // The documents are looked up by tab index, so a move in the bar has to reorder them too.
    // b.html is still the one shown, only at index 0 now.
    QCOMPARE(window.documentAt(0)->controller()->filePath(), b);
    QCOMPARE(window.documentAt(1)->controller()->filePath(), a);
    QCOMPARE(window.document()->filePath(), b);
    // The tab's pop-up menu.
    emit bar->customContextMenuRequested(bar->tabRect(1).center());
    // The test gets here while the menu is still open, so the menu must not hold up the signal
    // that asked for it. It is closed again before the click on the bar.
    auto *menu = window.findChild<QMenu *>(u"TabPopupMenu"_s);
    QVERIFY(menu);
    QCOMPARE(captionsOf(menu), (QStringList{u"关闭"_s, u"关闭其他"_s, u"-"_s, u"复制完整路径"_s,
                                            u"在文件管理器中显示"_s}));
    // Indexes count the separator, which is number 2, so copying the path is 3 and showing the
    // file is 4.
    menu->actions().at(3)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QDir::toNativeSeparators(a));
    menu->actions().at(4)->trigger();
    // It is the folder that is opened, not the file in it.
    QCOMPARE(ui.desktopOpened, QStringList{m_dir->path()});
    menu->close();

    // Tab 1 is a.html, which is neither shown nor modified. It closes without a question, and
    // b.html stays the document shown.
    QTest::mouseClick(bar, Qt::MiddleButton, Qt::NoModifier, bar->tabRect(1).center());
    QCOMPARE(window.documentCount(), 1);
    QCOMPARE(window.document()->filePath(), b);
    QCOMPARE(ui.unexpected, 0);
}

void TabsTest::closingTheWindowWithSeveralModified_data()
{
    QTest::addColumn<QList<bool>>("choice"); // for a.html, b.html and the page never saved
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<bool>("pickerAnswers"); // the never-saved page gets a name
    QTest::addColumn<bool>("removeFolderOfB");
    QTest::addColumn<bool>("closed");
    // What has to be on disk afterwards, in the same order as the choices.
    QTest::addColumn<QList<bool>>("written");
    QTest::newRow("保存全部") << QList<bool>{true, true, true} << false << true << false << true
                              << QList<bool>{true, true, true};
    QTest::newRow("不保存") << QList<bool>{false, false, false} << false << false << false << true
                            << QList<bool>{false, false, false};
    // An empty list of choices: there is nothing to choose when the question is cancelled.
    QTest::newRow("取消") << QList<bool>{} << true << false << false << false
                          << QList<bool>{false, false, false};
    QTest::newRow("one of them") << QList<bool>{false, true, false} << false << false << false
                                 << true << QList<bool>{false, true, false};
    // a.html is saved before the failure at b.html. The third page isn't written although a name
    // is ready for it, so closing has to stop at the first save that fails.
    QTest::newRow("a save fails") << QList<bool>{true, true, true} << false << true << true << false
                                  << QList<bool>{true, false, false};
    // The file picker is cancelled. The two files before it are already saved, but the window has
    // to stay open, and this is no error to report.
    QTest::newRow("the name is not given") << QList<bool>{true, true, true} << false << false
                                           << false << false << QList<bool>{true, true, false};
}

void TabsTest::closingTheWindowWithSeveralModified()
{
    QFETCH(QList<bool>, choice);
    QFETCH(bool, cancelled);
    QFETCH(bool, pickerAnswers);
    QFETCH(bool, removeFolderOfB);
    QFETCH(bool, closed);
    QFETCH(QList<bool>, written);
    // b.html lives in a folder of its own, so that removing the folder makes only this one save
    // fail.
    QVERIFY(QDir(m_dir->path()).mkpath(u"b"_s));
    const QString a = page(u"a.html"_s);
    const QString b = page(u"b/b.html"_s);
    const QString c = path(u"c.html"_s);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QVERIFY(window.openInTab(a));
    QVERIFY(window.openInTab(b));
    window.newTab();
    window.newTab(); // untouched: nothing of the user's, not asked about
    // The first three tabs: a.html in the start-up page's place, b.html and the first new page.
    // The fourth stays untouched.
    for (int i = 0; i < 3; ++i) {
        window.tabBar()->setCurrentIndex(i);
        window.editor()->insertSnippet(u"edit"_s);
    }
    if (removeFolderOfB)
        QVERIFY(QDir(path(u"b"_s)).removeRecursively());
    // No value at all means that the question was cancelled; a list holds one flag per document
    // asked about.
    ui.saveDocumentsAnswers << (cancelled ? std::nullopt : std::optional<QList<bool>>(choice));
    // value(2) gives false when the list is empty, so the cancelled row needs no special case. The
    // picker is reached only if the third page is to be saved.
    if (choice.value(2))
        ui.saveFileAnswers << (pickerAnswers ? std::optional<QString>(c) : std::nullopt);

    QCOMPARE(window.close(), closed);
    // One list with three entries, so the window asked once for all of them and left out the
    // untouched fourth tab. The page without a file is named by its tab, counted from 1.
    QCOMPARE(ui.saveDocumentsLists,
             (QList<QStringList>{{QDir::toNativeSeparators(a), QDir::toNativeSeparators(b),
                                  u"第 3 个标签页（未保存过的新文档）"_s}}));
    QCOMPARE(ui.questions, QStringList{u"下列文件已经被修改，是否保存？"_s});
    QCOMPARE(readFile(a).startsWith("edit"), written.at(0));
    QCOMPARE(readFile(b).startsWith("edit"), written.at(1));
    QCOMPARE(QFile::exists(c), written.at(2));
    QCOMPARE(ui.errors.size(), removeFolderOfB ? 1 : 0);
    // A window that stays open keeps all four tabs, including those already saved.
    if (!closed) {
        QVERIFY(window.isVisible());
        QCOMPARE(window.documentCount(), 4);
    }
    QCOMPARE(ui.unexpected, 0);
}

void TabsTest::theCloseQuestionListsEachDocument_data()
{
    QTest::addColumn<QString>("button"); // empty: Esc
    QTest::addColumn<bool>("uncheckSecond");
    // No value means cancelled. Otherwise there is one flag per row, in the order of the list.
    QTest::addColumn<std::optional<QList<bool>>>("answer");
    QTest::newRow("保存全部") << u"保存全部"_s << false
                              << std::optional<QList<bool>>({true, true, true});
    QTest::newRow("保存所选") << u"保存所选"_s << true
                              << std::optional<QList<bool>>({true, false, true});
    QTest::newRow("不保存") << u"不保存"_s << false
                            << std::optional<QList<bool>>({false, false, false});
    QTest::newRow("取消") << u"取消"_s << false << std::optional<QList<bool>>();
    // A row is unticked first, which must not matter: leaving by Esc gives no value, not a partial
    // choice.
    QTest::newRow("Esc") << QString() << true << std::optional<QList<bool>>();
}

void TabsTest::theCloseQuestionListsEachDocument()
{
    QFETCH(QString, button);
    QFETCH(bool, uncheckSecond);
    QFETCH(std::optional<QList<bool>>, answer);
    // The real question, answered from inside its own event loop.
    QtUiServices services;
    QStringList rows;
    bool listFocused = false;
    // Queued before the question is asked, and run by the question's own event loop, because
    // askSaveDocuments returns only when the dialog has closed. That is also why capturing the
    // locals by reference works.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto *list = dialog->findChild<QListWidget *>(u"documentList"_s);
        QVERIFY(list);
        listFocused = dialog->focusWidget() == list;
        // Read before any row is unticked, so this records how the dialog opens: with every
        // document ticked.
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text() +
                        (list->item(i)->checkState() == Qt::Checked ? u" ✓"_s : u""_s);
        if (uncheckSecond)
            list->item(1)->setCheckState(Qt::Unchecked);
        // Stays null when no button has the wanted text, as with the empty name of the Esc row.
        // The Escape key is sent in that case.
        QPushButton *chosen = nullptr;
        for (QPushButton *candidate : dialog->findChildren<QPushButton *>()) {
            if (candidate->text() == button)
                chosen = candidate;
        }
        if (chosen)
            chosen->click();
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
        if (dialog->isVisible()) // never left waiting, whatever failed above
            dialog->reject();
    });
    const auto got =
        services.askSaveDocuments(nullptr, u"询问"_s, u"下列文件已经被修改，是否保存？"_s,
                                  {u"a.html"_s, u"b.html"_s, u"未命名"_s});
    // Compared here and not in the timer's function, where a failed check would leave only that
    // function and not the test.
    QCOMPARE(rows, (QStringList{u"a.html ✓"_s, u"b.html ✓"_s, u"未命名 ✓"_s}));
    QVERIFY(listFocused);
    QCOMPARE(got, answer);
}

void TabsTest::saveAllWritesEachToItsFile()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    const QString a = page(u"a.html"_s);
    const QString b = page(u"b.css"_s, utf8Sheet);
    QVERIFY(window.openInTab(a));
    QVERIFY(window.openInTab(b));
    window.newTab(); // the untouched start-up page is not saved
    // Only the two files are changed. The third tab must come through 全部保存 as it was.
    for (int i = 0; i < 2; ++i) {
        window.tabBar()->setCurrentIndex(i);
        window.editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        // A character that both encodings can hold but write differently: two bytes in the GBK
        // file and three in the UTF-8 one. A file saved in the other's encoding would show at
        // once.
        window.editor()->insertSnippet(u"表"_s);
    }
    TestKit::trigger(window, ActionId::SaveAll);
    // Each in its own encoding, without a file picker.
    QCOMPARE(readFile(a), gbkPage + "\xB1\xED");
    QCOMPARE(readFile(b), utf8Sheet + "\xE8\xA1\xA8");
    // The page without a file would need a name, so it has to be passed over without opening the
    // picker.
    QVERIFY(ui.saveRequests.isEmpty());
    // The star on the last tab is there without any typing: a page that was never saved shows as
    // modified.
    QCOMPARE(tabTexts(window), (QStringList{u"a.html"_s, u"b.css"_s, u"未命名*"_s}));
    QCOMPARE(ui.unexpected, 0);
}

void TabsTest::everyTabIsRecoveredAfterAKill()
{
    const QString folder = path(u"state/recovery"_s);
    const QString a = page(u"a.html"_s);
    const QString b = page(u"b.css"_s, utf8Sheet);
    QProcess child;
    // Starts this same test program again. The first argument makes main() run runTabsChild in
    // place of the tests.
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({u"--tabs-child"_s, folder, a, b});
    // Passes the child's errors on to the console and keeps its standard output apart, since that
    // is where "ready" is read.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    QVERIFY(child.waitForStarted());
    QByteArray said;
    // Ends when the word has come or the child has gone. The output is collected, because one read
    // may bring only a part of it.
    while (!said.contains("ready") && child.state() == QProcess::Running) {
        child.waitForReadyRead(1000);
        said += child.readAllStandardOutput();
    }
    QVERIFY2(said.contains("ready"), said.constData());
    child.kill(); // no clean-up of any kind
    // The child has to be gone before the new window looks through the folder, so that the copies
    // are those of a finished process.
    QVERIFY(child.waitForFinished());

    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.keepRecoveryCopies(folder);
    // One answer for each copy found. Choice 0 is the first button.
    ui.choiceAnswers << 0 << 0 << 0; // 恢复, three times
    window.offerRecovery();
    QCOMPARE(ui.choiceButtons.size(), 3);
    QCOMPARE(window.documentCount(), 3); // the start-up page took the first
    QHash<QString, Document *> byPath;
    for (int i = 0; i < 3; ++i) {
        Document *document = window.documentAt(i);
        QVERIFY(document->controller()->isModified());
        QVERIFY(wholeText(document->editor()).endsWith(typedInChild));
        // Keyed by path because the order in which the copies come back isn't fixed. The page
        // never saved is found under the empty path.
        byPath.insert(document->controller()->filePath(), document);
    }
    // Three different keys, so no document came back twice in place of another.
    QCOMPARE(byPath.size(), 3);
    QCOMPARE(byPath.value(a)->controller()->encoding(), TextEncoding::Gbk);
    // The file's own text with its line break, then the typed words: the copy was read back in the
    // right encoding and nothing was lost in between.
    QCOMPARE(wholeText(byPath.value(a)->editor()), u"<p>中文</p>\r\n"_s + typedInChild);
    QCOMPARE(byPath.value(b)->controller()->encoding(), TextEncoding::Utf8);
    QVERIFY(byPath.value(QString())->controller()->filePath().isEmpty());
    // Only this window's own copies remain, one per recovered tab.
    QTRY_COMPARE(QDir(folder).entryList({u"*.pwrecover"_s}, QDir::Files).size(), 3);
    QCOMPARE(ui.unexpected, 0);
}

void TabsTest::sessionComesBackWithoutTheMissingFile()
{
    QString lines;
    for (int i = 1; i <= 300; ++i)
        lines += u"<p>%1</p>\r\n"_s.arg(i);
    const QString a = page(u"a.html"_s, lines.toLatin1());
    const QString b = page(u"b.html"_s, lines.toLatin1());
    const QString gone = page(u"gone.html"_s);
    // A settings file in the test's own folder. The same object serves all the windows below, and
    // so carries the session from one to the next.
    Settings settings(path(u"Pagewick.ini"_s));
    {
        ScriptedUiServices ui;
        MainWindow window(&ui, &settings);
        // The next window gets the same size, so that the scroll position can be compared.
        window.resize(700, 500);
        window.show();
        QVERIFY(window.openInTab(a));
        QVERIFY(window.openInTab(gone));
        QVERIFY(window.openInTab(b));
        window.newTab();
        window.editor()->insertSnippet(u"never saved"_s); // not part of the session
        // Index 2 is b.html, after a.html and the file that will be gone.
        window.tabBar()->setCurrentIndex(2);
        window.editor()->goToLine(150);
        // Comes after the caret is placed, as moving the caret can scroll the text by itself.
        window.editor()->setFirstVisibleLine(140);
        window.tabBar()->setCurrentIndex(0);
        window.editor()->goToLine(20);
        ui.yesNoCancelAnswers << UiServices::Answer::No; // the one modified document
        QVERIFY(window.close());
    }
    // Removed only after the window has closed, so the session still names it.
    QVERIFY(QFile::remove(gone));

    ScriptedUiServices ui;
    MainWindow window(&ui, &settings);
    window.resize(700, 500);
    window.show();
    // An empty list means that no files were given, so the session is what gets opened.
    window.openAtStartUp({});
    // The current tab comes first; the others follow from the event loop.
    QCOMPARE(window.documentCount(), 1);
    QCOMPARE(window.document()->filePath(), a);
    QCOMPARE(window.editor()->caretLine(), 20);
    // Polling runs the event loop, which is what lets the remaining files open.
    QTRY_COMPARE(window.documentCount(), 2);
    QCOMPARE(window.document()->filePath(), a);
    QCOMPARE(window.documentAt(1)->controller()->filePath(), b);
    QCOMPARE(window.documentAt(1)->editor()->caretLine(), 150);
    QCOMPARE(window.documentAt(1)->editor()->firstVisibleLine(), 140);
    // Said once in the status bar, never in a box.
    QCOMPARE(window.statusPanels()->note(),
             u"上次打开的文件已不存在，未能重新打开：%1"_s.arg(QDir::toNativeSeparators(gone)));
    QVERIFY(ui.errors.isEmpty());
    QCOMPARE(ui.unexpected, 0);

    // A later tab that was current is shown first; the earlier ones go in before it.
    window.tabBar()->setCurrentIndex(1);
    QVERIFY(window.close());
    {
        ScriptedUiServices laterUi;
        MainWindow later(&laterUi, &settings);
        later.openAtStartUp({});
        QCOMPARE(later.documentCount(), 1);
        QCOMPARE(later.document()->filePath(), b);
        QTRY_COMPARE(later.documentCount(), 2);
        // b.html was alone at index 0. Putting a.html in before it moves it to index 1, and it has
        // to stay the one shown.
        QCOMPARE(later.documentAt(0)->controller()->filePath(), a);
        QCOMPARE(later.document()->filePath(), b);
        QCOMPARE(later.currentIndex(), 1);
        // Closed before the rest was read: the session keeps every file.
        ScriptedUiServices quickUi;
        MainWindow quick(&quickUi, &settings);
        // Saves a session of two files, which the quick window then starts to open. It is closed
        // with no turn of the event loop in between, so only its first file can have been opened.
        later.close();
        quick.openAtStartUp({});
        QVERIFY(quick.close());
        // The file still waiting to be opened has to be kept too, and in its old place.
        QCOMPARE(settings.sessionFiles().size(), 2);
        QCOMPARE(settings.sessionFiles().at(1).path, b);
    }

    // Files on the command line come instead of the session.
    ScriptedUiServices other;
    MainWindow second(&other, &settings);
    second.openAtStartUp({b});
    QCOMPARE(second.documentCount(), 1);
    QCOMPARE(second.document()->filePath(), b);
}

void TabsTest::preferencesKeepTheTabBarAndTheSession()
{
    Settings settings;
    // The state before anything is chosen. filesArriveInTabs switches openInNewTab on in a
    // Settings made the same way, so this also needs each one made without a path to start afresh.
    QVERIFY(settings.restoreSession());
    QVERIFY(!settings.openInNewTab());
    QVERIFY(!settings.tabBarAlwaysShown());
    ScriptedUiServices ui;
    MainWindow window(&ui, &settings);
    window.show();
    TestKit::trigger(window, ActionId::Preferences);
    auto *dialog = window.findChild<PreferencesDialog *>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    // The dialog has to open with the keyboard focus on the tab bar's check box.
    QTRY_COMPARE(QApplication::focusWidget(), dialog->tabBarCheck());
    QCOMPARE(TestKit::heard(dialog->restoreSessionCheck()), u"启动时恢复上次打开的文件"_s);
    QVERIFY(dialog->restoreSessionCheck()->isChecked());
    dialog->tabBarCheck()->setChecked(true);
    dialog->restoreSessionCheck()->setChecked(false);
    dialog->accept();
    QVERIFY(settings.tabBarAlwaysShown());
    QVERIFY(!settings.restoreSession());
    QVERIFY(window.tabBar()->isVisible()); // at once, with one document
    {
        ScriptedUiServices otherUi;
        MainWindow next(&otherUi, &settings);
        next.show();
        QVERIFY(next.tabBar()->isVisible()); // and from the start of the next run
    }

    // Without the session switch nothing is remembered, nothing comes back.
    settings.setSession({{page(u"a.html"_s)}}, 0);
    ui.yesNoCancelAnswers << UiServices::Answer::No; // the start-up page, alone, is asked about
    QVERIFY(window.close());
    QVERIFY(settings.sessionFiles().isEmpty());
    QCOMPARE(ui.unexpected, 0);
}

int main(int argc, char *argv[])
{
    // Checked before QApplication is made, because the child creates its own. Five entries are the
    // program name, the switch and its three arguments, so runTabsChild can read up to argv[4].
    if (argc >= 5 && qstrcmp(argv[1], "--tabs-child") == 0)
        return runTabsChild(argc, argv);
    QApplication app(argc, argv);
    // Run through qExec from a main() of our own, because QTEST_MAIN would leave no room for the
    // child's branch.
    TabsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tabs.moc"
