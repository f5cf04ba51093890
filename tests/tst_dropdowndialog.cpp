/*
 * Drives the drop-down list dialog through its own widgets and compares the HTML that reaches the
 * editor with exact strings, CR LF line ends included. The test class has no fields: each test
 * body builds its own Session, opens the dialog through it and, where output matters, reads it
 * back with session.text(). The helpers find child widgets by object name, so renaming a widget
 * breaks these tests even if behaviour is unchanged. Where a dialog's lifetime is under test it is
 * held in a QPointer, and settle() has to run before that pointer is expected to be null.
 */
#include "core/ActionIds.h"
#include "DialogDriving.h"
#include "dialogs/AddOptionDialog.h"
#include "dialogs/DropDownDialog.h"

#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace DialogDriving;

namespace {

// Options and values live in two separate list widgets that are matched by row number alone, so
// the pairing tests read both this list and the one from valuesOf.
QListWidget *optionsOf(DropDownDialog *dialog)
{
    return part<QListWidget>(dialog, u"optionsList"_s);
}

QListWidget *valuesOf(DropDownDialog *dialog)
{
    return part<QListWidget>(dialog, u"valuesList"_s);
}

// Goes through the real button, then asks the dialog for its child. A second call while the child
// is open yields the same object, so a test may call this again without getting a second child.
AddOptionDialog *openAddOption(DropDownDialog *dialog)
{
    click(part<QPushButton>(dialog, u"addOptionButton"_s));
    return dialog->addOptionDialog();
}

// insert() types at the cursor and keeps text that is already there. Repeated calls therefore work
// only because the child empties both fields after an add: without that, adding A and then B would
// give "AB" as the second option.
void addRow(AddOptionDialog *child, const QString &option, const QString &value)
{
    part<QLineEdit>(child, u"newOptionEdit"_s)->insert(option);
    part<QLineEdit>(child, u"newValueEdit"_s)->insert(value);
    click(child->okButton());
}

// Returns row numbers instead of item pointers, so the selections of the two lists can be compared
// although their items are different objects.
QList<int> selectedRows(const QListWidget *list)
{
    QList<int> rows;
    for (const QListWidgetItem *item : list->selectedItems())
        rows << list->row(item);
    return rows;
}

} // namespace

class DropDownDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void opensWithItsDesign_data();
    void opensWithItsDesign();
    void confirmAtOnceInsertsAnEmptyListAndCloses();
    void multipleListStaysOpenForMore();
    void addOptionDialogAddsPairedRows();
    void rowsStayPaired();
    void addOptionDialogBelongsToItsParent();
    void previewFollowsAddedRowsAndStaysOpen();
};

// Qt Test pairs this with the slot of the same name without "_data" and runs that slot once for
// each row, so the two names have to stay in step.
void DropDownDialogTest::opensWithItsDesign_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("menu item") << true;
    QTest::newRow("toolbar command") << false;
}

void DropDownDialogTest::opensWithItsDesign()
{
    QFETCH(bool, fromMenu);
    Session session;
    DropDownDialog *dialog = fromMenu
                                 ? session.openFromMenu<DropDownDialog>(ActionId::DropDownDialog)
                                 : session.openByCommand<DropDownDialog>(ActionId::DropDownDialog);
    // The pointer is checked first because QVERIFY leaves the slot on failure, which keeps the
    // lines below from using null.
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->windowTitle(), u"下拉框"_s);
    QCOMPARE(dialog->size(), QSize(380, 326));
    QCOMPARE(part<QLineEdit>(dialog, u"selectNameEdit"_s)->text(), u"Combo1"_s);
    QCOMPARE(optionsOf(dialog)->count(), 0);
    QCOMPARE(valuesOf(dialog)->count(), 0);
    QCOMPARE(optionsOf(dialog)->accessibleName(), u"下拉框选项："_s);
    QCOMPARE(valuesOf(dialog)->accessibleName(), u"指定值："_s);
    auto *multiple = part<QCheckBox>(dialog, u"multipleCheck"_s);
    QCOMPARE(multiple->text(), u"是否多选项"_s);
    QVERIFY(!multiple->isChecked());
    QCOMPARE(part<QPushButton>(dialog, u"addOptionButton"_s)->text(), u"添加"_s);
    QCOMPARE(part<QPushButton>(dialog, u"deleteOptionButton"_s)->text(), u"删除"_s);
    QCOMPARE(dialog->okButton()->text(), u"确定"_s);
    QCOMPARE(dialog->cancelButton()->text(), u"取消"_s);

    // These rows are there for the screenshots: the first shows filled lists, the second the child
    // window beside them.
    AddOptionDialog *child = openAddOption(dialog);
    addRow(child, u"北京"_s, u"bj"_s);
    addRow(child, u"上海"_s, u"sh"_s);
    TestKit::screenshot(dialog, u"dropdown"_s);
    TestKit::screenshot(child, u"addoption"_s);
}

void DropDownDialogTest::confirmAtOnceInsertsAnEmptyListAndCloses()
{
    Session session;
    // A QPointer turns null when its object is destroyed, so the last check proves that the dialog
    // is deleted and not merely hidden.
    QPointer<DropDownDialog> dialog =
        session.openFromMenu<DropDownDialog>(ActionId::DropDownDialog);
    click(dialog->okButton());
    // With no options there is still a line break between the opening and the closing tag, and the
    // name is the preset Combo1. The text is already in place before settle() runs, so the
    // insertion is not deferred.
    QCOMPARE(session.text(), u"<select size=\"1\" name=\"Combo1\">\r\n</select>"_s);
    settle();
    QVERIFY(!dialog);
}

// The multiple box decides two things at once: the markup (size 8 and the multiple attribute
// against size 1) and whether confirming closes the dialog. Size 8 is not the row count, as there
// are three rows here.
void DropDownDialogTest::multipleListStaysOpenForMore()
{
    Session session;
    QPointer<DropDownDialog> dialog =
        session.openFromMenu<DropDownDialog>(ActionId::DropDownDialog);
    part<QLineEdit>(dialog, u"selectNameEdit"_s)->setText(u"city"_s);
    AddOptionDialog *child = openAddOption(dialog);
    addRow(child, u"A"_s, u"a"_s);
    addRow(child, u"B"_s, u"b"_s);
    addRow(child, u"C"_s, u"c"_s);
    click(part<QCheckBox>(dialog, u"multipleCheck"_s));
    // Two confirms in a row have to insert the same list twice, which shows that the first one
    // neither closes the dialog nor clears its rows.
    click(dialog->okButton());
    click(dialog->okButton());

    // The "指定值：" item is the value, the "下拉框选项：" item the shown text.
    const QString list = u"<select size=\"8\" name=\"city\" multiple>\r\n"
                         u"<option value=\"a\">\"A\"</option>\r\n"
                         u"<option value=\"b\">\"B\"</option>\r\n"
                         u"<option value=\"c\">\"C\"</option>\r\n"
                         u"</select>"_s;
    QCOMPARE(session.text(), list + list);
    QVERIFY(dialog->isVisible());
    QCOMPARE(items(optionsOf(dialog)), (QStringList{u"A"_s, u"B"_s, u"C"_s}));

    // Unchecked again, the next confirm inserts a single-choice list and closes.
    click(part<QCheckBox>(dialog, u"multipleCheck"_s));
    click(dialog->okButton());
    // The third list follows the second with no line break between them, hence "</select><select"
    // in the expected ending.
    QVERIFY(session.text().endsWith(u"</select><select size=\"1\" name=\"city\">\r\n"
                                    u"<option value=\"a\">\"A\"</option>\r\n"
                                    u"<option value=\"b\">\"B\"</option>\r\n"
                                    u"<option value=\"c\">\"C\"</option>\r\n"
                                    u"</select>"_s));
    settle();
    QVERIFY(!dialog);
}

void DropDownDialogTest::addOptionDialogAddsPairedRows()
{
    Session session;
    DropDownDialog *dialog = session.openFromMenu<DropDownDialog>(ActionId::DropDownDialog);
    AddOptionDialog *child = openAddOption(dialog);
    QVERIFY(child);
    QVERIFY(child->isVisible());
    QVERIFY(!child->isModal());
    QCOMPARE(child->windowTitle(), u"添加"_s);
    QCOMPARE(child->size(), QSize(309, 197));
    QCOMPARE(child->okButton()->text(), u"添加"_s);
    QCOMPARE(child->cancelButton()->text(), u"取消"_s);
    // These pointers stay usable across several adds because the child window remains open after
    // its add button is clicked.
    auto *optionEdit = part<QLineEdit>(child, u"newOptionEdit"_s);
    auto *valueEdit = part<QLineEdit>(child, u"newValueEdit"_s);
    QCOMPARE(optionEdit->accessibleName(), u"选项："_s);
    QCOMPARE(valueEdit->accessibleName(), u"指定值："_s);

    addRow(child, u"一"_s, u"1"_s);
    // addRow relies on both fields being empty again after an add.
    QCOMPARE(optionEdit->text(), QString());
    QCOMPARE(valueEdit->text(), QString());
    addRow(child, QString(), QString()); // an empty row counts too
    QCOMPARE(items(optionsOf(dialog)), (QStringList{u"一"_s, QString()}));
    QCOMPARE(items(valuesOf(dialog)), (QStringList{u"1"_s, QString()}));
    // The newest row becomes the selected one in both lists: after two adds that is row 1, counted
    // from zero. Deleting straight after an add depends on this.
    QCOMPARE(selectedRows(optionsOf(dialog)), QList<int>{1});
    QCOMPARE(selectedRows(valuesOf(dialog)), QList<int>{1});

    click(child->cancelButton()); // closes the child only
    QVERIFY(!child->isVisible());
    QVERIFY(dialog->isVisible());
    // The blank row is kept in the output as an option with an empty value and an empty quoted
    // text, so it is not filtered out on confirm.
    click(dialog->okButton());
    QCOMPARE(session.text(), u"<select size=\"1\" name=\"Combo1\">\r\n"
                             u"<option value=\"1\">\"一\"</option>\r\n"
                             u"<option value=\"\">\"\"</option>\r\n"
                             u"</select>"_s);
}

void DropDownDialogTest::rowsStayPaired()
{
    Session session;
    DropDownDialog *dialog = session.openFromMenu<DropDownDialog>(ActionId::DropDownDialog);
    AddOptionDialog *child = openAddOption(dialog);
    // The values are the lower-case options, so a row that slipped out of step, such as B beside
    // c, would show up at once in the comparisons below.
    for (const QString &row : {u"A"_s, u"B"_s, u"C"_s, u"D"_s})
        addRow(child, row, row.toLower());
    QListWidget *options = optionsOf(dialog);
    QListWidget *values = valuesOf(dialog);
    auto *remove = part<QPushButton>(dialog, u"deleteOptionButton"_s);

    // Right after an add, the new row is the one deleted.
    click(remove);
    QCOMPARE(items(options), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    QCOMPARE(items(values), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    // Deleting leaves no row selected, so a second click on the button does not eat into the list;
    // the check further down counts on this.
    QVERIFY(options->selectedItems().isEmpty());
    QVERIFY(values->selectedItems().isEmpty());

    // Choosing a row in either list chooses it in the other, and delete removes it from both.
    QTest::mouseClick(options->viewport(), Qt::LeftButton, {},
                      options->visualItemRect(options->item(0)).center());
    QCOMPARE(selectedRows(values), QList<int>{0});
    QTest::mouseClick(values->viewport(), Qt::LeftButton, {},
                      values->visualItemRect(values->item(1)).center());
    QCOMPARE(selectedRows(options), QList<int>{1});
    // Row 1 was chosen in the value list, yet B and b both go, leaving A with a and C with c.
    click(remove);
    QCOMPARE(items(options), (QStringList{u"A"_s, u"C"_s}));
    QCOMPARE(items(values), (QStringList{u"a"_s, u"c"_s}));

    click(remove); // nothing selected: nothing deleted
    QCOMPARE(items(options), (QStringList{u"A"_s, u"C"_s}));

    click(dialog->okButton());
    QCOMPARE(session.text(), u"<select size=\"1\" name=\"Combo1\">\r\n"
                             u"<option value=\"a\">\"A\"</option>\r\n"
                             u"<option value=\"c\">\"C\"</option>\r\n"
                             u"</select>"_s);
}

void DropDownDialogTest::addOptionDialogBelongsToItsParent()
{
    Session session;
    QPointer<DropDownDialog> dialog =
        session.openFromMenu<DropDownDialog>(ActionId::DropDownDialog);
    QPointer<AddOptionDialog> child = openAddOption(dialog);
    // Pressing the add button again has to hand back the open child, and the search through the
    // parent's children confirms that no second one was made.
    QCOMPARE(openAddOption(dialog), child.data());
    QCOMPARE(dialog->findChildren<AddOptionDialog *>().size(), 1);

    // The parent stays usable while the child is open.
    addRow(child, u"A"_s, u"a"_s);
    // The row just added is still selected, so this deletes A without a click in the list. Only B
    // can then appear in the inserted markup.
    userClick(part<QPushButton>(dialog, u"deleteOptionButton"_s));
    QCOMPARE(optionsOf(dialog)->count(), 0);
    addRow(child, u"B"_s, u"b"_s);
    // Ticking the box keeps the dialog open after the confirm, which the cancel step below needs.
    userClick(part<QCheckBox>(dialog, u"multipleCheck"_s));
    userClick(dialog->okButton());
    QCOMPARE(session.text(), u"<select size=\"8\" name=\"Combo1\" multiple>\r\n"
                             u"<option value=\"b\">\"B\"</option>\r\n"
                             u"</select>"_s);

    // Cancelling the parent takes the child with it.
    click(dialog->cancelButton());
    // The child is hidden at once but must still exist here, since it is dereferenced. Both
    // objects are expected to be gone only after settle().
    QVERIFY(!child->isVisible());
    settle();
    QVERIFY(!child);
    QVERIFY(!dialog);
}

void DropDownDialogTest::previewFollowsAddedRowsAndStaysOpen()
{
    Session session;
    DropDownDialog *dialog = session.openFromMenu<DropDownDialog>(ActionId::DropDownDialog);
    dialog->setPreviewShown(true);
    // The preview may catch up later than the change that caused it, so the QTRY macros keep
    // checking until it matches or their time runs out.
    QTRY_COMPARE(dialog->previewText(), u"<select size=\"1\" name=\"Combo1\">\r\n</select>"_s);
    AddOptionDialog *child = openAddOption(dialog);
    addRow(child, u"一"_s, u"1"_s);
    // Waiting for the multiple form before unticking again makes the preview go through a visible
    // change. Otherwise the last comparison could not show that it follows the box both ways.
    click(part<QCheckBox>(dialog, u"multipleCheck"_s));
    QTRY_VERIFY(
        dialog->previewText().startsWith(u"<select size=\"8\" name=\"Combo1\" multiple>"_s));
    click(part<QCheckBox>(dialog, u"multipleCheck"_s));
    const QString expected = u"<select size=\"1\" name=\"Combo1\">\r\n"
                             u"<option value=\"1\">\"一\"</option>\r\n"
                             u"</select>"_s;
    QTRY_COMPARE(dialog->previewText(), expected);
    TestKit::screenshot(dialog, u"dropdown-preview"_s);
    // The box is unticked, so this confirm closes the dialog, and the pointer is replaced below
    // before it is used again.
    click(dialog->okButton());
    QCOMPARE(session.text(), expected);

    // The next opening shows the preview at once; switched off, it stays off.
    dialog = session.openFromMenu<DropDownDialog>(ActionId::DropDownDialog);
    QVERIFY(dialog->isPreviewShown());
    // A shown preview makes the window taller than its plain 326 pixels; hiding it has to restore
    // the exact size.
    QVERIFY(dialog->height() > 326);
    dialog->setPreviewShown(false);
    QCOMPARE(dialog->size(), QSize(380, 326));
    click(dialog->cancelButton());
    dialog = session.openFromMenu<DropDownDialog>(ActionId::DropDownDialog);
    QVERIFY(!dialog->isPreviewShown());
    QCOMPARE(dialog->size(), QSize(380, 326));
}

// The test class is declared in a source file, so its moc output is included below; without it the
// Q_OBJECT members would be undefined at link time.
QTEST_MAIN(DropDownDialogTest)
#include "tst_dropdowndialog.moc"
