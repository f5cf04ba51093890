/*
 * Drives the editor widget through its own calls, its signals, raw Scintilla messages and its
 * accessibility interface, and compares the results with values worked out separately. One case
 * opens real files in a whole window and rebuilds the text from accessibility events alone; the
 * others use a lone editor. Three units of length meet here: Scintilla positions are UTF-8 bytes,
 * accessibility offsets are UTF-16 units and caret columns are characters. The Chinese sample text
 * makes the byte counts differ from the other two, so mixing up the units shows as a failure.
 */
#include "document/DocumentController.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/SourceEditor.h"
#include "toolkit/SourceEditorAccessible.h"

#include <QAccessible>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The text a screen reader knows from the editor's events alone, and where it last heard the
// caret.
struct Heard
{
    // Seeded once from the interface, then changed by events only, so a missed or doubled event
    // leaves it different from the editor's text.
    QString text;
    // Stays -1 until a caret or update event arrives, which no real position can equal.
    int caret = -1;
    // Mismatches are noted here and the change is still applied, so a test can print them when the
    // final comparison fails.
    QStringList faults;
};
// At file scope because the listener is a plain function with no context of its own; a test must
// reset it before listening.
Heard heard;

// Applies one event to the heard copy. Positions and lengths are UTF-16 units, the same as QString
// indexes, so they are used unconverted.
void hear(QAccessibleEvent *event)
{
    // mid() stops at the end of the string, so a shorter result means the removal reaches past the
    // text. An insertion passes an empty removed string and cannot trip this check.
    const auto replace = [](int position, const QString &removed, const QString &inserted) {
        if (heard.text.mid(position, removed.size()).size() != removed.size())
            heard.faults << u"removal beyond the end at %1"_s.arg(position);
        heard.text.replace(position, removed.size(), inserted);
    };
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto *e = static_cast<QAccessibleTextInsertEvent *>(event);
        replace(e->changePosition(), {}, e->textInserted());
        break;
    }
    case QAccessible::TextRemoved: {
        const auto *e = static_cast<QAccessibleTextRemoveEvent *>(event);
        // The event must name exactly the text already heard at that place; a length check alone
        // would miss a removal reported at the wrong position.
        if (heard.text.mid(e->changePosition(), e->textRemoved().size()) != e->textRemoved())
            heard.faults << u"removed text differs at %1"_s.arg(e->changePosition());
        replace(e->changePosition(), e->textRemoved(), {});
        break;
    }
    // An update carries removal, insertion and caret together, so the caret is taken here as well.
    // Plain insertions and removals leave the heard caret alone.
    case QAccessible::TextUpdated: {
        const auto *e = static_cast<QAccessibleTextUpdateEvent *>(event);
        replace(e->changePosition(), e->textRemoved(), e->textInserted());
        heard.caret = e->cursorPosition();
        break;
    }
    case QAccessible::TextCaretMoved:
        heard.caret = static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition();
        break;
    default:
        break;
    }
}

// A page in the spirit of a small ASP site: CR LF, GBK, Chinese text, a branch.
QString aspPage(int rows, const QString &title)
{
    QString text = u"<%@ CodePage=936 %>\r\n<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" "
                   u"content=\"text/html; charset=gb2312\">\r\n<title>%1</title>\r\n</head>\r\n"
                   u"<body>\r\n"_s.arg(title);
    for (int row = 1; row <= rows; ++row)
        text += u"<% If Session(\"user\") <> \"\" Then %><p>第%1条：欢迎光临本站，全角标点。</p>"
                u"<% Else %><a href=\"login.asp\">登录</a><% End If %>\r\n"_s.arg(row);
    return text + u"</body>\r\n</html>\r\n"_s;
}

// The caret in UTF-16 code units, counted from the editor's own bytes.
int caretOffset(const SourceEditor *editor)
{
    // The position is a byte offset, so the bytes before it are decoded and the resulting units
    // counted: a Chinese character of three bytes counts one, an emoji of four bytes counts two.
    const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    return int(QString::fromUtf8(editor->utf8Text().first(caret)).size());
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the test of the same name.
class SourceEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void reportsEveryChangeWithItsText();
    void loadingIsSilentAndKeepsNulBytes();
    void accessibleTextUsesQStringOffsets();
    void accessibleTextFollowsTheShownDocument_data();
    void accessibleTextFollowsTheShownDocument();
    void caretColumnFollowsEveryEdit();
    void positionsCountBytes();
    void replaceRangeIsOneUndoStep_data();
    void replaceRangeIsOneUndoStep();
    void indicatorRunsMoveWithTheText();
    void reportsVerticalScrollsOnly();
};

void SourceEditorTest::reportsEveryChangeWithItsText()
{
    SourceEditor editor;
    // The signals pass views that do not own their bytes, so the handlers store copies.
    QByteArrayList inserted, removed;
    connect(&editor, &SourceEditor::textInserted, this,
            [&](QByteArrayView text) { inserted << text.toByteArray(); });
    connect(&editor, &SourceEditor::textAboutToBeRemoved, this,
            [&](QByteArrayView text) { removed << text.toByteArray(); });
    QSignalSpy changed(&editor, &SourceEditor::contentChanged);

    editor.insertSnippet(u"<b>表</b>"_s);
    // Selects the single character 表, which is three bytes long. The next snippet replaces it,
    // giving one removal and one insertion, and the undo gives one more of each: three insertions
    // and two removals in all.
    editor.selectRange(3, 4);
    editor.insertSnippet(u"格"_s);
    editor.undo();
    editor.settle();
    QCOMPARE(inserted, (QByteArrayList{"<b>\xE8\xA1\xA8</b>", "\xE6\xA0\xBC", "\xE8\xA1\xA8"}));
    QCOMPARE(removed, (QByteArrayList{"\xE8\xA1\xA8", "\xE6\xA0\xBC"}));
    // One settled report for the burst, once control is back in the event loop.
    QCOMPARE(changed.size(), 0);
    QVERIFY(changed.wait(1000));
    QCOMPARE(changed.size(), 1);
}

void SourceEditorTest::loadingIsSilentAndKeepsNulBytes()
{
    SourceEditor editor;
    QSignalSpy inserted(&editor, &SourceEditor::textInserted);
    QSignalSpy removed(&editor, &SourceEditor::textAboutToBeRemoved);
    // Gives the load some text to replace and an undo step to discard. Its own insertion report is
    // cleared so that only the load is measured.
    editor.insertSnippet(u"old"_s);
    inserted.clear();
    // The length is given explicitly, since a plain literal would end at the NUL after the first
    // letter.
    const QByteArray bytes("a\0b\r\nc", 6);
    editor.loadUtf8(bytes);
    QCOMPARE(editor.utf8Text().toByteArray(), bytes);
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(removed.size(), 0);
    QVERIFY(!editor.isUndoAvailable());
}

void SourceEditorTest::accessibleTextUsesQStringOffsets()
{
    SourceEditor editor;
    // Eleven UTF-16 units but nineteen bytes: three characters, CR LF, an emoji of two units, a
    // space and three letters. An interface that passed byte positions through would fail the
    // counts below.
    editor.insertSnippet(u"第一行\r\n😀 two"_s);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&editor);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), u"源代码编辑区"_s);
    QAccessibleTextInterface *text = iface->textInterface();
    QVERIFY(text);
    const QString whole = u"第一行\r\n😀 two"_s;
    QCOMPARE(text->characterCount(), int(whole.size()));
    QCOMPARE(text->cursorPosition(), int(whole.size()));
    QCOMPARE(text->text(5, 8), whole.mid(5, 3)); // the emoji is two UTF-16 units
    text->setSelection(0, 1, 3);
    QCOMPARE(editor.selectedText(), u"一行"_s);
    // Offsets 0 to 3 cover the first line without its CR LF, so the line break must survive the
    // replacement.
    iface->editableTextInterface()->replaceText(0, 3, u"标题"_s);
    QCOMPARE(TestKit::wholeText(&editor), u"标题\r\n😀 two"_s);
}

void SourceEditorTest::accessibleTextFollowsTheShownDocument_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("opened") << u"opened"_s;
    QTest::newRow("opened in the background") << u"background"_s;
    QTest::newRow("reloaded after an outside change") << u"reloaded"_s;
}

// After an open, a background load or a reload, a screen reader reads the page that shows,
// moves the caret in it, and hears every change of it.
void SourceEditorTest::accessibleTextFollowsTheShownDocument()
{
    QFETCH(QString, how);
    // The record outlives a single data row, so each row starts from an empty one.
    heard = {};
    SourceEditorAccessible::setListener(hear);
    // A failed check returns from the function at once, so the listener is removed by a guard. The
    // guard is declared before the window and therefore runs after the window is destroyed; hear()
    // may still be called until then, and touches only the file-scope record.
    const auto stopListening = qScopeGuard([] { SourceEditorAccessible::setListener(nullptr); });
    QTemporaryDir dir;
    const QString path = dir.filePath(u"index.asp"_s);
    // The background row needs a file above two million bytes, which 17000 rows provide; three
    // rows are enough for the others.
    const QString page = how == u"background" ? aspPage(17000, u"大页面"_s) : aspPage(3, u"首页"_s);
    TestKit::writeFile(path, TestKit::gbk(page));
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    SourceEditor *editor = window.editor();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(editor);
    QVERIFY(iface);
    QAccessibleTextInterface *text = iface->textInterface();
    QVERIFY(text);
    // The start-up page, as read before anything is opened.
    heard.text = text->text(0, text->characterCount());
    QCOMPARE(heard.text, TestKit::wholeText(editor));

    QString expected = page;
    // Success here does not mean the whole text is present: in the background row loading is still
    // under way when the call returns.
    QVERIFY(window.document()->openFile(path));
    if (how == u"background") {
        QVERIFY(QFileInfo(path).size() > 2 * 1000 * 1000);
        QVERIFY(window.document()->isLoading());
        // Partly arrived: the text read is the text shown.
        while (editor->utf8Text().isEmpty() && window.document()->showArrivedText()) {
        }
        QVERIFY(window.document()->isLoading());
        QVERIFY(!editor->utf8Text().isEmpty());
        QVERIFY(text->text(0, text->characterCount()) == TestKit::wholeText(editor));
        // Heard up to the last whole character (a piece may end inside one).
        const QString shown = TestKit::wholeText(editor);
        QVERIFY(shown.startsWith(heard.text));
        QVERIFY(shown.size() - heard.text.size() < 4);
        window.document()->finishLoading();
        QVERIFY(!window.document()->isLoading());
    } else if (how == u"reloaded") {
        editor->goToLine(4);
        expected = aspPage(5, u"改过的首页"_s);
        TestKit::writeFile(path, TestKit::gbk(expected));
        window.document()->checkDiskChange();
        // The document has no edits of its own, so the reload goes through without asking the
        // user.
        QVERIFY(ui.questions.isEmpty());
        QCOMPARE(editor->caretLine(), 4);
    }
    QCOMPARE(TestKit::wholeText(editor), expected);

    QCOMPARE(text->characterCount(), int(expected.size()));
    // Prints only the first 80 units on failure, because the page can be very large.
    QVERIFY2(text->text(0, text->characterCount()) == expected, qPrintable(text->text(0, 80)));
    QVERIFY2(heard.text == expected, qPrintable(heard.faults.join(u"; ")));
    // The text is compared before events are processed and the caret after, so text changes must
    // be heard at once while a caret report may wait for the event loop.
    QCoreApplication::processEvents();
    QCOMPARE(text->cursorPosition(), caretOffset(editor));
    QCOMPARE(heard.caret, caretOffset(editor));

    // The caret set through the interface moves the editor's, and is heard.
    const int target = int(expected.lastIndexOf(u"第"_s));
    text->setCursorPosition(target);
    QCOMPARE(caretOffset(editor), target);
    QCOMPARE(text->cursorPosition(), target);
    QCoreApplication::processEvents();
    QCOMPARE(heard.caret, target);
    QCOMPARE(text->text(target, target + 3), expected.mid(target, 3));

    // Edits of the new document are heard where they happen.
    editor->insertSnippet(u"表格"_s);
    // Takes back the second of the two characters just inserted, so one insertion stays and a
    // removal is heard too.
    editor->SendScintilla(QsciScintillaBase::SCI_DELETEBACK);
    editor->settle();
    expected.insert(target, u"表"_s);
    QCOMPARE(TestKit::wholeText(editor), expected);
    QVERIFY2(heard.text == expected, qPrintable(heard.faults.join(u"; ")));
    QVERIFY(heard.faults.isEmpty());
}

void SourceEditorTest::caretColumnFollowsEveryEdit()
{
    // The column is counted from the last one known when that is nearer than the line start;
    // after every kind of edit and move it must still equal a count from the line start.
    SourceEditor editor;
    editor.resize(400, 200);
    editor.show();
    QSignalSpy moved(&editor, &SourceEditor::caretMoved);
    // Default zeros let messages without arguments be sent by name alone.
    const auto send = [&](unsigned int message, unsigned long w = 0, long l = 0) {
        return editor.SendScintilla(message, w, l);
    };
    using B = QsciScintillaBase;
    int step = 0;
    // Compares the editor's column with Scintilla's own character count from the line start, plus
    // one because columns begin at 1. A failed QCOMPARE leaves only this lambda, so later steps
    // still run and the warning tells which step went wrong.
    const auto check = [&] {
        ++step;
        QCoreApplication::processEvents();
        const long caret = send(B::SCI_GETCURRENTPOS);
        const long lineStart = send(B::SCI_POSITIONFROMLINE, send(B::SCI_LINEFROMPOSITION, caret));
        const int expected = int(send(B::SCI_COUNTCHARACTERS, lineStart, caret)) + 1;
        if (editor.caretColumn() != expected)
            qWarning("after step %d", step);
        QCOMPARE(editor.caretColumn(), expected);
    };
    // Each cell is 15 bytes and 11 characters, so the line exceeds VeryLongLine in both units, by
    // about half and about a tenth.
    const QByteArray line =
        QByteArray("<td>\xE8\xA1\xA8\xE6\xA0\xBC</td>").repeated(SourceEditor::VeryLongLine / 10);
    editor.loadUtf8("first\r\n" + line + "\r\nlast");
    // The line starts at byte 7, after "first" and CR LF. Half the line plus 3 falls between
    // characters either way: 3 bytes into a cell for an even number of cells, 10 bytes in, just
    // after 格, for an odd number.
    send(B::SCI_GOTOPOS, 7 + line.size() / 2 + 3); // deep inside the very long line
    check();
    editor.insertSnippet(u"a"_s);
    check();
    editor.insertSnippet(u"表格"_s);
    check();
    send(B::SCI_DELETEBACK); // a backspace takes one character
    check();
    send(B::SCI_CHARLEFT);
    send(B::SCI_CHARLEFT);
    check();
    send(B::SCI_CLEAR); // the character after the caret
    check();
    send(B::SCI_CHARRIGHT);
    check();
    // Adds four bytes but two characters ahead of the caret, so the column must grow by 2, not 4.
    send(B::SCI_INSERTTEXT, 7, reinterpret_cast<long>("\xE8\xA1\xA8x")); // before, same line
    check();
    send(B::SCI_DELETERANGE, 0, 3); // on an earlier line
    check();
    send(B::SCI_DELETERANGE, 2, 6); // joins the first line with this one
    check();
    editor.insertSnippet(u"\r\nnew line "_s);
    check();
    send(B::SCI_DELETEBACK);
    check();
    editor.undo();
    check();
    editor.undo();
    check();
    editor.redo();
    check();
    send(B::SCI_HOME);
    check();
    send(B::SCI_LINEEND);
    check();
    send(B::SCI_LINEUP);
    check();
    const long here = send(B::SCI_GETCURRENTPOS);
    // The selection reaches to both sides of the caret, so the replacement removes text before it
    // as well as after it.
    editor.SendScintilla(B::SCI_SETSEL, here - 20, here + 20);
    editor.insertSnippet(u"替换"_s);
    check();
    // A column remembered from the old text must not carry over. Byte 6 is after two characters
    // and the document end is after "ab", so both give column 3, on different lines.
    editor.loadUtf8("\xE8\xA1\xA8\xE6\xA0\xBC\r\nab");
    send(B::SCI_GOTOPOS, 6);
    check();
    send(B::SCI_DOCUMENTEND);
    check();
    // The status bar hears of caret moves as before.
    QVERIFY(moved.size() > 0);

    // Caret reports give the column in characters, from this editor alone (a tab counts one).
    QSignalSpy positions(&editor, &QsciScintilla::cursorPositionChanged);
    editor.insertSnippet(u"\t表x"_s);
    QCoreApplication::processEvents();
    QVERIFY(!positions.isEmpty());
    // Lines and columns count from 0 in this signal. After "ab", the tab, 表 and x bring the column
    // to 5, and no report may carry an intermediate value.
    for (const QList<QVariant> &report : std::as_const(positions)) {
        QCOMPARE(report.at(0).toInt(), 1);
        QCOMPARE(report.at(1).toInt(), 5);
    }
}

// 表格 and 中 take three bytes each in UTF-8.
const QByteArray smallPage = "\xE8\xA1\xA8\xE6\xA0\xBC\r\n<p>\xE4\xB8\xAD</p>\r\nend";

// Byte layout of the sample: 表格 at 0 to 6, CR LF to 8, the paragraph to 18 with 中 at 11 to 14, CR
// LF to 20, and "end" to 23. Lines count from 1, and a line's end excludes its CR LF.
void SourceEditorTest::positionsCountBytes()
{
    SourceEditor editor;
    editor.loadUtf8(smallPage);
    QCOMPARE(editor.textLength(), qint64(smallPage.size()));
    QCOMPARE(editor.lineStart(1), qint64(0));
    QCOMPARE(editor.lineEnd(1), qint64(6));
    QCOMPARE(editor.lineStart(2), qint64(8));
    QCOMPARE(editor.lineEnd(2), qint64(18));
    QCOMPARE(editor.positionAfter(0), qint64(3));
    QCOMPARE(editor.positionAfter(6), qint64(8)); // a CR LF is one step
    // At the end of the text there is nothing to step over, so the position stays put.
    QCOMPARE(editor.positionAfter(editor.textLength()), editor.textLength());
    QCOMPARE(QString::fromUtf8(editor.utf8Range(11, 14)), u"中"_s);
    QVERIFY(editor.utf8Range(5, 5).isEmpty());

    editor.showRange(11, 14);
    QCOMPARE(editor.selectedRange(), std::pair(qint64(11), qint64(14)));
    QCOMPARE(editor.caretPosition(), qint64(14));
    editor.placeCaret(3);
    QCOMPARE(editor.selectedRange(), std::pair(qint64(3), qint64(3)));
    editor.goToPosition(20);
    QCOMPARE(editor.caretPosition(), qint64(20));
    QCOMPARE(editor.caretLine(), 3);
}

void SourceEditorTest::replaceRangeIsOneUndoStep_data()
{
    QTest::addColumn<SourceEditor::Caret>("caret");
    QTest::addColumn<qint64>("caretAfter");
    // The new text is ten bytes, three for the opening tag, three for 表 and four for the closing
    // tag, so it ends at 18.
    const qint64 end = 8 + QByteArray("<b>\xE8\xA1\xA8</b>").size();
    QTest::newRow("after the text") << SourceEditor::Caret::AfterText << end;
    QTest::newRow("at the start") << SourceEditor::Caret::AtStart << qint64(8);
}

void SourceEditorTest::replaceRangeIsOneUndoStep()
{
    QFETCH(SourceEditor::Caret, caret);
    QFETCH(qint64, caretAfter);
    SourceEditor editor;
    editor.loadUtf8(smallPage);
    // A selection elsewhere must neither be replaced nor survive: the edit goes by its byte range
    // and leaves a bare caret.
    editor.selectRange(0, 2);
    editor.replaceRange(8, 18, u"<b>表</b>"_s, caret);
    QCOMPARE(QString::fromUtf8(editor.utf8Text()), u"表格\r\n<b>表</b>\r\nend"_s);
    QCOMPARE(editor.selectedRange(), std::pair(caretAfter, caretAfter));
    editor.undo();
    QCOMPARE(editor.utf8Copy(), smallPage);
    // One undo restores the page and nothing is left to undo, so the replacement was a single step
    // and the load was none.
    QVERIFY(!editor.isUndoAvailable());
}

void SourceEditorTest::indicatorRunsMoveWithTheText()
{
    constexpr int indicator = 9;
    SourceEditor editor;
    editor.loadUtf8(smallPage);
    editor.defineIndicator(indicator, SourceEditor::IndicatorLook::StraightBox, Qt::blue, 30);
    QCOMPARE(editor.firstIndicatorRun(indicator), std::nullopt);
    editor.fillIndicator(indicator, 8, 18);
    QCOMPARE(editor.firstIndicatorRun(indicator), std::pair(qint64(8), qint64(18)));
    // Four bytes inserted ahead of the run shift both its ends by 4, from 8 and 18 to 12 and 22.
    editor.replaceRange(0, 0, u"<br>"_s);
    QCOMPARE(editor.firstIndicatorRun(indicator), std::pair(qint64(12), qint64(22)));
    editor.clearIndicator(indicator, 0, editor.textLength());
    QCOMPARE(editor.firstIndicatorRun(indicator), std::nullopt);
    // Runs at either end of the text.
    editor.fillIndicator(indicator, 0, 3);
    QCOMPARE(editor.firstIndicatorRun(indicator), std::pair(qint64(0), qint64(3)));
    // The search returns the first run, so this one has to go before the run at the end can be
    // found.
    editor.clearIndicator(indicator, 0, 3);
    editor.fillIndicator(indicator, 22, editor.textLength());
    QCOMPARE(editor.firstIndicatorRun(indicator), std::pair(qint64(22), editor.textLength()));
}

void SourceEditorTest::reportsVerticalScrollsOnly()
{
    SourceEditor editor;
    editor.resize(300, 150);
    editor.show();
    editor.loadUtf8(aspPage(200, u"滚动"_s).toUtf8());
    // Lets reports caused by showing and loading pass before the spy starts counting.
    QCoreApplication::processEvents();
    QSignalSpy scrolled(&editor, &SourceEditor::scrolledVertically);
    editor.horizontalScrollBar()->setValue(40);
    QCoreApplication::processEvents();
    QCOMPARE(scrolled.size(), 0);
    editor.verticalScrollBar()->setValue(50);
    QCoreApplication::processEvents();
    QCOMPARE(scrolled.size(), 1);
    const auto [start, end] = editor.rangeOnScreen(1);
    QCOMPARE(start, editor.lineStart(50)); // one line above the first shown, line 51
    QVERIFY(end > start && end < editor.textLength());
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the class is declared in this source file.
QTEST_MAIN(SourceEditorTest)
#include "tst_sourceeditor.moc"
