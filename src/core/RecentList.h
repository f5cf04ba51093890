#pragma once

#include <QStringList>

// Lists kept most recent first, without duplicates and capped: the find history and the
// recently opened files.
namespace RecentList {

inline constexpr qsizetype HistoryCap = 20;
inline constexpr qsizetype RecentFilesCap = 10;

// `entry` moved or added to the front; an empty entry changes nothing.
QStringList pushed(QStringList list, const QString &entry, qsizetype cap);
// A file path in the form the recent list compares: absolute and cleaned.
QString normalisedPath(const QString &path);

} // namespace RecentList
