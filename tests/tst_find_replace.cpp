/*
 * Drives the find and replace panel inside a real main window, through its menu actions, buttons
 * and keys, and checks the text, the selection and the notes that come back. Each test builds its
 * own Fixture, which shows a window and loads the text; a menu action then opens the panel, the
 * fields are filled, and a button, a key or a direct panel call does the search. The order
 * matters: opening the panel can take the search text or the search range from the editor's
 * selection, so a test selects first and types afterwards.
 */
#include "app/MainWindow.h"
#include "core/ActionIds.h"
#include "DialogDriving.h"
#include "document/FindReplacePanel.h"
#include "document/StatusBar.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/Settings.h"
#include "toolkit/SourceEditor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using TestKit::menuAction;

// A window with `text` as its document, shown so that the panel can take focus.
struct Fixture
{
    // The order of the members counts: the window needs the services, and the two pointers are
    // asked from the finished window. Both pointers belong to the window and end with it.
    ScriptedUiServices ui;
    MainWindow window{&ui};
    FindReplacePanel *panel = window.findPanel();
    SourceEditor *editor = window.editor();

    explicit Fixture(const QByteArray &utf8)
    {
        window.show();
        window.activateWindow();
        // Keyboard focus exists only in an active window, so the tests that press keys or check
        // the focus depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        editor->loadUtf8(utf8);
    }
    QByteArray text() const { return editor->utf8Text().toByteArray(); }
    QString selected() const { return editor->selectedText(); }
    // Finds a control by its object name. A name the panel does not use gives a null pointer, so
    // renaming a control there means changing it here too.
    template <typename T> T *child(const char *name) const
    {
        return panel->findChild<T *>(QString::fromLatin1(name));
    }
    // click() does nothing on a disabled button, so a button that is wrongly disabled shows up as
    // text or a selection that did not change.
    void click(const char *button) const { child<QPushButton>(button)->click(); }
    void check(const char *box, bool on) const { child<QCheckBox>(box)->setChecked(on); }
    void type(const char *combo, const QString &text) const
    {
        DialogDriving::typeInto(child<QComboBox>(combo), text);
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it
// supplies the rows for the slot of the same name without the ending.
class FindReplaceTest : public QObject
{
    Q_OBJECT

private slots:
    void findOpensThePanelWithFocusAndSelection();
    void findNextPreviousAndWrap();
    void countAndHighlightFollowTheSearch();
    void replaceAll_data();
    void replaceAll();
    void replaceAllIsOneUndoStep();
    void replaceStepsThroughMatches();
    void replaceAllInSelectionOnly();
    void badRegularExpressionIsShownAtTheField();
    void findNextWorksAfterThePanelCloses();
    void enterInTheFieldsFindsAndReplaces_data();
    void enterInTheFieldsFindsAndReplaces();
    void fieldsAndNoteAreHeardByScreenReaders();
    void historyKeepsTheLastTwenty();
    void redoIsEnabledOnlyWithSomethingToRedo();
    void goToLineMovesTheCaret();
    void shortcutsAreTheDesktops();
};

void FindReplaceTest::findOpensThePanelWithFocusAndSelection()
{
    Fixture f("<p>hello</p>\r\n<p>world</p>");
    QVERIFY(f.panel->isHidden());
    // The range 3 to 8 is "hello", after the three characters of <p>; the end is not included. A
    // selection within one line becomes the search text, while one over several lines becomes the
    // range to search.
    f.editor->selectRange(3, 8);
    menuAction(f.window, ActionId::Find)->trigger();
    QVERIFY(f.panel->isVisible());
    // An editable combo box and its line edit share the focus, so either one may be reported as
    // having it.
    QVERIFY(f.child<QComboBox>("findCombo")->hasFocus() ||
            QApplication::focusWidget() == f.child<QComboBox>("findCombo")->lineEdit());
    QCOMPARE(f.panel->searchText(), u"hello"_s);
    // Find and Replace open the same panel; the replace field and its buttons show only in replace
    // mode.
    QVERIFY(f.child<QComboBox>("replaceCombo")->isHidden());
    menuAction(f.window, ActionId::Replace)->trigger();
    QVERIFY(f.child<QComboBox>("replaceCombo")->isVisible());
    QVERIFY(f.child<QPushButton>("replaceAllButton")->isVisible());
    // Every field has a name a screen reader can say.
    for (const char *name : {"findCombo", "replaceCombo"})
        QVERIFY(!f.child<QComboBox>(name)->accessibleName().isEmpty());
}

void FindReplaceTest::findNextPreviousAndWrap()
{
    Fixture f("a <b>1</b>\r\n<B>2</B> <b>3</b>");
    menuAction(f.window, ActionId::Find)->trigger();
    f.type("findCombo", u"<b>"_s);
    f.click("findNextButton");
    // The matches start at 2, 12 and 21. The one at 12 is the upper-case <B>, which is found only
    // while case is ignored.
    QCOMPARE(f.editor->selectedRange().first, qint64(2));
    f.click("findNextButton");
    QCOMPARE(f.selected(), u"<B>"_s); // case ignored by default
    f.click("findNextButton");
    QCOMPARE(f.editor->selectedRange().first, qint64(21));
    // Past the last match: back to the first, with a note.
    f.click("findNextButton");
    QCOMPARE(f.editor->selectedRange().first, qint64(2));
    QCOMPARE(f.window.statusPanels()->note(), u"已到达末尾，从开头继续查找"_s);
    f.click("findPreviousButton");
    QCOMPARE(f.editor->selectedRange().first, qint64(21));
    QCOMPARE(f.window.statusPanels()->note(), u"已到达开头，从末尾继续查找"_s);

    // With case respected, going back from 21 has to pass over <B> at 12 and stop at 2.
    f.check("caseCheck", true);
    f.click("findPreviousButton");
    QCOMPARE(f.editor->selectedRange().first, qint64(2));

    // Without wrapping, the end is the end.
    f.check("wrapCheck", false);
    // A search that fails leaves the selection where it was, so the user does not lose the place.
    f.click("findPreviousButton");
    QCOMPARE(f.panel->messageText(), u"找不到“<b>”"_s);
    QCOMPARE(f.editor->selectedRange().first, qint64(2));
}

void FindReplaceTest::countAndHighlightFollowTheSearch()
{
    Fixture f("中文网页\r\n中文字 中文");
    menuAction(f.window, ActionId::Find)->trigger();
    f.type("findCombo", u"中文"_s);
    // Called directly so that the count belongs to the text just typed, whatever moment the panel
    // itself would choose for recounting.
    f.panel->refreshMatches();
    QCOMPARE(f.panel->matchCount(), 3);
    QCOMPARE(f.panel->messageText(), u"共 3 处匹配"_s);
    // Each match on screen carries the indicator; the text between does not.
    const long second = QByteArray("中文网页\r\n").size();
    // The indicator's value at a position is non-zero where a match is marked.
    auto marked = [&f](long position) {
        return f.editor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT,
                                       FindReplacePanel::MatchIndicator, position) != 0;
    };
    QVERIFY(marked(0));
    QVERIFY(marked(second));
    QVERIFY(!marked(QByteArray("中文").size()));
    // 中文网页 and 中文字 run on after 中文, so only the last 中文, between a space and the end of the text,
    // is a whole word.
    f.check("wholeWordCheck", true);
    f.panel->refreshMatches();
    QCOMPARE(f.panel->matchCount(), 1);
    QVERIFY(!marked(0));
    // Closing the panel takes the marks away.
    QTest::keyClick(f.child<QComboBox>("findCombo")->lineEdit(), Qt::Key_Escape);
    QVERIFY(f.panel->isHidden());
    // This is the start of that last match, byte 14 + 9 + 1 = 24, the one that still counted when
    // the panel was closed.
    QVERIFY(!marked(QByteArray("中文网页\r\n中文字 ").size()));
}

void FindReplaceTest::replaceAll_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("count");

    // $1 and \2 both stand for a captured group in the new text. Case is ignored here as well, so
    // the upper-case FONT pair is the second replacement.
    QTest::newRow("font into class")
        << QByteArray("<font color=\"red\">a</font>\r\n<FONT color=\"blue\">b</FONT>")
        << u"<font color=\"(\\w+)\">(.*?)</font>"_s << u"<span class=\"$1\">\\2</span>"_s << true
        << QByteArray("<span class=\"red\">a</span>\r\n<span class=\"blue\">b</span>") << 2;
    // The pattern sees the real line end, so a match may begin on one line and finish on the next.
    // Removing that line end joins the first two lines.
    QTest::newRow("Chinese across a CR LF")
        << QByteArray("中文\r\n网页\r\n中文") << u"文\\r\\n网"_s << u"文网"_s << true
        << QByteArray("中文网页\r\n中文") << 1;
    // Outside regular expression mode a dollar sign is ordinary text, both in what is searched and
    // in what is put in.
    QTest::newRow("plain text keeps dollars")
        << QByteArray("$a $a") << u"$a"_s << u"$1"_s << false << QByteArray("$1 $1") << 2;
    // An empty match takes up no text, so the search must move on by itself or it would find the
    // same place again. The count of 2 also shows that ^ matches at the start of every line, not
    // just of the text.
    QTest::newRow("zero-length matches")
        << QByteArray("ab\r\ncd") << u"^"_s << u"> "_s << true << QByteArray("> ab\r\n> cd") << 2;
}

void FindReplaceTest::replaceAll()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, find);
    QFETCH(QString, replace);
    QFETCH(bool, regex);
    QFETCH(QByteArray, expected);
    QFETCH(int, count);
    Fixture f(text);
    // The panel is opened in replace mode before anything is typed, since the replace field is
    // hidden until then.
    menuAction(f.window, ActionId::Replace)->trigger();
    f.check("regexCheck", regex);
    f.type("findCombo", find);
    f.type("replaceCombo", replace);
    f.click("replaceAllButton");
    QCOMPARE(f.text(), expected);
    QCOMPARE(f.panel->messageText(), u"已替换 %1 处"_s.arg(count));
    QCOMPARE(f.window.statusPanels()->note(), u"已替换 %1 处"_s.arg(count));
}

void FindReplaceTest::replaceAllIsOneUndoStep()
{
    const QByteArray original("x1 x2\r\nx3 y4");
    Fixture f(original);
    menuAction(f.window, ActionId::Replace)->trigger();
    f.type("findCombo", u"x"_s);
    f.type("replaceCombo", u"zz"_s);
    QCOMPARE(f.panel->replaceAll(), 3);
    QCOMPARE(f.text(), QByteArray("zz1 zz2\r\nzz3 y4"));
    // The menu actions are brought up to date through the event loop, so their state is polled and
    // not read at once.
    QTRY_VERIFY(menuAction(f.window, ActionId::Undo)->isEnabled());
    menuAction(f.window, ActionId::Undo)->trigger();
    // One undo must bring back all three replacements; if each were a step of its own, only the
    // last would be taken back.
    QCOMPARE(f.text(), original);
    QTRY_VERIFY(menuAction(f.window, ActionId::Redo)->isEnabled());
    menuAction(f.window, ActionId::Redo)->trigger();
    QCOMPARE(f.text(), QByteArray("zz1 zz2\r\nzz3 y4"));
}

void FindReplaceTest::replaceStepsThroughMatches()
{
    Fixture f("td td td");
    menuAction(f.window, ActionId::Replace)->trigger();
    f.type("findCombo", u"td"_s);
    f.type("replaceCombo", u"TH"_s);
    // The first press finds, the next ones replace what is selected and find on.
    f.click("replaceButton");
    QCOMPARE(f.text(), QByteArray("td td td"));
    QCOMPARE(f.selected(), u"td"_s);
    f.click("replaceButton");
    QCOMPARE(f.text(), QByteArray("TH td td"));
    QCOMPARE(f.editor->selectedRange().first, qint64(3));
    // The third press replaces the match at 3 and selects the one at 6. The fourth replaces that
    // one and finds no further td, which gives the message, even though the press did change the
    // text.
    f.click("replaceButton");
    f.click("replaceButton");
    QCOMPARE(f.text(), QByteArray("TH TH TH"));
    QCOMPARE(f.panel->messageText(), u"找不到“td”"_s);
}

void FindReplaceTest::replaceAllInSelectionOnly()
{
    Fixture f("a\r\n[a\r\na]\r\na");
    // A selection over several lines becomes the range when the panel opens.
    f.editor->selectRange(3, 9);
    menuAction(f.window, ActionId::Replace)->trigger();
    QVERIFY(f.child<QCheckBox>("inSelectionCheck")->isChecked());
    f.type("findCombo", u"a"_s);
    f.type("replaceCombo", u"bb"_s);
    f.panel->refreshMatches();
    QCOMPARE(f.panel->matchCount(), 2);
    QCOMPARE(f.panel->replaceAll(), 2);
    QCOMPARE(f.text(), QByteArray("a\r\n[bb\r\nbb]\r\na"));
    // The range grew with the text: a second run finds the new text, and nothing outside.
    f.type("findCombo", u"b"_s);
    f.type("replaceCombo", u"c"_s);
    // The range was 3 to 9 and now has to end at 11, since each a became two characters. With the
    // old end the last b, at 9, would be left out and the count would be 3.
    QCOMPARE(f.panel->replaceAll(), 4);
    QCOMPARE(f.text(), QByteArray("a\r\n[cc\r\ncc]\r\na"));
    // Finding stays inside too.
    f.type("findCombo", u"a"_s);
    // The a's on the first and last lines still exist, so failing here shows that wrapping, too,
    // keeps to the range. Unticking the box makes them reachable again.
    QVERIFY(!f.panel->findNext());
    f.check("inSelectionCheck", false);
    QVERIFY(f.panel->findNext());
}

void FindReplaceTest::badRegularExpressionIsShownAtTheField()
{
    const QByteArray original("(a) [b]");
    Fixture f(original);
    menuAction(f.window, ActionId::Replace)->trigger();
    f.check("regexCheck", true);
    f.type("findCombo", u"(a"_s);
    f.type("replaceCombo", u"x"_s);
    // An open group is an error in the pattern, not a search without hits, so the message and the
    // field's tool tip have to say so. Both replace paths must leave the text alone meanwhile.
    QVERIFY(!f.panel->findNext());
    QVERIFY(f.panel->messageText().startsWith(u"正则表达式有误"_s));
    QVERIFY(f.child<QComboBox>("findCombo")->toolTip().startsWith(u"正则表达式有误"_s));
    QCOMPARE(f.panel->replaceAll(), 0);
    f.click("replaceButton");
    QCOMPARE(f.text(), original);
    // Mended, it works again.
    f.type("findCombo", u"\\(a\\)"_s);
    // With the brackets escaped the pattern matches the text "(a)" itself, all three characters,
    // and only "[b]" remains behind the x.
    QCOMPARE(f.panel->replaceAll(), 1);
    QCOMPARE(f.text(), QByteArray("x [b]"));
}

void FindReplaceTest::findNextWorksAfterThePanelCloses()
{
    Fixture f("one two one two");
    menuAction(f.window, ActionId::Find)->trigger();
    f.type("findCombo", u"two"_s);
    QTest::keyClick(f.child<QComboBox>("findCombo")->lineEdit(), Qt::Key_Return);
    QCOMPARE(f.editor->selectedRange().first, qint64(4));
    QTest::keyClick(f.child<QComboBox>("findCombo")->lineEdit(), Qt::Key_Escape);
    QVERIFY(f.panel->isHidden());
    // The menu commands use the last search again, from the current selection, without bringing
    // the panel back. The two matches start at 4 and 12.
    menuAction(f.window, ActionId::FindNext)->trigger();
    QCOMPARE(f.editor->selectedRange().first, qint64(12));
    QVERIFY(f.panel->isHidden());
    menuAction(f.window, ActionId::FindPrevious)->trigger();
    QCOMPARE(f.editor->selectedRange().first, qint64(4));
}

void FindReplaceTest::enterInTheFieldsFindsAndReplaces_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Qt gives the main Return key and the keypad's Enter different key codes, and the keypad one
    // carries a modifier. A handler that knows only one of them fails in one row.
    QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("Enter on the keypad")
        << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void FindReplaceTest::enterInTheFieldsFindsAndReplaces()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Fixture f("td TD td");
    menuAction(f.window, ActionId::Replace)->trigger();
    f.type("findCombo", u"td"_s);
    // The key goes where the keyboard sends it: to an open pop-up, else to the focus.
    const auto press = [&] {
        QWidget *popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup : QApplication::focusWidget(), key, modifiers);
    };
    auto selectionStart = [&f] { return f.editor->selectedRange().first; };
    press();
    QCOMPARE(f.selected(), u"td"_s);
    QCOMPARE(selectionStart(), 0L);
    // A search started with Enter is stored in the settings and offered in the field's list as
    // well.
    QCOMPARE(f.window.settings()->findHistory(), QStringList{u"td"_s});
    QCOMPARE(f.child<QComboBox>("findCombo")->itemText(0), u"td"_s);
    press();
    QCOMPARE(selectionStart(), 3L);
    // 向上: Enter searches towards the start.
    f.child<QRadioButton>("upRadio")->setChecked(true);
    press();
    QCOMPARE(selectionStart(), 0L);
    QCOMPARE(f.panel->searchText(), u"td"_s);

    // Enter in 替换为 replaces the selected match and selects the next one.
    f.child<QRadioButton>("downRadio")->setChecked(true);
    f.child<QComboBox>("replaceCombo")->setFocus();
    f.type("replaceCombo", u"th"_s);
    // The td at 0 is still selected from the search before, so Enter replaces it at once and goes
    // on to TD at 3. The next press replaces TD in the same way.
    press();
    QCOMPARE(f.text(), QByteArray("th TD td"));
    QCOMPARE(f.selected(), u"TD"_s);
    QCOMPARE(f.window.settings()->replaceHistory(), QStringList{u"th"_s});
    press();
    QCOMPARE(f.text(), QByteArray("th th td"));

    // With the earlier searches offered under the field, Enter searches what was typed.
    f.child<QComboBox>("findCombo")->setFocus();
    // The history holds "td", which begins with "t", so the list opens. Enter must not take that
    // suggestion over the shorter text the user typed.
    f.type("findCombo", u"t"_s);
    QVERIFY(QApplication::activePopupWidget());
    press();
    QCOMPARE(f.panel->searchText(), u"t"_s);
    QCOMPARE(f.selected(), u"t"_s);
    // The selection was the td at 6, with no t after it, so the search wraps round to the t of the
    // first "th".
    QCOMPARE(selectionStart(), 0L);
}

void FindReplaceTest::fieldsAndNoteAreHeardByScreenReaders()
{
    Fixture f("<p>one</p> <p>two</p>");
    menuAction(f.window, ActionId::Replace)->trigger();
    auto *findCombo = f.child<QComboBox>("findCombo");
    auto *replaceCombo = f.child<QComboBox>("replaceCombo");
    auto *note = f.child<QLabel>("findMessageLabel");
    f.type("findCombo", u"<p>"_s);
    f.type("replaceCombo", u"<div>"_s);
    // A field holding text is still known by its caption; the text is its value.
    for (const auto &[combo, caption, text] : {std::tuple{findCombo, u"查找"_s, u"<p>"_s},
                                               std::tuple{replaceCombo, u"替换为"_s, u"<div>"_s}}) {
        QCOMPARE(TestKit::heard(combo), caption);
        QCOMPARE(TestKit::heard(combo, QAccessible::Value), text);
        QCOMPARE(TestKit::heard(combo->lineEdit()), caption);
    }

    // The note is read with its caption, and the search field carries it: a screen reader
    // speaks it there, where the user types.
    f.panel->refreshMatches();
    QCOMPARE(TestKit::heard(note), u"查找结果 共 2 处匹配"_s);
    // The same note is the description of the search field, so it has to be renewed with every new
    // result, a failed search and a bad pattern included.
    QCOMPARE(TestKit::heard(findCombo, QAccessible::Description), u"共 2 处匹配"_s);
    f.type("findCombo", u"<b>"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(TestKit::heard(note), u"查找结果 找不到“<b>”"_s);
    QCOMPARE(TestKit::heard(findCombo, QAccessible::Description), u"找不到“<b>”"_s);
    f.check("regexCheck", true);
    f.type("findCombo", u"(p"_s);
    f.panel->refreshMatches();
    QVERIFY(TestKit::heard(note).startsWith(u"查找结果 正则表达式有误"_s));
    QCOMPARE(TestKit::heard(findCombo, QAccessible::Description), f.panel->messageText());
    // Even with an error in the description the field keeps its caption as its name.
    QCOMPARE(TestKit::heard(findCombo), u"查找"_s);
}

void FindReplaceTest::historyKeepsTheLastTwenty()
{
    Fixture f("text");
    menuAction(f.window, ActionId::Find)->trigger();
    // None of these words is in the text, yet each goes into the history: a search counts when it
    // is made, not when it finds something. Of word0 to word24 the last twenty stay, word5 to
    // word24.
    for (int i = 0; i < 25; ++i) {
        f.type("findCombo", u"word%1"_s.arg(i));
        f.panel->findNext();
    }
    f.type("findCombo", u"word20"_s); // again: moves to the top, no duplicate
    f.panel->findNext();
    auto *combo = f.child<QComboBox>("findCombo");
    // Word20 was already in the list, so moving it up pushes nothing out. The count stays at 20
    // and word24, the newest before it, comes second.
    QCOMPARE(combo->count(), 20);
    QCOMPARE(combo->itemText(0), u"word20"_s);
    QCOMPARE(combo->itemText(1), u"word24"_s);
    QCOMPARE(f.window.settings()->findHistory().size(), 20);
    QCOMPARE(f.window.settings()->findHistory().constFirst(), u"word20"_s);
    // Rebuilding the list must not change what stands in the field.
    QCOMPARE(combo->currentText(), u"word20"_s);
}

void FindReplaceTest::redoIsEnabledOnlyWithSomethingToRedo()
{
    Fixture f("abc");
    QAction *redo = menuAction(f.window, ActionId::Redo);
    // The editor's pop-up menu is searched by object name for its redo entry. Both it and the menu
    // bar's entry are checked, as they have to agree.
    QAction *popupRedo = nullptr;
    for (QAction *action : f.window.editorPopupMenu()->actions()) {
        if (action->objectName() == QLatin1String(ActionId::Redo))
            popupRedo = action;
    }
    QVERIFY(redo && popupRedo);
    QVERIFY(!redo->isEnabled());
    f.editor->insertSnippet(u"x"_s);
    QTRY_VERIFY(menuAction(f.window, ActionId::Undo)->isEnabled());
    // An edit gives something to undo but nothing to redo; redo becomes available only after the
    // undo below.
    QVERIFY(!redo->isEnabled());
    menuAction(f.window, ActionId::Undo)->trigger();
    QTRY_VERIFY(redo->isEnabled());
    QVERIFY(popupRedo->isEnabled());
    redo->trigger();
    // The snippet went in at the caret, which stands at the start of a freshly loaded text.
    QCOMPARE(f.text(), QByteArray("xabc"));
    QTRY_VERIFY(!redo->isEnabled());
    QVERIFY(!popupRedo->isEnabled());
}

void FindReplaceTest::goToLineMovesTheCaret()
{
    QByteArray text;
    // Every line ends in CR LF, so an empty line follows the last one and the text has 501 lines.
    // That is the upper limit the dialog must offer.
    for (int i = 1; i <= 500; ++i)
        text += "line " + QByteArray::number(i) + "\r\n";
    Fixture f(text);
    menuAction(f.window, ActionId::GoToLine)->trigger();
    auto *dialog = f.window.findChild<QDialog *>(u"GoToLineDialog"_s);
    QVERIFY(dialog && dialog->isVisible());
    auto *spin = dialog->findChild<QSpinBox *>(u"lineSpin"_s);
    QCOMPARE(spin->maximum(), 501);
    QCOMPARE(spin->minimum(), 1);
    auto *label = qobject_cast<QLabel *>(dialog->findChild<QLabel *>());
    QCOMPARE(label->text(), u"行号（1 - 501）："_s);
    // The buddy ties the label to the number field, so the allowed range is announced with it.
    QCOMPARE(label->buddy(), spin);
    // Typed digits replace the old number only while it is selected; otherwise 400 would be added
    // to the digits already there.
    spin->selectAll();
    QTest::keyClicks(spin->findChild<QLineEdit *>(), u"400"_s);
    QTest::keyClick(spin, Qt::Key_Return);
    QCOMPARE(f.editor->caretLine(), 400);
    QCOMPARE(f.editor->caretColumn(), 1);
    // The line is on screen.
    const long first = f.editor->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long shown = f.editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    QVERIFY(first <= 399 && 399 < first + shown);
    // The closed dialog goes away through the event loop. Waiting for that matters, because the
    // lookup by name below could otherwise return the old dialog.
    QTRY_VERIFY(!f.window.findChild<QDialog *>(u"GoToLineDialog"_s));

    // Cancel leaves the caret alone.
    menuAction(f.window, ActionId::GoToLine)->trigger();
    dialog = f.window.findChild<QDialog *>(u"GoToLineDialog"_s);
    dialog->findChild<QSpinBox *>(u"lineSpin"_s)->setValue(3);
    dialog->findChild<QPushButton *>(u"cancelButton"_s)->click();
    // The value was changed to 3 before cancelling, so a dialog that moved the caret while the
    // number changes would fail here.
    QCOMPARE(f.editor->caretLine(), 400);
}

void FindReplaceTest::shortcutsAreTheDesktops()
{
    Fixture f("");
    const std::pair<const char *, QKeySequence> expected[] = {
        {ActionId::Find, QKeySequence(QKeySequence::Find)},
        // A plain X11 session binds nothing to Replace: the manual's Ctrl+H stands in.
        {ActionId::Replace, QKeySequence(QKeySequence::Replace).isEmpty()
                                ? QKeySequence(Qt::CTRL | Qt::Key_H)
                                : QKeySequence(QKeySequence::Replace)},
        {ActionId::GoToLine, QKeySequence(Qt::CTRL | Qt::Key_G)},
    };
    for (const auto &[id, key] : expected)
        QCOMPARE(menuAction(f.window, id)->shortcut(), key);
    // Find next and find previous may carry further keys from the platform, so only the presence
    // of F3 and Shift+F3 is asked for.
    QVERIFY(
        menuAction(f.window, ActionId::FindNext)->shortcuts().contains(QKeySequence(Qt::Key_F3)));
    QVERIFY(menuAction(f.window, ActionId::FindPrevious)
                ->shortcuts()
                .contains(QKeySequence(Qt::SHIFT | Qt::Key_F3)));
    // Redo has different keys on different desktops, sometimes more than one; each binding Qt
    // names for the running platform must work.
    for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::Redo))
        QVERIFY(menuAction(f.window, ActionId::Redo)->shortcuts().contains(key));
    // Ctrl+G belongs to 转到行 alone.
    int holders = 0;
    // On several platforms Qt's standard keys for find next include Ctrl+G. Two actions with the
    // same key make it ambiguous and neither is triggered, so the holders are counted over every
    // action in the window.
    for (QAction *action : f.window.findChildren<QAction *>())
        holders += action->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_G));
    QCOMPARE(holders, 1);
}

QTEST_MAIN(FindReplaceTest)
#include "tst_find_replace.moc"
