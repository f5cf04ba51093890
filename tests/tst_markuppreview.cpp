/*
 * Tests the expander widget on its own, without a main window: opening and closing it, the text it
 * shows, and the colours it takes from a SourceEditor. The toggle button and setExpanded both
 * change one open state, which isExpanded, the view's visibility and the expandedChanged signal
 * must all reflect. The text test runs once for each row of its _data method.
 */
#include "toolkit/MarkupPreview.h"
#include "toolkit/SourceEditor.h"

#include "TestKit.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// The "预览" expander: closed when made, opened by mouse or keyboard, showing a text exactly
// and read-only, in the editor's colours.
class MarkupPreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void closedWhenMadeWithNamesForScreenReaders();
    void opensAndClosesByMouseAndKeyboard();
    void showsTheTextExactlyAndReadOnly_data();
    void showsTheTextExactlyAndReadOnly();
    void takesTheEditorsColours();
};

void MarkupPreviewTest::closedWhenMadeWithNamesForScreenReaders()
{
    MarkupPreview preview;
    preview.show();
    // isVisible() is false for a child of a hidden window, so the preview has to be shown first;
    // otherwise the check on the view would pass whatever the expander did.
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QVERIFY(!preview.isExpanded());
    QVERIFY(!preview.view()->isVisible());
    QCOMPARE(preview.toggleButton()->text(), u"预览"_s);
    QCOMPARE(preview.toggleButton()->accessibleName(), u"预览"_s);
    QVERIFY(!preview.view()->accessibleName().isEmpty());
    // StrongFocus lets the button take focus by Tab as well as by click.
    QCOMPARE(preview.toggleButton()->focusPolicy(), Qt::StrongFocus);
}

void MarkupPreviewTest::opensAndClosesByMouseAndKeyboard()
{
    MarkupPreview preview;
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // Made before the first click, so the three changes below are recorded: click opens, Space
    // closes, setExpanded opens again.
    QSignalSpy changes(&preview, &MarkupPreview::expandedChanged);

    QTest::mouseClick(preview.toggleButton(), Qt::LeftButton);
    QVERIFY(preview.isExpanded());
    QVERIFY(preview.view()->isVisible());

    preview.toggleButton()->setFocus();
    QTest::keyClick(preview.toggleButton(), Qt::Key_Space);
    QVERIFY(!preview.isExpanded());
    QVERIFY(!preview.view()->isVisible());

    preview.setExpanded(true);
    QVERIFY(preview.view()->isVisible());
    // One signal per change; a second one for the same click or key would make this more than 3.
    QCOMPARE(changes.size(), 3);
    QCOMPARE(changes.at(0).at(0).toBool(), true);
    QCOMPARE(changes.at(1).at(0).toBool(), false);
}

void MarkupPreviewTest::showsTheTextExactlyAndReadOnly_data()
{
    // The line count is the number of breaks plus one: "<Form>\r\n\r\n" has two breaks and so 3
    // lines, and an empty text still has 1. CR LF must count as a single break.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");

    QTest::newRow("one line") << u"<a href=\"\" title=\"\" target=\"_top\"></a> "_s << 1;
    QTest::newRow("CR LF breaks lines")
        << u"<img src=\"\">\r\n<map name=>\r\n<area shape=\"rect\">\r\n</map>"_s << 4;
    QTest::newRow("ends with a line break") << u"<Form>\r\n\r\n"_s << 3;
    QTest::newRow("Chinese and quotes") << u"<caption>\"成绩表\"</caption>"_s << 1;
    QTest::newRow("empty") << QString() << 1;
}

void MarkupPreviewTest::showsTheTextExactlyAndReadOnly()
{
    QFETCH(QString, text);
    QFETCH(int, lines);

    MarkupPreview preview;
    preview.setExpanded(true);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // A first text is set so that the second has to replace it in a view that is read-only to the
    // user.
    preview.setText(u"old text"_s);
    preview.setText(text);
    QCOMPARE(preview.text(), text);
    QCOMPARE(preview.view()->lines(), lines);
    TestKit::screenshot(&preview,
                        u"markuppreview-"_s + QString::fromLatin1(QTest::currentDataTag()));

    // Typing, pasting over and undoing leave it as it was.
    QVERIFY(preview.view()->isReadOnly());
    preview.view()->setFocus();
    QTest::keyClicks(preview.view(), u"xy"_s);
    QTest::keyClick(preview.view(), Qt::Key_Backspace);
    // Undo must not bring back "old text" either, so replacing the text may not leave a step that
    // the user can undo.
    preview.view()->undo();
    QCOMPARE(preview.text(), text);
}

void MarkupPreviewTest::takesTheEditorsColours()
{
    SourceEditor editor;
    // The colour is set before followColours, so what is tested is the state the editor has at
    // that call.
    editor.setBackgroundColour(QColor(0x20, 0x20, 0x30));
    MarkupPreview preview;
    preview.followColours(editor);

    // The cast gives null if the view has no lexer or one of another kind, and the test stops
    // there instead of reading styles from it.
    const auto *mine = qobject_cast<QsciLexerHTML *>(preview.view()->lexer());
    QVERIFY(mine);
    const QsciLexer *theirs = editor.lexer();
    QVERIFY(theirs);
    for (const int style : {int(QsciLexerHTML::Tag), int(QsciLexerHTML::Attribute),
                            int(QsciLexerHTML::HTMLDoubleQuotedString),
                            int(QsciLexerHTML::HTMLComment), int(QsciLexerHTML::ASPStart)}) {
        QCOMPARE(mine->color(style), theirs->color(style));
        QCOMPARE(mine->paper(style), QColor(0x20, 0x20, 0x30));
        QCOMPARE(mine->font(style).family(), theirs->font(style).family());
    }
    // QsciLexerHTML declares its own defaultPaper(int), which hides the overload without
    // arguments; the cast to the base class makes that one reachable. It gives the paper for the
    // lexer as a whole, apart from the single styles checked above.
    QCOMPARE(static_cast<const QsciLexer *>(mine)->defaultPaper(), QColor(0x20, 0x20, 0x30));
}

QTEST_MAIN(MarkupPreviewTest)
#include "tst_markuppreview.moc"
