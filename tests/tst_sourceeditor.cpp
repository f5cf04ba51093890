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

QTEST_MAIN(SourceEditorTest)
#include "tst_sourceeditor.moc"
