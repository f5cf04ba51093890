// Large pages are read on a worker thread and shown as they arrive, read-only; the new text
// becomes the document only when whole. The background path must give exactly what the
// one-piece path gives, and anything that interrupts it must leave a whole document and ask
// nothing.
#include "app/MainWindow.h"
#include "core/ActionIds.h"
#include "core/DocumentFile.h"
#include "core/RecoveryFile.h"
#include "document/Document.h"
#include "document/DocumentController.h"
#include "document/RecoveryKeeper.h"
#include "document/StatusBar.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/SourceEditor.h"

#include <QAction>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

using TestKit::readFile;
using TestKit::trigger;
using TestKit::writeFile;

namespace {

// Lines of markup with Chinese text, long enough to span several read slices, so that
// characters fall across the cuts between them.
QString page(const QString &lineEnd, qsizetype size = 3 * DocumentFile::ReadSlice / 2)
{
    QString text = u"<html><head><title>表格</title></head><body>"_s + lineEnd;
    int row = 0;
    while (text.size() < size)
        text += u"<tr><td>第%1行</td><td>表格内容，全角标点。</td><td>x</td></tr>"_s.arg(++row) +
                lineEnd;
    return text + u"</body></html>"_s + lineEnd;
}

// A page of some megabytes: more pieces than the reading hands over before the window takes
// them, so the first text shown is never the whole.
QByteArray largePage()
{
    return TestKit::gbk(page(u"\r\n"_s, 16 * DocumentFile::ReadSlice));
}

QByteArray utf16(const QString &text, bool little)
{
    QByteArray bytes = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(little ? low : high).append(little ? high : low);
    }
    return bytes;
}

// Steps a load on until some of the new text shows (read as UTF-8 first, a page may start
// over as GBK, with nothing shown yet).
void showSomeText(MainWindow &window)
{
    while (window.editor()->utf8Text().isEmpty() && window.document()->showArrivedText()) {
    }
}

struct Opened
{
    QByteArray text;
    TextEncoding encoding;
    LineEnding lineEnding;
    qint64 byteSize;
    bool modified;
    QStringList questions;
    QStringList notices; // once the file is open, progress aside
    QByteArray saved;
};

// Opens `path` in a fresh window, in the background or in one piece, and saves it again.
Opened openAndSave(const QString &path, const QString &savePath, bool background)
{
    ScriptedUiServices ui;
    ui.yesNoAnswers << true; // a lossy page is opened
    MainWindow window(&ui);
    QSignalSpy notices(window.document(), &DocumentController::notice);
    window.document()->setBackgroundLoadSize(background ? 0 : qint64(1) << 40);
    window.document()->openFile(path);
    if (background) {
        QSignalSpy finished(window.document(), &DocumentController::loadFinished);
        [&] { QVERIFY(window.document()->isLoading()); }();
        window.document()->finishLoading();
        [&] { QCOMPARE(finished.size(), 1); }();
    }
    // The new document is coloured by the same lexer, unless it is shown plain.
    [&] {
        QCOMPARE(window.editor()->SendScintilla(QsciScintillaBase::SCI_GETLEXER),
                 window.editor()->isPlain() ? 0L : long(QsciScintillaBase::SCLEX_HTML));
    }();
    Opened opened{window.editor()->utf8Copy(),
                  window.document()->encoding(),
                  window.editor()->lineEnding(),
                  window.document()->byteSize(),
                  window.document()->isModified(),
                  ui.questions,
                  {},
                  {}};
    for (const QList<QVariant> &notice : std::as_const(notices)) {
        const QString text = notice.constFirst().toString();
        if (!text.isEmpty() && !text.startsWith(u"正在打开"_s))
            opened.notices << text;
    }
    window.document()->saveToFile(savePath);
    opened.saved = readFile(savePath);
    return opened;
}

} // namespace

class BackgroundLoadTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void backgroundGivesTheOnePieceDocument_data();
    void backgroundGivesTheOnePieceDocument();
    void interruptingALoadLeavesAWholeDocument_data();
    void interruptingALoadLeavesAWholeDocument();
    void keystrokesWaitForTheLoad();
    void aFailedLoadKeepsTheShownText();
    void textShowsAndScrollsWhileItLoads();
    void aDroppedLoadBringsTheOldTextBack_data();
    void aDroppedLoadBringsTheOldTextBack();
    void nothingSavesATextStillLoading();
    void aReloadKeepsTheCaretLineAndHasTheLastWord();
    void theRecoveryCopyNeverHoldsALoadingText();
    void aVeryLongLineShowsPlainUntilDropped();
    void aDocumentGoesWithItsEditorMidLoad();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void BackgroundLoadTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void BackgroundLoadTest::backgroundGivesTheOnePieceDocument_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString crlf = page(u"\r\n"_s);
    const QString lf = page(u"\n"_s);
    const QString cr = page(u"\r"_s);
    const QByteArray declared = "<meta charset=\"gb2312\">\r\n";
    QTest::newRow("GBK, CR LF, declared") << declared + TestKit::gbk(crlf);
    QTest::newRow("GBK, LF") << TestKit::gbk(lf);
    QTest::newRow("GBK, CR") << TestKit::gbk(cr);
    QTest::newRow("UTF-8, LF") << lf.toUtf8();
    QTest::newRow("UTF-8 with BOM, CR LF") << "\xEF\xBB\xBF" + crlf.toUtf8();
    QTest::newRow("UTF-16LE, CR LF") << utf16(crlf, true);
    QTest::newRow("UTF-16BE, LF") << utf16(lf, false);
    QTest::newRow("ASCII, CR LF") << QByteArray(crlf.toLatin1()).replace('?', 'x');
    // Valid UTF-8 for several slices, then a byte that is not: read again as GBK.
    QTest::newRow("UTF-8 until late, then GBK") << lf.toUtf8() + "\xB1\xED\xB8\xF1\n";
    // Declared GBK but UTF-8 throughout: the declaration loses to the bytes.
    QTest::newRow("declared GBK, is UTF-8") << declared + crlf.toUtf8();
    QTest::newRow("ASCII, declared UTF-8")
        << "<meta charset=\"utf-8\">\r\n" + QByteArray(crlf.toLatin1()).replace('?', 'x');
    QByteArray surrogate = utf16(crlf, true);
    surrogate.insert(surrogate.size() / 2 & ~1, "\x00\xD8", 2);
    QTest::newRow("UTF-16LE with a lone surrogate") << surrogate;
    QByteArray lossy = TestKit::gbk(crlf);
    lossy.insert(lossy.size() / 2, "\x80\xFF");
    lossy += "\x81"; // a cut-off last character
    QTest::newRow("GBK with undecodable bytes") << lossy;
    QTest::newRow("GBK, one very long line") << TestKit::gbk(QString(crlf).remove(u"\r\n"_s));
}

void BackgroundLoadTest::backgroundGivesTheOnePieceDocument()
{
    QFETCH(QByteArray, bytes);
    const bool lossless = DocumentFile::decode(bytes).lossless;
    const QString path = m_dir->filePath(u"page.html"_s);
    writeFile(path, bytes);

    const Opened whole = openAndSave(path, m_dir->filePath(u"whole.html"_s), false);
    const Opened background = openAndSave(path, m_dir->filePath(u"background.html"_s), true);
    QCOMPARE(background.text, whole.text);
    QCOMPARE(background.text, DocumentFile::decode(bytes).utf8);
    QCOMPARE(background.encoding, whole.encoding);
    QCOMPARE(background.lineEnding, whole.lineEnding);
    QCOMPARE(background.byteSize, whole.byteSize);
    QCOMPARE(background.questions, whole.questions);
    QCOMPARE(background.questions.isEmpty(), lossless);
    QCOMPARE(background.notices, whole.notices);
    const DecodedDocument decoded = DocumentFile::decode(bytes);
    QCOMPARE(background.notices.filter(u"声明的编码"_s).size(),
             Encodings::contradicts(decoded.declaration, decoded.encoding) ? 1 : 0);
    QVERIFY(!background.modified);
    QCOMPARE(background.saved, whole.saved);
    if (lossless)
        QCOMPARE(background.saved, bytes);
    QCOMPARE(background.saved.size(),
             background.byteSize + background.encoding.byteOrderMark().size());
}

void BackgroundLoadTest::interruptingALoadLeavesAWholeDocument_data()
{
    QTest::addColumn<QString>("interruption");
    QTest::newRow("open another file") << u"open"_s;
    QTest::newRow("新建") << u"new"_s;
    QTest::newRow("close") << u"close"_s;
}

void BackgroundLoadTest::interruptingALoadLeavesAWholeDocument()
{
    QFETCH(QString, interruption);
    const QString large = m_dir->filePath(u"large.html"_s);
    writeFile(large, TestKit::gbk(page(u"\r\n"_s)));
    const QString small = m_dir->filePath(u"small.html"_s);
    const QByteArray smallBytes = TestKit::gbk(u"<p>小文件</p>\r\n"_s);
    writeFile(small, smallBytes);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.document()->setBackgroundLoadSize(4096);
    const QByteArray before = window.editor()->utf8Copy();
    QSignalSpy finished(window.document(), &DocumentController::loadFinished);
    QVERIFY(window.document()->openFile(large));
    QVERIFY(window.document()->isLoading());
    QVERIFY(window.editor()->isReadOnly());
    // The new text shows as it arrives.
    showSomeText(window);
    QVERIFY(!window.editor()->utf8Text().isEmpty());
    QVERIFY(window.document()->isLoading());

    if (interruption == u"open") {
        ui.openFileAnswers << small;
        trigger(window, ActionId::Open);
        QCOMPARE(window.editor()->utf8Copy(), DocumentFile::decode(smallBytes).utf8);
        QCOMPARE(window.document()->filePath(), small);
        QVERIFY(!window.document()->isModified());
    } else if (interruption == u"new") {
        trigger(window, ActionId::NewHtml);
        QCOMPARE(window.editor()->utf8Copy(), before);
        QCOMPARE(window.document()->filePath(), QString());
    } else {
        QVERIFY(window.close());
    }
    QVERIFY(!window.document()->isLoading());
    QVERIFY(!window.editor()->isReadOnly());
    const QByteArray after = window.editor()->utf8Copy();
    // Whatever the worker still posts is for a load that is gone.
    QCoreApplication::processEvents();
    QCOMPARE(window.editor()->utf8Copy(), after);
    QCOMPARE(finished.size(), 0);
    QCOMPARE(ui.questions, QStringList());
    QCOMPARE(ui.errors, QStringList());
    QCOMPARE(window.document()->filePath() == large, false);
}

void BackgroundLoadTest::keystrokesWaitForTheLoad()
{
    const QString large = m_dir->filePath(u"large.html"_s);
    const QByteArray bytes = TestKit::gbk(page(u"\r\n"_s));
    writeFile(large, bytes);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.document()->setBackgroundLoadSize(4096);
    const bool modifiedBefore = window.document()->isModified();
    QSignalSpy notices(window.document(), &DocumentController::notice);
    QVERIFY(window.document()->openFile(large));
    showSomeText(window);
    const QByteArray shown = window.editor()->utf8Copy();
    QVERIFY(!shown.isEmpty());

    // Commands that change the text wait too.
    QAction *editTag = window.menuActions(QString::fromLatin1(ActionId::EditTag)).value(0);
    QVERIFY(editTag);
    QVERIFY(!editTag->isEnabled());
    QTest::keyClicks(window.editor(), u"abc"_s);
    QTest::keyClick(window.editor(), Qt::Key_Backspace);
    QTest::keyClick(window.editor(), Qt::Key_Return);
    QTest::keyClick(window.editor(), Qt::Key_Delete);
    QCOMPARE(window.editor()->utf8Copy(), shown);
    QVERIFY(!window.editor()->isUndoAvailable());
    QCOMPARE(window.document()->isModified(), modifiedBefore);
    QVERIFY(!notices.isEmpty());
    QVERIFY(notices.last().first().toString().contains(u"文件打开完成之前不能修改文本"_s));

    window.document()->finishLoading();
    QVERIFY(!window.editor()->isReadOnly());
    QVERIFY(editTag->isEnabled());
    QCOMPARE(window.editor()->utf8Copy(), DocumentFile::decode(bytes).utf8);
    QVERIFY(!window.document()->isModified());
    // Typing works again once the page is whole, and counts as an edit.
    QTest::keyClicks(window.editor(), u"x"_s);
    QCOMPARE(window.editor()->utf8Copy(), "x" + DocumentFile::decode(bytes).utf8);
    QVERIFY(window.document()->isModified());
    QVERIFY(window.editor()->isUndoAvailable());
}

void BackgroundLoadTest::aFailedLoadKeepsTheShownText()
{
    const QString large = m_dir->filePath(u"large.html"_s);
    QByteArray bytes = TestKit::gbk(page(u"\r\n"_s));
    bytes += "\xFF";
    writeFile(large, bytes);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.document()->setBackgroundLoadSize(4096);
    const QByteArray before = window.editor()->utf8Copy();
    QVERIFY(window.document()->openFile(large));
    ui.yesNoAnswers << false; // not opened after all: it would lose bytes
    QSignalSpy finished(window.document(), &DocumentController::loadFinished);
    window.document()->finishLoading();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(ui.questions.size(), 1);
    QCOMPARE(window.editor()->utf8Copy(), before);
    QVERIFY(!window.editor()->isReadOnly());
    QCOMPARE(window.document()->filePath(), QString());
}

void BackgroundLoadTest::textShowsAndScrollsWhileItLoads()
{
    const QString large = m_dir->filePath(u"large.html"_s);
    const QByteArray bytes = largePage();
    writeFile(large, bytes);
    const QByteArray decoded = DocumentFile::decode(bytes).utf8;
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.document()->setBackgroundLoadSize(4096);
    window.show();
    SourceEditor *editor = window.editor();
    StatusBar *status = window.statusPanels();
    const QString linesBefore = status->panelText(StatusBar::LineCount);
    const QString sizeBefore = status->panelText(StatusBar::Size);
    const bool modifiedBefore = window.document()->isModified();
    QSignalSpy replaced(window.document(), &DocumentController::documentReplaced);
    QSignalSpy changed(editor, &SourceEditor::contentChanged);
    QSignalSpy inserted(editor, &SourceEditor::textInserted);
    QSignalSpy aboutToChange(editor, &SourceEditor::textAboutToChange);

    QVERIFY(window.document()->openFile(large));
    showSomeText(window);
    const QByteArray first = editor->utf8Copy();
    QVERIFY(!first.isEmpty());
    QVERIFY(first.size() < decoded.size());
    QVERIFY(decoded.startsWith(first));
    QVERIFY(window.document()->isLoading());
    QVERIFY(editor->isReadOnly());
    QVERIFY(editor->lineCount() > 100);
    // The caret stays at the start while the text arrives.
    QCOMPARE(editor->caretLine(), 1);
    QCOMPARE(editor->caretColumn(), 1);

    // The user reads on: the caret moves and the view scrolls, the text stays.
    QTest::keyClick(editor, Qt::Key_PageDown);
    QTest::keyClick(editor, Qt::Key_Down);
    const int caretLine = editor->caretLine();
    QVERIFY(caretLine > 2);
    editor->verticalScrollBar()->setValue(50);
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 50L);
    QCOMPARE(editor->utf8Copy(), first);

    QVERIFY(window.document()->showArrivedText());
    const QByteArray more = editor->utf8Copy();
    QVERIFY(more.size() > first.size());
    QVERIFY(decoded.startsWith(more));
    // Appending moves neither the caret nor the view.
    QCOMPARE(editor->caretLine(), caretLine);
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 50L);

    // Nothing that follows the text's changes has heard of the pieces; the figures wait.
    QCOMPARE(aboutToChange.size(), 0);
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(replaced.size(), 0);
    QCOMPARE(window.document()->isModified(), modifiedBefore);
    QCOMPARE(status->panelText(StatusBar::LineCount), linesBefore);
    QCOMPARE(status->panelText(StatusBar::Size), sizeBefore);

    window.document()->finishLoading();
    QCOMPARE(aboutToChange.size(), 0);
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(changed.size(), 0);
    QVERIFY(!window.document()->isModified());
    QCOMPARE(editor->utf8Copy(), decoded);
    QCOMPARE(replaced.size(), 1);
    QCOMPARE(status->panelText(StatusBar::LineCount), QString::number(editor->lineCount()));
    QVERIFY(status->panelText(StatusBar::Size) != sizeBefore);
    QVERIFY(!editor->isReadOnly());
    QVERIFY(!editor->isUndoAvailable());
    // Where the user went meanwhile is where the caret stays.
    QCOMPARE(editor->caretLine(), caretLine);
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 50L);
    QCOMPARE(ui.questions, QStringList());
}

void BackgroundLoadTest::aDroppedLoadBringsTheOldTextBack_data()
{
    QTest::addColumn<QString>("drop");
    QTest::newRow("lossy page declined") << u"declined"_s;
    QTest::newRow("load cancelled") << u"cancelled"_s;
}

// The text the user was working on is kept aside while the new one shows; when the new one
// does not become the document, the old one is back as it was: edits, caret, view, undo.
void BackgroundLoadTest::aDroppedLoadBringsTheOldTextBack()
{
    QFETCH(QString, drop);
    const QString large = m_dir->filePath(u"large.html"_s);
    QByteArray bytes = largePage();
    bytes += "\xFF"; // not GBK: asks before opening
    writeFile(large, bytes);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.document()->setBackgroundLoadSize(4096);
    window.show();
    SourceEditor *editor = window.editor();
    editor->goToLine(3);
    editor->insertSnippet(u"<p>我的修改</p>"_s);
    const QByteArray before = editor->utf8Copy();
    const int caretColumn = editor->caretColumn();
    const qint64 size = window.document()->byteSize();
    QVERIFY(window.document()->isModified());
    QSignalSpy finished(window.document(), &DocumentController::loadFinished);

    QVERIFY(window.document()->openFile(large));
    showSomeText(window);
    QVERIFY(editor->utf8Copy() != before);
    QTest::keyClick(editor, Qt::Key_PageDown);
    if (drop == u"declined") {
        ui.yesNoAnswers << false;
        window.document()->finishLoading();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(ui.questions.size(), 1);
    } else {
        window.document()->cancelLoad();
        QCoreApplication::processEvents();
        QCOMPARE(finished.size(), 0);
        QCOMPARE(ui.questions, QStringList());
    }
    QVERIFY(!window.document()->isLoading());
    QVERIFY(window.menuActions(QString::fromLatin1(ActionId::EditTag)).value(0)->isEnabled());
    QCOMPARE(editor->utf8Copy(), before);
    QCOMPARE(editor->caretLine(), 3);
    QCOMPARE(editor->caretColumn(), caretColumn);
    QVERIFY(!editor->isReadOnly());
    QVERIFY(window.document()->isModified());
    QCOMPARE(window.document()->byteSize(), size);
    QCOMPARE(window.document()->filePath(), QString());
    QCOMPARE(ui.errors, QStringList());
    // The old text's history came back with it.
    QVERIFY(editor->isUndoAvailable());
    editor->undo();
    QVERIFY(!editor->utf8Copy().contains("我的修改"));
    // And it is the document again: typing goes in and is counted.
    editor->insertSnippet(u"x"_s);
    QCOMPARE(window.document()->byteSize(),
             size - qint64(TestKit::gbk(u"<p>我的修改</p>"_s).size()) + 1);
}

void BackgroundLoadTest::nothingSavesATextStillLoading()
{
    const QString large = m_dir->filePath(u"large.html"_s);
    writeFile(large, largePage());
    const QString target = m_dir->filePath(u"target.html"_s);
    writeFile(target, "mine");
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.document()->setBackgroundLoadSize(4096);
    QSignalSpy notices(window.document(), &DocumentController::notice);
    QVERIFY(window.document()->openFile(large));
    showSomeText(window);

    // No file name is asked for (none is queued) and nothing is written.
    trigger(window, ActionId::Save);
    QVERIFY(!window.document()->saveToFile(target));
    QCOMPARE(readFile(target), QByteArray("mine"));
    QVERIFY(notices.last().first().toString().contains(u"文件打开完成之前不能保存"_s));
    QCOMPARE(ui.unexpected, 0);

    window.document()->finishLoading();
    QVERIFY(window.document()->saveToFile(target));
    QCOMPARE(readFile(target), readFile(large));
}

void BackgroundLoadTest::aReloadKeepsTheCaretLineAndHasTheLastWord()
{
    const QString path = m_dir->filePath(u"large.html"_s);
    writeFile(path, largePage());
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.document()->setBackgroundLoadSize(4096);
    QVERIFY(window.document()->openFile(path));
    window.document()->finishLoading();
    window.editor()->goToLine(40);

    const QByteArray theirs = TestKit::gbk(u"<p>他们的版本</p>\r\n"_s) + largePage();
    writeFile(path, theirs);
    QSignalSpy notices(window.document(), &DocumentController::notice);
    window.document()->checkDiskChange();
    QVERIFY(window.document()->isLoading());
    window.document()->finishLoading();

    QCOMPARE(window.editor()->utf8Copy(), DocumentFile::decode(theirs).utf8);
    QCOMPARE(window.editor()->caretLine(), 40);
    QVERIFY(!window.document()->isModified());
    QVERIFY(!notices.isEmpty());
    QVERIFY(notices.last().first().toString().contains(u"已重新载入"_s));
    QVERIFY(window.statusPanels()->note().contains(u"已重新载入"_s));
    QCOMPARE(ui.questions, QStringList());
}

void BackgroundLoadTest::theRecoveryCopyNeverHoldsALoadingText()
{
    const QString large = m_dir->filePath(u"large.html"_s);
    writeFile(large, largePage());
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.document()->setBackgroundLoadSize(4096);
    auto *keeper = window.keepRecoveryCopies(m_dir->filePath(u"recovery"_s));
    QVERIFY(keeper->isActive());
    window.editor()->insertSnippet(u"<p>我的修改</p>"_s);
    const QByteArray mine = window.editor()->utf8Copy();

    // The user said No to saving and opened a large page: while it shows, the copy of the
    // modified text must not become a copy of the page's first part.
    QVERIFY(window.document()->openFile(large));
    showSomeText(window);
    keeper->writeNow();
    keeper->waitForWrites();
    QVERIFY(!QFile::exists(keeper->ownFile()));

    // The load is dropped: the modified text is back, and so is its copy.
    window.document()->cancelLoad();
    keeper->writeNow();
    keeper->waitForWrites();
    QByteArray kept;
    QVERIFY(RecoveryFile::read(keeper->ownFile(), kept));
    QCOMPARE(kept, mine);
}

// A line too long to lay out at every paint shows as it does once loaded: plain, its tail
// hidden. A dropped load gives the old text its colours back.
void BackgroundLoadTest::aVeryLongLineShowsPlainUntilDropped()
{
    const QString large = m_dir->filePath(u"large.html"_s);
    QByteArray bytes = largePage();
    bytes.replace("\r\n", " ");
    writeFile(large, bytes);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.document()->setBackgroundLoadSize(4096);
    window.show();
    SourceEditor *editor = window.editor();
    const QByteArray before = editor->utf8Copy();
    QVERIFY(!editor->isPlain());

    QVERIFY(window.document()->openFile(large));
    showSomeText(window);
    QVERIFY(window.document()->showArrivedText());
    QVERIFY(editor->utf8Text().size() > SourceEditor::VeryLongLine);
    QVERIFY(editor->isPlain());
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT,
                                   static_cast<unsigned long>(editor->utf8Text().size() - 1)),
             31L);
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT,
                                   static_cast<unsigned long>(SourceEditor::ShownOfLongLine + 8)),
             31L);
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0UL), 0L);

    window.document()->cancelLoad();
    QCOMPARE(editor->utf8Copy(), before);
    QVERIFY(!editor->isPlain());
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETLEXER),
             long(QsciScintillaBase::SCLEX_HTML));
    QVERIFY(editor->viewport()->updatesEnabled());

    // Opened to the end, it is the one-piece document, shown plain.
    QVERIFY(window.document()->openFile(large));
    window.document()->finishLoading();
    QCOMPARE(editor->utf8Copy(), DocumentFile::decode(bytes).utf8);
    QVERIFY(editor->isPlain());
    QVERIFY(editor->hasVeryLongLines());
    QVERIFY(editor->viewport()->updatesEnabled());
}

void BackgroundLoadTest::aDocumentGoesWithItsEditorMidLoad()
{
    const QString large = m_dir->filePath(u"large.html"_s);
    writeFile(large, largePage());
    ScriptedUiServices ui;
    QWidget window;
    auto *document = new Document(&ui, &window);
    const QPointer<SourceEditor> editor = document->editor();
    QCOMPARE(editor->parentWidget(), &window);
    DocumentController *controller = document->controller();
    controller->setBackgroundLoadSize(4096);
    QVERIFY(controller->openFile(large));
    while (editor->utf8Text().isEmpty() && controller->showArrivedText()) {
    }
    QVERIFY(controller->isLoading());
    QVERIFY(!editor->utf8Text().isEmpty());

    // The reading stops and the editor goes with its document, not with the window.
    delete document;
    QVERIFY(editor.isNull());
    QVERIFY(window.findChildren<SourceEditor *>().isEmpty());
    QCOMPARE(ui.unexpected, 0);
}

QTEST_MAIN(BackgroundLoadTest)
#include "tst_background_load.moc"
