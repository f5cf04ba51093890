#include "core/MenuTable.h"

#include "core/ActionIds.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

MenuEntry item(const QString &caption, const char *id)
{
    return {caption, QString::fromLatin1(id), {}};
}

MenuEntry menu(const QString &caption, QList<MenuEntry> entries)
{
    return {caption, {}, std::move(entries)};
}

const MenuEntry separator{};

MenuEntry dynamicMenu(const QString &caption, const char *id)
{
    return {caption, QString::fromLatin1(id), {}, true};
}

QList<MenuEntry> buildMenuBar()
{
    namespace A = ActionId;
    return {
        menu(u"  文件  "_s,
             {
                 menu(u"新建"_s,
                      {
                          item(u"新建html文件"_s, A::NewHtml),
                          item(u"新建asp文件"_s, A::NewAsp),
                          item(u"新建css文件"_s, A::NewCss),
                      }),
                 item(u"打开"_s, A::Open),
                 separator,
                 item(u"保存"_s, A::Save),
                 item(u"另存为..."_s, A::SaveAs),
                 separator,
                 dynamicMenu(u"最近打开的文件"_s, A::RecentFilesMenu),
                 separator,
                 item(u"退出"_s, A::Exit),
             }),
        menu(u"  编辑  "_s,
             {
                 item(u"撤消"_s, A::Undo),
                 item(u"重做"_s, A::Redo),
                 separator,
                 item(u"剪切"_s, A::Cut),
                 item(u"复制"_s, A::Copy),
                 item(u"粘贴"_s, A::Paste),
                 item(u"删除"_s, A::Delete),
                 separator,
                 item(u"选择全部的"_s, A::SelectAll),
                 separator,
                 item(u"查找..."_s, A::Find),
                 item(u"替换..."_s, A::Replace),
                 item(u"查找下一个"_s, A::FindNext),
                 item(u"查找上一个"_s, A::FindPrevious),
                 item(u"转到行..."_s, A::GoToLine),
                 separator,
                 item(u"编辑标签..."_s, A::EditTag),
             }),
        menu(u"  插入  "_s,
             {
                 item(u"超级链接..."_s, A::HyperlinkDialog),
                 item(u"图片..."_s, A::ImageDialog),
                 item(u"水平线"_s, A::HorizontalRule),
                 menu(u"多媒体"_s,
                      {
                          item(u"flash"_s, A::FlashDialog),
                          item(u"wmp"_s, A::VideoDialog),
                          item(u"背景音乐"_s, A::BackgroundSoundDialog),
                      }),
                 separator,
                 item(u"加入以有的css"_s, A::StylesheetLinkDialog),
                 item(u"编辑css"_s, A::StyleBlock),
                 separator,
                 menu(u"表格"_s,
                      {
                          item(u"表格"_s, A::Table),
                          separator,
                          item(u"TR"_s, A::TableRow),
                          item(u"TH"_s, A::TableHeaderCell),
                          item(u"TD"_s, A::TableCell),
                          item(u"标题"_s, A::TableCaptionDialog),
                      }),
                 menu(u"表单"_s,
                      {
                          item(u"表单"_s, A::FormDialog),
                          separator,
                          item(u"文本框"_s, A::TextFieldDialog),
                          item(u"复选框"_s, A::CheckBoxInput),
                          item(u"单选框"_s, A::RadioInput),
                          item(u"分组框"_s, A::LabelDialog),
                          item(u"按键"_s, A::ButtonDialog),
                          item(u"下拉式列表"_s, A::DropDownDialog),
                      }),
                 menu(u"脚本对象"_s,
                      {
                          item(u"插入脚本"_s, A::ScriptDialog),
                          item(u"插入noscript"_s, A::NoScript),
                          separator,
                          item(u"插入JavaScript"_s, A::ScriptDialog),
                          item(u"插入VBScript"_s, A::ScriptDialog),
                      }),
                 separator,
                 item(u"日期标签"_s, A::DateDialog),
                 item(u"时间标签"_s, A::TimeStamp),
             }),
        menu(u"  工具"_s,
             {
                 item(u"vb参考"_s, A::VbReference),
                 item(u"html参考"_s, A::HtmlReference),
                 item(u"ihtml参考"_s, A::IhtmlReference),
                 item(u"asp参考"_s, A::AspReference),
                 separator,
                 item(u"实时预览"_s, A::LivePreview),
                 item(u"检查标签"_s, A::CheckMarkup),
             }),
        menu(u"  java特效"_s,
             {
                 item(u"加入收藏夹"_s, A::AddFavorite),
                 item(u"设为首页"_s, A::SetHomePage),
                 item(u"调整窗体大小"_s, A::ResizeWindow),
                 item(u"IE按钮"_s, A::BrowserButtons),
                 separator,
                 item(u"分时问候"_s, A::TimedGreeting),
                 item(u"前后退按钮"_s, A::BackForwardButtons),
                 item(u"检测浏览器"_s, A::DetectBrowser),
                 item(u"防止网页被他人调用"_s, A::FrameBreaker),
                 item(u"IE浏览器滚动条设置"_s, A::ScrollbarColours),
             }),
        menu(u"   SQL  "_s,
             {
                 menu(u"筛选"_s,
                      {
                          item(u"SELECT*FROM..WHERE"_s, A::SqlWhere),
                          item(u"SELECT*FROM..WHERE..LIKE"_s, A::SqlWhereLike),
                          item(u"SELECT*FROM..WHERE..IN"_s, A::SqlWhereIn),
                          item(u"SELECT*FROM..WHERE..BETWEEN"_s, A::SqlWhereBetween),
                      }),
                 separator,
                 menu(u"排序"_s,
                      {
                          item(u"递增"_s, A::SqlOrderAscending),
                          item(u"递减"_s, A::SqlOrderDescending),
                      }),
                 separator,
                 item(u"增加记录"_s, A::SqlInsert),
                 item(u"更新记录"_s, A::SqlUpdate),
                 item(u"删除记录"_s, A::SqlDelete),
             }),
        menu(u"  选项"_s,
             {
                 item(u"字体设置"_s, A::ChooseFont),
                 item(u"背景设置"_s, A::EditorBackgroundDialog),
             }),
        menu(u"  帮助  "_s,
             {
                 item(u"即时帮助"_s, A::ShowHelp),
                 separator,
                 item(u"关于"_s, A::AboutDialog),
             }),
    };
}

void collectIds(const QList<MenuEntry> &entries, QStringList &ids)
{
    for (const MenuEntry &entry : entries) {
        if (!entry.actionId.isEmpty() && !entry.dynamic && !ids.contains(entry.actionId))
            ids << entry.actionId;
        collectIds(entry.entries, ids);
    }
}

} // namespace

namespace MenuTable {

const QList<MenuEntry> &menuBar()
{
    static const QList<MenuEntry> table = buildMenuBar();
    return table;
}

const MenuEntry &editorPopupMenu()
{
    namespace A = ActionId;
    static const MenuEntry popup = menu(u"鼠标菜单"_s, {
                                                           item(u"剪切"_s, A::Cut),
                                                           item(u"复制"_s, A::Copy),
                                                           item(u"粘贴"_s, A::Paste),
                                                           item(u"删除"_s, A::Delete),
                                                           separator,
                                                           item(u"选择全部的"_s, A::SelectAll),
                                                           separator,
                                                           item(u"重做"_s, A::Redo),
                                                           separator,
                                                           item(u"编辑标签..."_s, A::EditTag),
                                                       });
    return popup;
}

QStringList actionIds()
{
    QStringList ids;
    collectIds(menuBar(), ids);
    collectIds({editorPopupMenu()}, ids);
    return ids;
}

} // namespace MenuTable
