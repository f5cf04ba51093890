/*
 * Holds the file pickers' type lists as single translatable strings and turns such a string into
 * the name filters that Qt's dialogs take.
 */
#include "core/FileFilters.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace FileFilters {

QString documentFilter()
{
    return QCoreApplication::translate("FileFilters",
                                       "web文件|*.html|asp文件|*.asp|css文件|*.css|所有文件|*.*");
}

QString imageFilter()
{
    return QCoreApplication::translate(
        "FileFilters", "图片文件|*.gif;*.jpg;*.jpeg;*.png;*.bmp;*.svg;*.webp|所有文件|*.*");
}

QString stylesheetFilter()
{
    return QCoreApplication::translate("FileFilters", "css文件|*.css|所有文件|*.*");
}

QString flashFilter()
{
    return QCoreApplication::translate("FileFilters", "flash文件|*swf|所有文件|*.*");
}

QStringList toNameFilters(const QString &pairs)
{
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    // The bound i + 1 drops a last description without a pattern: "a|*.x|b" has three parts and
    // gives one filter, an empty string has one part and gives none.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        for (QString &pattern : patterns) {
            if (pattern == u"*.*")
                pattern = u"*"_s;
        }
        filters << parts.at(i) + u" ("_s + patterns.join(u' ') + u')';
    }
    return filters;
}

} // namespace FileFilters
