/*
 * Pins down, character by character, the markup that the link, image, media and form builders
 * return for given field values. Each builder returns a list of pieces, and the whole list is
 * compared, so moving a line break from one piece to the next fails a test even if the joined text
 * stays the same. The rows cover empty fields, ordinary values, and values with quotes, brackets,
 * blanks or Chinese text, which must come out as typed. The builders are called directly, with no
 * dialog and no state kept between rows.
 */
#include "core/FormSnippets.h"
#include "core/ImageSnippets.h"
#include "core/LinkSnippets.h"
#include "core/MediaSnippets.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The snippets of the link, image, media and form element dialogs, piece by piece.
class DialogSnippetsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot fills the table for the slot named without that ending; Qt Test pairs them
    // by name, so a new test with rows needs both.
    void hyperlink_data();
    void hyperlink();
    void emailLink_data();
    void emailLink();
    void anchor_data();
    void anchor();
    void imageWithMap_data();
    void imageWithMap();
    void flash_data();
    void flash();
    void video_data();
    void video();
    void backgroundSound_data();
    void backgroundSound();
    void form_data();
    void form();
    void button_data();
    void button();
    void labelCaptionAndStylesheet_data();
    void labelCaptionAndStylesheet();
};

void DialogSnippetsTest::hyperlink_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("pieces");

    // The blank after the end tag belongs to the snippet; emailLink and anchor have none. The
    // target is whatever the caller passes, here "_top".
    QTest::newRow("untouched dialog")
        << u""_s << u""_s << u"_top"_s
        << QStringList{u"<a href=\"\" title=\"\" target=\"_top\"></a> "_s};
    // Empty fields keep their attributes: the builder writes empty quotes instead of leaving title
    // or target out.
    QTest::newRow("all empty") << u""_s << u""_s << u""_s
                               << QStringList{u"<a href=\"\" title=\"\" target=\"\"></a> "_s};
    // The ampersand in the address stays a plain character and is not turned into an entity.
    QTest::newRow("typed") << u"http://example.com/a?b=1&c=2"_s << u"首页"_s << u"mainFrame"_s
                           << QStringList{u"<a href=\"http://example.com/a?b=1&c=2\" "
                                          u"title=\"首页\" target=\"mainFrame\"></a> "_s};
    // A quote in the address is neither escaped nor dropped, and the blanks around the target are
    // not trimmed.
    QTest::newRow("quotes and brackets pass unchanged")
        << u"a\"b"_s << u"<b>x</b>"_s << u" _blank "_s
        << QStringList{u"<a href=\"a\"b\" title=\"<b>x</b>\" target=\" _blank \"></a> "_s};
}

void DialogSnippetsTest::hyperlink()
{
    QFETCH(QString, url);
    QFETCH(QString, title);
    QFETCH(QString, target);
    QFETCH(QStringList, pieces);
    QCOMPARE(LinkSnippets::hyperlink(url, title, target), pieces);
}

void DialogSnippetsTest::emailLink_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QStringList>("pieces");

    // The subject part is written even when both fields are empty, so the text between the quotes
    // never shrinks to the bare scheme.
    QTest::newRow("empty") << u""_s << u""_s << QStringList{u"<a href=\"mailto:?subject=\"></a>"_s};
    // The blank and the Chinese characters in the subject stay as they are, without percent
    // encoding.
    QTest::newRow("address and subject")
        << u"someone@example.com"_s << u"你好 world"_s
        << QStringList{u"<a href=\"mailto:someone@example.com?subject=你好 world\"></a>"_s};
    QTest::newRow("nothing encoded")
        << u"a&b@x.cn"_s << u"\"<re>\""_s
        << QStringList{u"<a href=\"mailto:a&b@x.cn?subject=\"<re>\"\"></a>"_s};
}

void DialogSnippetsTest::emailLink()
{
    QFETCH(QString, address);
    QFETCH(QString, subject);
    QFETCH(QStringList, pieces);
    QCOMPARE(LinkSnippets::emailLink(address, subject), pieces);
}

void DialogSnippetsTest::anchor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("pieces");

    QTest::newRow("empty") << u""_s << QStringList{u"<a name=\"\"></a>"_s};
    QTest::newRow("name") << u"top"_s << QStringList{u"<a name=\"top\"></a>"_s};
    // Leading and trailing blanks are part of the name and must survive.
    QTest::newRow("chinese and blanks")
        << u" 第一章 "_s << QStringList{u"<a name=\" 第一章 \"></a>"_s};
}

void DialogSnippetsTest::anchor()
{
    QFETCH(QString, name);
    QFETCH(QStringList, pieces);
    QCOMPARE(LinkSnippets::anchor(name), pieces);
}

void DialogSnippetsTest::imageWithMap_data()
{
    QTest::addColumn<QStringList>("fields"); // path, width, height, align, border, alt, map
    QTest::addColumn<QStringList>("pieces");

    // The same for every row: the area is a fixed 16 by 16 square at the top left corner and takes
    // nothing from the fields, not even the image size.
    const QString area = u"<area shape=\"rect\" coords=\"0,0,16,16\" href=\"#\">\r\n"_s;
    // Makes a list of seven empty strings, one for each field. The map name is written without
    // quotes, so an empty one leaves a bare "#" in usemap and nothing after name=.
    QTest::newRow("every field empty")
        << QStringList(7)
        << QStringList{u"<img src=\"\" width=\"\" height=\"\" align=\"\" border=\"\" alt=\"\" "
                       u"usemap=#>\r\n"_s,
                       u"<map name=>\r\n"_s, area, u"</map>"_s};
    // All seven values differ, so two fields swapped in the builder or in the test body would show
    // up here.
    QTest::newRow("typed")
        << QStringList{u"images/logo.gif"_s, u"120"_s,    u"60"_s, u"middle"_s, u"0"_s,
                       u"网站标志"_s,        u"logomap"_s}
        << QStringList{u"<img src=\"images/logo.gif\" width=\"120\" height=\"60\" "
                       u"align=\"middle\" border=\"0\" alt=\"网站标志\" usemap=#logomap>\r\n"_s,
                       u"<map name=logomap>\r\n"_s, area, u"</map>"_s};
    // Sizes are free text: a percentage and "auto" pass like numbers, and "Left" keeps its
    // capital. The map name with a quote in it must come out the same in usemap and in the map
    // tag, since the two have to match.
    QTest::newRow("values as typed")
        << QStringList{u"/home/a/b c.png"_s,    u"50%"_s, u"auto"_s, u"Left"_s, u" 1 "_s,
                       u"a \"quoted\" <alt>"_s, u"m\"1"_s}
        << QStringList{
               u"<img src=\"/home/a/b c.png\" width=\"50%\" height=\"auto\" "
               u"align=\"Left\" border=\" 1 \" alt=\"a \"quoted\" <alt>\" usemap=#m\"1>\r\n"_s,
               u"<map name=m\"1>\r\n"_s, area, u"</map>"_s};
}

void DialogSnippetsTest::imageWithMap()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, pieces);
    // The indexes follow the order given at the fields column. Every row needs seven entries, as
    // at() does not allow an index past the end.
    ImageSnippets::ImageFields image;
    image.path = fields.at(0);
    image.width = fields.at(1);
    image.height = fields.at(2);
    image.align = fields.at(3);
    image.border = fields.at(4);
    image.alt = fields.at(5);
    image.mapName = fields.at(6);
    QCOMPARE(ImageSnippets::imageWithMap(image), pieces);
}

void DialogSnippetsTest::flash_data()
{
    QTest::addColumn<QString>("path");
    // The address expected in the snippet, which stands there twice: in the movie parameter and in
    // the embed tag.
    QTest::addColumn<QString>("movieUrl");

    // With no path, only the scheme and its three slashes are left.
    QTest::newRow("empty") << u""_s << u"file:///"_s;
    // The leading slash of the path merges with the scheme: the result has three slashes before
    // "home", not four.
    QTest::newRow("absolute path of this system")
        << u"/home/a/x.swf"_s << u"file:///home/a/x.swf"_s;
    // The backslashes stay, and the drive letter follows the three slashes directly.
    QTest::newRow("windows path unchanged")
        << u"C:\\movies\\x.swf"_s << u"file:///C:\\movies\\x.swf"_s;
    // A relative name gets the same start and is not resolved against any folder.
    QTest::newRow("relative name unchanged")
        << u"movies/片头.swf"_s << u"file:///movies/片头.swf"_s;
    QTest::newRow("quote unchanged") << u"a\"b.swf"_s << u"file:///a\"b.swf"_s;
}

void DialogSnippetsTest::flash()
{
    QFETCH(QString, path);
    QFETCH(QString, movieUrl);
    // Fixed text that does not depend on the path. It is expected twice, in the FlashVars
    // parameter and in the embed tag, so it is kept once here. Its strings use single quotes
    // because the whole of it stands inside a double-quoted attribute.
    const QString vars =
        u"flashlet={imageLinkTarget:'_blank',captionFont:'Verdana',titleFont:'Verdana',"
        u"showControls:true,frameShow:false,slideDelay:5,captionSize:10,captionColor:#333333,"
        u"titleSize:10,transitionsType:'Random',titleColor:#333333,slideAutoPlay:false,"
        u"imageURLs:['img1.jpg','img2.jpg','img3.jpg'],slideLoop:false,frameThickness:2,"
        u"imageLinks:['http://macromedia.com/','http://macromedia.com/',"
        u"'http://macromedia.com/'],frameColor:#333333,bgColor:#FFFFFF,imageCaptions:[]}"_s;
    // Literals without a comma between them join into one piece, so the many source lines make
    // seven pieces: the object tag, four parameters, the embed tag and the end tag. A comma added
    // or lost changes that count. The size of 400 by 325 is written in both the object and the
    // embed tag.
    const QStringList expected{
        u"<object classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" "
        u"codebase=\"http://download.macromedia.com/pub/shockwave/cabs/flash/"
        u"swflash.cab#version=7,0,0,0\" width=\"400\" height=\"325\">\r\n"_s,
        u"<param name=\"flash_component\" value=\"ImageViewer.swc\">\r\n"_s,
        u"<param name=\"movie\" value=\""_s + movieUrl + u"\">\r\n"_s,
        u"<param name=\"quality\" value=\"high\">\r\n"_s,
        u"<param name=\"FlashVars\" value=\""_s + vars + u"\">\r\n"_s,
        u"<embed src=\""_s + movieUrl + u"\" quality=\"high\" flashvars=\""_s + vars +
            u"\" pluginspage=\"http://www.macromedia.com/shockwave/download/"
            u"index.cgi?P1_Prod_Version=ShockwaveFlash\" "
            u"type=\"application/x-shockwave-flash\" width=\"400\" height=\"325\"></embed>\r\n"_s,
        u"</object>"_s,
    };
    const QStringList pieces = MediaSnippets::flash(path);
    // Comes before the loop so that at() stays within range and an extra piece at the end does not
    // go unnoticed. Comparing one piece at a time then makes a failure show the piece that
    // differs, not the whole long list.
    QCOMPARE(pieces.size(), 7);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(pieces.at(i), expected.at(i));
}

void DialogSnippetsTest::video_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QStringList>("pieces");

    // The path is quoted but the sizes are not, so empty sizes leave "width=" and "height=" with
    // nothing behind them.
    QTest::newRow("empty") << u""_s << u""_s << u""_s
                           << QStringList{u"<embed src=\"\" width= height=></embed>"_s};
    // The two sizes differ, so a swap of the arguments or of the attributes would be seen.
    QTest::newRow("width before height")
        << u"movie.wmv"_s << u"320"_s << u"240"_s
        << QStringList{u"<embed src=\"movie.wmv\" width=320 height=240></embed>"_s};
    QTest::newRow("sizes empty") << u"视频/a.avi"_s << u""_s << u""_s
                                 << QStringList{
                                        u"<embed src=\"视频/a.avi\" width= height=></embed>"_s};
    // Quotes typed into the width field come out as the attribute's own quotes, while a height
    // with a blank in it stays bare.
    QTest::newRow("unchecked values")
        << u"a\">b"_s << u"\"50%\""_s << u"x y"_s
        << QStringList{u"<embed src=\"a\">b\" width=\"50%\" height=x y></embed>"_s};
}

void DialogSnippetsTest::video()
{
    QFETCH(QString, path);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QStringList, pieces);
    QCOMPARE(MediaSnippets::video(path, width, height), pieces);
}

void DialogSnippetsTest::backgroundSound_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("loopCount");
    QTest::addColumn<QStringList>("pieces");

    // As with the video sizes, the loop count has no quotes and its attribute stays when the field
    // is empty.
    QTest::newRow("empty") << u""_s << u""_s << QStringList{u"<bgsound src=\"\" loop=>"_s};
    QTest::newRow("endless") << u"music/背景.mid"_s << u"-1"_s
                             << QStringList{u"<bgsound src=\"music/背景.mid\" loop=-1>"_s};
    // The count is a string all the way through: a word with a stray quote is written just like -1
    // in the row above.
    QTest::newRow("count not checked")
        << u"a.mp3"_s << u"three\""_s << QStringList{u"<bgsound src=\"a.mp3\" loop=three\">"_s};
}

void DialogSnippetsTest::backgroundSound()
{
    QFETCH(QString, path);
    QFETCH(QString, loopCount);
    QFETCH(QStringList, pieces);
    QCOMPARE(MediaSnippets::backgroundSound(path, loopCount), pieces);
}

void DialogSnippetsTest::form_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("pieces");

    // The first piece ends with two line breaks, which leaves an empty line between the tags; the
    // end tag is a piece of its own. The capital F in both tags is part of the expected text.
    QTest::newRow("untouched dialog")
        << u"POST"_s << u""_s
        << QStringList{u"<Form method=\"POST\" action=\"\">\r\n\r\n"_s, u"</Form>"_s};
    // The method keeps the case it was typed in: "get" is not raised to match the "POST" above.
    QTest::newRow("typed method in any case")
        << u"get"_s << u"save.asp?id=1&t=\"x\""_s
        << QStringList{u"<Form method=\"get\" action=\"save.asp?id=1&t=\"x\"\">\r\n\r\n"_s,
                       u"</Form>"_s};
    QTest::newRow("all empty") << u""_s << u""_s
                               << QStringList{u"<Form method=\"\" action=\"\">\r\n\r\n"_s,
                                              u"</Form>"_s};
}

void DialogSnippetsTest::form()
{
    QFETCH(QString, method);
    QFETCH(QString, action);
    QFETCH(QStringList, pieces);
    QCOMPARE(FormSnippets::form(method, action), pieces);
}

void DialogSnippetsTest::button_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("pieces");

    QTest::newRow("untouched dialog")
        << u"button"_s << u""_s << u""_s
        << QStringList{u"<input type=\"button\" name=\"\" value=\"\">"_s};
    // An empty type is written as an empty attribute; the builder does not fall back to "button".
    QTest::newRow("empty type") << u""_s << u"b1"_s << u"提交"_s
                                << QStringList{u"<input type=\"\" name=\"b1\" value=\"提交\">"_s};
    // The value goes in with its own quotes, so a browser would read it as ending after "say". The
    // row pins that the builder passes the text on unchanged.
    QTest::newRow("quote ends the attribute early")
        << u"submit"_s << u"go"_s << u"say \"hi\" <now>"_s
        << QStringList{u"<input type=\"submit\" name=\"go\" value=\"say \"hi\" <now>\">"_s};
}

void DialogSnippetsTest::button()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QStringList, pieces);
    QCOMPARE(FormSnippets::button(type, name, value), pieces);
}

void DialogSnippetsTest::labelCaptionAndStylesheet_data()
{
    // Names the function to call, so that three builders with a single text argument can share one
    // table.
    QTest::addColumn<QString>("builder");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");

    QTest::newRow("label empty") << u"label"_s << u""_s << QStringList{u"<label></label>"_s};
    // Markup in the text is kept as markup, so a label can hold bold text.
    QTest::newRow("label markup") << u"label"_s << u"<b>姓名</b>"_s
                                  << QStringList{u"<label><b>姓名</b></label>"_s};
    // The caption builder puts quote characters around the text as content, not as part of an
    // attribute. An empty caption therefore still shows a pair of quotes.
    QTest::newRow("caption empty")
        << u"caption"_s << u""_s << QStringList{u"<caption>\"\"</caption>"_s};
    QTest::newRow("caption text") << u"caption"_s << u"成绩表"_s
                                  << QStringList{u"<caption>\"成绩表\"</caption>"_s};
    QTest::newRow("stylesheet empty")
        << u"stylesheet"_s << u""_s
        << QStringList{u"<link rel=\"stylesheet\" href=\"\" type=\"text/css\" />"_s};
    // The path goes into href as typed, with its blank and Chinese characters, and is not made
    // relative or turned into a file address.
    QTest::newRow("stylesheet path")
        << u"stylesheet"_s << u"/home/a/样式 1.css"_s
        << QStringList{
               u"<link rel=\"stylesheet\" href=\"/home/a/样式 1.css\" type=\"text/css\" />"_s};
}

void DialogSnippetsTest::labelCaptionAndStylesheet()
{
    QFETCH(QString, builder);
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    // Whatever is neither "label" nor "caption" goes to stylesheetLink, so a misspelt builder name
    // in a row calls that function and fails on the text instead of reporting the name.
    const QStringList built = builder == u"label"     ? FormSnippets::label(text)
                              : builder == u"caption" ? FormSnippets::tableCaption(text)
                                                      : FormSnippets::stylesheetLink(text);
    QCOMPARE(built, pieces);
}

// The builders work on strings alone here, so the tests run without an application object. The moc
// include has to stay last, after the class it describes.
QTEST_APPLESS_MAIN(DialogSnippetsTest)
#include "tst_core_dialogsnippets.moc"
