/*
 * Installs a translator that puts a mark in front of every text it is asked for, then looks for
 * the mark in both directions. Texts the user reads must carry it, while values and markup that go
 * into the page must not. Dialogs are built after init() has installed the translator, because
 * texts fetched earlier would lack the mark. The two collecting functions return lists of
 * offenders, which the tests expect to be empty and print when they are not.
 */
#include "app/MainWindow.h"
#include "core/ActionIds.h"
#include "DialogDriving.h"
#include "dialogs/AddLineDialog.h"
#include "dialogs/AddOptionDialog.h"
#include "ScriptedUiServices.h"
#include "snippets/ReferencePanel.h"
#include "snippets/SnippetToolbar.h"
#include "TestKit.h"
#include "toolkit/ColourButton.h"
#include "toolkit/FontChooserDialog.h"
#include "toolkit/SourceEditor.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTranslator>
#include <QtTest>

using namespace Qt::StringLiterals;

using namespace DialogDriving;

namespace {

const QString Mark = u"[en]"_s;

// Stands in for a future English catalogue: every text asked for comes back marked, so a text
// on screen without the mark never went through a translation.
class MarkingTranslator : public QTranslator
{
public:
    // With no catalogue loaded the base class reports itself empty, and installTranslator() would
    // then return false and fail init().
    bool isEmpty() const override { return false; }

    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        // A null result means "no translation found", so Qt falls back to the empty source and
        // does not show a bare mark.
        if (!sourceText || !*sourceText)
            return {};
        // Context, disambiguation and plural count play no part: "Open" becomes "[en]Open"
        // wherever it is used.
        return Mark + QString::fromUtf8(sourceText);
    }
};

// The sixteen dialogs that insert markup.
const char *const snippetDialogIds[] = {
    ActionId::HyperlinkDialog,       ActionId::EmailLinkDialog,
    ActionId::AnchorDialog,          ActionId::ImageDialog,
    ActionId::FlashDialog,           ActionId::VideoDialog,
    ActionId::BackgroundSoundDialog, ActionId::FormDialog,
    ActionId::ButtonDialog,          ActionId::LabelDialog,
    ActionId::TableCaptionDialog,    ActionId::StylesheetLinkDialog,
    ActionId::TextFieldDialog,       ActionId::DropDownDialog,
    ActionId::ScriptDialog,          ActionId::DateDialog};

// Scheme names on the hyperlink dialog's buttons read the same in every language.
const QStringList schemeButtons = {u"httpButton"_s, u"httpsButton"_s, u"ftpButton"_s,
                                   u"mailtoButton"_s};

// Every text of `dialog` that the user reads and that does not arrive with the mark, each
// with where it stands.
QStringList unmarkedTexts(const QDialog *dialog)
{
    // Entries read like "okButton text: OK", so a failure message names the widget and the
    // property.
    QStringList missing;
    // Empty texts pass, as there is nothing to read. The mark has to stand at the start, so a
    // translated piece inside an untranslated sentence is still reported.
    auto check = [&](const QString &text, const QObject *where, const char *what) {
        if (!text.isEmpty() && !text.startsWith(Mark))
            missing << u"%1 %2: %3"_s.arg(where->objectName(), QLatin1String(what), text);
    };
    check(dialog->windowTitle(), dialog, "windowTitle");
    // The search is recursive and ignores visibility, so tab pages that are not in front are
    // covered too.
    for (const QWidget *widget : dialog->findChildren<QWidget *>()) {
        // Skipped altogether, including tooltip and accessible name.
        if (qobject_cast<const ColourButton *>(widget) ||
            widget->objectName() == u"sampleLabel"_s) // a sample of the chosen font
            continue;
        // The exemption for scheme buttons covers text and accessible name; their tooltips still
        // need the mark.
        if (auto *button = qobject_cast<const QAbstractButton *>(widget);
            button && !schemeButtons.contains(button->objectName()))
            check(button->text(), widget, "text");
        if (auto *label = qobject_cast<const QLabel *>(widget))
            check(label->text(), widget, "text");
        if (auto *group = qobject_cast<const QGroupBox *>(widget))
            check(group->title(), widget, "title");
        // A QTabWidget holds its QTabBar as a child widget, so looking for the bar covers both
        // kinds and reads each title once.
        if (auto *tabs = qobject_cast<const QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                check(tabs->tabText(i), widget, "tabText");
        }
        check(widget->toolTip(), widget, "toolTip");
        if (!schemeButtons.contains(widget->objectName()))
            check(widget->accessibleName(), widget, "accessibleName");
    }
    return missing;
}

// Texts that go into the page: choices of combo boxes and list rows.
QStringList markedValues(const QDialog *dialog)
{
    // The reverse of unmarkedTexts(): the mark is an error here, and contains() finds it even in
    // the middle of a value.
    QStringList marked;
    for (const QComboBox *combo : dialog->findChildren<QComboBox *>()) {
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i).contains(Mark))
                marked << combo->objectName() + u": "_s + combo->itemText(i);
        }
    }
    for (const QListWidget *list : dialog->findChildren<QListWidget *>()) {
        for (const QString &row : items(list)) {
            if (row.contains(Mark))
                marked << list->objectName() + u": "_s + row;
        }
    }
    return marked;
}

} // namespace

class TranslatableUiTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every data row; if it fails, QtTest does not run the test body.
    void init() { QVERIFY(QCoreApplication::installTranslator(&m_translator)); }
    void cleanup()
    {
        // Also runs after a failed test, whose early return skips its own dialog->close().
        QCoreApplication::removeTranslator(&m_translator);
        TestKit::settle();
    }

    void dialogTextsGoThroughTranslation_data();
    void dialogTextsGoThroughTranslation();
    void childDialogTextsGoThroughTranslation_data();
    void childDialogTextsGoThroughTranslation();
    void fontDialogTextsGoThroughTranslation();
    void windowPartsNamesGoThroughTranslation();
    void insertedMarkupStaysUntranslated_data();
    void insertedMarkupStaysUntranslated();

private:
    // The application keeps a plain pointer and takes no ownership, so the translator is a member
    // and outlives each installation.
    MarkingTranslator m_translator;
};

void TranslatableUiTest::dialogTextsGoThroughTranslation_data()
{
    QTest::addColumn<QString>("actionId");
    // The action id doubles as the row name, so a failure tells which dialog it came from.
    for (const char *id : snippetDialogIds)
        QTest::newRow(id) << QString::fromLatin1(id);
    QTest::newRow("goToLine") << QString::fromLatin1(ActionId::GoToLine);
    QTest::newRow("editorBackground") << QString::fromLatin1(ActionId::EditorBackgroundDialog);
    QTest::newRow("about") << QString::fromLatin1(ActionId::AboutDialog);
    QTest::newRow("preferences") << QString::fromLatin1(ActionId::Preferences);
    QTest::newRow("convertEncoding") << QString::fromLatin1(ActionId::ConvertEncoding);
}

void TranslatableUiTest::dialogTextsGoThroughTranslation()
{
    QFETCH(QString, actionId);
    Session session;
    QDialog *dialog = openDialog(session.window, actionId);
    QVERIFY(dialog);
    const QStringList missing = unmarkedTexts(dialog);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u"\n"_s)));
    dialog->close();
}

void TranslatableUiTest::childDialogTextsGoThroughTranslation_data()
{
    QTest::addColumn<QString>("actionId");
    QTest::addColumn<QString>("pageName"); // the tab that holds the button, if any
    QTest::addColumn<QString>("buttonName");
    QTest::newRow("addLine") << QString::fromLatin1(ActionId::TextFieldDialog) << u"multiLinePage"_s
                             << u"addLineButton"_s;
    // The empty page name means there is no tab to switch before the click.
    QTest::newRow("addOption") << QString::fromLatin1(ActionId::DropDownDialog) << QString()
                               << u"addOptionButton"_s;
}

void TranslatableUiTest::childDialogTextsGoThroughTranslation()
{
    QFETCH(QString, actionId);
    QFETCH(QString, pageName);
    QFETCH(QString, buttonName);
    Session session;
    QDialog *dialog = openDialog(session.window, actionId);
    QVERIFY(dialog);
    // The button sits on a tab that is not in front at first, so its page is shown before the
    // click.
    if (!pageName.isEmpty())
        part<QTabWidget>(dialog, u"fieldKindTabs"_s)
            ->setCurrentWidget(part<QWidget>(dialog, pageName));
    click(dialog, buttonName);
    QDialog *child = nullptr;
    // Filters by the two known child types, so any other dialog below the parent is not mistaken
    // for the one wanted.
    for (QDialog *candidate : dialog->findChildren<QDialog *>()) {
        if (qobject_cast<AddLineDialog *>(candidate) || qobject_cast<AddOptionDialog *>(candidate))
            child = candidate;
    }
    QVERIFY(child);
    const QStringList missing = unmarkedTexts(child);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u"\n"_s)));
    dialog->close();
}

void TranslatableUiTest::fontDialogTextsGoThroughTranslation()
{
    ScriptedUiServices ui;
    // Built directly and never shown, which is enough because the check reads properties. `ui` is
    // declared first and is therefore destroyed after the dialog that was given its address.
    FontChooserDialog dialog(CharFormat{}, &ui);
    const QStringList missing = unmarkedTexts(&dialog);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u"\n"_s)));
}

void TranslatableUiTest::windowPartsNamesGoThroughTranslation()
{
    Session session;
    // A null widget counts as unmarked, so a part that cannot be found fails the check and is not
    // dereferenced.
    const auto marked = [](const QWidget *widget) {
        return widget && widget->accessibleName().startsWith(Mark);
    };
    QVERIFY(marked(session.window.editor()));
    QVERIFY(marked(session.window.findChild<SnippetToolbar *>()));
    auto *panel = session.window.findChild<ReferencePanel *>();
    // Stops the test when there is no panel, before the pointer is used below.
    QVERIFY(marked(panel));
    const auto lists = panel->findChildren<QListWidget *>();
    // With no lists the loop would pass without having checked anything.
    QVERIFY(!lists.isEmpty());
    for (const QListWidget *list : lists) {
        // The page's own name stays in front: "vb" and the translated word behind it.
        QVERIFY2(list->accessibleName().contains(Mark), qPrintable(list->accessibleName()));
        // Together with the check above, "vb [en]..." passes while "[en]vb..." fails, because the
        // page's name must not be translated.
        QVERIFY(!list->accessibleName().startsWith(Mark));
    }
}

void TranslatableUiTest::insertedMarkupStaysUntranslated_data()
{
    QTest::addColumn<QString>("actionId");
    for (const char *id : snippetDialogIds)
        QTest::newRow(id) << QString::fromLatin1(id);
}

void TranslatableUiTest::insertedMarkupStaysUntranslated()
{
    QFETCH(QString, actionId);
    Session session;
    QDialog *dialog = openDialog(session.window, actionId);
    QVERIFY(dialog);
    // Collected before OK is pressed, since some dialogs close on it.
    const QStringList marked = markedValues(dialog);
    QVERIFY2(marked.isEmpty(), qPrintable(marked.join(u"\n"_s)));
    // A dialog can have several buttons of this name; the text field dialog has one per tab page.
    // The visible one belongs to the page in front. The loop ends right after the click, because
    // the dialog may be closing and the remaining pointers are not needed.
    for (QPushButton *ok : dialog->findChildren<QPushButton *>(u"okButton"_s)) {
        if (ok->isVisible()) {
            click(ok);
            break;
        }
    }
    const QString text = TestKit::wholeText(session.window.editor());
    // Covers what markedValues() cannot see, such as translated text built into the inserted
    // markup itself.
    QVERIFY2(!text.contains(Mark), qPrintable(text));
}

QTEST_MAIN(TranslatableUiTest)
#include "tst_translatable_ui.moc"
