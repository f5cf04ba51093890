// Every command of the program, registered in one place: what it does, its keys and what
// enables it. The menus, the pop-up menu and the toolbar only name the ids.

#include "app/MainWindow.h"

#include "core/ActionIds.h"
#include "core/FixedSnippets.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/BackgroundSoundDialog.h"
#include "dialogs/ButtonDialog.h"
#include "dialogs/DateDialog.h"
#include "dialogs/DropDownDialog.h"
#include "dialogs/EditorBackgroundDialog.h"
#include "dialogs/EmailLinkDialog.h"
#include "dialogs/FlashDialog.h"
#include "dialogs/FormDialog.h"
#include "dialogs/GoToLineDialog.h"
#include "dialogs/HyperlinkDialog.h"
#include "dialogs/ImageDialog.h"
#include "dialogs/ScriptDialog.h"
#include "dialogs/SingleFieldDialog.h"
#include "dialogs/StylesheetLinkDialog.h"
#include "dialogs/TextFieldDialog.h"
#include "dialogs/VideoDialog.h"
#include "document/DocumentController.h"
#include "document/EditorOptions.h"
#include "document/FindReplacePanel.h"
#include "document/HelpManual.h"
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

template <typename Dialog> QDialog *makeDialog(const DialogContext &context)
{
    return new Dialog(context);
}

} // namespace

void MainWindow::registerCommands()
{
    namespace A = ActionId;
    using State = CommandState;
    auto add = [this](const char *id, std::function<void()> handler, QList<QKeySequence> keys = {},
                      State state = State::Always) {
        m_commands.add({QString::fromLatin1(id), std::move(handler), std::move(keys), state});
    };
    // The standard keys take the desktop's first binding, as the menus show them.
    auto key = [](QKeySequence::StandardKey standard) {
        return QList<QKeySequence>{QKeySequence(standard)};
    };

    DocumentController *doc = m_document;
    add(
        A::NewHtml, [doc] { doc->newHtmlDocument(); }, key(QKeySequence::New));
    add(A::NewAsp, [doc] { doc->newAspDocument(); });
    add(A::NewCss, [doc] { doc->newCssDocument(); });
    add(
        A::Open, [doc] { doc->openDocument(); }, key(QKeySequence::Open));
    add(
        A::Save, [doc] { doc->saveDocumentAs(); }, key(QKeySequence::Save));
    add(
        A::SaveAs, [doc] { doc->saveDocumentAs(); }, key(QKeySequence::SaveAs));
    add(
        A::Exit, [this] { close(); }, key(QKeySequence::Quit));

    SourceEditor *editor = m_editor;
    add(
        A::Undo, [editor] { editor->undo(); }, key(QKeySequence::Undo), State::Undo);
    add(
        A::Redo, [editor] { editor->redo(); }, desktopKeys(QKeySequence::Redo), State::Redo);
    add(
        A::Cut, [editor] { editor->cut(); }, key(QKeySequence::Cut), State::Selection);
    add(
        A::Copy, [editor] { editor->copy(); }, key(QKeySequence::Copy), State::Selection);
    add(
        A::Paste, [editor] { editor->paste(); }, key(QKeySequence::Paste), State::Clipboard);
    // Removes the selection only: never the next character, and the clipboard is not touched.
    add(
        A::Delete,
        [editor] {
            if (editor->hasSelectedText())
                editor->removeSelectedText();
        },
        key(QKeySequence::Delete), State::Selection);
    // "All" is the whole text, wherever the caret is.
    add(
        A::SelectAll, [editor] { editor->selectRange(0, -1); }, key(QKeySequence::SelectAll));

    FindReplacePanel *find = m_findPanel;
    add(
        A::Find, [find] { find->showFind(); }, key(QKeySequence::Find));
    add(
        A::Replace, [find] { find->showReplace(); }, key(QKeySequence::Replace));
    add(
        A::FindNext, [find] { find->findNext(); },
        desktopKeys(QKeySequence::FindNext, {QKeySequence(Qt::Key_F3)}));
    add(
        A::FindPrevious, [find] { find->findPrevious(); },
        desktopKeys(QKeySequence::FindPrevious, {QKeySequence(Qt::SHIFT | Qt::Key_F3)}));
    add(A::GoToLine, [this] { DialogOpener::open(new GoToLineDialog(m_editor, this)); },
        {QKeySequence(Qt::CTRL | Qt::Key_G)});

    // The snippet dialogs: menu items and toolbar buttons open the same one.
    const DialogContext context{m_editor, m_ui, this, [doc] { return doc->folder(); }, m_settings};
    using Factory = QDialog *(*)(const DialogContext &);
    const std::pair<const char *, Factory> dialogs[] = {
        {A::HyperlinkDialog, makeDialog<HyperlinkDialog>},
        {A::EmailLinkDialog, makeDialog<EmailLinkDialog>},
        {A::AnchorDialog,
         [](const DialogContext &c) -> QDialog * {
             return new SingleFieldDialog(c, SingleFieldDialog::Anchor);
         }},
        {A::ImageDialog, makeDialog<ImageDialog>},
        {A::FlashDialog, makeDialog<FlashDialog>},
        {A::VideoDialog, makeDialog<VideoDialog>},
        {A::BackgroundSoundDialog, makeDialog<BackgroundSoundDialog>},
        {A::FormDialog, makeDialog<FormDialog>},
        {A::ButtonDialog, makeDialog<ButtonDialog>},
        {A::LabelDialog,
         [](const DialogContext &c) -> QDialog * {
             return new SingleFieldDialog(c, SingleFieldDialog::Label);
         }},
        {A::TableCaptionDialog,
         [](const DialogContext &c) -> QDialog * {
             return new SingleFieldDialog(c, SingleFieldDialog::TableCaption);
         }},
        {A::StylesheetLinkDialog, makeDialog<StylesheetLinkDialog>},
        {A::TextFieldDialog, makeDialog<TextFieldDialog>},
        {A::DropDownDialog, makeDialog<DropDownDialog>},
        {A::ScriptDialog, makeDialog<ScriptDialog>},
        {A::DateDialog, makeDialog<DateDialog>},
        {A::EditorBackgroundDialog, makeDialog<EditorBackgroundDialog>},
    };
    for (const auto &[id, factory] : dialogs)
        add(id, [context, factory] { DialogOpener::open(factory(context)); });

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
    add(A::CheckMarkup, [this] { checkMarkup(); }, {QKeySequence(Qt::SHIFT | Qt::Key_F12)});
    add(A::LivePreview, [this] { toggleLivePreview(); }, {QKeySequence(Qt::Key_F12)});

    add(A::ChooseFont, [this] { EditorOptions::chooseEditorFont(m_editor, m_ui, this); });
    add(A::ShowHelp, [this] { HelpManual::show(m_ui, this); });
    add(A::AboutDialog, [this] { DialogOpener::open(new AboutDialog(this)); });
}
