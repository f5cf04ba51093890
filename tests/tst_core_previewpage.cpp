/*
 * Checks how a page is made ready for the preview and what it may then load. Tables of rows feed
 * withAspPlaceholders(), which turns server code into visible marks or drops it, and mayLoad(),
 * which judges a URL against the document's folder. A last test takes a path to the preview's own
 * address with pageUrl() and back with localFile(). The tests share no state: the loading test
 * builds a new folder tree for each row.
 */
#include "core/PreviewPage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Markup expected around each visible block, compared character by character. A change to the
// style in PreviewPage has to be repeated here.
const QString Open = u"<span class=\"pagewick-asp\" style=\"display:inline-block;font:11px "
                     "monospace;color:#663300;background:#fff0c0;border:1px dashed "
                     "#cc9933;padding:0 2px\" title=\"ASP\">&lt;%"_s;
// The blank before the closing mark belongs to this constant, so the expected code in the rows
// ends without one.
const QString Close = u" %&gt;</span>"_s;

} // namespace

class PreviewPageTest : public QObject
{
    Q_OBJECT

private slots:
    void rewritesAsp_data();
    void rewritesAsp();
    void decidesWhatLoads_data();
    void decidesWhatLoads();
    void addressesThePageUnderItsOwnScheme();
};

// Where a block stands decides its fate: in running text it becomes a mark, while inside a tag, an
// attribute, a script or a comment it vanishes, since markup put there would break the page.
void PreviewPageTest::rewritesAsp_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no asp") << u"<p class=\"a\">x</p>"_s << u"<p class=\"a\">x</p>"_s;
    QTest::newRow("output in text")
        << u"<p>Hi <%= name %>!</p>"_s << u"<p>Hi "_s + Open + u"= name"_s + Close + u"!</p>"_s;
    // The code's own < must be escaped, or the browser would take it for the start of a tag.
    QTest::newRow("code in text") << u"<% If a < b Then %><b>x</b>"_s
                                  << Open + u" If a &lt; b Then"_s + Close + u"<b>x</b>"_s;
    QTest::newRow("directive dropped") << u"<%@ Language=VBScript %>\r\n<p>"_s << u"\r\n<p>"_s;
    QTest::newRow("inside attribute dropped")
        << u"<a href=\"page.asp?id=<%= id %>\" title='<% x %>'>go</a>"_s
        << u"<a href=\"page.asp?id=\" title=''>go</a>"_s;
    // Only the blocks go; the text between them stays. The condition is not evaluated, so the
    // option is selected whatever s is.
    QTest::newRow("inside tag dropped")
        << u"<option <% If s Then %>selected<% End If %>>a"_s << u"<option selected>a"_s;
    // The < in a<b must not be read as a tag. The block after the closing script tag is in text
    // again and gets its mark.
    QTest::newRow("inside script dropped")
        << u"<script>var n = '<%= n %>'; if (a<b) x();</script><%= n %>"_s
        << u"<script>var n = ''; if (a<b) x();</script>"_s + Open + u"= n"_s + Close;
    // The second block has no blanks, yet it is shown as "= n", just like one written with them.
    QTest::newRow("inside comment dropped")
        << u"<!-- <%= n %> --><%=n%>"_s << u"<!--  -->"_s + Open + u"= n"_s + Close;
    // 50 letters come out as the leading blank, 40 letters and an ellipsis.
    QTest::newRow("long code cut") << u"<% "_s + QString(50, u'x') + u" %>"_s
                                   << Open + u" "_s + QString(40, u'x') + u"…"_s + Close;
    // The code runs to the end of the page and still gets its closing mark, so the span is not
    // left open.
    QTest::newRow("unclosed block")
        << u"<p><% Response.Write"_s << u"<p>"_s + Open + u" Response.Write"_s + Close;
}

void PreviewPageTest::rewritesAsp()
{
    QFETCH(QString, page);
    QFETCH(QString, expected);
    QCOMPARE(PreviewPage::withAspPlaceholders(page), expected);
}

void PreviewPageTest::decidesWhatLoads_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("allowOutside");
    QTest::addColumn<bool>("expected");

    // %1 is the document's folder, %2 a folder beside it.
    QTest::newRow("image beside the page") << u"file://%1/a.png"_s << true << false << true;
    QTest::newRow("style in a subfolder") << u"file://%1/css/s.css"_s << true << false << true;
    // The place decides, not whether the file exists. QFileInfo gives an empty canonical path for
    // a missing file, so a test built on that alone would fail here.
    QTest::newRow("missing file in folder") << u"file://%1/none.png"_s << true << false << true;
    QTest::newRow("up and out") << u"file://%1/../other/secret.txt"_s << true << false << false;
    QTest::newRow("sibling folder") << u"file://%2/secret.txt"_s << true << false << false;
    // "/sitex" begins with the letters of "/site"; the comparison has to end at a folder boundary.
    QTest::newRow("prefix is not inside") << u"file://%1x/a.png"_s << true << false << false;
    // The spelling stays inside the folder but the link made below leads to the other one, so
    // links must be followed before comparing.
    QTest::newRow("symlink leading out")
        << u"file://%1/link/secret.txt"_s << true << false << false;
    QTest::newRow("system file") << u"file:///etc/passwd"_s << true << false << false;
    QTest::newRow("system file allowed") << u"file:///etc/passwd"_s << true << true << true;
    QTest::newRow("remote image") << u"http://example.com/a.png"_s << true << false << false;
    QTest::newRow("remote allowed") << u"https://example.com/a.png"_s << true << true << true;
    QTest::newRow("unsaved, file") << u"file://%1/a.png"_s << false << false << false;
    QTest::newRow("data") << u"data:image/png;base64,AAAA"_s << true << false << true;
    QTest::newRow("about blank") << u"about:blank"_s << false << false << true;
    QTest::newRow("other scheme") << u"ftp://example.com/x"_s << true << false << false;
    // Allowing outside files does not open up every scheme: this one is refused even so.
    QTest::newRow("unknown scheme") << u"gopher://x/"_s << true << true << false;
    QTest::newRow("preview scheme, beside")
        << u"pagewick-preview:%1/a.png"_s << true << false << true;
    QTest::newRow("preview scheme, up and out")
        << u"pagewick-preview:%1/../other/secret.txt"_s << true << false << false;
    QTest::newRow("preview scheme, symlink out")
        << u"pagewick-preview:%1/link/secret.txt"_s << true << false << false;
    QTest::newRow("preview scheme, system file")
        << u"pagewick-preview:/etc/passwd"_s << true << false << false;
    QTest::newRow("preview scheme, outside allowed")
        << u"pagewick-preview:%2/secret.txt"_s << true << true << true;
    // Without a document folder the preview's scheme is refused even when outside files are
    // allowed, unlike in the row above.
    QTest::newRow("preview scheme, unsaved")
        << u"pagewick-preview:/a.png"_s << false << true << false;
}

void PreviewPageTest::decidesWhatLoads()
{
    QFETCH(QString, url);
    QFETCH(bool, saved);
    QFETCH(bool, allowOutside);
    QFETCH(bool, expected);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // The temporary folder may itself be reached through a link. Starting from its canonical path
    // keeps the folder passed to mayLoad() comparable with resolved file paths.
    const QString root = QFileInfo(temp.path()).canonicalFilePath();
    const QString site = root + u"/site"_s;
    const QString other = root + u"/other"_s;
    QVERIFY(QDir().mkpath(site + u"/css"_s));
    QVERIFY(QDir().mkpath(other));
    QFile secret(other + u"/secret.txt"_s);
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.close();
    QVERIFY(QFile::link(other, site + u"/link"_s));

    QString spelled = url;
    // Uses replace() because many rows hold just one of the markers or none; arg() would warn
    // about those.
    spelled.replace(u"%1"_s, site).replace(u"%2"_s, other);
    const QUrl target(spelled);
    // An empty folder is how an unsaved document is passed.
    QCOMPARE(PreviewPage::mayLoad(target, saved ? site : QString(), allowOutside), expected);
}

void PreviewPageTest::addressesThePageUnderItsOwnScheme()
{
    // The blank and the Chinese letters must survive the way into a URL and back.
    const QUrl page = PreviewPage::pageUrl(u"/site/中文 页.html"_s);
    QCOMPARE(page.scheme(), u"pagewick-preview"_s);
    QCOMPARE(PreviewPage::localFile(page), u"/site/中文 页.html"_s);
    // Relative links resolve the way they do on disk.
    QCOMPARE(PreviewPage::localFile(page.resolved(QUrl(u"css/s.css"_s))), u"/site/css/s.css"_s);
    QCOMPARE(PreviewPage::localFile(page.resolved(QUrl(u"../x.png"_s))), u"/x.png"_s);
    // An address under another scheme yields an empty path, even if it names a file.
    QCOMPARE(PreviewPage::localFile(QUrl(u"file:///site/a.html"_s)), QString());
    // An unsaved page still has the path "/", so a relative link on it has something to resolve
    // against.
    QCOMPARE(PreviewPage::pageUrl(QString()).path(), u"/"_s);
}

QTEST_APPLESS_MAIN(PreviewPageTest)
#include "tst_core_previewpage.moc"
