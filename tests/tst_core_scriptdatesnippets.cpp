/*
 * Checks the text built for script elements and for dates. Results are compared as whole lists, so
 * the order of entries and the cuts between pieces count as much as the words. The weekday and
 * date forms take their day as an argument and give the same answer whenever the test runs. Only
 * the clock test touches shared state: it replaces the source of today's date and has to put it
 * back.
 */
#include "core/Clock.h"
#include "core/DateSnippets.h"
#include "core/ScriptSnippets.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class ScriptDateSnippetsTest : public QObject
{
    Q_OBJECT

private slots:
    void scriptBlock_data();
    void scriptBlock();
    void offeredChoices();
    void datesOfTheDay_data();
    void datesOfTheDay();
    void clockCanBePinned();
    void dateText_data();
    void dateText();
};

// The expected list has three pieces: the opening tag with its line break, the body with a line
// break added, and the closing tag without one.
void ScriptDateSnippetsTest::scriptBlock_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("pieces");

    const QString body = u"alert(1);"_s;
    // With no body the middle piece is still there and holds just the line break, so the list
    // keeps its three entries.
    QTest::newRow("JavaScript, empty body")
        << u"JavaScript"_s << QString()
        << QStringList{u"<script language=\"JavaScript\" type=\"text/JavaScript\">\r\n"_s,
                       u"\r\n"_s, u"</script>"_s};
    // The language is copied into both attributes with its version number, so the type becomes
    // text/JavaScript1.1 and not a registered type.
    QTest::newRow("JavaScript1.1")
        << u"JavaScript1.1"_s << body
        << QStringList{u"<script language=\"JavaScript1.1\" type=\"text/JavaScript1.1\">\r\n"_s,
                       u"alert(1);\r\n"_s, u"</script>"_s};
    QTest::newRow("JavaScript1.2")
        << u"JavaScript1.2"_s << body
        << QStringList{u"<script language=\"JavaScript1.2\" type=\"text/JavaScript1.2\">\r\n"_s,
                       u"alert(1);\r\n"_s, u"</script>"_s};
    // The body is not looked at: JavaScript code goes into a VBScript element unchanged.
    QTest::newRow("VBScript") << u"VBScript"_s << body
                              << QStringList{
                                     u"<script language=\"VBScript\" type=\"text/VBScript\">\r\n"_s,
                                     u"alert(1);\r\n"_s, u"</script>"_s};
    // The two breaks inside the body, which make an empty line, stay as they are; one more is
    // added at the end.
    QTest::newRow("multi-line body keeps its breaks")
        << u"JavaScript"_s << u"var a = 1;\r\n\r\nalert(a);"_s
        << QStringList{u"<script language=\"JavaScript\" type=\"text/JavaScript\">\r\n"_s,
                       u"var a = 1;\r\n\r\nalert(a);\r\n"_s, u"</script>"_s};
    // A language of the user's own still gets a script element, by the same pattern.
    QTest::newRow("typed, lower case")
        << u"javascript"_s << body
        << QStringList{u"<script language=\"javascript\" type=\"text/javascript\">\r\n"_s,
                       u"alert(1);\r\n"_s, u"</script>"_s};
    // An empty language does not drop the attributes: language is left empty and type ends after
    // the slash.
    QTest::newRow("typed, empty") << QString() << body
                                  << QStringList{u"<script language=\"\" type=\"text/\">\r\n"_s,
                                                 u"alert(1);\r\n"_s, u"</script>"_s};
}

void ScriptDateSnippetsTest::scriptBlock()
{
    QFETCH(QString, language);
    QFETCH(QString, body);
    QFETCH(QStringList, pieces);
    QCOMPARE(ScriptSnippets::scriptBlock(language, body), pieces);
}

void ScriptDateSnippetsTest::offeredChoices()
{
    QCOMPARE(ScriptSnippets::languages(),
             (QStringList{u"JavaScript"_s, u"JavaScript1.1"_s, u"JavaScript1.2"_s, u"VBScript"_s}));
    // 31 May 2005 was a Tuesday: the forms of that day are the classic samples.
    const QDate day(2005, 5, 31);
    // Chinese and English names, each without and with a comma, then two empty entries. The empty
    // ones are part of the list, so it has six entries.
    QCOMPARE(DateSnippets::weekdayForms(day),
             (QStringList{u"星期二"_s, u"星期二,"_s, u"tuesday"_s, u"tuesday,"_s, u""_s, u""_s}));
    QCOMPARE(
        DateSnippets::dateForms(day),
        (QStringList{u"2005-05-31"_s, u"05/31/05"_s, u"5/31/05"_s, u"05.31.05"_s, u"05.31.2005"_s,
                     u"05-31-2005"_s, u"2005/05/31"_s, u"2005年05月31日"_s, u"31/05/05"_s}));
}

// The days are picked to show where leading zeros are kept or dropped and where month and day
// change places.
void ScriptDateSnippetsTest::datesOfTheDay_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QStringList>("weekdays");
    QTest::addColumn<QStringList>("dates");

    // QDate counts Sunday as day 7, the end of the week, so a table of names that starts with
    // Sunday would slip here. With month and day both above 9, the padded form and the short one
    // look the same.
    QTest::newRow("Sunday in December, two-digit month and day")
        << QDate(2026, 12, 13)
        << QStringList{u"星期日"_s, u"星期日,"_s, u"sunday"_s, u"sunday,"_s, u""_s, u""_s}
        << QStringList{u"2026-12-13"_s, u"12/13/26"_s,       u"12/13/26"_s,
                       u"12.13.26"_s,   u"12.13.2026"_s,     u"12-13-2026"_s,
                       u"2026/12/13"_s, u"2026年12月13日"_s, u"13/12/26"_s};
    // The year 2000 must come out as "00", not "0". The third form alone drops the zeros of month
    // and day, giving 1/3/00.
    QTest::newRow("Monday, one-digit month and day, year 2000")
        << QDate(2000, 1, 3)
        << QStringList{u"星期一"_s, u"星期一,"_s, u"monday"_s, u"monday,"_s, u""_s, u""_s}
        << QStringList{u"2000-01-03"_s, u"01/03/00"_s,       u"1/3/00"_s,
                       u"01.03.00"_s,   u"01.03.2000"_s,     u"01-03-2000"_s,
                       u"2000/01/03"_s, u"2000年01月03日"_s, u"03/01/00"_s};
    // Only the month has a zero to lose: 02/29/28 becomes 2/29/28. The last form puts the day
    // first, 29/02/28.
    QTest::newRow("Tuesday, leap day")
        << QDate(2028, 2, 29)
        << QStringList{u"星期二"_s, u"星期二,"_s, u"tuesday"_s, u"tuesday,"_s, u""_s, u""_s}
        << QStringList{u"2028-02-29"_s, u"02/29/28"_s,       u"2/29/28"_s,
                       u"02.29.28"_s,   u"02.29.2028"_s,     u"02-29-2028"_s,
                       u"2028/02/29"_s, u"2028年02月29日"_s, u"29/02/28"_s};
    // The reverse case: the month keeps both digits and only the day is shortened, 10/1/27.
    QTest::newRow("Friday") << QDate(2027, 10, 1)
                            << QStringList{u"星期五"_s,  u"星期五,"_s, u"friday"_s,
                                           u"friday,"_s, u""_s,        u""_s}
                            << QStringList{u"2027-10-01"_s, u"10/01/27"_s,       u"10/1/27"_s,
                                           u"10.01.27"_s,   u"10.01.2027"_s,     u"10-01-2027"_s,
                                           u"2027/10/01"_s, u"2027年10月01日"_s, u"01/10/27"_s};
}

void ScriptDateSnippetsTest::datesOfTheDay()
{
    QFETCH(QDate, day);
    QFETCH(QStringList, weekdays);
    QFETCH(QStringList, dates);
    QCOMPARE(DateSnippets::weekdayForms(day), weekdays);
    QCOMPARE(DateSnippets::dateForms(day), dates);
}

void ScriptDateSnippetsTest::clockCanBePinned()
{
    // From here on today() returns what this function gives, for every caller in the process.
    Clock::setSource([] { return QDate(1999, 1, 1); });
    QCOMPARE(Clock::today(), QDate(1999, 1, 1));
    // An empty function removes the pin. Without this line, code run later in the process would
    // still see 1999.
    Clock::setSource({});
    QVERIFY(Clock::today() != QDate(1999, 1, 1)); // the system's clock again
}

// Weekday and date are joined as plain text with one blank between them. Nothing checks that they
// belong together: the rows pair "sunday" with 31 May 2005, a Tuesday.
void ScriptDateSnippetsTest::dateText_data()
{
    QTest::addColumn<QString>("weekday");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("piece");

    QTest::newRow("星期二") << u"星期二"_s << u"2005-05-31"_s << u"星期二 2005-05-31"_s;
    // The comma comes with the chosen weekday form; joining adds the blank and no punctuation.
    QTest::newRow("星期二,") << u"星期二,"_s << u"2005年05月31日"_s << u"星期二, 2005年05月31日"_s;
    QTest::newRow("sunday") << u"sunday"_s << u"05/31/05"_s << u"sunday 05/31/05"_s;
    QTest::newRow("sunday,") << u"sunday,"_s << u"05.31.2005"_s << u"sunday, 05.31.2005"_s;
    // The blank stays when one side is empty, and with both empty it is all that is left. Trimming
    // the result would fail these last three rows.
    QTest::newRow("empty weekday") << QString() << u"31/05/05"_s << u" 31/05/05"_s;
    QTest::newRow("no date") << u"星期二"_s << QString() << u"星期二 "_s;
    QTest::newRow("neither") << QString() << QString() << u" "_s;
}

void ScriptDateSnippetsTest::dateText()
{
    QFETCH(QString, weekday);
    QFETCH(QString, date);
    QFETCH(QString, piece);
    // The result is a list with one entry, the same shape that scriptBlock() returns.
    QCOMPARE(DateSnippets::dateText(weekday, date), QStringList{piece});
}

QTEST_GUILESS_MAIN(ScriptDateSnippetsTest)
#include "tst_core_scriptdatesnippets.moc"
