// Large pages are read on a worker thread into a document that is shown only when whole.
// The background path must give exactly what the one-piece path gives, and anything that
// interrupts it must leave a whole document and ask nothing.
#include "app/MainWindow.h"
#include "core/ActionIds.h"
#include "core/DocumentFile.h"
#include "document/DocumentController.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/SourceEditor.h"

#include <QAction>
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
QString page(const QString &lineEnd)
{
    QString text = u"<html><head><title>表格</title></head><body>"_s + lineEnd;
    int row = 0;
    while (text.size() < 3 * DocumentFile::ReadSlice / 2)
        text += u"<tr><td>第%1行</td><td>表格内容，全角标点。</td><td>x</td></tr>"_s.arg(++row) +
                lineEnd;
    return text + u"</body></html>"_s + lineEnd;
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

struct Opened
{
    QByteArray text;
    TextEncoding encoding;
    LineEnding lineEnding;
    qint64 byteSize;
    bool modified;
    QStringList questions;
    QByteArray saved;
};

// Opens `path` in a fresh window, in the background or in one piece, and saves it again.
Opened openAndSave(const QString &path, const QString &savePath, bool background)
{
    ScriptedUiServices ui;
    ui.yesNoAnswers << true; // a lossy page is opened
    MainWindow window(&ui);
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
                  {}};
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
    QByteArray lossy = TestKit::gbk(crlf);
    lossy.insert(lossy.size() / 2, "\x80\xFF");
    lossy += "\x81"; // a cut-off last character
    QTest::newRow("GBK with undecodable bytes") << lossy;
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
    QVERIFY(!background.modified);
    QCOMPARE(background.saved, whole.saved);
    if (lossless)
        QCOMPARE(background.saved, bytes);
    QCOMPARE(background.saved.size(),
             background.byteSize + Encodings::byteOrderMark(background.encoding).size());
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
    // Until the load ends, the text shown is the old one, whole.
    QCOMPARE(window.editor()->utf8Copy(), before);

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
    const QByteArray before = window.editor()->utf8Copy();
    const bool modifiedBefore = window.document()->isModified();
    QSignalSpy notices(window.document(), &DocumentController::notice);
    QVERIFY(window.document()->openFile(large));

    QTest::keyClicks(window.editor(), u"abc"_s);
    QTest::keyClick(window.editor(), Qt::Key_Backspace);
    QTest::keyClick(window.editor(), Qt::Key_Return);
    QCOMPARE(window.editor()->utf8Copy(), before);
    QCOMPARE(window.document()->isModified(), modifiedBefore);
    QVERIFY(!notices.isEmpty());
    QVERIFY(notices.last().first().toString().contains(u"文件打开完成之前不能修改文本"_s));

    window.document()->finishLoading();
    QVERIFY(!window.editor()->isReadOnly());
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

QTEST_MAIN(BackgroundLoadTest)
#include "tst_background_load.moc"
