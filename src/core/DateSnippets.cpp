/*
 * Turns a day into lists of weekday and date texts to choose from, and joins one chosen pair into
 * a single snippet piece. Nothing is kept between calls but the constant name tables.
 */
#include "core/DateSnippets.h"

using namespace Qt::StringLiterals;

namespace DateSnippets {

namespace {

// The remainder keeps a year's last two digits, so 2005 gives "05"; a month or day is below 100
// and only gains its leading zero.
QString twoDigits(int number)
{
    return u"%1"_s.arg(number % 100, 2, 10, QLatin1Char('0'));
}

QString fourDigits(int number)
{
    return u"%1"_s.arg(number, 4, 10, QLatin1Char('0'));
}

} // namespace

QStringList weekdayForms(QDate day)
{
    // Indexed by QDate::dayOfWeek(): 1 is Monday, 7 is Sunday.
    static const QString chinese[] = {u"一"_s, u"二"_s, u"三"_s, u"四"_s,
                                      u"五"_s, u"六"_s, u"日"_s};
    static const QString english[] = {u"monday"_s, u"tuesday"_s,  u"wednesday"_s, u"thursday"_s,
                                      u"friday"_s, u"saturday"_s, u"sunday"_s};
    // An invalid date has dayOfWeek() 0, which would index -1, so it falls back to Monday.
    const int index = day.isValid() ? day.dayOfWeek() - 1 : 0;
    const QString cn = u"星期"_s + chinese[index];
    const QString en = english[index];
    return {cn, cn + u","_s, en, en + u","_s, QString(), QString()};
}

QStringList dateForms(QDate day)
{
    const QString yyyy = fourDigits(day.year());
    const QString yy = twoDigits(day.year());
    const QString mm = twoDigits(day.month());
    const QString dd = twoDigits(day.day());
    const QString m = QString::number(day.month());
    const QString d = QString::number(day.day());
    return {yyyy + u"-"_s + mm + u"-"_s + dd, mm + u"/"_s + dd + u"/"_s + yy,
            m + u"/"_s + d + u"/"_s + yy,     mm + u"."_s + dd + u"."_s + yy,
            mm + u"."_s + dd + u"."_s + yyyy, mm + u"-"_s + dd + u"-"_s + yyyy,
            yyyy + u"/"_s + mm + u"/"_s + dd, yyyy + u"年"_s + mm + u"月"_s + dd + u"日"_s,
            dd + u"/"_s + mm + u"/"_s + yy};
}

QStringList dateText(const QString &weekday, const QString &date)
{
    // An empty weekday form still leaves the blank in front of the date.
    return {weekday + u" "_s + date};
}

} // namespace DateSnippets
