/*
 * Keeps the fixed texts behind the menu's insert commands and finds them by action id. The first
 * call of all() builds the table through buildTable(), and later calls hand out the same list;
 * pieces() searches that list and returns the strings of the match. A snippet is a list of strings
 * because each one is inserted by itself, so where a text is cut matters as well as what it says.
 * The table is not changed after it is built.
 */
#include "core/FixedSnippets.h"

#include "core/ActionIds.h"

using namespace Qt::StringLiterals;

namespace {

FixedSnippets::Snippet snippet(const char *id, QStringList pieces)
{
    // The id constants are plain char strings and are read as Latin-1, so an id must stay within
    // that range to equal the QString that pieces() is asked for. The list is taken by value and
    // moved on, which saves a copy of the strings.
    return {QString::fromLatin1(id), std::move(pieces)};
}

// Runs once, from all(). The header's address and title placeholders are joined in here, so
// changing them there changes the snippets.
QList<FixedSnippets::Snippet> buildTable()
{
    namespace A = ActionId;
    using namespace FixedSnippets;
    // A comma between two strings starts a new piece, while strings that follow each other without
    // one are joined by the compiler. The table snippet shows both: its first two strings form one
    // start tag, so the six strings make five pieces. Dropping or adding a comma here therefore
    // changes the number of insertions without any error. Line ends are part of the pieces and
    // written as \r\n.
    return {
        // 插入
        snippet(A::HorizontalRule, {u"<hr>"_s}),
        snippet(A::StyleBlock,
                {u"<style type=\"text/css\">"_s, u"/*<![CDATA[*/"_s, u"/*]]>*/"_s, u"</style>"_s}),
        snippet(A::Table,
                {
                    u"<table border=\"\" align=\"\" width=\"\" height=\"\" cellspacing=\"\" "
                    u"cellpadding=\"\" bgcolor=\"\" bordercolor=\"\">\r\n"_s,
                    u"<tr bgcolor=\"\">\r\n"_s,
                    u"<td>\"1-1\"</td>\r\n"_s,
                    u"</tr>\r\n"_s,
                    u"</table>"_s,
                }),
        snippet(A::TableRow, {u"<TR></TR>"_s}),
        snippet(A::TableHeaderCell, {u"<TH></TH>"_s}),
        snippet(A::TableCell, {u"<TD></TD>"_s}),
        snippet(A::CheckBoxInput,
                {u"<input type=\"checkbox\" value=\"ON\" checked name=\"C1\">"_s}),
        snippet(A::RadioInput, {u"<input type=\"radio\" value=\"V1\" checked name=\"R1\">"_s}),
        snippet(A::NoScript, {u"<noscript></noscript>"_s}),
        snippet(A::TimeStamp, {u"<!--%TimeStamp%-->2005-05-31 21:31<!---->"_s}),

        // java特效
        snippet(A::AddFavorite,
                {u"<a href=javascript:void(0);onclick=window.external.AddFavorite(\""_s +
                 BookmarkAddress.toString() + u"\",\""_s + BookmarkTitle.toString() +
                 u"\");>[加入收藏]</a>"_s}),
        snippet(A::SetHomePage, {u"<a href style=\"cursor:hand\" onClick=\"this.style.behavior="
                                 u"'url(#default#homepage)';this.setHomePage('"_s +
                                 HomePageAddress.toString() + u"');\">设为首页</a>"_s}),
        snippet(A::ResizeWindow,
                {u"<input type=button value=调节到宽200高300 onclick=window.resizeTo(200,300)>"_s}),
        snippet(A::BrowserButtons, {u"<input type=button value=后退 onclick=history.go(-1)>"
                                    u"<input type=button value=刷新 onclick=history.go(-0)>"
                                    u"<input type=button value=前进 onclick=history.go(+1)>"_s}),
        snippet(A::TimedGreeting,
                {
                    u"<script language=\"javaScript\">\r\n"_s,
                    u"<!--\r\n"_s,
                    u"now = new Date(),hour = now.getHours()\r\n"_s,
                    u"if(hour < 6){document.write(\"凌晨好!\")}\r\n"_s,
                    u"else if (hour < 9){document.write(\"早上好!\")}\r\n"_s,
                    u"else if (hour < 12){document.write(\"上午好!\")}\r\n"_s,
                    u"else if (hour < 14){document.write(\"中午好!\")}\r\n"_s,
                    u"else if (hour < 17){document.write(\"下午好!\")}\r\n"_s,
                    u"else if (hour < 19){document.write(\"傍晚好!\")}\r\n"_s,
                    u"else if (hour < 22){document.write(\"晚上好!\")}\r\n"_s,
                    u"else {document.write(\"夜里好!\")}\r\n"_s,
                    u"// -->\r\n"_s,
                    u"</script>\r\n"_s,
                }),
        snippet(A::BackForwardButtons,
                {
                    u"<FORM>\r\n"_s,
                    u"<INPUT TYPE=\"button\" VALUE=\"<<后退\" onClick=\"history.go(-1)\">\r\n"_s,
                    u"<INPUT TYPE=\"button\" VALUE=\"前进>>\" onClick=\"history.go(1)\">\r\n"_s,
                    u"</FORM>"_s,
                }),
        snippet(A::DetectBrowser,
                {u"<script>document.write(\"当前浏览器：\"+navigator.appName+\" \""
                 u"+navigator.appVersion);</script>"_s}),
        snippet(A::FrameBreaker,
                {
                    u"<SCRIPT LANGUAGE=JAVASCRIPT>\r\n"_s,
                    u"if (top.location !== self.location)\r\n"_s,
                    u"{\r\n"_s,
                    u"top.location=self.location;\r\n"_s,
                    u"}\r\n"_s,
                    u"</SCRIPT>\r\n"_s,
                }),
        snippet(A::ScrollbarColours,
                {
                    u"<style>\r\n"_s,
                    u"BODY {\r\n"_s,
                    u"SCROLLBAR-FACE-COLOR: #80EE80;\r\n"_s,
                    u"SCROLLBAR-HIGHLIGHT-COLOR: #C0C0C0;\r\n"_s,
                    u"SCROLLBAR-SHADOW-COLOR: #A0A0A0;\r\n"_s,
                    u"SCROLLBAR-3DLIGHT-COLOR: #C0FFC0;\r\n"_s,
                    u"SCROLLBAR-DARKSHADOW-COLOR: #C0FFC0;\r\n"_s,
                    u"SCROLLBAR-ARROW-COLOR: #108810;\r\n"_s,
                    u"SCROLLBAR-TRACK-COLOR: #C0FFC0;\r\n"_s,
                    u"SCROLLBAR-BASE-COLOR: #000000;\r\n"_s,
                    u"}\r\n"_s,
                    u"</style>\r\n"_s,
                }),

        // SQL: placeholders 表, 字段, 数据 and 条件 are for the author to overwrite.
        snippet(A::SqlWhere, {u"SELECT*FROM..WHERE"_s}),
        snippet(A::SqlWhereLike, {u"SELECT*FROM..WHERE..LIKE"_s}),
        snippet(A::SqlWhereIn, {u"SELECT*FROM..WHERE..IN"_s}),
        snippet(A::SqlWhereBetween, {u"SELECT*FROM..WHERE..BETWEEN"_s}),
        snippet(A::SqlOrderAscending, {u"SELECT*FROM 表 ORDER BY 字段 ASC"_s}),
        snippet(A::SqlOrderDescending, {u"SELECT*FROM 表 ORDER BY 字段 DESC"_s}),
        snippet(A::SqlInsert,
                {u"INSERT INTO 表名称 (字段1,字段2,字段3,...)VALUES(数据1,数据2,数据3,...)"_s}),
        snippet(A::SqlUpdate, {u"UPDATE 表名称 SET 字段1=数据1,字段2=数据2 WHERE 条件"_s}),
        snippet(A::SqlDelete, {u"DELETE*FROM 表名称 WHERE 条件"_s}),
    };
}

} // namespace

namespace FixedSnippets {

const QList<Snippet> &all()
{
    // Built on first use, not at program start, and initialised once even if two threads come here
    // together. The reference stays valid until the program's statics are destroyed.
    static const QList<Snippet> table = buildTable();
    return table;
}

QStringList pieces(const QString &actionId)
{
    // A plain search from the front, so with two entries of the same id the earlier one would win.
    // The returned list shares its data with the table until one of them is changed.
    for (const Snippet &snippet : all()) {
        if (snippet.actionId == actionId)
            return snippet.pieces;
    }
    return {};
}

} // namespace FixedSnippets
