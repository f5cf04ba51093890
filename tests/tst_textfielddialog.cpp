/*
 * Drives the text field dialog and its add-line child through a main window and compares the
 * markup that lands in the editor. Every test builds its own Session, opens the dialog from the
 * menu and reaches widgets by object name through the small helpers below. The single-line page
 * inserts once and closes the dialog, while the multi-line page inserts and stays open. Tests that
 * follow a dialog to its deletion hold it in a QPointer and call settle() before they look at the
 * pointer.
 */
#include "core/ActionIds.h"
#include "DialogDriving.h"
#include "dialogs/AddLineDialog.h"
#include "dialogs/TextFieldDialog.h"

#include <QtTest>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace DialogDriving;

namespace {

TextFieldDialog *open(Session &session)
{
    return session.openFromMenu<TextFieldDialog>(ActionId::TextFieldDialog);
}

QWidget *singlePage(TextFieldDialog *dialog)
{
    return part<QWidget>(dialog, u"singleLinePage"_s);
}

// Brings the page to the front as a side effect, so asking for it also changes the current tab.
QWidget *multiPage(TextFieldDialog *dialog)
{
    auto *page = part<QWidget>(dialog, u"multiLinePage"_s);
    part<QTabWidget>(dialog, u"fieldKindTabs"_s)->setCurrentWidget(page);
    return page;
}

QListWidget *linesOf(TextFieldDialog *dialog)
{
    return part<QListWidget>(dialog, u"initialLinesList"_s);
}

// Works from either tab, but leaves the multi-line page in front because it goes through
// multiPage(). The result is whatever child the dialog reports after the click, be it new or
// already open.
AddLineDialog *openAddLine(TextFieldDialog *dialog)
{
    click(part<QPushButton>(multiPage(dialog), u"addLineButton"_s));
    return dialog->addLineDialog();
}

// Replaces what the field held, so an empty `text` adds an empty row. The child stays open
// afterwards and can be used for the next line.
void addLine(AddLineDialog *child, const QString &text)
{
    part<QLineEdit>(child, u"newLineEdit"_s)->setText(text);
    click(child->okButton());
}

} // namespace

// QtTest runs the private slots as tests; a slot with the suffix _data fills the rows for the test
// of the same name.
class TextFieldDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void opensWithItsDesign();
    void singleLineInsertsAndCloses_data();
    void singleLineInsertsAndCloses();
    void cancelOnEitherPageInsertsNothing_data();
    void cancelOnEitherPageInsertsNothing();
    void multiLineInsertsTextAreasAndStaysOpen();
    void addLineDialogAppendsAndSelects();
    void deleteRemovesTheSelectedLineOnly();
    void addLineDialogBelongsToItsParent();
};

void TextFieldDialogTest::opensWithItsDesign()
{
    Session session;
    // Typing reaches the editor as long as no dialog is open.
    session.window.editor()->setFocus();
    // The key goes to the window and not straight to the editor, so focus and modal blocking
    // decide where it ends up. That makes it a fair counterpart to the 'x' sent at the end.
    QTest::keyClick(session.window.windowHandle(), 'y');
    QCOMPARE(session.text(), u"y"_s);
    // Emptied again so that the last comparison can tell a blocked key from one that got through.
    TestKit::setWholeText(session.window.editor(), QString());

    TextFieldDialog *dialog = open(session);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->windowTitle(), u"文本框"_s);
    QCOMPARE(dialog->size(), QSize(326, 261));

    auto *tabs = part<QTabWidget>(dialog, u"fieldKindTabs"_s);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), u"         单行文本框      "_s);
    QCOMPARE(tabs->tabText(1), u"         多行文本框      "_s);
    // Has to come before the first multiPage() call, which switches the tab.
    QCOMPARE(tabs->currentWidget(), singlePage(dialog));

    QWidget *single = singlePage(dialog);
    QCOMPARE(part<QLineEdit>(single, u"fieldNameEdit"_s)->text(), u"text1"_s);
    QCOMPARE(part<QLineEdit>(single, u"fieldValueEdit"_s)->text(), QString());
    QCOMPARE(part<QLineEdit>(single, u"fieldNameEdit"_s)->accessibleName(), u"名称："_s);
    // A plain field is chosen until the user asks for a password field.
    QVERIFY(!part<QRadioButton>(single, u"passwordYesRadio"_s)->isChecked());
    QVERIFY(part<QRadioButton>(single, u"passwordNoRadio"_s)->isChecked());
    QCOMPARE(part<QPushButton>(single, u"okButton"_s)->text(), u"确定"_s);
    QCOMPARE(part<QPushButton>(single, u"cancelButton"_s)->text(), u"取消"_s);

    // Also puts this page in front for the first screenshot; the tab is set back to 0 for the
    // second.
    QWidget *multi = multiPage(dialog);
    QCOMPARE(part<QLineEdit>(multi, u"areaNameEdit"_s)->text(), u"S1"_s);
    QCOMPARE(part<QLineEdit>(multi, u"areaWidthEdit"_s)->text(), u"40"_s);
    QCOMPARE(part<QLineEdit>(multi, u"areaHeightEdit"_s)->text(), u"10"_s);
    QCOMPARE(part<QLineEdit>(multi, u"areaHeightEdit"_s)->accessibleName(), u"高度："_s);
    QCOMPARE(linesOf(dialog)->count(), 0);
    QCOMPARE(part<QPushButton>(multi, u"addLineButton"_s)->text(), u"添加"_s);
    QCOMPARE(part<QPushButton>(multi, u"deleteLineButton"_s)->text(), u"删除"_s);
    QCOMPARE(part<QPushButton>(multi, u"okButton"_s)->text(), u"确定"_s);
    QCOMPARE(part<QPushButton>(multi, u"cancelButton"_s)->text(), u"取消"_s);

    TestKit::screenshot(dialog, u"textfield-multi"_s);
    part<QTabWidget>(dialog, u"fieldKindTabs"_s)->setCurrentIndex(0);
    TestKit::screenshot(dialog, u"textfield-single"_s);

    // The main window takes no input while the dialog is open.
    QTest::keyClick(session.window.windowHandle(), 'x');
    userClick(session.window.editor());
    QCOMPARE(session.text(), QString());
}

void TextFieldDialogTest::singleLineInsertsAndCloses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("inserted");

    // An empty radio name means that no radio button is clicked, so this row covers the
    // preselected 否.
    QTest::newRow("untouched") << u"text1"_s << QString() << QString()
                               << u"<input name=\"text1\" size=\"20\" value=\"\">"_s;
    QTest::newRow("否") << u"user"_s << u"张三"_s << u"passwordNoRadio"_s
                        << u"<input name=\"user\" size=\"20\" value=\"张三\">"_s;
    QTest::newRow("是") << u"pw"_s << u"a\"<b>"_s << u"passwordYesRadio"_s
                        << u"<input name=\"pw\" size=\"20\" value=\"a\"<b>\" type=\"password\">"_s;
    // Empty fields keep their attributes: name and value are written as "" and not left out.
    QTest::newRow("empty fields, 是") << QString() << QString() << u"passwordYesRadio"_s
                                      << u"<input name=\"\" size=\"20\" value=\"\" "
                                         u"type=\"password\">"_s;
}

void TextFieldDialogTest::singleLineInsertsAndCloses()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, radio);
    QFETCH(QString, inserted);

    Session session;
    // Turns null once the dialog is deleted, which is what the last check of this test reads.
    QPointer<TextFieldDialog> dialog = open(session);
    QWidget *page = singlePage(dialog);
    part<QLineEdit>(page, u"fieldNameEdit"_s)->setText(name);
    part<QLineEdit>(page, u"fieldValueEdit"_s)->setText(value);
    if (!radio.isEmpty())
        click(part<QRadioButton>(page, radio));
    // The preview shows what 确定 then inserts.
    dialog->setPreviewShown(true);
    // Polls until the text matches, so a preview that is refreshed from the event loop passes too.
    QTRY_COMPARE(dialog->previewText(), inserted);
    dialog->setPreviewShown(false);
    click(part<QPushButton>(page, u"okButton"_s));

    QCOMPARE(session.text(), inserted);
    // Closing and deleting are separate steps; without this the pointer could still be set
    // although the dialog has closed.
    settle();
    QVERIFY(!dialog);
}

void TextFieldDialogTest::cancelOnEitherPageInsertsNothing_data()
{
    // The number is private to this test: 0 selects the single-line page and 1 the multi-line
    // page.
    QTest::addColumn<int>("page");
    QTest::newRow("single-line page") << 0;
    QTest::newRow("multi-line page") << 1;
}

void TextFieldDialogTest::cancelOnEitherPageInsertsNothing()
{
    QFETCH(int, page);
    Session session;
    QPointer<TextFieldDialog> dialog = open(session);
    QWidget *current = page == 0 ? singlePage(dialog) : multiPage(dialog);
    // Puts the multi-line tab in front in both rows, since openAddLine() goes through multiPage();
    // `current` still decides whose cancel button is pressed. The added row and the open child
    // give the cancel something to discard.
    addLine(openAddLine(dialog), u"line"_s);
    click(part<QPushButton>(current, u"cancelButton"_s));
    QCOMPARE(session.text(), QString());
    settle();
    QVERIFY(!dialog);
}

void TextFieldDialogTest::multiLineInsertsTextAreasAndStaysOpen()
{
    Session session;
    TextFieldDialog *dialog = open(session);
    QWidget *page = multiPage(dialog);
    auto *ok = part<QPushButton>(page, u"okButton"_s);

    click(ok);
    // With no rows the element is just the opening tag, a line break and the closing tag. The
    // untouched defaults show the mapping: height 10 becomes rows, width 40 becomes cols.
    const QString empty = u"<textarea rows=\"10\" name=\"S1\" cols=\"40\">\r\n</textarea>"_s;
    QCOMPARE(session.text(), empty);
    QVERIFY(dialog->isVisible());

    AddLineDialog *child = openAddLine(dialog);
    addLine(child, u"first"_s);
    addLine(child, QString());
    addLine(child, u"<b>last</b>"_s);
    part<QLineEdit>(page, u"areaNameEdit"_s)->setText(u"memo"_s);
    part<QLineEdit>(page, u"areaWidthEdit"_s)->setText(u"60"_s);
    part<QLineEdit>(page, u"areaHeightEdit"_s)->setText(u"5"_s);
    // Each row is followed by \r\n, so the empty second row shows up as a blank line between
    // "first" and the last row.
    const QString filled = u"<textarea rows=\"5\" name=\"memo\" cols=\"60\">\r\n"
                           u"first\r\n\r\n<b>last</b>\r\n</textarea>"_s;
    dialog->setPreviewShown(true); // the page in front's text area, rows added included
    QTRY_COMPARE(dialog->previewText(), filled);
    dialog->setPreviewShown(false);
    // Clicking twice shows that inserting clears neither the rows nor the fields, and that the
    // second block lands behind the first.
    click(ok);
    click(ok);

    QCOMPARE(session.text(), empty + filled + filled);
    QVERIFY(dialog->isVisible());
    QCOMPARE(items(linesOf(dialog)), (QStringList{u"first"_s, QString(), u"<b>last</b>"_s}));
}

void TextFieldDialogTest::addLineDialogAppendsAndSelects()
{
    Session session;
    TextFieldDialog *dialog = open(session);
    AddLineDialog *child = openAddLine(dialog);
    QVERIFY(child);
    QVERIFY(child->isVisible());
    // Unlike its parent, the child must not be modal, or the parent's own buttons could not be
    // used while it is open.
    QVERIFY(!child->isModal());
    QCOMPARE(child->windowTitle(), u"添加文本"_s);
    QCOMPARE(child->size(), QSize(380, 155));
    QCOMPARE(child->okButton()->text(), u"确定"_s);
    QCOMPARE(child->cancelButton()->text(), u"取消"_s);
    auto *edit = part<QLineEdit>(child, u"newLineEdit"_s);
    QCOMPARE(edit->text(), QString());
    QCOMPARE(edit->accessibleName(), u"加入的文本："_s);
    TestKit::screenshot(child, u"addline"_s);

    QListWidget *list = linesOf(dialog);
    QTest::keyClicks(edit, u"same"_s);
    click(child->okButton());
    // Pressed again without retyping: the field keeps its text, and a duplicate is appended and
    // not merged.
    click(child->okButton());
    QCOMPARE(items(list), (QStringList{u"same"_s, u"same"_s}));
    // The newest row is the whole selection: index 1 after two adds, index 2 after the third.
    QCOMPARE(list->selectedItems(), QList<QListWidgetItem *>{list->item(1)});
    QCOMPARE(edit->text(), u"same"_s);

    addLine(child, QString());
    QCOMPARE(items(list), (QStringList{u"same"_s, u"same"_s, QString()}));
    QCOMPARE(list->selectedItems(), QList<QListWidgetItem *>{list->item(2)});

    // Its cancel closes only the child.
    click(child->cancelButton());
    QVERIFY(!child->isVisible());
    QVERIFY(dialog->isVisible());
    // The rows were stored as they were added, so cancelling the child takes none of them back.
    QCOMPARE(list->count(), 3);
}

void TextFieldDialogTest::deleteRemovesTheSelectedLineOnly()
{
    Session session;
    TextFieldDialog *dialog = open(session);
    AddLineDialog *child = openAddLine(dialog);
    for (const QString &line : {u"a"_s, u"b"_s, u"c"_s})
        addLine(child, line);
    QListWidget *list = linesOf(dialog);
    auto *remove = part<QPushButton>(multiPage(dialog), u"deleteLineButton"_s);

    // Rows count from 0, so this selects "b".
    list->setCurrentRow(1);
    click(remove);
    QCOMPARE(items(list), (QStringList{u"a"_s, u"c"_s}));
    // The selection must not slide to a neighbour, or the next click on delete would remove that
    // row as well.
    QVERIFY(list->selectedItems().isEmpty());

    click(remove); // nothing selected: nothing to delete
    QCOMPARE(items(list), (QStringList{u"a"_s, u"c"_s}));

    // The list is now a, c, d with "d" selected, so one delete brings it back to a, c.
    addLine(child, u"d"_s);
    click(remove); // right after an add the new line is the selected one
    QCOMPARE(items(list), (QStringList{u"a"_s, u"c"_s}));
}

void TextFieldDialogTest::addLineDialogBelongsToItsParent()
{
    Session session;
    QPointer<TextFieldDialog> dialog = open(session);
    QPointer<AddLineDialog> child = openAddLine(dialog);

    // A second "添加" brings the open child forward instead of opening another.
    QCOMPARE(openAddLine(dialog), child.data());
    // Counts children of this type whether visible or not, so a second dialog that was created but
    // hidden would be noticed.
    QCOMPARE(dialog->findChildren<AddLineDialog *>().size(), 1);

    // The parent stays usable while the child is open.
    addLine(child, u"kept"_s);
    // Being the last one added, "gone" is the selected row, and the delete below removes it while
    // "kept" stays.
    addLine(child, u"gone"_s);
    userClick(part<QPushButton>(multiPage(dialog), u"deleteLineButton"_s));
    QCOMPARE(items(linesOf(dialog)), QStringList{u"kept"_s});
    userClick(part<QPushButton>(multiPage(dialog), u"okButton"_s));
    QCOMPARE(session.text(),
             u"<textarea rows=\"10\" name=\"S1\" cols=\"40\">\r\nkept\r\n</textarea>"_s);

    // After its own cancel, "添加" opens a fresh child.
    click(child->cancelButton());
    // The cancelled child has to be deleted before the next click, so that a new one is built and
    // the old one is not brought forward.
    settle();
    QVERIFY(!child);
    child = openAddLine(dialog);
    QVERIFY(child && child->isVisible());

    // Closing the parent through its frame takes the child with it.
    dialog->close();
    // Read before settle(), while the closed child still exists; afterwards the pointer is null
    // and could not be asked.
    QVERIFY(!child->isVisible());
    settle();
    QVERIFY(!child);
    QVERIFY(!dialog);
}

QTEST_MAIN(TextFieldDialogTest)
#include "tst_textfielddialog.moc"
