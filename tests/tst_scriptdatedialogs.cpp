/*
 * Opens the script and date dialogs from the menu or by command, fills them in, and checks both
 * the preview and the text that lands in the document. A fixed date is put into Clock for the
 * whole run, since the date dialog builds its choices from the current day. Each test makes its
 * own Session, which holds the window, opens the dialogs and gives the document's text. The data
 * tables state the exact text expected, including line breaks and blanks.
 */
#include "core/ActionIds.h"
#include "core/Clock.h"
#include "DialogDriving.h"
#include "dialogs/DateDialog.h"
#include "dialogs/DropDownDialog.h"
#include "dialogs/ScriptDialog.h"
#include "dialogs/TextFieldDialog.h"

#include <QtTest>

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace DialogDriving;

namespace {

// Empty entries are kept, because the weekday list ends with two of them.
QStringList comboItems(const QComboBox *combo)
{
    QStringList texts;
    for (int index = 0; index < combo->count(); ++index)
        texts << combo->itemText(index);
    return texts;
}

} // namespace

// The clock source is shared by all the tests here, so one that changes it has to put the common
// date back.
class ScriptDateDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void scriptDialogOpensFromEveryMenuItem();
    void scriptDialogInsertsAndCloses_data();
    void scriptDialogInsertsAndCloses();
    void dateDialogOpensWithItsDesign_data();
    void dateDialogOpensWithItsDesign();
    void dateDialogInsertsAndCloses_data();
    void dateDialogInsertsAndCloses();
    void dateDialogOffersToday();
};

void ScriptDateDialogsTest::initTestCase()
{
    // A Tuesday: the dialog's forms of that day are the classic sample texts.
    Clock::setSource([] { return QDate(2005, 5, 31); });
}

// An empty function takes the fixed date away again.
void ScriptDateDialogsTest::cleanupTestCase()
{
    Clock::setSource({});
}

void ScriptDateDialogsTest::scriptDialogOpensFromEveryMenuItem()
{
    Session session;
    // 插入脚本, 插入JavaScript and 插入VBScript all open the same dialog.
    QCOMPARE(session.window.menuActions(QString::fromLatin1(ActionId::ScriptDialog)).size(), 3);
    // Items 0 to 2 are the three menu entries, and 3 is the same dialog reached through its
    // command.
    for (int item = 0; item < 4; ++item) {
        ScriptDialog *dialog =
            item < 3 ? session.openFromMenu<ScriptDialog>(ActionId::ScriptDialog, item)
                     : session.openByCommand<ScriptDialog>(ActionId::ScriptDialog);
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->windowTitle(), u"脚本设置"_s);
        QCOMPARE(dialog->size(), QSize(380, 316));
        auto *language = part<QComboBox>(dialog, u"scriptLanguageCombo"_s);
        QVERIFY(language->isEditable());
        QCOMPARE(comboItems(language), (QStringList{u"JavaScript"_s, u"JavaScript1.1"_s,
                                                    u"JavaScript1.2"_s, u"VBScript"_s}));
        QCOMPARE(language->currentText(), u"JavaScript"_s);
        QCOMPARE(language->accessibleName(), u"语言："_s);
        auto *content = part<QPlainTextEdit>(dialog, u"scriptContentEdit"_s);
        QCOMPARE(content->toPlainText(), QString());
        QCOMPARE(content->accessibleName(), u"内容："_s);
        // The text is typed only to be thrown away. The next round checks that the box starts
        // empty, so a cancelled dialog must not pass its content on to the next one.
        content->setPlainText(u"alert(\"你好\");"_s);
        click(dialog->cancelButton());
        // Lets the closed dialog go before the next round opens another.
        settle();
    }
    // Four cancelled dialogs have left the document empty.
    QCOMPARE(session.text(), QString());
}

// The language goes into the element twice, as it stands in the language attribute and after text/
// in the type. The body always has a line break before and after it.
void ScriptDateDialogsTest::scriptDialogInsertsAndCloses_data()
{
    QTest::addColumn<int>("item");      // the language chosen, or -1 for typed
    QTest::addColumn<QString>("typed"); // the language typed
    QTest::addColumn<QString>("body");  // as the edit box holds it
    QTest::addColumn<QString>("inserted");

    // An empty body still gets both breaks, which leaves one blank line between the tags.
    QTest::newRow("defaults") << 0 << QString() << QString()
                              << u"<script language=\"JavaScript\" type=\"text/JavaScript\">\r\n"
                                 u"\r\n</script>"_s;
    QTest::newRow("JavaScript1.1") << 1 << QString() << u"x=1;"_s
                                   << u"<script language=\"JavaScript1.1\" "
                                      u"type=\"text/JavaScript1.1\">\r\nx=1;\r\n</script>"_s;
    QTest::newRow("JavaScript1.2") << 2 << QString() << u"x=1;"_s
                                   << u"<script language=\"JavaScript1.2\" "
                                      u"type=\"text/JavaScript1.2\">\r\nx=1;\r\n</script>"_s;
    // VBScript follows the same pattern as the others and gets no special type.
    QTest::newRow("VBScript") << 3 << QString() << u"MsgBox \"hi\""_s
                              << u"<script language=\"VBScript\" type=\"text/VBScript\">\r\n"
                                 u"MsgBox \"hi\"\r\n</script>"_s;
    // Typed line breaks are CR LF in the document, like the snippet's own.
    QTest::newRow("several lines")
        << 0 << QString() << u"var a = 1;\n\nif (a < 2) alert(a);"_s
        << u"<script language=\"JavaScript\" type=\"text/JavaScript\">\r\n"
           u"var a = 1;\r\n\r\nif (a < 2) alert(a);\r\n</script>"_s;
    // A typed language gets its element by the same pattern instead of nothing.
    QTest::newRow("typed javascript") << -1 << u"javascript"_s << u"go();"_s
                                      << u"<script language=\"javascript\" "
                                         u"type=\"text/javascript\">\r\ngo();\r\n</script>"_s;
    // A language that is not in the list is taken as typed, with its capitals kept.
    QTest::newRow("typed JScript") << -1 << u"JScript"_s << QString()
                                   << u"<script language=\"JScript\" type=\"text/JScript\">\r\n"
                                      u"\r\n</script>"_s;
    // With nothing chosen and nothing typed, the element is still inserted, with an empty language
    // and a type that ends at the slash.
    QTest::newRow("emptied") << -1 << QString() << QString()
                             << u"<script language=\"\" type=\"text/\">\r\n\r\n</script>"_s;
}

void ScriptDateDialogsTest::scriptDialogInsertsAndCloses()
{
    QFETCH(int, item);
    QFETCH(QString, typed);
    QFETCH(QString, body);
    QFETCH(QString, inserted);

    Session session;
    // QPointer turns null when the dialog is deleted, which is how the end of the test can tell
    // that it is gone and not just hidden.
    QPointer<ScriptDialog> dialog = session.openFromMenu<ScriptDialog>(ActionId::ScriptDialog);
    auto *language = part<QComboBox>(dialog, u"scriptLanguageCombo"_s);
    if (item >= 0) {
        language->setCurrentIndex(item);
    } else {
        // The box opens with JavaScript in it, so it must be cleared first or the typed text would
        // be added to that.
        language->clearEditText();
        QTest::keyClicks(language, typed);
    }
    part<QPlainTextEdit>(dialog, u"scriptContentEdit"_s)->setPlainText(body);
    // The preview shows what 确定 then inserts.
    dialog->setPreviewShown(true);
    // The preview may be filled in a little later, so the comparison is tried again until it
    // matches or time runs out.
    QTRY_COMPARE(dialog->previewText(), inserted);
    dialog->setPreviewShown(false);
    click(dialog->okButton());

    // Read before settle(), so the text must already be in the document when the click returns.
    QCOMPARE(session.text(), inserted);
    settle();
    QVERIFY(!dialog);
}

void ScriptDateDialogsTest::dateDialogOpensWithItsDesign_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("menu item") << true;
    QTest::newRow("toolbar command") << false;
}

// Both routes must give the same dialog in the same starting state, hence one body for the two
// rows.
void ScriptDateDialogsTest::dateDialogOpensWithItsDesign()
{
    QFETCH(bool, fromMenu);
    Session session;
    DateDialog *dialog = fromMenu ? session.openFromMenu<DateDialog>(ActionId::DateDialog)
                                  : session.openByCommand<DateDialog>(ActionId::DateDialog);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->windowTitle(), u"日期"_s);
    QCOMPARE(dialog->size(), QSize(297, 244));
    auto *weekday = part<QComboBox>(dialog, u"weekdayCombo"_s);
    QVERIFY(weekday->isEditable());
    // The day's name in Chinese and in lower-case English, each with and without a comma, then two
    // empty entries.
    QCOMPARE(comboItems(weekday),
             (QStringList{u"星期二"_s, u"星期二,"_s, u"tuesday"_s, u"tuesday,"_s, u""_s, u""_s}));
    QCOMPARE(weekday->currentText(), u"星期二"_s);
    QCOMPARE(weekday->accessibleName(), u"星期格式："_s);
    auto *dates = part<QListWidget>(dialog, u"dateFormatList"_s);
    // May 31 tells the formats apart: 05 and 5 show whether the month is padded, and 31 cannot be
    // a month, so the last format clearly puts the day first.
    QCOMPARE(items(dates), (QStringList{u"2005-05-31"_s, u"05/31/05"_s, u"5/31/05"_s, u"05.31.05"_s,
                                        u"05.31.2005"_s, u"05-31-2005"_s, u"2005/05/31"_s,
                                        u"2005年05月31日"_s, u"31/05/05"_s}));
    // No date is chosen at the start, so confirming at once inserts a weekday alone.
    QVERIFY(dates->selectedItems().isEmpty());
    QCOMPARE(dates->accessibleName(), u"日期格式："_s);
}

// Weekday and date are joined by one blank even if either is missing. An empty weekday therefore
// gives a leading blank and no date a trailing one. The rows refer to the two lists checked above,
// for example row 7 for the date with Chinese characters.
void ScriptDateDialogsTest::dateDialogInsertsAndCloses_data()
{
    QTest::addColumn<int>("weekday"); // the item chosen, or -1 for typed
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("date"); // the row chosen, or -1 for none
    QTest::addColumn<QString>("inserted");

    QTest::newRow("星期二, first date") << 0 << QString() << 0 << u"星期二 2005-05-31"_s;
    QTest::newRow("星期二,") << 1 << QString() << 7 << u"星期二, 2005年05月31日"_s;
    QTest::newRow("tuesday") << 2 << QString() << 2 << u"tuesday 5/31/05"_s;
    QTest::newRow("tuesday,") << 3 << QString() << 4 << u"tuesday, 05.31.2005"_s;
    QTest::newRow("empty weekday") << 4 << QString() << 8 << u" 31/05/05"_s;
    QTest::newRow("second empty weekday") << 5 << QString() << 1 << u" 05/31/05"_s;
    // A typed weekday is used as it stands, though the list has no such form.
    QTest::newRow("typed weekday") << -1 << u"Tue"_s << 6 << u"Tue 2005/05/31"_s;
    QTest::newRow("no date chosen") << 0 << QString() << -1 << u"星期二 "_s;
}

void ScriptDateDialogsTest::dateDialogInsertsAndCloses()
{
    QFETCH(int, weekday);
    QFETCH(QString, typed);
    QFETCH(int, date);
    QFETCH(QString, inserted);

    Session session;
    QPointer<DateDialog> dialog = session.openFromMenu<DateDialog>(ActionId::DateDialog);
    auto *combo = part<QComboBox>(dialog, u"weekdayCombo"_s);
    if (weekday >= 0) {
        combo->setCurrentIndex(weekday);
    } else {
        combo->clearEditText();
        QTest::keyClicks(combo, typed);
    }
    // For -1 the list is not touched at all, so it keeps the empty selection it opened with.
    if (date >= 0) {
        auto *dates = part<QListWidget>(dialog, u"dateFormatList"_s);
        // A real click at the row's centre, in viewport coordinates, so the list's own selection
        // by mouse is used.
        QTest::mouseClick(dates->viewport(), Qt::LeftButton, {},
                          dates->visualItemRect(dates->item(date)).center());
    }
    dialog->setPreviewShown(true);
    QTRY_COMPARE(dialog->previewText(), inserted);
    dialog->setPreviewShown(false);
    click(dialog->okButton());

    QCOMPARE(session.text(), inserted);
    settle();
    QVERIFY(!dialog);
}

// A second date shows that the choices follow the clock and are not fixed texts.
void ScriptDateDialogsTest::dateDialogOffersToday()
{
    // Set before the dialog opens, so that its lists are built from this day.
    Clock::setSource([] { return QDate(2026, 12, 13); }); // a Sunday
    Session session;
    QPointer<DateDialog> dialog = session.openFromMenu<DateDialog>(ActionId::DateDialog);
    auto *weekday = part<QComboBox>(dialog, u"weekdayCombo"_s);
    QCOMPARE(comboItems(weekday),
             (QStringList{u"星期日"_s, u"星期日,"_s, u"sunday"_s, u"sunday,"_s, u""_s, u""_s}));
    QCOMPARE(weekday->currentText(), u"星期日"_s);
    auto *dates = part<QListWidget>(dialog, u"dateFormatList"_s);
    // The second and third entries are now alike, because December has two digits and needs no
    // padding. Both stay in the list, so the row numbers do not shift from day to day.
    QCOMPARE(items(dates), (QStringList{u"2026-12-13"_s, u"12/13/26"_s, u"12/13/26"_s,
                                        u"12.13.26"_s, u"12.13.2026"_s, u"12-13-2026"_s,
                                        u"2026/12/13"_s, u"2026年12月13日"_s, u"13/12/26"_s}));
    QTest::mouseClick(dates->viewport(), Qt::LeftButton, {},
                      dates->visualItemRect(dates->item(7)).center());
    click(dialog->okButton());
    // The weekday was left alone, so the one the dialog opened with is inserted, followed by row
    // 7.
    QCOMPARE(session.text(), u"星期日 2026年12月13日"_s);
    // Back to the date that the other tests expect.
    Clock::setSource([] { return QDate(2005, 5, 31); });
}

QTEST_MAIN(ScriptDateDialogsTest)
#include "tst_scriptdatedialogs.moc"
