// A file with very long lines (minified pages, generated data) opens without laying out the
// whole line, says so once in the status bar, and still saves back byte for byte. The editing
// engine lays out only the head of such a line: positions after it show at its end, and no
// drawing reads past it. Timing is the benchmark's business (bench/), not this test's.
#include "app/MainWindow.h"
#include "document/DocumentController.h"
#include "document/StatusBar.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/SourceEditor.h"

#include <Qsci/qsciscintilla.h>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

using TestKit::readFile;
using TestKit::writeFile;

namespace {

// `size` bytes of markup with Chinese text (GBK) and no line break.
QByteArray longLine(qsizetype size)
{
    const QByteArray piece = "<td class=\"c\">\xB1\xED\xB8\xF1</td>";
    QByteArray line;
    while (line.size() < size)
        line += piece;
    return line;
}

} // namespace

class LongLinesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void veryLongLinesAreAnnouncedAndKeptWhole_data();
    void veryLongLinesAreAnnouncedAndKeptWhole();
    void typingInAVeryLongLineSavesExactly();
    void theEngineLaysOutOnlyTheHeadOfALine_data();
    void theEngineLaysOutOnlyTheHeadOfALine();
    void aClickAfterTheShownHeadGoesToTheLineEnd();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void LongLinesTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void LongLinesTest::veryLongLinesAreAnnouncedAndKeptWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("veryLong");
    const qsizetype over = SourceEditor::VeryLongLine + 1000;
    QTest::newRow("one line, no line end") << longLine(over) << true;
    QTest::newRow("between short lines, CR LF") << "<p>\r\n" + longLine(over) + "\r\n</p>\r\n"
                                                << true;
    QTest::newRow("CR line ends") << "a\r" + longLine(over) + "\rb" << true;
    QTest::newRow("many short lines, CR only") << QByteArray("ab\r").repeated(100000) << false;
    QTest::newRow("at the limit") << "<p>\n" + QByteArray(SourceEditor::VeryLongLine, 'x') +
                                         "\r\n</p>"
                                  << false;
    QTest::newRow("one byte over") << QByteArray(SourceEditor::VeryLongLine + 1, 'x') << true;
}

void LongLinesTest::veryLongLinesAreAnnouncedAndKeptWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, veryLong);
    const QString path = m_dir->filePath(u"page.html"_s);
    writeFile(path, bytes);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    QSignalSpy notices(window.document(), &DocumentController::notice);

    QVERIFY(window.openAtStart(path));

    QCOMPARE(window.editor()->hasVeryLongLines(), veryLong);
    QCOMPARE(window.editor()->isPlain(), veryLong);
    QCOMPARE(notices.size(), veryLong ? 1 : 0);
    if (veryLong) {
        QVERIFY(notices.constFirst().constFirst().toString().contains(u"很长的行"_s));
        QVERIFY(window.statusPanels()->note().contains(u"很长的行"_s));
    }
    QCOMPARE(window.editor()->caretLine(), 1);
    const QString copy = m_dir->filePath(u"copy.html"_s);
    QVERIFY(window.document()->saveToFile(copy));
    QCOMPARE(readFile(copy), bytes);

    // The next file with normal lines is coloured again, and nothing is announced.
    const QString normal = m_dir->filePath(u"normal.html"_s);
    writeFile(normal, "<p>x</p>\r\n");
    QVERIFY(window.openAtStart(normal));
    QVERIFY(!window.editor()->isPlain());
    QCOMPARE(notices.size(), veryLong ? 1 : 0);
    QCOMPARE(ui.unexpected, 0);
}

void LongLinesTest::typingInAVeryLongLineSavesExactly()
{
    const QByteArray line = longLine(SourceEditor::VeryLongLine * 3);
    const QString path = m_dir->filePath(u"page.html"_s);
    writeFile(path, line);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QVERIFY(window.openAtStart(path));
    SourceEditor *editor = window.editor();
    // In the shown head, and far into the hidden tail.
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 10L);
    QTest::keyClicks(editor, u"ab"_s);
    editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    editor->insertSnippet(u"表"_s);
    QCoreApplication::processEvents();
    QCOMPARE(editor->caretLine(), 1);
    QCOMPARE(window.document()->byteSize(), line.size() + 4);

    ui.saveFileAnswers.enqueue(path);
    QVERIFY(window.document()->saveDocumentAs());
    QCOMPARE(readFile(path), line.left(10) + "ab" + line.mid(10) + "\xB1\xED");
}

using Sci = QsciScintillaBase;

void LongLinesTest::theEngineLaysOutOnlyTheHeadOfALine_data()
{
    QTest::addColumn<QByteArray>("piece");
    QTest::addColumn<long>("cut"); // where the laid-out part ends, in bytes
    // 1000 bytes of one-byte characters; of three-byte ones the last whole character before.
    QTest::newRow("ASCII") << QByteArray("<td>x</td>") << 1000L;
    QTest::newRow("three-byte characters") << QByteArray("\xE8\xA1\xA8") << 999L;
}

void LongLinesTest::theEngineLaysOutOnlyTheHeadOfALine()
{
    QFETCH(QByteArray, piece);
    QFETCH(long, cut);
    QsciScintilla view;
    view.resize(600, 300);
    view.show();
    view.SendScintilla(Sci::SCI_SETCODEPAGE, 65001L);
    const QByteArray line = piece.repeated(6000 / piece.size());
    const QByteArray text = "<p>\n" + line + "\n</p>";
    view.SendScintilla(Sci::SCI_SETTEXT, 0UL, text.constData());
    const long start = 4, end = start + long(line.size());
    const auto x = [&](long position) {
        return view.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, position);
    };

    // No limit unless asked: the whole line is laid out.
    QCOMPARE(view.SendScintilla(Sci::SCI_GETLAYOUTLIMIT), 0L);
    QVERIFY(x(start + 4500) > x(start + cut));

    view.SendScintilla(Sci::SCI_SETLAYOUTLIMIT, 1000UL);
    QCOMPARE(view.SendScintilla(Sci::SCI_GETLAYOUTLIMIT), 1000L);
    const long xCut = x(start + cut);
    QVERIFY(xCut > x(start + 10));
    for (const long position : {start + cut + 3, start + 4500, end})
        QCOMPARE(x(position), xCut);
    // Wrapped, the line takes the rows of its laid-out part; its tail is on the last of them.
    view.SendScintilla(Sci::SCI_SETWRAPMODE, long(Sci::SC_WRAP_CHAR));
    view.viewport()->grab(); // lines on screen are wrapped as they are drawn
    const long rows = view.SendScintilla(Sci::SCI_WRAPCOUNT, 1UL);
    QVERIFY(rows > 1);
    QVERIFY(rows < 20);
    QCOMPARE(view.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, end),
             view.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, start + cut));
    view.SendScintilla(Sci::SCI_SETWRAPMODE, long(Sci::SC_WRAP_NONE));

    // Drawing with the caret, a selection, an indicator and braces across the cut reads
    // nothing past what is laid out. The grabs below are a smoke test for the sanitizer
    // build, which checks the memory they touch; what they show is not compared here.
    view.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(start + 500), end);
    view.SendScintilla(Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start + 800), 3000L);
    view.SendScintilla(Sci::SCI_BRACEHIGHLIGHT, static_cast<unsigned long>(start + 10),
                       start + 5000);
    view.SendScintilla(Sci::SCI_SETCARETSTYLE, long(Sci::CARETSTYLE_BLOCK));
    QVERIFY(!view.viewport()->grab().isNull());
    view.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(end), end);
    QVERIFY(!view.viewport()->grab().isNull());

    // Taking the limit off lays the line out whole again.
    view.SendScintilla(Sci::SCI_SETLAYOUTLIMIT, 0UL);
    QCOMPARE(view.SendScintilla(Sci::SCI_GETLAYOUTLIMIT), 0L);
    QVERIFY(x(start + 4500) > xCut);
    QCOMPARE(view.SendScintilla(Sci::SCI_GETLENGTH), long(text.size()));

    // A line within the limit that grows past it is cut from then on, also where it is
    // drawn with virtual space after its end.
    view.SendScintilla(Sci::SCI_SETLAYOUTLIMIT, 1000UL);
    view.SendScintilla(Sci::SCI_SETTEXT, 0UL,
                       QByteArray("<p>\n" + line.left(cut) + "\n</p>").constData());
    QVERIFY(x(start + cut) > x(start + 10)); // laid out whole: it ends before the limit
    const QByteArray more = line.mid(cut, 1500);
    view.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(start + cut),
                       more.constData());
    const long grownEnd = start + cut + long(more.size());
    const long xGrownCut = x(start + cut);
    QCOMPARE(x(grownEnd), xGrownCut);
    QCOMPARE(x(start + cut + 600), xGrownCut);
    view.SendScintilla(Sci::SCI_SETVIRTUALSPACEOPTIONS, long(Sci::SCVS_USERACCESSIBLE));
    view.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(grownEnd), grownEnd);
    view.SendScintilla(Sci::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, 4L);
    QVERIFY(!view.viewport()->grab().isNull()); // sanitizer smoke test, as above
}

void LongLinesTest::aClickAfterTheShownHeadGoesToTheLineEnd()
{
    const QByteArray line = longLine(SourceEditor::VeryLongLine * 3);
    const QString path = m_dir->filePath(u"page.html"_s);
    writeFile(path, "<p>\r\n" + line + "\r\n</p>");
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QVERIFY(window.openAtStart(path));
    SourceEditor *editor = window.editor();
    QCOMPARE(editor->SendScintilla(Sci::SCI_GETLAYOUTLIMIT), long(SourceEditor::VeryLongLine));
    const long lineStart = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, 1UL);
    const long lineEnd = editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, 1UL);
    QVERIFY(lineEnd - lineStart > 3 * SourceEditor::VeryLongLine);
    // The caret anywhere after the shown head stands where that head ends.
    const auto x = [&](long position) {
        return editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, position);
    };
    const long xHeadEnd = x(lineStart + SourceEditor::ShownOfLongLine + 100);
    QCOMPARE(x(lineStart + SourceEditor::VeryLongLine + 10), xHeadEnd);
    QCOMPARE(x(lineEnd), xHeadEnd);

    // A click to the right of the head puts the caret at the end of the line, as on any line.
    const int y = int(editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, lineStart)) +
                  int(editor->SendScintilla(Sci::SCI_TEXTHEIGHT, 1UL)) / 2;
    const int right = editor->viewport()->width() - 5;
    editor->SendScintilla(Sci::SCI_SETXOFFSET, std::max(0L, xHeadEnd - right / 2));
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(right, y));
    QCOMPARE(editor->SendScintilla(Sci::SCI_GETCURRENTPOS), lineEnd);
    QCOMPARE(editor->caretLine(), 2);
    QCOMPARE(ui.unexpected, 0);
}

QTEST_MAIN(LongLinesTest)
#include "tst_long_lines.moc"
