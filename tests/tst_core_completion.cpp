/*
 * Runs table-driven checks of the completion engine: what it offers at a caret, what it inserts,
 * and which end tag it adds after a start tag. Most rows hold text with a '|' at the caret;
 * withCaret splits that into plain text and an offset, and the test body passes both to
 * completionAt or endTagToInsert. The answer is then compared with the row's other columns. The
 * tests share no state, so rows can be added or moved freely. Word order, file suggestions and the
 * limit on looking back are checked without tables.
 */
#include "core/Completion.h"
#include "core/CompletionWords.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Completion::Context;
using Completion::Language;

namespace {

// The caret is where the text has its '|'.
std::pair<QString, qsizetype> withCaret(const QString &marked)
{
    // The first '|' counts, so a row cannot use that character earlier for anything else. The text
    // "a hr|=" gives "a hr=" with caret 4, the offset of the character after the caret.
    const qsizetype caret = marked.indexOf(u'|');
    QString text = marked;
    text.remove(caret, 1);
    return {text, caret};
}

// Keeps the engine's order and any duplicates: endTagOffered relies on both when it compares the
// head of the list and counts a word.
QStringList wordsOf(const Completion::Result &result)
{
    QStringList words;
    for (const Completion::Item &item : result.items)
        words << item.word;
    return words;
}

} // namespace

class CompletionTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test and finds its table by the added _data in the name.
    // Rename both slots of a pair together, or QFETCH finds no data.
    void contextAtCaret_data();
    void contextAtCaret();
    void insertedSyntax_data();
    void insertedSyntax();
    void endTagOffered_data();
    void endTagOffered();
    void closingTag_data();
    void closingTag();
    void elementsHaveDescriptions();
    void filesNarrowedByPrefix();
    void farTextIsNotRead();
};

void CompletionTest::contextAtCaret_data()
{
    // QFETCH finds these columns by name and needs the same type. The context travels as an int,
    // so a mismatch prints the enumerator's number.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("css");
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("notOffered");

    // The values must be streamed in the order in which the columns were added. The word lists are
    // samples, not the full result: an empty list checks nothing. Only rows for a whole style
    // sheet pass css as true.
    const auto row = [](const char *name, const QString &text, Context context,
                        const QString &prefix, const QStringList &offered,
                        const QStringList &notOffered, bool css = false) {
        QTest::newRow(name) << text << css << int(context) << prefix << offered << notOffered;
    };
    row("after <", u"<body>\n<|"_s, Context::ElementName, u""_s,
        {u"div"_s, u"table"_s, u"marquee"_s, u"section"_s, u"bgsound"_s}, {});
    row("element prefix", u"<body><ta|"_s, Context::ElementName, u"ta"_s, {u"table"_s}, {u"div"_s});
    row("attributes of img", u"<img |"_s, Context::AttributeName, u""_s,
        {u"src"_s, u"alt"_s, u"class"_s, u"onclick"_s}, {u"href"_s});
    // An attribute the tag already has is not offered again. The next row has it behind the caret,
    // so the tag must be read on past the caret too.
    row("present attribute skipped", u"<img src=\"a.gif\" |>"_s, Context::AttributeName, u""_s,
        {u"alt"_s}, {u"src"_s});
    row("attribute after the caret skipped", u"<a | href=\"x\">"_s, Context::AttributeName, u""_s,
        {u"target"_s}, {u"href"_s});
    row("attribute prefix", u"<a tar|"_s, Context::AttributeName, u"tar"_s, {u"target"_s},
        {u"href"_s});
    // The quotes around x and the closing mark of the ASP block must end neither the attribute
    // value nor the tag. If they did, the caret would no longer stand among the attributes of a.
    row("ASP in an attribute", u"<a href=\"<%= Url(\"x\") %>\" |"_s, Context::AttributeName, u""_s,
        {u"target"_s}, {u"href"_s});
    // Values depend on the attribute: _blank belongs to target and must not turn up for type.
    row("input type values", u"<input type=\"|\">"_s, Context::AttributeValue, u""_s,
        {u"text"_s, u"checkbox"_s, u"hidden"_s}, {u"_blank"_s});
    // With no quote the value begins right after the equals sign, here at offset 12, and the caret
    // at 14 leaves "pa" as the prefix.
    row("unquoted value", u"<input type=pa|"_s, Context::AttributeValue, u"pa"_s, {u"password"_s},
        {u"text"_s});
    row("target values", u"<a href=\"x\" target=\"|"_s, Context::AttributeValue, u""_s,
        {u"_blank"_s, u"_top"_s}, {});
    row("form method", u"<form method=\"|\">"_s, Context::AttributeValue, u""_s,
        {u"get"_s, u"post"_s}, {});
    row("runat", u"<script runat=\"|"_s, Context::AttributeValue, u""_s, {u"server"_s}, {});
    row("bgcolor colours", u"<td bgcolor=\"|"_s, Context::AttributeValue, u""_s,
        {u"red"_s, u"navy"_s}, {});
    // No words are expected, so this row checks only the context and the prefix. The request for
    // files is checked in filesNarrowedByPrefix.
    row("href wants files", u"<a href=\"im|"_s, Context::AttributeValue, u"im"_s, {}, {});
    // The object before the dot picks the members: Form belongs to Request and must stay out after
    // Response.
    row("ASP between tags", u"<p><% Response.|%></p>"_s, Context::AspMember, u""_s,
        {u"Write"_s, u"Redirect"_s}, {u"Form"_s});
    row("ASP member prefix", u"<% x = Request.Fo| %>"_s, Context::AspMember, u"Fo"_s, {u"Form"_s},
        {u"QueryString"_s});
    row("Server members", u"<% Set c = Server.|"_s, Context::AspMember, u""_s,
        {u"CreateObject"_s, u"MapPath"_s}, {});
    // A declared variable, a keyword and a function all match "t", whatever their case. The array
    // rows is declared too, but the prefix drops it.
    row("VBScript words", u"<%\nDim total, rows(3)\nIf t| %>"_s, Context::VbScript, u"t"_s,
        {u"total"_s, u"Then"_s, u"Trim"_s}, {u"rows"_s});
    row("Dimmed variables", u"<% Dim name, count\nResponse.Write | %>"_s, Context::VbScript, u""_s,
        {u"name"_s, u"count"_s, u"Response"_s, u"Session"_s}, {});
    // The ASP block wins over the attribute value around it, so Session's members come up instead
    // of file names.
    row("ASP inside an attribute value", u"<a href=\"<%= Session.| %>\">"_s, Context::AspMember,
        u""_s, {u"SessionID"_s}, {});
    // A script element with runat set to server is completed like an ASP block; the plain one in
    // the next row is JavaScript and offers the variable declared above the caret.
    row("server script", u"<script language=\"vbscript\" runat=\"server\">\nResponse.|"_s,
        Context::AspMember, u""_s, {u"Write"_s}, {});
    row("client script", u"<script>\nvar counter = 1;\ncou|\n</script>"_s, Context::JavaScript,
        u"cou"_s, {u"counter"_s}, {});
    row("document members", u"<script type=\"text/javascript\">document.getE|"_s, Context::JsMember,
        u"getE"_s, {u"getElementById"_s}, {u"write"_s});
    row("window members", u"<script>window.|</script>"_s, Context::JsMember, u""_s,
        {u"alert"_s, u"location"_s}, {});
    // The value of an event attribute is read as JavaScript, although the caret stands inside a
    // tag.
    row("event attribute", u"<body onload=\"window.|\">"_s, Context::JsMember, u""_s, {u"open"_s},
        {});
    // The tag opened inside the JavaScript string must not count, or the attributes of a would
    // follow.
    row("tag text in script is no tag", u"<script>var s = \"<b |"_s, Context::JavaScript, u""_s, {},
        {u"href"_s});
    row("comment", u"<!-- <a | -->"_s, Context::None, u""_s, {}, {});
    row("after comment", u"<!-- x --><|"_s, Context::ElementName, u""_s, {u"div"_s}, {});
    row("text", u"<p>some text|</p>"_s, Context::None, u""_s, {}, {});
    row("text after a greater-than", u"<p>a > b |"_s, Context::None, u""_s, {}, {});
    // Text in a textarea is not markup, so an opening bracket there starts no element.
    row("textarea text", u"<textarea><|"_s, Context::None, u""_s, {}, {});
    row("style block property", u"<style>\nbody { back|"_s, Context::CssProperty, u"back"_s,
        {u"background"_s, u"background-color"_s}, {u"color"_s});
    row("style block value", u"<style>\nbody { color: |"_s, Context::CssValue, u""_s,
        {u"red"_s, u"inherit"_s}, {u"bold"_s});
    // Outside the braces there is nothing to offer. The prefix "bo" is not compared for the None
    // context; only its end is.
    row("style block selector", u"<style>\nbo|"_s, Context::None, u"bo"_s, {}, {});
    row("style comment", u"<style>\np { /* col|"_s, Context::None, u""_s, {}, {});
    row("inline style property", u"<p style=\"|"_s, Context::CssProperty, u""_s,
        {u"color"_s, u"margin"_s}, {});
    // The semicolon ends the first declaration, so the values are those of font-weight, not color,
    // and "b" then drops normal.
    row("inline style value", u"<p style=\"color: red; font-weight: b|\">"_s, Context::CssValue,
        u"b"_s, {u"bold"_s, u"bolder"_s}, {u"normal"_s});
    // The text is now a style sheet with no tag around it. The colon in the selector must not pass
    // for the one between property and value.
    row("css file property", u"a:hover {\n  text-dec|"_s, Context::CssProperty, u"text-dec"_s,
        {u"text-decoration"_s}, {}, true);
    row("css file value", u"div {\n  display: |"_s, Context::CssValue, u""_s,
        {u"block"_s, u"none"_s, u"inline-block"_s}, {}, true);
    // The closing brace ends the first rule; the values must come from float in the second.
    row("css file second rule", u"a { color: red }\np { float: l|"_s, Context::CssValue, u"l"_s,
        {u"left"_s}, {u"right"_s}, true);
    row("css file selector", u"a { color: red }\nh1:|"_s, Context::None, u""_s, {}, {}, true);
}

void CompletionTest::contextAtCaret()
{
    QFETCH(QString, text);
    QFETCH(bool, css);
    QFETCH(int, context);
    QFETCH(QString, prefix);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, notOffered);
    const auto [plain, caret] = withCaret(text);
    const Completion::Result result =
        Completion::completionAt(plain, caret, css ? Language::Css : Language::Html);
    QCOMPARE(int(result.context), context);
    if (context != int(Context::None))
        QCOMPARE(result.prefix, prefix);
    // Checked for None as well: the prefix has to end at the caret, so that replacing from
    // prefixStart up to the caret replaces just what was typed. With "ta" typed after a body tag,
    // 7 + 2 gives caret 9.
    QCOMPARE(result.prefixStart + result.prefix.size(), caret);
    const QStringList words = wordsOf(result);
    for (const QString &word : offered)
        QVERIFY2(words.contains(word), qPrintable(word + u" missing from "_s + words.join(u' ')));
    for (const QString &word : notOffered)
        QVERIFY2(!words.contains(word), qPrintable(word + u" offered"_s));
}

void CompletionTest::insertedSyntax_data()
{
    // The word is what the list shows, insert is what goes into the text, and caretBack is how far
    // the caret then steps back from the end of it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<int>("caretBack");

    // One step back from the end of the inserted text puts the caret between the two quotes.
    QTest::newRow("attribute with quotes") << u"<a |"_s << u"href"_s << u"href=\"\""_s << 1;
    QTest::newRow("boolean attribute") << u"<input |"_s << u"checked"_s << u"checked"_s << 0;
    // An equals sign already follows the caret, so the name goes in alone; adding quotes would
    // double the value.
    QTest::newRow("value already there") << u"<a hr|=\"x\">"_s << u"href"_s << u"href"_s << 0;
    QTest::newRow("css property") << u"<p style=\"|"_s << u"color"_s << u"color: "_s << 0;
    QTest::newRow("end tag") << u"<div></|"_s << u"div"_s << u"div>"_s << 0;
    QTest::newRow("element") << u"<|"_s << u"table"_s << u"table"_s << 0;
    // The value has no quotes yet, so the inserted text brings both.
    QTest::newRow("unquoted value") << u"<input type=|"_s << u"text"_s << u"\"text\""_s << 0;
}

void CompletionTest::insertedSyntax()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(QString, insert);
    QFETCH(int, caretBack);
    const auto [plain, caret] = withCaret(text);
    const Completion::Result result = Completion::completionAt(plain, caret, Language::Html);
    const auto found =
        std::find_if(result.items.begin(), result.items.end(),
                     [&](const Completion::Item &item) { return item.word == word; });
    // Has to come before the iterator is used: a failed QVERIFY leaves the function, so the end
    // iterator is never dereferenced.
    QVERIFY(found != result.items.end());
    QCOMPARE(found->insert, insert);
    QCOMPARE(found->caretBack, caretBack);
}

void CompletionTest::endTagOffered_data()
{
    QTest::addColumn<QString>("text");
    // Holds the expected head of the list, innermost open element first. What follows it is not
    // compared.
    QTest::addColumn<QStringList>("first");

    QTest::newRow("nested") << u"<div><p><b>bold</b> text</|"_s << QStringList{u"p"_s, u"div"_s};
    // The second li closes the first, so li is open once and ul comes right after it.
    QTest::newRow("unclosed inner closed by sibling")
        << u"<ul><li>one<li>two</|"_s << QStringList{u"li"_s, u"ul"_s};
    QTest::newRow("void elements skipped")
        << u"<td><img src=\"a.gif\"><br><input type=\"text\"></|"_s << QStringList{u"td"_s};
    // The end tag in the VBScript string is not markup, so tr is still open and stands between td
    // and table.
    QTest::newRow("ASP block skipped")
        << u"<table><tr><% If x > 1 Then Response.Write \"</tr>\" %><td>a</|"_s
        << QStringList{u"td"_s, u"tr"_s, u"table"_s};
    // Just one branch can reach the page, so the div of the first counts and the span after Else
    // is passed over.
    QTest::newRow("ASP branches: the first counts")
        << u"<% If admin Then %><div class=\"a\"><% Else %><span><% End If %>x</|"_s
        << QStringList{u"div"_s};
    QTest::newRow("comment skipped") << u"<span><!-- <em> --></|"_s << QStringList{u"span"_s};
    QTest::newRow("script text skipped")
        << u"<div><script>document.write(\"<p>\");</script></|"_s << QStringList{u"div"_s};
    QTest::newRow("nothing open") << u"<p>a</p></|"_s << QStringList{};
}

void CompletionTest::endTagOffered()
{
    QFETCH(QString, text);
    QFETCH(QStringList, first);
    const auto [plain, caret] = withCaret(text);
    const Completion::Result result = Completion::completionAt(plain, caret, Language::Html);
    QCOMPARE(result.context, Context::EndTag);
    const QStringList words = wordsOf(result);
    // mid() stops at the end of a shorter list, so missing words show up as a failed comparison.
    // With nothing expected, two empty lists are compared.
    QCOMPARE(words.mid(0, first.size()), first);
    QCOMPARE(words.count(u"div"_s), 1); // also offered when not open, once only
    QVERIFY(!words.contains(u"br"_s));
}

void CompletionTest::closingTag_data()
{
    QTest::addColumn<QString>("text");
    // Empty where nothing may be inserted. The caret stands right behind the last character typed,
    // mostly a closing bracket.
    QTest::addColumn<QString>("inserted");

    QTest::newRow("div") << u"<body><div>|"_s << u"</div>"_s;
    QTest::newRow("case as typed") << u"<TD>|"_s << u"</TD>"_s;
    QTest::newRow("with attributes") << u"<a href=\"x.htm\" target=\"_blank\">|"_s << u"</a>"_s;
    QTest::newRow("ASP in a value") << u"<p class=\"<%= c %>\">|"_s << u"</p>"_s;
    QTest::newRow("greater-than in a value") << u"<a title=\"a>b\">|"_s << u"</a>"_s;
    QTest::newRow("script start tag") << u"<script type=\"text/javascript\">|"_s << u"</script>"_s;
    QTest::newRow("void") << u"<br>|"_s << u""_s;
    QTest::newRow("img") << u"<img src=\"a.gif\">|"_s << u""_s;
    QTest::newRow("self-closing") << u"<div/>|"_s << u""_s;
    QTest::newRow("end tag") << u"<p>x</p>|"_s << u""_s;
    // The p is open, but the bracket before the caret ends the ASP block and not a start tag.
    QTest::newRow("end of ASP block") << u"<p><% x = 1 %>|"_s << u""_s;
    QTest::newRow("in ASP code") << u"<% Response.Write \"<b>|"_s << u""_s;
    QTest::newRow("in a comment") << u"<!-- <div>|"_s << u""_s;
    QTest::newRow("in script text") << u"<script>var s = \"<div>|"_s << u""_s;
    QTest::newRow("in style text") << u"<style>\np > a {}\n<b>|"_s << u""_s;
    QTest::newRow("end tag already next") << u"<div>|</div>"_s << u""_s;
    // Blanks and line breaks before the next tag are skipped and case is ignored, so the capital
    // TD counts as the end of td. In the row below, the end tag of i does not stand in for that of
    // b.
    QTest::newRow("end tag next after blanks") << u"<td>|\n  </TD>"_s << u""_s;
    QTest::newRow("another end tag next") << u"<b>|</i>"_s << u"</b>"_s;
    QTest::newRow("a text greater-than") << u"<p>x >|"_s << u""_s;
    QTest::newRow("unknown element") << u"<iset>|"_s << u""_s;
}

void CompletionTest::closingTag()
{
    QFETCH(QString, text);
    QFETCH(QString, inserted);
    const auto [plain, caret] = withCaret(text);
    QCOMPARE(Completion::endTagToInsert(plain, caret), inserted);
}

void CompletionTest::elementsHaveDescriptions()
{
    const QList<CompletionWords::Element> &elements = CompletionWords::elements();
    // Each name must sort strictly before the next, which also rules out duplicates. The first has
    // no neighbour before it, hence the test on i.
    for (qsizetype i = 0; i < elements.size(); ++i) {
        QVERIFY2(!elements[i].description.isEmpty(), qPrintable(elements[i].name));
        if (i > 0)
            QVERIFY2(elements[i - 1].name < elements[i].name, qPrintable(elements[i].name));
    }
    // The elements the snippet catalogue writes are all known.
    for (const QString &name : {u"marquee"_s, u"bgsound"_s, u"embed"_s, u"font"_s, u"center"_s,
                                u"iframe"_s, u"object"_s, u"param"_s, u"select"_s})
        QVERIFY2(CompletionWords::element(name), qPrintable(name));
    // The capitals check that the lookup ignores case.
    QVERIFY(CompletionWords::element(u"BR"_s)->isVoid);
}

void CompletionTest::filesNarrowedByPrefix()
{
    // Deliberately not sorted: logo.gif stands before bg.jpg here, but the items must come back
    // the other way round.
    const QStringList files = {u"index.asp"_s, u"images/logo.gif"_s, u"images/bg.jpg"_s};
    const Completion::Result place =
        Completion::completionAt(u"<img src=\"images/"_s, 17, Language::Html);
    QVERIFY(place.wantsFiles);
    const QList<Completion::Item> items = Completion::fileItems(files, place);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0].word, u"images/bg.jpg"_s);
    QCOMPARE(items[0].insert, u"images/bg.jpg"_s);
    // Without quotes the address gets them.
    const QList<Completion::Item> bare = Completion::fileItems(
        files, Completion::completionAt(u"<img src=in"_s, 11, Language::Html));
    // The caret at 11 leaves the prefix "in", which index.asp matches and the two paths starting
    // with "im" do not.
    QCOMPARE(bare.size(), 1);
    QCOMPARE(bare[0].insert, u"\"index.asp\""_s);
}

void CompletionTest::farTextIsNotRead()
{
    // An open ASP block and comment far behind the caret are out of reach: the caret's own
    // tag decides.
    QString text = u"<% x <!-- "_s + QString(Completion::Reach + 10, u'x') + u" <a |"_s;
    // The filler is Reach + 10 characters long, so both openings lie further back than Reach. Were
    // they read, the caret would count as inside ASP code and not among the attributes of a.
    const qsizetype caret = text.indexOf(u'|');
    text.remove(caret, 1);
    QCOMPARE(Completion::completionAt(text, caret, Language::Html).context, Context::AttributeName);
}

// Runs the tests without an application object. The moc file has to be included below because the
// Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(CompletionTest)
#include "tst_core_completion.moc"
