#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What decides whether a command's menu items can be chosen right now.
enum class CommandState
{
    Always,    // always on
    Undo,      // the editor has something to undo
    Redo,      // ... something to redo
    Selection, // text is selected
    Clipboard, // the clipboard holds text
    Writable,  // the text may be changed (not while a page loads)
    File       // the document has a file to read again
};

// One command: its stable id, what it does, the keys that run it from the menu bar, and what
// enables it. Captions live in the menu and toolbar tables; a command has none of its own.
struct Command
{
    QString id;
    std::function<void()> handler = {};
    QList<QKeySequence> shortcuts = {};
    CommandState enabledBy = CommandState::Always;
};

// Commands by id. Menus, the toolbar and the pop-up menu hold ids and look them up here; the
// window registers every command once, in one place.
class CommandRegistry
{
public:
    void add(Command command);
    // The command of an id, or null.
    const Command *find(const QString &id) const;
    bool contains(const QString &id) const { return m_commands.contains(id); }
    // Runs the command; false when no command has that id.
    bool run(const QString &id) const;
    // The ids of the list that name no command, in list order.
    QStringList missing(const QStringList &ids) const;
    // For whoever wires an id into a menu or a button: an id without a command is a mistake in
    // the tables. Debug builds stop at once; release builds say so on the console.
    void require(const QString &id) const;

private:
    QHash<QString, Command> m_commands;
};
