/*
 * Clicks items in the main window's menus and judges the outcome by the bytes a save leaves on
 * disk. A new window with an empty text is made before each test function and each data row and
 * torn down after it, so one case cannot colour the next. A table of menu path, expected text and
 * piece count drives one test through the constant items; the others start from a selection or
 * click one item twice. In each case the path leads to an action, the action changes the editor,
 * and the document is saved and read back for comparison.
 */
#include "app/MainWindow.h"
#include "core/FixedSnippets.h"
#include "document/DocumentController.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/SourceEditor.h"

#include <QMenuBar>
#include <QStringEncoder>
#include <QtTest>

using namespace Qt::StringLiterals;

// The menu items that insert constant texts: each click inserts its pieces, one insertion per
// piece, and the saved document holds exactly the joined text in GBK.
class FixedSnippetsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menuItemInsertsItsText_data();
    void menuItemInsertsItsText();
    void onePieceReplacesTheSelection();
    void manyPiecesReplaceTheSelectionOnce();
    void timeStampNeverReadsTheClock();

private:
    QAction *menuAction(const QStringList &path) const;
    QByteArray savedBytes();

    // Made in init() and passed to the window by pointer; this class deletes it itself.
    ScriptedUiServices *m_ui = nullptr;
    MainWindow *m_window = nullptr;
    // Lives as long as the test object, not just one row, so each save overwrites the same
    // page.htm.
    QTemporaryDir m_dir;
};

// Qt Test calls this before each test function and before each data row. Emptying the text at the
// end means a later save holds nothing but what the clicks put in.
void FixedSnippetsTest::init()
{
    m_ui = new ScriptedUiServices;
    m_window = new MainWindow(m_ui);
    m_window->show();
    TestKit::setWholeText(m_window->editor(), QString());
}

// Runs after a failed check too. The window goes first because it was built with the pointer to
// m_ui and must not outlive it.
void FixedSnippetsTest::cleanup()
{
    delete m_window;
    delete m_ui;
}

// Menus are named by their captions without the blanks that pad the top-level ones.
QAction *FixedSnippetsTest::menuAction(const QStringList &path) const
{
    return TestKit::menuItem(*m_window, path);
}

// Goes through a real file, so the encoding and line ends of the save are compared too. When the
// save fails it returns an empty array before reading; otherwise the page.htm left by an earlier
// row could pass for this one's result. No expected text here is empty, so a failed save shows up
// as a mismatch.
QByteArray FixedSnippetsTest::savedBytes()
{
    const QString path = m_dir.filePath(u"page.htm"_s);
    if (!m_window->document()->saveToFile(path))
        return {};
    return TestKit::readFile(path);
}

using TestKit::gbk;

// Each row gives the captions from the top-level menu down to the item, the text expected in the
// file, and how many insertions the click should make. Pieces are counted apart from the text
// because the saved bytes alone cannot tell one insertion from several.
void FixedSnippetsTest::menuItemInsertsItsText_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pieces");

    auto row = [](const QStringList &path, const QString &text, int pieces) {
        // The joined path becomes the row's name in the test output, for example "SQL > 排序 > 递增".
        // Items that share a caption stay distinct through their menus.
        QTest::newRow(qPrintable(path.join(u" > "_s))) << path << text << pieces;
    };
    const QString bookmark = FixedSnippets::BookmarkAddress.toString();
    const QString title = FixedSnippets::BookmarkTitle.toString();
    const QString homePage = FixedSnippets::HomePageAddress.toString();
    // The expected texts of two rows below are built from these constants, so comparing against
    // them cannot reveal a wrong address in the constants themselves. These checks pin the host
    // independently.
    QVERIFY(bookmark.contains(u"example.com"_s));
    QVERIFY(homePage.contains(u"example.com"_s));

    row({u"插入"_s, u"水平线"_s}, u"<hr>"_s, 1);
    // Four pieces although the text has no line break: the count follows the insertions, not the
    // lines.
    row({u"插入"_s, u"编辑css"_s},
        u"<style type=\"text/css\">/*<![CDATA[*/"
        "/*]]>*/</style>"_s,
        4);
    // The caption occurs twice because the item has the same name as the submenu holding it. Five
    // lines give five pieces, and only the first four end in a line break.
    row({u"插入"_s, u"表格"_s, u"表格"_s},
        u"<table border=\"\" align=\"\" width=\"\" height=\"\" cellspacing=\"\" cellpadding=\"\" "
        "bgcolor=\"\" bordercolor=\"\">\r\n"
        "<tr bgcolor=\"\">\r\n"
        "<td>\"1-1\"</td>\r\n"
        "</tr>\r\n"
        "</table>"_s,
        5);
    row({u"插入"_s, u"表格"_s, u"TR"_s}, u"<TR></TR>"_s, 1);
    row({u"插入"_s, u"表格"_s, u"TH"_s}, u"<TH></TH>"_s, 1);
    row({u"插入"_s, u"表格"_s, u"TD"_s}, u"<TD></TD>"_s, 1);
    row({u"插入"_s, u"表单"_s, u"复选框"_s},
        u"<input type=\"checkbox\" value=\"ON\" checked name=\"C1\">"_s, 1);
    row({u"插入"_s, u"表单"_s, u"单选框"_s},
        u"<input type=\"radio\" value=\"V1\" checked name=\"R1\">"_s, 1);
    row({u"插入"_s, u"脚本对象"_s, u"插入noscript"_s}, u"<noscript></noscript>"_s, 1);
    row({u"插入"_s, u"时间标签"_s}, u"<!--%TimeStamp%-->2005-05-31 21:31<!---->"_s, 1);

    row({u"java特效"_s, u"加入收藏夹"_s},
        u"<a href=javascript:void(0);onclick=window.external.AddFavorite(\""_s + bookmark +
            u"\",\""_s + title + u"\");>[加入收藏]</a>"_s,
        1);
    row({u"java特效"_s, u"设为首页"_s},
        u"<a href style=\"cursor:hand\" onClick=\"this.style.behavior='url(#default#homepage)';"
        "this.setHomePage('"_s +
            homePage + u"');\">设为首页</a>"_s,
        1);
    row({u"java特效"_s, u"调整窗体大小"_s},
        u"<input type=button value=调节到宽200高300 onclick=window.resizeTo(200,300)>"_s, 1);
    row({u"java特效"_s, u"IE按钮"_s},
        u"<input type=button value=后退 onclick=history.go(-1)><input type=button value=刷新 "
        "onclick=history.go(-0)><input type=button value=前进 onclick=history.go(+1)>"_s,
        1);
    // Thirteen lines, thirteen pieces. The last one ends in a line break as well, unlike the
    // table's, so a save without that final \r\n fails.
    row({u"java特效"_s, u"分时问候"_s},
        u"<script language=\"javaScript\">\r\n"
        "<!--\r\n"
        "now = new Date(),hour = now.getHours()\r\n"
        "if(hour < 6){document.write(\"凌晨好!\")}\r\n"
        "else if (hour < 9){document.write(\"早上好!\")}\r\n"
        "else if (hour < 12){document.write(\"上午好!\")}\r\n"
        "else if (hour < 14){document.write(\"中午好!\")}\r\n"
        "else if (hour < 17){document.write(\"下午好!\")}\r\n"
        "else if (hour < 19){document.write(\"傍晚好!\")}\r\n"
        "else if (hour < 22){document.write(\"晚上好!\")}\r\n"
        "else {document.write(\"夜里好!\")}\r\n"
        "// -->\r\n"
        "</script>\r\n"_s,
        13);
    row({u"java特效"_s, u"前后退按钮"_s},
        u"<FORM>\r\n"
        "<INPUT TYPE=\"button\" VALUE=\"<<后退\" onClick=\"history.go(-1)\">\r\n"
        "<INPUT TYPE=\"button\" VALUE=\"前进>>\" onClick=\"history.go(1)\">\r\n"
        "</FORM>"_s,
        4);
    row({u"java特效"_s, u"检测浏览器"_s},
        u"<script>document.write(\"当前浏览器：\"+navigator.appName+\" \"+navigator.appVersion);"
        "</script>"_s,
        1);
    row({u"java特效"_s, u"防止网页被他人调用"_s},
        u"<SCRIPT LANGUAGE=JAVASCRIPT>\r\n"
        "if (top.location !== self.location)\r\n"
        "{\r\n"
        "top.location=self.location;\r\n"
        "}\r\n"
        "</SCRIPT>\r\n"_s,
        6);
    row({u"java特效"_s, u"IE浏览器滚动条设置"_s},
        u"<style>\r\n"
        "BODY {\r\n"
        "SCROLLBAR-FACE-COLOR: #80EE80;\r\n"
        "SCROLLBAR-HIGHLIGHT-COLOR: #C0C0C0;\r\n"
        "SCROLLBAR-SHADOW-COLOR: #A0A0A0;\r\n"
        "SCROLLBAR-3DLIGHT-COLOR: #C0FFC0;\r\n"
        "SCROLLBAR-DARKSHADOW-COLOR: #C0FFC0;\r\n"
        "SCROLLBAR-ARROW-COLOR: #108810;\r\n"
        "SCROLLBAR-TRACK-COLOR: #C0FFC0;\r\n"
        "SCROLLBAR-BASE-COLOR: #000000;\r\n"
        "}\r\n"
        "</style>\r\n"_s,
        12);

    // For these items the caption is itself the inserted text, so one string serves as both the
    // last path step and the expectation.
    for (const QString &caption : {u"SELECT*FROM..WHERE"_s, u"SELECT*FROM..WHERE..LIKE"_s,
                                   u"SELECT*FROM..WHERE..IN"_s, u"SELECT*FROM..WHERE..BETWEEN"_s})
        row({u"SQL"_s, u"筛选"_s, caption}, caption, 1);
    row({u"SQL"_s, u"排序"_s, u"递增"_s}, u"SELECT*FROM 表 ORDER BY 字段 ASC"_s, 1);
    row({u"SQL"_s, u"排序"_s, u"递减"_s}, u"SELECT*FROM 表 ORDER BY 字段 DESC"_s, 1);
    row({u"SQL"_s, u"增加记录"_s},
        u"INSERT INTO 表名称 (字段1,字段2,字段3,...)VALUES(数据1,数据2,数据3,...)"_s, 1);
    row({u"SQL"_s, u"更新记录"_s}, u"UPDATE 表名称 SET 字段1=数据1,字段2=数据2 WHERE 条件"_s, 1);
    row({u"SQL"_s, u"删除记录"_s}, u"DELETE*FROM 表名称 WHERE 条件"_s, 1);
}

// Checks one row: the item exists and is enabled, one click emits textInserted as often as the row
// says, and the save matches byte for byte.
void FixedSnippetsTest::menuItemInsertsItsText()
{
    QFETCH(QStringList, path);
    QFETCH(QString, text);
    QFETCH(int, pieces);

    QAction *action = menuAction(path);
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    // Set up after init() has filled the editor and just before the click, so only the click's own
    // insertions are counted.
    QSignalSpy insertions(m_window->editor(), &SourceEditor::textInserted);
    action->trigger();
    QCOMPARE(insertions.size(), pieces);
    QCOMPARE(savedBytes(), gbk(text));
    // Comes last so that it covers errors reported by the save as well as by the insertion.
    QVERIFY(m_ui->errors.isEmpty());
}

void FixedSnippetsTest::onePieceReplacesTheSelection()
{
    SourceEditor *editor = m_window->editor();
    TestKit::setWholeText(editor, u"ab选中cd"_s);
    // The second number is an end position, not a length, and both count characters: 2 to 4 covers
    // 选中, which takes four bytes in GBK. Read as a length, 4 would swallow "cd" as well.
    editor->selectRange(2, 4);
    menuAction({u"插入"_s, u"水平线"_s})->trigger();
    QCOMPARE(savedBytes(), gbk(u"ab<hr>cd"_s));
    QVERIFY(!editor->hasSelectedText());
}

void FixedSnippetsTest::manyPiecesReplaceTheSelectionOnce()
{
    SourceEditor *editor = m_window->editor();
    TestKit::setWholeText(editor, u"<p>old</p>tail"_s);
    // The first ten characters are exactly "<p>old</p>", so "tail" must survive. Only the first of
    // the four pieces may consume the selection; if a later one replaced anything, an earlier line
    // or "tail" would be missing.
    editor->selectRange(0, 10);
    menuAction({u"java特效"_s, u"前后退按钮"_s})->trigger();
    // Text behind the caret continues on the line of the closing tag.
    QCOMPARE(savedBytes(),
             gbk(u"<FORM>\r\n"
                 "<INPUT TYPE=\"button\" VALUE=\"<<后退\" onClick=\"history.go(-1)\">\r\n"
                 "<INPUT TYPE=\"button\" VALUE=\"前进>>\" onClick=\"history.go(1)\">\r\n"
                 "</FORM>tail"_s));
    QVERIFY(!editor->hasSelectedText());
}

// Compares with a fixed literal, so a stamp taken from the current time would fail. The second
// click must also land behind the first text, which shows that the caret ends up after what was
// inserted.
void FixedSnippetsTest::timeStampNeverReadsTheClock()
{
    QAction *action = menuAction({u"插入"_s, u"时间标签"_s});
    action->trigger();
    action->trigger();
    QCOMPARE(savedBytes(), gbk(u"<!--%TimeStamp%-->2005-05-31 21:31<!---->"
                               "<!--%TimeStamp%-->2005-05-31 21:31<!---->"_s));
}

QTEST_MAIN(FixedSnippetsTest)
#include "tst_fixed_snippets.moc"
