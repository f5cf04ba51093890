/*
 * Checks the pages of a site folder for references that lead nowhere, and finds files that nothing
 * refers to. check() lists the files into an index, then lets workers read the pages: scan()
 * extracts references and anchors, and a Resolver looks each local path up in the index. Once all
 * workers are done, one thread handles the includes, reads included files again from the point of
 * view of the pages they end up in, and compares #names with the anchors collected. The index is
 * only read while the workers run; the set of linked files is merged under a mutex.
 */
#include "core/SiteCheck.h"

#include "core/DocumentFile.h"
#include "core/SiteSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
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

// ASCII letters compared without case; `what` is lower case.
bool sameWord(QStringView text, QLatin1StringView what)
{
    if (text.size() != what.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        // Only A to Z are folded, by adding 32 ('A' 65 becomes 'a' 97), so no other Unicode letter
        // can turn into an ASCII one and match.
        if (c >= u'A' && c <= u'Z')
            c += u'a' - u'A';
        if (c != char16_t(uchar(what[i].toLatin1())))
            return false;
    }
    return true;
}

bool startsAt(QStringView text, qsizetype at, QLatin1StringView what)
{
    // The length is tested first because sliced() must not be asked for text past the end.
    return at + what.size() <= text.size() && sameWord(text.sliced(at, what.size()), what);
}

bool isSpace(QChar c)
{
    // The blanks HTML knows. QChar::isSpace() would also accept a no-break space, which belongs to
    // a value.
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
    // The search starts after the "<%", so the "%" of "<%>" is not used twice.
    const qsizetype close = text.indexOf(u"%>"_s, at + 2);
    return close < 0 ? text.size() : close + 2;
}

// Where a value that started at `at` ends: at the first of `stops` outside ASP blocks, or at
// `end`. Sets `dynamic` when an ASP block was passed over.
qsizetype valueEnd(QStringView text, qsizetype at, qsizetype end, QChar stop, bool stopAtSpace,
                   bool &dynamic)
{
    // Returns the position of the stop character, not the one after it. In href="a<%= "x" %>.asp"
    // the quotes inside the block are passed over and the value ends at the last one.
    while (at < end) {
        const QChar c = text[at];
        if (c == u'<' && at + 1 < end && text[at + 1] == u'%') {
            dynamic = true;
            // A block may run on past `end`, for example when `end` is the end of a style
            // attribute.
            at = std::min(aspEnd(text, at), end);
            continue;
        }
        if (c == stop || (stopAtSpace && isSpace(c)))
            return at;
        ++at;
    }
    return end;
}

QString undoEntities(QStringView raw)
{
    // Only &amp; is undone, as in "a.asp?x=1&amp;y=2"; other entities stay as written.
    QString value = raw.toString();
    if (value.contains(u'&'))
        value.replace(u"&amp;"_s, u"&"_s, Qt::CaseInsensitive);
    return value;
}

// One pass over one text, gathering references and anchors in `out`. `text` is only a view, so the
// string behind it must outlive the scanner. page() finds the markup and hands it to tag(),
// include() and css(), which all record through add(). A <base> changes how the references after
// it are recorded.
struct Scanner
{
    QStringView text;
    PageScan out;
    bool baseRemote = false;
    QString baseFolder; // a local <base href>, as a prefix of relative references

    void add(qsizetype start, qsizetype end, Reference::Origin origin)
    {
        // Under a remote or computed base the links cannot be followed on disk, so they are
        // dropped. Includes are read by the server, which knows nothing of <base>, and so are
        // kept.
        if (baseRemote && origin != Reference::Origin::IncludeFile &&
            origin != Reference::Origin::IncludeVirtual)
            return;
        // The value is cleaned, but offset and length describe the raw text: "a&amp;b" has a value
        // of 3 characters and a length of 7.
        QString value = undoEntities(text.sliced(start, end - start)).trimmed();
        if (value.isEmpty())
            return;
        // Rooted paths, "#name" and remote addresses do not depend on the base folder and are left
        // as they are.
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
                // Comments are jumped over, so a url() inside one is not reported. An open comment
                // takes the rest of the range.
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
                    stop = valueEnd(text, start, end, quote, false, dynamic);
                } else {
                    stop = valueEnd(text, start, end, u')', false, dynamic);
                    // Blanks before the ")" are not part of an unquoted address.
                    while (stop > start && isSpace(text[stop - 1]))
                        --stop;
                }
                add(start, stop, Reference::Origin::Css);
                // Goes on at the closing quote or ")", which the loop then passes as an ordinary
                // character.
                at = std::max(stop, at + 4);
                continue;
            }
            if (c == u'@' && startsAt(text, at, "@import"_L1)) {
                qsizetype start = skipSpaces(text, at + 7, end);
                if (start < end && (text[start] == u'"' || text[start] == u'\'')) {
                    const QChar quote = text[start++];
                    bool dynamic = false;
                    const qsizetype stop = valueEnd(text, start, end, quote, false, dynamic);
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
        // `take` also receives whether the value holds ASP code. It is called only for attributes
        // with a value; a bare one such as "checked" is passed over. With `comment` set the end is
        // "-->" instead of ">", which is what an include directive needs.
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
            // Stray characters between attributes, such as the "/" of "<br />", are skipped one at
            // a time.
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
                stop = valueEnd(text, start, end, quote, false, dynamic);
                // Past the closing quote, or the next round would meet it as a stray character.
                at = std::min(stop + 1, end);
            } else {
                // An unquoted value ends at a blank or ">". The position stays on that character,
                // so the loop still sees the ">" that ends the tag.
                stop = valueEnd(text, start, end, u'>', true, dynamic);
                at = stop;
            }
            take(name, start, stop, dynamic);
        }
        return end;
    }

    qsizetype tag(qsizetype at)
    {
        // Returns where page() goes on reading. `at` is the "<", and the caller has checked that a
        // letter follows.
        const qsizetype end = text.size();
        qsizetype nameEnd = at + 1;
        while (nameEnd < end &&
               (text[nameEnd].isLetterOrNumber() || text[nameEnd] == u'-' || text[nameEnd] == u':'))
            ++nameEnd;
        const QStringView name = text.sliced(at + 1, nameEnd - at - 1);
        const bool isBase = sameWord(name, "base"_L1);
        const bool isAnchor = sameWord(name, "a"_L1);
        const bool isScript = sameWord(name, "script"_L1);
        const bool isStyle = sameWord(name, "style"_L1);
        const qsizetype after = attributes(
            nameEnd, false,
            [&](QStringView attribute, qsizetype start, qsizetype stop, bool dynamic) {
                const auto is = [&](QLatin1StringView what) { return sameWord(attribute, what); };
                if (isBase && is("href"_L1)) {
                    const QString base = undoEntities(text.sliced(start, stop - start)).trimmed();
                    // A base computed by ASP code is treated like a remote one, since its folder
                    // cannot be known here.
                    if (isRemote(base) || dynamic)
                        baseRemote = true;
                    else if (base.contains(u'/'))
                        baseFolder = base.left(base.lastIndexOf(u'/') + 1);
                } else if (is("href"_L1) || is("src"_L1) || is("background"_L1) ||
                           is("action"_L1)) {
                    add(start, stop, Reference::Origin::Attribute);
                } else if (is("style"_L1)) {
                    css(start, stop);
                } else if (is("id"_L1) || (isAnchor && is("name"_L1))) {
                    // Any element's id is an anchor, but a name only on <a>: form fields have
                    // names too.
                    if (dynamic)
                        out.dynamicAnchors = true;
                    else
                        out.anchors.append(undoEntities(text.sliced(start, stop - start)));
                }
            });
        // The contents are skipped as markup, so a "<" in a script does not open a tag; a style's
        // contents are read as CSS first. The position returned is that of the end tag, and page()
        // steps over it because "/" is not a letter.
        if (isScript || isStyle) {
            qsizetype close =
                text.indexOf(isScript ? u"</script"_s : u"</style"_s, after, Qt::CaseInsensitive);
            if (close < 0)
                close = end;
            if (isStyle)
                css(after, close);
            return close;
        }
        return after;
    }

    void include(qsizetype at)
    {
        // The two kinds are told apart by origin only; a Resolver follows both by the same path
        // rule.
        attributes(at, true, [&](QStringView attribute, qsizetype start, qsizetype stop, bool) {
            if (sameWord(attribute, "file"_L1))
                add(start, stop, Reference::Origin::IncludeFile);
            else if (sameWord(attribute, "virtual"_L1))
                add(start, stop, Reference::Origin::IncludeVirtual);
        });
    }

    void page()
    {
        const qsizetype end = text.size();
        qsizetype at = 0;
        while (at < end) {
            // Jumps from one "<" to the next, and what follows it decides: ASP code is skipped
            // whole, a comment is skipped unless it is an include or a conditional one, a letter
            // opens a tag, and anything else is passed over. Links and tags written out by ASP
            // code are therefore not seen.
            at = text.indexOf(u'<', at);
            if (at < 0)
                break;
            if (at + 1 >= end)
                break;
            const QChar next = text[at + 1];
            if (next == u'%') {
                at = aspEnd(text, at);
            } else if (next == u'!' && startsAt(text, at, "<!--"_L1)) {
                const qsizetype inside = skipSpaces(text, at + 4, end);
                const qsizetype close = text.indexOf(u"-->"_s, at + 4);
                if (startsAt(text, inside, "#include"_L1)) {
                    // 8 is the length of "#include". The position include() reaches is not used;
                    // reading goes on after the "-->" found above.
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

QString percentDecoded(const QString &path)
{
    // UTF-8 is tried first because its rules are strict enough to reject most GBK text. "%C4%E3"
    // gives the bytes C4 E3, which are not valid UTF-8, and so becomes 你. hasError() tells
    // something only after the decoding has run.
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

// Three results besides a plain hit: `outside` for a path that leaves the site, an empty
// `relative` for nothing found, and `sameCase` false when only the spelling in another case
// exists.
struct Target
{
    QString relative; // in the site, as on disk; empty when it could not be resolved
    bool sameCase = true;
    bool outside = false;
};

// A target and a kind can both be set: a case mismatch still names the file meant, which then
// counts as linked.
struct Outcome
{
    QString target; // relative; empty: nothing there
    std::optional<Problem::Kind> kind;
    QString detail;
};

// A reference's parts: the path (percent-escapes undone, "\" read as "/") and the #name.
struct Split
{
    QString path;
    QString fragment;
    bool dynamic = false; // ASP code in the path
};

// For "a%20b.asp?x=1#top" the "#" is at 13 and the "?" at 9, so the path is "a b.asp" and the
// fragment "top". A "?" after the "#" belongs to the fragment. Percent-escapes are undone after
// the cut, so an escaped "#" or "?" stays in the file name.
Split split(const QString &value)
{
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
}

// The site's files and folders by relative path, and by the same path in lower case; read
// by every worker, written by none.
struct SiteIndex
{
    // `folded` holds one spelling for a lower-case path: where two files differ only in case, the
    // one added last. It is consulted only after `exact` has failed.
    QDir root;
    QSet<QString> exact;
    QHash<QString, QString> folded;

    // A path as written, from the folder of `base` (a relative file path) or, starting with
    // "/", from the site's root.
    Target resolve(const QString &base, const QString &path) const
    {
        Target target;
        QString joined;
        if (path.startsWith(u'/')) {
            joined = path.mid(1);
        } else {
            const qsizetype slash = base.lastIndexOf(u'/');
            joined = slash < 0 ? path : base.left(slash + 1) + path;
        }
        // From "news/a.asp", "../img/x.gif" becomes "news/../img/x.gif" and then "img/x.gif".
        // cleanPath() also removes a closing slash, so "news/" is looked up as the folder "news".
        // Any ".." still in front afterwards means that the path climbs out of the site.
        joined = QDir::cleanPath(joined);
        // The site's root itself, as in a link to "/"; it is not in the index but always counts as
        // found.
        if (joined.isEmpty() || joined == u"."_s)
            return {u"."_s, true, false};
        if (joined == u".."_s || joined.startsWith(u"../"_s) || QDir::isAbsolutePath(joined)) {
            target.outside = true;
            return target;
        }
        // The order matters: the exact spelling wins over one in another case, and the disk is
        // asked only when the index knows neither.
        if (exact.contains(joined)) {
            target.relative = joined;
        } else if (const auto it = folded.constFind(joined.toLower()); it != folded.cend()) {
            target.relative = it.value();
            target.sameCase = false;
        } else if (QFileInfo::exists(root.filePath(joined))) {
            target.relative = joined; // hidden, or a link the walk does not follow
        }
        return target;
    }
};

// Resolves paths against the index, each once per folder: a folder's pages link to the same
// few files. One per thread.
class Resolver
{
public:
    // Keeps a reference to the index, which must therefore outlive the resolver.
    explicit Resolver(const SiteIndex &index) : m_index(index) {}

    Outcome follow(const QString &base, const QString &path)
    {
        if (path.isEmpty())
            return {base, std::nullopt, {}}; // "#name" or "?query": the page itself
        // The key is the folder of `base`, a line feed and the path. The line feed keeps "a/" with
        // "b/c" apart from "a/b/" with "c". A path starting with "/" does not depend on the
        // folder, so its key has an empty folder part and serves all pages.
        const qsizetype slash = path.startsWith(u'/') ? 0 : base.lastIndexOf(u'/') + 1;
        const QString key = base.left(slash) + u'\n' + path;
        if (const auto it = m_cache.constFind(key); it != m_cache.cend())
            return it.value();
        Outcome outcome;
        const Target target = m_index.resolve(base, path);
        // An outside path is tested first, since its `relative` is empty as well and it would
        // otherwise lose its explanation.
        if (target.outside)
            outcome = {{}, Problem::Kind::Broken, tr("在站点文件夹之外")};
        else if (target.relative.isEmpty())
            outcome = {{}, Problem::Kind::Broken, {}};
        else if (!target.sameCase)
            outcome = {target.relative, Problem::Kind::CaseMismatch, target.relative};
        else
            outcome = {target.relative, std::nullopt, {}};
        m_cache.insert(key, outcome);
        return outcome;
    }

private:
    const SiteIndex &m_index;
    QHash<QString, Outcome> m_cache;
};

struct Located
{
    Reference reference;
    int line = 0;
    int column = 0;
};

// A #name to look for once every page's anchors are known.
struct AnchorCheck
{
    // The problem is made ready beforehand and reported only if the target turns out to lack the
    // name.
    QString target;
    QString fragment;
    Problem problem;
};

// A page as the workers leave it: its references resolved from its own folder, not kept.
struct ScannedPage
{
    // While `read` is false, `error` says why and the lists are empty. Workers fill one of these
    // for each page, and check() later adds the includes to `references`.
    bool read = false;
    QString error;
    QStringList anchors;
    bool dynamicAnchors = false;
    QList<Located> includes;
    QList<Problem> problems;
    QList<AnchorCheck> anchorChecks;
    int references = 0;
};

bool isInclude(const Reference &reference)
{
    return reference.origin == Reference::Origin::IncludeFile ||
           reference.origin == Reference::Origin::IncludeVirtual;
}

// Reads a page; its includes are kept, its other references handed to `links`.
bool readPage(const QString &path, ScannedPage &page,
              const std::function<void(QList<Located> &&links)> &links)
{
    // On failure the reason is left in page.error and `links` is not called. On success `links` is
    // called exactly once, even with an empty list, before the function returns.
    const LoadResult loaded = DocumentFile::load(path, SiteSearch::DefaultSizeLimit);
    if (!loaded.ok) {
        page.error = loaded.tooLarge ? tr("文件太大（%1 MB），没有检查")
                                           .arg(double(loaded.fileSize) / (1 << 20), 0, 'f', 1)
                                     : loaded.error;
        return false;
    }
    page.read = true;
    const QString text = QString::fromUtf8(loaded.document.utf8);
    PageScan scanned = scan(text, path.endsWith(u".css"_s, Qt::CaseInsensitive));
    page.anchors = std::move(scanned.anchors);
    page.dynamicAnchors = scanned.dynamicAnchors;
    page.includes.clear();
    QList<Located> others;
    others.reserve(scanned.references.size());
    // The references come in text order: lines are counted on the way.
    qsizetype at = 0;
    qsizetype lineStart = 0;
    int line = 1;
    for (Reference &reference : scanned.references) {
        for (; at < reference.offset; ++at) {
            const QChar c = text[at];
            // A CR LF pair is counted once, at its LF; a CR on its own counts as a line end too.
            // Line and column both start at 1.
            if (c == u'\n' || (c == u'\r' && (at + 1 >= text.size() || text[at + 1] != u'\n'))) {
                ++line;
                lineStart = at + 1;
            }
        }
        Located located{std::move(reference), line, int(reference.offset - lineStart) + 1};
        if (isInclude(located.reference))
            page.includes.append(std::move(located));
        else
            others.append(std::move(located));
    }
    links(std::move(others));
    return true;
}

// Resolves the links of the file `path` (not its includes) as read from the pages `bases`
// (one of each folder it is read from) and `selves` (every page it is read from, for "#name"
// alone), relative paths all; `own` is its own relative path.
void resolveLinks(const QString &path, const QString &own, const QList<Located> &links,
                  const QStringList &bases, const QStringList &selves, Resolver &resolver,
                  QSet<QString> &linked, ScannedPage &page)
{
    for (const Located &link : links) {
        const QString &value = link.reference.value;
        // Remote addresses are neither checked nor counted in the report's number of references.
        if (isRemote(value))
            continue;
        ++page.references;
        // The common part of whatever is reported for this link; the branches below change the
        // kind and add the details.
        const Problem base{
            Problem::Kind::Broken, path,  link.line, link.column, link.reference.offset,
            link.reference.length, value, {},        {}};
        const Split parts = split(value);
        if (parts.dynamic) {
            Problem problem = base;
            problem.kind = Problem::Kind::Dynamic;
            page.problems.append(problem);
            continue;
        }
        // A path depends only on the folder it is read from, so one page of each folder is enough.
        // An empty path means the page itself, so there all pages matter.
        for (const QString &from : parts.path.isEmpty() ? selves : bases) {
            const Outcome outcome = resolver.follow(from, parts.path);
            Problem problem = base;
            if (from != own)
                problem.via = from;
            // A link from a file to itself, or to the page it is part of, does not count:
            // otherwise a page that links only to itself would not be listed as an orphan.
            if (!outcome.target.isEmpty() && outcome.target != own && outcome.target != from)
                linked.insert(outcome.target);
            if (outcome.kind) {
                problem.kind = *outcome.kind;
                problem.detail = outcome.detail;
                page.problems.append(problem);
                break; // one problem a reference
            }
            // Browsers go to the top of the page for "#top" without any anchor, and a name made by
            // ASP code cannot be compared.
            if (!parts.fragment.isEmpty() && !parts.fragment.contains(u"<%"_s) &&
                parts.fragment.compare(u"top"_s, Qt::CaseInsensitive) != 0 &&
                isMarkupPage(outcome.target)) {
                problem.kind = Problem::Kind::MissingAnchor;
                problem.detail = parts.fragment;
                // Put off, because the target may not have been read yet, by this worker or
                // another.
                page.anchorChecks.append({outcome.target, parts.fragment, problem});
            }
        }
    }
}

} // namespace

bool isRemote(QStringView value)
{
    // Two backslashes count like "//", as split() would read them the same way.
    if (value.startsWith(u"//"_s) || value.startsWith(u"\\\\"_s))
        return true;
    if (value.isEmpty() || !(value[0].isLetter() && value[0].unicode() < 128))
        return false;
    // Looks for a scheme: letters, digits, "+", "." and "-" up to a colon. "mailto:x" is therefore
    // remote and goes unchecked, while "a/b:c" stops at the "/" and is local.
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
    // The result holds its own strings, but offsets refer to `text`: a caller needs the same text
    // to turn them into lines.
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
    // These are the files that are opened and scanned. Files of other kinds are still known to the
    // index and can be link targets or orphans.
    return {u"*.asp"_s, u"*.asa"_s, u"*.inc"_s, u"*.htm"_s, u"*.html"_s, u"*.shtml"_s, u"*.css"_s};
}

bool isDefaultPage(const QString &fileName)
{
    const QString name = fileName.toLower();
    // The last dot counts: "index.asp.bak" has the base "index.asp" and is no default page.
    // check() keeps default pages out of the orphans, as a server sends them for the folder's
    // address.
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
    // `stop` and `progress` may both be empty. The work runs in stages that depend on each other:
    // index, workers, includes, second reading, anchors, orphans. Reordering them would make a
    // later stage use incomplete data.
    Report report;
    const QString rootPath = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    report.folder = rootPath;
    SiteIndex index;
    index.root = QDir(rootPath);
    SiteSearch::Scope scope;
    scope.folders = {rootPath};
    scope.patterns = {}; // every file: any of them may be linked, or be an orphan
    const QStringList files = SiteSearch::filesOf(scope, stop);

    QStringList relatives;
    relatives.reserve(files.size());
    for (const QString &file : files) {
        const QString relative = index.root.relativeFilePath(file);
        relatives.append(relative);
        QString path = relative;
        // Adds the file and then its folders, so that links to folders resolve: "a/b/c.asp" adds
        // itself, "a/b" and "a". A path already present ends the loop, because its parents were
        // added along with it.
        for (;;) {
            if (index.exact.contains(path))
                break;
            index.exact.insert(path);
            index.folded.insert(path.toLower(), path);
            const qsizetype slash = path.lastIndexOf(u'/');
            if (slash < 0)
                break;
            path.truncate(slash);
        }
    }

    // Two numberings are in use from here on: `i` counts all files, `p` only the pages.
    // pageIndexes maps p to i, and relativeOf() and pathOf() do so for the names.
    QList<qsizetype> pageIndexes;
    const QStringList patterns = pagePatterns();
    for (qsizetype i = 0; i < files.size(); ++i)
        if (QDir::match(patterns, QFileInfo(files[i]).fileName()))
            pageIndexes.append(i);
    const int total = int(pageIndexes.size());
    report.pages = total;
    const auto relativeOf = [&](qsizetype p) -> const QString & {
        return relatives[pageIndexes[p]];
    };
    const auto pathOf = [&](qsizetype p) -> const QString & { return files[pageIndexes[p]]; };

    // Each page read and its links resolved from its own folder on the workers; what is kept
    // is what was found, not the references.
    QList<ScannedPage> pages(pageIndexes.size());
    QSet<QString> linked;
    QMutex linkedLock;
    {
        QThreadPool pool;
        // At least one worker, even for a site without pages; it finds nothing to take and ends.
        const int workers = std::max(1, std::min(QThread::idealThreadCount(), total));
        std::atomic_int next = 0;
        std::atomic_int done = 0;
        for (int w = 0; w < workers; ++w)
            pool.start([&] {
                Resolver resolver(index);
                QSet<QString> found;
                for (;;) {
                    if (stop && stop->load())
                        break;
                    // The atomic counter gives a page number to one worker only. `pages` has its
                    // full size beforehand, so the workers write to separate elements and need no
                    // lock for them.
                    const int p = next.fetch_add(1);
                    if (p >= total)
                        break;
                    ScannedPage &page = pages[p];
                    const QString &own = relativeOf(p);
                    readPage(pathOf(p), page, [&](QList<Located> &&links) {
                        resolveLinks(pathOf(p), own, links, {own}, {own}, resolver, found, page);
                    });
                    const int finished = done.fetch_add(1) + 1;
                    // Runs on a worker thread, possibly on several at once, and the numbers may
                    // arrive out of order.
                    if (progress)
                        progress(finished, total);
                }
                // The worker's own set is merged once at its end, so the lock is not taken for
                // each link.
                const QMutexLocker locker(&linkedLock);
                linked.unite(found);
            });
        // The workers use local variables by reference, so nothing below may run, and the block
        // may not be left, before they have ended.
        pool.waitForDone();
    }
    if (stop && stop->load()) {
        // The half-finished findings are discarded: a stopped report has only its folder and page
        // count. After this point `stop` is not looked at again.
        report.stopped = true;
        return report;
    }

    QHash<QString, qsizetype> pageOf; // relative path -> index in pages
    for (qsizetype p = 0; p < pageIndexes.size(); ++p)
        pageOf.insert(relativeOf(p), p);
    Resolver resolver(index);

    // The includes: a file= path is read from the file that holds it, at any depth.
    QList<QList<Problem>> includeProblems(pages.size());
    // The include graph in both directions: `includes` serves the anchors further down,
    // `includedBy` the search for the pages a file ends up in.
    QList<QList<qsizetype>> includes(pages.size());
    QList<QList<qsizetype>> includedBy(pages.size());
    for (qsizetype p = 0; p < pages.size(); ++p) {
        ScannedPage &page = pages[p];
        if (!page.read) {
            report.unread.append({pathOf(p), page.error});
            continue;
        }
        for (const Located &include : std::as_const(page.includes)) {
            const Reference &reference = include.reference;
            if (isRemote(reference.value))
                continue;
            ++page.references;
            Problem problem{Problem::Kind::Broken,
                            pathOf(p),
                            include.line,
                            include.column,
                            reference.offset,
                            reference.length,
                            reference.value,
                            {},
                            {}};
            const Split parts = split(reference.value);
            if (parts.dynamic) {
                problem.kind = Problem::Kind::Dynamic;
                includeProblems[p].append(problem);
                continue;
            }
            const Outcome outcome = resolver.follow(relativeOf(p), parts.path);
            if (outcome.kind) {
                problem.kind = *outcome.kind;
                problem.detail = outcome.detail;
                includeProblems[p].append(problem);
            }
            // A case mismatch has a target and goes on: the file counts as linked and as included
            // besides being reported.
            if (outcome.target.isEmpty())
                continue;
            linked.insert(outcome.target);
            const qsizetype included = pageOf.value(outcome.target, -1);
            // Files that are not pages give -1 and stay out of the graph, as do a file including
            // itself and a second include of the same file.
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
    // Climbs from a file to the pages that include it and remembers the result. If a.asp includes
    // b.inc and b.inc includes c.inc, the contexts of c.inc are those of b.inc, which are {a.asp}.
    // A file whose includers yield nothing, as at the top or within a loop, is its own context.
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
    for (qsizetype p = 0; p < pages.size(); ++p) {
        ScannedPage &page = pages[p];
        if (!page.read || includedBy[p].isEmpty())
            continue;
        const QList<qsizetype> pageContexts = contextsOf(p);
        // The workers already resolved the links from this very file, so their result stands.
        if (pageContexts == QList<qsizetype>{p})
            continue;
        // Read again, its links resolved from the pages it is part of.
        QStringList selves;
        // With the contexts a.asp, b.asp and news/c.asp, `selves` gets all three, while `bases`
        // gets a.asp and news/c.asp, one for each folder.
        QStringList bases;
        QSet<QString> folders;
        for (const qsizetype context : pageContexts) {
            selves.append(relativeOf(context));
            const QString folderOf = QFileInfo(relativeOf(context)).path();
            if (!folders.contains(folderOf)) {
                folders.insert(folderOf);
                bases.append(relativeOf(context));
            }
        }
        ScannedPage again;
        readPage(pathOf(p), again, [&](QList<Located> &&links) {
            resolveLinks(pathOf(p), relativeOf(p), links, bases, selves, resolver, linked, again);
        });
        // Only the findings about links are replaced. Anchors, includes and the count of
        // references stay from the first reading, so nothing is counted twice. Files that the
        // first reading found from the file's own folder also remain in `linked`.
        page.problems = std::move(again.problems);
        page.anchorChecks = std::move(again.anchorChecks);
    }

    // A page's anchors are its own and those of the files it includes.
    QHash<qsizetype, std::optional<QSet<QString>>> anchorCache;
    // Returns nothing when the anchors cannot be fully known, because the page or a file it
    // includes was not read or has computed names; no missing anchor is reported then. `seen` ends
    // the walk when includes form a loop.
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
            if (!page.read || page.dynamicAnchors)
                known = false;
            for (const QString &anchor : page.anchors)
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

    for (qsizetype p = 0; p < pages.size(); ++p) {
        ScannedPage &page = pages[p];
        QList<Problem> list = includeProblems[p] + page.problems;
        for (const AnchorCheck &check : std::as_const(page.anchorChecks)) {
            // Targets that are not pages, such as folders or images, have no anchors to compare.
            const qsizetype target = pageOf.value(check.target, -1);
            if (target < 0)
                continue;
            const std::optional<QSet<QString>> anchors = anchorsOf(target);
            const auto sameReference = [&check](const Problem &problem) {
                // The offset identifies the reference. A link read from several pages may have
                // left several checks, and at most one of them is reported.
                return problem.offset == check.problem.offset;
            };
            // The link's name is compared with its percent-escapes undone and with case respected,
            // while the report shows it as written.
            if (anchors && !anchors->contains(percentDecoded(check.fragment)) &&
                std::none_of(list.cbegin(), list.cend(), sameReference))
                list.append(check.problem);
        }
        // Includes, links and anchors were appended in groups; sorting by offset puts them back in
        // the order of the text.
        std::stable_sort(list.begin(), list.end(),
                         [](const Problem &a, const Problem &b) { return a.offset < b.offset; });
        report.problems += list;
        report.references += page.references;
    }
    // Covers all files, not only pages. `linked` holds names as spelled on disk, so a plain lookup
    // is enough even for links written in another case. A link to a folder does not cover the
    // files in it.
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString name = QFileInfo(relatives[i]).fileName();
        if (!linked.contains(relatives[i]) && !isDefaultPage(name) && !isServerFile(name))
            report.orphans.append(files[i]);
    }
    return report;
}

} // namespace SiteCheck
