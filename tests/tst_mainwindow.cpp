/*
 * Builds the real MainWindow over scripted dialog answers and checks what a user meets: menus,
 * shortcuts, clipboard work, layout and leaving the program. Menu checks flatten both the live
 * menus and the menu table into the same lines of text, so they can be compared as string lists.
 * Behaviour checks put the editor into a known selection, trigger an action or press a key, then
 * read back text, clipboard or window state. Tests make their own ScriptedUiServices before the
 * window that holds a pointer to it, so the window is destroyed first. The clipboard belongs to
 * the whole process and outlives a test, so a test that depends on its content fills or clears it
 * first.
 */
#include "app/MainWindow.h"
#include "core/ActionIds.h"
#include "core/MenuTable.h"
#include "core/ToolbarTable.h"
#include "document/FindReplacePanel.h"
#include "document/LivePreviewPane.h"
#include "document/MarkupCheckPanel.h"
#include "ScriptedUiServices.h"
#include "snippets/KeywordList.h"
#include "snippets/ReferencePanel.h"
#include "snippets/SnippetToolbar.h"
#include "TestKit.h"
#include "toolkit/SourceEditor.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The menu as text: one line per entry, sub-menu entries indented, "-" for a separator.
void dump(const QMenu *menu, int depth, QStringList &lines)
{
    // Walks the actions in menu order. The depth only sets the indent, two spaces a level, so an
    // item's place in the tree can be read from its line alone.
    for (const QAction *action : menu->actions()) {
        const QString indent(depth * 2, u' ');
        if (action->isSeparator())
            lines << indent + u'-';
        else
            lines << indent + u'[' + action->text() + u']';
        // The entry that opens a sub-menu is written first and its items follow one level deeper:
        // 多媒体 at depth 1 gives "  [多媒体]", then "    [flash]" at depth 2.
        if (action->menu())
            dump(action->menu(), depth + 1, lines);
    }
}

// The counterpart of dump() for table data. Indent, brackets and the separator mark have to stay
// the same in both, because the results are compared line by line; a change to the form in one
// must be made in the other.
void dumpEntries(const QList<MenuEntry> &entries, int depth, QStringList &lines)
{
    for (const MenuEntry &entry : entries) {
        const QString indent(depth * 2, u' ');
        if (entry.isSeparator()) {
            lines << indent + u'-';
            continue;
        }
        lines << indent + u'[' + entry.caption + u']';
        // The table holds only a marker for this sub-menu, while the window fills it at run time.
        // The three lines stand for what the live menu shows with an empty list, written one level
        // deeper than the entry itself.
        if (entry.dynamic) // the recent files, none yet
            lines << indent + u"  [（无）]"_s << indent + u"  -"_s << indent + u"  [清除列表]"_s;
        dumpEntries(entry.entries, depth + 1, lines);
    }
}

// The menu bar as the menu table describes it, in the form dump() writes.
QStringList tableTree()
{
    QStringList lines;
    // Top menus are written in braces and their entries start at depth 1, matching the way the
    // live menu bar is dumped. The braces let a heading be told from an item by its first
    // character.
    for (const MenuEntry &top : MenuTable::menuBar()) {
        lines << u'{' + top.caption + u'}';
        dumpEntries(top.entries, 1, lines);
    }
    return lines;
}

// Finds an item of the editor's pop-up menu by command id, or returns null. The Edit menu carries
// the same ids on separate actions with their own enabled state, so a check on the pop-up has to
// search here and not through TestKit::menuAction. Only the top level is searched.
QAction *popupAction(MainWindow &window, const char *id)
{
    for (QAction *action : window.editorPopupMenu()->actions()) {
        if (action->objectName() == QLatin1String(id))
            return action;
    }
    return nullptr;
}

// The manual's key table, row by row: the key as the manual writes it ("Ctrl+Shift+Z"), and
// what it does ("重做").
QList<std::pair<QString, QString>> manualKeys()
{
    // The macro has to expand to a string literal, as QStringLiteral accepts nothing else. A
    // manual that cannot be opened gives an empty list, which the row count check in
    // manualKeysRunTheirCommands_data() turns into a failure.
    QFile file(QStringLiteral(PAGEWICK_MANUAL));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(file.readAll());
    const qsizetype start = html.indexOf(u"<h2 id=\"keys\">"_s);
    // Cuts out the text from the keys heading up to the first table end after it, so rows of other
    // tables in the manual are not taken for keys.
    const QString table = html.mid(start, html.indexOf(u"</table>"_s, start) - start);
    // The first group stops at a full-width bracket, so a remark after the key is dropped: a cell
    // "Ctrl+Shift+Z（注）" yields "Ctrl+Shift+Z". A row with a tag inside a cell, or with header
    // cells, does not match and is skipped. Spaces left before the bracket are trimmed below.
    static const QRegularExpression row(u"<tr><td>([^<（]+)[^<]*</td><td>([^<]+)</td></tr>"_s);
    QList<std::pair<QString, QString>> keys;
    for (auto rows = row.globalMatch(table); rows.hasNext();) {
        const QRegularExpressionMatch match = rows.next();
        keys.append({match.captured(1).trimmed(), match.captured(2)});
    }
    return keys;
}

} // namespace

// The private slots are the tests, run by Qt Test in the order declared; a slot ending in _data
// supplies the rows for the one it is named after. There are no members, so a test takes nothing
// over from the one before except process-wide state such as the clipboard.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void menuBarHasTheExactTree();
    void editorPopupMenuIsHiddenFromTheBar();
    void openPopupMenuIsReachableFromTheProgram();
    void everyCommandIdResolves();
    void standardShortcutsKeepTheCaptions();
    void manualKeysRunTheirCommands_data();
    void manualKeysRunTheirCommands();
    void editStatesAfterRightClick();
    void editStatesFollowTheEditorWithoutOpeningAMenu();
    void deleteLeavesTheClipboardAlone();
    void deleteLeavesAClipboardImageAlone();
    void selectAllTakesTheWholeTextWhereverTheCaretIs();
    void insertSnippetReplacesTheSelection();
    void layoutKeepsTheStripsAtAnySize_data();
    void layoutKeepsTheStripsAtAnySize();
    void referenceMenuShowsItsPage();
    void exitAsksLikeTheCloseBox();
};

// The menu bar is the menu table, item for item (the recent files' sub-menu as it is with no
// file yet), and every described item keeps its exact caption and place: the items added since
// sit among them without moving them.
void MainWindowTest::menuBarHasTheExactTree()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    QStringList lines;
    for (const QAction *top : window.menuBar()->actions()) {
        lines << u'{' + top->text() + u'}';
        dump(top->menu(), 1, lines);
    }
    // Shows that the window follows the table, but both sides change together when the table is
    // edited. The literal list below is what pins the captions, with their spaces.
    QCOMPARE(lines, tableTree());

    const QStringList described = {
        u"{  文件  }"_s,
        u"  [新建]"_s,
        u"    [新建html文件]"_s,
        u"    [新建asp文件]"_s,
        u"    [新建css文件]"_s,
        u"  [打开]"_s,
        u"  -"_s,
        u"  [保存]"_s,
        u"  [另存为...]"_s,
        u"  -"_s,
        u"  [退出]"_s,
        u"{  编辑  }"_s,
        u"  [撤消]"_s,
        u"  -"_s,
        u"  [剪切]"_s,
        u"  [复制]"_s,
        u"  [粘贴]"_s,
        u"  [删除]"_s,
        u"  -"_s,
        u"  [选择全部的]"_s,
        u"{  插入  }"_s,
        u"  [超级链接...]"_s,
        u"  [图片...]"_s,
        u"  [水平线]"_s,
        u"  [多媒体]"_s,
        u"    [flash]"_s,
        u"    [wmp]"_s,
        u"    [背景音乐]"_s,
        u"  -"_s,
        u"  [加入以有的css]"_s,
        u"  [编辑css]"_s,
        u"  -"_s,
        u"  [表格]"_s,
        u"    [表格]"_s,
        u"    -"_s,
        u"    [TR]"_s,
        u"    [TH]"_s,
        u"    [TD]"_s,
        u"    [标题]"_s,
        u"  [表单]"_s,
        u"    [表单]"_s,
        u"    -"_s,
        u"    [文本框]"_s,
        u"    [复选框]"_s,
        u"    [单选框]"_s,
        u"    [分组框]"_s,
        u"    [按键]"_s,
        u"    [下拉式列表]"_s,
        u"  [脚本对象]"_s,
        u"    [插入脚本]"_s,
        u"    [插入noscript]"_s,
        u"    -"_s,
        u"    [插入JavaScript]"_s,
        u"    [插入VBScript]"_s,
        u"  -"_s,
        u"  [日期标签]"_s,
        u"  [时间标签]"_s,
        u"{  工具}"_s,
        u"  [vb参考]"_s,
        u"  [html参考]"_s,
        u"  [ihtml参考]"_s,
        u"  [asp参考]"_s,
        u"{  java特效}"_s,
        u"  [加入收藏夹]"_s,
        u"  [设为首页]"_s,
        u"  [调整窗体大小]"_s,
        u"  [IE按钮]"_s,
        u"  -"_s,
        u"  [分时问候]"_s,
        u"  [前后退按钮]"_s,
        u"  [检测浏览器]"_s,
        u"  [防止网页被他人调用]"_s,
        u"  [IE浏览器滚动条设置]"_s,
        u"{   SQL  }"_s,
        u"  [筛选]"_s,
        u"    [SELECT*FROM..WHERE]"_s,
        u"    [SELECT*FROM..WHERE..LIKE]"_s,
        u"    [SELECT*FROM..WHERE..IN]"_s,
        u"    [SELECT*FROM..WHERE..BETWEEN]"_s,
        u"  -"_s,
        u"  [排序]"_s,
        u"    [递增]"_s,
        u"    [递减]"_s,
        u"  -"_s,
        u"  [增加记录]"_s,
        u"  [更新记录]"_s,
        u"  [删除记录]"_s,
        u"{  选项}"_s,
        u"  [字体设置]"_s,
        u"  [背景设置]"_s,
        u"{  帮助  }"_s,
        u"  [即时帮助]"_s,
        u"  -"_s,
        u"  [关于]"_s,
    };
    // In order, each menu's described lines before the next menu starts.
    qsizetype at = 0;
    // A forward-only match: `at` does not go back, so described lines must turn up in this order
    // while other lines between them are stepped over. An item added between 撤消 and its separator
    // is skipped; swapping 剪切 and 复制 makes the search for 复制 run on into the next menu and fail.
    // Separators read alike, so a described one takes the next at its depth.
    for (const QString &line : described) {
        while (at < lines.size() && lines.at(at) != line) {
            // Passing a heading would mean leaving the current menu with this line still unfound.
            // When the line wanted is itself a heading, the loop has stopped on it already, so
            // only a different heading fails here, which checks the order of the menus too.
            QVERIFY2(!lines.at(at).startsWith(u'{'),
                     qPrintable(u"missing before "_s + lines.at(at) + u": "_s + line));
            ++at;
        }
        // The loop also ends when the lines run out, so this has to come before the step to the
        // next one.
        QVERIFY2(at < lines.size(), qPrintable(u"missing: "_s + line));
        ++at;
    }
    // The described menus come first; 站点 is added after them.
    QCOMPARE(lines.indexOf(u"{  站点  }"_s), lines.lastIndexOf(QRegularExpression(u"\\{.*"_s)));
    // Every item is enabled when the window opens, none checkable but 站点面板, which shows
    // whether the site panel is out.
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->objectName() == QLatin1String(ActionId::ToggleSitePanel))
            continue;
        QVERIFY(!action->isCheckable());
    }
}

void MainWindowTest::editorPopupMenuIsHiddenFromTheBar()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    // The eight described menus and 站点.
    QCOMPARE(window.menuBar()->actions().size(), 9);
    for (const QAction *top : window.menuBar()->actions())
        QVERIFY(top->text() != u"鼠标菜单");
    QMenu *popup = window.editorPopupMenu();
    QCOMPARE(popup->title(), u"鼠标菜单"_s);
    QStringList lines;
    // Depth 0 writes the items without indent, as there is no heading above them here.
    dump(popup, 0, lines);
    QCOMPARE(lines,
             (QStringList{u"[剪切]"_s, u"[复制]"_s, u"[粘贴]"_s, u"[删除]"_s, u"-"_s,
                          u"[选择全部的]"_s, u"-"_s, u"[重做]"_s, u"-"_s, u"[编辑标签...]"_s}));
}

// A screen reader walks down from the program: the open pop-up menu is there, names the
// program as its parent, and its items can be read and pressed.
void MainWindowTest::openPopupMenuIsReachableFromTheProgram()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QAccessibleInterface *program = QAccessible::queryAccessibleInterface(qApp);
    QVERIFY(program);
    // Searches the program's children anew at each call, since the menu is expected among them
    // only while it is open. It is recognised by its QObject, so the main window and other
    // children are passed over; null means it is not listed.
    const auto openMenu = [&]() -> QAccessibleInterface * {
        for (int i = 0; i < program->childCount(); ++i) {
            QAccessibleInterface *child = program->child(i);
            if (child && child->object() == window.editorPopupMenu())
                return child;
        }
        return nullptr;
    };
    QVERIFY(!openMenu());

    // Selects the "<html>" that the start-up page begins with, so that pressing 复制 further down
    // has something to copy.
    window.editor()->selectRange(0, 6);
    window.showEditorPopupMenu(QPoint(100, 100));
    QAccessibleInterface *menu = openMenu();
    QVERIFY(menu);
    QCOMPARE(menu->role(), QAccessible::PopupMenu);
    QCOMPARE(menu->text(QAccessible::Name), u"鼠标菜单"_s);
    QCOMPARE(menu->parent(), program);
    // The index and the child must lead to each other, or a reader moving between siblings would
    // lose its place.
    QCOMPARE(program->child(program->indexOfChild(menu)), menu);
    QStringList items;
    QAccessibleInterface *copy = nullptr;
    for (int i = 0; i < menu->childCount(); ++i) {
        QAccessibleInterface *item = menu->child(i);
        QVERIFY(item);
        QCOMPARE(item->parent(), menu);
        // Separators are children of the menu as well. Their parent is checked like that of the
        // others, but they are left out of the names.
        if (item->role() != QAccessible::MenuItem)
            continue;
        items << item->text(QAccessible::Name);
        if (items.constLast() == u"复制")
            copy = item;
    }
    QCOMPARE(items, (QStringList{u"剪切"_s, u"复制"_s, u"粘贴"_s, u"删除"_s, u"选择全部的"_s,
                                 u"重做"_s, u"编辑标签..."_s}));
    QVERIFY(copy && copy->actionInterface());
    // Emptied first, so any text found after the press can only have come from it. The comparison
    // with the selection would also hold with both empty, which the last check rules out.
    QGuiApplication::clipboard()->clear();
    copy->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(QGuiApplication::clipboard()->text(), window.editor()->selectedText());
    QVERIFY(!QGuiApplication::clipboard()->text().isEmpty());

    window.editorPopupMenu()->hide();
    QVERIFY(!openMenu());
}

void MainWindowTest::everyCommandIdResolves()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    // The menus, the pop-up menu and the toolbar together: an id without a command would be
    // an item that silently does nothing.
    QStringList ids = MenuTable::actionIds();
    for (const ToolbarPage &page : ToolbarTable::pages()) {
        for (const ToolbarButton &button : page.buttons) {
            // A button without an id names no command and would be reported as missing if it were
            // added.
            if (!button.actionId.isEmpty())
                ids << button.actionId;
        }
    }
    // Guards the next check: with tables that came out empty, nothing would be missing and it
    // would pass without testing anything.
    QVERIFY(ids.size() > 80);
    QCOMPARE(window.commands().missing(ids), QStringList());
    // Shows that missing() does report an unknown id, so the empty list above means that the
    // commands were found.
    QCOMPARE(window.commands().missing({u"no.such.command"_s}), QStringList{u"no.such.command"_s});
    QVERIFY(!window.commands().run(u"no.such.command"_s));
}

void MainWindowTest::standardShortcutsKeepTheCaptions()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    // The desktop's key, or the manual's where the desktop has none.
    const std::tuple<const char *, QKeySequence::StandardKey, QKeySequence> expected[] = {
        {ActionId::NewHtml, QKeySequence::New, Qt::CTRL | Qt::Key_N},
        {ActionId::Open, QKeySequence::Open, Qt::CTRL | Qt::Key_O},
        {ActionId::Save, QKeySequence::Save, Qt::CTRL | Qt::Key_S},
        {ActionId::SaveAs, QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S},
        {ActionId::Exit, QKeySequence::Quit, Qt::CTRL | Qt::Key_Q},
        {ActionId::Undo, QKeySequence::Undo, Qt::CTRL | Qt::Key_Z},
        {ActionId::Cut, QKeySequence::Cut, Qt::CTRL | Qt::Key_X},
        {ActionId::Copy, QKeySequence::Copy, Qt::CTRL | Qt::Key_C},
        {ActionId::Paste, QKeySequence::Paste, Qt::CTRL | Qt::Key_V},
        {ActionId::Delete, QKeySequence::Delete, Qt::Key_Delete},
        {ActionId::SelectAll, QKeySequence::SelectAll, Qt::CTRL | Qt::Key_A},
    };
    // The id doubles as the failure message, so a missing menu item is named in the log.
    for (const auto &[id, standard, manual] : expected) {
        QAction *action = TestKit::menuAction(window, id);
        QVERIFY2(action, id);
        // A QKeySequence made from a standard key is empty when the platform has no binding for
        // it. Where that is so for Quit, 退出 must carry Ctrl+Q from the table; elsewhere the
        // platform's own key is expected, even if it differs.
        const QKeySequence desktop(standard);
        QCOMPARE(action->shortcut(), desktop.isEmpty() ? manual : desktop);
        // In an action's text an ampersand marks an access key, so "&打开" would show a different
        // caption from the described one.
        QVERIFY(!action->text().contains(u'&'));
    }
    // The context menu's items carry none: their keys belong to the menu bar.
    for (const QAction *action : window.editorPopupMenu()->actions())
        QVERIFY(action->shortcut().isEmpty());
}

void MainWindowTest::manualKeysRunTheirCommands_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("does");
    // The manual is the reference: each row of its key table is a row here.
    const QList<std::pair<QString, QString>> keys = manualKeys();
    // An unreadable manual, a renamed heading or a changed row layout leaves too few keys. Without
    // this the test would have no rows and be skipped instead of failing. The message is the
    // manual's path.
    QVERIFY2(keys.size() >= 19, PAGEWICK_MANUAL);
    for (const auto &[key, does] : keys)
        QTest::newRow(qPrintable(key)) << QKeySequence::fromString(key) << does;
}

// Runs once for each key in the manual, steered by the manual's own wording in `does`: one chain
// prepares the editor, the key is pressed, and a second chain checks the effect. A description
// unknown to the second chain ends in QFAIL, so a new or reworded row in the manual needs a branch
// there, and one in the first chain if the command needs a selection or text in place.
void MainWindowTest::manualKeysRunTheirCommands()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, does);
    QVERIFY(!key.isEmpty());
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    window.activateWindow();
    // Shortcuts act only in the active window, and activation may come from the window system with
    // a delay, so the key must not be sent before this.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // An unchanged file: 新建, 打开 and 退出 go ahead without asking to save.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"keys.html"_s);
    // Plain ASCII, so character and byte positions agree. The lines start at 0, 12 and 38 and the
    // text is 50 long; "one" stands at 3 and at 41.
    const QString page = u"<p>one</p>\r\n<a href=\"x.html\">two</a>\r\n<p>one</p>\r\n"_s;
    TestKit::writeFile(path, page.toUtf8());
    QVERIFY(window.openAtStart(path));
    SourceEditor *editor = window.editor();
    FindReplacePanel *find = window.findPanel();
    editor->setFocus();
    // Both file dialogs are answered with no file chosen. For 打开, 保存 and 另存为 the check is
    // therefore that the request was made, not what was read or written.
    ui.openFileAnswers << std::nullopt;
    ui.saveFileAnswers << std::nullopt;
    QGuiApplication::clipboard()->setText(u"粘贴"_s);
    const QString edited = u"x"_s + page;

    // What the key needs to find in place, then the key, then what it did.
    if (does == u"撤消" || does == u"重做") {
        // Both rows need an edit in the history. For 撤消 the key takes the "x" away and leaves the
        // page; for 重做 the edit is undone here first, so the key has to bring it back and give
        // `edited`.
        editor->insertSnippet(u"x"_s);
        if (does == u"重做")
            editor->undo();
    } else if (does == u"剪切" || does == u"复制") {
        editor->selectRange(3, 6);
    } else if (does == u"查找下一个" || does == u"查找上一个") {
        // Sets the search text without searching. Forwards, the search starts from the caret at
        // the top of the file; backwards, it needs the caret at the end, or there would be nothing
        // before it to find.
        find->setSearchText(u"one"_s);
        if (does == u"查找上一个")
            editor->selectRange(int(page.size()), int(page.size()));
    } else if (does == u"编辑标签") {
        editor->selectRange(14, 14); // inside <a href>
    } else if (does == u"跳到配对标签" || does == u"切换注释") {
        editor->selectRange(1, 1); // inside the first <p>
    } else if (does.startsWith(u"在查找栏里")) {
        // These keys belong to the find panel, so it is opened through its command and checked to
        // be visible. Without that, finding it hidden afterwards would prove nothing.
        TestKit::trigger(window, ActionId::Find);
        QVERIFY(find->isVisible());
    }
    // The focus widget is asked for only now, because opening the find panel may have moved the
    // focus away from the editor.
    QTest::keySequence(QApplication::focusWidget(), key);

    const QString text = TestKit::wholeText(editor);
    // Looked up after the key press has returned, so the command has to show its dialog without
    // waiting for it to close; a blocking one would hold the test at the key. Null when no dialog
    // was made.
    const auto dialog = [&window] { return window.findChild<QDialog *>(); };
    // Positions expected in the page: 查找下一个 selects from 3, 查找上一个 from 41, and 跳到配对标签 moves the
    // caret from 1 to 6, where the closing tag starts. 查找 and 替换 open the same panel and are told
    // apart by whether the replace box shows. 切换注释 wraps the first line only, so the link line
    // must follow it unchanged.
    if (does == u"新建html文件")
        QVERIFY(text.startsWith(u"<html>"_s));
    else if (does == u"打开")
        QCOMPARE(ui.openRequests.size(), 1);
    else if (does == u"保存" || does == u"另存为")
        QCOMPARE(ui.saveRequests.size(), 1);
    else if (does == u"退出")
        QVERIFY(!window.isVisible());
    else if (does == u"撤消")
        QCOMPARE(text, page);
    else if (does == u"重做")
        QCOMPARE(text, edited);
    else if (does == u"剪切")
        QVERIFY(QGuiApplication::clipboard()->text() == u"one" && !text.startsWith(u"<p>one"));
    else if (does == u"复制")
        QVERIFY(QGuiApplication::clipboard()->text() == u"one" && text == page);
    else if (does == u"粘贴")
        QVERIFY(text.startsWith(u"粘贴<p>"_s));
    else if (does == u"查找" || does == u"替换")
        QVERIFY(find->isVisible() &&
                find->findChild<QComboBox *>(u"replaceCombo"_s)->isVisible() == (does == u"替换"));
    else if (does == u"查找下一个")
        QCOMPARE(editor->selectedRange().first, qint64(3));
    else if (does == u"查找上一个")
        QCOMPARE(editor->selectedRange().first, qint64(page.lastIndexOf(u"one"_s)));
    else if (does == u"转到行" || does == u"编辑标签")
        QVERIFY(dialog() && dialog()->isVisible());
    else if (does.startsWith(u"在查找栏里"))
        QVERIFY(find->isHidden());
    else if (does.contains(u"实时预览"))
        QTRY_VERIFY(window.livePreview() &&
                    window.livePreview()->isVisible()); // shown by the layout
    else if (does == u"检查标签")
        QVERIFY(window.markupCheckPanel() && window.markupCheckPanel()->isVisible());
    else if (does == u"跳到配对标签")
        QCOMPARE(editor->caretPosition(), qint64(page.indexOf(u"</p>"_s)));
    else if (does == u"切换注释")
        QVERIFY(text.startsWith(u"<!-- <p>one</p> -->\r\n<a "_s));
    else if (does == u"在文件中查找/替换")
        QVERIFY(window.findInFilesDock() && window.findInFilesDock()->isVisible());
    else
        QFAIL(qPrintable(u"no check for “%1”"_s.arg(does)));
    QCOMPARE(ui.unexpected, 0);
}

// Checks the Edit menu and the pop-up menu side by side in three states: no selection with text on
// the clipboard, a selection with an empty clipboard, and a newly opened file. The same command
// may be off in one menu and on in the other.
void MainWindowTest::editStatesAfterRightClick()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QGuiApplication::clipboard()->setText(u"abc"_s);
    SourceEditor *editor = window.editor();

    // Nothing selected: Edit's cut, copy, delete off; the context menu's stay on.
    editor->selectRange(3, 3);
    // Returns while the menu is still open, so the states can be read as the user would see them.
    // It is hidden again before the next state is set up.
    window.showEditorPopupMenu(QPoint(100, 100));
    QVERIFY(window.editorPopupMenu()->isVisible());
    QVERIFY(!TestKit::menuAction(window, ActionId::Cut)->isEnabled());
    QVERIFY(!TestKit::menuAction(window, ActionId::Copy)->isEnabled());
    QVERIFY(!TestKit::menuAction(window, ActionId::Delete)->isEnabled());
    QVERIFY(TestKit::menuAction(window, ActionId::Paste)->isEnabled());
    QVERIFY(TestKit::menuAction(window, ActionId::Undo)
                ->isEnabled()); // the start-up page can be undone
    for (const char *id :
         {ActionId::Cut, ActionId::Copy, ActionId::Delete, ActionId::Paste, ActionId::SelectAll})
        QVERIFY2(popupAction(window, id) && popupAction(window, id)->isEnabled(), id);
    window.editorPopupMenu()->hide();

    // A selection and an empty clipboard.
    QGuiApplication::clipboard()->clear();
    editor->selectRange(0, 6);
    window.showEditorPopupMenu(QPoint(100, 100));
    QVERIFY(TestKit::menuAction(window, ActionId::Cut)->isEnabled());
    QVERIFY(TestKit::menuAction(window, ActionId::Copy)->isEnabled());
    QVERIFY(TestKit::menuAction(window, ActionId::Delete)->isEnabled());
    QVERIFY(!TestKit::menuAction(window, ActionId::Paste)->isEnabled());
    window.editorPopupMenu()->hide();

    // A fresh document has nothing to undo.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"edit-states.html"_s);
    TestKit::writeFile(path, "<p>x</p>");
    QVERIFY(window.openAtStart(path));
    window.showEditorPopupMenu(QPoint(100, 100));
    QVERIFY(!TestKit::menuAction(window, ActionId::Undo)->isEnabled());
    window.editorPopupMenu()->hide();
}

// The same rules for 复制 and 粘贴 with no menu opened. No events are processed between a change and
// its check, so the actions must be updated within the call that changes the selection or the
// clipboard. Updating them only when a menu is about to show would leave the shortcuts with a
// stale state.
void MainWindowTest::editStatesFollowTheEditorWithoutOpeningAMenu()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QAction *copy = TestKit::menuAction(window, ActionId::Copy);
    QAction *paste = TestKit::menuAction(window, ActionId::Paste);
    window.editor()->selectRange(0, 0);
    QVERIFY(!copy->isEnabled());
    window.editor()->selectRange(0, 4);
    QVERIFY(copy->isEnabled());
    QGuiApplication::clipboard()->clear();
    QVERIFY(!paste->isEnabled());
    QGuiApplication::clipboard()->setText(u"x"_s);
    QVERIFY(paste->isEnabled());
    // The keys act only while the item is on: Ctrl+C with nothing selected copies nothing.
    window.editor()->selectRange(0, 0);
    QVERIFY(!copy->isEnabled());
}

void MainWindowTest::deleteLeavesTheClipboardAlone()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    SourceEditor *editor = window.editor();
    // An end of -1 stands for the end of the text, so the next line replaces the whole start-up
    // page.
    editor->selectRange(0, -1);
    editor->insertSnippet(u"abc xyz"_s);
    editor->selectRange(0, 3);
    TestKit::menuAction(window, ActionId::Copy)->trigger();
    // Deletes "xyz" while "abc" is on the clipboard. The text becomes "abc " with the caret at 4,
    // and pasting there gives "abc abc"; a delete that worked by cutting would give "abc xyz".
    editor->selectRange(4, 7);
    TestKit::menuAction(window, ActionId::Delete)->trigger();
    QCOMPARE(TestKit::wholeText(editor), u"abc "_s);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"abc"_s);
    TestKit::menuAction(window, ActionId::Paste)->trigger();
    QCOMPARE(TestKit::wholeText(editor), u"abc abc"_s);

    // With nothing selected, delete removes nothing (not even the next character).
    editor->selectRange(0, 0);
    // The pop-up's action is used because the Edit menu's is disabled without a selection and
    // triggering it would do nothing at all.
    popupAction(window, ActionId::Delete)->trigger();
    QCOMPARE(TestKit::wholeText(editor), u"abc abc"_s);
}

// An image has no text form, so a delete that cut the selection and then put the old clipboard
// text back would pass the test above and still lose the image here.
void MainWindowTest::deleteLeavesAClipboardImageAlone()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    // Characters 0 to 6 are the "<html>" of the start-up page, so what remains must begin with the
    // line end after it.
    window.editor()->selectRange(0, 6);
    TestKit::menuAction(window, ActionId::Delete)->trigger();
    QVERIFY(TestKit::wholeText(window.editor()).startsWith(u"\r\n<head>"_s));
    QVERIFY(QGuiApplication::clipboard()->mimeData()->hasImage());
}

void MainWindowTest::selectAllTakesTheWholeTextWhereverTheCaretIs()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    SourceEditor *editor = window.editor();
    editor->selectRange(0, -1);
    editor->insertSnippet(u"第一行\r\nsecond"_s);
    // Caret in the middle, at the start, at the end: the Edit menu's item takes it all.
    for (int caret : {3, 0, 12}) {
        // Setting the caret also drops the selection left by the round before, so a command that
        // did nothing would be noticed.
        editor->selectRange(caret, caret);
        TestKit::menuAction(window, ActionId::SelectAll)->trigger();
        QCOMPARE(editor->selectedText(), u"第一行\r\nsecond"_s);
        QVERIFY(TestKit::menuAction(window, ActionId::Delete)->isEnabled());
    }
    // So 删除 right after it empties the document.
    TestKit::menuAction(window, ActionId::Delete)->trigger();
    QCOMPARE(TestKit::wholeText(editor), QString());
    // The document is empty by now and is filled again, to try the pop-up's own action from a
    // caret in the middle.
    editor->insertSnippet(u"第一行\r\nsecond"_s);
    editor->selectRange(3, 3);
    popupAction(window, ActionId::SelectAll)->trigger();
    QCOMPARE(editor->selectedText(), u"第一行\r\nsecond"_s);

    // Lengths count characters: from 1, a length of 2 covers 一 and 行, though each takes three
    // bytes in UTF-8.
    editor->selectRange(1, 1);
    editor->setSelectionLength(2);
    QCOMPARE(editor->selectedText(), u"一行"_s);
}

void MainWindowTest::insertSnippetReplacesTheSelection()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    SourceEditor *editor = window.editor();
    editor->selectRange(0, -1);
    editor->insertSnippet(u"前<b>x</b>后"_s);
    // Characters again: 前 is 0, "<b>" is 1 to 3, so "x" is 4 to 5. The first insertion replaces it
    // and must leave the caret behind the new text with nothing selected, or "!" would overwrite
    // 表格 or land in front of it.
    editor->selectRange(4, 5); // "x"
    editor->insertSnippet(u"表格"_s);
    editor->insertSnippet(u"!"_s);
    QCOMPARE(TestKit::wholeText(editor), u"前<b>表格!</b>后"_s);
    QCOMPARE(TestKit::selectionLength(editor), 0);
    // Unlike the ranges above, caretPosition() counts UTF-8 bytes: 3 for 前, 3 for "<b>", 6 for 表格
    // and 1 for "!", so 13.
    QCOMPARE(editor->caretPosition(), qint64(QByteArray("前<b>表格!").size()));
}

void MainWindowTest::layoutKeepsTheStripsAtAnySize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("design") << QSize(702, 551);
    QTest::newRow("800x600") << QSize(800, 600);
    QTest::newRow("large") << QSize(1600, 1000);
    // Narrower than the 160 pixels of the reference panel, to see that the strips keep their size
    // and place when nothing is left for the editor.
    QTest::newRow("tiny") << QSize(120, 90);
}

void MainWindowTest::layoutKeepsTheStripsAtAnySize()
{
    QFETCH(QSize, size);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    window.resize(size);
    // Lets the pending resize and layout events run; the geometry read below would otherwise be
    // from before the resize.
    QCoreApplication::processEvents();
    const QWidget *central = window.centralWidget();
    SnippetToolbar *toolbar = window.snippetToolbar();
    ReferencePanel *panel = window.referencePanel();
    SourceEditor *editor = window.editor();

    QCOMPARE(toolbar->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(toolbar->height(), 64);
    QCOMPARE(toolbar->width(), central->width());
    QCOMPARE(panel->width(), 160);
    QCOMPARE(panel->y(), 64);
    QCOMPARE(panel->height(), editor->height());
    QCOMPARE(editor->x(), 160);
    QCOMPARE(editor->y(), 64);
    // The editor gets what the strips leave: a central width of 702 gives it 542. At 160 or less
    // there is no such remainder, so only the positions and fixed sizes checked above apply.
    if (central->width() > 160) {
        QCOMPARE(editor->x() + editor->width(), central->width());
        QCOMPARE(editor->height(), central->height() - 64);
    }
    for (int page = 0; page < ReferencePanel::PageCount; ++page) {
        // A page that is not current need not have been laid out yet, so each one is brought to
        // the front and its events processed before its list is measured.
        panel->setCurrentIndex(page);
        QCoreApplication::processEvents();
        const KeywordList *list = panel->list(page);
        QCOMPARE(list->height(), panel->height() - panel->tabBar()->height());
        QCOMPARE(list->width(), panel->width()); // the list fills its strip
    }
    QVERIFY(editor->isVisible());
}

void MainWindowTest::referenceMenuShowsItsPage()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    const std::pair<const char *, int> pages[] = {
        {ActionId::HtmlReference, ReferencePanel::Html},
        {ActionId::AspReference, ReferencePanel::Asp},
        {ActionId::IhtmlReference, ReferencePanel::Ihtml},
        {ActionId::VbReference, ReferencePanel::Vb},
    };
    // One window serves all four, so each command after the first starts from the page that the
    // one before it showed.
    for (const auto &[id, page] : pages) {
        TestKit::menuAction(window, id)->trigger();
        QCOMPARE(window.referencePanel()->currentIndex(), page);
    }
}

void MainWindowTest::exitAsksLikeTheCloseBox()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    // Answers are used up in this order. The start-up page counts as unsaved, so both exits ask:
    // Cancel keeps the window open, and No closes it without a save dialog, which the counts at
    // the end confirm.
    ui.yesNoCancelAnswers << UiServices::Answer::Cancel << UiServices::Answer::No;
    TestKit::menuAction(window, ActionId::Exit)->trigger();
    QVERIFY(window.isVisible());
    TestKit::menuAction(window, ActionId::Exit)->trigger();
    QVERIFY(!window.isVisible());
    QCOMPARE(ui.questions.size(), 2);
    QCOMPARE(ui.saveRequests.size(), 0);
}

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included
// after the class, because the class is declared in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
