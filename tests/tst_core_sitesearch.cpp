// Searching and replacing across a small site whose pages are in different encodings.

#include "core/SiteSearch.h"
#include "support/ChildProcess.h"
#include "support/FixtureFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace FixtureFiles;

namespace {

// A site as real ones are: GBK pages, a converted UTF-8 page, a stylesheet with a mark, a
// Big5 page, and the things a search must pass over.
struct Site
{
    // Removed with everything in it when the Site goes out of scope, so each test starts from
    // fresh files and may overwrite them.
    QTemporaryDir dir;
    // A second folder, so that the target of out.htm does not lie below root.
    QTemporaryDir outside;
    QString root;
    // Kept after writing so that a test can compare the disk with the original bytes. The two
    // links and secret.htm are not in it.
    QHash<QString, QByteArray> files; // relative path -> bytes

    Site()
    {
        root = dir.path();
        files = {
            {u"index.asp"_s, "<%@ CodePage=936 %>\r\n<meta charset=\"gb2312\">\r\n" +
                                 gbk(u"<p>联系电话：010-12345</p>\r\n<p>电话咨询</p>\r\n"_s)},
            {u"news/list.htm"_s,
             u"<meta charset=\"utf-8\">\n<p>联系电话：010-12345</p>\n"_s.toUtf8()},
            {u"css/site.css"_s, "\xEF\xBB\xBF" + u"/* 电话 */ body { }\n"_s.toUtf8()},
            {u"tw/index.htm"_s, "<meta charset=\"big5\">\r\n" + QByteArray::fromHex("c170c3b4") +
                                    "<p>010-12345</p>\r\n"},
            {u"broken.htm"_s, gbk(u"<p>电话</p>"_s) + "\x80\xFF\r\n"},
            {u"data.js"_s, QByteArray("\0\0\x01 电话", 9)},
            {u".svn/entries"_s, gbk(u"电话"_s)},
            {u"CVS/index.htm"_s, gbk(u"电话"_s)},
            {u"notes.txt"_s, gbk(u"电话"_s)},
        };
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            writeFile(QDir(root).filePath(it.key()), it.value());
        // A link out of the site is not followed; one inside it is the same file.
        writeFile(outside.filePath(u"secret.htm"_s), gbk(u"电话"_s));
        // The first argument is what the link points to, the second is where the link itself is
        // put.
        QFile::link(outside.filePath(u"secret.htm"_s), QDir(root).filePath(u"out.htm"_s));
        QFile::link(QDir(root).filePath(u"index.asp"_s), QDir(root).filePath(u"same.asp"_s));
    }

    QString path(const QString &relative) const { return QDir(root).filePath(relative); }
    QString relative(const QString &path) const { return QDir(root).relativeFilePath(path); }
};

} // namespace

// Follows a search and replace from listing to undo, on a site each test builds anew. Files are
// listed from a scope, searched one by one or by a Run's workers, and the stamp found with the
// hits is handed to planReplace. The planned changes then go to applyReplace together with a
// folder for undoing. A change that meets a problem has to leave its file as it was, byte for
// byte.
class SiteSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void listsTheFilesOfASite();
    void findsChineseInEveryEncoding();
    void skipsWhatCannotBeSearched();
    void streamsResultsFromWorkers();
    void replacesInEachFilesOwnEncoding();
    void refusesWhatCannotBeWritten();
    void fullDiskStopsWithNothingHalfWritten();
};

// With the scope's own patterns, notes.txt, the two version-control folders and both links stay
// out. data.js is listed although it is binary, as that is found out only when the file is
// searched.
void SiteSearchTest::listsTheFilesOfASite()
{
    Site site;
    SiteSearch::Scope scope;
    scope.folders = {site.root};
    QStringList listed;
    for (const QString &file : SiteSearch::filesOf(scope))
        listed.append(site.relative(file));
    // Sorted so that the comparison does not depend on the order in which folders are walked.
    listed.sort();
    QCOMPARE(listed, (QStringList{u"broken.htm"_s, u"css/site.css"_s, u"data.js"_s, u"index.asp"_s,
                                  u"news/list.htm"_s, u"tw/index.htm"_s}));
    // Every file, and a single file named on its own.
    scope.patterns.clear();
    // secret.htm was out of reach through the link, but naming it directly brings it in.
    scope.files = {site.outside.filePath(u"secret.htm"_s)};
    QVERIFY(SiteSearch::filesOf(scope).contains(site.path(u"notes.txt"_s)));
    QVERIFY(SiteSearch::filesOf(scope).contains(site.outside.filePath(u"secret.htm"_s)));
}

void SiteSearchTest::findsChineseInEveryEncoding()
{
    Site site;
    const TextSearch search(u"电话"_s, {});
    const SiteSearch::FileResult asp = SiteSearch::searchFile(site.path(u"index.asp"_s), search);
    QCOMPARE(asp.encoding, TextEncoding::Gbk);
    QCOMPARE(asp.hits.size(), 2);
    const SiteSearch::Hit first = asp.hits.constFirst();
    QCOMPARE(first.line, 3);
    // Columns count characters from 1, not bytes: "<p>联系" takes five, so the match starts at 6,
    // whatever its length in GBK.
    QCOMPARE(first.column, 6);
    QCOMPARE(first.lineText, u"<p>联系电话：010-12345</p>"_s);
    // inLine, unlike column, counts from 0, so it can index lineText directly.
    QCOMPARE(first.lineText.mid(first.inLine, first.length), u"电话"_s);
    QCOMPARE(asp.hits.at(1).line, 4);

    QCOMPARE(SiteSearch::searchFile(site.path(u"news/list.htm"_s), search).hits.size(), 1);
    const SiteSearch::FileResult css = SiteSearch::searchFile(site.path(u"css/site.css"_s), search);
    QCOMPARE(css.encoding, TextEncoding::Utf8Bom);
    QCOMPARE(css.hits.constFirst().column, 4);
    // 聯繫 in Big5 is found by its own characters.
    const SiteSearch::FileResult big5 =
        SiteSearch::searchFile(site.path(u"tw/index.htm"_s), TextSearch(u"聯繫"_s, {}));
    QCOMPARE(big5.encoding, TextEncoding::Big5);
    QCOMPARE(big5.hits.size(), 1);
}

void SiteSearchTest::skipsWhatCannotBeSearched()
{
    Site site;
    const TextSearch search(u"电话"_s, {});
    // The word stands in the readable part of this page, yet no hit is reported: one undecodable
    // spot rules out the whole file.
    const SiteSearch::FileResult lossy = SiteSearch::searchFile(site.path(u"broken.htm"_s), search);
    QCOMPARE(lossy.skipped, SiteSearch::Skipped::Lossy);
    QVERIFY(lossy.hits.isEmpty());
    QVERIFY(!lossy.reason.isEmpty());
    QCOMPARE(SiteSearch::searchFile(site.path(u"data.js"_s), search).skipped,
             SiteSearch::Skipped::Binary);
    // The last argument is the size limit in bytes. The first line of index.asp alone has 21 with
    // its line end, so 16 is exceeded.
    QCOMPARE(SiteSearch::searchFile(site.path(u"index.asp"_s), search, 16).skipped,
             SiteSearch::Skipped::TooLarge);
    QCOMPARE(SiteSearch::searchFile(site.path(u"gone.htm"_s), search).skipped,
             SiteSearch::Skipped::Unreadable);
}

// All spies are attached before start, so no early signal is missed. The wait runs the event loop
// and counts only a signal that arrives during it.
void SiteSearchTest::streamsResultsFromWorkers()
{
    Site site;
    SiteSearch::Run run;
    QSignalSpy listed(&run, &SiteSearch::Run::filesListed);
    QSignalSpy done(&run, &SiteSearch::Run::fileDone);
    QSignalSpy progress(&run, &SiteSearch::Run::progress);
    QSignalSpy finished(&run, &SiteSearch::Run::finished);
    SiteSearch::Scope scope;
    scope.folders = {site.root};
    run.start(scope, TextSearch(u"电话"_s, {}));
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.constFirst().constFirst().toBool(), false);
    QCOMPARE(listed.constFirst().constFirst().toInt(), 6);
    QCOMPARE(progress.size(), 6);
    QCOMPARE(progress.constLast().constFirst().toInt(), 6);
    QMap<QString, int> reported; // file -> hits, -1 when skipped
    for (const QList<QVariant> &args : std::as_const(done)) {
        const auto result = args.constFirst().value<SiteSearch::FileResult>();
        // Skipped files get -1 so that they cannot be mistaken for a file with no hits.
        reported[site.relative(result.path)] =
            result.skipped == SiteSearch::Skipped::No ? int(result.hits.size()) : -1;
    }
    QCOMPARE(reported, (QMap<QString, int>{{u"broken.htm"_s, -1},
                                           {u"css/site.css"_s, 1},
                                           {u"data.js"_s, -1},
                                           {u"index.asp"_s, 2},
                                           {u"news/list.htm"_s, 1}}));
    // A second search drops whatever the first still had on its way.
    run.start(scope, TextSearch(u"010"_s, {}));
    // Stopped straight after starting, without waiting for finished: the run has to count as not
    // running as soon as stop returns.
    run.stop();
    QVERIFY(!run.isRunning());
}

// The replacement holds Chinese, so the same text must become GBK bytes in one page and UTF-8
// bytes in the other. The order of the changes matters below, where they are addressed by index.
void SiteSearchTest::replacesInEachFilesOwnEncoding()
{
    Site site;
    QTemporaryDir undo;
    const TextSearch search(u"010-12345"_s, {});
    QList<SiteSearch::FileChange> changes;
    for (const QString &relative : {u"index.asp"_s, u"news/list.htm"_s, u"tw/index.htm"_s}) {
        const QString path = site.path(relative);
        const SiteSearch::FileResult found = SiteSearch::searchFile(path, search);
        // The stamp from the search ties the plan to the content that was searched.
        changes.append(SiteSearch::planReplace(path, found.stamp, search, u"020-电话"_s));
    }
    // Big5 has no 电 (nor 话): that page is not written, and says why.
    QVERIFY(changes.at(0).problem.isEmpty());
    // U+7535 is 电, the first character of the replacement that Big5 lacks; the "020-" before it
    // would have fitted.
    QVERIFY(changes.at(2).problem.contains(u"U+7535"_s));
    const SiteSearch::ReplaceOutcome outcome =
        SiteSearch::applyReplace(changes, undo.filePath(u"1"_s));
    QCOMPARE(outcome.written,
             (QStringList{site.path(u"index.asp"_s), site.path(u"news/list.htm"_s)}));
    QCOMPARE(outcome.notWritten.size(), 1);
    QCOMPARE(readFile(site.path(u"index.asp"_s)),
             "<%@ CodePage=936 %>\r\n<meta charset=\"gb2312\">\r\n" +
                 gbk(u"<p>联系电话：020-电话</p>\r\n<p>电话咨询</p>\r\n"_s));
    QCOMPARE(readFile(site.path(u"news/list.htm"_s)),
             u"<meta charset=\"utf-8\">\n<p>联系电话：020-电话</p>\n"_s.toUtf8());
    QCOMPARE(readFile(site.path(u"tw/index.htm"_s)), site.files[u"tw/index.htm"_s]);
    // One undo puts every byte back.
    QCOMPARE(SiteSearch::undoReplace(outcome.undoFolder).size(), 0);
    // Compares all the site's files, not just the two written, so an undo that touched a wrong
    // file would show up.
    for (auto it = site.files.cbegin(); it != site.files.cend(); ++it)
        QCOMPARE(readFile(site.path(it.key())), it.value());
}

void SiteSearchTest::refusesWhatCannotBeWritten()
{
    Site site;
    QTemporaryDir undo;
    const TextSearch search(u"010"_s, {});
    const QString path = site.path(u"news/list.htm"_s);
    const SiteSearch::FileResult found = SiteSearch::searchFile(path, search);
    // Changed by another program since the search: searched again, never overwritten blindly.
    QTest::qWait(20);
    QVERIFY(writeFile(path, "<p>010 edited elsewhere</p>\n"));
    const SiteSearch::FileChange stale = SiteSearch::planReplace(path, found.stamp, search, u"x"_s);
    QVERIFY(!stale.problem.isEmpty());
    // A change with a problem may still be handed over; it is passed by, not written.
    QCOMPARE(SiteSearch::applyReplace({stale}, undo.path()).written, QStringList{});
    QCOMPARE(readFile(path), QByteArray("<p>010 edited elsewhere</p>\n"));
    // Changed between planning and writing.
    const SiteSearch::FileChange planned =
        SiteSearch::planReplace(path, DiskStamp::of(path), search, u"x"_s);
    // This plan used a fresh stamp and is sound when made. Only the write that follows outdates
    // it, so the refusal must come from applyReplace, which has to look at the file again.
    QVERIFY(planned.problem.isEmpty());
    QTest::qWait(20);
    QVERIFY(writeFile(path, "<p>010 again</p>\n"));
    QCOMPARE(SiteSearch::applyReplace({planned}, undo.path()).notWritten.size(), 1);
    QCOMPARE(readFile(path), QByteArray("<p>010 again</p>\n"));
}

// The limit applies to each file's size. Replacing "old" by 2000 letters makes the small page 2007
// bytes, below 3000, and the large one 4007, above it. Both originals, 10 and 2010 bytes, lie
// under the limit as well.
void SiteSearchTest::fullDiskStopsWithNothingHalfWritten()
{
    Site site;
    QTemporaryDir undo;
    // Two pages: the first small, the second too large for what the disk has left.
    const QString small = site.path(u"a.htm"_s);
    const QString large = site.path(u"b.htm"_s);
    QVERIFY(writeFile(small, "<p>old</p>"));
    QVERIFY(writeFile(large, "<p>old</p>" + QByteArray(2000, 'x')));
    const TextSearch search(u"old"_s, {});
    // The limit holds in the child only. It sends back its two counts as text, and the files are
    // checked from here, where reading and writing are not restricted.
    const QByteArray out = runInChild({3000}, [&] {
        QList<SiteSearch::FileChange> changes;
        for (const QString &path : {small, large})
            changes.append(
                SiteSearch::planReplace(path, DiskStamp::of(path), search, QString(2000, u'n')));
        const SiteSearch::ReplaceOutcome outcome = SiteSearch::applyReplace(changes, undo.path());
        return QByteArray::number(outcome.written.size()) + ' ' +
               QByteArray::number(outcome.notWritten.size());
    });
    QCOMPARE(out, QByteArray("1 1"));
    // The 7 bytes are the "<p>" and "</p>" left around the replacement.
    QCOMPARE(readFile(small).size(), 2000 + 7);
    // The second page is as it was, whole.
    QCOMPARE(readFile(large), "<p>old</p>" + QByteArray(2000, 'x'));
}

// No window system is needed, but an application object is: waiting for the run's signals uses its
// event loop.
QTEST_GUILESS_MAIN(SiteSearchTest)
#include "tst_core_sitesearch.moc"
