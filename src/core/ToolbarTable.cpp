#include "core/ToolbarTable.h"

#include "core/ActionIds.h"

using namespace Qt::StringLiterals;

namespace {

QString iconPath(const char *name)
{
    return u":/icons/"_s + QLatin1String(name) + u".svg"_s;
}

// A picture button that runs a command.
ToolbarButton command(int x, const char *icon, const QString &tooltip, const char *id)
{
    ToolbarButton button;
    button.x = x;
    button.tooltip = tooltip;
    button.accessibleName = tooltip;
    button.icon = iconPath(icon);
    button.actionId = QString::fromLatin1(id);
    return button;
}

// A picture button that inserts a text.
ToolbarButton picture(int x, const char *icon, const QString &tooltip, const QString &text)
{
    ToolbarButton button;
    button.x = x;
    button.tooltip = tooltip;
    button.accessibleName = tooltip;
    button.icon = iconPath(icon);
    button.text = text;
    return button;
}

// A special character: no tooltip; its entity names it.
ToolbarButton entity(int x, const char *icon, const QString &text)
{
    ToolbarButton button;
    button.x = x;
    button.accessibleName = text;
    button.icon = iconPath(icon);
    button.text = text;
    return button;
}

const QString Kai = u"楷体_GB2312"_s;
const QString Song = u"宋体"_s;

// A caption button of the text page.
ToolbarButton caption(int x, const QString &face, const QString &family, int pixelHeight,
                      const QString &tooltip, const QString &text, bool italic = false)
{
    ToolbarButton button;
    button.x = x;
    button.tooltip = tooltip;
    button.accessibleName = tooltip;
    button.caption = face;
    button.fontFamily = family;
    button.fontPixelHeight = pixelHeight;
    button.italic = italic;
    button.text = text;
    return button;
}

QList<ToolbarPage> buildPages()
{
    namespace A = ActionId;
    return {
        {u"常用"_s,
         {
             command(9, "hyperlink", u"超连接"_s, A::HyperlinkDialog),
             command(41, "email", u"E-mail"_s, A::EmailLinkDialog),
             command(73, "anchor", u"命名标记"_s, A::AnchorDialog),
             command(105, "table", u"表格"_s, A::Table),
             command(137, "image", u"图片"_s, A::ImageDialog),
             command(170, "flash", u"flash元素"_s, A::FlashDialog),
             command(202, "script", u"脚本"_s, A::ScriptDialog),
             command(234, "rule", u"水平线"_s, A::HorizontalRule),
             command(266, "date", u"日期"_s, A::DateDialog),
             picture(298, "comment", u"注解"_s, u"<!--       -->"_s),
         }},
        {u"文本"_s,
         {
             caption(9, u"B"_s, Kai, 20, u"粗体"_s, u"<strong></strong>"_s),
             caption(41, u"I"_s, Kai, 20, u"斜体"_s, u"<em></em>"_s, true),
             caption(74, u"S"_s, Kai, 20, u"加强"_s, u"<strong></strong>"_s),
             caption(107, u"em"_s, Kai, 19, u"强调"_s, u"<em></em>"_s),
             caption(140, u"§"_s, Kai, 19, u"段落"_s, u"<p></p>"_s),
             caption(173, u"[]"_s, Kai, 19, u"块引用"_s, u"<blockquote></blockquote>"_s),
             caption(206, u"PRE"_s, Kai, 16, u"已编排格式"_s, u"<pre></pre>"_s),
             caption(239, u"h1"_s, Song, 16, u"标题1"_s, u"<h1></h1>"_s),
             caption(272, u"h2"_s, Song, 16, u"标题2"_s, u"<h2></h2>"_s),
             caption(305, u"h3"_s, Song, 16, u"标题3"_s, u"<h3></h3>"_s),
             caption(338, u"ul"_s, Song, 16, u"项目列表"_s, u"<ul></ul>"_s),
             caption(371, u"ol"_s, Song, 16, u"编号列表"_s, u"<ol></ol>"_s),
             caption(404, u"li"_s, Song, 16, u"列表项"_s, u"<li></li>"_s),
             caption(437, u"dl"_s, Song, 16, u"定义列表"_s, u"<dl></dl>"_s),
             caption(470, u"dt"_s, Song, 16, u"定义术语"_s, u"<dt></dt>"_s),
             caption(503, u"dd"_s, Song, 16, u"定义说明"_s, u"<dd></dd>"_s),
         }},
        {u"表单"_s,
         {
             command(9, "form", u"表域"_s, A::FormDialog),
             command(41, "button", u"按钮"_s, A::ButtonDialog),
             command(74, "textfield", u"文本框"_s, A::TextFieldDialog),
             command(107, "radio", u"单选框"_s, A::RadioInput),
             command(140, "checkbox", u"复选框"_s, A::CheckBoxInput),
             command(173, "dropdown", u"下拉框"_s, A::DropDownDialog),
             command(206, "fieldset", u"分组框"_s, A::LabelDialog),
         }},
        {u"特殊字符"_s,
         {
             entity(9, "trademark", u"&#8482;"_s),
             entity(41, "registered", u"&reg;"_s),
             entity(73, "copyright", u"&copy;"_s),
             entity(105, "pilcrow", u"&para;"_s),
             entity(137, "pound", u"&pound;"_s),
             entity(169, "cent", u"&cent;"_s),
             entity(201, "yen", u"&yen;"_s),
             entity(233, "section", u"&sect;"_s),
             entity(265, "permille", u"&#8240;"_s),
         }},
        {u"媒体"_s,
         {
             command(9, "flash", u"flash"_s, A::FlashDialog),
             command(42, "play", u"mp"_s, A::VideoDialog),
             command(75, "sound", u"背景音乐"_s, A::BackgroundSoundDialog),
         }},
    };
}

} // namespace

namespace ToolbarTable {

const QList<ToolbarPage> &pages()
{
    static const QList<ToolbarPage> table = buildPages();
    return table;
}

} // namespace ToolbarTable
