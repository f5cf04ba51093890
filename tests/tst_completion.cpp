/*
 * Drives the completion list and the automatic end tags of the editor in a shown main window,
 * through simulated key events. A test usually puts its context in with insertSnippet, types the
 * part under test with keyClicks, then compares the list's state, its words, or the text with the
 * caret marked in it. The words come from the CompletionController found beneath the editor. Each
 * test gets fresh settings, scripted answers and window from init(), and cleanup() also fails it
 * if the scripted services counted anything unexpected.
 */
#include "app/MainWindow.h"
#include "core/ActionIds.h"
#include "dialogs/PreferencesDialog.h"
#include "document/CompletionController.h"
#include "document/Document.h"
#include "document/DocumentController.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/Settings.h"
#include "toolkit/SourceEditor.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// For checks after undo and redo, where only the text matters and not where the caret lands.
QString textOf(const SourceEditor *editor)
{
    return QString::fromUtf8(editor->utf8Copy());
}

// The text with '|' where the caret is.
QString withCaret(const SourceEditor *editor)
{
    // The caret position is used as an offset into the UTF-8 bytes, so the text is cut before it
    // is decoded; an index into the QString would be off after any non-ASCII character.
    const QByteArray bytes = editor->utf8Copy();
    const qint64 caret = editor->caretPosition();
    return QString::fromUtf8(bytes.left(caret)) + u'|' + QString::fromUtf8(bytes.mid(caret));
}

// The editor must have a CompletionController among its children: the look-up is used without a
// null check.
QStringList shownWords(const SourceEditor *editor)
{
    QStringList words;
    for (const Completion::Item &item : editor->findChild<CompletionController *>()->shownItems())
        words << item.word;
    return words;
}

} // namespace

class CompletionWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void triggerKeysOpenTheList_data();
    void triggerKeysOpenTheList();
    void chosenElementThenClosingTag();
    void typedTagClosesWithTheListOpen();
    void attributeIsOneUndoStep();
    void endTagOfferedAfterSlash();
    void ctrlSpaceInCss();
    void addressesListThePageFolder();
    void preferencesTurnBothOff();

private:
    // The window is given plain pointers to the two objects above it, so it is declared after them
    // and is destroyed before them. The editor is borrowed from the window and is valid only until
    // cleanup() resets it.
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<ScriptedUiServices> m_ui;
    std::unique_ptr<MainWindow> m_window;
    SourceEditor *m_editor = nullptr;
};

void CompletionWidgetTest::init()
{
    m_settings = std::make_unique<Settings>();
    m_ui = std::make_unique<ScriptedUiServices>();
    m_window = std::make_unique<MainWindow>(m_ui.get(), m_settings.get());
    m_window->show();
    // Shortcuts (Ctrl+Space) reach only the active window.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_editor = m_window->editor();
    // Tests start from an empty text, so withCaret() can be compared with the whole of what a test
    // put in.
    m_editor->loadUtf8({});
    m_editor->setFocus();
}

void CompletionWidgetTest::cleanup()
{
    m_editor->cancelCompletionList();
    m_window.reset();
    // Compared after the window is gone, so that a question asked while it is torn down counts
    // too, and before the services that hold the count are released.
    QCOMPARE(m_ui->unexpected, 0);
    m_ui.reset();
    m_settings.reset();
}

void CompletionWidgetTest::triggerKeysOpenTheList_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("offered");

    // Columns are the text inserted beforehand, the keys typed after it, whether the list is open
    // at the end, and one word it must then offer. The last three rows type the same trigger
    // characters where they mean nothing, so their word stays empty and is not looked at.
    QTest::newRow("<") << u"<body>\n"_s << u"<"_s << true << u"div"_s;
    QTest::newRow("space in a tag") << u""_s << u"<img "_s << true << u"alt"_s;
    QTest::newRow("= after an attribute") << u""_s << u"<form method="_s << true << u"post"_s;
    QTest::newRow(". after an ASP object") << u"<% "_s << u"Request."_s << true << u"Form"_s;
    QTest::newRow(": in CSS") << u"<style>\np { "_s << u"color:"_s << true << u"red"_s;
    QTest::newRow("space in text") << u"<p>"_s << u"a "_s << false << QString();
    QTest::newRow(". in text") << u"<p>"_s << u"end."_s << false << QString();
    QTest::newRow(": in a selector") << u"<style>\n"_s << u"a:"_s << false << QString();
}

void CompletionWidgetTest::triggerKeysOpenTheList()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(bool, opens);
    QFETCH(QString, offered);
    m_editor->insertSnippet(before);
    QTest::keyClicks(m_editor, typed);
    QCOMPARE(m_editor->isCompletionListShown(), opens);
    if (opens)
        QVERIFY2(shownWords(m_editor).contains(offered), qPrintable(offered));
}

void CompletionWidgetTest::chosenElementThenClosingTag()
{
    QTest::keyClicks(m_editor, u"<tab"_s);
    QVERIFY(m_editor->isCompletionListShown());
    QTest::keyClick(m_editor, Qt::Key_Return);
    QVERIFY(!m_editor->isCompletionListShown());
    // Choosing an element completes its name only: "<tab" becomes "<table", and the '>' is still
    // the user's to type.
    QCOMPARE(withCaret(m_editor), u"<table|"_s);
    QTest::keyClicks(m_editor, u">"_s);
    QCOMPARE(withCaret(m_editor), u"<table>|</table>"_s);
    // The end tag is a step of its own: undo takes it back first.
    m_editor->undo();
    QCOMPARE(textOf(m_editor), u"<table>"_s);
}

void CompletionWidgetTest::typedTagClosesWithTheListOpen()
{
    // The list opened by '<' is still open while the name is typed out.
    QTest::keyClicks(m_editor, u"<p><span"_s);
    QVERIFY(m_editor->isCompletionListShown());
    QTest::keyClicks(m_editor, u">"_s);
    QVERIFY(!m_editor->isCompletionListShown());
    // The first '>' turned "<p>" into "<p>|</p>", so the span was typed between the two tags and
    // its own end tag lands inside the paragraph.
    QCOMPARE(withCaret(m_editor), u"<p><span>|</span></p>"_s);
    QTest::keyClicks(m_editor, u"x"_s);
    QCOMPARE(withCaret(m_editor), u"<p><span>x|</span></p>"_s);
}

void CompletionWidgetTest::attributeIsOneUndoStep()
{
    m_editor->insertSnippet(u"<a"_s);
    QTest::keyClicks(m_editor, u" hr"_s);
    QVERIFY(m_editor->isCompletionListShown());
    QTest::keyClick(m_editor, Qt::Key_Tab);
    // The choice replaces the typed "hr" with the name, an equals sign and a pair of quotes, and
    // leaves the caret between the quotes.
    QCOMPARE(withCaret(m_editor), u"<a href=\"|\""_s);
    m_editor->undo();
    // One undo must bring back the typed "hr": removing the prefix and inserting the attribute
    // count as a single step.
    QCOMPARE(textOf(m_editor), u"<a hr"_s);
    m_editor->redo();
    QCOMPARE(textOf(m_editor), u"<a href=\"\""_s);
}

void CompletionWidgetTest::endTagOfferedAfterSlash()
{
    m_editor->insertSnippet(u"<div>\n<ul>\n<li>one</li>\n"_s);
    QTest::keyClicks(m_editor, u"</"_s);
    QVERIFY(m_editor->isCompletionListShown());
    // The li is already closed, so the innermost open element is the ul, which must come before
    // the div. The list shows the bare name, while choosing it also writes the '>'.
    QCOMPARE(shownWords(m_editor).first(), u"ul"_s);
    QTest::keyClick(m_editor, Qt::Key_Return);
    QCOMPARE(withCaret(m_editor), u"<div>\n<ul>\n<li>one</li>\n</ul>|"_s);
}

void CompletionWidgetTest::ctrlSpaceInCss()
{
    m_editor->setLanguage(SourceEditor::Language::Css);
    m_editor->insertSnippet(u"body {\n  color: na"_s);
    // Inserted text does not open the list, so what follows is the work of Ctrl+Space alone.
    QVERIFY(!m_editor->isCompletionListShown());
    QTest::keyClick(m_editor, Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(m_editor->isCompletionListShown());
    QCOMPARE(shownWords(m_editor), (QStringList{u"navajowhite"_s, u"navy"_s}));
    // The first word is already selected, so one Down moves from navajowhite to navy.
    QTest::keyClick(m_editor, Qt::Key_Down);
    QTest::keyClick(m_editor, Qt::Key_Return);
    QCOMPARE(withCaret(m_editor), u"body {\n  color: navy|"_s);
    // A property goes in with its colon.
    m_editor->insertSnippet(u";\n  font-w"_s);
    QTest::keyClick(m_editor, Qt::Key_Space, Qt::ControlModifier);
    QTest::keyClick(m_editor, Qt::Key_Return);
    QCOMPARE(withCaret(m_editor), u"body {\n  color: navy;\n  font-weight: |"_s);
}

void CompletionWidgetTest::addressesListThePageFolder()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"images"_s);
    for (const QString &name : {u"index.asp"_s, u"images/logo.gif"_s, u"news.htm"_s}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    DocumentController *controller = m_window->currentDocument()->controller();
    // The page needs a path on disk before addresses can be listed relative to its folder.
    QVERIFY(controller->openFile(dir.filePath(u"index.asp"_s)));
    m_editor->setFocus();
    QTest::keyClicks(m_editor, u"<img src=\""_s);
    QVERIFY(m_editor->isCompletionListShown());
    const QStringList words = shownWords(m_editor);
    // Files in subfolders are offered as well, with their path from the page's folder.
    QVERIFY(words.contains(u"images/logo.gif"_s));
    QVERIFY(words.contains(u"news.htm"_s));
    QVERIFY(!words.contains(u"index.asp"_s)); // the page itself
    m_editor->cancelCompletionList();

    // A site folder set later takes the page's place.
    QTemporaryDir site;
    QFile file(site.filePath(u"site.css"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    m_editor->findChild<CompletionController *>()->setRootFolder(site.path());
    QTest::keyClicks(m_editor, u"x\" "_s);
    // A space inside a tag opens the list by itself; it is dismissed so that the next check sees
    // only the list for the address.
    m_editor->cancelCompletionList();
    QTest::keyClicks(m_editor, u"longdesc=\""_s);
    QVERIFY(m_editor->isCompletionListShown());
    // The whole list is compared, which shows that the page folder's own files are gone. The root
    // folder decides which files are listed, but the address is still written relative to the
    // page.
    QCOMPARE(shownWords(m_editor),
             QStringList{QDir(dir.path()).relativeFilePath(site.filePath(u"site.css"_s))});
}

void CompletionWidgetTest::preferencesTurnBothOff()
{
    // The rest proves something only if both options start switched on.
    QVERIFY(m_settings->completionOpensItself());
    QVERIFY(m_settings->closeTags());
    TestKit::trigger(*m_window, ActionId::Preferences);
    auto *dialog = m_window->findChild<PreferencesDialog *>();
    QVERIFY(dialog);
    // The menu command returns with the dialog still open, so the test can work it from here; it
    // may need a few turns of the event loop to show.
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(TestKit::heard(dialog->completionCheck()), u"输入时自动弹出补全列表"_s);
    QVERIFY(dialog->completionCheck()->isChecked());
    QVERIFY(dialog->closeTagsCheck()->isChecked());
    dialog->completionCheck()->setChecked(false);
    dialog->closeTagsCheck()->setChecked(false);
    dialog->accept();
    QVERIFY(!m_settings->completionOpensItself());
    QVERIFY(!m_settings->closeTags());

    // The dialog may have taken the focus from the editor.
    m_editor->setFocus();
    QTest::keyClicks(m_editor, u"<div"_s);
    QVERIFY(!m_editor->isCompletionListShown());
    QTest::keyClicks(m_editor, u">"_s);
    QCOMPARE(withCaret(m_editor), u"<div>|"_s);
    // Ctrl+Space still opens the list.
    QTest::keyClicks(m_editor, u"<"_s);
    QTest::keyClick(m_editor, Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(m_editor->isCompletionListShown());
}

// The test class is defined in this source file, so its moc output has to be included below it.
QTEST_MAIN(CompletionWidgetTest)
#include "tst_completion.moc"
