/*
 * Checks that an HTML tag in a page can be found under the caret, read into a dialog's input
 * struct and written back as a replacement for one range of the text. The round-trip tests build a
 * tag from an input, set it into a page and expect both an unchanged write and a one-field edit to
 * give exactly the builder's text. Table-driven tests then cover which element a caret position
 * selects, and how hand-written markup keeps its quoting, attribute order and line ends. In each
 * test a site comes first, then a read, then a write, all on the same text, because a site holds
 * offsets into it. The last two tests cover attributes without a dialog field and snippets that do
 * not read back as they were typed.
 */
#include "core/DialogInputs.h"
#include "core/MediaSnippets.h"
#include "core/TagEdit.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace DialogInputs;
using TagEdit::Kind;

namespace {

// The link inside the HTML comment is a decoy: a search that ignored comments could take it for
// the tag under test. The texts before and after the tag also show up a replacement that reaches
// too far, since the whole page is compared, not just the tag.
const QString Before = u"<p class=\"x\">前文 <!-- <a href=\"old\"> --></p>\r\n"_s;
const QString After = u"\r\n<p>后文</p>"_s;

// The range is half-open and counts in the text before the edit: the character at start is
// replaced, the one at end is kept. With start equal to end this is a pure insertion.
QString applied(const QString &text, const TagEdit::Replacement &replacement)
{
    return text.left(replacement.start) + replacement.text + text.mid(replacement.end);
}

QString joined(const QStringList &pieces)
{
    return pieces.join(QString());
}

// "|" marks the caret; it is taken out of the text.
std::optional<TagEdit::Site> siteAtMark(QString &text)
{
    // The mark's index becomes the caret offset once the mark is gone: "<p>te|xt</p>" gives caret
    // 5 in "<p>text</p>". The text must hold a mark, and only the first one is removed. The
    // parameter is a reference because the caller needs the text without the mark, which is what
    // the site's offsets refer to.
    const qsizetype caret = text.indexOf(u'|');
    text.remove(caret, 1);
    return TagEdit::siteAt(text, caret);
}

// Lists and flags travel through the tables as texts: lines and options joined by "|",
// an option as "value=text", a flag as "1" or "".
QStringList linesOf(const QString &joinedLines)
{
    // A lone "-" means no lines at all, because splitting an empty text gives one empty line, not
    // none. Empty parts are kept, so "a|x|" gives three lines, the last of them empty.
    return joinedLines == u"-"_s ? QStringList() : joinedLines.split(u'|');
}

QList<SelectListSnippets::Option> optionsOf(const QString &joinedOptions)
{
    QList<SelectListSnippets::Option> options;
    for (const QString &line : linesOf(joinedOptions)) {
        // Only the first equals sign separates, so an option's text may hold more of them. "1=北京"
        // gives value "1" and text "北京", and "=" gives an option with both empty. Without an
        // equals sign the index is -1, and value and text both become the whole line.
        const qsizetype equals = line.indexOf(u'=');
        options.append({line.left(equals), line.mid(equals + 1)});
    }
    return options;
}

HyperlinkInput makeHyperlink(const QStringList &f)
{
    // As in the makers below, the list is matched to the struct by position: here url, title,
    // target. Reordering a struct's members would silently shift what the table rows mean, and a
    // row with too few fields would index past the end of the list.
    return {f[0], f[1], f[2]};
}
EmailLinkInput makeEmailLink(const QStringList &f)
{
    return {f[0], f[1]};
}
AnchorInput makeAnchor(const QStringList &f)
{
    return {f[0]};
}
ImageInput makeImage(const QStringList &f)
{
    // The positions matter to the rows that change one field: 1 is the width, 3 the alignment, 5
    // the alternative text and 6 the map name.
    return {f[0], f[1], f[2], f[3], f[4], f[5], f[6]};
}
FlashInput makeFlash(const QStringList &f)
{
    return {f[0]};
}
VideoInput makeVideo(const QStringList &f)
{
    return {f[0], f[1], f[2]};
}
BackgroundSoundInput makeBackgroundSound(const QStringList &f)
{
    return {f[0], f[1]};
}
FormInput makeForm(const QStringList &f)
{
    return {f[0], f[1]};
}
ButtonInput makeButton(const QStringList &f)
{
    return {f[0], f[1], f[2]};
}
LabelInput makeLabel(const QStringList &f)
{
    return {f[0]};
}
TableCaptionInput makeTableCaption(const QStringList &f)
{
    return {f[0]};
}
StylesheetLinkInput makeStylesheetLink(const QStringList &f)
{
    return {f[0]};
}
TextFieldInput makeTextField(const QStringList &f)
{
    // Any text that is not empty sets the flag, so a row that clears it must change the field to
    // "", not to "0".
    return {f[0], f[1], !f[2].isEmpty()};
}
TextAreaInput makeTextArea(const QStringList &f)
{
    return {f[0], f[1], f[2], linesOf(f[3])};
}
DropDownInput makeDropDown(const QStringList &f)
{
    return {f[0], !f[1].isEmpty(), optionsOf(f[2])};
}
ScriptInput makeScript(const QStringList &f)
{
    return {f[0], f[1]};
}

// The round trip of one dialog case: the builder's text, put into a page, is found under
// the caret in its start tag (and in its content where the dialog owns it), reads back as
// the input, writes back byte for byte, and with one field changed writes what the builder
// makes of the changed input.
template <typename Input>
void roundTrip(Kind kind, Input (*make)(const QStringList &),
               Input (*read)(QStringView, const TagEdit::Site &), bool ownsContent)
{
    // The names and types must match the columns declared by addColumns(), since QFETCH looks them
    // up by name at run time and aborts on a mismatch.
    QFETCH(QStringList, fields);
    QFETCH(int, change);
    QFETCH(QString, to);

    const Input input = make(fields);
    const QString built = joined(pieces(input));
    const QString text = Before + built + After;

    // The first caret stands just behind the "<" of the start tag. The second stands behind the
    // first ">" of the built text, which is normally the start of the content. If an attribute
    // holds an ASP expression such as "<%= url %>", that first ">" belongs to "%>", so the second
    // caret is still inside the start tag.
    QList<qsizetype> carets{Before.size() + 1};
    if (ownsContent)
        carets << Before.size() + built.indexOf(u'>') + 1;
    for (const qsizetype caret : carets) {
        const std::optional<TagEdit::Site> site = TagEdit::siteAt(text, caret);
        QVERIFY2(site, qPrintable(u"no site at %1"_s.arg(caret)));
        QCOMPARE(int(site->kind), int(kind));
        // The start must be the same for both carets: a caret in the content has to lead back to
        // the element's own "<", not to something nearer.
        QCOMPARE(site->start, Before.size());

        // Reading and writing get the same unedited text, because the site is only a kind and a
        // pair of offsets. Applying a replacement returns a new string, so the site stays usable
        // for the second write below.
        const Input back = read(text, *site);
        QVERIFY2(back == input, "the tag does not read back as the dialog's input");
        QCOMPARE(applied(text, TagEdit::write(text, *site, back)), text);

        // The change is made to the field list and passed through the maker again, so flags, lines
        // and options are decoded just like the original fields. The expected page is the
        // builder's own output, which makes an edited tag indistinguishable from one newly
        // inserted with the changed input.
        QStringList changedFields = fields;
        changedFields[change] = to;
        const Input changed = make(changedFields);
        QCOMPARE(applied(text, TagEdit::write(text, *site, changed)),
                 Before + joined(pieces(changed)) + After);
    }
}

void addColumns()
{
    // Every round-trip data function must call this before its first row. "change" is an index
    // into "fields", and "to" is the new text for that field in the same encoding, for instance
    // "1" for a flag or "a|b" for lines.
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("to");
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot's namesake ending in _data first to
// fill its table. The last argument to roundTrip() says whether a caret in the element's content
// must also find it. It is true for links or scripts, whose content is looked up too, and false
// for forms, images or videos, where only the start tag counts.
class TagEditTest : public QObject
{
    Q_OBJECT

private slots:
    void hyperlink_data();
    void hyperlink() { roundTrip(Kind::Hyperlink, makeHyperlink, TagEdit::readHyperlink, true); }
    void emailLink_data();
    void emailLink() { roundTrip(Kind::EmailLink, makeEmailLink, TagEdit::readEmailLink, true); }
    void anchor_data();
    void anchor() { roundTrip(Kind::Anchor, makeAnchor, TagEdit::readAnchor, true); }
    void image_data();
    void image() { roundTrip(Kind::Image, makeImage, TagEdit::readImage, false); }
    void flash_data();
    void flash() { roundTrip(Kind::Flash, makeFlash, TagEdit::readFlash, true); }
    void video_data();
    void video() { roundTrip(Kind::Video, makeVideo, TagEdit::readVideo, false); }
    void backgroundSound_data();
    void backgroundSound()
    {
        roundTrip(Kind::BackgroundSound, makeBackgroundSound, TagEdit::readBackgroundSound, false);
    }
    void form_data();
    void form() { roundTrip(Kind::Form, makeForm, TagEdit::readForm, false); }
    void button_data();
    void button() { roundTrip(Kind::Button, makeButton, TagEdit::readButton, false); }
    void label_data();
    void label() { roundTrip(Kind::Label, makeLabel, TagEdit::readLabel, true); }
    void tableCaption_data();
    void tableCaption()
    {
        roundTrip(Kind::TableCaption, makeTableCaption, TagEdit::readTableCaption, true);
    }
    void stylesheetLink_data();
    void stylesheetLink()
    {
        roundTrip(Kind::StylesheetLink, makeStylesheetLink, TagEdit::readStylesheetLink, false);
    }
    void textField_data();
    void textField() { roundTrip(Kind::TextField, makeTextField, TagEdit::readTextField, false); }
    void textArea_data();
    void textArea() { roundTrip(Kind::TextArea, makeTextArea, TagEdit::readTextArea, true); }
    void dropDown_data();
    void dropDown() { roundTrip(Kind::DropDown, makeDropDown, TagEdit::readDropDown, true); }
    void script_data();
    void script() { roundTrip(Kind::Script, makeScript, TagEdit::readScript, true); }

    void siteUnderCaret_data();
    void siteUnderCaret();
    void handWrittenTags_data();
    void handWrittenTags();
    void hiddenAttributesAndOptionsSurviveEdits();
    void ambiguousSnippets();
};

void TagEditTest::hyperlink_data()
{
    addColumns();
    QTest::newRow("untouched dialog") << QStringList{u""_s, u""_s, u"_top"_s} << 0 << u"a.htm"_s;
    QTest::newRow("all empty") << QStringList{u""_s, u""_s, u""_s} << 2 << u"_blank"_s;
    QTest::newRow("typed") << QStringList{u"http://example.com/a?b=1&c=2"_s, u"首页"_s,
                                          u"mainFrame"_s}
                           << 1 << u"新 标题"_s;
    // Values are compared as typed: "&amp;" must come back as five characters, not as "&". The new
    // address has double quotes inside its ASP expression, and those must not be taken for the end
    // of the attribute's value.
    QTest::newRow("entities and ASP as typed")
        << QStringList{u"<%= url %>"_s, u"a &amp; b"_s, u"_top"_s} << 0 << u"<%=x(\"q\")%>"_s;
    // The blanks around "_blank" belong to the value, so a read that trimmed them would fail the
    // comparison with the input.
    QTest::newRow("target typed with blanks")
        << QStringList{u"x.htm"_s, u""_s, u" _blank "_s} << 2 << u"my frame"_s;
}

void TagEditTest::emailLink_data()
{
    addColumns();
    QTest::newRow("both empty") << QStringList{u""_s, u""_s} << 0 << u"a@b.cn"_s;
    QTest::newRow("typed") << QStringList{u"someone@example.com"_s, u"你好"_s} << 1
                           << u"Re: 报价"_s;
    QTest::newRow("address changed") << QStringList{u"a@b.cn"_s, u"hi"_s} << 0 << u"c@d.cn"_s;
}

void TagEditTest::anchor_data()
{
    addColumns();
    QTest::newRow("empty") << QStringList{u""_s} << 0 << u"top"_s;
    QTest::newRow("typed") << QStringList{u"第一章"_s} << 0 << u""_s;
}

void TagEditTest::image_data()
{
    addColumns();
    const QStringList empty{u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s};
    const QStringList typed{
        u"images/logo.gif"_s, u"120"_s, u"60"_s, u"middle"_s, u"0"_s, u"标志"_s, u"nav"_s};
    QTest::newRow("all empty, path set") << empty << 0 << u"a.gif"_s;
    // Here a map name appears where there was none, while the last row renames an existing one.
    // Both expect the builder's complete output for the new name, including whatever it adds
    // beside the image tag.
    QTest::newRow("all empty, map named") << empty << 6 << u"m1"_s;
    QTest::newRow("typed, width") << typed << 1 << u"240"_s;
    QTest::newRow("typed, align") << typed << 3 << u"top"_s;
    QTest::newRow("typed, alt") << typed << 5 << u"公司 标志"_s;
    QTest::newRow("typed, map renamed") << typed << 6 << u"menu"_s;
}

void TagEditTest::flash_data()
{
    addColumns();
    // Both starting paths are absolute on purpose. A relative path put through the builder reads
    // back with a leading slash, as ambiguousSnippets() shows, so it could not equal its input
    // here.
    QTest::newRow("absolute path")
        << QStringList{u"/home/li/movie.swf"_s} << 0 << u"/home/li/new.swf"_s;
    QTest::newRow("windows path") << QStringList{u"C:\\flash\\a.swf"_s} << 0 << u"D:\\b.swf"_s;
}

void TagEditTest::video_data()
{
    addColumns();
    // Width and height are filled in every row, because an empty width would swallow the height
    // attribute on reading; ambiguousSnippets() covers that case. An empty path does no such harm
    // and is used in the last row.
    QTest::newRow("typed") << QStringList{u"movie.wmv"_s, u"320"_s, u"240"_s} << 1 << u"640"_s;
    QTest::newRow("path") << QStringList{u"a b.wmv"_s, u"1"_s, u"2"_s} << 0 << u"c.avi"_s;
    QTest::newRow("height") << QStringList{u""_s, u"320"_s, u"240"_s} << 2 << u"480"_s;
}

void TagEditTest::backgroundSound_data()
{
    addColumns();
    QTest::newRow("endless") << QStringList{u"music.mid"_s, u"-1"_s} << 1 << u"3"_s;
    QTest::newRow("path") << QStringList{u""_s, u"2"_s} << 0 << u"背景.mp3"_s;
}

void TagEditTest::form_data()
{
    addColumns();
    QTest::newRow("untouched dialog") << QStringList{u"POST"_s, u""_s} << 1 << u"save.asp"_s;
    QTest::newRow("method") << QStringList{u"POST"_s, u"save.asp"_s} << 0 << u"get"_s;
}

void TagEditTest::button_data()
{
    addColumns();
    QTest::newRow("untouched dialog") << QStringList{u"button"_s, u""_s, u""_s} << 2 << u"确定"_s;
    QTest::newRow("submit to reset")
        << QStringList{u"submit"_s, u"go"_s, u"提交"_s} << 0 << u"reset"_s;
    QTest::newRow("name") << QStringList{u"reset"_s, u"r"_s, u"重填"_s} << 1 << u"clear"_s;
}

void TagEditTest::label_data()
{
    addColumns();
    QTest::newRow("empty") << QStringList{u""_s} << 0 << u"姓名"_s;
    // The content is taken as raw text: the inner tags are part of what the dialog shows, and
    // replacing the text removes them together with the name.
    QTest::newRow("markup inside") << QStringList{u"<b>姓名</b>"_s} << 0 << u"电话"_s;
}

void TagEditTest::tableCaption_data()
{
    addColumns();
    QTest::newRow("empty") << QStringList{u""_s} << 0 << u"成绩表"_s;
    QTest::newRow("typed") << QStringList{u"成绩表"_s} << 0 << u""_s;
}

void TagEditTest::stylesheetLink_data()
{
    addColumns();
    QTest::newRow("empty") << QStringList{u""_s} << 0 << u"style.css"_s;
    QTest::newRow("typed") << QStringList{u"css/main.css"_s} << 0 << u"/home/li/a.css"_s;
}

void TagEditTest::textField_data()
{
    addColumns();
    QTest::newRow("plain, value") << QStringList{u"text1"_s, u""_s, u""_s} << 1 << u"张三"_s;
    // The value "x" stays in the input when the flag is set. The expected text is whatever the
    // builder makes of a password field with that value, so the writer has to treat the value the
    // same way.
    QTest::newRow("plain to password") << QStringList{u"text1"_s, u"x"_s, u""_s} << 2 << u"1"_s;
    QTest::newRow("password to plain") << QStringList{u"pw"_s, u""_s, u"1"_s} << 2 << u""_s;
    QTest::newRow("password, name") << QStringList{u"pw"_s, u""_s, u"1"_s} << 0 << u"pass"_s;
    QTest::newRow("ASP value") << QStringList{u"q"_s, u"<%= Request(\"q\") %>"_s, u""_s} << 0
                               << u"query"_s;
}

void TagEditTest::textArea_data()
{
    addColumns();
    // No lines and one empty line are different inputs and must stay apart in the markup. This row
    // starts from an empty list, and the row that takes all lines away starts from one empty line
    // and ends with none.
    QTest::newRow("no lines, one added")
        << QStringList{u"S1"_s, u"40"_s, u"10"_s, u"-"_s} << 3 << u"第一行"_s;
    QTest::newRow("lines, width") << QStringList{u"S1"_s, u"40"_s, u"10"_s, u"a|b"_s} << 1
                                  << u"60"_s;
    QTest::newRow("lines, height")
        << QStringList{u"S1"_s, u"40"_s, u"10"_s, u"a|b"_s} << 2 << u"5"_s;
    QTest::newRow("one empty line, all taken away")
        << QStringList{u"S1"_s, u"40"_s, u"10"_s, u""_s} << 3 << u"-"_s;
    // Three lines, the second empty and the third holding markup, become "a", "x" and an empty
    // last line. This catches a reader or writer that drops empty lines, and one that treats tags
    // inside a text area as elements.
    QTest::newRow("lines changed")
        << QStringList{u"note"_s, u"1"_s, u"2"_s, u"a||<b>c</b>"_s} << 3 << u"a|x|"_s;
}

void TagEditTest::dropDown_data()
{
    addColumns();
    QTest::newRow("empty list, name") << QStringList{u"Combo1"_s, u""_s, u"-"_s} << 0 << u"city"_s;
    QTest::newRow("single to multiple")
        << QStringList{u"Combo1"_s, u""_s, u"1=北京|2=上海"_s} << 1 << u"1"_s;
    QTest::newRow("multiple to single")
        << QStringList{u"Combo1"_s, u"1"_s, u"1=北京|2=上海"_s} << 1 << u""_s;
    QTest::newRow("option text") << QStringList{u"c"_s, u""_s, u"1=北京|2=上海"_s} << 2
                                 << u"1=北京|2=广州"_s;
    QTest::newRow("option value") << QStringList{u"c"_s, u""_s, u"1=北京|2=上海"_s} << 2
                                  << u"bj=北京|2=上海"_s;
    QTest::newRow("option added") << QStringList{u"c"_s, u""_s, u"1=北京"_s} << 2
                                  << u"1=北京|2=上海"_s;
    // "=|=" stands for two options whose value and text are both empty. They must be counted as
    // two on reading, and both must go when the list becomes empty.
    QTest::newRow("all options taken away") << QStringList{u"c"_s, u"1"_s, u"=|="_s} << 2 << u"-"_s;
}

void TagEditTest::script_data()
{
    addColumns();
    QTest::newRow("empty body, language")
        << QStringList{u"JavaScript"_s, u""_s} << 0 << u"VBScript"_s;
    QTest::newRow("body") << QStringList{u"JavaScript"_s, u"alert(1);\r\nalert(2);"_s} << 1
                          << u"if (a < b) document.write(\"<b>\");"_s;
    // The body's own final line break has to be told apart from the breaks that surround a body in
    // the markup. If the reader stripped all of them, "x = 1\r\n" would come back as "x = 1".
    QTest::newRow("body ending in a line break")
        << QStringList{u"VBScript"_s, u"x = 1\r\n"_s} << 1 << u""_s;
    // The end tag inside the ASP expression is server-side text. A search for the first
    // "</script>" would cut the body there and leave the rest of it behind in the page.
    QTest::newRow("body with an end tag inside ASP")
        << QStringList{u"JavaScript1.2"_s, u"s = '<%= \"</script>\" %>';"_s} << 0
        << u"JavaScript"_s;
}

void TagEditTest::siteUnderCaret_data()
{
    QTest::addColumn<QString>("text"); // "|" marks the caret
    QTest::addColumn<int>("kind");     // -1: nothing to edit
    QTest::addColumn<QString>("site");

    const int none = -1;
    // For a link the site is the whole element, from its "<" to behind its end tag. The caret may
    // be in the start tag, the text, the end tag or a nested tag that has no dialog of its own.
    QTest::newRow("in a link's start tag")
        << u"<p><a hr|ef=\"x\">t</a></p>"_s << int(Kind::Hyperlink) << u"<a href=\"x\">t</a>"_s;
    QTest::newRow("in a link's text")
        << u"<a href=x>t|ext</a>"_s << int(Kind::Hyperlink) << u"<a href=x>text</a>"_s;
    QTest::newRow("in a link's end tag")
        << u"<a href=x>t</|a>"_s << int(Kind::Hyperlink) << u"<a href=x>t</a>"_s;
    QTest::newRow("in a bold tag inside a link")
        << u"<a href=x><|b>t</b></a>"_s << int(Kind::Hyperlink) << u"<a href=x><b>t</b></a>"_s;
    // The scheme decides between a mail link and a plain link and is matched without regard to
    // case. In the next two rows a name alone makes an anchor, but an href beside it makes the
    // element a link.
    QTest::newRow("mail link in capitals")
        << u"<A HREF=\"MAILTO:a@b.cn\"|></A>"_s << int(Kind::EmailLink)
        << u"<A HREF=\"MAILTO:a@b.cn\"></A>"_s;
    QTest::newRow("named anchor") << u"<a |name=top></a>"_s << int(Kind::Anchor)
                                  << u"<a name=top></a>"_s;
    QTest::newRow("link with name and href")
        << u"<a |name=top href=x></a>"_s << int(Kind::Hyperlink) << u"<a name=top href=x></a>"_s;
    QTest::newRow("image") << u"<img| src=a.gif>t"_s << int(Kind::Image) << u"<img src=a.gif>"_s;
    // The caret is on an embed that would be Flash by itself, yet the site must widen to the
    // enclosing object, as both tags describe one movie. The object is recognised by its class id
    // here and by its MIME type in the next row.
    QTest::newRow("embed of a Flash object")
        << u"<object classid=\"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000\"><param name=movie "
           u"value=a.swf><em|bed src=a.swf></embed></object>"_s
        << int(Kind::Flash)
        << u"<object classid=\"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000\"><param name=movie "
           u"value=a.swf><embed src=a.swf></embed></object>"_s;
    QTest::newRow("param of a Flash object")
        << u"<object type=\"application/x-shockwave-flash\"><par|am name=movie></object>"_s
        << int(Kind::Flash)
        << u"<object type=\"application/x-shockwave-flash\"><param name=movie></object>"_s;
    // Without an enclosing object the file's extension decides, in any case and with the query
    // part ignored. The next row has another extension and so becomes a video, whose site is the
    // start tag alone, without the end tag.
    QTest::newRow("lone Flash embed")
        << u"<embed src=\"a.SWF?x=1\"|>"_s << int(Kind::Flash) << u"<embed src=\"a.SWF?x=1\">"_s;
    QTest::newRow("video embed") << u"<embed src=a.wmv width=1|></embed>"_s << int(Kind::Video)
                                 << u"<embed src=a.wmv width=1>"_s;
    QTest::newRow("video element")
        << u"<vid|eo src=a.mp4></video>"_s << int(Kind::Video) << u"<video src=a.mp4>"_s;
    QTest::newRow("other object") << u"<obj|ect data=a.pdf></object>"_s << none << QString();
    QTest::newRow("background sound")
        << u"<bgsound src=a.mid loop=-|1>"_s << int(Kind::BackgroundSound)
        << u"<bgsound src=a.mid loop=-1>"_s;
    // A form's site ends with its start tag, so that an edit leaves the fields inside alone.
    // Accordingly, a caret in the content finds nothing, as the next row shows.
    QTest::newRow("form start tag")
        << u"<Form |method=post>\r\n\r\n</Form>"_s << int(Kind::Form) << u"<Form method=post>"_s;
    QTest::newRow("inside a form's content")
        << u"<Form method=post>\r\n|\r\n</Form>"_s << none << QString();
    QTest::newRow("submit button") << u"<input type=SUBMIT| value=go>"_s << int(Kind::Button)
                                   << u"<input type=SUBMIT value=go>"_s;
    QTest::newRow("image button") << u"<input type=\"image\"| name=ok>"_s << int(Kind::Button)
                                  << u"<input type=\"image\" name=ok>"_s;
    // An input without a type counts as a text field, which is the HTML default, so a missing
    // attribute must not be treated as an unknown type.
    QTest::newRow("text input without type")
        << u"<input| name=a>"_s << int(Kind::TextField) << u"<input name=a>"_s;
    QTest::newRow("password input")
        << u"<input type='password'|>"_s << int(Kind::TextField) << u"<input type='password'>"_s;
    QTest::newRow("check box is no dialog's") << u"<input type=checkbox|>"_s << none << QString();
    QTest::newRow("in a label's text")
        << u"<label for=a>姓|名</label>"_s << int(Kind::Label) << u"<label for=a>姓名</label>"_s;
    QTest::newRow("in a caption's text") << u"<table><caption>\"|\"</caption>"_s
                                         << int(Kind::TableCaption) << u"<caption>\"\"</caption>"_s;
    // The rel attribute is a list of words, compared without regard to case: one of them being
    // "stylesheet" is enough. A link tag with another relation, such as an icon, belongs to no
    // dialog.
    QTest::newRow("style sheet link")
        << u"<link rel=\"alternate StyleSheet\" h|ref=a.css>"_s << int(Kind::StylesheetLink)
        << u"<link rel=\"alternate StyleSheet\" href=a.css>"_s;
    QTest::newRow("icon link") << u"<link rel=icon h|ref=a.ico>"_s << none << QString();
    // The content of a text area is plain text, so the bold tag in it must not hide the
    // surrounding element. The script row below applies the same rule to an image tag in a string,
    // which must give the script, not an image.
    QTest::newRow("in a text area's lines")
        << u"<textarea name=a>\r\n<b>|x</b>\r\n</textarea>"_s << int(Kind::TextArea)
        << u"<textarea name=a>\r\n<b>x</b>\r\n</textarea>"_s;
    QTest::newRow("in an option tag")
        << u"<select name=s><opt|ion>a</option></select>"_s << int(Kind::DropDown)
        << u"<select name=s><option>a</option></select>"_s;
    QTest::newRow("in a script body")
        << u"<script>document.write('<img s|rc=\"x\">');</script>"_s << int(Kind::Script)
        << u"<script>document.write('<img src=\"x\">');</script>"_s;
    QTest::newRow("in a script's end tag")
        << u"<script>x</scr|ipt>"_s << int(Kind::Script) << u"<script>x</script>"_s;
    QTest::newRow("inside a comment") << u"<!-- <a hr|ef=\"x\"> -->"_s << none << QString();
    QTest::newRow("inside an ASP block") << u"<% s = \"<a hr|ef='x'>\" %>"_s << none << QString();
    // The ">" that closes the ASP expression does not close the input tag. The caret is within the
    // expression, but since this lies in an attribute value the tag around it is still found,
    // unlike with the free-standing ASP block above.
    QTest::newRow("ASP expression in a value")
        << u"<input value=\"<%= x |%>\" name=\"a\">"_s << int(Kind::TextField)
        << u"<input value=\"<%= x %>\" name=\"a\">"_s;
    // A caret touching a tag from outside does not count: it must be behind the "<" and before the
    // position after the ">". The broken tag below is the exception at the end of the text, where
    // no ">" follows and the caret is still inside.
    QTest::newRow("before a tag") << u"x|<img src=a.gif>"_s << none << QString();
    QTest::newRow("behind a tag") << u"<img src=a.gif>|x"_s << none << QString();
    QTest::newRow("in plain text") << u"<p>te|xt</p>"_s << none << QString();
    QTest::newRow("broken tag at the end")
        << u"<p>x</p><img src=\"a.gif\" wid|"_s << int(Kind::Image) << u"<img src=\"a.gif\" wid"_s;
    QTest::newRow("after a link without end tag")
        << u"<a href=x>t</p><p>f|ar"_s << none << QString();
    // The first link has no end tag, so the search must stop at the nearest open link. Starting
    // from the first one would pair it with the second link's end tag and make both links one
    // site.
    QTest::newRow("in the second of two links")
        << u"<a href=1>one<a href=2>t|wo</a>"_s << int(Kind::Hyperlink) << u"<a href=2>two</a>"_s;
}

void TagEditTest::siteUnderCaret()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, site);

    const std::optional<TagEdit::Site> found = siteAtMark(text);
    // A missing site is mapped to -1, the table's number for no kind, so one comparison covers
    // both outcomes and a failure prints the two numbers.
    QCOMPARE(found ? int(found->kind) : -1, kind);
    if (found)
        QCOMPARE(text.mid(found->start, found->end - found->start), site);
}

void TagEditTest::handWrittenTags_data()
{
    QTest::addColumn<QString>("text"); // "|" marks the caret
    // Only links and scripts use this name to pick a member; for the other kinds the test has one
    // fixed member. In "read" and "to" an empty text means an empty value, or for the password
    // flag that it is off.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("written");

    QTest::newRow("link: other attributes, order and quotes stay")
        << u"<A HREF='old.htm' class=nav TARGET=_blank onclick=\"go()\">|Home</A>"_s << u"url"_s
        << u"old.htm"_s << u"new.htm"_s
        << u"<A HREF='new.htm' class=nav TARGET=_blank onclick=\"go()\">Home</A>"_s;
    // A value written without quotes keeps that style only while HTML allows it: "_top" may stand
    // bare, but "my frame" would end at its blank.
    QTest::newRow("link: a bare value that needs quotes gets them")
        << u"<a href=x |target=_top>"_s << u"target"_s << u"_top"_s << u"my frame"_s
        << u"<a href=x target=\"my frame\">"_s;
    QTest::newRow("link: a double quote typed switches to single quotes")
        << u"<a href=\"x\" title=\"\"|>"_s << u"title"_s << QString() << u"say \"hi\""_s
        << u"<a href=\"x\" title='say \"hi\"'>"_s;
    QTest::newRow("link: a missing attribute is added behind the others")
        << u"<a href=\"x\"|>t</a>"_s << u"title"_s << QString() << u"提示"_s
        << u"<a href=\"x\" title=\"提示\">t</a>"_s;
    // The value is written back unchanged here, although it has double quotes inside a
    // double-quoted attribute. They belong to the ASP expression, so they neither end the value on
    // reading nor cause a change of quotes on writing.
    QTest::newRow("link: the ASP expression in a value stays")
        << u"<a href=\"<%= Url(\"a\") %>\" title=x>|t</a>"_s << u"url"_s << u"<%= Url(\"a\") %>"_s
        << u"<%= Url(\"a\") %>"_s << u"<a href=\"<%= Url(\"a\") %>\" title=x>t</a>"_s;
    QTest::newRow("link: editing the title leaves the ASP URL")
        << u"<a href=\"<%= Url(\"a\") %>\" title=x>|t</a>"_s << u"title"_s << u"x"_s << u"y"_s
        << u"<a href=\"<%= Url(\"a\") %>\" title=y>t</a>"_s;
    QTest::newRow("mail link: subject added to a link without one")
        << u"<a href=\"MAILTO:a@b.cn\"|>"_s << u"subject"_s << QString() << u"Hi"_s
        << u"<a href=\"MAILTO:a@b.cn?subject=Hi\">"_s;
    QTest::newRow("text field: a typed text type becomes password")
        << u"<INPUT TYPE=\"text\" NAME=a|>"_s << u"password"_s << QString() << u"1"_s
        << u"<INPUT TYPE=\"password\" NAME=a>"_s;
    QTest::newRow("caption typed without quotes keeps none")
        << u"<caption class=c>成|绩</caption>"_s << u"text"_s << u"成绩"_s << u"分数"_s
        << u"<caption class=c>分数</caption>"_s;
    // The site ends with the start tag, as there is no end tag to find. Once text is set, the end
    // tag has to be supplied, or the label would run on into the page.
    QTest::newRow("label without end tag gets one") << u"<label for=a|>"_s << u"text"_s << QString()
                                                    << u"姓名"_s << u"<label for=a>姓名</label>"_s;
    // The rename touches two places, but a replacement has just one range. It therefore has to
    // reach from the image tag to the map tag and carry the paragraph between them along
    // unchanged. The "#" belongs to the attribute, not to the map name that is read.
    QTest::newRow("image: map elsewhere renamed, its quotes kept")
        << u"<IMG SRC=a.gif USEMAP=\"#m1\"|><p>x</p><map id=q name=\"m1\">"_s << u"map"_s << u"m1"_s
        << u"m2"_s << u"<IMG SRC=a.gif USEMAP=\"#m2\"><p>x</p><map id=q name=\"m2\">"_s;
    QTest::newRow("flash: a relative movie stays relative")
        << u"<embed src=\"movies/a.swf\" quality=high|>"_s << u"path"_s << u"movies/a.swf"_s
        << u"movies/b.swf"_s << u"<embed src=\"movies/b.swf\" quality=high>"_s;
    // With no language attribute, the language is read from the part of the type behind "text/".
    // Writing puts the new name back in the same place and adds no language attribute.
    QTest::newRow("script: type without language follows")
        << u"<SCRIPT type=\"text/javascript\" src=a.js|></SCRIPT>"_s << u"language"_s
        << u"javascript"_s << u"vbscript"_s
        << u"<SCRIPT type=\"text/vbscript\" src=a.js></SCRIPT>"_s;
    // The breaks next to the tags are layout, so the body reads as "alert(1)" alone, and they
    // remain around the new body. A writer with a fixed CRLF would mix line ends in this page.
    QTest::newRow("script: LF line ends kept")
        << u"<script>\nalert(|1)\n</script>"_s << u"body"_s << u"alert(1)"_s << u"f()\ng()"_s
        << u"<script>\nf()\ng()\n</script>"_s;
    QTest::newRow("text area: LF line ends kept")
        << u"<textarea name=a>\na\n|</textarea>"_s << u"lines"_s << u"a"_s << u"a|b"_s
        << u"<textarea name=a>\na\nb\n</textarea>"_s;
}

void TagEditTest::handWrittenTags()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QString, read);
    QFETCH(QString, to);
    QFETCH(QString, written);

    const std::optional<TagEdit::Site> site = siteAtMark(text);
    QVERIFY(site);
    const QString page = text;
    TagEdit::Replacement replacement;
    switch (site->kind) {
    case Kind::Hyperlink: {
        HyperlinkInput input = TagEdit::readHyperlink(page, *site);
        // The reference points into the input, so assigning to it below edits the struct that is
        // then written. Every name other than "url" and "title" selects the target, so a misspelt
        // field in the table would be compared with the target.
        QString &value = field == u"url"_s     ? input.url
                         : field == u"title"_s ? input.title
                                               : input.target;
        QCOMPARE(value, read);
        value = to;
        replacement = TagEdit::write(page, *site, input);
        break;
    }
    case Kind::EmailLink: {
        EmailLinkInput input = TagEdit::readEmailLink(page, *site);
        QCOMPARE(input.subject, read);
        input.subject = to;
        replacement = TagEdit::write(page, *site, input);
        break;
    }
    case Kind::TextField: {
        TextFieldInput input = TagEdit::readTextField(page, *site);
        QCOMPARE(input.password, !read.isEmpty());
        input.password = !to.isEmpty();
        replacement = TagEdit::write(page, *site, input);
        break;
    }
    case Kind::TableCaption: {
        TableCaptionInput input = TagEdit::readTableCaption(page, *site);
        QCOMPARE(input.text, read);
        input.text = to;
        replacement = TagEdit::write(page, *site, input);
        break;
    }
    case Kind::Label: {
        LabelInput input = TagEdit::readLabel(page, *site);
        QCOMPARE(input.text, read);
        input.text = to;
        replacement = TagEdit::write(page, *site, input);
        break;
    }
    case Kind::Image: {
        ImageInput input = TagEdit::readImage(page, *site);
        QCOMPARE(input.mapName, read);
        input.mapName = to;
        replacement = TagEdit::write(page, *site, input);
        break;
    }
    case Kind::Flash: {
        FlashInput input = TagEdit::readFlash(page, *site);
        QCOMPARE(input.path, read);
        input.path = to;
        replacement = TagEdit::write(page, *site, input);
        break;
    }
    case Kind::Script: {
        ScriptInput input = TagEdit::readScript(page, *site);
        QString &value = field == u"language"_s ? input.language : input.body;
        QCOMPARE(value, read);
        value = to;
        replacement = TagEdit::write(page, *site, input);
        break;
    }
    case Kind::TextArea: {
        TextAreaInput input = TagEdit::readTextArea(page, *site);
        QCOMPARE(input.lines.join(u'|'), read);
        // This splits directly instead of calling linesOf(), so a "-" in these rows would be a
        // line of its own, not an empty list.
        input.lines = to.split(u'|');
        replacement = TagEdit::write(page, *site, input);
        break;
    }
    // A row whose caret finds a kind without a case here must fail at once. Otherwise an empty
    // replacement would be applied, and the last comparison would report a misleading difference.
    default:
        QFAIL("no case for this kind");
    }
    QCOMPARE(applied(page, replacement), written);
}

void TagEditTest::hiddenAttributesAndOptionsSurviveEdits()
{
    // Unclosed options, a selected one and a class the dialog has no field for.
    const QString page = u"<SELECT name=s class=big>\n<option value=1 selected>One\n"
                         u"<option value=2>Two\n</SELECT>"_s;
    // The site is filled in by hand as kind, start and end, covering the whole page, so this test
    // does not depend on finding it under a caret.
    const TagEdit::Site site{Kind::DropDown, 0, page.size()};
    DropDownInput input = TagEdit::readDropDown(page, site);
    QCOMPARE(input.name, u"s"_s);
    QVERIFY(!input.multiple);
    QCOMPARE(input.options.size(), 2);
    QCOMPARE(input.options[0].value, u"1"_s);
    QCOMPARE(input.options[0].text, u"One"_s);
    QCOMPARE(input.options[1].text, u"Two"_s);

    // Two unrelated edits go through one write. Only the second option's text and the added
    // "multiple" may differ: the class, the selected mark, the bare values, the unclosed options
    // and their line breaks all stay.
    input.options[1].text = u"Deux"_s;
    input.multiple = true;
    QCOMPARE(applied(page, TagEdit::write(page, site, input)),
             u"<SELECT name=s class=big multiple>\n<option value=1 selected>One\n"
             u"<option value=2>Deux\n</SELECT>"_s);
}

void TagEditTest::ambiguousSnippets()
{
    // What some snippets hold cannot be told apart again; these document how they read.
    {
        // A double quote typed into a value ends the attribute early.
        const QString page = joined(pieces(HyperlinkInput{u"a\"b"_s, u""_s, u"_top"_s}));
        // The snippet is the whole page here, so offset 1 is just behind the "<" of its first tag.
        // The same caret serves the blocks below.
        const std::optional<TagEdit::Site> site = TagEdit::siteAt(page, 1);
        QVERIFY(site);
        QCOMPARE(TagEdit::readHyperlink(page, *site).url, u"a"_s);
        // Although only "a" is read, an unchanged write must not drop the rest of what was typed.
        // A field that was not edited leaves its source text as it is.
        QCOMPARE(applied(page, TagEdit::write(page, *site, TagEdit::readHyperlink(page, *site))),
                 page);
    }
    {
        // An empty bare width takes the next attribute as its value, as browsers read it.
        const QString page = joined(pieces(VideoInput{u"a.wmv"_s, u""_s, u"2"_s}));
        const std::optional<TagEdit::Site> site = TagEdit::siteAt(page, 1);
        QVERIFY(site);
        const VideoInput back = TagEdit::readVideo(page, *site);
        QCOMPARE(back.width, u"height=2"_s);
        QCOMPARE(back.height, QString());
        QCOMPARE(applied(page, TagEdit::write(page, *site, back)), page);
    }
    {
        // A relative Flash path and the same path with a leading slash give one URL.
        const QString page = joined(pieces(FlashInput{u"a.swf"_s}));
        const std::optional<TagEdit::Site> site = TagEdit::siteAt(page, 1);
        QVERIFY(site);
        const FlashInput back = TagEdit::readFlash(page, *site);
        QCOMPARE(back.path, u"/a.swf"_s);
        // The path comes back different from what was typed, so the test compares the URLs
        // instead: the changed spelling still leads to the same movie.
        QCOMPARE(MediaSnippets::flashMovieUrl(back.path), MediaSnippets::flashMovieUrl(u"a.swf"_s));
    }
    {
        // An address holding "?subject=" splits at its first one.
        const QString page = joined(pieces(EmailLinkInput{u"a?subject=b"_s, u"c"_s}));
        const std::optional<TagEdit::Site> site = TagEdit::siteAt(page, 1);
        QVERIFY(site);
        const EmailLinkInput back = TagEdit::readEmailLink(page, *site);
        QCOMPARE(back.address, u"a"_s);
        // The built address is "a?subject=b?subject=c". Splitting at the first "?subject=" leaves
        // "a" as the address and moves "b" into the subject, while nothing of the text is lost.
        QCOMPARE(back.subject, u"b?subject=c"_s);
    }
}

// The generated main function creates no application object, so code under test must not need one.
// The moc file has to be included here because a class with Q_OBJECT is defined in a source file,
// not in a header.
QTEST_APPLESS_MAIN(TagEditTest)
#include "tst_core_tagedit.moc"
