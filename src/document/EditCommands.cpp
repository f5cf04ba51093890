/*
 * Passes edit commands on to one SourceEditor and reports through states() which of them could act
 * now; nothing but the editor pointer is kept, so states() is worked out afresh on each call.
 */
#include "document/EditCommands.h"

#include "toolkit/SourceEditor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

// The editor becomes the QObject parent and deletes this object with itself, so m_editor does not
// dangle.
EditCommands::EditCommands(SourceEditor *editor)
    : QObject(editor)
    , m_editor(editor)
{
}

void EditCommands::undo()
{
    m_editor->undo();
}

void EditCommands::redo()
{
    m_editor->redo();
}

void EditCommands::cut()
{
    m_editor->cut();
}

void EditCommands::copy()
{
    m_editor->copy();
}

void EditCommands::paste()
{
    m_editor->paste();
}

void EditCommands::deleteSelection()
{
    if (m_editor->hasSelectedText())
        m_editor->removeSelectedText();
}

void EditCommands::selectAllText()
{
    // "All" is the whole text, wherever the caret is, as in the context menu.
    m_editor->selectRange(0, -1);
}

void EditCommands::selectWholeText()
{
    m_editor->selectRange(0, -1);
}

EditCommands::States EditCommands::states() const
{
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    const bool selected = m_editor->hasSelectedText();
    States states;
    states.undo = m_editor->isUndoAvailable();
    states.redo = m_editor->isRedoAvailable();
    // Null clipboard data counts as nothing to paste.
    states.paste = clipboard && clipboard->hasText();
    states.cut = selected;
    states.copy = selected;
    states.remove = selected;
    return states;
}
