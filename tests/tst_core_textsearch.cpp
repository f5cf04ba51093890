/*
 * Checks text search and replacement, and with them three helpers: a map between UTF-16 and UTF-8
 * offsets, a capped recent list and the fitting of a window rectangle to the screens. A TextSearch
 * is built from a pattern and options and then asked for a match, a count or a ReplaceAll. That
 * result holds the changed span, its new text and the number of replacements, and applied()
 * splices it into the source for comparison. The tables write the options as letters, which
 * optionsFrom() turns into SearchOptions.
 */
#include "core/RecentList.h"
#include "core/TextSearch.h"
#include "core/Utf16ByteMap.h"
#include "core/WindowPlacement.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QString applied(const QString &text, const TextSearch::ReplaceAll &result)
{
    if (result.count == 0)
        return text;
    // For "a a [a a] a" with the range in brackets, the span runs from 5 to 8 and replaced is "b
    // b": "a a [" + "b b" + "] a".
    return text.left(result.span.start) + result.replaced + text.mid(result.span.end());
}

// "c" case, "w" whole word, "r" regular expression.
SearchOptions optionsFrom(const QString &flags)
{
    // The order of the fields matters here: case, whole word, regular expression. Tests that write
    // {false, false, true} ask for a regular expression only.
    return {flags.contains(u'c'), flags.contains(u'w'), flags.contains(u'r')};
}

} // namespace

class TextSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void replaceAll_data();
    void replaceAll();
    void replaceAllWithinARange();
    void findNextAndPrevious_data();
    void findNextAndPrevious();
    void emptyMatchesMoveOn();
    void badRegularExpressionIsReported();
    void selectedMatchIsRecognised();
    void byteMapRoundTrips_data();
    void byteMapRoundTrips();
    void recentListOrderCapAndDuplicates();
    void windowPlacementLandsOnAScreen_data();
    void windowPlacementLandsOnAScreen();
};

void TextSearchTest::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");

    QTest::newRow("ignoring case") << u"<FONT color=red><font>"_s << u"font"_s << u""_s << u"span"_s
                                   << u"<span color=red><span>"_s << 2;
    QTest::newRow("matching case") << u"<FONT color=red><font>"_s << u"font"_s << u"c"_s
                                   << u"span"_s << u"<FONT color=red><span>"_s << 1;
    // The underscore counts as a word character, so td_ is no whole word and only the first and
    // last td are replaced.
    QTest::newRow("whole word") << u"td tdx xtd td_ td"_s << u"td"_s << u"w"_s << u"TD"_s
                                << u"TD tdx xtd td_ TD"_s << 2;
    // The pattern starts with a symbol, so only its end needs a word limit. In <br> the b is
    // followed by r and does not match.
    QTest::newRow("whole word, pattern ends in a symbol")
        << u"<b> <br>"_s << u"<b"_s << u"w"_s << u"<i"_s << u"<i> <br>"_s << 1;
    // Without the r flag the dot matches only a dot, and $1 in the replacement is plain text too.
    QTest::newRow("plain text is not a pattern")
        << u"a.b axb $1"_s << u"a.b"_s << u""_s << u"$1"_s << u"$1 axb $1"_s << 1;
    QTest::newRow("regex groups, dollar")
        << u"<font color=\"red\">x</font>"_s << u"<font color=\"(\\w+)\">"_s << u"r"_s
        << u"<span class=\"$1\">"_s << u"<span class=\"red\">x</font>"_s << 1;
    QTest::newRow("regex groups, backslash")
        << u"ab cd"_s << u"(\\w)(\\w)"_s << u"r"_s << u"\\2\\1"_s << u"ba dc"_s << 2;
    // $$ gives one dollar sign and $& the whole match, so $$$& turns 5 into $5.
    QTest::newRow("regex whole match and literal dollar")
        << u"5 7"_s << u"\\d"_s << u"r"_s << u"$$$&"_s << u"$5 $7"_s << 2;
    QTest::newRow("regex named group")
        << u"id=7"_s << u"id=(?<n>\\d)"_s << u"r"_s << u"n=$<n>"_s << u"n=7"_s << 1;
    QTest::newRow("regex missing group stays as typed")
        << u"ab"_s << u"a"_s << u"r"_s << u"$2"_s << u"$2b"_s << 1;
    // Behind the C++ escapes the replacement reads \t\\, which becomes a tab and one backslash.
    QTest::newRow("regex escapes in replacement")
        << u"a,b"_s << u","_s << u"r"_s << u"\\t\\\\"_s << u"a\t\\b"_s << 1;
    // Eleven groups exist, so $11 is the eleventh, k, and $10 the tenth, j, not group 1 followed
    // by a digit.
    QTest::newRow("regex two-digit group when it exists")
        << u"abcdefghijk"_s << u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)"_s << u"r"_s << u"$11$10"_s
        << u"kj"_s << 1;
    QTest::newRow("Chinese") << u"中文网页，中文字"_s << u"中文"_s << u""_s << u"汉语"_s
                             << u"汉语网页，汉语字"_s << 2;
    QTest::newRow("Chinese whole word counts CJK as word characters")
        << u"中文 中文字"_s << u"中文"_s << u"w"_s << u"X"_s << u"X 中文字"_s << 1;
    // $ matches before each CR LF and once more at the very end, which makes three. It must not
    // match between CR and LF, or the pair would be split.
    QTest::newRow("CR LF: $ before the pair")
        << u"a\r\nb\r\n"_s << u"$"_s << u"r"_s << u";"_s << u"a;\r\nb;\r\n;"_s << 3;
    QTest::newRow("CR LF: ^ after the pair")
        << u"a\r\nb"_s << u"^"_s << u"r"_s << u"> "_s << u"> a\r\n> b"_s << 2;
    QTest::newRow("dot does not eat a line end")
        << u"ab\r\ncd"_s << u"b.*"_s << u"r"_s << u"X"_s << u"aX\r\ncd"_s << 1;
    QTest::newRow("match spanning lines")
        << u"<p>\r\n</p>"_s << u"<p>\\r\\n</p>"_s << u"r"_s << u"<p></p>"_s << u"<p></p>"_s << 1;
    // x* matches nothing at offsets 0, 1, 2 and 3. The search has to step on after each empty
    // match to get exactly four.
    QTest::newRow("zero-length matches do not loop")
        << u"abc"_s << u"x*"_s << u"r"_s << u"-"_s << u"-a-b-c-"_s << 4;
    QTest::newRow("lookahead only") << u"ab"_s << u"(?=b)"_s << u"r"_s << u"|"_s << u"a|b"_s << 1;
    QTest::newRow("nothing found") << u"abc"_s << u"z"_s << u""_s << u"y"_s << u"abc"_s << 0;
    // Inserted text is not searched again: two matches become two letters each, which gives four.
    QTest::newRow("replacement that contains the pattern")
        << u"aa"_s << u"a"_s << u""_s << u"aa"_s << u"aaaa"_s << 2;
    QTest::newRow("surrogate pairs") << u"😀x😀"_s << u"x"_s << u""_s << u"y"_s << u"😀y😀"_s << 1;
}

void TextSearchTest::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, flags);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QFETCH(int, count);
    const TextSearch search(pattern, optionsFrom(flags));
    // An invalid search would simply replace nothing, so this comes first and shows the reason
    // instead of a puzzling count.
    QVERIFY2(search.isValid(), qPrintable(search.errorString()));
    const TextSearch::ReplaceAll result = search.replaceAll(text, replacement);
    QCOMPARE(result.count, count);
    QCOMPARE(applied(text, result), expected);
    // count() must agree with replaceAll() on every row, the zero-length matches included.
    QCOMPARE(search.count(text), count);
}

void TextSearchTest::replaceAllWithinARange()
{
    const QString text = u"a a [a a] a"_s;
    const TextSearch search(u"a"_s, {});
    const qsizetype from = text.indexOf(u'[');
    // The added 1 makes the end exclusive: ] is at 8, so the range is 4 to 9. Further down, to - 1
    // leaves ] outside, and "a]" can no longer match.
    const qsizetype to = text.indexOf(u']') + 1;
    const TextSearch::ReplaceAll result = search.replaceAll(text, u"b"_s, from, to);
    QCOMPARE(result.count, 2);
    QCOMPARE(applied(text, result), u"a a [b b] a"_s);
    // Only the changed span is rebuilt, not the text around it.
    QCOMPARE(result.span.start, from + 1);
    // The rebuilt text runs from the first match to the last, so it includes the blank between
    // them.
    QCOMPARE(result.replaced, u"b b"_s);
    // A match that crosses the range's end is not in it.
    QCOMPARE(TextSearch(u"a]"_s, {}).count(text, from, to - 1), 0);
}

void TextSearchTest::findNextAndPrevious_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("nextStart");
    QTest::addColumn<int>("previousStart");

    // A match that starts exactly at from counts as the next one. The previous one must start
    // before it.
    QTest::newRow("plain") << u"ab ab ab"_s << u"ab"_s << u""_s << 3 << 3 << 0;
    // Offset 4 lies inside the match at 3. Matches go by their start, so this one is the previous
    // match although it ends behind from.
    QTest::newRow("none after") << u"ab ab"_s << u"ab"_s << u""_s << 4 << -1 << 3;
    QTest::newRow("none before") << u"ab ab"_s << u"ab"_s << u""_s << 0 << 0 << -1;
    QTest::newRow("regex") << u"x1 y22 z333"_s << u"\\d+"_s << u"r"_s << 2 << 4 << 1;
    QTest::newRow("Chinese") << u"一二三二"_s << u"二"_s << u""_s << 2 << 3 << 1;
    // The only match lies 15000 characters back, so the backward search must not give up after a
    // limited stretch.
    QTest::newRow("far behind in a long text")
        << u"ab"_s + QString(20000, u' ') << u"ab"_s << u""_s << 15000 << -1 << 0;
}

void TextSearchTest::findNextAndPrevious()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, flags);
    QFETCH(int, from);
    QFETCH(int, nextStart);
    QFETCH(int, previousStart);
    const TextSearch search(pattern, optionsFrom(flags));
    const auto next = search.findNext(text, from);
    // -1 in the table stands for no match.
    QCOMPARE(next ? int(next->start) : -1, nextStart);
    const auto previous = search.findPrevious(text, from);
    QCOMPARE(previous ? int(previous->start) : -1, previousStart);
}

void TextSearchTest::emptyMatchesMoveOn()
{
    // Repeating a search from where the last empty match was must reach the end.
    const QString text = u"a\r\nb\r\nc"_s;
    const TextSearch search(u"^"_s, {false, false, true});
    QList<qsizetype> starts;
    qsizetype at = 0;
    bool first = true;
    // The guard bounds the loop: a search that sticks at one place fails the comparison below
    // instead of hanging the test.
    for (int guard = 0; guard < 10; ++guard) {
        // An empty match at the given offset is not returned again, so only -1 lets the first call
        // find the one at 0. The calls go -1 to 0, 0 to 3, 3 to 6, and 6 finds nothing.
        std::optional<SearchMatch> match =
            first ? search.findNext(text, -1) : search.findNext(text, at);
        first = false;
        if (!match)
            break;
        starts << match->start;
        at = match->end();
    }
    QCOMPARE(starts, (QList<qsizetype>{0, 3, 6}));
}

void TextSearchTest::badRegularExpressionIsReported()
{
    const TextSearch search(u"(abc"_s, {false, false, true});
    QVERIFY(!search.isValid());
    QVERIFY(search.errorString().startsWith(u"正则表达式有误"_s));
    // An invalid search may still be called. It finds nothing and replaces nothing.
    QVERIFY(!search.findNext(u"(abc"_s, 0));
    QCOMPARE(search.replaceAll(u"(abc"_s, u"x"_s).count, 0);
    // The same text is fine as plain text.
    QVERIFY(TextSearch(u"(abc"_s, {}).isValid());
    QVERIFY(TextSearch().isEmpty());
}

void TextSearchTest::selectedMatchIsRecognised()
{
    const QString text = u"color=red color=blue"_s;
    const TextSearch search(u"color=(\\w+)"_s, {false, false, true});
    QVERIFY(search.matchesExactly(text, {10, 10}));
    // Taken alone, the seven characters "color=b" would match the pattern. The check must
    // therefore look at the match in the whole text, which is 10 long.
    QVERIFY(!search.matchesExactly(text, {10, 7})); // part of a match
    QVERIFY(!search.matchesExactly(text, {9, 11}));
    // The replacement is filled from the selected match, so $1 is blue and not the red of the
    // first one.
    QCOMPARE(search.replacementFor(text, {10, 10}, u"c:$1"_s), u"c:blue"_s);
}

void TextSearchTest::byteMapRoundTrips_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << u"hello"_s;
    QTest::newRow("Chinese and surrogates") << u"a中😀b©"_s;
    // The 5000 Chinese characters take 3 bytes each, so x is unit 5000 but byte 15000. Behind the
    // surrogate pair it is unit 5003 and byte 15005.
    QTest::newRow("past a checkpoint") << QString(5000, u'中') + u"x😀"_s + QString(9000, u'a');
}

void TextSearchTest::byteMapRoundTrips()
{
    QFETCH(QString, text);
    const Utf16ByteMap map(text);
    qint64 byte = 0;
    // The loop includes text.size(), because the position behind the last character must map as
    // well.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        // A low surrogate is the second half of a character and has no byte offset of its own to
        // compare.
        if (i < text.size() && text.at(i).isLowSurrogate())
            continue;
        QCOMPARE(map.toByte(i), byte);
        QCOMPARE(map.toUtf16(byte), i);
        if (i < text.size()) {
            // Both halves of a pair are converted together. One half alone would not give the
            // character's four bytes.
            const qsizetype units = text.at(i).isHighSurrogate() ? 2 : 1;
            byte += text.mid(i, units).toUtf8().size();
        }
    }
}

void TextSearchTest::recentListOrderCapAndDuplicates()
{
    QStringList list;
    for (int i = 0; i < 12; ++i)
        list = RecentList::pushed(list, QString::number(i), RecentList::RecentFilesCap);
    // Twelve entries are pushed to the front and the cap of 10 drops the oldest, 0 and 1. That
    // leaves 11 first and 2 last.
    QCOMPARE(list.size(), 10);
    QCOMPARE(list.constFirst(), u"11"_s);
    QCOMPARE(list.constLast(), u"2"_s);
    list = RecentList::pushed(list, u"5"_s, RecentList::RecentFilesCap);
    // Pushing an entry that is already listed moves it to the front, so 5 comes before 11 and 10
    // and appears once.
    QCOMPARE(list.first(3), (QStringList{u"5"_s, u"11"_s, u"10"_s}));
    QCOMPARE(list.count(u"5"_s), 1);
    // An empty entry leaves the list as it was.
    QCOMPARE(RecentList::pushed(list, {}, 10), list);
    QCOMPARE(RecentList::normalisedPath(u"/a/b/../c.html"_s), u"/a/c.html"_s);
}

void TextSearchTest::windowPlacementLandsOnAScreen_data()
{
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QRect>("expected");
    // Two screens side by side, the primary on the left.
    QTest::newRow("fits") << QRect(100, 100, 700, 500) << QRect(100, 100, 700, 500);
    QTest::newRow("on the second screen")
        << QRect(2000, 100, 700, 500) << QRect(2000, 100, 700, 500);
    // No screen reaches x = 5000, so the window goes to the right edge of the first screen: 1920 -
    // 700 = 1220. Its y and its size are kept.
    QTest::newRow("unplugged screen") << QRect(5000, 100, 700, 500) << QRect(1220, 100, 700, 500);
    // The window would end at 1300, so it moves up to 1080 - 500 = 580 and keeps its size.
    QTest::newRow("hanging off the bottom")
        << QRect(100, 800, 700, 500) << QRect(100, 580, 700, 500);
    // Moving is not enough here: the size is cut down to the screen's as well.
    QTest::newRow("larger than the screen")
        << QRect(-50, -50, 3000, 3000) << QRect(0, 0, 1920, 1080);
}

void TextSearchTest::windowPlacementLandsOnAScreen()
{
    QFETCH(QRect, wanted);
    QFETCH(QRect, expected);
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    QCOMPARE(WindowPlacement::fitted(wanted, screens), expected);
}

// The screens are passed in as plain rectangles, so no GUI application is needed.
QTEST_APPLESS_MAIN(TextSearchTest)
#include "tst_core_textsearch.moc"
