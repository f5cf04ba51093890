#include "core/DateSnippets.h"

using namespace Qt::StringLiterals;

namespace DateSnippets {

QStringList weekdayForms()
{
    return {u"星期二"_s, u"星期二,"_s, u"sunday"_s, u"sunday,"_s, QString(), QString()};
}

QStringList dateForms()
{
    return {u"2005-05-31"_s, u"05/31/05"_s,   u"5/31/05"_s,        u"05.31.05"_s, u"05.31.2005"_s,
            u"05-31-2005"_s, u"2005/05/31"_s, u"2005年05月31日"_s, u"31/05/05"_s};
}

QStringList dateText(const QString &weekday, const QString &date)
{
    return {weekday + u" "_s + date};
}

} // namespace DateSnippets
