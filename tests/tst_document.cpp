/*
 * Exercises the document commands of a complete main window (New, Open, Save, Save As, closing and
 * dropping files), together with the encoding kept for a file and the figures in the status bar.
 * The tests build a MainWindow on a ScriptedUiServices, queue the answers its dialogs will need,
 * trigger a command and then compare bytes on disk, editor text, modified flag and recorded
 * questions. Answers have to be queued first, because the command asks for them while it runs. One
 * temporary folder serves the whole run, so files left by one test can meet the next. Saves that
 * must fail for want of space or rights run in a child process.
 */
#include "app/MainWindow.h"
#include "ChildProcess.h"
#include "core/ActionIds.h"
#include "core/DocumentFile.h"
#include "core/MarkupCheck.h"
#include "document/Document.h"
#include "document/DocumentController.h"
#include "document/FindReplacePanel.h"
#include "document/StatusBar.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/SourceEditor.h"

#include <QAction>
#include <QLabel>
#include <QMimeData>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

using TestKit::readFile;
using TestKit::trigger;
using TestKit::writeFile;

namespace {

// This is both what New inserts and what a window holds at start-up, so tests also use it to show
// that a refused or failed open left the text alone. It is pure ASCII and 251 bytes long, the
// figure the size test starts from.
const QByteArray htmlTemplate =
    "<html>\r\n<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
    "<meta name=\"GENERATOR\" content=\"Qelt\">\r\n"
    "<meta http-equiv=\"ProgId\" content=\"Qelt.Editor.Document\">\r\n"
    "<title>New Page 1</title>\r\n</head>\r\n\r\n<body>\r\n\r\n</body>\r\n</html>\r\n";

} // namespace

class DocumentTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void newCommandsInsertTheirTemplates_data();
    void newCommandsInsertTheirTemplates();
    void askToSaveGuardsNewOpenAndClose_data();
    void askToSaveGuardsNewOpenAndClose();
    void openedFilesSaveBackByteForByte_data();
    void openedFilesSaveBackByteForByte();
    void savesChineseAsGbkAndKeepsCharactersOutsideIt();
    void dialogFileNameIsKeptAfterOpenAndEmptiedAfterSave();
    void modifiedFlagFollowsTheDisk();
    void reportsFailedSaveAndKeepsTheDocumentModified();
    void reportsFailedOpenAndKeepsTheText();
    void asksBeforeOpeningALossyFile();
    void asciiPageDeclaringUtf8StaysUtf8_data();
    void asciiPageDeclaringUtf8StaysUtf8();
    void utf8PageWithAStaleDeclarationOpensAsUtf8();
    void utf16FileWithABadUnitStaysUtf16_data();
    void utf16FileWithABadUnitStaysUtf16();
    void opensOnlyRegularFiles_data();
    void opensOnlyRegularFiles();
    void asksBeforeOpeningAVeryLargeFile();
    void fullDiskFailsTheSaveAndKeepsTheDocumentModified();
    void offersAnInPlaceWriteInAReadOnlyFolder_data();
    void offersAnInPlaceWriteInAReadOnlyFolder();
    void savesAPageWithTwoNamesUnderBoth_data();
    void savesAPageWithTwoNamesUnderBoth();
    void statusFigures_data();
    void statusFigures();
    void notesLeaveTheFiguresInSight();
    void sizeFollowsEditsIncrementally();
    void caretPanelsFollowTheCaret();
    void titleNamesTheFile();
    void droppedFilesOpenInTabs();

private:
    // The folder lives as long as the test object, not for one test or row. A row that depends on
    // a file being absent has to remove it itself.
    QTemporaryDir m_dir;
};

void DocumentTest::init()
{
    QVERIFY(m_dir.isValid());
}

void DocumentTest::newCommandsInsertTheirTemplates_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("text");
    // The id is wrapped in a QByteArray because the type streamed into a row must match the type
    // its column was declared with.
    QTest::newRow("html") << QByteArray(ActionId::NewHtml) << htmlTemplate;
    QTest::newRow("asp") << QByteArray(ActionId::NewAsp) << QByteArray("<%\r\n\r\n%>");
    QTest::newRow("css") << QByteArray(ActionId::NewCss)
                         << QByteArray("<Style Type=text/css>\r\n\r\n</Style>");
}

void DocumentTest::newCommandsInsertTheirTemplates()
{
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, text);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    // The typed word makes the page differ from its start-up state, so New has something to ask
    // about; the answer No then lets it replace the text.
    window.editor()->insertSnippet(u"typed"_s);
    ui.yesNoCancelAnswers << UiServices::Answer::No;
    trigger(window, id.constData());
    QCOMPARE(ui.questions, QStringList{u"文件已经被修改，是否保存？"_s});
    QCOMPARE(window.editor()->utf8Text().toByteArray(), text);
    // The templates are pure ASCII, so their byte count is also the caret position at their end.
    QCOMPARE(window.editor()->caretPosition(), qint64(text.size()));
    QCOMPARE(TestKit::selectionLength(window.editor()), 0);
    // A fresh template is on no disk yet, so it counts as modified from the start.
    QVERIFY(window.document()->isModified());
}

// What the prompt's answer and the save that a Yes runs lead to, for New, Open and closing.
void DocumentTest::askToSaveGuardsNewOpenAndClose_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<UiServices::Answer>("answer");
    QTest::addColumn<QString>("saveOutcome"); // "", "saved", "cancelled", "failed"
    QTest::addColumn<bool>("goesOn");

    const auto Yes = UiServices::Answer::Yes, No = UiServices::Answer::No,
               Cancel = UiServices::Answer::Cancel;
    // Three commands with five outcomes each give 15 rows. Only a Yes has a save outcome; the
    // command goes on after a No or a save that succeeded, and stops in the other three cases.
    for (const QString &command : {u"new"_s, u"open"_s, u"close"_s}) {
        const QByteArray c = command.toLatin1();
        QTest::newRow(c + " yes saved") << command << Yes << u"saved"_s << true;
        QTest::newRow(c + " yes save cancelled") << command << Yes << u"cancelled"_s << false;
        QTest::newRow(c + " yes save failed") << command << Yes << u"failed"_s << false;
        QTest::newRow(c + " no") << command << No << QString() << true;
        QTest::newRow(c + " cancel") << command << Cancel << QString() << false;
    }
}

void DocumentTest::askToSaveGuardsNewOpenAndClose()
{
    QFETCH(QString, command);
    QFETCH(UiServices::Answer, answer);
    QFETCH(QString, saveOutcome);
    QFETCH(bool, goesOn);

    const QString other = m_dir.filePath(u"other.html"_s);
    writeFile(other, "<p>other</p>");
    // The failing target lies in a folder that does not exist, so no file can be created there,
    // whatever rights the test runs with.
    const QString target =
        m_dir.filePath(saveOutcome == u"failed" ? u"missing/dir/x.html"_s : u"saved.html"_s);
    // Rows share the folder. A saved.html left by an earlier row would otherwise satisfy the
    // comparison below even if this row wrote nothing.
    QFile::remove(target);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    // The window is shown because the close rows read their result from isVisible(): a refused
    // close leaves it on screen.
    window.show();
    window.editor()->insertSnippet(u"<p>work</p>"_s);
    const QByteArray work = window.editor()->utf8Text().toByteArray();

    ui.yesNoCancelAnswers << answer;
    // An empty optional stands for a picker the user cancelled, while a path is the file picked.
    // Rows that answer No or Cancel queue nothing, as no picker may appear for them.
    if (saveOutcome == u"cancelled")
        ui.saveFileAnswers << std::nullopt;
    else if (!saveOutcome.isEmpty())
        ui.saveFileAnswers << target;
    if (command == u"open")
        ui.openFileAnswers << other;

    if (command == u"new")
        trigger(window, ActionId::NewHtml);
    else if (command == u"open")
        trigger(window, ActionId::Open);
    else
        window.close();

    QCOMPARE(ui.questions.size(), 1);
    QCOMPARE(ui.unexpected, 0);
    // Cancel never shows a save dialog.
    QCOMPARE(ui.saveRequests.size(), saveOutcome.isEmpty() ? 0 : 1);
    if (saveOutcome == u"saved")
        QCOMPARE(readFile(target), work);
    if (saveOutcome == u"failed")
        QCOMPARE(ui.errors.size(), 1);

    if (command == u"close") {
        QCOMPARE(window.isVisible(), !goesOn);
    } else {
        // The open picker may come only after the save question has let the command through, so a
        // stopped command must leave no open request behind.
        QCOMPARE(ui.openRequests.size(), command == u"open" && goesOn ? 1 : 0);
        // A stopped command keeps the typed work; otherwise New leaves the template and Open the
        // other file's content.
        const QByteArray expected = !goesOn             ? work
                                    : command == u"new" ? htmlTemplate
                                                        : QByteArray("<p>other</p>");
        QCOMPARE(window.editor()->utf8Text().toByteArray(), expected);
    }
    // The text that stays is still unsaved unless the save went through.
    if (!goesOn)
        QVERIFY(window.document()->isModified());
}

void DocumentTest::openedFilesSaveBackByteForByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("gbk crlf") << QByteArray("<p>\xC4\xE3\xBA\xC3</p>\r\n<br>\r\n");
    QTest::newRow("gbk lf") << QByteArray("<p>\xC4\xE3</p>\n");
    QTest::newRow("mixed line ends") << QByteArray("a\r\nb\nc\rd");
    // The length is given because the literal contains NUL bytes: without it the constructor would
    // stop at the first one and the row would hold a single "a".
    QTest::newRow("nul bytes") << QByteArray("a\0b\0\r\n", 6);
    QTest::newRow("utf-8") << QByteArray("<p>\xE4\xBD\xA0\xE5\xA5\xBD</p>\n");
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF<p>\xE4\xBD\xA0</p>\r\n");
    QTest::newRow("gb18030 four-byte") << QByteArray("x\x95\x32\x82\x36y");
    // U+FEFF in its GB18030 form is ordinary content here, not a mark to strip on opening, so its
    // four bytes have to come back on saving.
    QTest::newRow("gb18030 leading U+FEFF") << QByteArray("\x84\x31\x95\x33<p>\xC4\xE3</p>");
    // The first FF FE is the byte-order mark, the second a character of the text that must survive
    // as well. The literal is split because a hex escape takes in every hex digit that follows,
    // and "\xFE" directly before "A" would read as one oversized escape.
    QTest::newRow("utf-16le leading U+FEFF") << QByteArray("\xFF\xFE\xFF\xFE"
                                                           "A\0",
                                                           6);
    QTest::newRow("utf-8 declaring gbk")
        << QByteArray::fromHex("3c6d65746120636861727365743d67626b3ee4bda0");
}

void DocumentTest::openedFilesSaveBackByteForByte()
{
    QFETCH(QByteArray, bytes);
    const QString source = m_dir.filePath(u"source.html"_s);
    const QString copy = m_dir.filePath(u"copy.html"_s);
    writeFile(source, bytes);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    QVERIFY(window.openAtStart(source));
    QVERIFY(!window.document()->isModified());
    // Saving to a second path leaves the source untouched, so the bytes compared are ones the
    // editor wrote and not the ones the test put there.
    ui.saveFileAnswers << copy;
    trigger(window, ActionId::Save);
    QCOMPARE(readFile(copy), bytes);
    QCOMPARE(ui.errors, QStringList());
    QCOMPARE(ui.questions, QStringList()); // no alarm about bytes that open losslessly
}

void DocumentTest::savesChineseAsGbkAndKeepsCharactersOutsideIt()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    // An end of -1 selects up to the end of the text, so the snippet replaces the whole start-up
    // page.
    window.editor()->selectRange(0, -1);
    window.editor()->insertSnippet(u"表格\r\n😀"_s);
    const QString path = m_dir.filePath(u"new.html"_s);
    ui.saveFileAnswers << path;
    trigger(window, ActionId::SaveAs);
    // The two Chinese characters take two bytes each and the emoji, which GBK lacks, takes a
    // four-byte GB18030 sequence: 4 + 2 + 4 = 10 bytes, with nothing turned into a question mark.
    QCOMPARE(readFile(path), QByteArray("\xB1\xED\xB8\xF1\r\n\x94\x39\xFC\x36"));

    // A document of no characters is a file of no bytes.
    window.editor()->selectRange(0, -1);
    // Inserting an empty snippet over the selection deletes it, which leaves a document of length
    // zero.
    window.editor()->insertSnippet(QString());
    ui.saveFileAnswers << path;
    trigger(window, ActionId::Save);
    QCOMPARE(readFile(path), QByteArray());
}

void DocumentTest::dialogFileNameIsKeptAfterOpenAndEmptiedAfterSave()
{
    const QString page = m_dir.filePath(u"page.html"_s);
    writeFile(page, "<p>page</p>");
    ScriptedUiServices ui;
    MainWindow window(&ui);

    // Two answers are queued for two saves: the first writes the file, the second is cancelled and
    // serves only to record the path its picker was offered.
    ui.saveFileAnswers << m_dir.filePath(u"first.html"_s) << std::nullopt;
    trigger(window, ActionId::Save);
    trigger(window, ActionId::Save);
    QCOMPARE(ui.saveRequests.at(0).initialPath, QString());
    // Once the document has a file, a picker with no name of its own starts in its folder.
    QCOMPARE(ui.saveRequests.at(1).initialPath, m_dir.path());
    QCOMPARE(ui.saveRequests.at(0).nameFilters,
             (QStringList{u"web文件 (*.html)"_s, u"asp文件 (*.asp)"_s, u"css文件 (*.css)"_s,
                          u"所有文件 (*)"_s}));

    ui.yesNoCancelAnswers << UiServices::Answer::No;
    ui.openFileAnswers << page;
    trigger(window, ActionId::Open);
    ui.saveFileAnswers << page;
    trigger(window, ActionId::Save);
    // This is the third save request, after the two above. The opened file's full path is offered
    // here, where the previous request offered just a folder.
    QCOMPARE(ui.saveRequests.at(2).initialPath, page);
    QCOMPARE(readFile(page), QByteArray("<p>page</p>"));

    // After the save the next open has no name again and starts in the document's folder;
    // a cancelled open keeps it so.
    ui.openFileAnswers << std::nullopt;
    trigger(window, ActionId::Open);
    QCOMPARE(ui.openRequests.last().initialPath, m_dir.path());
    QCOMPARE(ui.unexpected, 0);
}

void DocumentTest::modifiedFlagFollowsTheDisk()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    // Nothing was typed yet; the flag says whether the text is on disk, not whether the user has
    // touched it.
    QVERIFY(window.document()->isModified()); // the start-up page is on no disk
    QVERIFY(window.isWindowModified());

    const QString path = m_dir.filePath(u"m.html"_s);
    ui.saveFileAnswers << path;
    trigger(window, ActionId::Save);
    QVERIFY(!window.document()->isModified());
    QVERIFY(!window.isWindowModified());

    window.editor()->insertSnippet(u"x"_s);
    QVERIFY(window.document()->isModified());
    window.editor()->undo(); // even a change back counts as a change
    QVERIFY(window.document()->isModified());

    // No prompt for an unmodified document.
    ui.saveFileAnswers << path;
    trigger(window, ActionId::Save);
    // The save just before cleared the flag that the insert and its undo had set, so this open
    // must go through without a question, and no answer is queued for one.
    ui.openFileAnswers << path;
    trigger(window, ActionId::Open);
    QVERIFY(!window.document()->isModified());
    QVERIFY(ui.questions.isEmpty());
}

void DocumentTest::reportsFailedSaveAndKeepsTheDocumentModified()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    const QString folder = m_dir.filePath(u"folder.html"_s);
    // A folder that already bears the chosen name makes the save fail independently of file
    // permissions, since a file cannot take a directory's place.
    QVERIFY(QDir(m_dir.path()).mkpath(u"folder.html"_s));
    ui.saveFileAnswers << folder;
    trigger(window, ActionId::Save);
    QCOMPARE(ui.errors.size(), 1);
    QVERIFY(ui.errors.first().contains(QDir::toNativeSeparators(folder)));
    QVERIFY(window.document()->isModified());
    QVERIFY(QFileInfo(folder).isDir());
    // A failed save must not adopt the chosen name, or the document would claim a file that it was
    // never written to.
    QCOMPARE(window.document()->filePath(), QString());
}

void DocumentTest::reportsFailedOpenAndKeepsTheText()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    const QString missing = m_dir.filePath(u"missing.html"_s);
    // The start-up page is unsaved, so the question comes first. Even after the user has given the
    // text up with No, it has to stay when the new file cannot be opened.
    ui.yesNoCancelAnswers << UiServices::Answer::No;
    ui.openFileAnswers << missing;
    trigger(window, ActionId::Open);
    QCOMPARE(ui.errors.size(), 1);
    QVERIFY(ui.errors.first().contains(QDir::toNativeSeparators(missing)));
    QCOMPARE(window.editor()->utf8Text().toByteArray(), htmlTemplate);
    QVERIFY(window.document()->isModified());
}

void DocumentTest::asksBeforeOpeningALossyFile()
{
    const QString path = m_dir.filePath(u"broken.html"_s);
    // The byte FF occurs in no UTF-8 text and starts no GBK character, so neither reading can keep
    // the content intact.
    writeFile(path, "<p>\x80\xFF</p>");
    ScriptedUiServices ui;
    MainWindow window(&ui);

    ui.yesNoAnswers << false;
    QVERIFY(!window.openAtStart(path));
    QCOMPARE(ui.questions.size(), 1);
    QCOMPARE(window.editor()->utf8Text().toByteArray(), htmlTemplate);

    ui.yesNoAnswers << true;
    QVERIFY(window.openAtStart(path));
    QVERIFY(TestKit::wholeText(window.editor()).contains(QChar::ReplacementCharacter));
    // After a lossy open the size counts what a save would now write, replacement characters
    // included, not the bytes found in the file.
    QCOMPARE(window.document()->byteSize(),
             DocumentFile::encode(window.editor()->utf8Text(), TextEncoding::Gbk).size());

    // A lone surrogate in UTF-16 cannot be kept either: asked before it opens.
    const QString surrogate = m_dir.filePath(u"surrogate.html"_s);
    // The length of 4 is explicit because of the NUL byte. After the little-endian mark comes the
    // single unit D800, a high surrogate with nothing to pair with.
    writeFile(surrogate, QByteArray("\xFF\xFE\x00\xD8", 4));
    ui.yesNoAnswers << false;
    QVERIFY(!window.openAtStart(surrogate));
    // Two questions came from the first file, refused and then accepted, and this is the third.
    // Refusing it leaves the earlier document open, as its path shows.
    QCOMPARE(ui.questions.size(), 3);
    QCOMPARE(window.document()->filePath(), path);
}

// What the user types into a page that declares UTF-8 is saved as UTF-8, even when the page
// held no byte beyond ASCII.
void DocumentTest::asciiPageDeclaringUtf8StaysUtf8_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // The rows cover four ways a page can declare its encoding. Each stops where text could
    // follow, so that the characters typed later extend the last line.
    QTest::newRow("meta charset") << u"index.html"_s
                                  << QByteArray(
                                         "<html><head><meta charset=\"utf-8\"></head>\r\n<p>");
    QTest::newRow("asp code page")
        << u"news.asp"_s << QByteArray("<%@ CODEPAGE=65001 %>\r\n<html>\r\n<p>");
    QTest::newRow("asp Response.Charset")
        << u"list.asp"_s << QByteArray("<%\r\nResponse.Charset = \"utf-8\"\r\n%>\r\n<p>");
    QTest::newRow("css @charset") << u"style.css"_s
                                  << QByteArray("@charset \"utf-8\";\r\nbody { font-family: ");
}

void DocumentTest::asciiPageDeclaringUtf8StaysUtf8()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(name);
    writeFile(path, bytes);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    QSignalSpy notices(window.document(), &DocumentController::notice);
    QVERIFY(window.openAtStart(path));
    QCOMPARE(window.document()->encoding(), TextEncoding::Utf8);
    QCOMPARE(window.statusPanels()->panelText(StatusBar::Encoding), u"UTF-8"_s);
    // The declaration and the chosen encoding agree, so there is nothing to tell the user.
    QCOMPARE(notices.size(), 0);

    // The length counts UTF-16 units. An end given explicitly as both start and end places the
    // caret there without selecting anything.
    const int end = int(TestKit::wholeText(window.editor()).size());
    window.editor()->selectRange(end, end);
    window.editor()->insertSnippet(u"宋体"_s);
    ui.saveFileAnswers << path;
    trigger(window, ActionId::Save);
    QCOMPARE(ui.errors, QStringList());
    // Two Chinese characters take six bytes in UTF-8 but four in GBK, so a page that slipped back
    // to GBK would fail here.
    QCOMPARE(readFile(path), bytes + u"宋体"_s.toUtf8());
}

// A converted site whose meta still says gbk: its UTF-8 text is not turned into mojibake,
// and the user hears that the page says otherwise.
void DocumentTest::utf8PageWithAStaleDeclarationOpensAsUtf8()
{
    // The declaration is kept apart from the body because its length, 67 bytes with the line end,
    // serves below to find positions in the text.
    const QByteArray declared =
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">\r\n";
    const QByteArray bytes = declared + u"<p>你好</p>\r\n"_s.toUtf8();
    const QString path = m_dir.filePath(u"about.html"_s);
    writeFile(path, bytes);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    QSignalSpy notices(window.document(), &DocumentController::notice);
    QVERIFY(window.openAtStart(path));
    QCOMPARE(ui.questions, QStringList());
    QCOMPARE(window.document()->encoding(), TextEncoding::Utf8);
    QCOMPARE(TestKit::wholeText(window.editor()), QString::fromUtf8(bytes));
    // The mismatch is reported as a notice and not as a question: no bytes are lost, so the page
    // opens at once.
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.constFirst().constFirst().toString(),
             u"文件“%1”声明的编码是 gbk，内容却是 UTF-8：已按 UTF-8 打开，保存时也用 UTF-8。"_s.arg(
                 QDir::toNativeSeparators(path)));
    StatusBar *status = window.statusPanels();
    QCOMPARE(status->panelText(StatusBar::Encoding), u"UTF-8（声明为 gbk）"_s);
    auto *panel = status->findChild<QToolButton *>(u"encodingPanel"_s);
    QVERIFY(panel);
    const QString hint = u"单击：以其他编码重新打开，或转换编码"_s;
    QCOMPARE(panel->toolTip(), u"文件的内容是 UTF-8，页面却声明为 gbk\n"_s + hint);
    // The markup check is given the encoding really in use next to the text, since the text alone
    // cannot show that its declaration is wrong.
    const QList<MarkupProblem> problems =
        MarkupCheck::check(TestKit::wholeText(window.editor()), window.document()->encoding());
    QVERIFY(std::any_of(problems.begin(), problems.end(), [](const MarkupProblem &p) {
        return p.kind == MarkupProblem::Kind::EncodingMismatch;
    }));

    // Typed Chinese goes into the file as UTF-8; once the declaration is put right and saved,
    // the encoding panel says nothing more.
    const int afterP = int(declared.size()) + 3;
    window.editor()->selectRange(afterP, afterP);
    window.editor()->insertSnippet(u"世界"_s);
    const QString copy = m_dir.filePath(u"copy.html"_s);
    ui.saveFileAnswers << copy;
    trigger(window, ActionId::Save);
    QCOMPARE(readFile(copy), declared + u"<p>世界你好</p>\r\n"_s.toUtf8());
    // The saved text still declares gbk, so saving as UTF-8 alone must not clear the remark in the
    // panel.
    QCOMPARE(status->panelText(StatusBar::Encoding), u"UTF-8（声明为 gbk）"_s);
    // The text before "gbk" is 60 characters long, and the earlier insertion at 70 lies behind it,
    // so the range 60 to 63 still covers exactly the declared name.
    window.editor()->selectRange(60, 63); // "gbk"
    window.editor()->insertSnippet(u"utf-8"_s);
    ui.saveFileAnswers << copy;
    trigger(window, ActionId::Save);
    QVERIFY(readFile(copy).startsWith("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                                      "charset=utf-8\">"));
    QCOMPARE(status->panelText(StatusBar::Encoding), u"UTF-8"_s);
    QCOMPARE(panel->toolTip(), hint);
}

// The byte-order mark decides: one bad unit does not turn a UTF-16 file into GBK, the
// question names UTF-16 and where the unit is, and saving changes only that unit.
void DocumentTest::utf16FileWithABadUnitStaysUtf16_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encodingName");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QByteArray>("saved");
    // The mark and three good units take 2 + 3 × 2 = 8 bytes, so the unpaired surrogate sits at
    // offset 8. Only that unit changes on saving, to U+FFFD in little-endian order.
    QTest::newRow("lone surrogate")
        << QByteArray::fromHex("fffe3c0070003e0000d861003c00") << u"UTF-16LE"_s << u"8（0x8）"_s
        << QByteArray::fromHex("fffe3c0070003e00fdff61003c00");
    // The mark and five whole units take 12 bytes, which leaves one byte at offset 12 that forms
    // no unit. It is saved as a full U+FFFD, so the file grows from 13 to 14 bytes.
    QTest::newRow("odd trailing byte")
        << QByteArray::fromHex("feff003c0070003e4f60000a0d") << u"UTF-16BE"_s << u"12（0xC）"_s
        << QByteArray::fromHex("feff003c0070003e4f60000afffd");
}

void DocumentTest::utf16FileWithABadUnitStaysUtf16()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encodingName);
    QFETCH(QString, offset);
    QFETCH(QByteArray, saved);
    const QString path = m_dir.filePath(u"wide.html"_s);
    writeFile(path, bytes);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    ui.yesNoAnswers << true;
    QVERIFY(window.openAtStart(path));
    // The three values go into one arg() call, which fills the places in a single pass; a percent
    // sign in the path is then not taken for another place.
    QCOMPARE(
        ui.questions,
        QStringList{u"文件“%1”中有不能按 %2 解读的字节，第一处在字节偏移 %3处。"
                    "打开后这些字节会显示为替换字符，保存时写成替换字符，其余字节不变。"
                    "仍要打开吗？"_s.arg(QDir::toNativeSeparators(path), encodingName, offset)});
    QCOMPARE(window.statusPanels()->panelText(StatusBar::Encoding), encodingName);
    QVERIFY(TestKit::wholeText(window.editor()).contains(QChar::ReplacementCharacter));
    // The size figure leaves out the two bytes of the byte-order mark: both rows save 14 bytes and
    // show 12.
    QCOMPARE(window.document()->byteSize(), saved.size() - 2);
    ui.saveFileAnswers << path;
    trigger(window, ActionId::Save);
    QCOMPARE(ui.errors, QStringList());
    QCOMPARE(readFile(path), saved);
}

void DocumentTest::opensOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("path"); // relative: made in the test's folder
    QTest::addColumn<QString>("reason");
    // Reading such a device never reaches an end, and opening a FIFO for reading can block until
    // someone writes, so the kind of file has to be settled before any reading starts.
    QTest::newRow("/dev/zero") << u"/dev/zero"_s << u"这是一个设备文件，不是普通文件"_s;
    QTest::newRow("/dev/urandom") << u"/dev/urandom"_s << u"这是一个设备文件，不是普通文件"_s;
    QTest::newRow("fifo") << u"fifo"_s << u"这是一个命名管道（FIFO），不是普通文件"_s;
    QTest::newRow("directory") << u"folder"_s << u"这是一个文件夹，不是文件"_s;
}

void DocumentTest::opensOnlyRegularFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    if (path == u"fifo") {
        path = m_dir.filePath(path);
        // mkfifo() fails when the name already exists, so whatever bears it is removed first.
        QFile::remove(path);
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (path == u"folder") {
        path = m_dir.filePath(path);
        QVERIFY(QDir(m_dir.path()).mkpath(path));
    }
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.editor()->insertSnippet(u"unsaved"_s);
    const QByteArray text = window.editor()->utf8Text().toByteArray();
    // The No gives up the typed text, yet the checks below still expect it: the text is replaced
    // only once the new file could be opened.
    ui.yesNoCancelAnswers << UiServices::Answer::No;
    ui.openFileAnswers << path;
    trigger(window, ActionId::Open);
    QCOMPARE(ui.errors,
             QStringList{u"无法打开文件“%1”：%2"_s.arg(QDir::toNativeSeparators(path), reason)});
    QCOMPARE(window.editor()->utf8Text().toByteArray(), text);
    QVERIFY(window.document()->isModified());
    QCOMPARE(window.document()->filePath(), QString());
}

void DocumentTest::asksBeforeOpeningAVeryLargeFile()
{
    const QString path = m_dir.filePath(u"large.html"_s);
    writeFile(path, QByteArray(3 << 20, 'x'));
    ScriptedUiServices ui;
    MainWindow window(&ui);
    // The limit is lowered to 2 MB so that a file of 3 MB is already large enough to bring the
    // question, which keeps the test quick.
    window.document()->setLargeFileSize(2 << 20);

    ui.yesNoAnswers << false;
    QVERIFY(!window.openAtStart(path));
    QCOMPARE(ui.questions.size(), 1);
    QCOMPARE(ui.questions.first(),
             u"文件“%1”有 3 MB，打开它大约要占用 15 MB 内存，并要等一会儿。仍要打开吗？"_s.arg(
                 QDir::toNativeSeparators(path)));
    QCOMPARE(window.editor()->utf8Text().toByteArray(), htmlTemplate);
    QCOMPARE(ui.errors, QStringList());

    ui.yesNoAnswers << true;
    QVERIFY(window.openAtStart(path));
    // Loading is brought to its end before the text is measured, so the size compared is that of
    // the whole file.
    window.document()->finishLoading();
    QCOMPARE(window.editor()->utf8Text().size(), 3 << 20);
    QCOMPARE(window.document()->filePath(), path);
}

// Run in a child whose file-size limit makes every write beyond 0 bytes fail.
void DocumentTest::fullDiskFailsTheSaveAndKeepsTheDocumentModified()
{
    const QString path = m_dir.filePath(u"full.html"_s);
    const QByteArray old = QByteArray(7995, 'o');
    writeFile(path, old);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    // The child works on its own copies of the window and the scripted answers, so what happened
    // there reaches the test only as the returned bytes. The file on disk is shared and can be
    // read directly afterwards.
    const QByteArray out = runInChild({0}, [&] {
        ui.saveFileAnswers << path;
        trigger(window, ActionId::Save);
        return (ui.errors.join(u'|') + u'|' +
                (window.document()->isModified() ? u"modified"_s : u"clean"_s))
            .toUtf8();
    });
    QCOMPARE(QString::fromUtf8(out),
             u"无法保存文件“%1”：磁盘空间不足|modified"_s.arg(QDir::toNativeSeparators(path)));
    // The old content must survive a save that could not write a single byte, so the page may not
    // be emptied before its replacement is ready.
    QCOMPARE(readFile(path), old);
}

// A folder that takes no new files but holds a writable page: the user is told why and may
// have the page rewritten in place.
void DocumentTest::offersAnInPlaceWriteInAReadOnlyFolder_data()
{
    QTest::addColumn<bool>("agree");
    QTest::newRow("rewritten") << true;
    QTest::newRow("declined") << false;
}

void DocumentTest::offersAnInPlaceWriteInAReadOnlyFolder()
{
    QFETCH(bool, agree);
    // The test uses a folder of its own because it takes away write permission, which would
    // disturb tests that share m_dir.
    QTemporaryDir dir;
    // QTemporaryDir creates its folder for the owner alone. Read and search permission for others
    // let a process running as another user reach the page.
    QFile::setPermissions(dir.path(),
                          QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther);
    const QString path = dir.filePath(u"page.html"_s);
    writeFile(path, QByteArray(100, 'o'));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                                            QFile::WriteOther));
    // Without write permission on the folder no temporary file can be created in it, while the
    // page itself stays writable; that is the combination the question is about.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::ExeOther));
    ScriptedUiServices ui;
    MainWindow window(&ui);
    const QByteArray text = window.editor()->utf8Text().toByteArray();
    const QByteArray out = runInChild({RLIM_INFINITY, true}, [&] {
        ui.yesNoAnswers << agree;
        // saveToFile() is given the path directly, so no picker takes part and the yes/no question
        // is the only one to answer.
        const bool saved = window.document()->saveToFile(path);
        return (ui.questions.join(u'|') + u'|' + ui.errors.join(u'|') + u'|' +
                (saved ? u"saved"_s : u"not saved"_s) + u'|' +
                (window.document()->isModified() ? u"modified"_s : u"clean"_s))
            .toUtf8();
    });
    // Write permission comes back before the comparisons, because deleting the page with the
    // folder needs it and a failing comparison would leave the test early.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::WriteOwner));
    const QString shown = QDir::toNativeSeparators(path);
    const QString question =
        u"无法安全保存文件“%1”：文件夹“%2”不允许新建文件，而保存要先在其中写一个临时文件。\n\n"
        "可以直接改写这个文件。磁盘空间不足时文件会保持原样；"
        "但改写中途若程序或电脑停止，文件可能只写了一部分。要直接改写吗？"_s.arg(
            shown, QDir::toNativeSeparators(dir.path()));
    // The report splits into four fields: question, errors, saved or not, modified or not. The
    // second is empty in both rows, since declining is the user's decision and not an error to
    // report.
    QCOMPARE(QString::fromUtf8(out).split(u'|'),
             (QStringList{question, QString(), agree ? u"saved"_s : u"not saved"_s,
                          agree ? u"clean"_s : u"modified"_s}));
    QCOMPARE(readFile(path), agree ? text : QByteArray(100, 'o'));
}

// A page with a second name (a hard link) is rewritten in place so both names show it; when
// not even the backup taken first fits, the user is asked before anything is written.
void DocumentTest::savesAPageWithTwoNamesUnderBoth_data()
{
    QTest::addColumn<int>("limit"); // the file-size limit, -1: none
    QTest::addColumn<bool>("agree");
    // With no limit the backup succeeds and nobody is asked, so the value of "agree" plays no part
    // in this row.
    QTest::newRow("backup taken") << -1 << false;
    QTest::newRow("no room for a backup, rewritten") << 4096 << true;
    QTest::newRow("no room for a backup, declined") << 4096 << false;
}

void DocumentTest::savesAPageWithTwoNamesUnderBoth()
{
    QFETCH(int, limit);
    QFETCH(bool, agree);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_s);
    const QString other = dir.filePath(u"other.html"_s);
    // The old page of 7995 bytes exceeds the limit of 4096, so its backup cannot be written, while
    // the new text of 251 bytes fits and can still go into the page itself.
    const QByteArray old(7995, 'o');
    writeFile(path, old);
    // A rename over one name would leave the other on the old content; only writing into the
    // shared file changes both.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    const QByteArray text = window.editor()->utf8Text().toByteArray();
    const QByteArray out = runInChild({limit < 0 ? RLIM_INFINITY : rlim_t(limit)}, [&] {
        // The answer is queued only where a question is due, so the unlimited row has none ready.
        if (limit >= 0)
            ui.yesNoAnswers << agree;
        const bool saved = window.document()->saveToFile(path);
        return (ui.questions.join(u'|') + u'|' + (saved ? u"saved"_s : u"not saved"_s)).toUtf8();
    });
    const bool written = limit < 0 || agree;
    QString question;
    if (limit >= 0)
        question = u"无法安全保存文件“%1”：这个文件有 2 个名称（硬链接），改写之前要先做一个备份，"
                   "但备份无法写入：磁盘空间不足。\n\n"
                   "可以直接改写这个文件。磁盘空间不足时文件会保持原样；"
                   "但改写中途若程序或电脑停止，文件可能只写了一部分。要直接改写吗？"_s.arg(
                       QDir::toNativeSeparators(path));
    // Without a limit the expected question is empty and the report is just "|saved".
    QCOMPARE(QString::fromUtf8(out), question + u'|' + (written ? u"saved"_s : u"not saved"_s));
    // Both names are read back: after a rewrite they show the new text, and after a refusal both
    // still hold the old one.
    QCOMPARE(readFile(path), written ? text : old);
    QCOMPARE(readFile(other), written ? text : old);
}

void DocumentTest::statusFigures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("size");
    QTest::newRow("empty") << QString() << u"1"_s << u"0k"_s;
    // The size is the encoded byte count divided by 1024, to at most two decimals: 1536 gives 1.5,
    // and 2500 Chinese characters at two bytes each give 5000 / 1024 = 4.88.
    QTest::newRow("ascii") << QString(1536, u'a') << u"1"_s << u"1.5k"_s;
    QTest::newRow("chinese") << QString(2500, u'表') << u"1"_s << u"4.88k"_s;
    // The text ends in a line break, so an empty third line counts too. Its 6 bytes are 0.0059k,
    // which rounds up to 0.01k.
    QTest::newRow("crlf") << u"a\r\nb\r\n"_s << u"3"_s << u"0.01k"_s;
}

void DocumentTest::statusFigures()
{
    QFETCH(QString, text);
    QFETCH(QString, lines);
    QFETCH(QString, size);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.editor()->selectRange(0, -1);
    window.editor()->insertSnippet(text);
    // The panels are read only after pending events have run, so an update that was put off until
    // then is included.
    QCoreApplication::processEvents();
    StatusBar *status = window.statusPanels();
    QCOMPARE(status->panelText(StatusBar::LineCount), lines);
    // The caret stands behind the inserted text and so on its last line, which makes its line
    // number equal to the line count.
    QCOMPARE(status->panelText(StatusBar::CaretLine), lines);
    QCOMPARE(status->panelText(StatusBar::Size), size);
    QCOMPARE(status->panelText(StatusBar::LineCountLabel), u"程序行数"_s);
    QCOMPARE(status->panelText(StatusBar::CaretLineLabel), u"光标行位"_s);
    QCOMPARE(status->panelText(StatusBar::CaretColumnLabel), u"光标列位"_s);
    QCOMPARE(status->panelText(StatusBar::SizeLabel), u"程序长度"_s);
    QCOMPARE(status->panelText(StatusBar::Spare), QString());
    QCOMPARE(status->panelText(StatusBar::Encoding), u"GBK"_s);
}

// A note (the find panel's wrap, a document notice, a menu item's status tip) shows beside
// the figures, which stay in sight and current.
void DocumentTest::notesLeaveTheFiguresInSight()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SourceEditor *editor = window.editor();
    StatusBar *status = window.statusPanels();
    // The text holds "<b>" exactly twice, so the third findNext() below has to wrap round to the
    // first.
    editor->loadUtf8("<b>1</b>\r\n<b>2</b>\r\n");
    auto figuresShown = [status] {
        for (const char *name : {"lineCountPanel", "caretLinePanel", "caretColumnPanel",
                                 "sizePanel", "encodingPanel"}) {
            if (!status->findChild<QWidget *>(QString::fromLatin1(name))->isVisible())
                return false;
        }
        return true;
    };
    FindReplacePanel *find = window.findPanel();
    find->showFind();
    find->setSearchText(u"<b>"_s);
    QVERIFY(find->findNext());
    QVERIFY(find->findNext());
    QVERIFY(find->findNext()); // past the last: back to the first, with a note
    QCOMPARE(status->note(), u"已到达末尾，从开头继续查找"_s);
    QVERIFY(figuresShown());
    editor->setCursorPosition(1, 2);
    QCoreApplication::processEvents();
    QCOMPARE(status->panelText(StatusBar::CaretLine), u"2"_s);
    QCOMPARE(status->panelText(StatusBar::CaretColumn), u"3"_s);
    QCOMPARE(status->findChild<QLabel *>(u"notePanel"_s)->text(), u"已到达末尾，从开头继续查找"_s);

    emit window.document()->notice(u"已重新载入"_s);
    QVERIFY(figuresShown());
    // A status tip covers the current note only for a while: the label shows the tip, and an empty
    // tip brings the note back.
    QStatusTipEvent tip(u"/var/www/index.asp"_s);
    QCoreApplication::sendEvent(&window, &tip);
    QCOMPARE(status->findChild<QLabel *>(u"notePanel"_s)->text(), u"/var/www/index.asp"_s);
    QVERIFY(figuresShown());
    // The braces matter: with parentheses this line would declare a function instead of creating
    // an event.
    QStatusTipEvent noTip{QString()};
    QCoreApplication::sendEvent(&window, &noTip);
    QCOMPARE(status->findChild<QLabel *>(u"notePanel"_s)->text(), u"已重新载入"_s);
    QCOMPARE(status->note(), u"已重新载入"_s);
}

void DocumentTest::sizeFollowsEditsIncrementally()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    SourceEditor *editor = window.editor();
    DocumentController *doc = window.document();
    QCOMPARE(doc->byteSize(), 251);
    // In GBK the character takes two bytes, so 251 becomes 253, and the line break makes it 255.
    // Replacing the six bytes of "<html>" with three then gives 252.
    editor->insertSnippet(u"表"_s);
    QCOMPARE(doc->byteSize(), 253);
    editor->insertSnippet(u"\r\n"_s);
    QCOMPARE(doc->byteSize(), 255);
    editor->selectRange(0, 6); // "<html>"
    editor->insertSnippet(u"<p>"_s);
    QCOMPARE(doc->byteSize(), 252);
    editor->undo();
    QCOMPARE(doc->byteSize(), 255);
    editor->selectRange(0, -1);
    editor->removeSelectedText();
    QCOMPARE(doc->byteSize(), 0);
    editor->undo();
    QCOMPARE(doc->byteSize(), 255);
    // The running total is compared with a full count of the text, so an error that had built up
    // over the edits would show here.
    QCOMPARE(doc->byteSize(),
             qint64(Encodings::encodedSize(editor->utf8Text(), TextEncoding::Gbk)));

    // A keystroke is reported once the editor settles; reading the size meanwhile changes
    // nothing and reports nothing.
    window.show();
    editor->setFocus();
    QSignalSpy inserted(editor, &SourceEditor::textInserted);
    QSignalSpy settled(editor, &SourceEditor::contentChanged);
    // A real key press takes the editor's typing path, unlike insertSnippet(). Until the editor
    // settles, the size stays at 255 and no insertion is reported.
    QTest::keyClick(editor, Qt::Key_X);
    QCOMPARE(doc->byteSize(), 255);
    QCOMPARE(inserted.size(), 0);
    // wait() runs the event loop until contentChanged arrives and fails on timeout; the insertion
    // has to be reported by then, exactly once.
    QVERIFY(settled.wait());
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(doc->byteSize(), 256);
}

void DocumentTest::caretPanelsFollowTheCaret()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QCoreApplication::processEvents();
    // Line and column count from 0 here and from 1 in the panels, so (2, 3) appears as 3 and 4.
    window.editor()->setCursorPosition(2, 3); // third line, after "<me"
    QCoreApplication::processEvents();
    QCOMPARE(window.statusPanels()->panelText(StatusBar::CaretLine), u"3"_s);
    QCOMPARE(window.statusPanels()->panelText(StatusBar::CaretColumn), u"4"_s);
}

void DocumentTest::titleNamesTheFile()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    // The "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it unexpanded, so
    // the comparison does not depend on whether the document is modified.
    QCOMPARE(window.windowTitle(), u"Pagewick[*]"_s);
    const QString path = m_dir.filePath(u"index.html"_s);
    ui.saveFileAnswers << path;
    trigger(window, ActionId::Save);
    QCOMPARE(window.windowTitle(), u"Pagewick - index.html[*]"_s);
}

void DocumentTest::droppedFilesOpenInTabs()
{
    const QString path = m_dir.filePath(u"dropped.html"_s);
    writeFile(path, "<p>dropped</p>");
    const QString other = m_dir.filePath(u"other.html"_s);
    writeFile(other, "<p>other</p>");
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    // As a drag does it: the enter makes the editor the drop's target.
    auto drop = [&](const QString &file) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(window.editor()->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent event(QPointF(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.editor()->viewport(), &event);
        // Pending events are run before returning, so that an opening put off until after the drop
        // is done when the caller looks.
        QCoreApplication::processEvents();
    };
    // The untouched start-up page makes way.
    drop(path);
    QCOMPARE(window.documentCount(), 1);
    QCOMPARE(window.editor()->utf8Text().toByteArray(), QByteArray("<p>dropped</p>"));
    // A changed page stays, and the next file comes in a tab of its own.
    window.editor()->insertSnippet(u"typed"_s);
    drop(other);
    QCOMPARE(window.documentCount(), 2);
    QCOMPARE(window.editor()->utf8Text().toByteArray(), QByteArray("<p>other</p>"));
    // After the second drop window.editor() belongs to the new tab, so the changed page has to be
    // fetched by its index.
    QCOMPARE(window.documentAt(0)->editor()->utf8Text().toByteArray(),
             QByteArray("typed<p>dropped</p>"));
    // Neither drop may ask about saving: the first replaces an untouched page and the second
    // leaves the changed one open.
    QVERIFY(ui.questions.isEmpty());
}

QTEST_MAIN(DocumentTest)
#include "tst_document.moc"
