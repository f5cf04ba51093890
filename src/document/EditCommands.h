#pragma once

#include <QObject>

class SourceEditor;

// Undo and the clipboard commands of the Edit menu and the editor's context menu.
class EditCommands : public QObject
{
    Q_OBJECT

public:
    // Which Edit menu items can do something right now.
    struct States
    {
        bool undo = true;
        bool redo = true;
        bool cut = true;
        bool copy = true;
        bool paste = true;
        bool remove = true;
        bool operator==(const States &) const = default;
    };

    explicit EditCommands(SourceEditor *editor);

    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    // Removes the selection; the clipboard is not touched at all.
    void deleteSelection();
    // The Edit menu's 选择全部的: selects the whole text.
    void selectAllText();
    // Selects the whole text.
    void selectWholeText();

    States states() const;

private:
    SourceEditor *m_editor;
};
