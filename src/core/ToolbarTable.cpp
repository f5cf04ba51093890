/*
 * Builds the fixed table behind the snippet toolbar: five pages, each a list of buttons made by
 * small factory functions. command() makes buttons that carry an action id, while picture(),
 * entity() and caption() make buttons that carry text to insert; no button gets both. buildPages()
 * calls them with positions and translated labels, and pages() runs it once, on the first call,
 * then hands out the same list. Nothing here draws or reacts to clicks.
 */
#include "core/ToolbarTable.h"

#include "core/ActionIds.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// Turns a bare name into a Qt resource path: "flash" becomes ":/icons/flash.svg". It only joins
// strings, so a name without a matching resource goes unnoticed here.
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
    // The face is only a picture, so the tooltip doubles as the name for assistive tools.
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
    // actionId stays empty here, which leaves the text as the only thing a click can act on.
    button.text = text;
    return button;
}

// A special character: no tooltip; its entity names it.
ToolbarButton entity(int x, const char *icon, const QString &text)
{
    ToolbarButton button;
    button.x = x;
    // This is the entity as written in the source, such as &copy;, not the character it displays;
    // the same string is inserted.
    button.accessibleName = text;
    button.icon = iconPath(icon);
    button.text = text;
    return button;
}

// Kai sets the first seven captions of the text page and Song the other nine. Both are objects
// built at start-up, so pages() must not be called while a static object in another source file is
// being initialised: they might still be empty then.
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
    // The height is chosen per caption: 20 pixels for a lone B, but 16 for the three letters of
    // PRE, which share the same button width.
    button.fontPixelHeight = pixelHeight;
    button.italic = italic;
    button.text = text;
    return button;
}

// Positions are written out by hand and start again at 9 on every page. With buttons 32 pixels
// wide, a step of 32 makes neighbours touch (9 to 41) and a step of 33 leaves one pixel between
// them (137 to 170); a smaller step would overlap. Inserting a button in the middle means shifting
// the x of those after it. The labels are looked up under the context "ToolbarTable", which
// translation files have to match.
QList<ToolbarPage> buildPages()
{
    namespace A = ActionId;
    return {
        {QCoreApplication::translate("ToolbarTable", "常用"),
         {
             command(9, "hyperlink", QCoreApplication::translate("ToolbarTable", "超连接"),
                     A::HyperlinkDialog),
             command(41, "email", QCoreApplication::translate("ToolbarTable", "E-mail"),
                     A::EmailLinkDialog),
             command(73, "anchor", QCoreApplication::translate("ToolbarTable", "命名标记"),
                     A::AnchorDialog),
             command(105, "table", QCoreApplication::translate("ToolbarTable", "表格"), A::Table),
             command(137, "image", QCoreApplication::translate("ToolbarTable", "图片"),
                     A::ImageDialog),
             command(170, "flash", QCoreApplication::translate("ToolbarTable", "flash元素"),
                     A::FlashDialog),
             command(202, "script", QCoreApplication::translate("ToolbarTable", "脚本"),
                     A::ScriptDialog),
             command(234, "rule", QCoreApplication::translate("ToolbarTable", "水平线"),
                     A::HorizontalRule),
             command(266, "date", QCoreApplication::translate("ToolbarTable", "日期"),
                     A::DateDialog),
             picture(298, "comment", QCoreApplication::translate("ToolbarTable", "注解"),
                     u"<!--       -->"_s),
         }},
        {QCoreApplication::translate("ToolbarTable", "文本"),
         {
             caption(9, u"B"_s, Kai, 20, QCoreApplication::translate("ToolbarTable", "粗体"),
                     u"<strong></strong>"_s),
             caption(41, u"I"_s, Kai, 20, QCoreApplication::translate("ToolbarTable", "斜体"),
                     u"<em></em>"_s, true),
             caption(74, u"S"_s, Kai, 20, QCoreApplication::translate("ToolbarTable", "加强"),
                     u"<strong></strong>"_s),
             caption(107, u"em"_s, Kai, 19, QCoreApplication::translate("ToolbarTable", "强调"),
                     u"<em></em>"_s),
             caption(140, u"§"_s, Kai, 19, QCoreApplication::translate("ToolbarTable", "段落"),
                     u"<p></p>"_s),
             caption(173, u"[]"_s, Kai, 19, QCoreApplication::translate("ToolbarTable", "块引用"),
                     u"<blockquote></blockquote>"_s),
             caption(206, u"PRE"_s, Kai, 16,
                     QCoreApplication::translate("ToolbarTable", "已编排格式"), u"<pre></pre>"_s),
             caption(239, u"h1"_s, Song, 16, QCoreApplication::translate("ToolbarTable", "标题1"),
                     u"<h1></h1>"_s),
             caption(272, u"h2"_s, Song, 16, QCoreApplication::translate("ToolbarTable", "标题2"),
                     u"<h2></h2>"_s),
             caption(305, u"h3"_s, Song, 16, QCoreApplication::translate("ToolbarTable", "标题3"),
                     u"<h3></h3>"_s),
             caption(338, u"ul"_s, Song, 16,
                     QCoreApplication::translate("ToolbarTable", "项目列表"), u"<ul></ul>"_s),
             caption(371, u"ol"_s, Song, 16,
                     QCoreApplication::translate("ToolbarTable", "编号列表"), u"<ol></ol>"_s),
             caption(404, u"li"_s, Song, 16, QCoreApplication::translate("ToolbarTable", "列表项"),
                     u"<li></li>"_s),
             caption(437, u"dl"_s, Song, 16,
                     QCoreApplication::translate("ToolbarTable", "定义列表"), u"<dl></dl>"_s),
             caption(470, u"dt"_s, Song, 16,
                     QCoreApplication::translate("ToolbarTable", "定义术语"), u"<dt></dt>"_s),
             caption(503, u"dd"_s, Song, 16,
                     QCoreApplication::translate("ToolbarTable", "定义说明"), u"<dd></dd>"_s),
         }},
        {QCoreApplication::translate("ToolbarTable", "表单"),
         {
             command(9, "form", QCoreApplication::translate("ToolbarTable", "表域"), A::FormDialog),
             command(41, "button", QCoreApplication::translate("ToolbarTable", "按钮"),
                     A::ButtonDialog),
             command(74, "textfield", QCoreApplication::translate("ToolbarTable", "文本框"),
                     A::TextFieldDialog),
             command(107, "radio", QCoreApplication::translate("ToolbarTable", "单选框"),
                     A::RadioInput),
             command(140, "checkbox", QCoreApplication::translate("ToolbarTable", "复选框"),
                     A::CheckBoxInput),
             command(173, "dropdown", QCoreApplication::translate("ToolbarTable", "下拉框"),
                     A::DropDownDialog),
             command(206, "fieldset", QCoreApplication::translate("ToolbarTable", "分组框"),
                     A::LabelDialog),
         }},
        {QCoreApplication::translate("ToolbarTable", "特殊字符"),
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
        {QCoreApplication::translate("ToolbarTable", "媒体"),
         {
             command(9, "flash", QCoreApplication::translate("ToolbarTable", "flash"),
                     A::FlashDialog),
             command(42, "play", QCoreApplication::translate("ToolbarTable", "mp"), A::VideoDialog),
             command(75, "sound", QCoreApplication::translate("ToolbarTable", "背景音乐"),
                     A::BackgroundSoundDialog),
         }},
    };
}

} // namespace

namespace ToolbarTable {

// The list lives until the program ends, so callers may keep the reference.
const QList<ToolbarPage> &pages()
{
    // A static local is initialised once, even if several threads arrive together. The labels are
    // translated at that moment, so a translator has to be installed before the first call; one
    // installed later leaves them unchanged.
    static const QList<ToolbarPage> table = buildPages();
    return table;
}

} // namespace ToolbarTable
