// Another program changes or removes the open file: the editor notices when it gets the
// focus back and before saving, asks what a user would want asked, and never overwrites the
// other program's edit silently. Its own saves never look like someone else's.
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

// Another program's edit the way editors and checkouts do it: a new file renamed over the old.
void replaceFile(const QString &path, const QByteArray &bytes)
{
    // The new file sits beside the old one, so the rename stays within one file system and swaps
    // the name over in a single step. ::rename() is needed because QFile::rename() refuses to
    // overwrite an existing file. A failing QVERIFY returns from this helper only; the calling
    // test runs on.
    const QString fresh = path + u".new"_s;
    writeFile(fresh, bytes);
    QVERIFY(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) ==
            0);
}

const QByteArray original = "line 1\r\nline 2\r\nline 3\r\nline 4\r\nline 5\r\n";
const QByteArray theirs = "THEIR 1\r\nTHEIR 2\r\nTHEIR 3\r\nTHEIR 4\r\nTHEIR 5\r\nTHEIR 6\r\n";

} // namespace

class DiskChangesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void unmodifiedDocumentReloadsKeepingTheCaretLine_data();
    void unmodifiedDocumentReloadsKeepingTheCaretLine();
    void modifiedDocumentAsksBeforeReloading_data();
    void modifiedDocumentAsksBeforeReloading();
    void deletedFileLeavesTheTextAsTheOnlyCopy();
    void saveOverAChangedFileAsks_data();
    void saveOverAChangedFileAsks();
    void ownSavesNeverLookLikeAnotherProgram();
    void windowGettingTheFocusBackChecks();

private:
    // The window is given a pointer to ui, and members are destroyed in reverse order, so ui has
    // to stay declared before window to outlive it.
    struct Setup
    {
        ScriptedUiServices ui;
        std::unique_ptr<MainWindow> window;
        QString path;
    };
    void openOriginal(Setup &setup);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void DiskChangesTest::init()
{
    // init() runs before each data row, and assigning a new folder deletes the previous one, so a
    // page changed or removed by one row cannot reach the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void DiskChangesTest::openOriginal(Setup &setup)
{
    setup.path = m_dir->filePath(u"page.html"_s);
    writeFile(setup.path, original);
    setup.window = std::make_unique<MainWindow>(&setup.ui);
    QVERIFY(setup.window->openAtStart(setup.path));
}

void DiskChangesTest::unmodifiedDocumentReloadsKeepingTheCaretLine_data()
{
    QTest::addColumn<bool>("renamedOver");
    QTest::newRow("written in place") << false;
    QTest::newRow("renamed over") << true;
}

void DiskChangesTest::unmodifiedDocumentReloadsKeepingTheCaretLine()
{
    QFETCH(bool, renamedOver);
    Setup s;
    openOriginal(s);
    s.window->editor()->goToLine(4);
    if (renamedOver)
        replaceFile(s.path, theirs);
    else
        writeFile(s.path, theirs);
    // The spy is attached after the page was opened, so it counts only what the check itself
    // reports. Calling checkDiskChange() directly keeps window focus out of this test.
    QSignalSpy notices(s.window->document(), &DocumentController::notice);

    s.window->document()->checkDiskChange();

    QVERIFY(s.ui.questions.isEmpty());
    QCOMPARE(TestKit::wholeText(s.window->editor()).toUtf8(), theirs);
    QCOMPARE(s.window->editor()->caretLine(), 4);
    QVERIFY(!s.window->document()->isModified());
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices.constFirst().constFirst().toString().contains(u"重新载入"_s));
    // Saving the reloaded text asks nothing: it is the file's own.
    s.ui.saveFileAnswers.enqueue(s.path);
    QVERIFY(s.window->document()->saveDocumentAs());
    QCOMPARE(s.ui.unexpected, 0);
    QCOMPARE(readFile(s.path), theirs);
}

void DiskChangesTest::modifiedDocumentAsksBeforeReloading_data()
{
    QTest::addColumn<int>("choice");   // 0 keep mine, 1 reload, -1 Esc
    QTest::addColumn<bool>("confirm"); // the "lose your edits?" question
    QTest::addColumn<bool>("reloaded");
    QTest::newRow("keep mine") << 0 << false << false;
    QTest::newRow("closed with Esc") << -1 << false << false;
    QTest::newRow("reload, confirmed") << 1 << true << true;
    QTest::newRow("reload, then thought better") << 1 << false << false;
}

void DiskChangesTest::modifiedDocumentAsksBeforeReloading()
{
    QFETCH(int, choice);
    QFETCH(bool, confirm);
    QFETCH(bool, reloaded);
    Setup s;
    openOriginal(s);
    s.window->editor()->goToLine(3);
    s.window->editor()->insertSnippet(u"mine "_s);
    const QString mine = TestKit::wholeText(s.window->editor());
    replaceFile(s.path, theirs);

    s.ui.choiceAnswers.enqueue(choice);
    // Only choosing to reload leads to the second question, which takes its answer from the yes/no
    // queue, so an answer is queued for those rows alone.
    if (choice == 1)
        s.ui.yesNoAnswers.enqueue(confirm);
    s.window->document()->checkDiskChange();

    QCOMPARE(s.ui.unexpected, 0);
    QCOMPARE(s.ui.choiceButtons.size(), 1);
    QCOMPARE(s.ui.choiceButtons.constFirst(), (QStringList{u"保留我的修改"_s, u"重新载入"_s}));
    QVERIFY(s.ui.questions.constFirst().contains(QDir::toNativeSeparators(s.path)));
    // Reloading costs two questions, the choice and its confirmation; keeping the edits or
    // pressing Esc costs one.
    QCOMPARE(s.ui.questions.size(), choice == 1 ? 2 : 1);
    if (reloaded) {
        QCOMPARE(TestKit::wholeText(s.window->editor()).toUtf8(), theirs);
        QCOMPARE(s.window->editor()->caretLine(), 3);
        QVERIFY(!s.window->document()->isModified());
        return;
    }
    QCOMPARE(TestKit::wholeText(s.window->editor()), mine);
    QVERIFY(s.window->document()->isModified());
    // The same change is not asked about again at every focus.
    s.window->document()->checkDiskChange();
    QCOMPARE(s.ui.questions.size(), choice == 1 ? 2 : 1);
    QCOMPARE(s.ui.unexpected, 0);
}

void DiskChangesTest::deletedFileLeavesTheTextAsTheOnlyCopy()
{
    Setup s;
    openOriginal(s);
    QVERIFY(!s.window->document()->isModified());
    // The document was found unmodified just before, so the modified state seen further down can
    // come only from the file's disappearance.
    QVERIFY(QFile::remove(s.path));

    s.ui.choiceAnswers.enqueue(0); // keep the text
    s.window->document()->checkDiskChange();

    QCOMPARE(s.ui.unexpected, 0);
    QCOMPARE(s.ui.choiceButtons.constFirst(), (QStringList{u"保留"_s, u"另存为..."_s}));
    QCOMPARE(TestKit::wholeText(s.window->editor()).toUtf8(), original);
    // Closing must now ask: the editor holds the only copy.
    QVERIFY(s.window->document()->isModified());
    s.window->document()->checkDiskChange();
    QCOMPARE(s.ui.choiceButtons.size(), 1);

    // Saving writes it back where it was, without further questions.
    s.ui.saveFileAnswers.enqueue(s.path);
    QVERIFY(s.window->document()->saveDocumentAs());
    QCOMPARE(readFile(s.path), original);
    QCOMPARE(s.ui.unexpected, 0);
}

void DiskChangesTest::saveOverAChangedFileAsks_data()
{
    QTest::addColumn<int>("choice"); // 0 another name, 1 save anyway, 2 cancel, -1 Esc
    QTest::addColumn<bool>("written");
    QTest::newRow("save under another name") << 0 << true;
    QTest::newRow("save anyway") << 1 << true;
    QTest::newRow("cancel") << 2 << false;
    QTest::newRow("closed with Esc") << -1 << false;
}

void DiskChangesTest::saveOverAChangedFileAsks()
{
    QFETCH(int, choice);
    QFETCH(bool, written);
    Setup s;
    openOriginal(s);
    s.window->editor()->insertSnippet(u"mine "_s);
    const QByteArray mine = TestKit::wholeText(s.window->editor()).toUtf8();
    writeFile(s.path, theirs);
    const QString other = m_dir->filePath(u"other.html"_s);

    // Answers are taken in queue order: the picker first returns the changed file itself, and
    // choosing another name opens it a second time, which is why the other path is queued after
    // this one.
    s.ui.saveFileAnswers.enqueue(s.path);
    s.ui.choiceAnswers.enqueue(choice);
    if (choice == 0)
        s.ui.saveFileAnswers.enqueue(other);
    QCOMPARE(s.window->document()->saveDocumentAs(), written);

    QCOMPARE(s.ui.unexpected, 0);
    QCOMPARE(s.ui.choiceButtons.constFirst(),
             (QStringList{u"另存为..."_s, u"仍然保存"_s, u"取消"_s}));
    // Only "save anyway" may replace the other program's bytes; in the remaining three rows they
    // must still be there.
    QCOMPARE(readFile(s.path), choice == 1 ? mine : theirs);
    QCOMPARE(QFile::exists(other), choice == 0);
    if (choice == 0) {
        QCOMPARE(readFile(other), mine);
        QCOMPARE(s.window->document()->filePath(), other);
    }
    QCOMPARE(s.window->document()->isModified(), !written);
}

void DiskChangesTest::ownSavesNeverLookLikeAnotherProgram()
{
    Setup s;
    openOriginal(s);
    // Saves in quick succession, of equal and of different sizes.
    for (const QString &typed : {u"a"_s, u"b"_s, u"cc"_s}) {
        // The caret moves past each inserted piece, so the pieces collect at the start of the page
        // as "abcc". A save mistaken for a foreign edit would show up in the questions checked
        // after the loop.
        s.window->editor()->insertSnippet(typed);
        s.ui.saveFileAnswers.enqueue(s.path);
        QVERIFY(s.window->document()->saveDocumentAs());
        s.window->document()->checkDiskChange();
    }
    QVERIFY(s.ui.questions.isEmpty());
    QCOMPARE(s.ui.unexpected, 0);
    QCOMPARE(readFile(s.path), "abcc" + original);
}

void DiskChangesTest::windowGettingTheFocusBackChecks()
{
    Setup s;
    openOriginal(s);
    s.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
    writeFile(s.path, theirs);
    s.window->activateWindow();
    QApplication::setActiveWindow(s.window.get());
    // The event is sent by hand because a test platform may not deliver one when the window
    // becomes active. QTRY_COMPARE then keeps the event loop running until the new text arrives or
    // its time limit passes.
    QEvent activation(QEvent::ActivationChange);
    QCoreApplication::sendEvent(s.window.get(), &activation);
    QTRY_COMPARE(TestKit::wholeText(s.window->editor()).toUtf8(), theirs);
    QVERIFY(s.window->statusPanels()->note().contains(u"重新载入"_s));
}

// The Q_OBJECT class is defined in a .cpp, so the generated moc code has to be included after it.
QTEST_MAIN(DiskChangesTest)
#include "tst_disk_changes.moc"
