/*
 * Drives the main window through its encoding commands and checks the editor text, the status
 * bar's encoding panel and the bytes on disk against one another. The tests that open a file write
 * it first in a known character set, then work a real MainWindow whose questions are answered from
 * lists in ScriptedUiServices. Answers are queued before the command runs, because questions come
 * up while it runs; afterwards the recorded questions and errors are compared. Expected bytes in
 * the legacy character sets come from Qt's converter or TestKit::gbk(), so the program's encoder
 * is not measured against itself there. Most tests are data driven, with a _data() function
 * supplying the rows.
 */
#include "app/MainWindow.h"
#include "core/ActionIds.h"
#include "core/DocumentFile.h"
#include "core/MenuTable.h"
#include "DialogDriving.h"
#include "dialogs/ConvertEncodingDialog.h"
#include "dialogs/EncodingPickerDialog.h"
#include "document/DocumentController.h"
#include "document/StatusBar.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/SourceEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace DialogDriving;
using TestKit::readFile;
using TestKit::trigger;
using TestKit::wholeText;
using TestKit::writeFile;

// Stands at global scope because the macro specialises a Qt template. The enum is used as the type
// of the `answer` data column.
Q_DECLARE_METATYPE(UiServices::UnencodableAnswer)

namespace {

// The bytes of `text` in the character set ICU calls `charset`, written by Qt's converter
// rather than the program's own.
QByteArray bytesIn(const char *charset, const QString &text)
{
    // The named character sets beyond Unicode and Latin-1 need a Qt built with ICU; without it the
    // encoder is not valid and the run stops below.
    QStringEncoder encoder(charset);
    const QByteArray bytes = encoder.encode(text);
    // Checked after encode(), since hasError() reports on the text already converted. A character
    // missing from the set thus ends the run at once instead of putting a substitute into the
    // expected bytes.
    if (!encoder.isValid() || encoder.hasError())
        qFatal("%s has no %s bytes", qPrintable(text), charset);
    return bytes;
}

// The menu bar's item that reopens the document in `encoding`.
QAction *reopenItem(const MainWindow &window, const TextEncoding &encoding)
{
    // value(0) yields null when the menu bar has no such item, where first() would assert.
    return window.menuActions(MenuTable::reopenWithId(encoding)).value(0);
}

// Puts `text` behind the first `after` in the editor, as typing there does.
void typeAfter(SourceEditor *editor, const QString &after, const QString &text)
{
    // Only the first match counts, so `after` must first occur at the place meant. A failed check
    // returns from this helper alone, and the calling test runs on with its failure recorded.
    const qsizetype at = wholeText(editor).indexOf(after);
    QVERIFY2(at >= 0, qPrintable(after));
    // The caret goes behind the match: text found at 26 with a length of 2 gives position 28.
    // Selecting an empty range there makes the snippet an insertion that replaces nothing.
    const int position = int(at + after.size());
    editor->selectRange(position, position);
    editor->insertSnippet(text);
}

// Returns while the dialog is still showing, so a test can go on to work its controls. The result
// is null when no dialog came up, which callers check before using it. The search takes whichever
// converter is found under the window, so each test opens just one per window.
ConvertEncodingDialog *openConvertDialog(MainWindow &window)
{
    trigger(window, ActionId::ConvertEncoding);
    return window.findChild<ConvertEncodingDialog *>();
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a function once per
// row of the _data() slot with the same name. Renaming one of a pair without the other leaves the
// test without its columns.
class EncodingCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    // A failure in initTestCase() makes Qt Test skip the test functions, so none of them runs
    // without a directory to write into.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    // Runs after each data row as well, when the row's window and scripted services have already
    // gone out of scope.
    void cleanup() { TestKit::settle(); }

    void typedTextIsSavedInThePagesEncoding_data();
    void typedTextIsSavedInThePagesEncoding();
    void unencodableCharactersOfferThreeChoices_data();
    void unencodableCharactersOfferThreeChoices();
    void reopenWithAnotherEncoding_data();
    void reopenWithAnotherEncoding();
    void reopenOfAModifiedDocumentAsks_data();
    void reopenOfAModifiedDocumentAsks();
    void reopenNeedsAFile();
    void otherEncodingsAreSearchable();
    void convertUpdatesTheDeclarations_data();
    void convertUpdatesTheDeclarations();
    void convertListsWhatTheTargetCannotHoldFirst();
    void encodingButtonOpensTheEncodingMenu();
    void contradictedDeclarationNamesBothEncodings_data();
    void contradictedDeclarationNamesBothEncodings();

private:
    // One directory serves the whole run and is deleted with the test object. Rows may share a
    // file name, as three do with page.html, because each writes its file anew before opening it.
    QTemporaryDir m_dir;
};

// A page that declares its character set keeps it: what is typed into it is written in it.
void EncodingCommandsTest::typedTextIsSavedInThePagesEncoding_data()
{
    // Column names and types must match the QFETCH lines of the test exactly; Qt Test looks
    // columns up by name at run time and aborts on a wrong type.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("head"); // the declaration, ASCII
    // The converter's name for the character set, kept apart from `panel`, which is the name the
    // program shows.
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("panel");

    QTest::newRow("big5 meta") << u"index.html"_s
                               << QByteArray("<html><head><meta charset=\"big5\"></head>\r\n<p>")
                               << QByteArray("Big5") << u"繁體中文網頁"_s << u"歡迎光臨"_s
                               << u"Big5"_s;
    // No meta tag here: the CODEPAGE number of the ASP directive is the sole declaration, and 950
    // has to lead to Big5.
    QTest::newRow("big5 asp code page")
        << u"news.asp"_s << QByteArray("<%@ LANGUAGE=\"VBSCRIPT\" CODEPAGE=\"950\" %>\r\n<p>")
        << QByteArray("Big5") << u"最新消息"_s << u"公告"_s << u"Big5"_s;
    // The label is an alias, so the panel has to show the encoding's own name, Shift_JIS, and not
    // x-sjis as the page writes it.
    QTest::newRow("shift_jis http-equiv")
        << u"jp.html"_s
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=x-sjis\">"
                      "\r\n<p>")
        << QByteArray("Shift_JIS") << u"日本語のページ"_s << u"ようこそ"_s << u"Shift_JIS"_s;
    QTest::newRow("euc-kr meta") << u"kr.html"_s << QByteArray("<meta charset=\"euc-kr\">\r\n<p>")
                                 << QByteArray("EUC-KR") << u"한국어 페이지"_s << u"환영합니다"_s
                                 << u"EUC-KR"_s;
}

void EncodingCommandsTest::typedTextIsSavedInThePagesEncoding()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, charset);
    QFETCH(QString, existing);
    QFETCH(QString, typed);
    QFETCH(QString, panel);
    const QString path = m_dir.filePath(name);
    const QByteArray tail = "</p>\r\n";
    // The head is joined as raw bytes because ASCII reads the same in the character sets used
    // here; only the text between head and tail goes through the converter.
    writeFile(path, head + bytesIn(charset, existing) + tail);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    QVERIFY(window.openAtStart(path));
    // Opening must settle on the declared encoding without asking.
    QCOMPARE(ui.questions, QStringList());
    QCOMPARE(window.statusPanels()->panelText(StatusBar::Encoding), panel);
    typeAfter(window.editor(), existing, typed);
    // Queued ahead of the trigger, because the save has run to its end by the time trigger()
    // returns.
    ui.saveFileAnswers << path;
    trigger(window, ActionId::Save);
    QCOMPARE(ui.questions, QStringList());
    QCOMPARE(ui.errors, QStringList());
    // The whole file is compared, so this also catches a changed declaration, changed line ends or
    // a byte order mark put in front, not just wrongly encoded typing.
    QCOMPARE(readFile(path), head + bytesIn(charset, existing + typed) + tail);
    QVERIFY(!window.document()->isModified());
}

// Characters the page's encoding lacks are announced before anything is written, with the
// three ways out; each leaves the file and the editor alike, and its change is one undo step.
void EncodingCommandsTest::unencodableCharactersOfferThreeChoices_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("page");
    QTest::addColumn<UiServices::UnencodableAnswer>("answer");
    QTest::addColumn<bool>("referencesOffered");
    QTest::addColumn<QString>("saved");      // the text after the save, "" for none
    QTest::addColumn<QByteArray>("charset"); // of the file after the save
    QTest::addColumn<QString>("undone");     // the text after one undo

    using Answer = UiServices::UnencodableAnswer;
    // 中文 exists in Big5 while the simplified 汉语 does not, so the page opens cleanly and just the
    // two typed characters cause trouble.
    const QString page = u"<meta charset=\"big5\">\r\n<p>中文</p>\r\n"_s;
    const QString typed = u"<meta charset=\"big5\">\r\n<p>中文汉语</p>\r\n"_s;
    // Here `undone` is the typed text: one undo takes back the rewritten declaration and leaves
    // the typing. Had the save's change been joined to the typing, the undo would go back to
    // `page`.
    QTest::newRow("save as UTF-8")
        << u"page.html"_s << page << Answer::SaveAsUtf8 << true
        << u"<meta charset=\"utf-8\">\r\n<p>中文汉语</p>\r\n"_s << QByteArray("UTF-8") << typed;
    // The references carry the code points in hexadecimal: 汉 is U+6C49 and becomes &#x6C49;, 语 is
    // U+8BED and becomes &#x8BED;. The declaration stays big5, as the file is still saved in it.
    QTest::newRow("character references")
        << u"page.html"_s << page << Answer::UseReferences << true
        << u"<meta charset=\"big5\">\r\n<p>中文&#x6C49;&#x8BED;</p>\r\n"_s << QByteArray("Big5")
        << typed;
    QTest::newRow("references in an asp page")
        << u"list.asp"_s << page << Answer::UseReferences << true
        << u"<meta charset=\"big5\">\r\n<p>中文&#x6C49;&#x8BED;</p>\r\n"_s << QByteArray("Big5")
        << typed;
    // The empty `saved` selects the branch for a save that did not happen. Cancelling adds no undo
    // step, so the one undo removes the typing itself and gives back the page.
    QTest::newRow("cancel") << u"page.html"_s << page << Answer::Cancel << true << QString()
                            << QByteArray("Big5") << page;
    // HTML character references mean nothing in CSS, so for a style sheet that choice must be
    // missing from the question.
    const QString css = u"@charset \"big5\";\r\n/* 中文 */\r\n"_s;
    QTest::newRow("style sheet: no references") << u"style.css"_s << css << Answer::Cancel << false
                                                << QString() << QByteArray("Big5") << css;
    QTest::newRow("style sheet as UTF-8")
        << u"style.css"_s << css << Answer::SaveAsUtf8 << false
        << u"@charset \"utf-8\";\r\n/* 中文汉语 */\r\n"_s << QByteArray("UTF-8")
        << u"@charset \"big5\";\r\n/* 中文汉语 */\r\n"_s;
}

void EncodingCommandsTest::unencodableCharactersOfferThreeChoices()
{
    QFETCH(QString, name);
    QFETCH(QString, page);
    QFETCH(UiServices::UnencodableAnswer, answer);
    QFETCH(bool, referencesOffered);
    QFETCH(QString, saved);
    QFETCH(QByteArray, charset);
    QFETCH(QString, undone);
    // Guards the premise of the rows: if Big5 took either character, no question would come and
    // the checks below would fail for a misleading reason.
    QVERIFY(Encodings::unencodable(u"汉语"_s.toUtf8(), TextEncoding::Big5).size() == 2);
    const QString path = m_dir.filePath(name);
    const QByteArray original = bytesIn("Big5", page);
    writeFile(path, original);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    QVERIFY(window.openAtStart(path));
    QCOMPARE(window.document()->encoding(), TextEncoding::Big5);
    typeAfter(window.editor(), u"中文"_s, u"汉语"_s);
    ui.unencodableAnswers << answer;
    ui.saveFileAnswers << path;
    // Nothing is saved yet when the question comes; the answer queued above decides whether the
    // file is written, and in which form.
    trigger(window, ActionId::Save);

    QCOMPARE(ui.referencesOffered, QList<bool>{referencesOffered});
    // value(0) gives an empty string when nothing was asked, so the next check fails with a
    // message instead of reading past the list.
    const QString question = ui.questions.value(0);
    QVERIFY2(question.contains(u"第 2 行：U+6C49 “汉”\n第 2 行：U+8BED “语”\n共 2 个字符。"_s),
             qPrintable(question));
    // The wording of the question has to agree with the flag handed to the scripted services: the
    // choice is named exactly when it is offered.
    QCOMPARE(question.contains(u"使用字符引用"_s), referencesOffered);
    QCOMPARE(ui.errors, QStringList());
    if (saved.isEmpty()) {
        // After a cancel the bytes on disk, the unsaved state and the encoding must be as they
        // were before the save.
        QCOMPARE(readFile(path), original);
        QVERIFY(window.document()->isModified());
        QCOMPARE(window.document()->encoding(), TextEncoding::Big5);
    } else {
        // File and editor are held against the same text, so a replacement made only in the bytes
        // written would be caught. The converter writes no byte order mark by default, so the
        // UTF-8 rows expect none.
        QCOMPARE(readFile(path), bytesIn(charset, saved));
        QCOMPARE(wholeText(window.editor()), saved);
        QVERIFY(!window.document()->isModified());
        QCOMPARE(window.statusPanels()->panelText(StatusBar::Encoding),
                 QString::fromLatin1(charset));
    }
    window.editor()->undo();
    QCOMPARE(wholeText(window.editor()), undone);
}

// Reopening reads the file again in the chosen encoding; a reading that loses bytes is
// announced first, and declining keeps the text as it was.
void EncodingCommandsTest::reopenWithAnotherEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("key");      // the encoding chosen
    QTest::addColumn<bool>("lossy");       // asked before replacing the text
    QTest::addColumn<bool>("accept");      // the answer
    QTest::addColumn<QString>("text");     // the editor's text afterwards
    QTest::addColumn<QString>("encoding"); // the status bar's panel afterwards

    const QString traditional = u"<p>繁體中文網頁</p>\r\n"_s;
    // These Big5 bytes also form valid GBK, so the page first opens as the wrong characters.
    // Reading them as Big5 loses nothing, hence no question.
    QTest::newRow("Big5 page read as GBK")
        << bytesIn("Big5", traditional) << u"big5"_s << false << true << traditional << u"Big5"_s;
    const QString simplified = u"<p>中文网页</p>\r\n"_s;
    // GBK bytes of Chinese text are not valid UTF-8, so this choice has to ask. After a No the
    // panel still shows GBK.
    QTest::newRow("lossy, declined")
        << TestKit::gbk(simplified) << u"utf-8"_s << true << false << simplified << u"GBK"_s;
    // The empty text marks a result that is not compared literally; the test then looks for
    // replacement characters only.
    QTest::newRow("lossy, accepted")
        << TestKit::gbk(simplified) << u"utf-8"_s << true << true << QString() << u"UTF-8"_s;
}

void EncodingCommandsTest::reopenWithAnotherEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, key);
    QFETCH(bool, lossy);
    QFETCH(bool, accept);
    QFETCH(QString, text);
    QFETCH(QString, encoding);
    // Detection reads the file as GBK, without a word.
    QCOMPARE(DocumentFile::decode(bytes).encoding, TextEncoding::Gbk);
    QVERIFY(DocumentFile::decode(bytes).lossless);
    const QString path = m_dir.filePath(u"reopen.html"_s);
    writeFile(path, bytes);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    QVERIFY(window.openAtStart(path));
    // Puts the caret on the empty line behind the line break, away from the start, so that the
    // check at the end can tell a kept caret line from a reset one.
    window.editor()->goToLine(2);

    const std::optional<TextEncoding> target = TextEncoding::fromKey(key);
    QVERIFY(target);
    QAction *item = reopenItem(window, *target);
    QVERIFY(item && item->isEnabled());
    // An answer is queued only for rows that expect a question, and the count below makes sure
    // that one question came, or none.
    if (lossy)
        ui.yesNoAnswers << accept;
    item->trigger();
    QCOMPARE(ui.questions.size(), lossy ? 1 : 0);
    if (lossy)
        QVERIFY(ui.questions.constFirst().contains(u"不能按 %1 解读"_s.arg(target->displayName())));
    if (text.isEmpty())
        QVERIFY(wholeText(window.editor()).contains(QChar::ReplacementCharacter));
    else
        QCOMPARE(wholeText(window.editor()), text);
    QCOMPARE(window.statusPanels()->panelText(StatusBar::Encoding), encoding);
    // Holds for both answers: a declined reopening changes nothing, and an accepted one shows what
    // the file holds, so there is nothing to save.
    QVERIFY(!window.document()->isModified());
    QCOMPARE(window.editor()->caretLine(), 2);
    QCOMPARE(ui.errors, QStringList());
}

void EncodingCommandsTest::reopenOfAModifiedDocumentAsks_data()
{
    QTest::addColumn<bool>("discard");
    QTest::newRow("discard the changes") << true;
    QTest::newRow("keep them") << false;
}

void EncodingCommandsTest::reopenOfAModifiedDocumentAsks()
{
    QFETCH(bool, discard);
    const QString traditional = u"<p>繁體中文網頁</p>\r\n"_s;
    const QString path = m_dir.filePath(u"modified.html"_s);
    // The bytes are Big5 but open as GBK, so discarding has a visible effect beyond the lost edit:
    // the text turns from misread characters into the real ones.
    writeFile(path, bytesIn("Big5", traditional));
    ScriptedUiServices ui;
    MainWindow window(&ui);
    QVERIFY(window.openAtStart(path));
    window.editor()->selectRange(0, 0);
    window.editor()->insertSnippet(u"<!-- x -->"_s);
    // Taken from the editor rather than written out, because it holds the GBK misreading of the
    // page behind the inserted comment.
    const QString edited = wholeText(window.editor());
    QVERIFY(window.document()->isModified());

    ui.yesNoAnswers << discard;
    reopenItem(window, TextEncoding::Big5)->trigger();
    // The full list is compared, so exactly one question may come. The Big5 reading is lossless
    // and must not add a second one about lost bytes.
    QCOMPARE(ui.questions,
             QStringList{u"文件“%1”有尚未保存的修改。\n放弃修改并以 Big5 重新打开吗？"_s.arg(
                 QDir::toNativeSeparators(path))});
    QCOMPARE(wholeText(window.editor()), discard ? traditional : edited);
    QCOMPARE(window.document()->isModified(), !discard);
    // Keeping the changes also keeps the encoding the page was opened in, GBK.
    QCOMPARE(window.document()->encoding(), discard ? TextEncoding::Big5 : TextEncoding::Gbk);
}

// A document on no disk has nothing to read again; converting it is fine.
void EncodingCommandsTest::reopenNeedsAFile()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    QMenu *buttonMenu = window.statusPanels()->encodingMenu();
    QVERIFY(buttonMenu);
    // This item goes in first, which the last check of the test relies on when it takes the first
    // of the list.
    QList<QAction *> reopen = window.menuActions(QString::fromLatin1(ActionId::ReopenWithOther));
    for (const TextEncoding &encoding : TextEncoding::common())
        reopen << reopenItem(window, encoding);
    // The button's first entry carries the submenu of encodings. Its items are collected along
    // with those of the menu bar, since both places have to follow the document's state.
    for (QAction *action : buttonMenu->actions().constFirst()->menu()->actions()) {
        if (!action->isSeparator())
            reopen << action;
    }
    // Each of the two menus has one item per common encoding and one for 其他..., so ten common
    // encodings would make 2 * (10 + 1) = 22.
    QCOMPARE(reopen.size(), 2 * (TextEncoding::common().size() + 1));
    for (QAction *action : std::as_const(reopen))
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    QVERIFY(TestKit::menuAction(window, ActionId::ConvertEncoding)->isEnabled());
    // The last entry of the button's menu is the convert command, which needs no file.
    QVERIFY(buttonMenu->actions().constLast()->isEnabled());

    const QString path = m_dir.filePath(u"plain.html"_s);
    writeFile(path, "<p>plain</p>\r\n");
    QVERIFY(window.openAtStart(path));
    // The same action objects are checked again after opening, so the items must be switched on in
    // place and not replaced by new ones.
    for (QAction *action : std::as_const(reopen))
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    // A new document has no path, so the items have to go off again, not merely start out
    // disabled.
    window.document()->newHtmlDocument(); // unmodified: no question
    QVERIFY(!reopen.constFirst()->isEnabled());
}

// 其他... lists every character set; typing narrows the list, and the one taken is used.
void EncodingCommandsTest::otherEncodingsAreSearchable()
{
    const QString traditional = u"<p>繁體中文網頁</p>\r\n"_s;
    const QString path = m_dir.filePath(u"other.html"_s);
    writeFile(path, bytesIn("Big5", traditional));
    ScriptedUiServices ui;
    MainWindow window(&ui);
    // The picker is waited for as an exposed window below, so its parent window is put on screen
    // first.
    window.show();
    QVERIFY(window.openAtStart(path));

    trigger(window, ActionId::ReopenWithOther);
    auto *picker = window.findChild<EncodingPickerDialog *>();
    QVERIFY(picker);
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    QCOMPARE(picker->focusWidget(), picker->filterEdit());
    QListWidget *list = picker->encodingList();
    QVERIFY(list->count() > 40);
    // Typed in capitals on purpose, as the filter has to ignore case.
    typeInto(picker->filterEdit(), u"BIG"_s);
    QStringList shown;
    for (int row = 0; row < list->count(); ++row) {
        // Filtering hides rows and does not remove them, so count() still covers the whole list
        // and each row has to be asked whether it shows.
        if (!list->item(row)->isHidden())
            shown << list->item(row)->text();
    }
    QVERIFY2(shown.contains(u"Big5"_s) && shown.contains(u"Big5-HKSCS"_s),
             qPrintable(shown.join(u", "_s)));
    for (const QString &name : std::as_const(shown))
        QVERIFY(name.contains(u"big"_s, Qt::CaseInsensitive));
    // The arrow keys in the filter move through what it shows.
    QListWidgetItem *first = list->currentItem();
    QVERIFY(first && !first->isHidden());
    // The key goes to the filter box, yet the list's current row has to move while the typed text
    // stays. At least two rows match, Big5 and Big5-HKSCS, so there is somewhere to move.
    QTest::keyClick(picker->filterEdit(), Qt::Key_Down);
    QVERIFY(list->currentItem() != first && !list->currentItem()->isHidden());
    QCOMPARE(picker->filterEdit()->text(), u"BIG"_s);
    // Exact matching keeps Big5-HKSCS, which contains the same name, from being taken instead.
    list->setCurrentItem(list->findItems(u"Big5"_s, Qt::MatchExactly).constFirst());
    click(picker, u"okButton"_s);
    QCOMPARE(wholeText(window.editor()), traditional);
    QCOMPARE(window.statusPanels()->panelText(StatusBar::Encoding), u"Big5"_s);

    // The converter's 其他... puts the one taken into its list.
    ConvertEncodingDialog *convert = openConvertDialog(window);
    QVERIFY(convert);
    auto *combo = part<QComboBox>(convert, u"targetCombo"_s);
    QCOMPARE(convert->focusWidget(), combo);
    const int other = combo->count() - 1;
    // Setting the index in code does not send activated(), which Qt reserves for a choice made by
    // the user, so the test emits it itself.
    combo->setCurrentIndex(other);
    emit combo->activated(other);
    // Searched for under the converter, not the window, so that the first picker cannot be found
    // by mistake.
    auto *second = convert->findChild<EncodingPickerDialog *>();
    QVERIFY(second);
    typeInto(second->filterEdit(), u"euc-jp"_s);
    // OK follows directly on the typing, without a click on a row, so the filter alone must have
    // made EUC-JP current.
    click(second, u"okButton"_s);
    QCOMPARE(combo->currentText(), u"EUC-JP"_s);
    QCOMPARE(convert->target(), TextEncoding::EucJp);
    click(convert, u"cancelButton"_s);
}

// The declaration lines to change are shown before anything changes; OK changes them as
// one undo step, the status bar shows the target at once, and the next save writes it.
void EncodingCommandsTest::convertUpdatesTheDeclarations_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("update");
    // One entry per declaration in the form line, old text, arrow, new text.
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("converted");
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QString>("panel");

    QTest::newRow("meta charset")
        << u"index.html"_s << u"<html><head>\r\n<meta charset=\"gb2312\">\r\n<p>中文</p>\r\n"_s
        << u"utf-8"_s << true
        << QStringList{u"第 2 行：<meta charset=\"gb2312\"> → <meta charset=\"utf-8\">"_s}
        << u"<html><head>\r\n<meta charset=\"utf-8\">\r\n<p>中文</p>\r\n"_s << QByteArray("UTF-8")
        << u"UTF-8"_s;
    QTest::newRow("http-equiv")
        << u"about.html"_s
        << u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">\r\n<p>中文</p>"_s
        << u"big5"_s << true
        << QStringList{u"第 1 行：<meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=gbk\"> → <meta http-equiv=\"Content-Type\" "
                       "content=\"text/html; charset=big5\">"_s}
        << u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\">\r\n"
           "<p>中文</p>"_s
        << QByteArray("Big5") << u"Big5"_s;
    // A code page declaration takes a number, not a label: the 936 of GBK becomes 65001, the
    // number of UTF-8.
    QTest::newRow("asp CodePage")
        << u"news.asp"_s << u"<%@ LANGUAGE=\"VBSCRIPT\" CODEPAGE=\"936\" %>\r\n<p>新闻</p>"_s
        << u"utf-8"_s << true
        << QStringList{u"第 1 行：<%@ LANGUAGE=\"VBSCRIPT\" CODEPAGE=\"936\" %> → "
                       "<%@ LANGUAGE=\"VBSCRIPT\" CODEPAGE=\"65001\" %>"_s}
        << u"<%@ LANGUAGE=\"VBSCRIPT\" CODEPAGE=\"65001\" %>\r\n<p>新闻</p>"_s
        << QByteArray("UTF-8") << u"UTF-8"_s;
    QTest::newRow("Response.Charset")
        << u"list.asp"_s << u"<%\r\nResponse.Charset = \"gb2312\"\r\n%>\r\n<p>列表</p>"_s
        << u"utf-8"_s << true
        << QStringList{u"第 2 行：Response.Charset = \"gb2312\" → Response.Charset = \"utf-8\""_s}
        << u"<%\r\nResponse.Charset = \"utf-8\"\r\n%>\r\n<p>列表</p>"_s << QByteArray("UTF-8")
        << u"UTF-8"_s;
    QTest::newRow("css @charset")
        << u"style.css"_s << u"@charset \"gbk\";\r\nbody { font-family: \"宋体\"; }\r\n"_s
        << u"utf-8"_s << true << QStringList{u"第 1 行：@charset \"gbk\"; → @charset \"utf-8\";"_s}
        << u"@charset \"utf-8\";\r\nbody { font-family: \"宋体\"; }\r\n"_s << QByteArray("UTF-8")
        << u"UTF-8"_s;
    // Both declarations are listed in page order with their own line numbers, 1 and 3, and a
    // single undo has to restore the two together.
    QTest::newRow("two declarations")
        << u"home.asp"_s
        << u"<%@ CodePage=936 %>\r\n<html><head>\r\n<meta charset=\"gbk\">\r\n<p>首页</p>"_s
        << u"utf-8"_s << true
        << QStringList{u"第 1 行：<%@ CodePage=936 %> → <%@ CodePage=65001 %>"_s,
                       u"第 3 行：<meta charset=\"gbk\"> → <meta charset=\"utf-8\">"_s}
        << u"<%@ CodePage=65001 %>\r\n<html><head>\r\n<meta charset=\"utf-8\">\r\n<p>首页</p>"_s
        << QByteArray("UTF-8") << u"UTF-8"_s;
    // The list still shows what could change, because it is compared before the box is cleared.
    // The old label then stays in the page, and the panel names both the real encoding and the
    // declared one.
    QTest::newRow("declarations left alone")
        << u"stale.html"_s << u"<meta charset=\"gb2312\">\r\n<p>中文</p>"_s << u"utf-8"_s << false
        << QStringList{u"第 1 行：<meta charset=\"gb2312\"> → <meta charset=\"utf-8\">"_s}
        << u"<meta charset=\"gb2312\">\r\n<p>中文</p>"_s << QByteArray("UTF-8")
        << u"UTF-8（声明为 gb2312）"_s;
}

void EncodingCommandsTest::convertUpdatesTheDeclarations()
{
    QFETCH(QString, name);
    QFETCH(QString, page);
    QFETCH(QString, key);
    QFETCH(bool, update);
    QFETCH(QStringList, listed);
    QFETCH(QString, converted);
    QFETCH(QByteArray, charset);
    QFETCH(QString, panel);
    const std::optional<TextEncoding> target = TextEncoding::fromKey(key);
    QVERIFY(target);
    const QString path = m_dir.filePath(name);
    writeFile(path, TestKit::gbk(page));
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QVERIFY(window.openAtStart(path));
    QCOMPARE(window.document()->encoding(), TextEncoding::Gbk);

    ConvertEncodingDialog *dialog = openConvertDialog(window);
    QVERIFY(dialog);
    auto *combo = part<QComboBox>(dialog, u"targetCombo"_s);
    combo->setCurrentIndex(combo->findData(target->key()));
    QCOMPARE(items(part<QListWidget>(dialog, u"declarationList"_s)), listed);
    // The rows use characters that GBK shares with the target, so OK must go through without
    // asking.
    QCOMPARE(items(part<QListWidget>(dialog, u"unencodableList"_s)), QStringList());
    auto *check = part<QCheckBox>(dialog, u"updateDeclarationsCheck"_s);
    QVERIFY(check->isChecked());
    check->setChecked(update);
    // Nothing has changed while the dialog shows.
    QCOMPARE(wholeText(window.editor()), page);
    QVERIFY(!window.document()->isModified());
    click(dialog, u"okButton"_s);

    QCOMPARE(ui.questions, QStringList());
    QCOMPARE(wholeText(window.editor()), converted);
    QCOMPARE(window.document()->encoding(), *target);
    QCOMPARE(window.statusPanels()->panelText(StatusBar::Encoding), panel);
    // Also true for the row whose text is unchanged: the bytes to be saved differ from those on
    // disk, so the document counts as modified.
    QVERIFY(window.document()->isModified());
    // The size has to follow the new encoding before any save: 中 takes two bytes in GBK and three
    // in UTF-8.
    QCOMPARE(window.document()->byteSize(),
             DocumentFile::encode(converted.toUtf8(), *target).size());
    QCOMPARE(readFile(path), TestKit::gbk(page)); // written at the next save

    ui.saveFileAnswers << path;
    trigger(window, ActionId::Save);
    QCOMPARE(ui.errors, QStringList());
    QCOMPARE(readFile(path), bytesIn(charset, converted));

    // Undo works across the save and brings back the old declarations. In the row that leaves them
    // alone the conversion changed no text, and page and converted text are the same.
    window.editor()->undo();
    QCOMPARE(wholeText(window.editor()), page);
}

// The characters the target lacks are listed before anything changes; OK asks, and No
// leaves the dialog open with nothing changed.
void EncodingCommandsTest::convertListsWhatTheTargetCannotHoldFirst()
{
    const QString page = u"<meta charset=\"gbk\">\r\n<p>简体中文</p>\r\n"_s;
    const QString path = m_dir.filePath(u"simplified.html"_s);
    writeFile(path, TestKit::gbk(page));
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QVERIFY(window.openAtStart(path));
    // The expected number comes from the program's own count for the same page, so the test needs
    // no list of which of these characters Big5 has.
    qsizetype count = 0;
    const QList<Encodings::Unencodable> missing =
        Encodings::unencodable(page.toUtf8(), TextEncoding::Big5, 100, &count);
    QVERIFY(!missing.isEmpty());
    QCOMPARE(uint(missing.constFirst().character), 0x7B80u);

    ConvertEncodingDialog *dialog = openConvertDialog(window);
    QVERIFY(dialog);
    auto *combo = part<QComboBox>(dialog, u"targetCombo"_s);
    combo->setCurrentIndex(combo->findData(TextEncoding::Big5.key()));
    const QStringList listed = items(part<QListWidget>(dialog, u"unencodableList"_s));
    QCOMPARE(listed.size(), count);
    // The column counts from 1: the three characters of <p> fill columns 1 to 3, which puts 简 in
    // column 4.
    QCOMPARE(listed.constFirst(), u"第 2 行第 4 列：U+7B80 “简”"_s);
    QCOMPARE(part<QLabel>(dialog, u"unencodableNote"_s)->text(),
             u"Big5 不能保存的字符共 %1 个(&C)："_s.arg(count));
    TestKit::screenshot(dialog, u"convert-encoding"_s);

    ui.yesNoAnswers << false;
    click(dialog, u"okButton"_s);
    QCOMPARE(ui.questions.size(), 1);
    // The same dialog is used for the second attempt below, so a No must not close it.
    QVERIFY(dialog->isVisible());
    QCOMPARE(window.document()->encoding(), TextEncoding::Gbk);
    QCOMPARE(wholeText(window.editor()), page);

    ui.yesNoAnswers << true;
    click(dialog, u"okButton"_s);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(window.document()->encoding(), TextEncoding::Big5);
    // Only the declaration changes. The characters Big5 lacks stay in the editor as they are and
    // are not turned into references by converting.
    QCOMPARE(wholeText(window.editor()), u"<meta charset=\"big5\">\r\n<p>简体中文</p>\r\n"_s);
}

// The encoding panel is a flat button that looks and reads as before and opens the same two
// commands as the 文件 menu.
void EncodingCommandsTest::encodingButtonOpensTheEncodingMenu()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    StatusBar *status = window.statusPanels();
    QToolButton *button = status->encodingButton();
    QCOMPARE(button->objectName(), u"encodingPanel"_s);
    QVERIFY(button->autoRaise());
    // A fresh window without a file starts with a GBK document.
    QCOMPARE(button->text(), u"GBK"_s);
    QCOMPARE(TestKit::heard(button), u"编码 GBK"_s);
    QVERIFY(!button->toolTip().isEmpty());

    QMenu *menu = status->encodingMenu();
    // The menu exists before it is opened, so its visibility shows whether the click worked.
    QVERIFY(!menu->isVisible());
    click(button);
    QVERIFY(menu->isVisible());
    TestKit::screenshot(status, u"encoding-button"_s);
    QStringList captions;
    for (const QAction *action : menu->actions())
        captions << action->text();
    QCOMPARE(captions, (QStringList{u"以其他编码重新打开"_s, u"转换编码..."_s}));
    QStringList encodings;
    for (const QAction *action : menu->actions().constFirst()->menu()->actions())
        encodings << (action->isSeparator() ? u"-"_s : action->text());
    // Built from the same list the menu should follow, so an encoding added there needs no change
    // here. The two names checked at the end keep the comparison from passing on a list that has
    // lost them.
    QStringList expected;
    for (const TextEncoding &encoding : TextEncoding::common())
        expected << encoding.displayName();
    expected << u"-"_s << u"其他..."_s;
    QCOMPARE(encodings, expected);
    QVERIFY(expected.contains(u"UTF-8 BOM"_s) && expected.contains(u"windows-1252"_s));

    menu->actions().constLast()->trigger();
    // Triggering an action from code does not close a popup as a click on the item would, so the
    // menu is hidden by hand before the dialog is worked.
    menu->hide();
    auto *dialog = window.findChild<ConvertEncodingDialog *>();
    QVERIFY(dialog);
    click(dialog, u"cancelButton"_s);
    QCOMPARE(window.document()->encoding(), TextEncoding::Gbk);
}

// A UTF-8 page whose declaration says otherwise: the notice and the button's tip name the
// declared label, and what it stands for where the label alone does not say it.
void EncodingCommandsTest::contradictedDeclarationNamesBothEncodings_data()
{
    QTest::addColumn<QByteArray>("declaration");
    QTest::addColumn<QString>("label"); // as the status bar shows it
    QTest::addColumn<QString>("named"); // as the notice names it
    QTest::newRow("big5") << QByteArray("<meta charset=\"big5\">") << u"big5"_s << u"big5"_s;
    // ms932 and 950 do not say which encoding they mean, so the notice adds its name in brackets.
    // For big5 the label says it already and stands alone.
    QTest::newRow("alias") << QByteArray("<meta charset=\"ms932\">") << u"ms932"_s
                           << u"ms932（Shift_JIS）"_s;
    QTest::newRow("code page") << QByteArray("<%@ CodePage=950 %>") << u"950"_s << u"950（Big5）"_s;
}

void EncodingCommandsTest::contradictedDeclarationNamesBothEncodings()
{
    QFETCH(QByteArray, declaration);
    QFETCH(QString, label);
    QFETCH(QString, named);
    const QString path = m_dir.filePath(u"converted.asp"_s);
    // The declaration is ASCII and the rest is UTF-8, so content and label disagree in each row.
    writeFile(path, declaration + u"\r\n<p>繁體中文</p>\r\n"_s.toUtf8());
    ScriptedUiServices ui;
    MainWindow window(&ui);
    // Connected before the file is opened, because the notice is sent during opening and a later
    // spy would miss it.
    QSignalSpy notices(window.document(), &DocumentController::notice);
    QVERIFY(window.openAtStart(path));
    QCOMPARE(window.document()->encoding(), TextEncoding::Utf8);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.constFirst().constFirst().toString(),
             u"文件“%1”声明的编码是 %2，内容却是 UTF-8：已按 UTF-8 打开，保存时也用 UTF-8。"_s.arg(
                 QDir::toNativeSeparators(path), named));
    StatusBar *status = window.statusPanels();
    // The panel has little room and shows the bare label, such as 950, while the notice and the
    // tip use the longer form, 950（Big5）.
    QCOMPARE(status->panelText(StatusBar::Encoding), u"UTF-8（声明为 %1）"_s.arg(label));
    QVERIFY(status->encodingButton()->toolTip().startsWith(
        u"文件的内容是 UTF-8，页面却声明为 %1\n"_s.arg(named)));
}

// Q_OBJECT stands in a .cpp file here, so the moc file has to be included at the end, behind the
// class it describes.
QTEST_MAIN(EncodingCommandsTest)
#include "tst_encoding_commands.moc"
