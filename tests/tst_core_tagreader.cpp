/*
 * Runs a tag scanner over short HTML and ASP snippets and compares what it reports with expected
 * one-line descriptions. tags() drains a Scanner and turns each tag into text through describe(),
 * so the expected lists are written in that notation, and it checks the reported offsets against
 * the source as it goes. The other tests read a single tag with tagAt() at offset 0, then look at
 * its attributes or at the end tag that matchingEndTag() pairs with it. Each test builds its own
 * input and shares no state with the others.
 */
#include "core/TagReader.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One tag as a short line: "/" before an end tag's name, the attributes with their quotes
// in brackets, "/" behind a self-closing tag and "!" behind a broken one.
QString describe(const TagReader::Tag &tag)
{
    QStringList attributes;
    for (const TagReader::Attribute &attribute : tag.attributes) {
        QString item = attribute.name;
        // hasValue decides on the equals sign, not an empty value: nowrap prints as nowrap, while
        // name= with nothing behind it prints as name=. A null quote marks a bare value, so
        // width=50 gets no quotes.
        if (attribute.hasValue)
            item += u"="_s + (attribute.quote.isNull() ? QString() : QString(attribute.quote)) +
                    attribute.value +
                    (attribute.quote.isNull() ? QString() : QString(attribute.quote));
        attributes << item;
    }
    QString line = (tag.isEndTag ? u"/"_s : QString()) + tag.name;
    // End tags print without brackets, start tags with them even when empty: </a> gives /a and <i>
    // gives i[].
    if (!tag.isEndTag)
        line += u"["_s + attributes.join(u' ') + u"]"_s;
    if (tag.selfClosing)
        line += u"/"_s;
    if (!tag.closed)
        line += u"!"_s;
    return line;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is called first and supplies
// the rows for the slot it is named after.
class TagReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void tags_data();
    void tags();
    void namesCompareWithoutCase();
    void firstOfTwoEqualAttributesCounts();
    void tagAtAndMatchingEndTag_data();
    void tagAtAndMatchingEndTag();
};

void TagReaderTest::tags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tags");

    QTest::newRow("double quotes") << u"<a href=\"x.htm\" title=\"首页\">t</a>"_s
                                   << QStringList{u"a[href=\"x.htm\" title=\"首页\"]"_s, u"/a"_s};
    QTest::newRow("single quotes and a blank before >")
        << u"<a href='x.htm' >"_s << QStringList{u"a[href='x.htm']"_s};
    QTest::newRow("no quotes and a bare attribute")
        << u"<td width=50 nowrap bgcolor=#FFFFFF>"_s
        << QStringList{u"td[width=50 nowrap bgcolor=#FFFFFF]"_s};
    QTest::newRow("blanks around =")
        << u"<a href = \"x\"\r\n\ttarget =_top>"_s << QStringList{u"a[href=\"x\" target=_top]"_s};
    QTest::newRow("uppercase names kept as typed")
        << u"<FORM METHOD=\"POST\"></FORM>"_s
        << QStringList{u"FORM[METHOD=\"POST\"]"_s, u"/FORM"_s};
    QTest::newRow("entities left as typed")
        << u"<a title=\"a &amp; b &lt;c&gt;\" href=x&amp;y>"_s
        << QStringList{u"a[title=\"a &amp; b &lt;c&gt;\" href=x&amp;y]"_s};
    QTest::newRow("other quote inside a value")
        << u"<a title='say \"hi\"' onclick=\"go('x')\">"_s
        << QStringList{u"a[title='say \"hi\"' onclick=\"go('x')\"]"_s};
    // The quotes around name stand inside <% %>, so they do not end the value. It ends at the
    // quote behind %>.
    QTest::newRow("ASP expression in a quoted value, quotes inside it")
        << u"<input value=\"<%= rs(\"name\") %>\" name=x>"_s
        << QStringList{u"input[value=\"<%= rs(\"name\") %>\" name=x]"_s};
    // Neither the > in a>b nor the one in %> closes the tag. Only the last > does.
    QTest::newRow("ASP expression as a bare value, > inside it")
        << u"<a href=<%=IIf(a>b,\"x\",\"y\")%>>t</a>"_s
        << QStringList{u"a[href=<%=IIf(a>b,\"x\",\"y\")%>]"_s, u"/a"_s};
    // Each ASP block comes back as an attribute without a value whose name is the whole block, so
    // the order among the real attributes is kept.
    QTest::newRow("ASP block among the attributes")
        << u"<input <% If c Then %>checked<% End If %> name=\"x\">"_s
        << QStringList{u"input[<% If c Then %> checked <% End If %> name=\"x\"]"_s};
    QTest::newRow("tags inside an ASP block are not tags")
        << u"<% Response.Write \"<b>\" %><i>"_s << QStringList{u"i[]"_s};
    QTest::newRow("tags inside a comment are not tags")
        << u"<!-- <a href=\"x\"> --><b>"_s << QStringList{u"b[]"_s};
    QTest::newRow("doctype and processing instruction skipped")
        << u"<!DOCTYPE html><?xml version=\"1.0\"?><html>"_s << QStringList{u"html[]"_s};
    QTest::newRow("script text is not read as tags")
        << u"<script>if (a<b) document.write(\"<a href='x'>\");</script><p>"_s
        << QStringList{u"script[]"_s, u"/script"_s, u"p[]"_s};
    // The </script> inside the ASP block does not end the script. </Script > does, despite its
    // other case and the blank before >, and it is reported as typed.
    QTest::newRow("an end tag printed by ASP inside a script")
        << u"<SCRIPT><% x = \"</script>\" %></Script ><p>"_s
        << QStringList{u"SCRIPT[]"_s, u"/Script"_s, u"p[]"_s};
    QTest::newRow("style and textarea hold raw text")
        << u"<style>a<b{}</style><textarea><b>x</b></textarea>"_s
        << QStringList{u"style[]"_s, u"/style"_s, u"textarea[]"_s, u"/textarea"_s};
    QTest::newRow("self-closing")
        << u"<link rel=\"stylesheet\" href=\"a.css\" type=\"text/css\" />"_s
        << QStringList{u"link[rel=\"stylesheet\" href=\"a.css\" type=\"text/css\"]/"_s};
    // Here < stands before a blank, a digit or an equals sign, none of which starts a name, so
    // just the last one opens a tag.
    QTest::newRow("a lone < is text") << u"a < b, 3<4, <= <b>"_s << QStringList{u"b[]"_s};
    // The closing quote in the expected text comes from describe(), which prints the quote
    // character on both sides. The source ends before it.
    QTest::newRow("broken at the end inside a quoted value")
        << u"<p><a href=\"x.htm"_s << QStringList{u"p[]"_s, u"a[href=\"x.htm\"]!"_s};
    QTest::newRow("broken at the end after a bare value")
        << u"<img src=a.gif"_s << QStringList{u"img[src=a.gif]!"_s};
    QTest::newRow("broken at the end after the name") << u"<b"_s << QStringList{u"b[]!"_s};
    // The second < ends the unfinished a tag and is then read as the start of a tag of its own.
    QTest::newRow("broken by the next tag")
        << u"<a href=\"x\" <b>"_s << QStringList{u"a[href=\"x\"]!"_s, u"b[]"_s};
    QTest::newRow("unclosed comment hides the rest") << u"<i><!-- <b>"_s << QStringList{u"i[]"_s};
    QTest::newRow("unclosed ASP block hides the rest") << u"<i><% <b>"_s << QStringList{u"i[]"_s};
    QTest::newRow("empty bare value before >") << u"<map name=>"_s << QStringList{u"map[name=]"_s};
}

void TagReaderTest::tags()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tags);

    QStringList found;
    TagReader::Scanner scanner(text);
    while (std::optional<TagReader::Tag> tag = scanner.next()) {
        found << describe(*tag);
        // Offsets point at what was read.
        QCOMPARE(text.at(tag->start), u'<');
        // The name follows < in a start tag and </ in an end tag, hence 1 or 2 characters to skip.
        QCOMPARE(text.mid(tag->start + (tag->isEndTag ? 2 : 1), tag->name.size()), tag->name);
        // A broken tag has no > of its own, so its end is not checked.
        if (tag->closed)
            QCOMPARE(text.at(tag->end - 1), u'>');
        for (const TagReader::Attribute &attribute : tag->attributes) {
            QCOMPARE(text.mid(attribute.start, attribute.name.size()), attribute.name);
            // The value's span leaves out the quotes: for href="x.htm" it covers x.htm alone.
            QCOMPARE(text.mid(attribute.valueStart, attribute.valueEnd - attribute.valueStart),
                     attribute.value);
        }
    }
    QCOMPARE(found, tags);
}

void TagReaderTest::namesCompareWithoutCase()
{
    const std::optional<TagReader::Tag> tag =
        TagReader::tagAt(u"<INPUT Type=\"Submit\" NAME=go>"_s, 0);
    QVERIFY(tag);
    // The names are typed as INPUT, Type and NAME but asked for in lower case. The value Submit
    // keeps its capital.
    QVERIFY(tag->is(u"input"));
    QCOMPARE(tag->value(u"type"), u"Submit"_s);
    QCOMPARE(tag->value(u"name"), u"go"_s);
    QVERIFY(!tag->attribute(u"value"));
}

void TagReaderTest::firstOfTwoEqualAttributesCounts()
{
    const std::optional<TagReader::Tag> tag = TagReader::tagAt(u"<a href=one HREF=two>"_s, 0);
    QVERIFY(tag);
    QCOMPARE(tag->value(u"href"), u"one"_s);
}

void TagReaderTest::tagAtAndMatchingEndTag_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("element"); // empty: no end tag found

    QTest::newRow("plain") << u"<a href=x>t</a> rest"_s << u"<a href=x>t</a>"_s;
    // The first </label> belongs to the inner label, so the outer element ends at the second.
    QTest::newRow("nested same name")
        << u"<label>a<label>b</label>c</label>!"_s << u"<label>a<label>b</label>c</label>"_s;
    QTest::newRow("end tag in a comment does not count")
        << u"<label>a<!-- </label> --></LABEL>"_s << u"<label>a<!-- </label> --></LABEL>"_s;
    QTest::newRow("end tag in ASP does not count") << u"<select><% x=\"</select>\" %></select>"_s
                                                   << u"<select><% x=\"</select>\" %></select>"_s;
    // Inside script text neither </b> nor a further <script> counts, so no nesting arises here.
    QTest::newRow("script text ends only at its end tag")
        << u"<script>s='</b><script>';</script>x"_s << u"<script>s='</b><script>';</script>"_s;
    QTest::newRow("missing end tag") << u"<select><option>a"_s << QString();
    QTest::newRow("self-closing has none") << u"<a name=\"x\"/></a>"_s << QString();
    // Without quotes the slash is read into the value, x/, and the tag stays open for </a>. In the
    // row above the quote has ended the value, so the slash closes the tag itself.
    QTest::newRow("a slash behind a bare value is the value's")
        << u"<a name=x/></a>"_s << u"<a name=x/></a>"_s;
}

void TagReaderTest::tagAtAndMatchingEndTag()
{
    QFETCH(QString, text);
    QFETCH(QString, element);

    const std::optional<TagReader::Tag> start = TagReader::tagAt(text, 0);
    QVERIFY(start);
    // Every row begins with < and a letter, so offset 1 is inside the tag. tagAt() must refuse it
    // and not search ahead for a later tag.
    QVERIFY(!TagReader::tagAt(text, 1));
    const std::optional<TagReader::Tag> end = TagReader::matchingEndTag(text, *start);
    // The element starts at 0, so everything left of the end tag's end is the whole element. No
    // end tag gives an empty string, as the rows expect.
    QCOMPARE(end ? text.left(end->end) : QString(), element);
}

// No application object is created, so a test added here cannot count on an event loop.
QTEST_APPLESS_MAIN(TagReaderTest)
#include "tst_core_tagreader.moc"
