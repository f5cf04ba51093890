#pragma once

#include "core/MenuTable.h"

#include <QHash>
#include <QKeySequence>

class CommandRegistry;
class QAction;
class QMenu;

// Builds menus from the menu tables: one QAction per command entry (so the same command can
// be enabled in one menu and not in another), triggering the command of its id.
class MenuBuilder
{
public:
    explicit MenuBuilder(const CommandRegistry &commands);

    // Shortcuts given to the entries of these ids (the menu bar's; the context menu has none).
    void setShortcuts(QHash<QString, QKeySequence> shortcuts) { m_shortcuts = std::move(shortcuts); }

    void fill(QMenu *menu, const QList<MenuEntry> &entries);

    // Every action built so far, by id.
    const QMultiHash<QString, QAction *> &actions() const { return m_actions; }
    // The run-time filled sub-menus built so far, by id.
    const QHash<QString, QMenu *> &dynamicMenus() const { return m_dynamicMenus; }

private:
    const CommandRegistry &m_commands;
    QHash<QString, QKeySequence> m_shortcuts;
    QMultiHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_dynamicMenus;
};
