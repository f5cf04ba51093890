#include "app/MenuBuilder.h"

#include "core/CommandRegistry.h"

#include <QMenu>

MenuBuilder::MenuBuilder(const CommandRegistry &commands)
    : m_commands(commands)
{
}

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
            QAction *action = menu->addAction(entry.caption);
            action->setObjectName(entry.actionId);
            if (const auto shortcut = m_shortcuts.constFind(entry.actionId);
                shortcut != m_shortcuts.constEnd()) {
                action->setShortcut(*shortcut);
            }
            const QString id = entry.actionId;
            const CommandRegistry &commands = m_commands;
            QObject::connect(action, &QAction::triggered, action,
                             [&commands, id] { commands.run(id); });
            m_actions.insert(id, action);
        }
    }
}
