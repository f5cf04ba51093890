// The site panel: the 站点 menu, the tree's file work with open tabs about, and links made
// from files dragged into a page.

#include "core/ActionIds.h"
#include "core/SiteLinks.h"
#include "document/Document.h"
#include "document/DocumentController.h"
#include "document/SitePanel.h"
#include "document/StatusBar.h"
#include "support/ScriptedUiServices.h"
#include "support/TestKit.h"
#include "toolkit/Settings.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDockWidget>
#include <QFileSystemModel>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>

using namespace Qt::StringLiterals;
using TestKit::readFile;
using TestKit::wholeText;

namespace {

// Chinese text without a charset declaration: only the bytes themselves tell that the page is GBK.
const QByteArray gbkPage = TestKit::gbk(u"<html><body>欢迎光临</body></html>\r\n"_s);

// Creates the folders on the way and replaces a file that exists. A failure ends the whole test
// program, since a QVERIFY here would only leave this helper and let the test go on with half a
// site.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The menu's items as captions, "-" for a separator.
QStringList captions(const QMenu *menu)
{
    QStringList lines;
    for (const QAction *action : menu->actions())
        lines << (action->isSeparator() ? u"-"_s : action->text());
    return lines;
}

// Drags `mime` over the editor and drops it there, with `keys` held.
bool dropOn(SourceEditor *editor, const QMimeData *mime, Qt::KeyboardModifiers keys = {})
{
    // Drag events of a scroll area arrive at its viewport, so they are sent there and not to the
    // editor itself.
    QWidget *viewport = editor->viewport();
    const QPoint at(viewport->width() - 5, viewport->height() - 5); // past the text: its end
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(viewport, &enter);
    // Qt sends neither move nor drop to a widget that refused the enter event; returning here
    // keeps to that.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(viewport, &drop);
    return drop.isAccepted();
}

} // namespace

// Each test works on a new copy of the same small site, opened in a window through openSite().
// That helper also records where removed files end up, and cleanup() deletes them from the trash,
// which lies outside the temporary folder and would otherwise keep them.
class SitePanelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void siteMenuOpensAndRemembersTheSite();
    void popUpMenuByMouseAndKey();
    void enterAndDoubleClickOpenInATab();
    void webFilesOnlyHidesTheRest();
    void newFileStartsFromTheTemplate_data();
    void newFileStartsFromTheTemplate();
    void namesThatCannotBeAreRefused_data();
    void namesThatCannotBeAreRefused();
    void renameCarriesOpenTabs_data();
    void renameCarriesOpenTabs();
    void removeGoesToTheTrash_data();
    void removeGoesToTheTrash();
    void pathsToTheClipboardAndTheFileManager();
    void droppedFilesBecomeLinks_data();
    void droppedFilesBecomeLinks();
    void filesFromTheFileManagerStillOpen();

private:
    // Joins without cleaning, so a name with .. in it keeps its dots.
    QString path(const QString &name) const { return QDir(m_site->path()).filePath(name); }
    // A window with the test's site open in its panel.
    void openSite(MainWindow &window, ScriptedUiServices &ui);

    // Held by pointer so that init() can replace it; the old folder is deleted with its contents
    // at that moment.
    std::unique_ptr<QTemporaryDir> m_site;
    // Places in the trash, filled by the connection made in openSite() and emptied by cleanup().
    QStringList m_trashed;
};

void SitePanelTest::initTestCase()
{
    // Must come before any standard location is asked for: it moves them away from the user's real
    // data, and the trash with them.
    QStandardPaths::setTestModeEnabled(true);
    // The trash goes under the test's own data folder, which must be there for it.
    QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
}

void SitePanelTest::init()
{
    m_site = std::make_unique<QTemporaryDir>();
    QVERIFY(m_site->isValid());
    write(path(u"index.htm"_s), gbkPage);
    write(path(u"news/list.asp"_s), gbkPage);
    // Two levels deep, for relative links with ../../ and for renaming or removing a folder
    // further up.
    write(path(u"news/2024/spring.htm"_s), gbkPage);
    write(path(u"css/site.css"_s), "body { margin: 0 }\r\n");
    write(path(u"js/menu.js"_s), "var menu;\r\n");
    write(path(u"notes.txt"_s), "to do\n");
    // Made by hand, because saving an image does not create its folder.
    QDir().mkpath(path(u"images"_s));
    // The size matters: a dropped image is expected to become a tag with width 120 and height 60.
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QVERIFY(logo.save(path(u"images/logo.png"_s)));
}

void SitePanelTest::cleanup()
{
    // What the tests put in the trash goes for good.
    for (const QString &trashed : std::as_const(m_trashed)) {
        // A removed folder lies in the trash as a folder, which QFile::remove cannot delete.
        if (QFileInfo(trashed).isDir())
            QDir(trashed).removeRecursively();
        else
            QFile::remove(trashed);
        const QFileInfo inTrash(trashed);
        // The trash keeps a note on each item in a folder next to the items: for files/news it is
        // info/news.trashinfo. Without this line the notes would pile up.
        QFile::remove(inTrash.dir().filePath(u"../info/"_s + inTrash.fileName() + u".trashinfo"_s));
    }
    // The test object lives through all tests, so old paths would upset the count of trashed items
    // in the next one.
    m_trashed.clear();
}

void SitePanelTest::openSite(MainWindow &window, ScriptedUiServices &ui)
{
    // The answer has to be waiting before the command runs, which asks for the folder at once.
    ui.folderAnswers << m_site->path();
    TestKit::trigger(window, ActionId::OpenSiteFolder);
    QVERIFY(window.sitePanel());
    // Only the signal tells the name in the trash, which may differ from the original when that
    // name is already taken there. The connection ends with the panel, so it is made anew for each
    // window.
    connect(window.sitePanel(), &SitePanel::movedToTrash, this,
            [this](const QString &, const QString &inTrash) { m_trashed << inTrash; });
}

// 站点 comes after the described menus; its folder is remembered with the recent sites, and
// 站点面板 shows and hides the dock, checked while it shows.
void SitePanelTest::siteMenuOpensAndRemembersTheSite()
{
    ScriptedUiServices ui;
    Settings settings;
    {
        // The inner block ends this window before the next one is built, so that the second can
        // learn of the site only through the settings.
        MainWindow window(&ui, &settings);
        QVERIFY(!window.siteDock()); // nothing new in the window until a site is wanted
        QCOMPARE(window.siteFolder(), QString());
        QAction *site = window.menuBar()->actions().constLast();
        QCOMPARE(site->text(), u"  站点  "_s);
        QCOMPARE(captions(site->menu()),
                 (QStringList{u"打开站点文件夹..."_s, u"最近的站点"_s, u"-"_s, u"站点面板"_s}));
        QAction *toggle = TestKit::menuAction(window, ActionId::ToggleSitePanel);
        QVERIFY(toggle->isCheckable());
        QVERIFY(!toggle->isChecked());

        // Attached before the site is opened, as the signal comes while the command runs.
        QSignalSpy changed(&window, &MainWindow::siteFolderChanged);
        openSite(window, ui);
        QCOMPARE(window.siteFolder(), QDir::cleanPath(m_site->path()));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.constFirst().constFirst().toString(), window.siteFolder());
        QCOMPARE(window.siteDock()->objectName(), u"siteDock"_s);
        QCOMPARE(window.siteDock()->windowTitle(), u"站点"_s);
        QVERIFY(!window.siteDock()->isHidden());
        QVERIFY(toggle->isChecked());
        QCOMPARE(window.sitePanel()->rootFolder(), window.siteFolder());

        // Hiding the dock and showing it again must leave the site open; the check mark follows
        // the dock both times.
        toggle->trigger();
        QVERIFY(window.siteDock()->isHidden());
        QVERIFY(!toggle->isChecked());
        toggle->trigger();
        QVERIFY(!window.siteDock()->isHidden());
        QVERIFY(toggle->isChecked());
        QCOMPARE(settings.recentSites(), QStringList{window.siteFolder()});
    }
    // The next window opens on the same site, the panel as it was left.
    MainWindow window(&ui, &settings);
    // No folder answer is queued for this window, so the path comes from the remembered sites.
    QCOMPARE(window.siteFolder(), QDir::cleanPath(m_site->path()));
    QVERIFY(window.siteDock() && !window.siteDock()->isHidden());
    QVERIFY(TestKit::menuAction(window, ActionId::ToggleSitePanel)->isChecked());

    // A recent site that is gone is said so and leaves the list.
    const QString gone = m_site->path() + u"-gone"_s;
    // The missing folder goes first, which makes it the first action of the menu below.
    settings.setRecentSites({gone, window.siteFolder()});
    QMenu *recent = window.menuBar()->findChild<QMenu *>(u"site.recentMenu"_s);
    QVERIFY(recent);
    // The menu is filled when it is about to show; the signal is sent by hand because the menu is
    // not opened here.
    emit recent->aboutToShow();
    // The full path is kept in the action's data, apart from the caption.
    QCOMPARE(recent->actions().constFirst()->data().toString(), gone);
    recent->actions().constFirst()->trigger();
    QCOMPARE(ui.errors.size(), 1);
    QVERIFY(ui.errors.constFirst().contains(QDir::toNativeSeparators(gone)));
    QCOMPARE(settings.recentSites(), QStringList{window.siteFolder()});
    QCOMPARE(ui.unexpected, 0);
}

void SitePanelTest::popUpMenuByMouseAndKey()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    openSite(window, ui);
    SitePanel *panel = window.sitePanel();
    QTreeView *tree = panel->tree();
    // The tree fills in the background: rows move as their neighbours arrive.
    QTRY_VERIFY(tree->visualRect(panel->indexOf(path(u"news"_s))).isValid());
    // The menu key acts on the current row, so one has to be set first.
    tree->setCurrentIndex(panel->indexOf(path(u"news"_s)));
    tree->setFocus();

    // The menu key: the menu of the current row.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0),
                          tree->mapToGlobal(QPoint(0, 0)));
    // A keyboard menu event goes to the widget with the focus, which is the tree; the mouse event
    // further down goes to its viewport.
    QCoreApplication::sendEvent(tree, &key);
    QMenu *menu = nullptr;
    // The search is part of the waiting condition, so each try looks for the menu again until it
    // exists and shows.
    QTRY_VERIFY((menu = panel->findChild<QMenu *>(u"sitePanelMenu"_s)) && menu->isVisible());
    QCOMPARE(captions(menu),
             (QStringList{u"新建文件"_s, u"新建文件夹"_s, u"-"_s, u"重命名"_s, u"删除"_s, u"-"_s,
                          u"复制路径"_s, u"复制相对路径"_s, u"-"_s, u"在文件管理器中显示"_s}));
    // Emptied so that text left from earlier cannot pass for the copied path.
    QGuiApplication::clipboard()->clear();
    menu->findChild<QAction *>(u"copyRelativePath"_s)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), u"news"_s);
    menu->close();
    TestKit::settle();

    // Right-click on the empty area below the rows: the site folder itself, which cannot be
    // renamed or removed.
    const QPoint below(5, tree->viewport()->height() - 2);
    // Makes sure that the point hits no row; otherwise the menu would be that row's and not the
    // site folder's.
    QVERIFY(!tree->indexAt(below).isValid());
    QContextMenuEvent click(QContextMenuEvent::Mouse, below, tree->viewport()->mapToGlobal(below));
    QCoreApplication::sendEvent(tree->viewport(), &click);
    QTRY_VERIFY((menu = panel->findChild<QMenu *>(u"sitePanelMenu"_s)) && menu->isVisible());
    QVERIFY(!menu->findChild<QAction *>(u"rename"_s)->isEnabled());
    QVERIFY(!menu->findChild<QAction *>(u"delete"_s)->isEnabled());
    menu->findChild<QAction *>(u"copyPath"_s)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QDir::toNativeSeparators(QDir::cleanPath(m_site->path())));
    menu->close();

    // F2 and Delete work on the current row without the menu.
    tree->setCurrentIndex(panel->indexOf(path(u"notes.txt"_s)));
    // F2 asks for the new name through the UI services, so the answer is queued first.
    ui.textAnswers << u"todo.txt"_s;
    QTest::keyClick(tree, Qt::Key_F2);
    QVERIFY(QFileInfo::exists(path(u"todo.txt"_s)));
    QVERIFY(!QFileInfo::exists(path(u"notes.txt"_s)));
    // The row is looked up again, as the file now has another name.
    tree->setCurrentIndex(panel->indexOf(path(u"todo.txt"_s)));
    // The answer is no: Delete must have asked, and the file must still be there.
    ui.yesNoAnswers << false;
    QTest::keyClick(tree, Qt::Key_Delete);
    QCOMPARE(ui.questions.size(), 1);
    QVERIFY(ui.questions.constFirst().contains(u"todo.txt"_s));
    QVERIFY(QFileInfo::exists(path(u"todo.txt"_s)));
    QCOMPARE(ui.unexpected, 0);
}

void SitePanelTest::enterAndDoubleClickOpenInATab()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    openSite(window, ui);
    QTreeView *tree = window.sitePanel()->tree();
    const QModelIndex index = window.sitePanel()->indexOf(path(u"index.htm"_s));
    QVERIFY(index.isValid());
    tree->setCurrentIndex(index);
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(window.document()->filePath(), path(u"index.htm"_s));
    // Comparing the text shows that the page was decoded as GBK although it declares nothing.
    QCOMPARE(wholeText(window.editor()), u"<html><body>欢迎光临</body></html>\r\n"_s);

    // A folder opens and closes instead; a file opens in a tab of its own.
    const auto row = [&](const QString &name) { return window.sitePanel()->indexOf(path(name)); };
    tree->setCurrentIndex(row(u"news"_s));
    QTest::keyClick(tree, Qt::Key_Return);
    QVERIFY(tree->isExpanded(row(u"news"_s)));
    // A row has a valid rectangle only once its folder is loaded and laid out, which happens in
    // the background.
    QTRY_VERIFY(tree->visualRect(row(u"news/list.asp"_s)).isValid());
    // Both rows of the folder in place: the row clicked stays where it is.
    QTRY_VERIFY(tree->visualRect(row(u"news/2024"_s)).isValid());
    // Taken only after both rows are there, since a later arrival would move the file from under
    // this point.
    const QPoint at = tree->visualRect(row(u"news/list.asp"_s)).center();
    // What the mouse sends: a click, then the second press as a double-click, then a release.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    // Qt's test function sends the double-click press alone or with its surroundings depending on
    // its version, so the steps are spelled out around it.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
    // Two tabs, index.htm and this one: the single click and the double-click together open the
    // file once.
    QCOMPARE(window.documentCount(), 2);
    QCOMPARE(window.document()->filePath(), path(u"news/list.asp"_s));
    QCOMPARE(ui.unexpected, 0);
}

void SitePanelTest::webFilesOnlyHidesTheRest()
{
    ScriptedUiServices ui;
    Settings settings;
    MainWindow window(&ui, &settings);
    window.show();
    openSite(window, ui);
    SitePanel *panel = window.sitePanel();
    QFileSystemModel *model = panel->model();
    // The model spans the whole file system; only the part below the tree's root belongs to the
    // site.
    const QModelIndex root = panel->tree()->rootIndex();
    const auto names = [&] {
        QStringList shown;
        for (int row = 0; row < model->rowCount(root); ++row)
            shown << model->index(row, 0, root).data().toString();
        // Sorted here, so that the comparison does not hang on the order in which the model keeps
        // its rows.
        shown.sort();
        return shown;
    };
    // The full list is awaited first; otherwise notes.txt might be absent below merely because it
    // was not loaded yet.
    QTRY_COMPARE(names(), (QStringList{u"css"_s, u"images"_s, u"index.htm"_s, u"js"_s, u"news"_s,
                                       u"notes.txt"_s}));
    panel->findChild<QCheckBox *>(u"webFilesOnly"_s)->click();
    // Only notes.txt goes. Folders stay, even images, which holds nothing but a picture.
    QTRY_COMPARE(names(), (QStringList{u"css"_s, u"images"_s, u"index.htm"_s, u"js"_s, u"news"_s}));
    // The choice is stored as soon as the box is clicked, not when the window closes.
    QVERIFY(settings.siteWebFilesOnly());
}

void SitePanelTest::newFileStartsFromTheTemplate_data()
{
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("encoding");

    // A page of the folder says what the site is written in.
    QTest::newRow("GBK site") << gbkPage << u"about.htm"_s << u"GBK"_s;
    QTest::newRow("UTF-8 site") << u"<html><body>欢迎光临</body></html>\n"_s.toUtf8()
                                << u"about.htm"_s << u"UTF-8"_s;
    // ASCII bytes read the same in both encodings, so the page gives no hint and GBK is the
    // fallback.
    QTest::newRow("ASCII says nothing: GBK")
        << QByteArray("<html><body>Welcome</body></html>\n") << u"about.htm"_s << u"GBK"_s;
    QTest::newRow("ASP page") << gbkPage << u"login.asp"_s << u"GBK"_s;
    QTest::newRow("style sheet starts empty") << gbkPage << u"print.css"_s << u"GBK"_s;
}

void SitePanelTest::newFileStartsFromTheTemplate()
{
    QFETCH(QByteArray, existing);
    QFETCH(QString, name);
    QFETCH(QString, encoding);
    // The only page in the folder about, where the new file goes. In the UTF-8 row it differs from
    // the rest of the site, so the neighbour in the same folder must be the one that counts.
    write(path(u"about/old.htm"_s), existing);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    openSite(window, ui);
    ui.textAnswers << u"  "_s + name + u" "_s; // blanks around a name are no part of it
    window.sitePanel()->newFile(path(u"about"_s));
    // The prompt comes with a suggested name, whatever kind of file is then typed.
    QCOMPARE(ui.textPrompts, QStringList{u"newpage.htm"_s});
    const QString created = path(u"about/"_s + name);
    QVERIFY(QFileInfo::exists(created));
    QCOMPARE(window.document()->filePath(), created);
    // Compared through forLabel(), since the label in the table need not be the name shown to the
    // user.
    QCOMPARE(window.document()->encoding().displayName(),
             TextEncoding::forLabel(encoding)->displayName());
    QVERIFY(!window.document()->isModified());

    const QByteArray bytes = readFile(created);
    if (name.endsWith(u".htm")) {
        QVERIFY(bytes.startsWith("<html>\r\n<head>\r\n"));
        // A page in GBK declares itself as gb2312, so the test looks for that name and not for
        // GBK.
        QVERIFY2(bytes.contains(encoding == u"GBK" ? "charset=gb2312" : "charset=utf-8"),
                 bytes.constData());
    } else if (name.endsWith(u".asp")) {
        QCOMPARE(bytes, QByteArray("<%\r\n\r\n%>"));
    } else {
        QCOMPARE(bytes, QByteArray());
    }

    // The same name again: refused, the file untouched.
    write(created, "mine");
    // Without the blanks this time: it is the same name once trimmed, and it must be refused as
    // such.
    ui.textAnswers << name;
    window.sitePanel()->newFile(path(u"about"_s));
    QCOMPARE(ui.errors.size(), 1);
    QVERIFY(ui.errors.constFirst().contains(QDir::toNativeSeparators(created)));
    // The contents were replaced before the second try, so even writing the template again would
    // show.
    QCOMPARE(readFile(created), QByteArray("mine"));
    QCOMPARE(ui.unexpected, 0);
}

void SitePanelTest::namesThatCannotBeAreRefused_data()
{
    QTest::addColumn<QString>("name");
    // Nothing but blanks, which leaves an empty name after trimming.
    QTest::newRow("empty") << u"   "_s;
    QTest::newRow("a path") << u"../outside.htm"_s;
    QTest::newRow("dot dot") << u".."_s;
}

void SitePanelTest::namesThatCannotBeAreRefused()
{
    QFETCH(QString, name);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    openSite(window, ui);
    const QStringList before = QDir(m_site->path()).entryList(QDir::AllEntries);
    // One answer for each of the three calls: a new file, a new folder and a rename.
    ui.textAnswers << name << name << name;
    window.sitePanel()->newFile(m_site->path());
    window.sitePanel()->newFolder(m_site->path());
    window.sitePanel()->rename(path(u"index.htm"_s));
    QCOMPARE(ui.errors.size(), 3);
    QCOMPARE(QDir(m_site->path()).entryList(QDir::AllEntries), before);
    // The listing above shows only the site itself; a file that got out through ../ would lie
    // beside it.
    QVERIFY(!QFileInfo::exists(path(u"../outside.htm"_s)));
    QCOMPARE(ui.unexpected, 0);
}

void SitePanelTest::renameCarriesOpenTabs_data()
{
    QTest::addColumn<QString>("renamed");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("openFile");
    QTest::addColumn<QString>("expectedPath");

    QTest::newRow("the open file")
        << u"news/list.asp"_s << u"列表.asp"_s << u"news/list.asp"_s << u"news/列表.asp"_s;
    // The open file is two levels below the renamed folder, so only the front of its path changes:
    // news/2024/spring.htm becomes archive/2024/spring.htm.
    QTest::newRow("its folder") << u"news"_s << u"archive"_s << u"news/2024/spring.htm"_s
                                << u"archive/2024/spring.htm"_s;
    // The counterpart: a tab outside the renamed path must keep its own.
    QTest::newRow("another file") << u"index.htm"_s << u"home.htm"_s << u"news/list.asp"_s
                                  << u"news/list.asp"_s;
}

void SitePanelTest::renameCarriesOpenTabs()
{
    QFETCH(QString, renamed);
    QFETCH(QString, newName);
    QFETCH(QString, openFile);
    QFETCH(QString, expectedPath);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    openSite(window, ui);
    QVERIFY(window.openInTab(path(openFile)));
    // With unsaved text in it, a tab that was closed and opened again from disk would be found
    // out.
    window.editor()->insertSnippet(u"<p>未保存</p>"_s);
    const QString text = wholeText(window.editor());
    QVERIFY(window.document()->isModified());

    ui.textAnswers << newName;
    window.sitePanel()->rename(path(renamed));
    // The prompt starts from the present name, without its folder.
    QCOMPARE(ui.textPrompts, QStringList{QFileInfo(renamed).fileName()});
    QVERIFY(!QFileInfo::exists(path(renamed)));
    // The new name applies within the same folder; the file does not move elsewhere.
    QVERIFY(QFileInfo::exists(QFileInfo(path(renamed)).dir().filePath(newName)));
    QCOMPARE(window.document()->filePath(), QDir::cleanPath(path(expectedPath)));
    QVERIFY(window.document()->isModified());
    QCOMPARE(wholeText(window.editor()), text);
    // The [*] is Qt's placeholder for the modified mark, and windowTitle() returns it as it was
    // set.
    QCOMPARE(window.windowTitle(), u"Pagewick - %1[*]"_s.arg(QFileInfo(expectedPath).fileName()));

    // Saved, the text goes to the new name; the renamed file is not asked about as changed.
    window.document()->checkDiskChange();
    QVERIFY(window.document()->saveToFile(window.document()->filePath()));
    // Compared as GBK bytes: the tab kept its encoding along with its text.
    QVERIFY(readFile(path(expectedPath)).contains(TestKit::gbk(u"<p>未保存</p>"_s)));
    QCOMPARE(ui.unexpected, 0);

    // A name that is taken is refused, both files as they were.
    const QByteArray before = readFile(path(u"css/site.css"_s));
    ui.textAnswers << u"menu.js"_s;
    // Puts a file in the way of the new name before the rename is tried.
    write(path(u"css/menu.js"_s), "taken");
    window.sitePanel()->rename(path(u"css/site.css"_s));
    QCOMPARE(ui.errors.size(), 1);
    QCOMPARE(readFile(path(u"css/site.css"_s)), before);
    QCOMPARE(readFile(path(u"css/menu.js"_s)), QByteArray("taken"));
}

void SitePanelTest::removeGoesToTheTrash_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("openFile"); // empty: none
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("confirmed");

    QTest::newRow("declined") << u"index.htm"_s << QString() << false << false;
    QTest::newRow("a file") << u"index.htm"_s << QString() << false << true;
    QTest::newRow("a folder") << u"news"_s << QString() << false << true;
    QTest::newRow("open, unmodified: the tab goes")
        << u"news/list.asp"_s << u"news/list.asp"_s << false << true;
    QTest::newRow("open, modified: the tab stays")
        << u"news/list.asp"_s << u"news/list.asp"_s << true << true;
    QTest::newRow("folder of a modified tab")
        << u"news"_s << u"news/2024/spring.htm"_s << true << true;
}

void SitePanelTest::removeGoesToTheTrash()
{
    QFETCH(QString, removed);
    QFETCH(QString, openFile);
    QFETCH(bool, modified);
    QFETCH(bool, confirmed);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    openSite(window, ui);
    QString text;
    if (!openFile.isEmpty()) {
        QVERIFY(window.openInTab(path(openFile)));
        // Adds a tab, so that closing the file's tab can be seen as one fewer.
        window.newTab(); // the open file's tab is not the only one
        // Opening the file again brings its tab back to the front, as the edit and the text below
        // go through the current editor.
        QVERIFY(window.openInTab(path(openFile)));
        if (modified)
            window.editor()->insertSnippet(u"<p>未保存</p>"_s);
        text = wholeText(window.editor());
    }
    // Counted after all tabs are open and before the removal, as the base for each of the outcomes
    // below.
    const int tabs = window.documentCount();
    const QByteArray bytes = readFile(path(removed));

    ui.yesNoAnswers << confirmed;
    window.sitePanel()->remove(path(removed));
    QCOMPARE(ui.questions.size(), 1);
    QVERIFY(ui.questions.constFirst().contains(QDir::toNativeSeparators(path(removed))));
    // The question warns of unsaved text exactly in the rows that have some, also when the
    // modified file lies deeper in the removed folder.
    QCOMPARE(ui.questions.constFirst().contains(u"未保存"_s), modified);
    QCOMPARE(ui.errors, QStringList());
    if (!confirmed) {
        QVERIFY(QFileInfo::exists(path(removed)));
        QCOMPARE(readFile(path(removed)), bytes);
        QCOMPARE(window.documentCount(), tabs);
        return;
    }
    QVERIFY(!QFileInfo::exists(path(removed)));
    // One entry even for a folder, which goes to the trash as a whole.
    QCOMPARE(m_trashed.size(), 1);
    QVERIFY(QFileInfo::exists(m_trashed.constFirst()));
    if (!QFileInfo(m_trashed.constFirst()).isDir())
        QCOMPARE(readFile(m_trashed.constFirst()), bytes);
    if (openFile.isEmpty()) {
        QCOMPARE(window.documentCount(), tabs);
        return;
    }
    // An unmodified tab has nothing to lose and closes. The count alone would not tell which one
    // went, so the loop also looks at the paths.
    if (!modified) {
        QCOMPARE(window.documentCount(), tabs - 1);
        for (int i = 0; i < window.documentCount(); ++i)
            QVERIFY(window.documentAt(i)->controller()->filePath() != path(openFile));
        return;
    }
    // The modified text stays, under its name, and closing it would ask to save it.
    QCOMPARE(window.documentCount(), tabs);
    QCOMPARE(window.document()->filePath(), path(openFile));
    QVERIFY(window.document()->isModified());
    QCOMPARE(wholeText(window.editor()), text);
    QVERIFY(window.statusPanels()->note().contains(u"未保存"_s));
    window.document()->checkDiskChange(); // already told: no second question
    QCOMPARE(ui.unexpected, 0);
    // In the row for a folder, the file's own folder is gone and the save has nowhere to write; in
    // the row for a file, the folder news is still there.
    if (removed != openFile) {
        // Its folder went too: the save says so, and the text stays for 另存为.
        QVERIFY(!window.document()->saveToFile(window.document()->filePath()));
        QCOMPARE(ui.errors.size(), 1);
        QVERIFY(window.document()->isModified());
        QCOMPARE(wholeText(window.editor()), text);
        return;
    }
    // The file is written anew under its old name, so the text can be rescued without choosing
    // another place.
    QVERIFY(window.document()->saveToFile(window.document()->filePath()));
    QVERIFY(readFile(path(openFile)).contains(TestKit::gbk(u"<p>未保存</p>"_s)));
}

void SitePanelTest::pathsToTheClipboardAndTheFileManager()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    openSite(window, ui);
    SitePanel *panel = window.sitePanel();
    panel->copyPath(path(u"news/2024/spring.htm"_s));
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QDir::toNativeSeparators(path(u"news/2024/spring.htm"_s)));
    panel->copyRelativePath(path(u"news/2024/spring.htm"_s));
    // Relative to the site folder and with forward slashes, unlike the full path above, which uses
    // the system's separators.
    QCOMPARE(QGuiApplication::clipboard()->text(), u"news/2024/spring.htm"_s);

    panel->showInFileManager(path(u"news/list.asp"_s));
    panel->showInFileManager(path(u"images"_s));
    // For a file the folder around it is opened, for a folder the folder itself.
    QCOMPARE(ui.desktopOpened, (QStringList{path(u"news"_s), path(u"images"_s)}));
    // From here on the desktop reports that it could not open anything, which must lead to one
    // error message.
    ui.desktopOpens = false;
    panel->showInFileManager(path(u"index.htm"_s));
    QCOMPARE(ui.errors.size(), 1);
}

void SitePanelTest::droppedFilesBecomeLinks_data()
{
    QTest::addColumn<QString>("page"); // empty: an unsaved page
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QString>("expected");

    // The width and height are those of the image that init() draws, so they must have been read
    // from the file.
    QTest::newRow("image with its size, from the root")
        << u"index.htm"_s << QStringList{u"images/logo.png"_s} << false
        << u"<img src=\"images/logo.png\" width=\"120\" height=\"60\" alt=\"\">"_s;
    // Links start from the page's own folder: from news/ it takes one ../ to reach css/, and from
    // news/2024/ in the next row two.
    QTest::newRow("stylesheet, up one")
        << u"news/list.asp"_s << QStringList{u"css/site.css"_s} << false
        << u"<link rel=\"stylesheet\" href=\"../css/site.css\">"_s;
    QTest::newRow("script, up two") << u"news/2024/spring.htm"_s << QStringList{u"js/menu.js"_s}
                                    << false << u"<script src=\"../../js/menu.js\"></script>"_s;
    QTest::newRow("page, nested") << u"index.htm"_s << QStringList{u"news/2024/spring.htm"_s}
                                  << false << u"<a href=\"news/2024/spring.htm\">spring.htm</a>"_s;
    QTest::newRow("ctrl: the path alone") << u"news/list.asp"_s << QStringList{u"images/logo.png"_s}
                                          << true << u"../images/logo.png"_s;
    QTest::newRow("unsaved page: from the site folder")
        << QString() << QStringList{u"news/list.asp"_s} << false
        << u"<a href=\"news/list.asp\">list.asp</a>"_s;
    QTest::newRow("two files, a line each")
        << u"index.htm"_s << QStringList{u"css/site.css"_s, u"js/menu.js"_s} << false
        << u"<link rel=\"stylesheet\" href=\"css/site.css\">\r\n"
           u"<script src=\"js/menu.js\"></script>"_s;
}

void SitePanelTest::droppedFilesBecomeLinks()
{
    QFETCH(QString, page);
    QFETCH(QStringList, files);
    QFETCH(bool, ctrl);
    QFETCH(QString, expected);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    openSite(window, ui);
    if (!page.isEmpty())
        QVERIFY(window.openInTab(path(page)));
    // Ends with a line break, so the drop at the end of the text lands on an empty line. The CRLF
    // is also what separates the links of two files.
    TestKit::setWholeText(window.editor(), u"<body>\r\n"_s);
    const QString before = wholeText(window.editor());

    // The drag as the tree makes it.
    QModelIndexList rows;
    for (const QString &file : std::as_const(files))
        rows << window.sitePanel()->indexOf(path(file));
    // The caller owns the data that a model returns, hence the unique_ptr; the drop events only
    // borrow it.
    std::unique_ptr<QMimeData> mime(window.sitePanel()->model()->mimeData(rows));
    QVERIFY(mime->hasFormat(QString::fromLatin1(SiteLinks::MimeType)));
    QVERIFY(mime->hasUrls()); // other programs take the files themselves

    const int tabs = window.documentCount();
    QVERIFY(dropOn(window.editor(), mime.get(), ctrl ? Qt::ControlModifier : Qt::NoModifier));
    QCoreApplication::processEvents();
    QCOMPARE(window.documentCount(), tabs); // nothing opened
    // The text before the drop has to be intact, with the links following directly and no line
    // break after the last.
    QCOMPARE(wholeText(window.editor()), before + expected);
    // A page without a file has no folder to start from, so its links start at the site folder,
    // and the status bar says so; a saved page gets no such note.
    QCOMPARE(window.statusPanels()->note().contains(u"尚未保存"_s), page.isEmpty());

    // One undo takes it all back.
    window.editor()->undo();
    // Two dropped files are one step as well, and the undo stops at the text set above.
    QCOMPARE(wholeText(window.editor()), before);
    QCOMPARE(ui.unexpected, 0);
}

// A file dragged in from the file manager opens, as it always did.
void SitePanelTest::filesFromTheFileManagerStillOpen()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    openSite(window, ui);
    // Carries plain URLs and lacks the format that the tree adds to its drags; that is what sets
    // the two kinds of drop apart.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path(u"news/list.asp"_s))});
    const QString before = wholeText(window.editor());
    QVERIFY(dropOn(window.editor(), &mime));
    // Opening may come after the drop event has returned, so the path is awaited.
    QTRY_COMPARE(window.document()->filePath(), path(u"news/list.asp"_s));
    QCOMPARE(wholeText(window.editor()), u"<html><body>欢迎光临</body></html>\r\n"_s);
    QVERIFY(before != wholeText(window.editor()));
}

QTEST_MAIN(SitePanelTest)
#include "tst_site_panel.moc"
