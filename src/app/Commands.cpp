// Every command of the program, registered in one place: what it does, its keys and what
// enables it. The menus, the pop-up menu and the toolbar only name the ids.

#include "app/MainWindow.h"

#include "app/DialogCatalogue.h"
#include "app/EditTag.h"
#include "core/ActionIds.h"
#include "core/FixedSnippets.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/GoToLineDialog.h"
#include "document/DocumentController.h"
#include "document/EditorOptions.h"
#include "document/FindReplacePanel.h"
#include "document/HelpManual.h"
#include "document/StatusBar.h"
#include "snippets/ReferencePanel.h"
#include "toolkit/DialogOpener.h"
#include "toolkit/SourceEditor.h"

#include <functional>

namespace {

// The desktop's bindings for a standard key, less Ctrl+G and Ctrl+Shift+G, which some
// desktops give to find next/previous: here Ctrl+G goes to a line.
QList<QKeySequence> desktopKeys(QKeySequence::StandardKey key, QList<QKeySequence> extra = {})
{
    const QKeySequence goToLine(Qt::CTRL | Qt::Key_G);
    const QKeySequence goToLineShifted(Qt::CTRL | Qt::SHIFT | Qt::Key_G);
    QList<QKeySequence> keys;
    for (const QKeySequence &binding : QKeySequence::keyBindings(key) + extra) {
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
    // The standard keys take the desktop's first binding, as the menus show them.
    auto key = [](QKeySequence::StandardKey standard) {
        return QList<QKeySequence>{QKeySequence(standard)};
    };

    DocumentController *doc = m_document;
    add(A::NewHtml, key(QKeySequence::New), [doc] { doc->newHtmlDocument(); });
    add(A::NewAsp, [doc] { doc->newAspDocument(); });
    add(A::NewCss, [doc] { doc->newCssDocument(); });
    add(A::Open, key(QKeySequence::Open), [doc] { doc->openDocument(); });
    add(A::Save, key(QKeySequence::Save), [doc] { doc->saveDocumentAs(); });
    add(A::SaveAs, key(QKeySequence::SaveAs), [doc] { doc->saveDocumentAs(); });
    add(A::Exit, key(QKeySequence::Quit), [this] { close(); });

    SourceEditor *editor = m_editor;
    add(A::Undo, key(QKeySequence::Undo), State::Undo, [editor] { editor->undo(); });
    add(A::Redo, desktopKeys(QKeySequence::Redo), State::Redo, [editor] { editor->redo(); });
    add(A::Cut, key(QKeySequence::Cut), State::Selection, [editor] { editor->cut(); });
    add(A::Copy, key(QKeySequence::Copy), State::Selection, [editor] { editor->copy(); });
    add(A::Paste, key(QKeySequence::Paste), State::Clipboard, [editor] { editor->paste(); });
    // Removes the selection only: never the next character, and the clipboard is not touched.
    add(A::Delete, key(QKeySequence::Delete), State::Selection, [editor] {
        if (editor->hasSelectedText())
            editor->removeSelectedText();
    });
    // "All" is the whole text, wherever the caret is.
    add(A::SelectAll, key(QKeySequence::SelectAll), [editor] { editor->selectRange(0, -1); });

    FindReplacePanel *find = m_findPanel;
    add(A::Find, key(QKeySequence::Find), [find] { find->showFind(); });
    add(A::Replace, key(QKeySequence::Replace), [find] { find->showReplace(); });
    add(A::FindNext, desktopKeys(QKeySequence::FindNext, {QKeySequence(Qt::Key_F3)}),
        [find] { find->findNext(); });
    add(A::FindPrevious,
        desktopKeys(QKeySequence::FindPrevious, {QKeySequence(Qt::SHIFT | Qt::Key_F3)}),
        [find] { find->findPrevious(); });
    add(A::GoToLine, {QKeySequence(Qt::CTRL | Qt::Key_G)},
        [this] { DialogOpener::open(new GoToLineDialog(m_editor, this)); });

    // The snippet dialogs: menu items and toolbar buttons open the same one.
    const DialogContext context{m_editor, m_ui, this, [doc] { return doc->folder(); }, m_settings};
    for (const DialogCatalogue::Row &row : DialogCatalogue::rows())
        add(row.actionId, [context, make = row.make] { DialogOpener::open(make(context)); });
    add(A::EditTag, {QKeySequence(Qt::CTRL | Qt::Key_E)}, State::Writable, [this, context] {
        EditTag::openAtCaret(
            context, [this](const QString &text) { m_statusBar->showNote(text, NoticeMs); });
    });

    // The fixed snippets of the menus: one insertion per piece.
    for (const FixedSnippets::Snippet &snippet : FixedSnippets::all()) {
        m_commands.add({snippet.actionId, [editor, pieces = snippet.pieces] {
                            for (const QString &piece : pieces)
                                editor->insertSnippet(piece);
                        }});
    }

    ReferencePanel *panel = m_referencePanel;
    add(A::VbReference, [panel] { panel->showPage(ReferencePanel::Vb); });
    add(A::HtmlReference, [panel] { panel->showPage(ReferencePanel::Html); });
    add(A::IhtmlReference, [panel] { panel->showPage(ReferencePanel::Ihtml); });
    add(A::AspReference, [panel] { panel->showPage(ReferencePanel::Asp); });
    add(A::CheckMarkup, {QKeySequence(Qt::SHIFT | Qt::Key_F12)}, [this] { checkMarkup(); });
    add(A::LivePreview, {QKeySequence(Qt::Key_F12)}, [this] { toggleLivePreview(); });

    add(A::ChooseFont, [this] { EditorOptions::chooseEditorFont(m_editor, m_ui, this); });
    add(A::ShowHelp, [this] { HelpManual::show(m_ui, this); });
    add(A::AboutDialog, [this] { DialogOpener::open(new AboutDialog(this)); });
}
