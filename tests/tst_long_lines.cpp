// A file with very long lines (minified pages, generated data) opens without laying out the
// whole line, says so once in the status bar, and still saves back byte for byte. Timing is
// the benchmark's business (bench/), not this test's.
#include "app/MainWindow.h"
#include "document/DocumentController.h"
#include "document/StatusBar.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/SourceEditor.h"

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
        QVERIFY(window.statusPanels()->currentMessage().contains(u"很长的行"_s));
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

QTEST_MAIN(LongLinesTest)
#include "tst_long_lines.moc"
