// Searching a whole site for a Chinese word, side by side with ripgrep reading the same tree
// as GBK (`rg --no-ignore -E gbk WORD DIR`), on a generated site: two thirds of the pages GBK,
// one third UTF-8, the word planted in known pages of both. Also the first result in the
// find-in-files panel, the memory the search takes above the empty window, and the site check
// of the same tree. Ratios are the result.
//
//   bench_site [--small | --pages N]   (5,000 pages of about 40 KB by default; --small: 300)
#include "app/MainWindow.h"
#include "core/SiteCheck.h"
#include "core/SiteSearch.h"
#include "document/FindInFilesPanel.h"
#include "ScriptedUiServices.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Generates a tree of pages in a temporary folder and times ripgrep, SiteSearch, the panel and
// SiteCheck on it. A page's encoding, name, folder and planted word follow from its index alone,
// so generate can add up the expected hits without searching, and a page can link to one not yet
// written. main reads the empty window's memory before it builds the site, then runs the searches,
// and its exit code tells whether SiteSearch found the expected number of hits.
const QString Word = u"紫檀木"_s;
// Used both to plant the word in page() and to count it in generate(), which keeps the expected
// figure in step with the text.
constexpr int HitsPerPage = 3;
constexpr qsizetype PageSize = 40 << 10;

bool isUtf8Page(int i)
{
    return i % 3 == 2;
}

// Steps of 7 and 3 share no factor, so the word falls in both encodings: of pages 0 to 20 it is in
// 0, 7 and 14, and 14 is UTF-8.
bool hasWord(int i)
{
    return i % 7 == 0;
}

// Folder 0 becomes f00 and folder 1 栏目01, so the searches also meet paths that are not ASCII.
QString folderName(int folder)
{
    return folder % 3 == 1 ? u"栏目%1"_s.arg(folder, 2, 10, QChar(u'0'))
                           : u"f%1"_s.arg(folder, 2, 10, QChar(u'0'));
}

// The test for 5 comes first: page 4 is p0004.asp, but page 20 is 新闻0020.htm although 4 divides it
// too.
QString pageName(int i)
{
    if (i % 5 == 0)
        return u"新闻%1.htm"_s.arg(i, 4, 10, QChar(u'0'));
    return u"p%1.%2"_s.arg(i, 4, 10, QChar(u'0')).arg(i % 4 == 0 ? u"asp"_s : u"htm"_s);
}

// A hundred pages share a folder: page 123 is 栏目01/p0123.htm. generate creates the folders with
// the same division, and the two must agree or the write fails.
QString pagePath(int i)
{
    return folderName(i / 100) + u'/' + pageName(i);
}

// A page of about PageSize bytes: a head, rows of Chinese text with links to the next pages
// and to the shared images (a dead one now and then), the word on a few rows when planted.
QString page(int i, int pages)
{
    static const QStringList phrases{u"公司新闻"_s, u"产品介绍"_s, u"联系我们"_s, u"服务范围"_s,
                                     u"技术支持"_s, u"在线留言"_s, u"客户案例"_s, u"人才招聘"_s,
                                     u"企业文化"_s, u"常见问题"_s};
    QString text;
    text.reserve(PageSize + 512);
    // The declared charset rests on the same test that picks the encoding in generate, so the head
    // and the bytes agree.
    text += u"<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
            "charset=%1\">\r\n<title>页面 %2</title>\r\n"
            "<link rel=\"stylesheet\" href=\"../css/site.css\">\r\n</head>\r\n<body>\r\n"
            "<div id=\"main\">\r\n"_s.arg(isUtf8Page(i) ? u"utf-8"_s : u"gb2312"_s)
                .arg(i);
    int row = 0;
    while (text.size() < PageSize * 9 / 10) { // a tenth of the characters are Chinese
        // The remainder wraps the links of the last pages round to the first, so the target is a
        // page that generate writes.
        const int next = (i + row + 1) % pages;
        // Five strings in one arg call are filled in together, which is why the numbers are turned
        // into strings first. Rows 49, 99 and so on get the dead link.
        text += u"<tr><td class=\"c\">%1 %2 %3</td><td><a href=\"../%4\">下一页</a> "
                "<img src=\"../images/pic%5.gif\" width=\"16\" height=\"16\"></td></tr>\r\n"_s.arg(
                    phrases[(i + row) % phrases.size()], phrases[(i + row * 3) % phrases.size()],
                    QString::number(row), row % 50 == 49 ? u"gone/missing.htm"_s : pagePath(next),
                    QString::number(row % 10));
        // With three hits these are rows 5, 45 and 85; row 125 gives 125 / 40 = 3 and is refused.
        // A page has some 260 rows, so there is room for all three. The word must stay once a
        // line, since ripgrep() counts lines.
        if (hasWord(i) && row % 40 == 5 && row / 40 < HitsPerPage)
            text += u"<p>本店的%1家具，欢迎选购。</p>\r\n"_s.arg(Word);
        ++row;
    }
    text += u"<a href=\"#main\">返回顶部</a>\r\n</div>\r\n</body>\r\n</html>\r\n"_s;
    return text;
}

struct Generated
{
    qint64 bytes = 0;
    int expectedHits = 0;
    int utf8Hits = 0;
};

Generated generate(const QString &root, int pages)
{
    Generated out;
    QDir dir(root);
    dir.mkpath(u"css"_s);
    dir.mkpath(u"images"_s);
    // The parent folder must exist already, as QFile does not create it. A failed write ends the
    // program, because a partial site would make the expected hits wrong.
    const auto write = [&dir](const QString &relative, const QByteArray &bytes) {
        QFile file(dir.filePath(relative));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
    };
    write(u"css/site.css"_s, "body { background: url(../images/pic0.gif) }\n");
    // The length is given because the data holds zero bytes, at the first of which a plain C
    // string would end.
    for (int n = 0; n < 10; ++n)
        write(u"images/pic%1.gif"_s.arg(n), QByteArray("GIF89a\x10\x00\x10\x00\x80\x00\x00", 13));
    QStringEncoder gbk("GBK");
    for (int i = 0; i < pages; ++i) {
        const QString text = page(i, pages);
        const QByteArray bytes = isUtf8Page(i) ? text.toUtf8() : QByteArray(gbk.encode(text));
        dir.mkpath(folderName(i / 100));
        write(pagePath(i), bytes);
        out.bytes += bytes.size();
        if (hasWord(i)) {
            // With 300 pages, 43 hold the word, which makes 129 hits; 14 of those pages are UTF-8,
            // which makes 42.
            out.expectedHits += HitsPerPage;
            if (isUtf8Page(i))
                out.utf8Hits += HitsPerPage;
        }
    }
    return out;
}

// Writing 5 here makes Linux lower the process's peak resident size (VmHWM) to its current one.
// Without it the peak would include the site's generation and the earlier searches.
void resetPeakMemory()
{
    QFile refs(u"/proc/self/clear_refs"_s);
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The key includes its colon. The values are in kB, so a line with 51200 kB returns 50.0; a
// missing key or unreadable file returns 0.
double memoryMb(const char *key)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toDouble() /
                   1024.0;
    }
    return 0;
}

struct RgRun
{
    // Stays at -1 when the process does not start or finish.
    double ms = -1;
    int hits = 0;
};

// One ripgrep run; one output line per hit (the word is planted once a line).
RgRun ripgrep(const QString &rg, const QString &root)
{
    RgRun run;
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(rg, {u"--no-ignore"_s, u"-E"_s, u"gbk"_s, Word, root});
    // The -1 lifts the default time limit, which a large site could exceed. The time includes
    // starting the process.
    if (!process.waitForStarted() || !process.waitForFinished(-1))
        return run;
    run.ms = timer.nsecsElapsed() / 1e6;
    run.hits = int(process.readAllStandardOutput().count('\n'));
    return run;
}

struct SearchRun
{
    double ms = 0;
    int hits = 0;
};

SearchRun siteSearch(const QString &root)
{
    SearchRun out;
    SiteSearch::Run run;
    // Both connections are made before the start, so no result and no finish signal can be missed.
    QObject::connect(
        &run, &SiteSearch::Run::fileDone,
        [&out](const SiteSearch::FileResult &result) { out.hits += int(result.hits.size()); });
    QEventLoop loop;
    QObject::connect(&run, &SiteSearch::Run::finished, &loop, &QEventLoop::quit);
    SiteSearch::Scope scope;
    scope.folders = {root};
    QElapsedTimer timer;
    timer.start();
    run.start(scope, TextSearch(Word, {}));
    loop.exec();
    out.ms = timer.nsecsElapsed() / 1e6;
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int pages = 5000;
    const QStringList args = app.arguments();
    if (args.contains(u"--small"_s))
        pages = 300;
    // Read after --small, so a page count given here wins. Text that is not a number converts to 0
    // and is raised to 1.
    if (const qsizetype at = args.indexOf(u"--pages"_s); at >= 0 && at + 1 < args.size())
        pages = std::max(1, args.at(at + 1).toInt());

    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QCoreApplication::processEvents();
    const double emptyWindow = memoryMb("VmRSS:");

    QTemporaryDir dir;
    const QString root = dir.path();
    QElapsedTimer timer;
    timer.start();
    const Generated site = generate(root, pages);
    std::printf("site: %d pages, %.1f MB (two thirds GBK, one third UTF-8), made in %.1f s\n",
                pages, site.bytes / 1048576.0, timer.nsecsElapsed() / 1e9);
    std::printf("  \"%s\" planted %d times, %d of them in UTF-8 pages\n", qPrintable(Word),
                site.expectedHits, site.utf8Hits);

    // Warm cache: everything read once before anything is timed; the best of two runs each.
    const QString rg = QStandardPaths::findExecutable(u"rg"_s);
    RgRun rgBest;
    if (!rg.isEmpty()) {
        ripgrep(rg, root);
        for (int n = 0; n < 2; ++n) {
            const RgRun run = ripgrep(rg, root);
            if (rgBest.ms < 0 || run.ms < rgBest.ms)
                rgBest = run;
        }
    }
    SearchRun searchBest;
    siteSearch(root);
    for (int n = 0; n < 2; ++n) {
        const SearchRun run = siteSearch(root);
        // The first run is taken unconditionally, since the initial time of 0 would beat any real
        // one.
        if (n == 0 || run.ms < searchBest.ms)
            searchBest = run;
    }

    // The panel: from 查找 to the first result in its list, and the memory the search takes.
    window.commands().run(u"edit.findInFiles"_s);
    auto *panel = static_cast<FindInFilesPanel *>(window.findInFilesDock()->widget());
    panel->setFolder(root);
    panel->setSearchText(Word);
    QCoreApplication::processEvents();
    // Read after the direct searches, so it includes whatever memory they left resident.
    const double beforeSearch = memoryMb("VmRSS:");
    resetPeakMemory();
    double firstResult = -1;
    QElapsedTimer sinceFind;
    // Rows keep arriving during the search; the -1 lets only the first insertion set the time.
    QObject::connect(panel->results()->model(), &QAbstractItemModel::rowsInserted, panel, [&] {
        if (firstResult < 0)
            firstResult = sinceFind.nsecsElapsed() / 1e6;
    });
    QEventLoop loop;
    QObject::connect(panel, &FindInFilesPanel::searchFinished, &loop, &QEventLoop::quit);
    sinceFind.start();
    panel->startSearch();
    loop.exec();
    const double panelMs = sinceFind.nsecsElapsed() / 1e6;
    const double peak = memoryMb("VmHWM:");

    SiteCheck::Report report;
    double checkBest = 0;
    for (int n = 0; n < 2; ++n) {
        timer.restart();
        report = SiteCheck::check(root);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (n == 0 || ms < checkBest)
            checkBest = ms;
    }

    std::printf("search for the word, warm cache (best of 2):\n");
    if (rg.isEmpty())
        std::printf("  ripgrep not found (make bench installs it): no comparison\n");
    else
        std::printf("  rg --no-ignore -E gbk          %9.1f ms   %6d hits\n", rgBest.ms,
                    rgBest.hits);
    std::printf("  SiteSearch                     %9.1f ms   %6d hits", searchBest.ms,
                searchBest.hits);
    if (!rg.isEmpty())
        std::printf("   ratio %.2f (at most 1.5)", searchBest.ms / rgBest.ms);
    // ripgrep reads every page as GBK and so does not see the word in UTF-8 pages; the hits it
    // missed are printed beside the number those pages hold.
    std::printf("\n  hits found: %s; ripgrep missed %d (the UTF-8 pages hold %d)\n",
                searchBest.hits == site.expectedHits ? "all" : "NOT ALL",
                site.expectedHits - rgBest.hits, site.utf8Hits);
    std::printf("find-in-files panel: first result %.1f ms after 查找 (at most 100), all in %.1f "
                "ms\n",
                firstResult, panelMs);
    std::printf("memory: empty window %.1f MB; before the search %.1f MB, at its peak %.1f MB: "
                "+%.1f MB over the empty window (at most 64)\n",
                emptyWindow, beforeSearch, peak, peak - emptyWindow);
    std::printf("site check (best of 2): %.1f ms, %d pages, %d references, %lld problems, %lld "
                "orphans   ratio to the search %.2f (at most 2)\n",
                checkBest, report.pages, report.references, qlonglong(report.problems.size()),
                qlonglong(report.orphans.size()), checkBest / searchBest.ms);
    // Only the hit count decides the exit code; the limits in the printed text are for the reader.
    return searchBest.hits == site.expectedHits ? 0 : 1;
}
