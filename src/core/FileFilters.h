#pragma once

#include <QString>
#include <QStringList>

namespace FileFilters {

// The file types offered by the open and save dialogs, as description|pattern pairs.
QString documentFilter();

// "desc|pattern|desc|pattern" as Qt name filters ("desc (pattern)"); "*.*" becomes "*",
// since on this platform a file need not have a dot in its name.
QStringList toNameFilters(const QString &pairs);

} // namespace FileFilters
