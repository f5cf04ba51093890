/*
 * Tests pair marking, jumping between pairs, folding and the Ctrl+/ comment toggle, on one small
 * page that mixes HTML and ASP. Marking and switching folding off are tested on a bare
 * SourceEditor; the commands, the shortcut and the preferences go through MainWindow. Positions
 * are offsets found by searching the text, while folds are checked by line numbers counted from 1.
 * Marking follows the caret after a delay, so a test either retries until it happens or calls
 * markPairNow.
 */
#include "app/MainWindow.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"

#include "core/ActionIds.h"
#include "dialogs/PreferencesDialog.h"
#include "toolkit/Settings.h"
#include "toolkit/SourceEditor.h"

#include <QCheckBox>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The fold tests rely on these line numbers: <div> is 3, "one" 4, the If 5, "two" 6, the End If 7
// and </div> 8. A line added or removed here shifts them.
const QString Page = u"<html>\r\n"
                     "<body>\r\n"
                     "<div class=\"box\">\r\n"
                     "  <p>one</p>\r\n"
                     "  <% If a Then %>\r\n"
                     "  <p>two</p>\r\n"
                     "  <% End If %>\r\n"
                     "</div>\r\n"
                     "</body>\r\n"
                     "</html>\r\n"_s;

// Gives the offset of the first match, or -1 if there is none. The text sought must be in the
// page, and its first occurrence must be the one meant, since callers add to the result without
// checking it.
qint64 at(const QString &text, const QString &what)
{
    return text.indexOf(what);
}

} // namespace

class PairsFoldingTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests and points QStandardPaths at test locations, away from the
    // user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void caretInATagMarksBothTagsOnceItRests();
    void marksGoWhenTheCaretLeaves();
    void jumpCommandMovesBetweenThePair();
    void foldCommandsHideAndShowLines();
    void foldingOffShowsEverything();
    void ctrlSlashTogglesAsOneUndoStep_data();
    void ctrlSlashTogglesAsOneUndoStep();
    void preferencesTurnBothOff();
};

void PairsFoldingTest::caretInATagMarksBothTagsOnceItRests()
{
    SourceEditor editor;
    editor.show();
    TestKit::setWholeText(&editor, Page);
    editor.placeCaret(at(Page, u"<div"_s) + 2);
    // Retries because the mark is set only after the caret has rested.
    QTRY_VERIFY(editor.firstIndicatorRun(SourceEditor::PairIndicator));
    const qint64 start = at(Page, u"<div"_s);
    // A run is a start and an end just past its last character. This one covers all 17 characters
    // of <div class="box">, attributes included, and stops before the line break.
    QCOMPARE(editor.firstIndicatorRun(SourceEditor::PairIndicator),
             std::pair(start, at(Page, u"\r\n  <p>one"_s)));
    // The second run is the end tag.
    editor.clearIndicator(SourceEditor::PairIndicator, 0, at(Page, u"</div>"_s));
    // Only the first run can be asked for, so the marks before </div> were cleared to bring up the
    // next one. "</div>" has 6 characters.
    QCOMPARE(editor.firstIndicatorRun(SourceEditor::PairIndicator),
             std::pair(at(Page, u"</div>"_s), at(Page, u"</div>"_s) + 6));
}

void PairsFoldingTest::marksGoWhenTheCaretLeaves()
{
    SourceEditor editor;
    editor.show();
    TestKit::setWholeText(&editor, Page);
    editor.placeCaret(at(Page, u"<p>one"_s) + 1);
    // Marks at once, without waiting for the caret to rest.
    editor.markPairNow();
    QVERIFY(editor.firstIndicatorRun(SourceEditor::PairIndicator));
    editor.placeCaret(at(Page, u"one"_s) + 1); // text between the tags
    QTRY_VERIFY(!editor.firstIndicatorRun(SourceEditor::PairIndicator));
    // Marking on demand between the tags must find nothing, so the old mark cannot come back this
    // way.
    editor.markPairNow();
    QVERIFY(!editor.firstIndicatorRun(SourceEditor::PairIndicator));
}

void PairsFoldingTest::jumpCommandMovesBetweenThePair()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    SourceEditor *editor = window.editor();
    TestKit::setWholeText(editor, Page);

    editor->placeCaret(at(Page, u"<body"_s) + 1);
    TestKit::trigger(window, ActionId::JumpToPair);
    // A jump lands on the "<" of the other tag, wherever in the first tag the caret was. Jumping
    // back therefore ends at the start of <body, one character before the place it set out from.
    QCOMPARE(editor->caretPosition(), at(Page, u"</body>"_s));
    TestKit::trigger(window, ActionId::JumpToPair);
    QCOMPARE(editor->caretPosition(), at(Page, u"<body"_s));

    // An ASP branch: If to End If across the blocks.
    editor->placeCaret(at(Page, u"If a"_s) + 1);
    TestKit::trigger(window, ActionId::JumpToPair);
    // For ASP blocks the target is the keyword itself, not the "<%" before it.
    QCOMPARE(editor->caretPosition(), at(Page, u"End If"_s));

    // Nowhere to go: the caret stays.
    editor->placeCaret(at(Page, u"one"_s) + 1);
    TestKit::trigger(window, ActionId::JumpToPair);
    QCOMPARE(editor->caretPosition(), at(Page, u"one"_s) + 1);
    QCOMPARE(ui.unexpected, 0);
}

void PairsFoldingTest::foldCommandsHideAndShowLines()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    SourceEditor *editor = window.editor();
    TestKit::setWholeText(editor, Page);
    QVERIFY(editor->foldingOn());

    // 折叠当前 on a line inside the div folds the div: its first line stays.
    editor->goToLine(4);
    TestKit::trigger(window, ActionId::FoldCurrent);
    QVERIFY(editor->isLineShown(3));
    QVERIFY(!editor->isLineShown(4));
    QVERIFY(!editor->isLineShown(7));
    QCOMPARE(editor->caretLine(), 3);
    TestKit::trigger(window, ActionId::FoldCurrent);
    QVERIFY(editor->isLineShown(4));

    // An ASP branch folds from its If to its End If; single lines do not.
    editor->goToLine(6);
    TestKit::trigger(window, ActionId::FoldCurrent);
    QCOMPARE(editor->caretLine(), 5);
    QVERIFY(!editor->isLineShown(6));
    QVERIFY(!editor->isLineShown(7));
    QVERIFY(editor->isLineShown(8));
    TestKit::trigger(window, ActionId::FoldCurrent);
    QVERIFY(editor->isLineShown(6));

    TestKit::trigger(window, ActionId::FoldAll);
    QVERIFY(editor->isLineShown(1));
    QVERIFY(!editor->isLineShown(2));
    TestKit::trigger(window, ActionId::UnfoldAll);
    for (int line = 1; line <= editor->lineCount(); ++line)
        QVERIFY(editor->isLineShown(line));

    // Each tab keeps its own folds.
    TestKit::trigger(window, ActionId::FoldAll);
    TestKit::trigger(window, ActionId::NewTab);
    // window.editor() now gives the new tab's editor, while the pointer taken earlier still
    // reaches the first tab, whose folds must be unchanged.
    QVERIFY(window.editor() != editor);
    QVERIFY(!editor->isLineShown(2));
    QCOMPARE(ui.unexpected, 0);
}

void PairsFoldingTest::foldingOffShowsEverything()
{
    SourceEditor editor;
    editor.show();
    TestKit::setWholeText(&editor, Page);
    editor.foldEverything();
    QVERIFY(!editor.isLineShown(2));
    // Done while lines are hidden on purpose: without a margin to open folds with, lines left
    // hidden would be out of the user's reach.
    editor.setFoldingOn(false);
    for (int line = 1; line <= editor.lineCount(); ++line)
        QVERIFY(editor.isLineShown(line));
    // Margin 2 must shrink to nothing. The 0L matches the long that SendScintilla returns, as
    // QCOMPARE wants both sides of one type.
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 2UL), 0L);
    editor.foldEverything(); // nothing to fold with
    QVERIFY(editor.isLineShown(2));
}

void PairsFoldingTest::ctrlSlashTogglesAsOneUndoStep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectTo");
    QTest::addColumn<QString>("commented");

    // Equal offsets mean a caret without a selection. Page is const and replace() works in place,
    // hence the copy. The indentation stays outside the comment marks. Offsets are cast to int
    // because a value must have the type of its column.
    QTest::newRow("markup line") << Page << int(at(Page, u"one"_s)) << int(at(Page, u"one"_s))
                                 << QString(Page).replace(u"  <p>one</p>"_s,
                                                          u"  <!-- <p>one</p> -->"_s);
    const QString asp = u"<%\r\nx = 1\r\ny = 2\r\n%>\r\n"_s;
    // The selection runs from offset 4 to 12, all of "x = 1" and just the "y" of the next line. A
    // line touched in part is commented whole.
    QTest::newRow("vbscript lines") << asp << int(at(asp, u"x"_s)) << int(at(asp, u"y"_s) + 1)
                                    << u"<%\r\n' x = 1\r\n' y = 2\r\n%>\r\n"_s;
    const QString script = u"<script>\n  var a = 1;\n</script>\n"_s;
    // Here and in the style row lines end in LF alone, and the comparison of the whole text shows
    // that the toggle keeps them so.
    QTest::newRow("javascript") << script << int(at(script, u"var"_s)) << int(at(script, u"var"_s))
                                << u"<script>\n  // var a = 1;\n</script>\n"_s;
    const QString style = u"<style>\np { color: red }\n</style>\n"_s;
    QTest::newRow("style") << style << int(at(style, u"p {"_s)) << int(at(style, u"p {"_s))
                           << u"<style>\n/* p { color: red } */\n</style>\n"_s;
}

void PairsFoldingTest::ctrlSlashTogglesAsOneUndoStep()
{
    QFETCH(QString, text);
    QFETCH(int, selectFrom);
    QFETCH(int, selectTo);
    QFETCH(QString, commented);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    window.activateWindow();
    // Qt matches a window's shortcuts only while that window is active, so the key must not be
    // sent before this.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    SourceEditor *editor = window.editor();
    TestKit::setWholeText(editor, text);
    editor->setFocus();
    editor->selectRange(selectFrom, selectTo);

    QTest::keySequence(editor, QKeySequence(Qt::CTRL | Qt::Key_Slash));
    QCOMPARE(TestKit::wholeText(editor), commented);
    // Kept because undo and redo may move the selection, and the second toggle has to work on the
    // same lines.
    const auto [start, end] = editor->selectedRange();
    // A single undo must restore the whole text. In the VBScript row that means the edits to both
    // lines form one step.
    editor->undo();
    QCOMPARE(TestKit::wholeText(editor), text);
    editor->redo();
    QCOMPARE(TestKit::wholeText(editor), commented);
    // Twice on the same lines: the very same text back.
    editor->showRange(start, end);
    QTest::keySequence(editor, QKeySequence(Qt::CTRL | Qt::Key_Slash));
    QCOMPARE(TestKit::wholeText(editor), text);
    QCOMPARE(ui.unexpected, 0);
}

void PairsFoldingTest::preferencesTurnBothOff()
{
    ScriptedUiServices ui;
    // Declared before the window, which gets its address, so it outlives the window.
    Settings settings; // in memory
    MainWindow window(&ui, &settings);
    window.show();
    TestKit::trigger(window, ActionId::Preferences);
    // The dialog is found after the command has returned, so the command must leave it open
    // without blocking.
    auto *dialog = window.findChild<PreferencesDialog *>();
    QVERIFY(dialog);
    // Both features start switched on; otherwise unticking them below would prove nothing.
    QVERIFY(dialog->pairMarkingCheck()->isChecked());
    QVERIFY(dialog->foldingCheck()->isChecked());
    dialog->pairMarkingCheck()->setChecked(false);
    dialog->foldingCheck()->setChecked(false);
    dialog->accept();
    // Accepting must reach two places: the tab already open and the settings object.
    QVERIFY(!window.editor()->pairMarking());
    QVERIFY(!window.editor()->foldingOn());
    QVERIFY(!settings.pairMarking() && !settings.folding());
    // A tab opened afterwards follows them too.
    TestKit::trigger(window, ActionId::NewTab);
    QVERIFY(!window.editor()->pairMarking());
    QVERIFY(!window.editor()->foldingOn());
    QCOMPARE(ui.unexpected, 0);
}

QTEST_MAIN(PairsFoldingTest)
#include "tst_pairs_folding.moc"
