#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <atomic>
#include <functional>

// Checking a site's local references: every page read in its own encoding, every href, src,
// background, action, CSS url() and @import, and every server-side include resolved against
// the files on disk. Nothing remote is fetched.
namespace SiteCheck {

// One reference as it stands in a page or stylesheet.
struct Reference
{
    enum class Origin
    {
        Attribute,      // href, src, background, action
        Css,            // url(...) or @import
        IncludeFile,    // <!--#include file="..." -->: relative to the page
        IncludeVirtual, // <!--#include virtual="..." -->: "/..." from the site root
    };

    QString value;        // as written, entities such as &amp; undone
    qsizetype offset = 0; // of the value in the text, in UTF-16 units
    qsizetype length = 0;
    Origin origin = Origin::Attribute;

    friend bool operator==(const Reference &, const Reference &) = default;
};

// What one page offers and asks for.
struct PageScan
{
    QList<Reference> references;
    QStringList anchors; // id= on any element, name= on <a>
    // An anchor made by ASP code (id="<%= x %>"): which names the page has is not known.
    bool dynamicAnchors = false;
};

// The references and anchors of a text. `stylesheet`: the text is CSS (a .css file), not a
// page. ASP blocks, comments (other than includes and conditional comments) and script text
// are passed over; a <base href> that points elsewhere leaves the references after it out.
PageScan scan(QStringView text, bool stylesheet);

// The value is remote or not a file at all (scheme://, //host, mailto:, javascript:, data:,
// tel:, any other scheme) and is never checked.
bool isRemote(QStringView value);

struct Problem
{
    enum class Kind
    {
        Broken,        // nothing there
        CaseMismatch,  // only with other letter case: works on Windows, not on Linux
        MissingAnchor, // the page is there, the #name in it is not
        Dynamic,       // ASP code in the path: not checked
    };

    Kind kind = Kind::Broken;
    QString path;         // the page, absolute
    int line = 0;         // 1-based
    int column = 0;       // 1-based, in characters
    qsizetype offset = 0; // of the reference in the decoded text, UTF-16 units
    qsizetype length = 0;
    QString reference;
    QString detail; // the name on disk for a case mismatch, the #name missing
    // For a file included by pages: the page (relative path) the reference was read from.
    QString via;

    friend bool operator==(const Problem &, const Problem &) = default;
};

struct Report
{
    QString folder;
    QList<Problem> problems; // page by page in path order, by position within a page
    QStringList orphans;     // absolute paths of files nothing links to, sorted
    // Pages that could not be read, with the reason.
    QList<std::pair<QString, QString>> unread;
    int pages = 0;
    int references = 0;
    bool stopped = false;
};

// Checks the site in `folder` on a pool of worker threads, blocking until done. `progress`,
// when given, is called from the workers with the pages done of the total. Stops early (the
// report says so) when `stop` is set.
Report check(const QString &folder, const std::atomic_bool *stop = nullptr,
             const std::function<void(int done, int total)> &progress = {});

// The files a site check reads as pages (the web files without scripts).
QStringList pagePatterns();

// A folder's default page (index.htm, default.asp, ...): reached through the folder's own
// address, never an orphan.
bool isDefaultPage(const QString &fileName);

// The short name of a kind as the dock shows it.
QString kindName(Problem::Kind kind);

} // namespace SiteCheck
