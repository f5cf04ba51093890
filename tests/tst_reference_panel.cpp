/*
 * Drives the reference panel inside a real, visible main window: four tabs of keyword lists whose
 * items go into the editor by double-click or Enter. Each test gets a new window from init(),
 * sends input to a list, and then reads the editor's text or the saved file. Row numbers are fixed
 * throughout, so adding or moving a keyword in the lists shifts the expectations in several tests
 * at once.
 */
#include "app/MainWindow.h"
#include "core/KeywordTable.h"
#include "document/DocumentController.h"
#include "ScriptedUiServices.h"
#include "snippets/KeywordList.h"
#include "snippets/ReferencePanel.h"
#include "TestKit.h"
#include "toolkit/SourceEditor.h"

#include <QMenuBar>
#include <QStringEncoder>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// The members are set anew for each test and each data row. The panel and the editor are borrowed
// from the window and must not be deleted here.
class ReferencePanelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listsHoldTheirItemsInOrder();
    void itemsAreVerbatim_data();
    void itemsAreVerbatim();
    void oddItemsAreCorrected();
    void doubleClickInsertsTheItem_data();
    void doubleClickInsertsTheItem();
    void emptyItemRemovesTheSelection();
    void nothingSelectedInsertsNothing();
    void enterInsertsTheSelectedItem();
    void toolsMenuBringsPageToFront();
    void allFourTabsFit();
    void everyItemShowsItsWholeTextAsTooltip();

private:
    void doubleClick(KeywordList *list, int row);

    ScriptedUiServices *m_ui = nullptr;
    MainWindow *m_window = nullptr;
    ReferencePanel *m_panel = nullptr;
    SourceEditor *m_editor = nullptr;
};

void ReferencePanelTest::init()
{
    m_ui = new ScriptedUiServices;
    m_window = new MainWindow(m_ui);
    m_window->show();
    // The tests need real item positions and widths, which are only reliable once the window is on
    // screen and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_panel = m_window->referencePanel();
    m_editor = m_window->editor();
}

void ReferencePanelTest::cleanup()
{
    // The window holds a pointer to the services, so it has to go first.
    delete m_window;
    delete m_ui;
}

void ReferencePanelTest::doubleClick(KeywordList *list, int row)
{
    // The list sits inside a page of the tab widget, so its parent is what gets brought to the
    // front. A hidden page may not be laid out and would give wrong item positions.
    m_panel->setCurrentWidget(list->parentWidget());
    QListWidgetItem *item = list->item(row);
    // Scrolling comes before the position is taken: visualItemRect() is relative to the viewport,
    // and a row further down would otherwise lie outside the area that gets the clicks.
    list->scrollToItem(item);
    // What the mouse sends: a click, then the second press as a double-click, then a release.
    const QPoint centre = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre);
}

void ReferencePanelTest::listsHoldTheirItemsInOrder()
{
    QCOMPARE(m_panel->count(), 4);
    const QStringList captions{u"vb"_s, u"html"_s, u"ihtml"_s, u"asp"_s};
    // ihtml: "<ireplace><irndnum>" is offered as its two tags.
    const QList<int> counts{140, 108, 189, 24};
    // How many rows at the end of each list are empty. For asp, 24 rows less 3 leaves rows 0 to 20
    // with text and 21 to 23 without.
    const QList<int> emptyAtEnd{2, 0, 2, 3};
    for (int page = 0; page < 4; ++page) {
        QCOMPARE(m_panel->tabText(page), captions[page]);
        KeywordList *list = m_panel->list(page);
        QCOMPARE(list->count(), counts[page]);
        // The order is part of what is offered, and a sorting list would also move the empty rows
        // to the front.
        QVERIFY(!list->isSortingEnabled());
        for (int i = 0; i < list->count(); ++i) {
            const bool tail = i >= list->count() - emptyAtEnd[page];
            // Compared both ways: the tail must be empty, and no row before it may be.
            QCOMPARE(list->item(i)->text().isEmpty(), tail);
        }
    }
    QCOMPARE(m_panel->currentIndex(), 0);
}

// Samples from both ends of each list and from the middle. The last rows with text, 137, 107, 186
// and 20, follow from the counts and empty tails checked above.
void ReferencePanelTest::itemsAreVerbatim_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");

    QTest::newRow("first vb") << 0 << 0 << u"\")"_s;
    QTest::newRow("vb delimiters") << 0 << 1 << u"<%%>"_s;
    QTest::newRow("vb before the empty tail") << 0 << 137 << u"write"_s;
    QTest::newRow("first html") << 1 << 0 << u"<!doctype>"_s;
    QTest::newRow("html link") << 1 << 1 << u"<a href=\"http://\" target=\"_Blank\" ></a>"_s;
    QTest::newRow("html rule") << 1 << 48 << u"<hr>"_s;
    // The double spaces and the blank after the equals sign belong to the item and must not be
    // tidied away.
    QTest::newRow("marquee") << 1 << 62
                             << u"<marquee  direction=left  behaviour= slide >text</marquee>"_s;
    QTest::newRow("last html") << 1 << 107 << u"<xmp></xmp>"_s;
    QTest::newRow("first ihtml") << 2 << 0 << u"<!ihtml>"_s;
    QTest::newRow("last ihtml") << 2 << 186 << u"<iwhile></iwhile>"_s;
    QTest::newRow("first asp") << 3 << 0 << u"HTTP_REFERER"_s;
    QTest::newRow("last asp") << 3 << 20 << u"SERVER_SOFTWARE"_s;
}

void ReferencePanelTest::itemsAreVerbatim()
{
    QFETCH(int, page);
    QFETCH(int, row);
    QFETCH(QString, text);
    QCOMPARE(m_panel->list(page)->item(row)->text(), text);
}

void ReferencePanelTest::oddItemsAreCorrected()
{
    // Gathers one page's items, so that runs of neighbours can be compared as a whole.
    const auto texts = [this](int page) {
        QStringList all;
        for (int i = 0; i < m_panel->list(page)->count(); ++i)
            all << m_panel->list(page)->item(i)->text();
        return all;
    };
    const QStringList vb = texts(0);
    QCOMPARE(
        vb.mid(vb.indexOf(u"content_length"_s), 4),
        (QStringList{u"content_length"_s, u"content_type"_s, u"contents"_s, u"contenttype"_s}));
    const QStringList ihtml = texts(2);
    // The run takes in the neighbours on both sides, which shows that the two tags stand as
    // separate items and in the right place.
    QCOMPARE(ihtml.mid(ihtml.indexOf(u"<iremblock></iremblock>"_s), 7),
             (QStringList{u"<iremblock></iremblock>"_s, u"<ireplace>"_s, u"<irndnum>"_s,
                          u"<ischedule>"_s, u"<iset>"_s, u"<ishift>"_s, u"<isql>"_s}));

    const QString address = KeywordTable::SampleMailAddress.toString();
    QVERIFY(address.endsWith(u"@example.com"_s));
    // The address appears twice in the item, in the link and as its visible text. value() gives an
    // empty string for a row that does not exist, so a short list fails the comparison instead of
    // crashing.
    QCOMPARE(texts(1).value(60), u"<a href=\"mailto:"_s + address + u"\">"_s + address + u"</a>"_s);
}

// Each page is covered, with quotes, angle brackets and runs of blanks among the texts.
void ReferencePanelTest::doubleClickInsertsTheItem_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");

    QTest::newRow("vb") << 0 << 0 << u"\")"_s;
    QTest::newRow("html") << 1 << 48 << u"<hr>"_s;
    QTest::newRow("html marquee")
        << 1 << 62 << u"<marquee  direction=left  behaviour= slide >text</marquee>"_s;
    QTest::newRow("ihtml") << 2 << 5 << u"<iauthor></iauthor>"_s;
    QTest::newRow("asp") << 3 << 5 << u"CONTENT_TYPE"_s;
}

void ReferencePanelTest::doubleClickInsertsTheItem()
{
    QFETCH(int, page);
    QFETCH(int, row);
    QFETCH(QString, text);

    TestKit::setWholeText(m_editor, u"ab选中cd"_s);
    // The range counts characters, not bytes: 2 to 4 covers exactly the two Chinese characters, so
    // inserting the rule tag gives ab<hr>cd.
    m_editor->selectRange(2, 4);
    KeywordList *list = m_panel->list(page);
    doubleClick(list, row);
    QVERIFY(!m_editor->hasSelectedText());
    // Byte for byte in the saved document.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.asp"_s);
    QVERIFY(m_window->document()->saveToFile(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is compared in GBK, the encoding this document is saved in, so the check covers the
    // encoding as well as the inserted text.
    QCOMPARE(file.readAll(), TestKit::gbk(u"ab"_s + text + u"cd"_s));
    // The list keeps its selection and the page stays in front.
    QCOMPARE(list->currentRow(), row);
    QVERIFY(list->item(row)->isSelected());
    QCOMPARE(m_panel->currentIndex(), page);
}

// An empty item is still inserted, and inserting nothing over a selection deletes it: abcd with bc
// selected becomes ad.
void ReferencePanelTest::emptyItemRemovesTheSelection()
{
    for (int page : {0, 2}) {
        TestKit::setWholeText(m_editor, u"abcd"_s);
        m_editor->selectRange(1, 3);
        KeywordList *list = m_panel->list(page);
        // The last row of both lists belongs to their empty tail.
        doubleClick(list, list->count() - 1);
        QCOMPARE(TestKit::wholeText(m_editor), u"ad"_s);
    }
}

void ReferencePanelTest::nothingSelectedInsertsNothing()
{
    // Room below the last item of the shortest list.
    m_window->resize(702, 1200);
    // The resize reaches the list only when the layout has run. The positions read below depend on
    // it.
    QCoreApplication::processEvents();
    KeywordList *list = m_panel->list(ReferencePanel::Asp);
    m_panel->showPage(ReferencePanel::Asp);
    list->clearSelection();
    // Selection and current item are separate in an item view, so clearing one leaves the other,
    // and both must be gone for this case.
    list->setCurrentItem(nullptr);
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    // Makes sure that the point clicked below, 10 pixels under the last row, really is blank and
    // inside the viewport.
    QVERIFY(last.bottom() + 20 < list->viewport()->height());
    TestKit::setWholeText(m_editor, u"abcd"_s);
    m_editor->selectRange(1, 3);
    const QPoint blank(20, last.bottom() + 10);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, blank);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, blank);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, blank);
    // Unlike an empty item, no item at all must leave both the text and the selection as they
    // were.
    QCOMPARE(TestKit::wholeText(m_editor), u"abcd"_s);
    QCOMPARE(m_editor->selectedText(), u"bc"_s);
}

void ReferencePanelTest::enterInsertsTheSelectedItem()
{
    KeywordList *list = m_panel->list(ReferencePanel::Html);
    m_panel->showPage(ReferencePanel::Html);
    list->setCurrentRow(18);
    TestKit::setWholeText(m_editor, QString());
    // The key goes to the list, not the editor, so the list itself has to handle it.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(TestKit::wholeText(m_editor), u"<br>"_s);
}

void ReferencePanelTest::toolsMenuBringsPageToFront()
{
    QMenu *tools = nullptr;
    for (QAction *action : m_window->menuBar()->actions()) {
        // The two leading blanks are part of the menu's caption, and the comparison is exact.
        if (action->text() == u"  工具"_s)
            tools = action->menu();
    }
    QVERIFY(tools);
    const QStringList items{u"vb参考"_s, u"html参考"_s, u"ihtml参考"_s, u"asp参考"_s};
    // The panel starts on page 0, so the order begins with a real change of page. The repeated 0
    // at the end shows that choosing the page already in front keeps it there.
    for (int page : {3, 1, 2, 0, 0}) {
        const QString before = TestKit::wholeText(m_editor);
        QAction *item = tools->actions().value(page);
        QCOMPARE(item->text(), items[page]);
        QVERIFY(item->isEnabled());
        item->trigger();
        QCOMPARE(m_panel->currentIndex(), page);
        // The command only switches pages and must leave the document alone.
        QCOMPARE(TestKit::wholeText(m_editor), before);
    }
}

// The panel is 160 pixels wide, and all four captions have to be readable in that width without
// scrolling.
void ReferencePanelTest::allFourTabsFit()
{
    QTabBar *tabs = m_panel->tabBar();
    QCOMPARE(m_panel->width(), 160);
    QVERIFY(tabs->width() <= 160);
    for (int i = 0; i < tabs->count(); ++i) {
        const QRect rect = tabs->tabRect(i);
        QVERIFY(tabs->rect().contains(rect));
        // The caption fits its tab.
        QVERIFY(tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)) < rect.width());
    }
    // QTabBar keeps its scroll arrows as tool buttons and shows them when the tabs do not fit.
    for (QToolButton *arrow : tabs->findChildren<QToolButton *>())
        QVERIFY(!arrow->isVisible());
}

void ReferencePanelTest::everyItemShowsItsWholeTextAsTooltip()
{
    int cut = 0;
    for (int page = 0; page < 4; ++page) {
        // Each page is brought to the front first, so that its viewport has its real width when
        // the texts are measured against it.
        m_panel->setCurrentIndex(page);
        KeywordList *list = m_panel->list(page);
        const QFontMetrics metrics(list->font());
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem *item = list->item(i);
            QCOMPARE(item->toolTip(), item->text());
            if (metrics.horizontalAdvance(item->text()) > list->viewport()->width())
                ++cut;
        }
    }
    QVERIFY(cut > 0); // the narrow strip does cut some items: the tooltip is their only view
}

QTEST_MAIN(ReferencePanelTest)
#include "tst_reference_panel.moc"
