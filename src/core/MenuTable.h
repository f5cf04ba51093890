#pragma once

#include "core/TextEncoding.h"

#include <QList>
#include <QString>

// One entry of a menu: a command (caption and action id), a sub-menu (caption and entries,
// or filled at run time) or a separator (neither caption nor id).
struct MenuEntry
{
    QString caption;
    QString actionId;
    QList<MenuEntry> entries;
    // A sub-menu whose items the program fills at run time; actionId names it.
    bool dynamic = false;

    bool isSeparator() const { return caption.isEmpty() && actionId.isEmpty(); }
    bool isSubmenu() const { return !entries.isEmpty() || dynamic; }
};

namespace MenuTable {

// The menus of the menu bar, left to right: the eight described ones, then 站点. Captions
// are exact, blanks included.
const QList<MenuEntry> &menuBar();

// The editor's right-click menu (a menu that never shows in the bar).
const MenuEntry &editorPopupMenu();

// 以其他编码重新打开 and 转换编码..., as the 文件 menu ends and the status bar's encoding
// button offers them.
const QList<MenuEntry> &encodingEntries();

// The command id that reopens the document in `encoding` (one of TextEncoding::common()).
QString reopenWithId(const TextEncoding &encoding);

// Every command id the tables name, each once, in table order (not the run-time menus).
QStringList actionIds();

} // namespace MenuTable
