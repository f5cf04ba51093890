#pragma once

#include "core/MenuTable.h"
#include "toolkit/CommandRegistry.h"

#include <QHash>
#include <QList>
#include <QPair>

class QAction;
class QMenu;

// Builds menus from the menu tables: one QAction per command entry (so the same command can
// be enabled in one menu and not in another), triggering the command of its id.
class MenuBuilder
{
public:
    enum class Keys
    {
        Shown, // the menu bar's items carry their commands' shortcuts
        None   // the pop-up menu's carry none
    };

    MenuBuilder(const CommandRegistry &commands, Keys keys);

    void fill(QMenu *menu, const QList<MenuEntry> &entries);

    // Every action built so far, by id.
    const QMultiHash<QString, QAction *> &actions() const { return m_actions; }
    // The actions built so far whose command is enabled by a state, with that state.
    const QList<QPair<CommandState, QAction *>> &stateActions() const { return m_stateActions; }
    // The run-time filled sub-menus built so far, by id.
    const QHash<QString, QMenu *> &dynamicMenus() const { return m_dynamicMenus; }

private:
    const CommandRegistry &m_commands;
    Keys m_keys;
    QMultiHash<QString, QAction *> m_actions;
    QList<QPair<CommandState, QAction *>> m_stateActions;
    QHash<QString, QMenu *> m_dynamicMenus;
};
