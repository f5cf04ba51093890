#pragma once

#include <QList>
#include <QString>

// One entry of a menu: a command (caption and action id), a sub-menu (caption and entries)
// or a separator (neither caption nor id).
struct MenuEntry
{
    QString caption;
    QString actionId;
    QList<MenuEntry> entries;

    bool isSeparator() const { return caption.isEmpty() && actionId.isEmpty(); }
    bool isSubmenu() const { return !entries.isEmpty(); }
};

namespace MenuTable {

// The eight menus of the menu bar, left to right. Captions are exact, blanks included.
const QList<MenuEntry> &menuBar();

// The editor's right-click menu (a menu that never shows in the bar).
const MenuEntry &editorPopupMenu();

// Every action id the tables name, each once, in table order.
QStringList actionIds();

} // namespace MenuTable
