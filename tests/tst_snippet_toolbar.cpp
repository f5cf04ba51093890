/*
 * Drives a snippet toolbar with real mouse clicks and checks where its buttons stand, how they
 * look and what each one does. Each test gets a fresh host widget with a document, an editor and a
 * toolbar, wired to commands that either insert fixed text or merely record their own name. A data
 * table holds the expected position, tooltip and effect of each button, and inserted text is
 * checked in the bytes of a saved file. Two further tests build a whole MainWindow instead, with
 * its own wiring, to check selection replacement and to take screenshots.
 */
#include "app/MainWindow.h"
#include "core/ActionIds.h"
#include "core/FixedSnippets.h"
#include "document/Document.h"
#include "document/DocumentController.h"
#include "ScriptedUiServices.h"
#include "snippets/SnippetToolbar.h"
#include "TestKit.h"
#include "toolkit/CommandRegistry.h"
#include "toolkit/SourceEditor.h"

#include <QFontDatabase>
#include <QStringEncoder>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Five lines joined by CRLF, with no line break after the last. The text is compared exactly, so a
// change of line ending or attribute order fails the tests. The u prefix of the first piece and
// the _s of the last apply to the whole joined literal.
const QString TableSkeleton =
    u"<table border=\"\" align=\"\" width=\"\" height=\"\" cellspacing=\"\" cellpadding=\"\" "
    "bgcolor=\"\" bordercolor=\"\">\r\n"
    "<tr bgcolor=\"\">\r\n"
    "<td>\"1-1\"</td>\r\n"
    "</tr>\r\n"
    "</table>"_s;

using TestKit::gbk;

} // namespace

// The toolbar on its own: fixed snippets and a recording stand-in for every dialog command,
// an editor and a document to save.
class SnippetToolbarTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function and also around each data row,
    // so no row sees the editor text or recorded dialogs of the row before it.
    void init();
    void cleanup();
    void pagesInOrder();
    void buttonDoesItsJob_data();
    void buttonDoesItsJob();
    void buttonsStandInOneRow();
    void textPageCaptionsUseTheirFonts();
    void everyPictureLoads();
    void tableButtonReplacesTheSelectionInTheWindow();
    void screenshotEachPage();

private:
    QByteArray savedBytes();

    ScriptedUiServices m_ui;
    // No parent owns the registry, so cleanup() deletes it by hand, as it does m_host.
    CommandRegistry *m_commands = nullptr;
    QWidget *m_host = nullptr;
    SourceEditor *m_editor = nullptr;
    DocumentController *m_document = nullptr;
    SnippetToolbar *m_toolbar = nullptr;
    QStringList m_dialogsOpened;
    // Lives as long as the test object, not one test, so the same file name in it is written again
    // by each row that saves.
    QTemporaryDir m_dir;
};

void SnippetToolbarTest::init()
{
    m_commands = new CommandRegistry;
    m_host = new QWidget;
    m_host->resize(702, 300);
    // Goes with the host, and takes its editor along.
    auto *document = new Document(&m_ui, m_host, m_host);
    m_editor = document->editor();
    m_editor->setGeometry(0, 70, 702, 200);
    m_document = document->controller();
    for (const FixedSnippets::Snippet &snippet : FixedSnippets::all()) {
        // The pieces are copied into the command, which therefore doesn't depend on the loop
        // variable. m_editor is read through this when the command runs.
        m_commands->add({snippet.actionId, [this, pieces = snippet.pieces] {
                             for (const QString &piece : pieces)
                                 m_editor->insertSnippet(piece);
                         }});
    }
    m_dialogsOpened.clear();
    for (const char *id :
         {ActionId::HyperlinkDialog, ActionId::EmailLinkDialog, ActionId::AnchorDialog,
          ActionId::ImageDialog, ActionId::FlashDialog, ActionId::VideoDialog,
          ActionId::BackgroundSoundDialog, ActionId::FormDialog, ActionId::ButtonDialog,
          ActionId::TextFieldDialog, ActionId::DropDownDialog, ActionId::LabelDialog,
          ActionId::ScriptDialog, ActionId::DateDialog}) {
        const QString name = QString::fromLatin1(id);
        m_commands->add({name, [this, name] { m_dialogsOpened << name; }});
    }
    // The toolbar is built on a registry that is already filled.
    m_toolbar = new SnippetToolbar(*m_commands, m_host);
    m_toolbar->setGeometry(0, 0, 702, SnippetToolbar::StripHeight);
    // A second way into the editor besides the commands: text sent out by the toolbar itself also
    // ends in insertSnippet.
    connect(m_toolbar, &SnippetToolbar::snippetChosen, m_editor, &SourceEditor::insertSnippet);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
}

void SnippetToolbarTest::cleanup()
{
    // The host goes first because it takes the toolbar with it, and the toolbar was given a
    // reference to the registry deleted next.
    delete m_host;
    delete m_commands;
}

// Saves the document and reads the file back raw, so line endings and encoding count. A failed
// save or open gives an empty array, which can't match an expectation that starts with <body>.
QByteArray SnippetToolbarTest::savedBytes()
{
    const QString path = m_dir.filePath(u"page.htm"_s);
    if (!m_document->saveToFile(path))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void SnippetToolbarTest::pagesInOrder()
{
    QCOMPARE(m_toolbar->count(), 5);
    const QStringList captions{u"常用"_s, u"文本"_s, u"表单"_s, u"特殊字符"_s, u"媒体"_s};
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(m_toolbar->tabText(i), captions[i]);
    QCOMPARE(m_toolbar->currentIndex(), 0);
    // init() sizes the strip with StripHeight; the literal here pins the value that constant must
    // have.
    QCOMPARE(m_toolbar->height(), 64);
    int buttons = 0;
    for (int i = 0; i < m_toolbar->count(); ++i)
        buttons += m_toolbar->buttons(i).size();
    // 10 + 16 + 7 + 9 + 3 over the five pages, the same as the number of rows in
    // buttonDoesItsJob_data(). A new button needs a row there and a new total here.
    QCOMPARE(buttons, 45);
}

void SnippetToolbarTest::buttonDoesItsJob_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("index");
    // Left edge in toolbar coordinates. The step between buttons varies, for example 105 to 137
    // but 137 to 170, so x can't be worked out from the index.
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("dialog"); // the command it runs, or
    QTest::addColumn<QString>("text");   // the text it inserts

    // Rows made here leave the text column empty and those from inserts() leave the dialog column
    // empty. The test picks its branch by that.
    auto opens = [](int page, int index, int x, const QString &tooltip, const char *dialog) {
        QTest::addRow("%d.%d %s", page, index, qPrintable(tooltip))
            << page << index << x << tooltip << QString::fromLatin1(dialog) << QString();
    };
    // Without a tooltip the inserted text names the row, as in "3.1 &reg;". The page and index in
    // front keep row names distinct.
    auto inserts = [](int page, int index, int x, const QString &tooltip, const QString &text) {
        QTest::addRow("%d.%d %s", page, index, qPrintable(tooltip.isEmpty() ? text : tooltip))
            << page << index << x << tooltip << QString() << text;
    };
    namespace A = ActionId;

    // 常用
    opens(0, 0, 9, u"超连接"_s, A::HyperlinkDialog);
    opens(0, 1, 41, u"E-mail"_s, A::EmailLinkDialog);
    opens(0, 2, 73, u"命名标记"_s, A::AnchorDialog);
    inserts(0, 3, 105, u"表格"_s, TableSkeleton);
    opens(0, 4, 137, u"图片"_s, A::ImageDialog);
    opens(0, 5, 170, u"flash元素"_s, A::FlashDialog);
    opens(0, 6, 202, u"脚本"_s, A::ScriptDialog);
    inserts(0, 7, 234, u"水平线"_s, u"<hr>"_s);
    opens(0, 8, 266, u"日期"_s, A::DateDialog);
    inserts(0, 9, 298, u"注解"_s, u"<!--       -->"_s);

    // 文本
    inserts(1, 0, 9, u"粗体"_s, u"<strong></strong>"_s);
    inserts(1, 1, 41, u"斜体"_s, u"<em></em>"_s);
    inserts(1, 2, 74, u"加强"_s, u"<strong></strong>"_s);
    inserts(1, 3, 107, u"强调"_s, u"<em></em>"_s);
    inserts(1, 4, 140, u"段落"_s, u"<p></p>"_s);
    inserts(1, 5, 173, u"块引用"_s, u"<blockquote></blockquote>"_s);
    inserts(1, 6, 206, u"已编排格式"_s, u"<pre></pre>"_s);
    inserts(1, 7, 239, u"标题1"_s, u"<h1></h1>"_s);
    inserts(1, 8, 272, u"标题2"_s, u"<h2></h2>"_s);
    inserts(1, 9, 305, u"标题3"_s, u"<h3></h3>"_s);
    inserts(1, 10, 338, u"项目列表"_s, u"<ul></ul>"_s);
    inserts(1, 11, 371, u"编号列表"_s, u"<ol></ol>"_s);
    inserts(1, 12, 404, u"列表项"_s, u"<li></li>"_s);
    inserts(1, 13, 437, u"定义列表"_s, u"<dl></dl>"_s);
    inserts(1, 14, 470, u"定义术语"_s, u"<dt></dt>"_s);
    inserts(1, 15, 503, u"定义说明"_s, u"<dd></dd>"_s);

    // 表单
    opens(2, 0, 9, u"表域"_s, A::FormDialog);
    opens(2, 1, 41, u"按钮"_s, A::ButtonDialog);
    opens(2, 2, 74, u"文本框"_s, A::TextFieldDialog);
    inserts(2, 3, 107, u"单选框"_s, u"<input type=\"radio\" value=\"V1\" checked name=\"R1\">"_s);
    inserts(2, 4, 140, u"复选框"_s,
            u"<input type=\"checkbox\" value=\"ON\" checked name=\"C1\">"_s);
    opens(2, 5, 173, u"下拉框"_s, A::DropDownDialog);
    opens(2, 6, 206, u"分组框"_s, A::LabelDialog);

    // 特殊字符: no tooltips
    inserts(3, 0, 9, {}, u"&#8482;"_s);
    inserts(3, 1, 41, {}, u"&reg;"_s);
    inserts(3, 2, 73, {}, u"&copy;"_s);
    inserts(3, 3, 105, {}, u"&para;"_s);
    inserts(3, 4, 137, {}, u"&pound;"_s);
    inserts(3, 5, 169, {}, u"&cent;"_s);
    inserts(3, 6, 201, {}, u"&yen;"_s);
    inserts(3, 7, 233, {}, u"&sect;"_s);
    inserts(3, 8, 265, {}, u"&#8240;"_s);

    // 媒体
    opens(4, 0, 9, u"flash"_s, A::FlashDialog);
    opens(4, 1, 42, u"mp"_s, A::VideoDialog);
    opens(4, 2, 75, u"背景音乐"_s, A::BackgroundSoundDialog);
}

void SnippetToolbarTest::buttonDoesItsJob()
{
    QFETCH(int, page);
    QFETCH(int, index);
    QFETCH(int, x);
    QFETCH(QString, tooltip);
    QFETCH(QString, dialog);
    QFETCH(QString, text);

    // The page has to be shown first, or its buttons would be neither visible nor ready to be
    // clicked.
    m_toolbar->setCurrentIndex(page);
    // value() gives a null pointer for an index out of range, so a missing button fails the next
    // check instead of crashing.
    QToolButton *button = m_toolbar->buttons(page).value(index);
    QVERIFY(button);
    QVERIFY(button->isVisible());
    QCOMPARE(button->toolTip(), tooltip);
    // Every button can be named by a screen reader, those without a tooltip included.
    QCOMPARE(button->accessibleName(), tooltip.isEmpty() ? text : tooltip);
    // With the top at 27 and a height of 32, a button ends at 59, inside the 64 pixel strip.
    QCOMPARE(button->mapTo(m_toolbar, QPoint(0, 0)), QPoint(x, 27));
    QCOMPARE(button->size(), QSize(32, 32));

    TestKit::setWholeText(m_editor, u"<body>"_s);
    // An empty selection after the six characters of <body>, so the snippet is expected right
    // behind them.
    m_editor->selectRange(6, 6);
    QTest::mouseClick(button, Qt::LeftButton);
    if (dialog.isEmpty()) {
        QVERIFY(m_dialogsOpened.isEmpty());
        QCOMPARE(savedBytes(), gbk(u"<body>"_s + text));
    } else {
        // Comparing the whole list also catches a command that runs twice or a second one that
        // runs along with it.
        QCOMPARE(m_dialogsOpened, QStringList{dialog});
        QCOMPARE(TestKit::wholeText(m_editor), u"<body>"_s);
    }
    // Changing the page does nothing beyond showing it.
    QCOMPARE(m_toolbar->currentIndex(), page);
}

void SnippetToolbarTest::buttonsStandInOneRow()
{
    // Tabs must leave room for the buttons 27 pixels below the strip's top edge.
    QVERIFY2(m_toolbar->tabBar()->height() <= 27,
             qPrintable(QString::number(m_toolbar->tabBar()->height())));
    for (int page = 0; page < m_toolbar->count(); ++page) {
        m_toolbar->setCurrentIndex(page);
        const QList<QToolButton *> buttons = m_toolbar->buttons(page);
        for (QToolButton *button : buttons) {
            const QRect inStrip(button->mapTo(m_toolbar, QPoint(0, 0)), button->size());
            QVERIFY(m_toolbar->rect().contains(inStrip));
            // Lying inside the strip isn't enough: a widget covering a full edge of the button
            // would shrink this box.
            QVERIFY(button->visibleRegion().boundingRect() == button->rect());
        }
    }
}

void SnippetToolbarTest::textPageCaptionsUseTheirFonts()
{
    const QList<QToolButton *> buttons = m_toolbar->buttons(1);
    const QStringList captions{u"B"_s,   u"I"_s,  u"S"_s,  u"em"_s, u"§"_s,  u"[]"_s,
                               u"PRE"_s, u"h1"_s, u"h2"_s, u"h3"_s, u"ul"_s, u"ol"_s,
                               u"li"_s,  u"dl"_s, u"dt"_s, u"dd"_s};
    const QList<int> heights{20, 20, 20, 19, 19, 19, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
    QCOMPARE(buttons.size(), captions.size());
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const QFont font = buttons[i]->font();
        QCOMPARE(buttons[i]->text(), captions[i]);
        // The first seven captions, B to PRE, use one family and the rest the other. The sizes
        // split elsewhere: PRE already has the 16 pixels of the second group.
        QCOMPARE(font.families().constFirst(), i < 7 ? u"楷体_GB2312"_s : u"宋体"_s);
        QCOMPARE(font.pixelSize(), heights[i]);
        QVERIFY(font.bold());
        QCOMPARE(font.italic(), i == 1);
        QVERIFY(buttons[i]->icon().isNull());
        // Where the named family is missing, an installed CJK serif draws the caption.
        const QString drawnWith = QFontInfo(font).family();
        // QFont keeps the family that was asked for, while QFontInfo reports the one really used.
        QVERIFY2(QFontDatabase::families(QFontDatabase::SimplifiedChinese).contains(drawnWith),
                 qPrintable(drawnWith));
    }
}

void SnippetToolbarTest::everyPictureLoads()
{
    // Page 1 is left out because its buttons carry text and have a null icon.
    for (int page : {0, 2, 3, 4}) {
        for (QToolButton *button : m_toolbar->buttons(page)) {
            QVERIFY(!button->icon().isNull());
            QCOMPARE(button->iconSize(), QSize(24, 24));
            const QImage picture = button->icon().pixmap(QSize(24, 24)).toImage();
            // QIcon may return a pixmap smaller than requested, so the size is checked on the
            // result too.
            QCOMPARE(picture.size(), QSize(24, 24));
            // Something is drawn, and not over the whole square.
            int drawn = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x)
                    drawn += qAlpha(picture.pixel(x, y)) > 0;
            }
            // More than 40 of the 576 pixels must have some opacity, which rules out a blank
            // picture, and at least one must be fully transparent, which rules out a filled
            // square.
            QVERIFY2(drawn > 40 && drawn < 24 * 24, qPrintable(button->accessibleName()));
        }
    }
    // The two flash buttons show the same disc.
    QCOMPARE(m_toolbar->buttons(0)[5]->icon().pixmap(24).toImage(),
             m_toolbar->buttons(4)[0]->icon().pixmap(24).toImage());
}

void SnippetToolbarTest::tableButtonReplacesTheSelectionInTheWindow()
{
    // Declared before the window, so it is destroyed after the window that holds its address.
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    SourceEditor *editor = window.editor();
    TestKit::setWholeText(editor, u"ab选中cd"_s);
    // Offsets count characters, not bytes: 2 to 4 covers exactly the two Chinese characters
    // between ab and cd.
    editor->selectRange(2, 4);
    // Attached after the starting text is set, so only insertions caused by the click are counted.
    // One click is expected to give five, as many as the skeleton has lines.
    QSignalSpy insertions(editor, &SourceEditor::textInserted);
    QToolButton *table = window.snippetToolbar()->buttons(0)[3];
    QCOMPARE(table->toolTip(), u"表格"_s);
    QTest::mouseClick(table, Qt::LeftButton);
    QCOMPARE(insertions.size(), 5);
    QCOMPARE(TestKit::wholeText(editor), u"ab"_s + TableSkeleton + u"cd"_s);
    QVERIFY(!editor->hasSelectedText());

    // A text button of the window inserts through the same sink.
    window.snippetToolbar()->setCurrentIndex(3);
    // Nothing moves the caret between the clicks, so this text must land right behind the table
    // and before cd.
    QTest::mouseClick(window.snippetToolbar()->buttons(3)[1], Qt::LeftButton);
    QCOMPARE(TestKit::wholeText(editor), u"ab"_s + TableSkeleton + u"&reg;cd"_s);
}

// Compares no picture with a reference; a page fails here only if grabbing it yields a null image.
void SnippetToolbarTest::screenshotEachPage()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SnippetToolbar *toolbar = window.snippetToolbar();
    for (int page = 0; page < toolbar->count(); ++page) {
        toolbar->setCurrentIndex(page);
        const QImage shot = toolbar->grab().toImage();
        QVERIFY(!shot.isNull());
        TestKit::screenshot(toolbar, u"toolbar-%1"_s.arg(page));
    }
    // Back to the first page, so the picture of the whole window doesn't show the last page of the
    // loop.
    toolbar->setCurrentIndex(0);
    TestKit::screenshot(&window, u"window"_s);
}

// Supplies main(), which creates one test object and runs its private slots. The moc file is
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(SnippetToolbarTest)
#include "tst_snippet_toolbar.moc"
