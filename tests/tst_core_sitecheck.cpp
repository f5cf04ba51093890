// Checking the local references of a small site whose pages are in GBK and UTF-8.

#include "core/SiteCheck.h"
#include "support/FixtureFiles.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace FixtureFiles;

namespace {

// A small ASP site as people keep them: GBK pages with a UTF-8 one among them, a header
// included from a folder of its own, Chinese file names, and the usual slips.
struct Site
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    // Absolute path of the site; expected values are written relative to it because the temporary
    // folder's name changes with each run.
    QString root;

    // Writes the whole site anew for each test, so a test may change its files without touching
    // the others.
    Site()
    {
        root = dir.path();
        // Order does not matter, as each file is written on its own. Line breaks and blanks in
        // these texts do: the line and column numbers expected below are counted from them.
        const QHash<QString, QByteArray> files{
            {u"index.asp"_s,
             "<%@ CodePage=936 %>\r\n<!--#include file=\"inc/head.inc\" -->\r\n" +
                 gbk(u"<div id=\"main\">\r\n"
                     "<a href=\"新闻/列表.htm\">新闻</a> <a href=\"about.htm#team\">团队</a>\r\n"
                     "<a href=\"about.htm#contact\">联系</a> <img src=\"Images/Logo.gif\">\r\n"
                     "<a href=\"gone.htm\">旧页</a> <a href=\"#main\">正文</a> "
                     "<a href=\"#nowhere\">无</a> <a href=\"#top\">顶部</a>\r\n"
                     "<a href=\"http://example.com/x.htm\">外</a> <a href=\"mailto:a@b.cn\">信</a> "
                     "<a href=\"javascript:void(0)\">js</a> <a "
                     "href=\"//cdn.example.com/a.js\">cdn</a>\r\n"
                     "<a href=\"show.asp?id=<%= rs(\"id\") %>\">详情</a> "
                     "<a href=\"<%= rs(\"url\") %>\">动态</a>\r\n"
                     "<!-- <a href=\"old.htm\">注释掉的</a> -->\r\n"
                     "<script>document.write('<img src=\"js.gif\">');</script>\r\n"
                     "<form action=\"search.asp\"><td background=\"images/bg.gif\">\r\n"
                     "<a href='show.asp?x=1&amp;y=2#list'>单引号</a> <a href=help.htm>帮助</a>\r\n"
                     "</div>\r\n"_s)},
            {u"about.htm"_s,
             u"<meta charset=\"utf-8\">\n<link rel=\"stylesheet\" "
             "href=\"css/site.css\">\n<h2 id=\"team\">团队</h2>\n"
             "<p style=\"background: url('images/missing.gif')\">关于我们</p>\n"
             "<a href=\"index.asp\">首页</a> <a href=\"../secret.htm\">外面</a>\n"_s.toUtf8()},
            {u"show.asp"_s, gbk(u"<!--#include virtual=\"/inc/foot.inc\"-->\r\n"
                                "<a name=\"list\"></a><p>详情</p>\r\n"_s)},
            {u"help.htm"_s, gbk(u"<p>帮助</p>"_s)},
            {u"inc/head.inc"_s, gbk(u"<a name=\"top\"></a><img src=\"images/logo.gif\">"
                                    "<a href=\"../index.asp\">上一级</a>\r\n"_s)},
            {u"css/site.css"_s,
             "@import \"base.css\";\nbody { background: url(../images/bg.gif) }\n"
             "/* url(old.gif) */ h1 { background: url( \"../Images/h1.gif\" ) }\n"},
            {u"css/base.css"_s, "p { }\n"},
            {u"images/logo.gif"_s, "GIF89a"},
            {u"images/bg.gif"_s, "GIF89a"},
            {u"images/h1.gif"_s, "GIF89a"},
            {u"images/unused.gif"_s, "GIF89a"},
            {u"新闻/列表.htm"_s,
             gbk(u"<a href=\"../index.asp#main\">首页</a>"
                 "<a href=\"../%D0%C2%CE%C5/%C1%D0%B1%ED.htm\">本页</a>\r\n"_s)},
            {u"新闻/旧闻.htm"_s, gbk(u"<p>没人链接</p>"_s)},
            {u"新闻/default.asp"_s, gbk(u"<p>默认页</p>"_s)},
            {u".svn/entries"_s, "x"},
        };
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            writeFile(QDir(root).filePath(it.key()), it.value());
        writeFile(outside.filePath(u"secret.htm"_s), "x");
    }

    // Gives the absolute form in which SiteCheck reports Problem::path, so the two can be compared
    // directly.
    QString path(const QString &relative) const { return QDir(root).filePath(relative); }
};

using Kind = SiteCheck::Problem::Kind;

QString describe(const Site &site, const SiteCheck::Problem &p)
{
    // All five values go into one arg() call, which fills the places in a single pass. With
    // chained calls, a reference that contains a percent sign and a digit could be taken for a
    // place to fill. That form takes strings only, hence QString::number().
    return u"%1 %2:%3:%4 %5"_s.arg(SiteCheck::kindName(p.kind),
                                   QDir(site.root).relativeFilePath(p.path),
                                   QString::number(p.line), QString::number(p.column), p.reference);
}

} // namespace

class SiteCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void findsEveryKindOnTheSite();
    void positionsPointAtTheReference();
    void listsOrphans();
    void includedLinksResolveFromTheIncludingPage();
    void scansReferences_data();
    void scansReferences();
    void remoteValues_data();
    void remoteValues();
    void stopsWhenAsked();
};

// Runs the full check and compares every problem, in order: by file, then by position in the file.
void SiteCheckTest::findsEveryKindOnTheSite()
{
    Site site;
    const SiteCheck::Report report = SiteCheck::check(site.root);
    QStringList found;
    for (const SiteCheck::Problem &p : report.problems)
        found << describe(site, p);
    const QStringList expected{
        u"断开的链接 about.htm:4:28 images/missing.gif"_s,
        u"断开的链接 about.htm:5:37 ../secret.htm"_s,
        u"大小写不符 css/site.css:3:43 ../Images/h1.gif"_s,
        u"断开的链接 inc/head.inc:1:55 ../index.asp"_s,
        u"缺少锚点 index.asp:5:10 about.htm#contact"_s,
        u"大小写不符 index.asp:5:46 Images/Logo.gif"_s,
        u"断开的链接 index.asp:6:10 gone.htm"_s,
        u"缺少锚点 index.asp:6:59 #nowhere"_s,
        u"动态链接（未检查） index.asp:8:55 <%= rs(\"url\") %>"_s,
        u"断开的链接 index.asp:11:15 search.asp"_s,
        u"断开的链接 show.asp:1:23 /inc/foot.inc"_s,
    };
    // QCOMPARE reports the first difference only; the full list shows what else moved.
    if (found != expected)
        qWarning().noquote() << found.join(u'\n');
    QCOMPARE(found, expected);
    // Ten are the seven .asp and .htm files, the header and the two stylesheets. Images and the
    // file under .svn are not counted.
    QCOMPARE(report.pages, 10);
    QVERIFY(report.unread.isEmpty());
    QVERIFY(!report.stopped);

    // Finds the stylesheet's reference, the first of the two mismatches in the sorted list. The
    // comparison above leaves the test when the list differs, so the iterator is valid when it is
    // used below.
    const auto caseMismatch =
        std::find_if(report.problems.cbegin(), report.problems.cend(),
                     [](const SiteCheck::Problem &p) { return p.kind == Kind::CaseMismatch; });
    // The detail holds the name as it is on disk, relative to the site, where the reference says
    // ../Images/h1.gif.
    QCOMPARE(caseMismatch->detail, u"images/h1.gif"_s);
}

void SiteCheckTest::positionsPointAtTheReference()
{
    // The offset selects the reference in the text as opening the page decodes it.
    Site site;
    const SiteCheck::Report report = SiteCheck::check(site.root);
    // With no problems the loop below would check nothing and the test would pass without meaning.
    QVERIFY(!report.problems.isEmpty());
    for (const SiteCheck::Problem &p : report.problems) {
        QFile file(p.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // UTF-8 is tried first and an error in it means GBK. The decoding happens when the result
        // becomes a QString, so hasError() has to come after that assignment.
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(bytes);
        if (utf8.hasError())
            text = QStringDecoder("GB18030").decode(bytes);
        // The offset and length cover the raw text, while the reference has its entities decoded,
        // so the text is decoded the same way before comparing.
        QCOMPARE(text.mid(p.offset, p.length).replace(u"&amp;"_s, u"&"_s), p.reference);
    }
}

// images/h1.gif is reached only through a reference in the wrong case and still does not count as
// an orphan.
void SiteCheckTest::listsOrphans()
{
    Site site;
    const SiteCheck::Report report = SiteCheck::check(site.root);
    QStringList orphans;
    for (const QString &path : report.orphans)
        orphans << QDir(site.root).relativeFilePath(path);
    // Default pages are reached through their folder; hidden and version-control folders
    // are not part of the site; a page linking only to itself does not count.
    QCOMPARE(orphans, (QStringList{u"images/unused.gif"_s, u"新闻/旧闻.htm"_s}));
}

void SiteCheckTest::includedLinksResolveFromTheIncludingPage()
{
    // inc/head.inc is included by index.asp at the root: its images/logo.gif is the root's,
    // and its ../index.asp climbs out of the site from there.
    Site site;
    const SiteCheck::Report report = SiteCheck::check(site.root);
    // Keeps the problems found in the header file. Each carries the included file as its path and
    // the including page as via.
    QStringList fromHeader;
    for (const SiteCheck::Problem &p : report.problems)
        if (p.path == site.path(u"inc/head.inc"_s))
            fromHeader << u"%1 %2 %3"_s.arg(p.reference, p.detail, p.via);
    // One entry is expected: had images/logo.gif been looked up from inc/, it would be listed here
    // too.
    QCOMPARE(fromHeader, QStringList{u"../index.asp 在站点文件夹之外 index.asp"_s});

    // Nothing includes it any more: its links are read from its own folder.
    QVERIFY(writeFile(site.path(u"index.asp"_s), "<a href=\"inc/head.inc\">x</a>"));
    // The rewritten index.asp links to the header but no longer includes it, so the file is
    // checked as a page of its own.
    const SiteCheck::Report alone = SiteCheck::check(site.root);
    QStringList broken;
    for (const SiteCheck::Problem &p : alone.problems)
        if (p.path == site.path(u"inc/head.inc"_s))
            broken << p.reference;
    // The outcome is reversed: images/logo.gif now means inc/images/logo.gif, which does not
    // exist, while ../index.asp finds the page at the root.
    QCOMPARE(broken, QStringList{u"images/logo.gif"_s});
}

// Each row gives a text, whether to read it as a stylesheet, and the values and anchors expected
// in the order they appear.
void SiteCheckTest::scansReferences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stylesheet");
    QTest::addColumn<QStringList>("references");
    QTest::addColumn<QStringList>("anchors");

    // A tag may run over a line break and have blanks around the equals sign. The src inside the
    // alt text is part of a value and must not be picked up.
    QTest::newRow("attributes, any quoting and case")
        << u"<A HREF=a.htm><img\r\nsrc = 'b.gif' alt=\"src=c.gif\"><body background=\"d.jpg\">"
           "<form method=post action=\"e.asp\">"_s
        << false << QStringList{u"a.htm"_s, u"b.gif"_s, u"d.jpg"_s, u"e.asp"_s} << QStringList{};
    // Quotes within an ASP block must not end the attribute, and the > of %> must not end the tag.
    // The value keeps the code as written.
    QTest::newRow("ASP inside a value stays in it")
        << u"<a href=\"list.asp?p=<%= Request(\"p\") + 1 %>\">next</a><a href=<%=u%>>x</a>"_s
        << false << QStringList{u"list.asp?p=<%= Request(\"p\") + 1 %>"_s, u"<%=u%>"_s}
        << QStringList{};
    QTest::newRow("ASP code and comments are not markup")
        << u"<% s = \"<a href='x.htm'>\" %><!-- <img src=\"y.gif\"> --><p>a > b</p>"_s << false
        << QStringList{} << QStringList{};
    // Unlike the comment in the row above, a conditional one can be live markup for a browser, so
    // its content is scanned.
    QTest::newRow("conditional comments are")
        << u"<!--[if IE]><link href=\"ie.css\" rel=stylesheet><![endif]-->"_s << false
        << QStringList{u"ie.css"_s} << QStringList{};
    // Scanning resumes after the closing tag, which is why c.gif is found and b.gif is not.
    QTest::newRow("script text is passed over, its src is not")
        << u"<script src=\"a.js\">var s = '<img src=\"b.gif\">';</script><img src=c.gif>"_s << false
        << QStringList{u"a.js"_s, u"c.gif"_s} << QStringList{};
    QTest::newRow("style element and attribute")
        << u"<style>@import url(a.css); p { background:url( \"b.gif\" ) }</style>"
           "<div style=\"background-image:url(c.png)\">"_s
        << false << QStringList{u"a.css"_s, u"b.gif"_s, u"c.png"_s} << QStringList{};
    // Includes are written as comments and must be read before comments are skipped. The blank
    // before the # is optional here, and the leading slash of a virtual path is kept.
    QTest::newRow("includes")
        << u"<!--#include file=\"inc/a.inc\"--><!-- #include virtual=\"/b.inc\" -->"_s << false
        << QStringList{u"inc/a.inc"_s, u"/b.inc"_s} << QStringList{};
    QTest::newRow("stylesheet") << u"@import 'a.css';\n/* url(x.gif) */ p{background:url(b.gif)}"_s
                                << true << QStringList{u"a.css"_s, u"b.gif"_s} << QStringList{};
    // A name makes an anchor on a link but not on an input field, while an id does so on other
    // elements as well. The id made by ASP is not listed; it sets dynamicAnchors instead.
    QTest::newRow("anchors")
        << u"<a name=\"一\"></a><h2 id='二'>x</h2><input name=\"q\"><div id=\"<%= x %>\">"_s
        << false << QStringList{} << QStringList{u"一"_s, u"二"_s};
    // The first base turns a.htm into /news/a.htm. After the remote one b.gif is no longer local
    // and is dropped, but the include stays as written, since the server resolves it without
    // regard to the base.
    QTest::newRow("a local base is followed, a remote one leaves the rest out")
        << u"<base href=\"/news/\"><a href=\"a.htm\"></a><base href=\"http://x.cn/\">"
           "<img src=\"b.gif\"><!--#include file=\"c.inc\"-->"_s
        << false << QStringList{u"/news/a.htm"_s, u"c.inc"_s} << QStringList{};
    QTest::newRow("entities") << u"<a href=\"a.asp?x=1&amp;y=2\">"_s << false
                              << QStringList{u"a.asp?x=1&y=2"_s} << QStringList{};
}

void SiteCheckTest::scansReferences()
{
    QFETCH(QString, text);
    QFETCH(bool, stylesheet);
    QFETCH(QStringList, references);
    QFETCH(QStringList, anchors);
    const SiteCheck::PageScan scan = SiteCheck::scan(text, stylesheet);
    QStringList values;
    for (const SiteCheck::Reference &reference : scan.references)
        values << reference.value;
    QCOMPARE(values, references);
    QCOMPARE(scan.anchors, anchors);
    // The expected value is derived from the text itself and is true for the "anchors" row alone.
    // A new row with a dynamic id must spell it the same way to be recognised here.
    QCOMPARE(scan.dynamicAnchors, text.contains(u"id=\"<%"_s));
}

// Remote means anything that is not a file of the site, so mail, script, data and telephone links
// count as well.
void SiteCheckTest::remoteValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("remote");
    QTest::newRow("http") << u"http://example.com/"_s << true;
    // Two slashes start a host name, taken with the page's own scheme; one slash, as in the "root"
    // row, is the site's root.
    QTest::newRow("host only") << u"//example.com/a.gif"_s << true;
    QTest::newRow("mailto") << u"mailto:a@b.cn"_s << true;
    QTest::newRow("javascript") << u"javascript:history.back()"_s << true;
    QTest::newRow("data") << u"data:image/gif;base64,R0lG"_s << true;
    QTest::newRow("tel") << u"tel:010-12345"_s << true;
    QTest::newRow("relative") << u"news/a.htm"_s << false;
    // The colon comes after the question mark and so cannot end a scheme name.
    QTest::newRow("colon in the query") << u"a.asp?t=10:30"_s << false;
    QTest::newRow("root") << u"/a.htm"_s << false;
    QTest::newRow("Chinese") << u"新闻/列表.htm"_s << false;
}

void SiteCheckTest::remoteValues()
{
    QFETCH(QString, value);
    QFETCH(bool, remote);
    QCOMPARE(SiteCheck::isRemote(value), remote);
}

void SiteCheckTest::stopsWhenAsked()
{
    Site site;
    // Set before the check starts, so the result does not depend on timing. The flag is atomic,
    // which lets another thread set it during a run.
    std::atomic_bool stop = true;
    const SiteCheck::Report report = SiteCheck::check(site.root, &stop);
    QVERIFY(report.stopped);
    // The same site gives eleven problems in a full run, so an empty list shows that the check
    // really ended early.
    QVERIFY(report.problems.isEmpty());
}

QTEST_GUILESS_MAIN(SiteCheckTest)
#include "tst_core_sitecheck.moc"
