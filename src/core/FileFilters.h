#pragma once

#include <QString>
#include <QStringList>

namespace FileFilters {

// The file types each file picker offers, as description|pattern pairs.
QString documentFilter();   // open and save
QString imageFilter();      // a picture
QString stylesheetFilter(); // a style sheet
QString flashFilter();      // a Flash movie

// "desc|pattern|desc|pattern" as Qt name filters ("desc (pattern)"); "*.*" becomes "*",
// since on this platform a file need not have a dot in its name.
QStringList toNameFilters(const QString &pairs);

} // namespace FileFilters
