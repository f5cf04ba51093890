// The markup a file dragged from the site panel becomes, with its path relative to the page.

#include "core/SiteLinks.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Checks the two text functions behind a drop from the site panel, one giving the path from a
// page's folder to a file, the other the markup for that file. Each test is a pair: the _data
// function fills a table, and Qt Test runs its partner once per row, which fetches the columns by
// name. Paths are plain strings here; the tests create no files.
class SiteLinksTest : public QObject
{
    Q_OBJECT

private slots:
    void relativePathFromThePage_data();
    void relativePathFromThePage();
    void markupByKind_data();
    void markupByKind();
};

// The first column is the folder that holds the page, not the page itself, so "up one" starts in
// /site/news and needs a single "..".
void SiteLinksTest::relativePathFromThePage_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected");

    QTest::newRow("same folder") << u"/site"_s << u"/site/about.htm"_s << u"about.htm"_s;
    QTest::newRow("nested folders")
        << u"/site"_s << u"/site/images/nav/logo.gif"_s << u"images/nav/logo.gif"_s;
    QTest::newRow("up one") << u"/site/news"_s << u"/site/css/site.css"_s << u"../css/site.css"_s;
    QTest::newRow("up two, across")
        << u"/site/news/2024"_s << u"/site/js/menu.js"_s << u"../../js/menu.js"_s;
    // Both sides need tidying before they are compared: the folder comes down to /site/news and
    // the target to /site/index.asp, which leaves one step up.
    QTest::newRow("folder with trailing slash and dots")
        << u"/site/news/./"_s << u"/site/news/../index.asp"_s << u"../index.asp"_s;
    QTest::newRow("chinese and blanks kept")
        << u"/site"_s << u"/site/图片/我的 照片.jpg"_s << u"图片/我的 照片.jpg"_s;
    // These four would end or garble an address or its quoted attribute. The percent sign must be
    // escaped just once: c%d becomes c%25d, and the %23 made from # stays %23.
    QTest::newRow("address characters encoded")
        << u"/site"_s << u"/site/a#b?c%d\"e.htm"_s << u"a%23b%3Fc%25d%22e.htm"_s;
}

void SiteLinksTest::relativePathFromThePage()
{
    QFETCH(QString, folder);
    QFETCH(QString, target);
    QFETCH(QString, expected);
    QCOMPARE(SiteLinks::relativePath(folder, target), expected);
}

// The target decides the kind of markup and supplies the link text; href goes into the attribute
// as given, Chinese and blanks included.
void SiteLinksTest::markupByKind_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("href");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("expected");

    QTest::newRow("image with its size")
        << u"/site/images/logo.gif"_s << u"images/logo.gif"_s << QSize(120, 60)
        << u"<img src=\"images/logo.gif\" width=\"120\" height=\"60\" alt=\"\">"_s;
    QTest::newRow("image, upper-case extension")
        << u"/site/PHOTO.JPG"_s << u"../PHOTO.JPG"_s << QSize(1, 2)
        << u"<img src=\"../PHOTO.JPG\" width=\"1\" height=\"2\" alt=\"\">"_s;
    // A default QSize is invalid (-1 by -1), so both size attributes are left out rather than
    // written with those numbers.
    QTest::newRow("image whose size is unknown")
        << u"/site/broken.png"_s << u"broken.png"_s << QSize()
        << u"<img src=\"broken.png\" alt=\"\">"_s;
    QTest::newRow("stylesheet") << u"/site/css/site.css"_s << u"../css/site.css"_s << QSize()
                                << u"<link rel=\"stylesheet\" href=\"../css/site.css\">"_s;
    QTest::newRow("script") << u"/site/js/menu.js"_s << u"js/menu.js"_s << QSize()
                            << u"<script src=\"js/menu.js\"></script>"_s;
    QTest::newRow("page") << u"/site/news/list.asp"_s << u"news/list.asp"_s << QSize()
                          << u"<a href=\"news/list.asp\">list.asp</a>"_s;
    QTest::newRow("anything else, named as is")
        << u"/site/下载/手册 v2.pdf"_s << u"下载/手册 v2.pdf"_s << QSize()
        << u"<a href=\"下载/手册 v2.pdf\">手册 v2.pdf</a>"_s;
}

void SiteLinksTest::markupByKind()
{
    QFETCH(QString, target);
    QFETCH(QString, href);
    QFETCH(QSize, size);
    QFETCH(QString, expected);
    QCOMPARE(SiteLinks::markup(target, href, size), expected);
}

QTEST_GUILESS_MAIN(SiteLinksTest)
#include "tst_core_sitelinks.moc"
