// Crash recovery: the modified text is kept in a recovery file while the user types, removed
// by a save, New, Open and a clean exit, and offered at the next start when the program that
// wrote it is gone. Instances never take each other's files.
#include "app/MainWindow.h"
#include "core/RecoveryFile.h"
#include "document/DocumentController.h"
#include "document/RecoveryKeeper.h"
#include "document/StatusBar.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/SourceEditor.h"

#include <Qsci/qscilexer.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

using namespace Qt::StringLiterals;

using TestKit::readFile;
using TestKit::writeFile;

namespace {

// Lists the recovery copies only. Lock files in the same folder do not count, and a missing folder
// gives an empty list.
QStringList recoveryFiles(const QString &folder)
{
    return QDir(folder).entryList({u"*.pwrecover"_s}, QDir::Files);
}

// "<p>中文</p>\r\n" in GBK
const QByteArray gbkPage = "<p>\xD6\xD0\xCE\xC4</p>\r\n";
// Plain ASCII on purpose of the checks below: each character is one byte in GBK too, so size() and
// toLatin1() give the bytes expected in the saved page.
const QString typedInChild = u"typed before the kill"_s;

// The child of the kill test: opens a page, types into it, says "ready" once the recovery
// copy is on disk and then runs until it is killed.
int runTypingChild(int argc, char *argv[])
{
    // argv[2] is the recovery folder and argv[3] the page. main() has checked that both are there.
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString page = QString::fromLocal8Bit(argv[3]);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    auto *keeper = window.keepRecoveryCopies(folder);
    // Leaving without "ready" ends the parent's wait as well, since its loop also stops when the
    // child is no longer running.
    if (!window.openAtStart(page))
        return 2;
    window.show();
    // With the caret at the end the typed text follows the page, which is what the parent expects
    // to get back.
    window.editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QTest::keyClicks(window.editor(), typedInChild);
    // Standard output is a pipe here and therefore buffered. Without the flush the word could stay
    // in the child and the parent would go on waiting.
    QObject::connect(keeper, &RecoveryKeeper::written, &app, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    return app.exec();
}

} // namespace

class CrashRecoveryTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void killedInstanceIsOfferedInTheNextOne();
    void copyFollowsTypingAndGoesWithSaveNewOpenAndExit();
    void copyIsWrittenAfterAPauseInTyping();
    void leftoverAnswers_data();
    void leftoverAnswers();
    void leftoverOfAnUnsavedDocumentComesBackUnnamed();
    void anUnusableFolderIsToldAndTheEditorWorksOn();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

// Runs before each test. Replacing the QTemporaryDir deletes the previous test's folder with its
// contents, so no copy or lock carries over.
void CrashRecoveryTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // This folder does not exist yet. Tests that put a leftover there beforehand have to create it
    // themselves.
    m_folder = m_dir->filePath(u"state/recovery"_s);
}

// Starts this same program a second time, kills it while its copy is on disk and checks what the
// next instance offers. It takes a separate process, because a window destroyed in this one counts
// as a clean exit and removes its copy.
void CrashRecoveryTest::killedInstanceIsOfferedInTheNextOne()
{
    const QString page = m_dir->filePath(u"page.html"_s);
    writeFile(page, gbkPage);

    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({u"--typing-child"_s, m_folder, page});
    // The child's error messages go straight to the test's own output, while its standard output
    // stays separate for the word awaited below.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    QVERIFY(child.waitForStarted());
    QByteArray said;
    // The output may arrive in pieces, so it is collected until the word is complete. A child that
    // ends early stops the loop, and the check behind it then fails.
    while (!said.contains("ready") && child.state() == QProcess::Running) {
        child.waitForReadyRead(1000);
        said += child.readAllStandardOutput();
    }
    QVERIFY2(said.contains("ready"), said.constData());

    {
        // The child is alive: another instance leaves its copy alone.
        ScriptedUiServices ui;
        // This window lives only inside the block, so it is gone before the child is killed and
        // cannot take part in the offer made afterwards.
        MainWindow window(&ui);
        auto *keeper = window.keepRecoveryCopies(m_folder);
        keeper->offerLeftovers();
        QVERIFY(ui.choiceButtons.isEmpty());
        // The one file is the child's. Nothing was typed in this instance, so it has no copy of
        // its own.
        QCOMPARE(recoveryFiles(m_folder).size(), 1);
    }

    child.kill(); // SIGKILL: no clean-up of any kind
    // The child must really be gone before the next instance looks, since the copy of a live
    // writer is not offered.
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    auto *keeper = window.keepRecoveryCopies(m_folder);
    // The answer is queued beforehand, because offerLeftovers() asks its question while it runs.
    ui.choiceAnswers.enqueue(0); // 恢复
    keeper->offerLeftovers();

    QCOMPARE(ui.unexpected, 0);
    QCOMPARE(ui.choiceButtons, (QList<QStringList>{{u"恢复"_s, u"丢弃"_s, u"以后再说"_s}}));
    const QString offer = ui.questions.constFirst();
    QVERIFY2(offer.contains(QDir::toNativeSeparators(page)), qPrintable(offer));
    // The offer gives the size in the document's own encoding: 13 bytes of GBK page and 21 typed
    // make 34. Counted in UTF-8 it would be 36, as each of the two Chinese characters takes a byte
    // more.
    const qint64 size = gbkPage.size() + typedInChild.size();
    QVERIFY2(offer.contains(u"大小：%1 字节"_s.arg(size)), qPrintable(offer));
    QVERIFY2(offer.contains(QDate::currentDate().toString(u"yyyy-MM-dd"_s)), qPrintable(offer));

    DocumentController *document = window.document();
    QCOMPARE(TestKit::wholeText(window.editor()), u"<p>中文</p>\r\n"_s + typedInChild);
    // The recovered text differs from the page on disk, so the document must count as modified, or
    // it could be closed without a question.
    QVERIFY(document->isModified());
    QCOMPARE(document->filePath(), page);
    QCOMPARE(document->encoding(), TextEncoding::Gbk);
    QCOMPARE(document->dialogFileName(), page);
    // Only this instance's own copy remains.
    QCOMPARE(recoveryFiles(m_folder), QStringList{QFileInfo(keeper->ownFile()).fileName()});

    // 保存 proposes the original file and writes it as it was written before.
    ui.saveFileAnswers.enqueue(page);
    QVERIFY(document->saveDocumentAs());
    QCOMPARE(ui.saveRequests.constFirst().initialPath, page);
    // The bytes show that the page went back to disk as GBK, with the typed text behind it.
    QCOMPARE(readFile(page), gbkPage + typedInChild.toLatin1());
    QVERIFY(recoveryFiles(m_folder).isEmpty());
}

void CrashRecoveryTest::copyFollowsTypingAndGoesWithSaveNewOpenAndExit()
{
    const QString page = m_dir->filePath(u"page.html"_s);
    writeFile(page, "<p>x</p>\n");
    ScriptedUiServices ui;
    // Held by pointer so that the test can destroy the window at the end, which stands for a clean
    // exit.
    auto window = std::make_unique<MainWindow>(&ui);
    auto *keeper = window->keepRecoveryCopies(m_folder);
    QVERIFY(keeper->isActive());
    SourceEditor *editor = window->editor();
    DocumentController *document = window->document();
    // writeNow() spares the test the pause after typing, and waitForWrites() returns once the copy
    // is done. Only then can the file be checked right away.
    auto typeAndKeep = [&](const QString &text) {
        editor->insertSnippet(text);
        keeper->writeNow();
        keeper->waitForWrites();
    };

    QVERIFY(window->openAtStart(page));
    typeAndKeep(u"表"_s);
    QByteArray kept;
    auto info = RecoveryFile::read(keeper->ownFile(), kept);
    QVERIFY(info);
    // The copy holds UTF-8 whatever the document's encoding is. The encoding is stored beside it
    // and checked below.
    QCOMPARE(kept, TestKit::wholeText(editor).toUtf8());
    QCOMPARE(info->path, page);
    QCOMPARE(info->encoding, document->encoding());
    QCOMPARE(info->lineEnding, LineEnding::Lf);
    QCOMPARE(info->size, document->byteSize());
    // The stamp kept is that of the page on disk, as the document knows it.
    QCOMPARE(info->stamp, document->diskStamp());

    ui.saveFileAnswers.enqueue(page);
    QVERIFY(document->saveDocumentAs());
    QVERIFY(!QFile::exists(keeper->ownFile()));

    typeAndKeep(u"a"_s);
    QVERIFY(QFile::exists(keeper->ownFile()));
    // The document is modified, so New asks first. The answer No drops the text, and its copy has
    // to go with it.
    ui.yesNoCancelAnswers.enqueue(UiServices::Answer::No);
    document->newHtmlDocument();
    QVERIFY(!QFile::exists(keeper->ownFile()));
    // The fresh template is no edit of the user's: nothing to keep yet.
    keeper->writeNow();
    keeper->waitForWrites();
    QVERIFY(!QFile::exists(keeper->ownFile()));

    typeAndKeep(u"b"_s);
    QVERIFY(QFile::exists(keeper->ownFile()));
    // Two questions follow, the one about unsaved changes and the one for the file, and each takes
    // its answer from its own queue.
    ui.yesNoCancelAnswers.enqueue(UiServices::Answer::No);
    ui.openFileAnswers.enqueue(page);
    document->openDocument();
    QVERIFY(!QFile::exists(keeper->ownFile()));

    typeAndKeep(u"c"_s);
    const QString own = keeper->ownFile();
    QVERIFY(QFile::exists(own));
    window.reset(); // a clean exit, the document still modified
    QVERIFY(recoveryFiles(m_folder).isEmpty());
    QVERIFY(QDir(m_folder).entryList(QDir::Files).isEmpty()); // the lock went too
    QCOMPARE(ui.unexpected, 0);
}

void CrashRecoveryTest::copyIsWrittenAfterAPauseInTyping()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    auto *keeper = window.keepRecoveryCopies(m_folder);
    QSignalSpy written(keeper, &RecoveryKeeper::written);
    window.editor()->insertSnippet(u"typed"_s);
    // Nothing is written at once. This test never calls writeNow(), so the copy must come from the
    // keeper's own delay.
    QVERIFY(!QFile::exists(keeper->ownFile()));
    // The wait ends as soon as the signal arrives. 30 seconds is just the upper limit.
    QVERIFY(written.wait(30000));
    QByteArray kept;
    QVERIFY(RecoveryFile::read(keeper->ownFile(), kept));
    QVERIFY(kept.contains("typed"));
}

void CrashRecoveryTest::leftoverAnswers_data()
{
    QTest::addColumn<int>("choice"); // 0 recover, 1 discard, 2 later, -1 Esc
    QTest::addColumn<bool>("corrupt");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("recovered");
    QTest::addColumn<bool>("fileStays");
    QTest::newRow("recover") << 0 << false << true << true << false;
    QTest::newRow("discard") << 1 << false << true << false << false;
    QTest::newRow("later") << 2 << false << true << false << true;
    // Closing the question counts as later: the file stays and will be offered again.
    QTest::newRow("closed with Esc") << -1 << false << true << false << true;
    // The choice in this row is not used, because no question is asked about such a file.
    QTest::newRow("unreadable file is left alone") << 0 << true << false << false << true;
}

void CrashRecoveryTest::leftoverAnswers()
{
    QFETCH(int, choice);
    QFETCH(bool, corrupt);
    QFETCH(bool, offered);
    QFETCH(bool, recovered);
    QFETCH(bool, fileStays);
    QVERIFY(QDir().mkpath(m_folder));
    // A copy whose writer died without a lock file behind it, or whose lock is stale.
    const QString leftover = QDir(m_folder).filePath(u"999999-dead.pwrecover"_s);
    RecoveryInfo info;
    // The file gone.css is never created, so recovery has to work without the original. Its
    // extension also explains the CSS lexer expected below.
    info.path = m_dir->filePath(u"gone.css"_s);
    info.encoding = TextEncoding::Utf8Bom;
    info.lineEnding = LineEnding::Lf;
    info.written = QDateTime::currentDateTime();
    // "kept text" is 9 bytes long.
    info.size = 9;
    // write() returns an error text, so the empty string it is compared with means success.
    if (corrupt)
        writeFile(leftover, "not a recovery file");
    else
        QCOMPARE(RecoveryFile::write(leftover, info, "kept text"), QString());

    ScriptedUiServices ui;
    MainWindow window(&ui);
    // Taken before anything is offered, so that the rows without recovery can show that the editor
    // was left alone.
    const QString before = TestKit::wholeText(window.editor());
    auto *keeper = window.keepRecoveryCopies(m_folder);
    if (offered)
        ui.choiceAnswers.enqueue(choice);
    keeper->offerLeftovers();

    QCOMPARE(ui.unexpected, 0);
    QCOMPARE(ui.choiceButtons.size(), offered ? 1 : 0);
    QCOMPARE(QFile::exists(leftover), fileStays);
    // Whatever the answer, looking at a dead writer's copy must leave no lock file behind in its
    // name.
    QVERIFY(!QFile::exists(QDir(m_folder).filePath(u"999999-dead.lock"_s)));
    if (recovered) {
        QCOMPARE(TestKit::wholeText(window.editor()), u"kept text"_s);
        QCOMPARE(window.document()->filePath(), info.path);
        QCOMPARE(window.document()->encoding(), TextEncoding::Utf8Bom);
        QCOMPARE(window.editor()->lineEnding(), LineEnding::Lf);
        // Checked first, because the next line goes through the pointer.
        QVERIFY(window.editor()->lexer());
        QCOMPARE(window.editor()->lexer()->language(), "CSS");
        QVERIFY(window.document()->isModified());
    } else {
        QCOMPARE(TestKit::wholeText(window.editor()), before);
    }
}

void CrashRecoveryTest::leftoverOfAnUnsavedDocumentComesBackUnnamed()
{
    QVERIFY(QDir().mkpath(m_folder));
    RecoveryInfo info;
    // The path stays empty, which marks a document that was never saved. The offer names it so,
    // and the save dialog gets no initial path.
    info.written = QDateTime::currentDateTime();
    // The size is 2 because 表 takes two bytes in GBK, although the copy holds it as three bytes of
    // UTF-8. The saved file at the end has those two bytes.
    info.size = 2;
    QCOMPARE(RecoveryFile::write(QDir(m_folder).filePath(u"1-x.pwrecover"_s), info, "\xE8\xA1\xA8"),
             QString());
    ScriptedUiServices ui;
    MainWindow window(&ui);
    auto *keeper = window.keepRecoveryCopies(m_folder);
    ui.choiceAnswers.enqueue(0);
    keeper->offerLeftovers();
    QVERIFY(ui.questions.constFirst().contains(u"（未保存过的新文档）"_s));
    QCOMPARE(TestKit::wholeText(window.editor()), u"表"_s);
    QVERIFY(window.document()->filePath().isEmpty());
    QVERIFY(window.document()->isModified());
    // Saving it asks for a name like any new document.
    const QString saved = m_dir->filePath(u"saved.html"_s);
    ui.saveFileAnswers.enqueue(saved);
    QVERIFY(window.document()->saveDocumentAs());
    QCOMPARE(ui.saveRequests.constFirst().initialPath, QString());
    QCOMPARE(readFile(saved), "\xB1\xED");
}

void CrashRecoveryTest::anUnusableFolderIsToldAndTheEditorWorksOn()
{
    // A file stands where the folder would be made.
    writeFile(m_dir->filePath(u"state"_s), "not a folder");
    ScriptedUiServices ui;
    MainWindow window(&ui);
    // The keeper is returned even when the folder cannot be made. It is merely inactive, so
    // callers can go on using the pointer.
    RecoveryKeeper *keeper = window.keepRecoveryCopies(m_folder);
    QVERIFY(!keeper->isActive());
    QCOMPARE(window.statusPanels()->note(),
             u"无法使用恢复文件夹“%1”：程序意外退出时，未保存的文本将无法恢复。"_s.arg(
                 QDir::toNativeSeparators(m_folder)));

    window.editor()->insertSnippet(u"<p>表</p>"_s);
    // Both calls must come back on an inactive keeper without writing anything or waiting for a
    // file.
    keeper->writeNow();
    keeper->waitForWrites();
    QVERIFY(window.document()->isModified());
    QVERIFY(!QFileInfo(m_folder).exists());
    // The trouble is told in the status bar only. No dialog may interrupt the user.
    QCOMPARE(ui.unexpected, 0);
}

// Written out instead of using a QTEST macro, because the child of the kill test must branch off
// first. It creates its own QApplication, and a process can have only one.
int main(int argc, char *argv[])
{
    // The count is checked before argv[1] is read, and it also covers argv[2] and argv[3] for the
    // child. Other arguments go on to Qt Test.
    if (argc >= 4 && qstrcmp(argv[1], "--typing-child") == 0)
        return runTypingChild(argc, argv);
    QApplication app(argc, argv);
    CrashRecoveryTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crash_recovery.moc"
