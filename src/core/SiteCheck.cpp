#include "core/SiteCheck.h"

#include "core/DocumentFile.h"
#include "core/SiteSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace SiteCheck {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SiteCheck", text);
}

bool startsAt(QStringView text, qsizetype at, QLatin1StringView what)
{
    return at + what.size() <= text.size() &&
           text.sliced(at, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

qsizetype skipSpaces(QStringView text, qsizetype at, qsizetype end)
{
    while (at < end && isSpace(text[at]))
        ++at;
    return at;
}

// Past the "%>" that closes the ASP block opening at `at` (the text's end when none does).
qsizetype aspEnd(QStringView text, qsizetype at)
{
    const qsizetype close = text.indexOf(u"%>"_s, at + 2);
    return close < 0 ? text.size() : close + 2;
}

// Where a value that started at `at` ends: at the first of `stops` outside ASP blocks, or at
// `end`. Sets `dynamic` when an ASP block was passed over.
qsizetype valueEnd(QStringView text, qsizetype at, qsizetype end, QStringView stops,
                   bool stopAtSpace, bool &dynamic)
{
    while (at < end) {
        const QChar c = text[at];
        if (c == u'<' && at + 1 < end && text[at + 1] == u'%') {
            dynamic = true;
            at = std::min(aspEnd(text, at), end);
            continue;
        }
        if (stops.contains(c) || (stopAtSpace && isSpace(c)))
            return at;
        ++at;
    }
    return end;
}

QString undoEntities(QStringView raw)
{
    QString value = raw.toString();
    if (value.contains(u'&'))
        value.replace(u"&amp;"_s, u"&"_s, Qt::CaseInsensitive);
    return value;
}

struct Scanner
{
    QStringView text;
    PageScan out;
    bool baseRemote = false;
    QString baseFolder; // a local <base href>, as a prefix of relative references

    void add(qsizetype start, qsizetype end, Reference::Origin origin)
    {
        if (baseRemote && origin != Reference::Origin::IncludeFile &&
            origin != Reference::Origin::IncludeVirtual)
            return;
        QString value = undoEntities(text.sliced(start, end - start)).trimmed();
        if (value.isEmpty())
            return;
        if (!baseFolder.isEmpty() && origin != Reference::Origin::IncludeFile &&
            origin != Reference::Origin::IncludeVirtual && !value.startsWith(u'/') &&
            !value.startsWith(u'#') && !isRemote(value))
            value.prepend(baseFolder);
        out.references.append({value, start, end - start, origin});
    }

    void css(qsizetype at, qsizetype end)
    {
        while (at < end) {
            const QChar c = text[at];
            if (c == u'/' && at + 1 < end && text[at + 1] == u'*') {
                const qsizetype close = text.indexOf(u"*/"_s, at + 2);
                at = close < 0 || close + 2 > end ? end : close + 2;
                continue;
            }
            if ((c == u'u' || c == u'U') && startsAt(text, at, "url("_L1)) {
                qsizetype start = skipSpaces(text, at + 4, end);
                bool dynamic = false;
                qsizetype stop;
                if (start < end && (text[start] == u'"' || text[start] == u'\'')) {
                    const QChar quote = text[start++];
                    stop = valueEnd(text, start, end, QStringView(&quote, 1), false, dynamic);
                } else {
                    stop = valueEnd(text, start, end, u")", false, dynamic);
                    while (stop > start && isSpace(text[stop - 1]))
                        --stop;
                }
                add(start, stop, Reference::Origin::Css);
                at = std::max(stop, at + 4);
                continue;
            }
            if (c == u'@' && startsAt(text, at, "@import"_L1)) {
                qsizetype start = skipSpaces(text, at + 7, end);
                if (start < end && (text[start] == u'"' || text[start] == u'\'')) {
                    const QChar quote = text[start++];
                    bool dynamic = false;
                    const qsizetype stop =
                        valueEnd(text, start, end, QStringView(&quote, 1), false, dynamic);
                    add(start, stop, Reference::Origin::Css);
                    at = stop + 1;
                    continue;
                }
                at = start; // "@import url(...)": the url is read next
                continue;
            }
            ++at;
        }
    }

    // Reads attributes from `at` to the end of the tag (or of the comment, for an include)
    // and hands each to `take(name, valueStart, valueEnd)`. Returns the position after.
    template <typename Take> qsizetype attributes(qsizetype at, bool comment, Take &&take)
    {
        const qsizetype end = text.size();
        while (at < end) {
            at = skipSpaces(text, at, end);
            if (at >= end)
                break;
            if (comment && startsAt(text, at, "-->"_L1))
                return at + 3;
            const QChar c = text[at];
            if (!comment && c == u'>')
                return at + 1;
            if (c == u'<' && at + 1 < end && text[at + 1] == u'%') {
                at = aspEnd(text, at);
                continue;
            }
            if (c == u'/' || c == u'"' || c == u'\'' || c == u'=') {
                ++at;
                continue;
            }
            const qsizetype nameStart = at;
            while (at < end && !isSpace(text[at]) && text[at] != u'=' && text[at] != u'>' &&
                   text[at] != u'/' && !(text[at] == u'<' && at + 1 < end && text[at + 1] == u'%'))
                ++at;
            const QStringView name = text.sliced(nameStart, at - nameStart);
            const qsizetype afterName = skipSpaces(text, at, end);
            if (afterName >= end || text[afterName] != u'=') {
                at = afterName;
                continue;
            }
            qsizetype start = skipSpaces(text, afterName + 1, end);
            bool dynamic = false;
            qsizetype stop;
            if (start < end && (text[start] == u'"' || text[start] == u'\'')) {
                const QChar quote = text[start++];
                stop = valueEnd(text, start, end, QStringView(&quote, 1), false, dynamic);
                at = std::min(stop + 1, end);
            } else {
                stop = valueEnd(text, start, end, u">", true, dynamic);
                at = stop;
            }
            take(name, start, stop, dynamic);
        }
        return end;
    }

    qsizetype tag(qsizetype at)
    {
        const qsizetype end = text.size();
        qsizetype nameEnd = at + 1;
        while (nameEnd < end &&
               (text[nameEnd].isLetterOrNumber() || text[nameEnd] == u'-' || text[nameEnd] == u':'))
            ++nameEnd;
        const QString name = text.sliced(at + 1, nameEnd - at - 1).toString().toLower();
        const qsizetype after = attributes(
            nameEnd, false,
            [&](QStringView attribute, qsizetype start, qsizetype stop, bool dynamic) {
                const auto is = [&](QLatin1StringView what) {
                    return attribute.compare(what, Qt::CaseInsensitive) == 0;
                };
                if (name == u"base"_s && is("href"_L1)) {
                    const QString base = undoEntities(text.sliced(start, stop - start)).trimmed();
                    if (isRemote(base) || dynamic)
                        baseRemote = true;
                    else if (base.contains(u'/'))
                        baseFolder = base.left(base.lastIndexOf(u'/') + 1);
                } else if (is("href"_L1) || is("src"_L1) || is("background"_L1) ||
                           is("action"_L1)) {
                    add(start, stop, Reference::Origin::Attribute);
                } else if (is("style"_L1)) {
                    css(start, stop);
                } else if (is("id"_L1) || (name == u"a"_s && is("name"_L1))) {
                    if (dynamic)
                        out.dynamicAnchors = true;
                    else
                        out.anchors.append(undoEntities(text.sliced(start, stop - start)));
                }
            });
        if (name == u"script"_s || name == u"style"_s) {
            qsizetype close = text.indexOf(name == u"script"_s ? u"</script"_s : u"</style"_s,
                                           after, Qt::CaseInsensitive);
            if (close < 0)
                close = end;
            if (name == u"style"_s)
                css(after, close);
            return close;
        }
        return after;
    }

    void include(qsizetype at)
    {
        attributes(at, true, [&](QStringView attribute, qsizetype start, qsizetype stop, bool) {
            if (attribute.compare("file"_L1, Qt::CaseInsensitive) == 0)
                add(start, stop, Reference::Origin::IncludeFile);
            else if (attribute.compare("virtual"_L1, Qt::CaseInsensitive) == 0)
                add(start, stop, Reference::Origin::IncludeVirtual);
        });
    }

    void page()
    {
        const qsizetype end = text.size();
        qsizetype at = 0;
        while (at < end) {
            at = text.indexOf(u'<', at);
            if (at < 0)
                break;
            if (at + 1 >= end)
                break;
            const QChar next = text[at + 1];
            if (next == u'%') {
                at = aspEnd(text, at);
            } else if (startsAt(text, at, "<!--"_L1)) {
                const qsizetype inside = skipSpaces(text, at + 4, end);
                const qsizetype close = text.indexOf(u"-->"_s, at + 4);
                if (startsAt(text, inside, "#include"_L1)) {
                    include(inside + 8);
                    at = close < 0 ? end : close + 3;
                } else if (inside < end && text[inside] == u'[') {
                    at = inside; // a conditional comment: what it holds is markup
                } else {
                    at = close < 0 ? end : close + 3;
                }
            } else if (next.isLetter()) {
                at = tag(at);
            } else {
                ++at;
            }
        }
    }
};

QList<qsizetype> lineStarts(QStringView text)
{
    QList<qsizetype> starts{0};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n' || (c == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
            starts.append(i + 1);
    }
    return starts;
}

// A page as the workers leave it.
struct ScannedPage
{
    PageScan scan;
    QList<std::pair<int, int>> positions; // line and column of each reference
    QString error;
    bool read = false;
};

ScannedPage scanFile(const QString &path)
{
    ScannedPage page;
    const LoadResult loaded = DocumentFile::load(path, SiteSearch::DefaultSizeLimit);
    if (!loaded.ok) {
        page.error = loaded.tooLarge ? tr("文件太大（%1 MB），没有检查")
                                           .arg(double(loaded.fileSize) / (1 << 20), 0, 'f', 1)
                                     : loaded.error;
        return page;
    }
    page.read = true;
    const QString text = QString::fromUtf8(loaded.document.utf8);
    page.scan = scan(text, path.endsWith(u".css"_s, Qt::CaseInsensitive));
    if (page.scan.references.isEmpty())
        return page;
    const QList<qsizetype> starts = lineStarts(text);
    page.positions.reserve(page.scan.references.size());
    for (const Reference &reference : std::as_const(page.scan.references)) {
        const auto line = std::upper_bound(starts.cbegin(), starts.cend(), reference.offset) - 1;
        page.positions.append({int(line - starts.cbegin()) + 1, int(reference.offset - *line) + 1});
    }
    return page;
}

QString percentDecoded(const QString &path)
{
    if (!path.contains(u'%'))
        return path;
    const QByteArray bytes = QByteArray::fromPercentEncoding(path.toUtf8());
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes);
    if (!utf8.hasError())
        return decoded;
    // Old pages escape their GBK bytes.
    QStringDecoder gbk("GB18030");
    return gbk.decode(bytes);
}

bool isMarkupPage(const QString &path)
{
    return !path.endsWith(u".css"_s, Qt::CaseInsensitive);
}

// Files a server asks for by name, never through a link.
bool isServerFile(const QString &fileName)
{
    return fileName.compare(u"global.asa"_s, Qt::CaseInsensitive) == 0 ||
           fileName.compare(u"robots.txt"_s, Qt::CaseInsensitive) == 0 ||
           fileName.compare(u"favicon.ico"_s, Qt::CaseInsensitive) == 0;
}

struct Target
{
    QString relative; // in the site, as on disk; empty when it could not be resolved
    bool sameCase = true;
    bool outside = false;
};

} // namespace

bool isRemote(QStringView value)
{
    if (value.startsWith(u"//"_s) || value.startsWith(u"\\\\"_s))
        return true;
    if (value.isEmpty() || !(value[0].isLetter() && value[0].unicode() < 128))
        return false;
    for (qsizetype i = 1; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u':')
            return true;
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'+' || c == u'.' || c == u'-')))
            return false;
    }
    return false;
}

PageScan scan(QStringView text, bool stylesheet)
{
    Scanner scanner;
    scanner.text = text;
    if (stylesheet)
        scanner.css(0, text.size());
    else
        scanner.page();
    return std::move(scanner.out);
}

QStringList pagePatterns()
{
    return {u"*.asp"_s, u"*.asa"_s, u"*.inc"_s, u"*.htm"_s, u"*.html"_s, u"*.shtml"_s, u"*.css"_s};
}

bool isDefaultPage(const QString &fileName)
{
    const QString name = fileName.toLower();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView base = QStringView(name).left(dot);
    const QStringView suffix = QStringView(name).mid(dot + 1);
    return (base == u"index"_s || base == u"default"_s) &&
           (suffix == u"asp"_s || suffix == u"htm"_s || suffix == u"html"_s ||
            suffix == u"shtml"_s);
}

QString kindName(Problem::Kind kind)
{
    switch (kind) {
    case Problem::Kind::Broken:
        return tr("断开的链接");
    case Problem::Kind::CaseMismatch:
        return tr("大小写不符");
    case Problem::Kind::MissingAnchor:
        return tr("缺少锚点");
    case Problem::Kind::Dynamic:
        return tr("动态链接（未检查）");
    }
    return {};
}

Report check(const QString &folder, const std::atomic_bool *stop,
             const std::function<void(int done, int total)> &progress)
{
    Report report;
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    report.folder = root;
    const QDir rootDir(root);
    SiteSearch::Scope scope;
    scope.folders = {root};
    scope.patterns = {}; // every file: any of them may be linked, or be an orphan
    const QStringList files = SiteSearch::filesOf(scope, stop);

    // The site's files and folders by relative path, and by the same path in lower case.
    QSet<QString> exact;
    QHash<QString, QString> folded;
    QStringList relatives;
    relatives.reserve(files.size());
    for (const QString &file : files) {
        const QString relative = rootDir.relativeFilePath(file);
        relatives.append(relative);
        QString path = relative;
        for (;;) {
            if (exact.contains(path))
                break;
            exact.insert(path);
            folded.insert(path.toLower(), path);
            const qsizetype slash = path.lastIndexOf(u'/');
            if (slash < 0)
                break;
            path.truncate(slash);
        }
    }

    QList<qsizetype> pageIndexes;
    const QStringList patterns = pagePatterns();
    for (qsizetype i = 0; i < files.size(); ++i)
        if (QDir::match(patterns, QFileInfo(files[i]).fileName()))
            pageIndexes.append(i);
    const int total = int(pageIndexes.size());
    report.pages = total;

    QList<ScannedPage> pages(pageIndexes.size());
    {
        QThreadPool pool;
        const int workers = std::max(1, std::min(QThread::idealThreadCount(), total));
        std::atomic_int next = 0;
        std::atomic_int done = 0;
        for (int w = 0; w < workers; ++w)
            pool.start([&] {
                for (;;) {
                    if (stop && stop->load())
                        return;
                    const int index = next.fetch_add(1);
                    if (index >= total)
                        return;
                    pages[index] = scanFile(files[pageIndexes[index]]);
                    const int finished = done.fetch_add(1) + 1;
                    if (progress)
                        progress(finished, total);
                }
            });
        pool.waitForDone();
    }
    if (stop && stop->load()) {
        report.stopped = true;
        return report;
    }

    QHash<QString, qsizetype> pageOf; // relative path -> index in pages
    for (qsizetype p = 0; p < pageIndexes.size(); ++p)
        pageOf.insert(relatives[pageIndexes[p]], p);
    const auto relativeOf = [&](qsizetype p) -> const QString & {
        return relatives[pageIndexes[p]];
    };

    // A path as written, from the folder of `base` (a relative file path) or, starting with
    // "/", from the site's root.
    const auto resolve = [&](const QString &base, const QString &path) -> Target {
        Target target;
        QString joined;
        if (path.startsWith(u'/')) {
            joined = path.mid(1);
        } else {
            const qsizetype slash = base.lastIndexOf(u'/');
            joined = slash < 0 ? path : base.left(slash + 1) + path;
        }
        joined = QDir::cleanPath(joined);
        if (joined.isEmpty() || joined == u"."_s)
            return {u"."_s, true, false};
        if (joined == u".."_s || joined.startsWith(u"../"_s) || QDir::isAbsolutePath(joined)) {
            target.outside = true;
            return target;
        }
        if (exact.contains(joined)) {
            target.relative = joined;
        } else if (const auto it = folded.constFind(joined.toLower()); it != folded.cend()) {
            target.relative = it.value();
            target.sameCase = false;
        } else if (QFileInfo::exists(rootDir.filePath(joined))) {
            target.relative = joined; // hidden, or a link the walk does not follow
        }
        return target;
    };

    struct Split
    {
        QString path; // percent-escapes undone, "\" read as "/"
        QString fragment;
        bool dynamic = false; // ASP code in the path
    };
    const auto split = [](const QString &value) {
        Split out;
        const qsizetype hash = value.indexOf(u'#');
        const qsizetype query = value.indexOf(u'?');
        qsizetype pathEnd = value.size();
        if (hash >= 0)
            pathEnd = hash;
        if (query >= 0 && query < pathEnd)
            pathEnd = query;
        out.path = value.left(pathEnd);
        out.dynamic = out.path.contains(u"<%"_s);
        if (!out.dynamic)
            out.path = percentDecoded(out.path.replace(u'\\', u'/'));
        if (hash >= 0)
            out.fragment = value.mid(hash + 1);
        return out;
    };

    struct Outcome
    {
        QString target; // relative; empty: nothing there
        std::optional<Problem::Kind> kind;
        QString detail;
    };
    // Pages of a folder link to the same few files: each path is resolved once per folder.
    QHash<QString, Outcome> followed;
    const auto follow = [&](const QString &base, const QString &path) -> Outcome {
        if (path.isEmpty())
            return {base, std::nullopt, {}}; // "#name" or "?query": the page itself
        const qsizetype slash = path.startsWith(u'/') ? 0 : base.lastIndexOf(u'/') + 1;
        const QString key = base.left(slash) + u'\n' + path;
        if (const auto it = followed.constFind(key); it != followed.cend())
            return it.value();
        Outcome outcome;
        const Target target = resolve(base, path);
        if (target.outside)
            outcome = {{}, Problem::Kind::Broken, tr("在站点文件夹之外")};
        else if (target.relative.isEmpty())
            outcome = {{}, Problem::Kind::Broken, {}};
        else if (!target.sameCase)
            outcome = {target.relative, Problem::Kind::CaseMismatch, target.relative};
        else
            outcome = {target.relative, std::nullopt, {}};
        followed.insert(key, outcome);
        return outcome;
    };

    QSet<QString> linked;
    QList<QList<Problem>> problems(pages.size());
    const auto addProblem = [&](qsizetype p, qsizetype r, Problem::Kind kind, const QString &detail,
                                const QString &via = {}) {
        const ScannedPage &page = pages[p];
        const Reference &reference = page.scan.references[r];
        problems[p].append({kind, files[pageIndexes[p]], page.positions[r].first,
                            page.positions[r].second, reference.offset, reference.length,
                            reference.value, detail, via});
    };
    const auto isInclude = [](const Reference &reference) {
        return reference.origin == Reference::Origin::IncludeFile ||
               reference.origin == Reference::Origin::IncludeVirtual;
    };

    // The includes first: a file= path is read from the file that holds it, at any depth.
    QList<QList<qsizetype>> includes(pages.size());
    QList<QList<qsizetype>> includedBy(pages.size());
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const ScannedPage &page = pages[p];
        if (!page.read) {
            report.unread.append({files[pageIndexes[p]], page.error});
            continue;
        }
        for (qsizetype r = 0; r < page.scan.references.size(); ++r) {
            const Reference &reference = page.scan.references[r];
            if (!isInclude(reference) || isRemote(reference.value))
                continue;
            ++report.references;
            const Split parts = split(reference.value);
            if (parts.dynamic) {
                addProblem(p, r, Problem::Kind::Dynamic, {});
                continue;
            }
            const Outcome outcome = follow(relativeOf(p), parts.path);
            if (outcome.kind)
                addProblem(p, r, *outcome.kind, outcome.detail);
            if (outcome.target.isEmpty())
                continue;
            linked.insert(outcome.target);
            const qsizetype included = pageOf.value(outcome.target, -1);
            if (included >= 0 && included != p && !includes[p].contains(included)) {
                includes[p].append(included);
                includedBy[included].append(p);
            }
        }
    }

    // Links in an included file are read by the browser from the page that includes it: the
    // pages a file ends up in (itself, when nothing includes it).
    QList<QList<qsizetype>> contexts(pages.size());
    QList<char> state(pages.size(), 0); // 1: being worked out, 2: done
    std::function<QList<qsizetype>(qsizetype)> contextsOf = [&](qsizetype p) -> QList<qsizetype> {
        if (state[p] == 2)
            return contexts[p];
        if (state[p] == 1)
            return {}; // an include loop
        state[p] = 1;
        QList<qsizetype> found;
        QSet<qsizetype> seen;
        for (const qsizetype includer : std::as_const(includedBy[p]))
            for (const qsizetype context : contextsOf(includer))
                if (!seen.contains(context)) {
                    seen.insert(context);
                    found.append(context);
                }
        if (found.isEmpty())
            found = {p};
        state[p] = 2;
        contexts[p] = found;
        return found;
    };

    // A page's anchors are its own and those of the files it includes.
    QHash<qsizetype, std::optional<QSet<QString>>> anchorCache;
    const auto anchorsOf = [&](qsizetype start) -> std::optional<QSet<QString>> {
        if (const auto it = anchorCache.constFind(start); it != anchorCache.cend())
            return it.value();
        QSet<QString> anchors;
        bool known = true;
        QList<qsizetype> todo{start};
        QSet<qsizetype> seen{start};
        while (!todo.isEmpty()) {
            const qsizetype p = todo.takeLast();
            const ScannedPage &page = pages[p];
            if (!page.read || page.scan.dynamicAnchors)
                known = false;
            for (const QString &anchor : page.scan.anchors)
                anchors.insert(anchor);
            for (const qsizetype next : includes[p])
                if (!seen.contains(next)) {
                    seen.insert(next);
                    todo.append(next);
                }
        }
        std::optional<QSet<QString>> result;
        if (known)
            result = std::move(anchors);
        anchorCache.insert(start, result);
        return result;
    };
    const auto lacksAnchor = [&](const QString &target, const QString &fragment) {
        if (fragment.isEmpty() || fragment.contains(u"<%"_s) ||
            fragment.compare(u"top"_s, Qt::CaseInsensitive) == 0 || !isMarkupPage(target))
            return false;
        const qsizetype page = pageOf.value(target, -1);
        if (page < 0)
            return false;
        const std::optional<QSet<QString>> anchors = anchorsOf(page);
        return anchors && !anchors->contains(percentDecoded(fragment));
    };

    for (qsizetype p = 0; p < pages.size(); ++p) {
        const ScannedPage &page = pages[p];
        if (!page.read)
            continue;
        const QList<qsizetype> pageContexts = contextsOf(p);
        // One page from each folder the file is read from: the links resolve alike.
        QList<qsizetype> bases;
        QSet<QString> folders;
        for (const qsizetype context : pageContexts) {
            const QString folder = QFileInfo(relativeOf(context)).path();
            if (!folders.contains(folder)) {
                folders.insert(folder);
                bases.append(context);
            }
        }
        for (qsizetype r = 0; r < page.scan.references.size(); ++r) {
            const Reference &reference = page.scan.references[r];
            if (isInclude(reference) || isRemote(reference.value))
                continue;
            ++report.references;
            const Split parts = split(reference.value);
            if (parts.dynamic) {
                addProblem(p, r, Problem::Kind::Dynamic, {});
                continue;
            }
            bool reported = false;
            for (const qsizetype base : parts.path.isEmpty() ? pageContexts : bases) {
                const Outcome outcome = follow(relativeOf(base), parts.path);
                const auto note = [&](Problem::Kind kind, const QString &detail) {
                    addProblem(p, r, kind, detail, base == p ? QString() : relativeOf(base));
                    reported = true;
                };
                if (outcome.kind && !reported)
                    note(*outcome.kind, outcome.detail);
                if (outcome.target.isEmpty())
                    continue;
                if (outcome.target != relativeOf(p) && outcome.target != relativeOf(base))
                    linked.insert(outcome.target);
                if (!reported && lacksAnchor(outcome.target, parts.fragment))
                    note(Problem::Kind::MissingAnchor, parts.fragment);
            }
        }
    }

    for (QList<Problem> &list : problems) {
        std::stable_sort(list.begin(), list.end(),
                         [](const Problem &a, const Problem &b) { return a.offset < b.offset; });
        report.problems += list;
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString name = QFileInfo(relatives[i]).fileName();
        if (!linked.contains(relatives[i]) && !isDefaultPage(name) && !isServerFile(name))
            report.orphans.append(files[i]);
    }
    return report;
}

} // namespace SiteCheck
