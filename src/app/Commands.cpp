// Every command of the program, registered in one place: what it does, its keys and what
// enables it. The menus, the pop-up menu and the toolbar only name the ids.

#include "app/MainWindow.h"

#include "app/DialogCatalogue.h"
#include "app/EditTag.h"
#include "core/ActionIds.h"
#include "core/FixedSnippets.h"
#include "core/MenuTable.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/ConvertEncodingDialog.h"
#include "dialogs/EncodingPickerDialog.h"
#include "dialogs/GoToLineDialog.h"
#include "dialogs/PreferencesDialog.h"
#include "document/DocumentController.h"
#include "document/EditorOptions.h"
#include "document/FindReplacePanel.h"
#include "document/HelpManual.h"
#include "document/StatusBar.h"
#include "snippets/ReferencePanel.h"
#include "toolkit/DialogOpener.h"
#include "toolkit/Settings.h"
#include "toolkit/SourceEditor.h"

#include <QPointer>
#include <QTabBar>

#include <functional>

namespace {

// A standard key: the desktop's first binding, as the menus show it, or the key the manual
// names where the desktop binds none (a plain X11 session binds nothing to 替换, Qt's Windows
// scheme nothing to 另存为 or 退出).
QList<QKeySequence> standardKey(QKeySequence::StandardKey key, const QKeySequence &manual)
{
    const QKeySequence desktop(key);
    return {desktop.isEmpty() ? manual : desktop};
}

// The desktop's bindings for a standard key and the key the manual names, less Ctrl+G and
// Ctrl+Shift+G, which some desktops give to find next/previous: here Ctrl+G goes to a line.
QList<QKeySequence> desktopKeys(QKeySequence::StandardKey key, const QKeySequence &manual)
{
    const QKeySequence goToLine(Qt::CTRL | Qt::Key_G);
    const QKeySequence goToLineShifted(Qt::CTRL | Qt::SHIFT | Qt::Key_G);
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key) << manual;
    QList<QKeySequence> keys;
    for (const QKeySequence &binding : bindings) {
        if (binding != goToLine && binding != goToLineShifted && !binding.isEmpty() &&
            !keys.contains(binding))
            keys << binding;
    }
    return keys;
}

} // namespace

void MainWindow::registerCommands()
{
    namespace A = ActionId;
    using State = CommandState;
    // add(id, [keys,] [state,] handler): the handler last, where a long one reads best.
    struct Adder
    {
        CommandRegistry &commands;
        void operator()(const char *id, QList<QKeySequence> keys, State state,
                        std::function<void()> handler) const
        {
            commands.add({QString::fromLatin1(id), std::move(handler), std::move(keys), state});
        }
        void operator()(const char *id, QList<QKeySequence> keys,
                        std::function<void()> handler) const
        {
            (*this)(id, std::move(keys), State::Always, std::move(handler));
        }
        void operator()(const char *id, std::function<void()> handler) const
        {
            (*this)(id, {}, State::Always, std::move(handler));
        }
    };
    const Adder add{m_commands};
    // Each standard key with the key the manual's key table names for it.
    const auto key = standardKey;
    using K = QKeySequence;

    // Every handler works on the document shown when it runs.
    add(A::NewHtml, key(K::New, Qt::CTRL | Qt::Key_N), [this] { m_document->newHtmlDocument(); });
    add(A::NewAsp, [this] { m_document->newAspDocument(); });
    add(A::NewCss, [this] { m_document->newCssDocument(); });
    add(A::Open, key(K::Open, Qt::CTRL | Qt::Key_O), [this] {
        if (m_settings->openInNewTab())
            openInNewTab();
        else
            m_document->openDocument();
    });
    add(A::Save, key(K::Save, Qt::CTRL | Qt::Key_S), [this] { m_document->saveDocumentAs(); });
    add(A::SaveAs, key(K::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S),
        [this] { m_document->saveDocumentAs(); });
    add(A::Exit, key(K::Quit, Qt::CTRL | Qt::Key_Q), [this] { close(); });
    // The encodings: read the file again in another, or write the text in another.
    for (const TextEncoding &encoding : TextEncoding::common()) {
        m_commands.add({MenuTable::reopenWithId(encoding),
                        [this, encoding] { m_document->reopenWithEncoding(encoding); },
                        {},
                        State::File});
    }
    add(A::ReopenWithOther, {}, State::File, [this] {
        DocumentController *doc = m_document; // the tab shown when the command ran
        if (doc->filePath().isEmpty())
            return;
        auto *picker = new EncodingPickerDialog(tr("以其他编码重新打开"), this);
        connect(picker, &QDialog::accepted, doc, [doc, picker] {
            if (const auto chosen = picker->chosen())
                doc->reopenWithEncoding(*chosen);
        });
        DialogOpener::open(picker);
    });
    add(A::ConvertEncoding, {}, State::Writable, [this] {
        DocumentController *doc = m_document;
        auto *dialog = new ConvertEncodingDialog(doc->encoding(), m_editor, m_ui, this);
        connect(dialog, &ConvertEncodingDialog::converted, doc,
                &DocumentController::convertEncoding);
        DialogOpener::open(dialog);
    });

    add(A::Undo, key(K::Undo, Qt::CTRL | Qt::Key_Z), State::Undo, [this] { m_editor->undo(); });
    add(A::Redo, desktopKeys(K::Redo, Qt::CTRL | Qt::SHIFT | Qt::Key_Z), State::Redo,
        [this] { m_editor->redo(); });
    add(A::Cut, key(K::Cut, Qt::CTRL | Qt::Key_X), State::Selection, [this] { m_editor->cut(); });
    add(A::Copy, key(K::Copy, Qt::CTRL | Qt::Key_C), State::Selection,
        [this] { m_editor->copy(); });
    add(A::Paste, key(K::Paste, Qt::CTRL | Qt::Key_V), State::Clipboard,
        [this] { m_editor->paste(); });
    // Removes the selection only: never the next character, and the clipboard is not touched.
    add(A::Delete, key(K::Delete, Qt::Key_Delete), State::Selection, [this] {
        if (m_editor->hasSelectedText())
            m_editor->removeSelectedText();
    });
    // "All" is the whole text, wherever the caret is.
    add(A::SelectAll, key(K::SelectAll, Qt::CTRL | Qt::Key_A),
        [this] { m_editor->selectRange(0, -1); });

    FindReplacePanel *find = m_findPanel;
    add(A::Find, key(K::Find, Qt::CTRL | Qt::Key_F), [find] { find->showFind(); });
    add(A::Replace, key(K::Replace, Qt::CTRL | Qt::Key_H), [find] { find->showReplace(); });
    add(A::FindNext, desktopKeys(K::FindNext, Qt::Key_F3), [find] { find->findNext(); });
    add(A::FindPrevious, desktopKeys(K::FindPrevious, Qt::SHIFT | Qt::Key_F3),
        [find] { find->findPrevious(); });
    add(A::GoToLine, {QKeySequence(Qt::CTRL | Qt::Key_G)},
        [this] { DialogOpener::open(new GoToLineDialog(m_editor, this)); });

    // The snippet dialogs: menu items and toolbar buttons open the same one.
    for (const DialogCatalogue::Row &row : DialogCatalogue::rows())
        add(row.actionId, [this, make = row.make] { DialogOpener::open(make(dialogContext())); });
    add(A::EditTag, {QKeySequence(Qt::CTRL | Qt::Key_E)}, State::Writable, [this] {
        EditTag::openAtCaret(dialogContext(), [this](const QString &text) {
            m_statusBar->showNote(text, NoticeMs);
        });
    });

    // The fixed snippets of the menus: one insertion per piece.
    for (const FixedSnippets::Snippet &snippet : FixedSnippets::all()) {
        m_commands.add({snippet.actionId, [this, pieces = snippet.pieces] {
                            for (const QString &piece : pieces)
                                m_editor->insertSnippet(piece);
                        }});
    }

    // The tabs. A key another command has already keeps it (Ctrl+Shift+S saves as).
    const auto free = [this](const QKeySequence &wanted) {
        for (const QString &id : MenuTable::actionIds()) {
            if (const Command *command = m_commands.find(id);
                command && command->shortcuts.contains(wanted))
                return QList<QKeySequence>{};
        }
        return QList<QKeySequence>{wanted};
    };
    add(A::NewTab, {QKeySequence(Qt::CTRL | Qt::Key_T)}, [this] { newTab(); });
    add(A::OpenInNewTab, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
        [this] { openInNewTab(); });
    add(A::CloseTab, {QKeySequence(Qt::CTRL | Qt::Key_W)}, [this] { closeTab(currentIndex()); });
    add(A::CloseOtherTabs, [this] { closeOtherTabs(currentIndex()); });
    add(A::SaveAll, free(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)), [this] { saveAll(); });
    // Ctrl+Shift+Tab arrives as Ctrl+Shift+Backtab on most desktops.
    add(A::NextTab,
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
        [this] { m_tabBar->setCurrentIndex((currentIndex() + 1) % documentCount()); });
    add(A::PreviousTab,
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        [this] {
            m_tabBar->setCurrentIndex((currentIndex() + documentCount() - 1) % documentCount());
        });

    ReferencePanel *panel = m_referencePanel;
    add(A::VbReference, [panel] { panel->showPage(ReferencePanel::Vb); });
    add(A::HtmlReference, [panel] { panel->showPage(ReferencePanel::Html); });
    add(A::IhtmlReference, [panel] { panel->showPage(ReferencePanel::Ihtml); });
    add(A::AspReference, [panel] { panel->showPage(ReferencePanel::Asp); });
    add(A::CheckMarkup, {QKeySequence(Qt::SHIFT | Qt::Key_F12)}, [this] { checkMarkup(); });
    add(A::CheckSite, [this] { checkSite(); });
    add(A::FindInFiles, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
        [this] { findInFiles(); });
    add(A::LivePreview, {QKeySequence(Qt::Key_F12)}, [this] { toggleLivePreview(); });
    add(A::ConvertSiteEncoding, [this] { convertSiteEncoding(); });
    add(A::OpenSiteFolder, [this] { openSiteFolder(); });
    add(A::ToggleSitePanel, [this] { toggleSitePanel(); });

    // Pairs, comments and folds; the keys are left to the window (the engine has Ctrl+/).
    add(A::JumpToPair, free(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)), [this] {
        if (!m_editor->jumpToPair())
            m_statusBar->showNote(tr("光标不在可配对的标签或语句中"), NoticeMs);
    });
    add(A::ToggleComment, {QKeySequence(Qt::CTRL | Qt::Key_Slash)}, State::Writable,
        [this] { m_editor->toggleComment(); });
    add(A::FoldAll, [this] { m_editor->foldEverything(); });
    add(A::UnfoldAll, [this] { m_editor->unfoldEverything(); });
    add(A::FoldCurrent, [this] { m_editor->toggleFoldAtCaret(); });

    add(A::ChooseFont, [this] { EditorOptions::chooseEditorFont(m_editor, m_ui, this); });
    add(A::Preferences, [this] { DialogOpener::open(new PreferencesDialog(m_settings, this)); });
    add(A::ShowHelp, [this] { HelpManual::show(m_ui, this); });
    add(A::AboutDialog, [this] { DialogOpener::open(new AboutDialog(this)); });
}

DialogContext MainWindow::dialogContext()
{
    // A dialog stays with the document it was opened on.
    return {m_editor, m_ui, this,
            [document = QPointer<DocumentController>(m_document)] {
                return document ? document->folder() : QString();
            },
            m_settings};
}
