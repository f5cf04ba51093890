/*
 * Holds the fixed vocabulary behind completion for HTML, CSS, classic ASP and browser script, and
 * answers lookups on it. The tables are written as UTF-16 literals, and the public functions turn
 * them into Qt strings. Functions that return a reference build their list on first use in a
 * function-local static and hand out that same list afterwards. Functions that return by value
 * build a new list or copy a shared one. Lookups that take a name ignore its case, and an unknown
 * name gives an empty list, false, a null pointer or no value, so a caller can pass words straight
 * from the page.
 */
#include "core/CompletionWords.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace CompletionWords {

namespace {

// Compile-time form of one element. The rows of ElementRows must stay in ascending name order,
// compared without regard to case, because element() finds them by binary search: a row put in the
// wrong place can make itself or its neighbours impossible to find. Digits sort before letters,
// which is why h1 to h6 stand before head.
struct ElementRow
{
    // Written in lower case, and unique in the table, since the binary search stops at the first
    // row that is not less than the wanted name.
    const char16_t *name;
    // True for elements that have no content and take no end tag, such as br and img.
    bool isVoid;
    // One short line of text for the user, in Chinese. 旧 in brackets marks an old element.
    const char16_t *description;
};

// HTML 4, HTML5, and the older elements that pages written by hand (and the snippet
// catalogue) still use.
constexpr ElementRow ElementRows[] = {
    {u"a", false, u"超链接"},
    {u"abbr", false, u"缩写"},
    {u"acronym", false, u"首字母缩写（旧）"},
    {u"address", false, u"联系信息"},
    {u"applet", false, u"Java 小程序（旧）"},
    {u"area", true, u"图像映射中的热点区域"},
    {u"article", false, u"独立的文章内容"},
    {u"aside", false, u"侧栏内容"},
    {u"audio", false, u"音频"},
    {u"b", false, u"粗体文字"},
    {u"base", true, u"页面中相对地址的基准"},
    {u"basefont", true, u"默认字体（旧）"},
    {u"bdi", false, u"隔离文字方向"},
    {u"bdo", false, u"指定文字方向"},
    {u"bgsound", true, u"背景音乐（IE）"},
    {u"big", false, u"大号文字（旧）"},
    {u"blink", false, u"闪烁文字（旧）"},
    {u"blockquote", false, u"长引用"},
    {u"body", false, u"文档主体"},
    {u"br", true, u"换行"},
    {u"button", false, u"按钮"},
    {u"canvas", false, u"绘图画布"},
    {u"caption", false, u"表格标题"},
    {u"center", false, u"居中（旧）"},
    {u"cite", false, u"作品标题"},
    {u"code", false, u"代码"},
    {u"col", true, u"表格列"},
    {u"colgroup", false, u"表格列组"},
    {u"data", false, u"带机器可读值的内容"},
    {u"datalist", false, u"输入框的候选项"},
    {u"dd", false, u"定义列表中的描述"},
    {u"del", false, u"删除的文字"},
    {u"details", false, u"可展开的详细信息"},
    {u"dfn", false, u"定义的术语"},
    {u"dialog", false, u"对话框"},
    {u"dir", false, u"目录列表（旧）"},
    {u"div", false, u"块级容器"},
    {u"dl", false, u"定义列表"},
    {u"dt", false, u"定义列表中的术语"},
    {u"em", false, u"强调"},
    {u"embed", true, u"嵌入的插件内容"},
    {u"fieldset", false, u"表单控件分组"},
    {u"figcaption", false, u"插图说明"},
    {u"figure", false, u"插图"},
    {u"font", false, u"字体（旧）"},
    {u"footer", false, u"页脚"},
    {u"form", false, u"表单"},
    {u"frame", true, u"框架窗口（旧）"},
    {u"frameset", false, u"框架集（旧）"},
    {u"h1", false, u"一级标题"},
    {u"h2", false, u"二级标题"},
    {u"h3", false, u"三级标题"},
    {u"h4", false, u"四级标题"},
    {u"h5", false, u"五级标题"},
    {u"h6", false, u"六级标题"},
    {u"head", false, u"文档头部"},
    {u"header", false, u"页眉"},
    {u"hgroup", false, u"标题组"},
    {u"hr", true, u"水平线"},
    {u"html", false, u"文档根元素"},
    {u"i", false, u"斜体文字"},
    {u"iframe", false, u"内嵌框架"},
    {u"img", true, u"图像"},
    {u"input", true, u"输入控件"},
    {u"ins", false, u"插入的文字"},
    {u"isindex", true, u"单行搜索框（旧）"},
    {u"kbd", false, u"键盘输入"},
    {u"label", false, u"表单控件的标签"},
    {u"legend", false, u"分组的标题"},
    {u"li", false, u"列表项"},
    {u"link", true, u"外部资源链接（如样式表）"},
    {u"main", false, u"页面主要内容"},
    {u"map", false, u"图像映射"},
    {u"mark", false, u"标记的文字"},
    {u"marquee", false, u"滚动文字"},
    {u"menu", false, u"菜单列表"},
    {u"meta", true, u"元数据"},
    {u"meter", false, u"度量值"},
    {u"nav", false, u"导航链接"},
    {u"nobr", false, u"不换行（旧）"},
    {u"noframes", false, u"不支持框架时的内容"},
    {u"noscript", false, u"不支持脚本时的内容"},
    {u"object", false, u"嵌入的对象"},
    {u"ol", false, u"有序列表"},
    {u"optgroup", false, u"选项分组"},
    {u"option", false, u"下拉列表的选项"},
    {u"output", false, u"计算结果"},
    {u"p", false, u"段落"},
    {u"param", true, u"对象的参数"},
    {u"picture", false, u"多来源图像"},
    {u"pre", false, u"预格式化文字"},
    {u"progress", false, u"进度条"},
    {u"q", false, u"短引用"},
    {u"rp", false, u"不支持注音时的括号"},
    {u"rt", false, u"注音文字"},
    {u"ruby", false, u"注音标注"},
    {u"s", false, u"删除线文字"},
    {u"samp", false, u"程序输出示例"},
    {u"script", false, u"脚本"},
    {u"section", false, u"文档的一节"},
    {u"select", false, u"下拉列表"},
    {u"small", false, u"小号文字"},
    {u"source", true, u"媒体的来源"},
    {u"spacer", true, u"空白占位（旧）"},
    {u"span", false, u"行内容器"},
    {u"strike", false, u"删除线（旧）"},
    {u"strong", false, u"重要的文字"},
    {u"style", false, u"样式表"},
    {u"sub", false, u"下标"},
    {u"summary", false, u"详细信息的摘要"},
    {u"sup", false, u"上标"},
    {u"table", false, u"表格"},
    {u"tbody", false, u"表格主体"},
    {u"td", false, u"表格单元格"},
    {u"template", false, u"内容模板"},
    {u"textarea", false, u"多行文本框"},
    {u"tfoot", false, u"表格脚注"},
    {u"th", false, u"表头单元格"},
    {u"thead", false, u"表格表头"},
    {u"time", false, u"日期时间"},
    {u"title", false, u"文档标题"},
    {u"tr", false, u"表格行"},
    {u"track", true, u"媒体的字幕轨道"},
    {u"tt", false, u"等宽文字（旧）"},
    {u"u", false, u"下划线文字"},
    {u"ul", false, u"无序列表"},
    {u"var", false, u"变量"},
    {u"video", false, u"视频"},
    {u"wbr", true, u"可换行处"},
    {u"xmp", false, u"原样显示的示例（旧）"},
};

// Copies zero-terminated UTF-16 literals into a list of strings, keeping their order and their
// case. Each call allocates anew, so functions with a fixed answer keep the result in a static,
// while lookups that depend on an argument pay for the one row they picked.
QStringList words(const QList<const char16_t *> &list)
{
    QStringList result;
    // The final size is known, so the list does not have to grow while the words are appended.
    result.reserve(list.size());
    for (const char16_t *word : list)
        result.append(QString::fromUtf16(word));
    return result;
}

// Attributes by element; an element may share its row with others.
QHash<QString, QStringList> elementAttributes()
{
    // Keys are exact, lower-case element names, and attributesOf() lowers the case of its argument
    // to match them. An element with nothing of its own, such as b, has no key here. Attributes
    // that fit any element are in globalAttributes() and eventAttributes() instead.
    QHash<QString, QStringList> table;
    // The four alignment attributes shared by cells, rows, row groups and columns. Changing this
    // list changes the answer for col, colgroup, tbody, thead, tfoot, tr, td and th together.
    const QStringList cellAlign = words({u"align", u"valign", u"char", u"charoff"});
    table[u"a"_s] =
        words({u"href", u"target", u"name", u"rel", u"rev", u"type", u"hreflang", u"charset",
               u"download", u"accesskey", u"tabindex", u"shape", u"coords"});
    table[u"area"_s] =
        words({u"href", u"alt", u"shape", u"coords", u"target", u"nohref", u"rel", u"download"});
    table[u"audio"_s] = words({u"src", u"controls", u"autoplay", u"loop", u"muted", u"preload"});
    // Takes the six audio attributes and adds three, nine in all. The audio entry has to be filled
    // before this line, because operator[] on a missing key would quietly create an empty list and
    // video would be left with only its own three.
    table[u"video"_s] = table[u"audio"_s] + words({u"width", u"height", u"poster"});
    table[u"base"_s] = words({u"href", u"target"});
    table[u"basefont"_s] = words({u"size", u"color", u"face"});
    table[u"bgsound"_s] = words({u"src", u"loop", u"balance", u"volume"});
    table[u"blockquote"_s] = words({u"cite"});
    table[u"q"_s] = words({u"cite"});
    table[u"del"_s] = words({u"cite", u"datetime"});
    table[u"ins"_s] = table[u"del"_s];
    table[u"body"_s] = words({u"background", u"bgcolor", u"text", u"link", u"vlink", u"alink",
                              u"leftmargin", u"topmargin", u"marginwidth", u"marginheight",
                              u"onload", u"onunload", u"onbeforeunload"});
    table[u"br"_s] = words({u"clear"});
    table[u"button"_s] = words({u"type", u"name", u"value", u"disabled", u"autofocus", u"form"});
    table[u"canvas"_s] = words({u"width", u"height"});
    table[u"caption"_s] = words({u"align"});
    // Its own two words come first and the shared four after them, so the order in the result is
    // span, width, align, valign, char, charoff.
    table[u"col"_s] = words({u"span", u"width"}) + cellAlign;
    table[u"colgroup"_s] = table[u"col"_s];
    table[u"div"_s] = words({u"align"});
    table[u"p"_s] = words({u"align"});
    // All six heading levels take the same single attribute, so they are filled in a loop instead
    // of six rows.
    for (const QString &h : {u"h1"_s, u"h2"_s, u"h3"_s, u"h4"_s, u"h5"_s, u"h6"_s})
        table[h] = words({u"align"});
    table[u"embed"_s] = words({u"src", u"type", u"width", u"height", u"autostart", u"loop",
                               u"hidden", u"pluginspage", u"quality", u"wmode"});
    table[u"fieldset"_s] = words({u"disabled", u"name", u"form"});
    table[u"font"_s] = words({u"face", u"size", u"color"});
    table[u"form"_s] =
        words({u"action", u"method", u"name", u"target", u"enctype", u"accept-charset",
               u"autocomplete", u"novalidate", u"onsubmit", u"onreset"});
    table[u"frame"_s] = words({u"src", u"name", u"frameborder", u"scrolling", u"noresize",
                               u"marginwidth", u"marginheight", u"longdesc"});
    table[u"frameset"_s] = words(
        {u"rows", u"cols", u"border", u"frameborder", u"framespacing", u"onload", u"onunload"});
    table[u"head"_s] = words({u"profile"});
    table[u"hr"_s] = words({u"align", u"size", u"width", u"noshade", u"color"});
    table[u"html"_s] = words({u"lang", u"xmlns", u"manifest"});
    table[u"iframe"_s] =
        words({u"src", u"name", u"width", u"height", u"frameborder", u"scrolling", u"marginwidth",
               u"marginheight", u"align", u"allowfullscreen", u"sandbox", u"srcdoc"});
    table[u"img"_s] =
        words({u"src", u"alt", u"width", u"height", u"border", u"align", u"hspace", u"vspace",
               u"usemap", u"ismap", u"longdesc", u"srcset", u"sizes", u"loading"});
    table[u"input"_s] =
        words({u"type",    u"name",        u"value",    u"size",      u"maxlength",
               u"checked", u"disabled",    u"readonly", u"src",       u"alt",
               u"accept",  u"placeholder", u"required", u"autofocus", u"autocomplete",
               u"min",     u"max",         u"step",     u"pattern",   u"multiple",
               u"list",    u"form",        u"align",    u"onchange",  u"onselect"});
    table[u"label"_s] = words({u"for", u"form"});
    table[u"legend"_s] = words({u"align"});
    table[u"li"_s] = words({u"type", u"value"});
    table[u"link"_s] = words(
        {u"href", u"rel", u"type", u"media", u"charset", u"hreflang", u"sizes", u"rev", u"target"});
    table[u"map"_s] = words({u"name"});
    table[u"marquee"_s] = words({u"direction", u"behavior", u"scrollamount", u"scrolldelay",
                                 u"loop", u"width", u"height", u"bgcolor", u"hspace", u"vspace"});
    table[u"meta"_s] = words({u"name", u"content", u"http-equiv", u"charset", u"scheme"});
    table[u"meter"_s] = words({u"value", u"min", u"max", u"low", u"high", u"optimum"});
    table[u"object"_s] =
        words({u"classid", u"codebase", u"data", u"type", u"width", u"height", u"name", u"align",
               u"border", u"hspace", u"vspace", u"archive", u"standby", u"usemap"});
    table[u"applet"_s] =
        words({u"code", u"codebase", u"archive", u"width", u"height", u"name", u"align", u"alt"});
    table[u"ol"_s] = words({u"type", u"start", u"reversed", u"compact"});
    table[u"ul"_s] = words({u"type", u"compact"});
    table[u"optgroup"_s] = words({u"label", u"disabled"});
    table[u"option"_s] = words({u"value", u"selected", u"disabled", u"label"});
    table[u"param"_s] = words({u"name", u"value", u"valuetype", u"type"});
    table[u"pre"_s] = words({u"width"});
    table[u"progress"_s] = words({u"value", u"max"});
    table[u"script"_s] = words(
        {u"src", u"type", u"language", u"runat", u"charset", u"defer", u"async", u"for", u"event"});
    table[u"select"_s] = words({u"name", u"size", u"multiple", u"disabled", u"required",
                                u"autofocus", u"form", u"onchange"});
    table[u"source"_s] = words({u"src", u"type", u"media", u"srcset", u"sizes"});
    table[u"style"_s] = words({u"type", u"media"});
    table[u"table"_s] = words({u"width", u"border", u"cellspacing", u"cellpadding", u"align",
                               u"bgcolor", u"background", u"bordercolor", u"bordercolorlight",
                               u"bordercolordark", u"frame", u"rules", u"summary", u"height"});
    // The row groups have nothing beyond the shared alignment words. The assignments share one
    // string list under Qt's copy-on-write, so the three entries cost little.
    table[u"tbody"_s] = cellAlign;
    table[u"thead"_s] = cellAlign;
    table[u"tfoot"_s] = cellAlign;
    // Here the shared words lead: align, valign, char, charoff, then bgcolor and height.
    table[u"tr"_s] = cellAlign + words({u"bgcolor", u"height"});
    // Four shared words plus twelve of its own give sixteen attributes for a data cell.
    table[u"td"_s] =
        cellAlign + words({u"colspan", u"rowspan", u"width", u"height", u"bgcolor", u"background",
                           u"nowrap", u"abbr", u"axis", u"headers", u"scope", u"bordercolor"});
    table[u"th"_s] = table[u"td"_s];
    table[u"textarea"_s] =
        words({u"name", u"rows", u"cols", u"wrap", u"readonly", u"disabled", u"maxlength",
               u"placeholder", u"required", u"autofocus", u"form"});
    table[u"time"_s] = words({u"datetime"});
    table[u"data"_s] = words({u"value"});
    table[u"track"_s] = words({u"src", u"kind", u"srclang", u"label", u"default"});
    table[u"details"_s] = words({u"open"});
    table[u"dialog"_s] = words({u"open"});
    table[u"output"_s] = words({u"for", u"name", u"form"});
    return table;
}

// The values offered for one attribute, either on one element or on any. Rows for the same
// attribute may stand side by side when their element differs, and valuesOf() decides between
// them.
struct ValueRow
{
    const char16_t *element; // nullptr: any element
    // Compared without regard to case, so the lower-case spelling here also answers TARGET or
    // Target.
    const char16_t *attribute;
    // Kept in the spelling that should reach the page. Case can carry meaning: the list types a
    // and A are separate values, so these words must not be folded or merged by case.
    QList<const char16_t *> values;
};

// Gives the rows in table order. That order does not decide between a specific and a general row,
// since valuesOf() makes one pass for each sort. Within one sort the first match wins, so a second
// row with the same element and attribute would never be reached.
const QList<ValueRow> &valueRows()
{
    // A static inside the function, because each row owns a QList and cannot be a compile-time
    // constant like ElementRows. It is built on the first call and stays alive until the program
    // ends.
    static const QList<ValueRow> rows = {
        {u"input",
         u"type",
         {u"text",   u"password", u"checkbox", u"radio", u"submit", u"reset",
          u"button", u"file",     u"hidden",   u"image", u"email",  u"url",
          u"tel",    u"number",   u"range",    u"date",  u"time",   u"datetime-local",
          u"month",  u"week",     u"color",    u"search"}},
        {u"button", u"type", {u"submit", u"reset", u"button"}},
        {u"script", u"type", {u"text/javascript", u"text/vbscript", u"module"}},
        {u"style", u"type", {u"text/css"}},
        {u"link", u"type", {u"text/css", u"image/x-icon", u"application/rss+xml"}},
        {u"ol", u"type", {u"1", u"a", u"A", u"i", u"I"}},
        {u"li", u"type", {u"1", u"a", u"A", u"i", u"I", u"disc", u"circle", u"square"}},
        {u"ul", u"type", {u"disc", u"circle", u"square"}},
        {nullptr, u"target", {u"_blank", u"_self", u"_parent", u"_top"}},
        {u"td", u"align", {u"left", u"center", u"right", u"justify", u"char"}},
        {u"th", u"align", {u"left", u"center", u"right", u"justify", u"char"}},
        {u"tr", u"align", {u"left", u"center", u"right", u"justify", u"char"}},
        {u"img",
         u"align",
         {u"left", u"right", u"top", u"middle", u"bottom", u"absmiddle", u"baseline", u"texttop",
          u"absbottom"}},
        {nullptr, u"align", {u"left", u"center", u"right", u"justify"}},
        {nullptr, u"valign", {u"top", u"middle", u"bottom", u"baseline"}},
        {u"form", u"method", {u"get", u"post"}},
        {u"form",
         u"enctype",
         {u"application/x-www-form-urlencoded", u"multipart/form-data", u"text/plain"}},
        {nullptr,
         u"rel",
         {u"stylesheet", u"icon", u"shortcut icon", u"alternate", u"nofollow", u"noopener",
          u"noreferrer", u"next", u"prev", u"help", u"author", u"canonical", u"preload"}},
        {nullptr, u"language", {u"JavaScript", u"VBScript", u"JScript"}},
        {nullptr, u"runat", {u"server"}},
        {nullptr, u"dir", {u"ltr", u"rtl", u"auto"}},
        {nullptr, u"scrolling", {u"auto", u"yes", u"no"}},
        {nullptr, u"frameborder", {u"0", u"1"}},
        {nullptr, u"shape", {u"rect", u"circle", u"poly", u"default"}},
        {nullptr, u"wrap", {u"soft", u"hard", u"off", u"virtual", u"physical"}},
        {nullptr, u"clear", {u"left", u"right", u"all", u"none"}},
        {nullptr, u"direction", {u"left", u"right", u"up", u"down"}},
        {nullptr, u"behavior", {u"scroll", u"slide", u"alternate"}},
        {nullptr, u"preload", {u"auto", u"metadata", u"none"}},
        {nullptr, u"scope", {u"row", u"col", u"rowgroup", u"colgroup"}},
        {nullptr,
         u"http-equiv",
         {u"Content-Type", u"refresh", u"X-UA-Compatible", u"Content-Language", u"expires",
          u"pragma", u"Cache-Control"}},
        {u"meta",
         u"name",
         {u"keywords", u"description", u"author", u"viewport", u"generator", u"robots",
          u"copyright"}},
        {nullptr, u"charset", {u"gb2312", u"gbk", u"utf-8", u"big5"}},
        {nullptr, u"autocomplete", {u"on", u"off"}},
        {nullptr, u"contenteditable", {u"true", u"false"}},
        {nullptr, u"draggable", {u"true", u"false"}},
        {nullptr, u"spellcheck", {u"true", u"false"}},
        {nullptr, u"translate", {u"yes", u"no"}},
        {nullptr, u"loading", {u"lazy", u"eager"}},
        {nullptr, u"kind", {u"subtitles", u"captions", u"descriptions", u"chapters", u"metadata"}},
        {nullptr,
         u"frame",
         {u"void", u"above", u"below", u"hsides", u"lhs", u"rhs", u"vsides", u"box", u"border"}},
        {nullptr, u"rules", {u"none", u"groups", u"rows", u"cols", u"all"}},
        {nullptr, u"wmode", {u"window", u"opaque", u"transparent"}},
        {nullptr, u"quality", {u"high", u"medium", u"low", u"autohigh", u"autolow", u"best"}},
        {nullptr, u"autostart", {u"true", u"false"}},
        {nullptr, u"hidden", {u"true", u"false"}},
        {nullptr, u"valuetype", {u"data", u"ref", u"object"}},
    };
    return rows;
}

// One CSS property with the words that suit it. Names must be unique, since the lookups stop at
// the first row that matches.
struct PropertyRow
{
    const char16_t *name;
    // Only the words particular to the property. inherit and initial are left out here because
    // cssValuesOf() adds them to every row. An empty list is allowed, as for color.
    QList<const char16_t *> values;
    // True when a colour may stand in the value, alone or as one part of it: border takes a line
    // style and a colour, so it has both a word list and this flag. The colour names themselves
    // are not repeated in the values.
    bool colour = false;
};

// The single source for property names, their values and whether they take a colour.
// cssProperties(), cssValuesOf() and takesColour() all read it, so one new row is enough to add a
// property to all three answers. Lookups go from top to bottom, so alphabetical order matters only
// for how cssProperties() lists the names.
const QList<PropertyRow> &propertyRows()
{
    // Shared by border, its four sides and border-style. It must be initialised before the rows
    // below, which take copies of it.
    static const QList<const char16_t *> borderStyles = {u"none",  u"hidden", u"dotted", u"dashed",
                                                         u"solid", u"double", u"groove", u"ridge",
                                                         u"inset", u"outset"};
    // Starting words for properties that take a length, such as width, margin and top. Properties
    // that do not accept auto, such as padding and min-width, name just 0 in their own row.
    static const QList<const char16_t *> sizes = {u"auto", u"0"};
    // Entries with empty brackets, such as url() and rotate(), are function forms that the user
    // still has to fill in. They are returned exactly as written, brackets included.
    static const QList<PropertyRow> rows = {
        {u"align-content",
         {u"flex-start", u"flex-end", u"center", u"space-between", u"space-around", u"stretch"}},
        {u"align-items", {u"flex-start", u"flex-end", u"center", u"baseline", u"stretch"}},
        {u"align-self", {u"auto", u"flex-start", u"flex-end", u"center", u"baseline", u"stretch"}},
        {u"animation", {u"none"}},
        {u"background",
         {u"none", u"transparent", u"url()", u"no-repeat", u"repeat-x", u"repeat-y", u"fixed",
          u"center"},
         true},
        {u"background-attachment", {u"scroll", u"fixed", u"local"}},
        {u"background-color", {u"transparent"}, true},
        {u"background-image", {u"none", u"url()", u"linear-gradient()"}},
        {u"background-position", {u"left", u"center", u"right", u"top", u"bottom"}},
        {u"background-repeat", {u"repeat", u"repeat-x", u"repeat-y", u"no-repeat"}},
        {u"background-size", {u"auto", u"cover", u"contain"}},
        {u"border", borderStyles, true},
        {u"border-bottom", borderStyles, true},
        {u"border-collapse", {u"collapse", u"separate"}},
        {u"border-color", {u"transparent"}, true},
        {u"border-left", borderStyles, true},
        {u"border-radius", {u"0"}},
        {u"border-right", borderStyles, true},
        {u"border-spacing", {u"0"}},
        {u"border-style", borderStyles},
        {u"border-top", borderStyles, true},
        {u"border-width", {u"thin", u"medium", u"thick"}},
        {u"bottom", sizes},
        {u"box-shadow", {u"none", u"inset"}, true},
        {u"box-sizing", {u"content-box", u"border-box"}},
        {u"clear", {u"none", u"left", u"right", u"both"}},
        {u"clip", {u"auto", u"rect()"}},
        {u"color", {}, true},
        {u"content", {u"none", u"normal", u"attr()", u"counter()", u"open-quote", u"close-quote"}},
        {u"cursor",
         {u"auto", u"default", u"pointer", u"hand", u"crosshair", u"move", u"text", u"wait",
          u"help", u"not-allowed", u"progress", u"n-resize", u"e-resize", u"s-resize",
          u"w-resize"}},
        {u"direction", {u"ltr", u"rtl"}},
        {u"display",
         {u"none", u"block", u"inline", u"inline-block", u"flex", u"inline-flex", u"grid", u"table",
          u"table-row", u"table-cell", u"list-item"}},
        {u"filter", {u"none", u"alpha(opacity=50)", u"blur()", u"grayscale()"}},
        {u"flex", {u"none", u"auto", u"1"}},
        {u"flex-direction", {u"row", u"row-reverse", u"column", u"column-reverse"}},
        {u"flex-wrap", {u"nowrap", u"wrap", u"wrap-reverse"}},
        {u"float", {u"none", u"left", u"right"}},
        {u"font", {u"caption", u"icon", u"menu", u"small-caption"}},
        {u"font-family",
         {u"宋体", u"黑体", u"微软雅黑", u"serif", u"sans-serif", u"monospace", u"Arial",
          u"Verdana", u"Tahoma"}},
        {u"font-size",
         {u"xx-small", u"x-small", u"small", u"medium", u"large", u"x-large", u"xx-large",
          u"smaller", u"larger", u"9pt", u"12px", u"14px"}},
        {u"font-style", {u"normal", u"italic", u"oblique"}},
        {u"font-variant", {u"normal", u"small-caps"}},
        {u"font-weight", {u"normal", u"bold", u"bolder", u"lighter", u"100", u"400", u"700"}},
        {u"height", sizes},
        {u"justify-content",
         {u"flex-start", u"flex-end", u"center", u"space-between", u"space-around",
          u"space-evenly"}},
        {u"left", sizes},
        {u"letter-spacing", {u"normal"}},
        {u"line-height", {u"normal", u"150%"}},
        {u"list-style", {u"none", u"disc", u"circle", u"square", u"inside", u"outside"}},
        {u"list-style-image", {u"none", u"url()"}},
        {u"list-style-position", {u"inside", u"outside"}},
        {u"list-style-type",
         {u"none", u"disc", u"circle", u"square", u"decimal", u"lower-roman", u"upper-roman",
          u"lower-alpha", u"upper-alpha", u"cjk-ideographic"}},
        {u"margin", sizes},
        {u"margin-bottom", sizes},
        {u"margin-left", sizes},
        {u"margin-right", sizes},
        {u"margin-top", sizes},
        {u"max-height", {u"none"}},
        {u"max-width", {u"none"}},
        {u"min-height", {u"0"}},
        {u"min-width", {u"0"}},
        {u"opacity", {u"0", u"0.5", u"1"}},
        {u"outline", {u"none"}, true},
        {u"overflow", {u"visible", u"hidden", u"scroll", u"auto"}},
        {u"overflow-x", {u"visible", u"hidden", u"scroll", u"auto"}},
        {u"overflow-y", {u"visible", u"hidden", u"scroll", u"auto"}},
        {u"padding", {u"0"}},
        {u"padding-bottom", {u"0"}},
        {u"padding-left", {u"0"}},
        {u"padding-right", {u"0"}},
        {u"padding-top", {u"0"}},
        {u"page-break-after", {u"auto", u"always", u"avoid"}},
        {u"page-break-before", {u"auto", u"always", u"avoid"}},
        {u"position", {u"static", u"relative", u"absolute", u"fixed", u"sticky"}},
        {u"right", sizes},
        {u"scrollbar-face-color", {}, true},
        {u"table-layout", {u"auto", u"fixed"}},
        {u"text-align", {u"left", u"right", u"center", u"justify"}},
        {u"text-decoration", {u"none", u"underline", u"overline", u"line-through", u"blink"}},
        {u"text-indent", {u"2em"}},
        {u"text-overflow", {u"clip", u"ellipsis"}},
        {u"text-shadow", {u"none"}, true},
        {u"text-transform", {u"none", u"capitalize", u"uppercase", u"lowercase"}},
        {u"top", sizes},
        {u"transform", {u"none", u"rotate()", u"scale()", u"translate()"}},
        {u"transition", {u"none", u"all"}},
        {u"vertical-align",
         {u"baseline", u"sub", u"super", u"top", u"text-top", u"middle", u"bottom",
          u"text-bottom"}},
        {u"visibility", {u"visible", u"hidden", u"collapse"}},
        {u"white-space", {u"normal", u"nowrap", u"pre", u"pre-wrap", u"pre-line"}},
        {u"width", sizes},
        {u"word-break", {u"normal", u"break-all", u"keep-all"}},
        {u"word-spacing", {u"normal"}},
        {u"word-wrap", {u"normal", u"break-word"}},
        {u"z-index", {u"auto", u"0", u"1"}},
    };
    return rows;
}

// Colour names with their value as 0xRRGGBB, red in the highest of the three bytes: orange is
// 0xffa500, so red 255, green 165, blue 0. Two names may share a value, as aqua and cyan do, so a
// value does not lead back to a single name.
constexpr std::pair<const char16_t *, unsigned> ColourRows[] = {
    {u"aliceblue", 0xf0f8ff},
    {u"antiquewhite", 0xfaebd7},
    {u"aqua", 0x00ffff},
    {u"aquamarine", 0x7fffd4},
    {u"azure", 0xf0ffff},
    {u"beige", 0xf5f5dc},
    {u"bisque", 0xffe4c4},
    {u"black", 0x000000},
    {u"blanchedalmond", 0xffebcd},
    {u"blue", 0x0000ff},
    {u"blueviolet", 0x8a2be2},
    {u"brown", 0xa52a2a},
    {u"burlywood", 0xdeb887},
    {u"cadetblue", 0x5f9ea0},
    {u"chartreuse", 0x7fff00},
    {u"chocolate", 0xd2691e},
    {u"coral", 0xff7f50},
    {u"cornflowerblue", 0x6495ed},
    {u"cornsilk", 0xfff8dc},
    {u"crimson", 0xdc143c},
    {u"cyan", 0x00ffff},
    {u"darkblue", 0x00008b},
    {u"darkcyan", 0x008b8b},
    {u"darkgoldenrod", 0xb8860b},
    {u"darkgray", 0xa9a9a9},
    {u"darkgreen", 0x006400},
    {u"darkkhaki", 0xbdb76b},
    {u"darkmagenta", 0x8b008b},
    {u"darkolivegreen", 0x556b2f},
    {u"darkorange", 0xff8c00},
    {u"darkorchid", 0x9932cc},
    {u"darkred", 0x8b0000},
    {u"darksalmon", 0xe9967a},
    {u"darkseagreen", 0x8fbc8f},
    {u"darkslateblue", 0x483d8b},
    {u"darkslategray", 0x2f4f4f},
    {u"darkturquoise", 0x00ced1},
    {u"darkviolet", 0x9400d3},
    {u"deeppink", 0xff1493},
    {u"deepskyblue", 0x00bfff},
    {u"dimgray", 0x696969},
    {u"dodgerblue", 0x1e90ff},
    {u"firebrick", 0xb22222},
    {u"floralwhite", 0xfffaf0},
    {u"forestgreen", 0x228b22},
    {u"fuchsia", 0xff00ff},
    {u"gainsboro", 0xdcdcdc},
    {u"ghostwhite", 0xf8f8ff},
    {u"gold", 0xffd700},
    {u"goldenrod", 0xdaa520},
    {u"gray", 0x808080},
    {u"green", 0x008000},
    {u"greenyellow", 0xadff2f},
    {u"honeydew", 0xf0fff0},
    {u"hotpink", 0xff69b4},
    {u"indianred", 0xcd5c5c},
    {u"indigo", 0x4b0082},
    {u"ivory", 0xfffff0},
    {u"khaki", 0xf0e68c},
    {u"lavender", 0xe6e6fa},
    {u"lavenderblush", 0xfff0f5},
    {u"lawngreen", 0x7cfc00},
    {u"lemonchiffon", 0xfffacd},
    {u"lightblue", 0xadd8e6},
    {u"lightcoral", 0xf08080},
    {u"lightcyan", 0xe0ffff},
    {u"lightgoldenrodyellow", 0xfafad2},
    {u"lightgray", 0xd3d3d3},
    {u"lightgreen", 0x90ee90},
    {u"lightpink", 0xffb6c1},
    {u"lightsalmon", 0xffa07a},
    {u"lightseagreen", 0x20b2aa},
    {u"lightskyblue", 0x87cefa},
    {u"lightslategray", 0x778899},
    {u"lightsteelblue", 0xb0c4de},
    {u"lightyellow", 0xffffe0},
    {u"lime", 0x00ff00},
    {u"limegreen", 0x32cd32},
    {u"linen", 0xfaf0e6},
    {u"magenta", 0xff00ff},
    {u"maroon", 0x800000},
    {u"mediumaquamarine", 0x66cdaa},
    {u"mediumblue", 0x0000cd},
    {u"mediumorchid", 0xba55d3},
    {u"mediumpurple", 0x9370db},
    {u"mediumseagreen", 0x3cb371},
    {u"mediumslateblue", 0x7b68ee},
    {u"mediumspringgreen", 0x00fa9a},
    {u"mediumturquoise", 0x48d1cc},
    {u"mediumvioletred", 0xc71585},
    {u"midnightblue", 0x191970},
    {u"mintcream", 0xf5fffa},
    {u"mistyrose", 0xffe4e1},
    {u"moccasin", 0xffe4b5},
    {u"navajowhite", 0xffdead},
    {u"navy", 0x000080},
    {u"oldlace", 0xfdf5e6},
    {u"olive", 0x808000},
    {u"olivedrab", 0x6b8e23},
    {u"orange", 0xffa500},
    {u"orangered", 0xff4500},
    {u"orchid", 0xda70d6},
    {u"palegoldenrod", 0xeee8aa},
    {u"palegreen", 0x98fb98},
    {u"paleturquoise", 0xafeeee},
    {u"palevioletred", 0xdb7093},
    {u"papayawhip", 0xffefd5},
    {u"peachpuff", 0xffdab9},
    {u"peru", 0xcd853f},
    {u"pink", 0xffc0cb},
    {u"plum", 0xdda0dd},
    {u"powderblue", 0xb0e0e6},
    {u"purple", 0x800080},
    {u"red", 0xff0000},
    {u"rosybrown", 0xbc8f8f},
    {u"royalblue", 0x4169e1},
    {u"saddlebrown", 0x8b4513},
    {u"salmon", 0xfa8072},
    {u"sandybrown", 0xf4a460},
    {u"seagreen", 0x2e8b57},
    {u"seashell", 0xfff5ee},
    {u"sienna", 0xa0522d},
    {u"silver", 0xc0c0c0},
    {u"skyblue", 0x87ceeb},
    {u"slateblue", 0x6a5acd},
    {u"slategray", 0x708090},
    {u"snow", 0xfffafa},
    {u"springgreen", 0x00ff7f},
    {u"steelblue", 0x4682b4},
    {u"tan", 0xd2b48c},
    {u"teal", 0x008080},
    {u"thistle", 0xd8bfd8},
    {u"tomato", 0xff6347},
    {u"turquoise", 0x40e0d0},
    {u"violet", 0xee82ee},
    {u"wheat", 0xf5deb3},
    {u"white", 0xffffff},
    {u"whitesmoke", 0xf5f5f5},
    {u"yellow", 0xffff00},
    {u"yellowgreen", 0x9acd32},
};

// True when both texts are equal from end to end apart from case. A prefix is not a match: "col"
// and "color" differ. The views are compared in place, without making lower-case copies.
bool same(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// The whole element table as Qt strings, in the order of ElementRows. The list is built once and
// never changed, so references to it and pointers into it stay valid for as long as the program
// runs. element() relies on this.
const QList<Element> &elements()
{
    // The lambda is called on the spot, which lets the static be const although it is filled in a
    // loop. C++ guarantees that the initialisation runs once, even if several threads arrive here
    // together.
    static const QList<Element> list = [] {
        QList<Element> result;
        // Rows are appended in table order and not sorted here, so the order element() needs has
        // to be right in ElementRows itself. The braces fill the fields by position: name, void
        // flag, description.
        for (const ElementRow &row : ElementRows)
            result.append(
                {QString::fromUtf16(row.name), row.isVoid, QString::fromUtf16(row.description)});
        return result;
    }();
    return list;
}

// Finds an element by its name in any case, or gives nullptr if the name is not in the table. The
// pointer leads into the static list of elements(), so the caller must not delete it and may keep
// it.
const Element *element(QStringView name)
{
    const QList<Element> &list = elements();
    // Lands on the first element whose name is not less than the wanted one, which is either the
    // match or the place where it would stand. For "colour" that is data, as col and colgroup both
    // sort before it.
    const auto found = std::lower_bound(
        list.begin(), list.end(), name, [](const Element &element, QStringView wanted) {
            // Must order names in the same way as the table is sorted. A case-sensitive comparison
            // here would send IMG to the front of the list, because capitals come before small
            // letters.
            return element.name.compare(wanted, Qt::CaseInsensitive) < 0;
        });
    // Both checks are needed. A name after the last row gives end(), which must not be
    // dereferenced, and any other unknown name gives a neighbour: "colour" stops at data, which is
    // not the same name, so the result is nullptr. An empty name stops at a and fails in the same
    // way.
    return found != list.end() && same(found->name, name) ? &*found : nullptr;
}

// The attributes particular to one element, without the global and event ones. The lists overlap
// in places: accesskey is both in the row for a and in globalAttributes(), and onchange is both in
// the row for select and in eventAttributes(). Whoever joins them has to expect duplicates.
QStringList attributesOf(QStringView element)
{
    // Built on the first call and kept. Being const, it cannot gain empty entries through lookups.
    static const QHash<QString, QStringList> table = elementAttributes();
    // The hash compares keys exactly, so TD has to become td first. value() gives an empty list
    // for a missing key.
    return table.value(element.toString().toLower());
}

const QStringList &globalAttributes()
{
    // data- is a stem and not a complete attribute: the rest of the name is the user's own choice.
    static const QStringList list =
        words({u"id", u"class", u"style", u"title", u"lang", u"dir", u"accesskey", u"tabindex",
               u"hidden", u"contenteditable", u"draggable", u"spellcheck", u"translate", u"data-"});
    return list;
}

// Event attributes offered for any element. Some handlers tied to particular elements, such as
// onunload and onbeforeunload, are found only in the row for body.
const QStringList &eventAttributes()
{
    static const QStringList list =
        words({u"onclick",     u"ondblclick", u"onmousedown", u"onmouseup",  u"onmouseover",
               u"onmousemove", u"onmouseout", u"onkeydown",   u"onkeypress", u"onkeyup",
               u"onfocus",     u"onblur",     u"onchange",    u"oninput",    u"onselect",
               u"onsubmit",    u"onreset",    u"onload",      u"onerror",    u"oncontextmenu",
               u"onscroll"});
    return list;
}

// Tells whether an attribute acts by its mere presence, so that its one sensible value is its own
// name. The element is not asked for, so a name such as default or open counts wherever it is
// written. valuesOf() uses the answer when no row fits.
bool isBooleanAttribute(QStringView attribute)
{
    // The literals become views without copying, and a walk through so short a list needs no hash.
    for (const QStringView name :
         {u"checked", u"selected",  u"disabled",        u"readonly",   u"multiple", u"nowrap",
          u"noshade", u"noresize",  u"nohref",          u"ismap",      u"compact",  u"defer",
          u"async",   u"autofocus", u"required",        u"novalidate", u"controls", u"autoplay",
          u"muted",   u"reversed",  u"allowfullscreen", u"default",    u"open"}) {
        if (same(name, attribute))
            return true;
    }
    return false;
}

// Goes from the particular to the general: a row for this very element, then a row for any
// element, then the name of a boolean attribute, then nothing. For align, td gets its own five
// words including char, while p has no row of its own and gets the general four. checked has no
// row at all and gives just "checked".
QStringList valuesOf(QStringView element, QStringView attribute)
{
    // A row for the element comes before a row for any element.
    for (const ValueRow &row : valueRows()) {
        // The null test keeps the general rows out of this pass. Without it a general row could be
        // compared with an element name as if it had one.
        if (row.element && same(row.element, element) && same(row.attribute, attribute))
            return words(row.values);
    }
    // Reached only when no specific row matched. With a single pass the answer would depend on row
    // order, and a general align row placed above the one for img would hide absmiddle and the
    // other image values.
    for (const ValueRow &row : valueRows()) {
        if (!row.element && same(row.attribute, attribute))
            return words(row.values);
    }
    if (isBooleanAttribute(attribute))
        return {attribute.toString().toLower()};
    // Free text or an unknown attribute: nothing to suggest. This also covers known names on other
    // elements, such as type on a, which has rows only for particular elements.
    return {};
}

// Tells whether the value of an attribute is an address, judged by the attribute name alone. So
// data counts on any element, not just on object. The test is for the whole name, so data-id is
// not an address.
bool isAddressAttribute(QStringView attribute)
{
    for (const QStringView name : {u"href", u"src", u"action", u"background", u"data", u"poster",
                                   u"codebase", u"cite", u"longdesc", u"usemap"}) {
        if (same(name, attribute))
            return true;
    }
    return false;
}

// The property names in the order of propertyRows(), copied once and kept.
const QStringList &cssProperties()
{
    static const QStringList list = [] {
        QStringList result;
        for (const PropertyRow &row : propertyRows())
            result.append(QString::fromUtf16(row.name));
        return result;
    }();
    return list;
}

// The words for one property followed by the two that fit every property: max-width gives none,
// inherit, initial. Colour names are not included, and takesColour() tells when they belong in the
// list too.
QStringList cssValuesOf(QStringView property)
{
    for (const PropertyRow &row : propertyRows()) {
        // color has an empty row and so gives inherit and initial, which differs from the empty
        // answer for an unknown property.
        if (same(row.name, property))
            return words(row.values) + words({u"inherit", u"initial"});
    }
    // An unknown property gets nothing, not even inherit and initial.
    return {};
}

// Tells whether colours should be offered for a property. The table decides for the properties it
// lists, and the ending of the name decides for the rest.
bool takesColour(QStringView property)
{
    for (const PropertyRow &row : propertyRows()) {
        if (same(row.name, property))
            return row.colour;
    }
    // Covers the longer names that have no row: border-right-color and outline-color both end in
    // "color" and give true, while a name such as orphans gives false.
    return property.endsWith(u"color", Qt::CaseInsensitive);
}

// The colour table as Qt strings, in the order of ColourRows, built once and kept.
const QList<NamedColour> &namedColours()
{
    static const QList<NamedColour> list = [] {
        QList<NamedColour> result;
        // The binding refers to the constant rows directly, and only the name is copied into a
        // string.
        for (const auto &[name, rgb] : ColourRows)
            result.append({QString::fromUtf16(name), rgb});
        return result;
    }();
    return list;
}

// The value of a named colour, in any case. Only names are understood: text such as #ff0000 or
// rgb() matches no row and gives no value.
std::optional<unsigned> colourOf(QStringView name)
{
    // Walks the list from the start. The first row with the name wins, and the table is small
    // enough to do without an index.
    for (const NamedColour &colour : namedColours()) {
        if (same(colour.name, name))
            return colour.rgb;
    }
    // No number could stand for a miss, because 0 is a real answer: black is 0x000000. Callers
    // must test the optional itself and not whether the value is zero.
    return std::nullopt;
}

// The built-in ASP objects. Each name here has a branch in aspMembers(), and a new object needs an
// entry in both places to be offered together with its members.
const QStringList &aspObjects()
{
    static const QStringList list = words({u"Application", u"ASPError", u"ObjectContext",
                                           u"Request", u"Response", u"Server", u"Session"});
    return list;
}

// The members of a built-in ASP object, methods and properties mixed in one list with nothing to
// tell them apart. The name may be in any case, as VBScript does not distinguish it, so "response"
// works like "Response".
QStringList aspMembers(QStringView object)
{
    if (same(object, u"Response"))
        return words(
            {u"AddHeader", u"AppendToLog", u"BinaryWrite",     u"Buffer",      u"CacheControl",
             u"Charset",   u"Clear",       u"CodePage",        u"ContentType", u"Cookies",
             u"End",       u"Expires",     u"ExpiresAbsolute", u"Flush",       u"IsClientConnected",
             u"LCID",      u"PICS",        u"Redirect",        u"Status",      u"Write"});
    if (same(object, u"Request"))
        return words({u"BinaryRead", u"ClientCertificate", u"Cookies", u"Form", u"QueryString",
                      u"ServerVariables", u"TotalBytes"});
    if (same(object, u"Server"))
        return words({u"CreateObject", u"Execute", u"GetLastError", u"HTMLEncode", u"MapPath",
                      u"ScriptTimeout", u"Transfer", u"URLEncode"});
    if (same(object, u"Session"))
        return words({u"Abandon", u"CodePage", u"Contents", u"LCID", u"SessionID", u"StaticObjects",
                      u"Timeout"});
    if (same(object, u"Application"))
        return words({u"Contents", u"Lock", u"StaticObjects", u"Unlock"});
    if (same(object, u"ObjectContext"))
        return words({u"SetAbort", u"SetComplete"});
    if (same(object, u"ASPError"))
        return words({u"ASPCode", u"ASPDescription", u"Category", u"Column", u"Description",
                      u"File", u"Line", u"Number", u"Source"});
    // Any other name before the dot, such as a variable holding a recordset, has no known members.
    return {};
}

// Single words only, so a statement is completed piece by piece: On Error Resume Next is made from
// four separate entries, and Option Explicit from two. The capitals are the customary spelling,
// while the language accepts any.
const QStringList &vbscriptKeywords()
{
    static const QStringList list =
        words({u"And",    u"ByRef",   u"ByVal",    u"Call",     u"Case",   u"Class", u"Const",
               u"Dim",    u"Do",      u"Each",     u"Else",     u"ElseIf", u"Empty", u"End",
               u"Erase",  u"Error",   u"Exit",     u"Explicit", u"False",  u"For",   u"Function",
               u"Get",    u"If",      u"In",       u"Is",       u"Let",    u"Loop",  u"Mod",
               u"New",    u"Next",    u"Not",      u"Nothing",  u"Null",   u"On",    u"Option",
               u"Or",     u"Private", u"Property", u"Public",   u"ReDim",  u"Rem",   u"Resume",
               u"Select", u"Set",     u"Step",     u"Sub",      u"Then",   u"To",    u"True",
               u"Until",  u"Wend",    u"While",    u"With",     u"Xor"});
    return list;
}

// Kept apart from the keywords so that a caller can label the two differently. No word is in both
// lists.
const QStringList &vbscriptFunctions()
{
    static const QStringList list = words({u"Abs",
                                           u"Array",
                                           u"Asc",
                                           u"CBool",
                                           u"CByte",
                                           u"CCur",
                                           u"CDate",
                                           u"CDbl",
                                           u"Chr",
                                           u"CInt",
                                           u"CLng",
                                           u"CSng",
                                           u"CStr",
                                           u"Date",
                                           u"DateAdd",
                                           u"DateDiff",
                                           u"DatePart",
                                           u"DateSerial",
                                           u"Day",
                                           u"Eval",
                                           u"Execute",
                                           u"Filter",
                                           u"FormatCurrency",
                                           u"FormatDateTime",
                                           u"FormatNumber",
                                           u"FormatPercent",
                                           u"Hex",
                                           u"Hour",
                                           u"InStr",
                                           u"InStrRev",
                                           u"Int",
                                           u"IsArray",
                                           u"IsDate",
                                           u"IsEmpty",
                                           u"IsNull",
                                           u"IsNumeric",
                                           u"IsObject",
                                           u"Join",
                                           u"LBound",
                                           u"LCase",
                                           u"Left",
                                           u"Len",
                                           u"LTrim",
                                           u"Mid",
                                           u"Minute",
                                           u"Month",
                                           u"MonthName",
                                           u"Now",
                                           u"Replace",
                                           u"Right",
                                           u"Rnd",
                                           u"Round",
                                           u"RTrim",
                                           u"Second",
                                           u"Space",
                                           u"Split",
                                           u"Sqr",
                                           u"StrComp",
                                           u"String",
                                           u"StrReverse",
                                           u"Time",
                                           u"Timer",
                                           u"Trim",
                                           u"TypeName",
                                           u"UBound",
                                           u"UCase",
                                           u"VarType",
                                           u"Weekday",
                                           u"WeekdayName",
                                           u"Year"});
    return list;
}

// Reserved words together with common global names such as alert, Math and setTimeout. The list is
// not sorted as a whole: it starts again at alert after with, so it must not be searched by
// halves. Case matters in JavaScript, so each word has to keep its exact spelling, as in parseInt
// and isNaN.
const QStringList &javascriptKeywords()
{
    static const QStringList list =
        words({u"break",   u"case",   u"catch",      u"class",      u"const",      u"continue",
               u"default", u"delete", u"do",         u"document",   u"else",       u"false",
               u"finally", u"for",    u"function",   u"if",         u"in",         u"instanceof",
               u"let",     u"new",    u"null",       u"return",     u"switch",     u"this",
               u"throw",   u"true",   u"try",        u"typeof",     u"undefined",  u"var",
               u"void",    u"while",  u"window",     u"with",       u"alert",      u"Array",
               u"Date",    u"Math",   u"Number",     u"Object",     u"parseFloat", u"parseInt",
               u"String",  u"isNaN",  u"setTimeout", u"setInterval"});
    return list;
}

// Members for the two browser objects that have a list, again with methods and properties mixed.
// The words keep the exact case that the script needs, as in getElementById and URL.
QStringList javascriptMembers(QStringView object)
{
    if (same(object, u"document"))
        return words({u"all",
                      u"body",
                      u"cookie",
                      u"createElement",
                      u"domain",
                      u"forms",
                      u"getElementById",
                      u"getElementsByName",
                      u"getElementsByTagName",
                      u"images",
                      u"lastModified",
                      u"links",
                      u"location",
                      u"querySelector",
                      u"querySelectorAll",
                      u"referrer",
                      u"title",
                      u"URL",
                      u"write",
                      u"writeln"});
    // location and document lead on to further objects, but the lookup takes one name at a time.
    // Given "document" it answers from the branch above, whether or not window stood before it.
    if (same(object, u"window"))
        return words({u"alert",      u"close",         u"confirm",      u"document", u"history",
                      u"location",   u"navigator",     u"open",         u"opener",   u"parent",
                      u"print",      u"prompt",        u"screen",       u"scrollTo", u"setInterval",
                      u"setTimeout", u"clearInterval", u"clearTimeout", u"status",   u"top"});
    // Also the answer for names that javascriptKeywords() offers but that have no list here, such
    // as Math and Date.
    return {};
}

} // namespace CompletionWords
