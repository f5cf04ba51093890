#include "TestKit.h"
#include "toolkit/SourceEditor.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

class SourceEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void reportsEveryChangeWithItsText();
    void loadingIsSilentAndKeepsNulBytes();
    void accessibleTextUsesQStringOffsets();
    void caretColumnFollowsEveryEdit();
};

void SourceEditorTest::reportsEveryChangeWithItsText()
{
    SourceEditor editor;
    QByteArrayList inserted, removed;
    connect(&editor, &SourceEditor::textInserted, this,
            [&](QByteArrayView text) { inserted << text.toByteArray(); });
    connect(&editor, &SourceEditor::textAboutToBeRemoved, this,
            [&](QByteArrayView text) { removed << text.toByteArray(); });
    QSignalSpy changed(&editor, &SourceEditor::contentChanged);

    editor.insertSnippet(u"<b>表</b>"_s);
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
    editor.insertSnippet(u"old"_s);
    inserted.clear();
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
    iface->editableTextInterface()->replaceText(0, 3, u"标题"_s);
    QCOMPARE(TestKit::wholeText(&editor), u"标题\r\n😀 two"_s);
}

void SourceEditorTest::caretColumnFollowsEveryEdit()
{
    // The column is counted from the last one known when that is nearer than the line start;
    // after every kind of edit and move it must still equal a count from the line start.
    SourceEditor editor;
    editor.resize(400, 200);
    editor.show();
    QSignalSpy moved(&editor, &SourceEditor::caretMoved);
    const auto send = [&](unsigned int message, unsigned long w = 0, long l = 0) {
        return editor.SendScintilla(message, w, l);
    };
    using B = QsciScintillaBase;
    int step = 0;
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
    const QByteArray line =
        QByteArray("<td>\xE8\xA1\xA8\xE6\xA0\xBC</td>").repeated(SourceEditor::VeryLongLine / 10);
    editor.loadUtf8("first\r\n" + line + "\r\nlast");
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
    editor.SendScintilla(B::SCI_SETSEL, here - 20, here + 20);
    editor.insertSnippet(u"替换"_s);
    check();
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
    for (const QList<QVariant> &report : std::as_const(positions)) {
        QCOMPARE(report.at(0).toInt(), 1);
        QCOMPARE(report.at(1).toInt(), 5);
    }
}

QTEST_MAIN(SourceEditorTest)
#include "tst_sourceeditor.moc"
