/*
 * Tests the dialogs as a user meets them: where focus starts, whether typed text survives, where
 * child windows open, what a screen reader hears and where file pickers begin. The tests that need
 * the whole program build a Session, open a dialog in its window by command id, drive the widgets
 * by object name, and then check the widgets, the document text or the requests recorded by the
 * scripted UI services. Functions ending in _data fill the rows that the test of the same name
 * fetches by column name. DialogIds feeds two of those tables, so its order matters. The clock is
 * fixed before the first test and released after the last.
 */
#include "core/ActionIds.h"
#include "core/Clock.h"
#include "DialogDriving.h"
#include "dialogs/AddLineDialog.h"
#include "dialogs/AddOptionDialog.h"
#include "dialogs/ChildDialog.h"
#include "document/StatusBar.h"
#include "toolkit/ColourButton.h"
#include "toolkit/FontChooserDialog.h"
#include "toolkit/QtUiServices.h"
#include "toolkit/WindowPlacement.h"

#include <QtTest>

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeView>

using namespace Qt::StringLiterals;
using namespace DialogDriving;

namespace {

// Every dialog a command opens, by its command.
const char *const DialogIds[] = {
    ActionId::HyperlinkDialog,
    ActionId::EmailLinkDialog,
    ActionId::AnchorDialog,
    ActionId::ImageDialog,
    ActionId::FlashDialog,
    ActionId::VideoDialog,
    ActionId::BackgroundSoundDialog,
    ActionId::FormDialog,
    ActionId::ButtonDialog,
    ActionId::LabelDialog,
    ActionId::TableCaptionDialog,
    ActionId::StylesheetLinkDialog,
    ActionId::TextFieldDialog,
    ActionId::DropDownDialog,
    ActionId::ScriptDialog,
    ActionId::DateDialog,
    ActionId::EditorBackgroundDialog,
    ActionId::AboutDialog,
    ActionId::ConvertEncoding,
};

// Opens the child dialog of `parent` as the user does: its page, then its 添加 button.
ChildDialog *openChild(QDialog *parent, const QString &button)
{
    if (auto *tabs = parent->findChild<QTabWidget *>())
        tabs->setCurrentIndex(tabs->count() - 1); // the text field's list is on its last page
    // The page switch has to come first, because the button may sit on a page that is hidden until
    // then. The result is null when the click opened no child, so callers verify it before use.
    click(part<QPushButton>(parent, button));
    return parent->findChild<ChildDialog *>();
}

// Falls back to the class name, so that a fault line or a failed focus comparison still says which
// kind of widget it met when no object name is set.
QString nameOf(const QWidget *widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// Gives every visible edit box of `window` a text of its own, so that what a screen reader
// hears can be told apart from an empty default.
void fillFields(QWidget *window)
{
    // The count starts anew on each call: the first box filled gets 值1, the second 值2.
    int n = 0;
    for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
        // Boxes on a tab page that is not showing count as invisible, so a caller has to fill
        // again after turning the page.
        if (!edit->isVisible() || edit->isReadOnly())
            continue;
        // The search also finds the line edits inside editable combo boxes and spin boxes. A combo
        // is filled through its own setter, and a spin box keeps its number, since free text is no
        // valid value there.
        if (auto *combo = qobject_cast<QComboBox *>(edit->parentWidget()))
            combo->setEditText(u"值%1"_s.arg(++n));
        else if (!qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            edit->setText(u"值%1"_s.arg(++n));
    }
}

// What a screen reader cannot learn from the visible labels, fields and value buttons of
// `window`: one line per fault.
QStringList unreadable(QWidget *window)
{
    // Faults are collected instead of stopping at the first, so one run lists them all. An empty
    // list means the window passed.
    QStringList faults;
    const auto fault = [&faults](const QWidget *widget, const QString &what) {
        faults << nameOf(widget) + u": "_s + what;
    };
    // The search goes through all descendants, which includes the widgets of child dialogs. The
    // window() comparison leaves those out, so a child dialog needs a call of its own.
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->window() != window)
            continue;
        // Qt owns the returned interface, so it is not deleted here.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(widget);
        if (!a) {
            fault(widget, u"no accessible interface"_s);
            continue;
        }
        const QString name = a->text(QAccessible::Name);
        const QString value = a->text(QAccessible::Value);
        // The order of the branches matters only for the inner line edits further down; a widget
        // that matches no branch needs nothing more than an interface.
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            // The ampersand marks the shortcut letter and is not spoken, so "&Name" is compared as
            // "Name".
            const QString shown = QString(label->text()).remove(u'&');
            // Containment is enough, because a label may be heard with more than it shows: a
            // status panel showing "4" is heard as "程序行数 4".
            if (!shown.isEmpty() && !name.contains(shown))
                fault(widget, u"shows \"%1\", heard as \"%2\""_s.arg(shown, name));
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            if (name.isEmpty())
                fault(widget, u"no name"_s);
            // The value must equal the text on show, which is why fillFields runs first: an empty
            // value would match an empty box and prove nothing.
            if (value != combo->currentText())
                fault(widget, u"shows \"%1\", value \"%2\""_s.arg(combo->currentText(), value));
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget)) {
            if (name.isEmpty())
                fault(widget, u"no name"_s);
            // The heard value may carry more than the box shows, but it must include the shown
            // text.
            if (!value.contains(spin->text()))
                fault(widget, u"shows \"%1\", value \"%2\""_s.arg(spin->text(), value));
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // This line edit belongs to a combo or spin box that the loop visits in its own right,
            // so checking it here would report a missing name that no listener meets.
            if (qobject_cast<QComboBox *>(edit->parentWidget()) ||
                qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
                continue; // heard through its box
            if (name.isEmpty())
                fault(widget, u"no name"_s);
            if (value != edit->text())
                fault(widget, u"shows \"%1\", value \"%2\""_s.arg(edit->text(), value));
        } else if (qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget) ||
                   qobject_cast<ColourButton *>(widget)) {
            // The cast relies on all three types deriving from QAbstractButton. A button without
            // text passes, since any name contains the empty string.
            const QString shown = static_cast<QAbstractButton *>(widget)->text().remove(u'&');
            if (!name.contains(shown))
                fault(widget, u"shows \"%1\", heard as \"%2\""_s.arg(shown, name));
        } else if (qobject_cast<QPlainTextEdit *>(widget) ||
                   qobject_cast<QAbstractItemView *>(widget)) {
            // For text areas and item views the name alone is checked; their contents are not
            // compared.
            if (name.isEmpty())
                fault(widget, u"no name"_s);
        }
    }
    return faults;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase before them and
// cleanupTestCase after. A slot ending in _data is not a test itself but runs ahead of its
// namesake to build the table.
class DialogFieldsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void comboBoxesKeepTheTypedText_data();
    void comboBoxesKeepTheTypedText();
    void focusStartsInTheFirstField_data();
    void focusStartsInTheFirstField();
    void childDialogFocusStartsInItsField_data();
    void childDialogFocusStartsInItsField();
    void fontDialogFocusStartsInTheFontName();
    void placementBesideAWindow_data();
    void placementBesideAWindow();
    void childDialogLeavesItsParentInSight_data();
    void childDialogLeavesItsParentInSight();
    void mainWindowIsReadable();
    void dialogsAreReadable_data();
    void dialogsAreReadable();
    void childAndFontDialogsAreReadable();
    void filePickerStartsWhereAskedAndShowsItsColumns_data();
    void filePickerStartsWhereAskedAndShowsItsColumns();
    void browseStartsInTheDocumentsFolder();
};

// A fixed date keeps what the date dialog offers the same on whatever day the tests run.
void DialogFieldsTest::initTestCase()
{
    Clock::setSource([] { return QDate(2005, 5, 31); }); // a Tuesday
}

void DialogFieldsTest::cleanupTestCase()
{
    // An empty source takes the place of the fixed date.
    Clock::setSource({});
}

void DialogFieldsTest::comboBoxesKeepTheTypedText_data()
{
    // The values streamed into a row must follow the order and types of these columns, and QFETCH
    // finds them by the names given here.
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("inserted"); // a part of the snippet that shows the typed text

    const auto row = [](const char *label, const char *id, const QString &combo,
                        const QString &typed, const QString &inserted) {
        QTest::newRow(label) << QByteArray(id) << combo << typed << inserted;
    };
    // Each box: a text that differs from an item only in case, and a prefix of an item.
    row("表域 method, case", ActionId::FormDialog, u"methodCombo"_s, u"get"_s, u"method=\"get\""_s);
    row("表域 method, prefix", ActionId::FormDialog, u"methodCombo"_s, u"PO"_s, u"method=\"PO\""_s);
    row("超连接 target, case", ActionId::HyperlinkDialog, u"targetCombo"_s, u"_BLANK"_s,
        u"target=\"_BLANK\""_s);
    row("超连接 target, prefix", ActionId::HyperlinkDialog, u"targetCombo"_s, u"_pa"_s,
        u"target=\"_pa\""_s);
    // The typed language shows up twice in this snippet, as the language and behind "text/" in the
    // type, so "Java" has to yield "text/Java" as well.
    row("脚本 language, case", ActionId::ScriptDialog, u"scriptLanguageCombo"_s, u"javascript"_s,
        u"<script language=\"javascript\" type=\"text/javascript\">"_s);
    row("脚本 language, prefix", ActionId::ScriptDialog, u"scriptLanguageCombo"_s, u"Java"_s,
        u"<script language=\"Java\" type=\"text/Java\">"_s);
    // The date snippet puts a space behind the weekday, and the expected text includes it.
    row("日期 weekday, case", ActionId::DateDialog, u"weekdayCombo"_s, u"TUESDAY,"_s,
        u"TUESDAY, "_s);
    row("日期 weekday, prefix", ActionId::DateDialog, u"weekdayCombo"_s, u"tues"_s, u"tues "_s);
    row("按钮 type, case", ActionId::ButtonDialog, u"buttonTypeCombo"_s, u"Submit"_s,
        u"type=\"Submit\""_s);
    row("按钮 type, prefix", ActionId::ButtonDialog, u"buttonTypeCombo"_s, u"res"_s,
        u"type=\"res\""_s);
    row("图片 align, case", ActionId::ImageDialog, u"alignCombo"_s, u"Middle"_s,
        u"align=\"Middle\""_s);
    row("图片 align, prefix", ActionId::ImageDialog, u"alignCombo"_s, u"bot"_s, u"align=\"bot\""_s);
}

// Checks the typed text at three moments: while the box has focus, after focus has left it, and in
// the snippet inserted by the OK button.
void DialogFieldsTest::comboBoxesKeepTheTypedText()
{
    QFETCH(QByteArray, id);
    QFETCH(QString, combo);
    QFETCH(QString, typed);
    QFETCH(QString, inserted);

    Session session;
    QDialog *dialog = openDialog(session.window, QString::fromLatin1(id));
    QVERIFY(dialog);
    auto *box = part<QComboBox>(dialog, combo);
    // Typed with the keyboard in the box, as the user does: completion only acts there.
    dialog->activateWindow();
    // Widgets get real keyboard focus only in an active window, so the focus check below would
    // fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    box->setFocus();
    // lineEdit() is null for a combo box that is not editable, so the rows may name editable boxes
    // only.
    QVERIFY(box->lineEdit()->hasFocus());
    box->clearEditText();
    QTest::keyClicks(box->lineEdit(), typed);
    // The comparison is case-sensitive, so "get" turned into an item spelled "GET" fails, and so
    // does "PO" lengthened to a whole item.
    QCOMPARE(box->lineEdit()->text(), typed); // nothing filled in behind the typing
    // Inline completion leaves the part it added selected, so a selection would give it away.
    QCOMPARE(box->lineEdit()->selectedText(), QString());
    // Leaving the box is the second moment at which a combo can swap the text for an item that
    // matches apart from case, hence the comparison again after the Tab.
    QTest::keyClick(box->lineEdit(), Qt::Key_Tab); // on to the next field
    QVERIFY(!box->lineEdit()->hasFocus());
    QCOMPARE(box->currentText(), typed);

    click(part<QPushButton>(dialog, u"okButton"_s));
    QVERIFY2(session.text().contains(inserted), qPrintable(session.text()));
}

void DialogFieldsTest::focusStartsInTheFirstField_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("field");

    // Matched to DialogIds by position: entry 0, urlEdit, belongs to HyperlinkDialog, and entry 7,
    // methodCombo, to FormDialog. A new dialog needs an entry at the same place in both arrays.
    const QString expected[] = {
        u"urlEdit"_s,
        u"textEdit"_s,
        u"anchorNameEdit"_s,
        u"pathEdit"_s,
        u"pathEdit"_s,
        u"pathEdit"_s,
        u"pathEdit"_s,
        u"methodCombo"_s,
        u"buttonTypeCombo"_s,
        u"labelTextEdit"_s,
        u"captionTextEdit"_s,
        u"pathEdit"_s,
        u"fieldNameEdit"_s,
        u"selectNameEdit"_s,
        u"scriptLanguageCombo"_s,
        u"weekdayCombo"_s,
        u"backgroundColourPicker"_s,
        u"okButton"_s, // 关于 has no field: its only button
        u"targetCombo"_s,
    };
    // Stops before the loop could read past the shorter array. It compares lengths only, so two
    // swapped entries show up as failures of their rows instead.
    QCOMPARE(std::size(expected), std::size(DialogIds));
    for (size_t i = 0; i < std::size(DialogIds); ++i)
        QTest::newRow(DialogIds[i]) << QByteArray(DialogIds[i]) << expected[i];
}

void DialogFieldsTest::focusStartsInTheFirstField()
{
    QFETCH(QByteArray, id);
    QFETCH(QString, field);

    Session session;
    QDialog *dialog = openDialog(session.window, QString::fromLatin1(id));
    QVERIFY(dialog);
    // focusWidget() names the widget that has the focus or would get it within this window, so the
    // dialog need not be active here.
    QVERIFY(dialog->focusWidget());
    QCOMPARE(nameOf(dialog->focusWidget()), field);

    // Typing right after opening goes into that field.
    if (auto *edit = qobject_cast<QLineEdit *>(dialog->focusWidget())) {
        // The exact comparison also demands that the field starts empty, or with its text selected
        // so that typing replaces it. Rows that start in a combo box or a button skip this block,
        // as the cast gives null.
        QTest::keyClicks(edit, u"abc"_s);
        QCOMPARE(edit->text(), u"abc"_s);
    }
}

void DialogFieldsTest::childDialogFocusStartsInItsField_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::newRow("添加文本") << QByteArray(ActionId::TextFieldDialog) << u"addLineButton"_s
                              << u"newLineEdit"_s;
    QTest::newRow("添加") << QByteArray(ActionId::DropDownDialog) << u"addOptionButton"_s
                          << u"newOptionEdit"_s;
}

// The parent stays open behind the child, and the focus is read from the child's own window, so
// the parent's focus has no part in the result.
void DialogFieldsTest::childDialogFocusStartsInItsField()
{
    QFETCH(QByteArray, id);
    QFETCH(QString, button);
    QFETCH(QString, field);

    Session session;
    QDialog *parent = openDialog(session.window, QString::fromLatin1(id));
    QVERIFY(parent);
    ChildDialog *child = openChild(parent, button);
    QVERIFY(child);
    QVERIFY(child->isVisible());
    QVERIFY(child->focusWidget());
    QCOMPARE(nameOf(child->focusWidget()), field);
}

void DialogFieldsTest::fontDialogFocusStartsInTheFontName()
{
    // Declared before the dialog, which holds a pointer to it: locals are destroyed in reverse
    // order, so the services outlive the dialog.
    ScriptedUiServices ui;
    FontChooserDialog dialog(CharFormat{}, &ui);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.focusWidget());
    QCOMPARE(nameOf(dialog.focusWidget()), u"fontCombo"_s);
}

void DialogFieldsTest::placementBesideAWindow_data()
{
    QTest::addColumn<QRect>("parent");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("corner");

    // The expected corners leave a gap of 8 to the parent. In the first row the parent ends at 100
    // + 400 = 500, so the child starts at 508 and ends at 808, within 1000.
    const QSize child(300, 200);
    // The screen is 0,0 1000x800 in every row.
    QTest::newRow("room on the right") << QRect(100, 100, 400, 300) << child << QPoint(508, 100);
    // On the right the child would run from 908 to 1208, past 1000. Below it starts at 100 + 300 +
    // 8 = 408 and ends at 608, which fits.
    QTest::newRow("right is full: below") << QRect(500, 100, 400, 300) << child << QPoint(500, 408);
    // Below would end at 758 + 200 = 958, past 800, so the child goes to the left at 500 - 8 - 300
    // = 192.
    QTest::newRow("right and below full: left")
        << QRect(500, 450, 400, 300) << child << QPoint(192, 450);
    // Right would end at 1058, below at 958, and left would start at -58. Above starts at 450 - 8
    // - 200 = 242.
    QTest::newRow("only above") << QRect(250, 450, 500, 300) << child << QPoint(250, 242);
    // There is room on the right, but a top at 700 would put the bottom at 900, so the child moves
    // up to 800 - 200 = 600.
    QTest::newRow("aligned with a parent that reaches below the screen")
        << QRect(100, 700, 300, 300) << child << QPoint(408, 600);
    // Left would start at -108 and above at -108 too. The right side is taken, and x is pulled
    // back from 908 to 1000 - 300 = 700, over the parent.
    QTest::newRow("no room anywhere: right, kept on the screen")
        << QRect(200, 100, 700, 650) << child << QPoint(700, 100);
}

// The screen is passed in as a rectangle, so the result does not depend on the display the tests
// run on.
void DialogFieldsTest::placementBesideAWindow()
{
    QFETCH(QRect, parent);
    QFETCH(QSize, size);
    QFETCH(QPoint, corner);
    QCOMPARE(WindowPlacement::beside(parent, size, QRect(0, 0, 1000, 800)), corner);
}

void DialogFieldsTest::childDialogLeavesItsParentInSight_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("moveToCorner"); // else where it opens, over the main window

    QTest::newRow("文本框, where it opens")
        << QByteArray(ActionId::TextFieldDialog) << u"addLineButton"_s << false;
    QTest::newRow("文本框, in the corner")
        << QByteArray(ActionId::TextFieldDialog) << u"addLineButton"_s << true;
    QTest::newRow("下拉框, in the corner")
        << QByteArray(ActionId::DropDownDialog) << u"addOptionButton"_s << true;
}

void DialogFieldsTest::childDialogLeavesItsParentInSight()
{
    QFETCH(QByteArray, id);
    QFETCH(QString, button);
    QFETCH(bool, moveToCorner);

    Session session;
    QDialog *parent = openDialog(session.window, QString::fromLatin1(id));
    QVERIFY(parent);
    // The frame is part of what is compared below, and its size is not settled until the window is
    // on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(parent));
    // The available area leaves out space reserved by the desktop, such as a task bar.
    const QRect screen = parent->screen()->availableGeometry();
    if (moveToCorner) {
        parent->move(screen.topLeft());
        QCoreApplication::processEvents();
        // Makes sure that the move took effect; otherwise the row would quietly test some other
        // position.
        QCOMPARE(parent->frameGeometry().topLeft(), screen.topLeft());
    }
    // Opened after the move, since the child is placed by where its parent stands at that time.
    ChildDialog *child = openChild(parent, button);
    QVERIFY(child);
    QVERIFY(QTest::qWaitForWindowExposed(child));
    // Frames are compared, title bars included. Rectangles that merely touch do not intersect.
    QVERIFY2(!child->frameGeometry().intersects(parent->frameGeometry()),
             qPrintable(u"child %1,%2 %3x%4 over parent %5,%6 %7x%8"_s.arg(child->x())
                            .arg(child->y())
                            .arg(child->width())
                            .arg(child->height())
                            .arg(parent->x())
                            .arg(parent->y())
                            .arg(parent->width())
                            .arg(parent->height())));
    QVERIFY(screen.contains(child->frameGeometry()));
}

void DialogFieldsTest::mainWindowIsReadable()
{
    Session session;
    QVERIFY(QTest::qWaitForWindowExposed(&session.window));
    SourceEditor *editor = session.window.editor();
    editor->insertSnippet(u"<p>\r\n一\r\n二\r\n三</p>"_s);
    QCoreApplication::processEvents(); // the status bar follows once the change is complete
    StatusBar *status = session.window.statusPanels();
    QCOMPARE(status->panelText(StatusBar::LineCount), u"4"_s);

    const QStringList faults = unreadable(&session.window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // A value is heard with its caption, and kept current.
    const auto heard = [&session](const QString &panel) {
        return QAccessible::queryAccessibleInterface(part<QWidget>(&session.window, panel))
            ->text(QAccessible::Name);
    };
    QCOMPARE(heard(u"lineCountPanel"_s), u"程序行数 4"_s);
    QCOMPARE(heard(u"caretLinePanel"_s), u"光标行位 4"_s);
    // One more break gives five lines and puts the caret at the start of the fifth. Columns count
    // from 1. Reading the panels a second time shows that the names follow the document and are
    // not set once.
    editor->insertSnippet(u"\r\n"_s);
    QCoreApplication::processEvents();
    QCOMPARE(heard(u"lineCountPanel"_s), u"程序行数 5"_s);
    QCOMPARE(heard(u"caretLinePanel"_s), u"光标行位 5"_s);
    QCOMPARE(heard(u"caretColumnPanel"_s), u"光标列位 1"_s);
    QCOMPARE(heard(u"encodingPanel"_s), u"编码 GBK"_s);
}

void DialogFieldsTest::dialogsAreReadable_data()
{
    // The command id serves as the row's label too, so a failure names its dialog.
    QTest::addColumn<QByteArray>("id");
    for (const char *id : DialogIds)
        QTest::newRow(id) << QByteArray(id);
}

void DialogFieldsTest::dialogsAreReadable()
{
    QFETCH(QByteArray, id);
    Session session;
    QDialog *dialog = openDialog(session.window, QString::fromLatin1(id));
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Has to follow the wait, because fields that are not yet visible are skipped.
    fillFields(dialog);
    QStringList faults = unreadable(dialog);
    // The check above covered the page the dialog opened on, taken to be page 0, so the loop
    // starts at 1. The fields of a newly shown page are still unfilled and are filled before they
    // are checked.
    if (auto *tabs = dialog->findChild<QTabWidget *>()) { // every page
        for (int page = 1; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            fillFields(dialog);
            faults += unreadable(dialog);
        }
    }
    if (auto *colour = dialog->findChild<ColourButton *>()) { // a changed colour is heard
        // The answer is queued before the click that asks for it. The components 20, 30 and 40 in
        // hexadecimal give the "#203040" expected at the end of the name.
        session.ui.colourAnswers << QColor(0x20, 0x30, 0x40);
        click(colour);
        QVERIFY(QAccessible::queryAccessibleInterface(colour)
                    ->text(QAccessible::Name)
                    .endsWith(u"#203040"_s));
        // The whole dialog is checked again, because the button's text and name must still agree
        // after the change.
        faults += unreadable(dialog);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void DialogFieldsTest::childAndFontDialogsAreReadable()
{
    Session session;
    for (const auto &[id, button] : {std::pair{ActionId::TextFieldDialog, u"addLineButton"_s},
                                     std::pair{ActionId::DropDownDialog, u"addOptionButton"_s}}) {
        QDialog *parent = openDialog(session.window, QString::fromLatin1(id));
        QVERIFY(parent);
        ChildDialog *child = openChild(parent, button);
        QVERIFY(child);
        QVERIFY(QTest::qWaitForWindowExposed(child));
        fillFields(child);
        const QStringList faults = unreadable(child);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // Rejecting the parent while its child is still open, then letting events run, clears both
        // away before the next pair is opened in the same session.
        parent->reject();
        settle();
    }

    // A format with a set font and colour gives the dialog values to be heard, so fillFields is
    // not needed for it.
    CharFormat format;
    format.fontName = u"DejaVu Sans Mono"_s;
    format.colour = QColor(0x12, 0x34, 0x56);
    FontChooserDialog dialog(format, &session.ui);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QStringList faults = unreadable(&dialog);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void DialogFieldsTest::filePickerStartsWhereAskedAndShowsItsColumns_data()
{
    QTest::addColumn<bool>("startWithFile"); // else with the folder
    QTest::addColumn<bool>("save");
    QTest::newRow("open, a folder") << false << false;
    QTest::newRow("open, a file") << true << false;
    QTest::newRow("save, a folder") << false << true;
}

void DialogFieldsTest::filePickerStartsWhereAskedAndShowsItsColumns()
{
    QFETCH(bool, startWithFile);
    QFETCH(bool, save);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString page = dir.filePath(u"a rather long name of a page.html"_s);
    {
        // The inner scope closes the file, so its content and time are final on disk before a
        // picker reads them.
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<p>page</p>");
    }
    const auto mode = save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen;
    // A picker that visited another folder first does not lead the next one there.
    QtUiServices::createFileDialog(nullptr, u"打开"_s, elsewhere.path(), {}, mode);
    const auto picker = QtUiServices::createFileDialog(
        nullptr, u"打开"_s, startWithFile ? page : dir.path(), {u"web文件 (*.html)"_s}, mode);
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, which gives one folder two spellings.
    QCOMPARE(QDir(picker->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
    // value(0) yields an empty string when nothing is selected, so that case fails the comparison
    // instead of reading past the list.
    if (startWithFile)
        QCOMPARE(QFileInfo(picker->selectedFiles().value(0)).fileName(),
                 u"a rather long name of a page.html"_s);

    // Shown without exec(), which would block the test. The column widths mean something only once
    // the view is laid out.
    picker->show();
    QVERIFY(QTest::qWaitForWindowExposed(picker.get()));
    // The tree view exists only in Qt's own file dialog; a native one has no such child and would
    // fail here.
    auto *view = picker->findChild<QTreeView *>();
    QVERIFY(view && view->isVisible());
    QHeaderView *header = view->header();
    QCOMPARE(header->count(), 4); // name, size, type, date
    for (int section = 0; section < header->count(); ++section) {
        QVERIFY(!header->isSectionHidden(section));
        QVERIFY2(header->sectionSize(section) >= header->sectionSizeHint(section),
                 qPrintable(u"column %1 is %2 wide, its caption needs %3"_s.arg(section)
                                .arg(header->sectionSize(section))
                                .arg(header->sectionSizeHint(section))));
        // The right edge of the column must lie within the viewport: one that starts at 500 and is
        // 100 wide needs a viewport of at least 600, or the user would have to scroll.
        QVERIFY2(header->sectionViewportPosition(section) + header->sectionSize(section) <=
                     view->viewport()->width(),
                 qPrintable(u"column %1 ends at %2 of %3"_s.arg(section)
                                .arg(header->sectionViewportPosition(section) +
                                     header->sectionSize(section))
                                .arg(view->viewport()->width())));
    }
    // The date column holds a date as the picker writes it.
    const QString date =
        QLocale::system().toString(QFileInfo(page).lastModified(), QLocale::ShortFormat);
    // Strictly wider than the text, as a cell needs some margin around it.
    QVERIFY(header->sectionSize(3) > view->fontMetrics().horizontalAdvance(date));
    picker->reject();
}

void DialogFieldsTest::browseStartsInTheDocumentsFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString page = dir.filePath(u"page.html"_s);
    {
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<p>page</p>");
    }
    Session session;
    // An empty optional is the answer of a user who leaves the picker without choosing.
    session.ui.openFileAnswers << std::nullopt;
    QDialog *dialog = openDialog(session.window, QString::fromLatin1(ActionId::FlashDialog));
    click(part<QPushButton>(dialog, u"browseButton"_s));
    QCOMPARE(session.ui.openRequests.last().initialPath, QString()); // no file yet: no folder
    dialog->reject();
    settle();

    // From here on the document has a file, and so a folder for the pickers to start in.
    QVERIFY(session.window.openAtStart(page));
    for (const char *id :
         {ActionId::FlashDialog, ActionId::HyperlinkDialog, ActionId::StylesheetLinkDialog}) {
        dialog = openDialog(session.window, QString::fromLatin1(id));
        QVERIFY(dialog);
        // Neither the clip nor its folder is created: the path only passes through the scripted
        // answer.
        const QString chosen = dir.filePath(u"media/clip.swf"_s);
        // Two answers for the two clicks below: the first picks the clip, the second chooses
        // nothing.
        session.ui.openFileAnswers << chosen << std::nullopt;
        click(part<QPushButton>(dialog, u"browseButton"_s));
        // From the second dialog on, this also shows that the clip chosen in the dialog before
        // does not carry over.
        QCOMPARE(session.ui.openRequests.last().initialPath, dir.path());
        // Within one opening the last choice wins, as before.
        click(part<QPushButton>(dialog, u"browseButton"_s));
        QCOMPARE(session.ui.openRequests.last().initialPath, chosen);
        dialog->reject();
        settle();
    }
    QCOMPARE(session.ui.unexpected, 0);
}

// Supplies main() with a QApplication. The moc file is included below because a class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(DialogFieldsTest)
#include "tst_dialog_fields.moc"
