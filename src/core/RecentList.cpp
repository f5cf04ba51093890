/*
 * Moves an entry to the front of a list: older copies go first, so it stays unique, and the cut
 * comes last, dropping the oldest.
 */
#include "core/RecentList.h"

#include <QDir>
#include <QFileInfo>

namespace RecentList {

QStringList pushed(QStringList list, const QString &entry, qsizetype cap)
{
    if (entry.isEmpty())
        return list;
    list.removeAll(entry);
    list.prepend(entry);
    if (list.size() > cap)
        list.resize(cap);
    return list;
}

QString normalisedPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace RecentList
