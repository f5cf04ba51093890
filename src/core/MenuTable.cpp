/*
 * Holds the menu bar, the encoding entries and the editor's popup menu as trees of plain entries
 * that tie captions to action ids. The small builders at the top make the kinds of entry, and the
 * larger ones nest them into tables. Each table is built on its first request and kept until the
 * program ends, so its captions are translated at that moment and a translator has to be installed
 * before then. The list of action ids is gathered by walking the finished trees, so an entry added
 * to a table shows up there without a second registration.
 */
#include "core/MenuTable.h"

#include "core/ActionIds.h"

#include <QCoreApplication>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Makes a leaf: it has an id and no children. The id is read as Latin-1, so the constants must
// stay within that range.
MenuEntry item(const QString &caption, const char *id)
{
    return {caption, QString::fromLatin1(id), {}};
}

// Makes a submenu, which has children but no id of its own, so collectIds() passes over it and
// goes on to its children. The list is taken by value and moved in, which lets callers write the
// children as a braced list.
MenuEntry menu(const QString &caption, QList<MenuEntry> entries)
{
    return {caption, {}, std::move(entries)};
}

// A separator is an entry with everything left empty, so it is told apart by its missing caption
// and id. It is initialised with this file's other globals, so the tables must not be requested
// from the initialiser of a global elsewhere, which might run earlier; the lists would then copy
// an unconstructed object.
const MenuEntry separator{};

// Makes an entry that has an id but no children in the table, and sets the dynamic flag. The id
// names the menu itself rather than a command, which is why collectIds() leaves it out.
MenuEntry dynamicMenu(const QString &caption, const char *id)
{
    return {caption, QString::fromLatin1(id), {}, true};
}

// Returns two sibling entries, the submenu of encodings and the conversion command, rather than
// one menu, so that buildMenuBar() can append them directly to the File menu.
QList<MenuEntry> buildEncodingEntries()
{
    namespace A = ActionId;
    QList<MenuEntry> encodings;
    // One entry per common encoding, in the order common() gives them. The id is derived from the
    // encoding's key, so keys have to differ: two equal ones would give two entries with the same
    // id, and collectIds() would list it once.
    for (const TextEncoding &encoding : TextEncoding::common())
        encodings << MenuEntry{encoding.displayName(), MenuTable::reopenWithId(encoding), {}};
    // The entry for other encodings has a fixed id of its own, not one built from a key, and comes
    // last, behind the separator.
    encodings << separator
              << item(QCoreApplication::translate("MenuTable", "其他..."), A::ReopenWithOther);
    return {
        menu(QCoreApplication::translate("MenuTable", "以其他编码重新打开"), encodings),
        item(QCoreApplication::translate("MenuTable", "转换编码..."), A::ConvertEncoding),
    };
}

// Builds the whole tree in one expression. The source text of a caption, including the spaces
// around some top-level ones, is the key for its translation, so changing even a space loses the
// translation until the catalogue is updated. Captions given as plain literals, such as TR or wmp,
// skip translation and read the same in every language.
QList<MenuEntry> buildMenuBar()
{
    namespace A = ActionId;
    // The File menu spells out its list type because a bare braced list cannot be the left operand
    // of +. Its last separator divides the fixed entries from the encoding entries appended after
    // it. An id may appear more than once: the three script entries share ScriptDialog, so they
    // start the same action under different captions.
    return {
        menu(
            QCoreApplication::translate("MenuTable", "  文件  "),
            QList<MenuEntry>{
                menu(QCoreApplication::translate("MenuTable", "新建"),
                     {
                         item(QCoreApplication::translate("MenuTable", "新建html文件"), A::NewHtml),
                         item(QCoreApplication::translate("MenuTable", "新建asp文件"), A::NewAsp),
                         item(QCoreApplication::translate("MenuTable", "新建css文件"), A::NewCss),
                     }),
                item(QCoreApplication::translate("MenuTable", "打开"), A::Open),
                separator,
                item(QCoreApplication::translate("MenuTable", "保存"), A::Save),
                item(QCoreApplication::translate("MenuTable", "另存为..."), A::SaveAs),
                separator,
                dynamicMenu(QCoreApplication::translate("MenuTable", "最近打开的文件"),
                            A::RecentFilesMenu),
                separator,
                item(QCoreApplication::translate("MenuTable", "退出"), A::Exit),
                separator,
                item(QCoreApplication::translate("MenuTable", "新建标签页"), A::NewTab),
                item(QCoreApplication::translate("MenuTable", "在新标签页中打开..."),
                     A::OpenInNewTab),
                item(QCoreApplication::translate("MenuTable", "关闭标签页"), A::CloseTab),
                item(QCoreApplication::translate("MenuTable", "关闭其他标签页"), A::CloseOtherTabs),
                item(QCoreApplication::translate("MenuTable", "全部保存"), A::SaveAll),
                separator,
            } + MenuTable::encodingEntries()),
        menu(QCoreApplication::translate("MenuTable", "  编辑  "),
             {
                 item(QCoreApplication::translate("MenuTable", "撤消"), A::Undo),
                 item(QCoreApplication::translate("MenuTable", "重做"), A::Redo),
                 separator,
                 item(QCoreApplication::translate("MenuTable", "剪切"), A::Cut),
                 item(QCoreApplication::translate("MenuTable", "复制"), A::Copy),
                 item(QCoreApplication::translate("MenuTable", "粘贴"), A::Paste),
                 item(QCoreApplication::translate("MenuTable", "删除"), A::Delete),
                 separator,
                 item(QCoreApplication::translate("MenuTable", "选择全部的"), A::SelectAll),
                 separator,
                 item(QCoreApplication::translate("MenuTable", "查找..."), A::Find),
                 item(QCoreApplication::translate("MenuTable", "替换..."), A::Replace),
                 item(QCoreApplication::translate("MenuTable", "查找下一个"), A::FindNext),
                 item(QCoreApplication::translate("MenuTable", "查找上一个"), A::FindPrevious),
                 item(QCoreApplication::translate("MenuTable", "转到行..."), A::GoToLine),
                 separator,
                 item(QCoreApplication::translate("MenuTable", "编辑标签..."), A::EditTag),
                 item(QCoreApplication::translate("MenuTable", "在文件中查找/替换..."),
                      A::FindInFiles),
                 separator,
                 item(QCoreApplication::translate("MenuTable", "跳到配对标签"), A::JumpToPair),
                 item(QCoreApplication::translate("MenuTable", "切换注释"), A::ToggleComment),
             }),
        menu(
            QCoreApplication::translate("MenuTable", "  插入  "),
            {
                item(QCoreApplication::translate("MenuTable", "超级链接..."), A::HyperlinkDialog),
                item(QCoreApplication::translate("MenuTable", "图片..."), A::ImageDialog),
                item(QCoreApplication::translate("MenuTable", "水平线"), A::HorizontalRule),
                menu(QCoreApplication::translate("MenuTable", "多媒体"),
                     {
                         item(u"flash"_s, A::FlashDialog),
                         item(u"wmp"_s, A::VideoDialog),
                         item(QCoreApplication::translate("MenuTable", "背景音乐"),
                              A::BackgroundSoundDialog),
                     }),
                separator,
                item(QCoreApplication::translate("MenuTable", "加入以有的css"),
                     A::StylesheetLinkDialog),
                item(QCoreApplication::translate("MenuTable", "编辑css"), A::StyleBlock),
                separator,
                menu(QCoreApplication::translate("MenuTable", "表格"),
                     {
                         item(QCoreApplication::translate("MenuTable", "表格"), A::Table),
                         separator,
                         item(u"TR"_s, A::TableRow),
                         item(u"TH"_s, A::TableHeaderCell),
                         item(u"TD"_s, A::TableCell),
                         item(QCoreApplication::translate("MenuTable", "标题"),
                              A::TableCaptionDialog),
                     }),
                menu(QCoreApplication::translate("MenuTable", "表单"),
                     {
                         item(QCoreApplication::translate("MenuTable", "表单"), A::FormDialog),
                         separator,
                         item(QCoreApplication::translate("MenuTable", "文本框"),
                              A::TextFieldDialog),
                         item(QCoreApplication::translate("MenuTable", "复选框"), A::CheckBoxInput),
                         item(QCoreApplication::translate("MenuTable", "单选框"), A::RadioInput),
                         item(QCoreApplication::translate("MenuTable", "分组框"), A::LabelDialog),
                         item(QCoreApplication::translate("MenuTable", "按键"), A::ButtonDialog),
                         item(QCoreApplication::translate("MenuTable", "下拉式列表"),
                              A::DropDownDialog),
                     }),
                menu(
                    QCoreApplication::translate("MenuTable", "脚本对象"),
                    {
                        item(QCoreApplication::translate("MenuTable", "插入脚本"), A::ScriptDialog),
                        item(QCoreApplication::translate("MenuTable", "插入noscript"), A::NoScript),
                        separator,
                        item(QCoreApplication::translate("MenuTable", "插入JavaScript"),
                             A::ScriptDialog),
                        item(QCoreApplication::translate("MenuTable", "插入VBScript"),
                             A::ScriptDialog),
                    }),
                separator,
                item(QCoreApplication::translate("MenuTable", "日期标签"), A::DateDialog),
                item(QCoreApplication::translate("MenuTable", "时间标签"), A::TimeStamp),
            }),
        menu(
            QCoreApplication::translate("MenuTable", "  工具"),
            {
                item(QCoreApplication::translate("MenuTable", "vb参考"), A::VbReference),
                item(QCoreApplication::translate("MenuTable", "html参考"), A::HtmlReference),
                item(QCoreApplication::translate("MenuTable", "ihtml参考"), A::IhtmlReference),
                item(QCoreApplication::translate("MenuTable", "asp参考"), A::AspReference),
                separator,
                item(QCoreApplication::translate("MenuTable", "实时预览"), A::LivePreview),
                item(QCoreApplication::translate("MenuTable", "检查标签"), A::CheckMarkup),
                item(QCoreApplication::translate("MenuTable", "检查站点"), A::CheckSite),
                separator,
                item(QCoreApplication::translate("MenuTable", "转换站点编码..."),
                     A::ConvertSiteEncoding),
                separator,
                menu(QCoreApplication::translate("MenuTable", "折叠"),
                     {
                         item(QCoreApplication::translate("MenuTable", "折叠全部"), A::FoldAll),
                         item(QCoreApplication::translate("MenuTable", "展开全部"), A::UnfoldAll),
                         item(QCoreApplication::translate("MenuTable", "折叠当前"), A::FoldCurrent),
                     }),
            }),
        menu(
            QCoreApplication::translate("MenuTable", "  java特效"),
            {
                item(QCoreApplication::translate("MenuTable", "加入收藏夹"), A::AddFavorite),
                item(QCoreApplication::translate("MenuTable", "设为首页"), A::SetHomePage),
                item(QCoreApplication::translate("MenuTable", "调整窗体大小"), A::ResizeWindow),
                item(QCoreApplication::translate("MenuTable", "IE按钮"), A::BrowserButtons),
                separator,
                item(QCoreApplication::translate("MenuTable", "分时问候"), A::TimedGreeting),
                item(QCoreApplication::translate("MenuTable", "前后退按钮"), A::BackForwardButtons),
                item(QCoreApplication::translate("MenuTable", "检测浏览器"), A::DetectBrowser),
                item(QCoreApplication::translate("MenuTable", "防止网页被他人调用"),
                     A::FrameBreaker),
                item(QCoreApplication::translate("MenuTable", "IE浏览器滚动条设置"),
                     A::ScrollbarColours),
            }),
        menu(u"   SQL  "_s,
             {
                 menu(QCoreApplication::translate("MenuTable", "筛选"),
                      {
                          item(u"SELECT*FROM..WHERE"_s, A::SqlWhere),
                          item(u"SELECT*FROM..WHERE..LIKE"_s, A::SqlWhereLike),
                          item(u"SELECT*FROM..WHERE..IN"_s, A::SqlWhereIn),
                          item(u"SELECT*FROM..WHERE..BETWEEN"_s, A::SqlWhereBetween),
                      }),
                 separator,
                 menu(QCoreApplication::translate("MenuTable", "排序"),
                      {
                          item(QCoreApplication::translate("MenuTable", "递增"),
                               A::SqlOrderAscending),
                          item(QCoreApplication::translate("MenuTable", "递减"),
                               A::SqlOrderDescending),
                      }),
                 separator,
                 item(QCoreApplication::translate("MenuTable", "增加记录"), A::SqlInsert),
                 item(QCoreApplication::translate("MenuTable", "更新记录"), A::SqlUpdate),
                 item(QCoreApplication::translate("MenuTable", "删除记录"), A::SqlDelete),
             }),
        menu(QCoreApplication::translate("MenuTable", "  选项"),
             {
                 item(QCoreApplication::translate("MenuTable", "字体设置"), A::ChooseFont),
                 item(QCoreApplication::translate("MenuTable", "背景设置"),
                      A::EditorBackgroundDialog),
                 separator,
                 item(QCoreApplication::translate("MenuTable", "首选项..."), A::Preferences),
             }),
        menu(QCoreApplication::translate("MenuTable", "  帮助  "),
             {
                 item(QCoreApplication::translate("MenuTable", "即时帮助"), A::ShowHelp),
                 separator,
                 item(QCoreApplication::translate("MenuTable", "关于"), A::AboutDialog),
             }),
        menu(QCoreApplication::translate("MenuTable", "  站点  "),
             {
                 item(QCoreApplication::translate("MenuTable", "打开站点文件夹..."),
                      A::OpenSiteFolder),
                 dynamicMenu(QCoreApplication::translate("MenuTable", "最近的站点"),
                             A::RecentSitesMenu),
                 separator,
                 item(QCoreApplication::translate("MenuTable", "站点面板"), A::ToggleSitePanel),
             }),
    };
}

// Walks the tree depth first and appends to the caller's list, so ids come out in table order and
// several trees can be gathered into one list by repeated calls.
void collectIds(const QList<MenuEntry> &entries, QStringList &ids)
{
    for (const MenuEntry &entry : entries) {
        // Separators and submenus drop out through their empty id, dynamic menus through their
        // flag, and repeats through the search of the list so far. In the script submenu,
        // ScriptDialog is added at the first entry and NoScript at the second; the two later
        // ScriptDialog entries add nothing.
        if (!entry.actionId.isEmpty() && !entry.dynamic && !ids.contains(entry.actionId))
            ids << entry.actionId;
        // The descent happens whether or not the entry's own id was taken, since a submenu has
        // none. For a leaf the list is empty and the call returns at once, which ends the
        // recursion.
        collectIds(entry.entries, ids);
    }
}

} // namespace

namespace MenuTable {

// The reference stays valid for the rest of the run, and callers share the one table, so they can
// keep pointers to its entries.
const QList<MenuEntry> &menuBar()
{
    // Building this table calls encodingEntries(), so that function must not call back here:
    // entering a static's initialiser again while it is running is undefined behaviour.
    static const QList<MenuEntry> table = buildMenuBar();
    return table;
}

// The same entries also sit in the File menu as copies, with equal captions and ids.
const QList<MenuEntry> &encodingEntries()
{
    static const QList<MenuEntry> entries = buildEncodingEntries();
    return entries;
}

// Joins the common prefix and the encoding's key with a dot, so a key of abc would give the prefix
// followed by .abc. Code that needs the id of an encoding's entry should get it from here, so that
// it matches the table.
QString reopenWithId(const TextEncoding &encoding)
{
    return QString::fromLatin1(ActionId::ReopenWith) + u'.' + encoding.key();
}

// Returns the root entry, not a list: its children are the popup's items, and the root has a
// caption but no id. The captions repeat those of the Edit menu in the same translation context,
// so one translation serves both places.
const MenuEntry &editorPopupMenu()
{
    namespace A = ActionId;
    static const MenuEntry popup =
        menu(QCoreApplication::translate("MenuTable", "鼠标菜单"),
             {
                 item(QCoreApplication::translate("MenuTable", "剪切"), A::Cut),
                 item(QCoreApplication::translate("MenuTable", "复制"), A::Copy),
                 item(QCoreApplication::translate("MenuTable", "粘贴"), A::Paste),
                 item(QCoreApplication::translate("MenuTable", "删除"), A::Delete),
                 separator,
                 item(QCoreApplication::translate("MenuTable", "选择全部的"), A::SelectAll),
                 separator,
                 item(QCoreApplication::translate("MenuTable", "重做"), A::Redo),
                 separator,
                 item(QCoreApplication::translate("MenuTable", "编辑标签..."), A::EditTag),
             });
    return popup;
}

// Builds a new list on each call, and the first call also builds the tables. The ids of the recent
// files and recent sites menus are not in it.
QStringList actionIds()
{
    QStringList ids;
    collectIds(menuBar(), ids);
    // The root is wrapped in a one-element list because collectIds() takes a list. The popup's
    // seven commands are all in the Edit menu already, so this adds nothing at present; it matters
    // once the popup gets a command that the menu bar lacks.
    collectIds({editorPopupMenu()}, ids);
    return ids;
}

} // namespace MenuTable
