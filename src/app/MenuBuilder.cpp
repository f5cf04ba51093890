/*
 * Turns a table of entries into menu items, calling itself for sub-menus and noting actions and
 * run-time filled menus by id, so they can be enabled, checked or filled later.
 */
#include "app/MenuBuilder.h"

#include <QMenu>

MenuBuilder::MenuBuilder(const CommandRegistry &commands, Keys keys)
    : m_commands(commands), m_keys(keys)
{}

void MenuBuilder::fill(QMenu *menu, const QList<MenuEntry> &entries)
{
    for (const MenuEntry &entry : entries) {
        if (entry.dynamic) {
            QMenu *submenu = menu->addMenu(entry.caption);
            submenu->setObjectName(entry.actionId);
            m_dynamicMenus.insert(entry.actionId, submenu);
        } else if (entry.isSubmenu()) {
            fill(menu->addMenu(entry.caption), entry.entries);
        } else if (entry.isSeparator()) {
            menu->addSeparator();
        } else {
            m_commands.require(entry.actionId);
            QAction *action = menu->addAction(entry.caption);
            action->setObjectName(entry.actionId);
            const QString id = entry.actionId;
            if (const Command *command = m_commands.find(id)) {
                // Without this test the same keys could sit on two actions, which Qt treats as
                // ambiguous and triggers neither.
                if (m_keys == Keys::Shown)
                    action->setShortcuts(command->shortcuts);
                if (command->enabledBy != CommandState::Always)
                    m_stateActions.append({command->enabledBy, action});
            }
            // The lambda refers to the registry, not to this builder: the builder may go first,
            // but the registry must outlive the actions.
            const CommandRegistry &commands = m_commands;
            QObject::connect(action, &QAction::triggered, action,
                             [&commands, id] { commands.run(id); });
            m_actions.insert(id, action);
        }
    }
}
