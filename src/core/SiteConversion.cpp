/*
 * Re-encodes the web files of a site folder in two stages that meet in a Plan. plan() walks the
 * folder, scans each file into a Scan, then makes a second pass over all the scans, since a file's
 * byte-order mark and its include warnings depend on which other files include it or are included.
 * execute() trusts no text from the plan: it reads each file again, compares its digest, and
 * reapplies the planned edits to what it decodes. All copies are made in a first loop and all
 * writes in a second, so stopping or failing during the copying leaves the site untouched.
 */
#include "core/SiteConversion.h"

#include "core/DocumentFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace SiteConversion {

namespace {

using Kind = Note::Kind;

QString tr(const char *text)
{
    return QCoreApplication::translate("SiteConversion", text);
}

// Takes what follows the last dot, so "menu.min.JS" gives "js"; a name without a dot gives an
// empty string, which is in none of the lists it is compared with.
QString extensionOf(const QString &fileName)
{
    return QFileInfo(fileName).suffix().toLower();
}

// The folders this conversion makes beside a site: never entered, never converted.
bool isBackupFolder(const QString &name)
{
    // Must stay in step with the names backupFolderFor builds: eight digits, six digits, then
    // perhaps "-2" or higher. Backups lie beside the site, so they turn up here when the folder
    // being planned is a parent of the site.
    static const QRegularExpression pattern(uR"(^.*-编码备份-\d{8}-\d{6}(-\d+)?$)"_s);
    return pattern.match(name).hasMatch();
}

QByteArray digestOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Lists the files under `root` + `relative` (sorted later) and the folders that could not be
// read, as rows of their own.
void walk(const QString &root, const QString &relative, QStringList &files,
          QList<FileRow> &unreadable)
{
    const QDir dir(relative.isEmpty() ? root : root + u'/' + relative);
    // Listing a folder needs the read permission and reaching its entries needs the execute one.
    // Without this test a closed folder would look like an empty one and vanish from the plan.
    if (!QFileInfo(dir.path()).isReadable() || !QFileInfo(dir.path()).isExecutable()) {
        FileRow row;
        row.path = relative + u'/';
        row.notes.append({Kind::Unreadable, tr("无法读取这个文件夹")});
        unreadable.append(row);
        return;
    }
    // QDir::System also lists links whose target is gone, so these reach scanFile and get a row
    // like other links.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        const QString path = relative.isEmpty() ? name : relative + u'/' + name;
        if (name.startsWith(u'.'))
            continue;
        // isDir() follows links, so a link to a folder fails this test and the next one and is
        // dropped, which keeps the recursion from running in circles. A link to a file passes the
        // second test, and scanFile reports it.
        if (entry.isDir() && !entry.isSymLink()) {
            if (!isBackupFolder(name))
                walk(root, path, files, unreadable);
        } else if (!entry.isDir() && isWebFile(name)) {
            files.append(path);
        }
    }
}

// A file as the first pass sees it, with what the second needs to decide the rest.
struct Scan
{
    FileRow row;
    // Root, slash and relative path: the key under which plan() looks up included files.
    QString absolute;
    QStringList includes;         // absolute paths of the files an ASP file includes
    QStringList includeNames;     // as the directives write them
    // This and the next two fields are set only at the end of scanFile; for a skipped file they
    // keep their defaults.
    bool asciiAfter = false;      // the converted text is ASCII only
    bool sameWithoutMark = false; // the converted text without a mark is the file's bytes
    bool hadMark = false;
    bool skipped() const { return row.skipped(); }
};

// The files an ASP page includes: <!--#include file="…"--> from its own folder,
// <!--#include virtual="/…"--> from the site's.
void readIncludes(const QString &root, const QString &relative, QByteArrayView utf8, Scan &scan)
{
    // Group 2 holds the opening quote, or nothing, and \2 demands the same at the end, so unquoted
    // paths match too. Group 3 is the path.
    static const QRegularExpression directive(
        uR"(<!--\s*#\s*include\s+(file|virtual)\s*=\s*(["']?)([^"'>]+?)\2\s*-->)"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromUtf8(utf8);
    const QString pageFolder = QFileInfo(relative).path();
    for (auto it = directive.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString target = m.captured(3).trimmed();
        target.replace(u'\\', u'/');
        // A virtual path without a leading slash is resolved from the page's folder, just as a
        // file path is.
        const bool fromSite = m.captured(1).compare(u"virtual"_s, Qt::CaseInsensitive) == 0 &&
                              target.startsWith(u'/');
        const QString base = fromSite ? root : root + u'/' + pageFolder;
        // cleanPath makes the text comparable with Scan::absolute: page "a/b.asp" including
        // "../inc/x.inc" gives root/a/../inc/x.inc, then root/inc/x.inc. Both lists grow together,
        // because plan() uses one index for the path and for the name it shows.
        scan.includes.append(QDir::cleanPath(base + u'/' + target));
        scan.includeNames.append(m.captured(3).trimmed());
    }
}

// Same family: UTF-8 with and without a mark, GBK and GB18030.
QString familyKey(const Encodings::CharsetDeclaration &declaration)
{
    // A label that maps to no known encoding forms a family of its own, so it conflicts with any
    // other label.
    if (!declaration.encoding)
        return declaration.label.toLower();
    if (declaration.encoding->isUtf8())
        return u"utf-8"_s;
    if (declaration.encoding->isGb())
        return u"gbk"_s;
    return declaration.encoding->name().toLower();
}

// Keeps the first label seen of each family, the two lists running in parallel. Declarations of
// GBK, GB18030 and UTF-8 make two families, and the note names GBK and UTF-8; GBK and GB18030
// alone give no note.
std::optional<Note> mixedDeclarations(QByteArrayView utf8)
{
    QStringList families;
    QStringList labels;
    for (const Encodings::CharsetDeclaration &declaration : Encodings::charsetDeclarations(utf8)) {
        const QString family = familyKey(declaration);
        if (!families.contains(family)) {
            families.append(family);
            labels.append(declaration.label);
        }
    }
    if (families.size() < 2)
        return std::nullopt;
    return Note{Kind::MixedDeclarations,
                tr("声明了不同的字符集：%1").arg(labels.join(QStringLiteral("、")))};
}

// Each early return adds a note whose kind skips the file, so the row is settled at that point.
// Returns before `decoded` is set also tell plan() that the file's encoding is unknown.
Scan scanFile(const QString &root, const QString &relative, const Options &options)
{
    Scan scan;
    scan.row.path = relative;
    // Provisional: whether a mark is wanted is known only after all files are scanned, and plan()
    // then sets the target again.
    scan.row.target = options.target.withByteOrderMark(false);
    scan.absolute = root + u'/' + relative;
    FileRow &row = scan.row;
    const QFileInfo info(scan.absolute);
    // Tested first because isFile(), size() and opening all follow the link and would describe the
    // file behind it.
    if (info.isSymLink()) {
        row.notes.append({Kind::Link, tr("符号链接，未转换")});
        return scan;
    }
    if (!info.isFile()) {
        row.notes.append({Kind::Unreadable, tr("不是普通文件，未转换")});
        return scan;
    }
    if (info.size() > DocumentFile::LargeFileSize) {
        row.notes.append({Kind::Unreadable, tr("文件太大，未转换")});
        return scan;
    }
    QFile file(scan.absolute);
    if (!file.open(QIODevice::ReadOnly)) {
        row.notes.append({Kind::Unreadable, tr("无法读取：%1").arg(file.errorString())});
        return scan;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        row.notes.append({Kind::Unreadable, tr("无法读取：%1").arg(file.errorString())});
        return scan;
    }
    // Taken over the raw bytes, mark included, so execute() notices a change of any byte.
    row.digest = digestOf(bytes);
    const DecodedDocument doc = DocumentFile::decode(bytes);
    // UTF-16 is exempt because its ASCII characters contain a zero byte each.
    if (!doc.encoding.isUtf16() && bytes.contains('\0')) {
        row.notes.append({Kind::Binary, tr("含有 NUL 字节，像是二进制文件，未转换")});
        return scan;
    }
    row.decoded = true;
    row.detected = doc.encoding;
    row.lossless = doc.lossless;
    // Read even where the page itself is skipped: what it includes is still part of it.
    if (isAspFile(relative))
        readIncludes(root, relative, doc.utf8, scan);
    if (!doc.lossless) {
        row.notes.append(
            {Kind::Lossy,
             tr("有无法按 %1 解读的字节，转换会丢失它们，未转换").arg(doc.encoding.displayName())});
        return scan;
    }
    if (const std::optional<Note> mixed = mixedDeclarations(doc.utf8))
        row.notes.append(*mixed);
    if (options.updateDeclarations)
        row.edits = Encodings::declarationEdits(doc.utf8, options.target);
    // The edits go in before the checks, so these judge the text as it would be written, new
    // declarations included.
    const QByteArray utf8 = Encodings::applyEdits(doc.utf8, row.edits);
    // The message needs just the first such character, hence the limit of 1; the total comes back
    // through `count`.
    qsizetype count = 0;
    const QList<Encodings::Unencodable> lacking =
        Encodings::unencodable(utf8, options.target, 1, &count);
    if (!lacking.isEmpty()) {
        row.notes.append({Kind::Unencodable,
                          tr("有 %1 个字符无法用 %2 表示，第一个是第 %3 行的 %4，未转换")
                              .arg(QString::number(count), options.target.name(),
                                   QString::number(lacking.constFirst().line),
                                   Encodings::describeCharacter(lacking.constFirst().character))});
        row.edits.clear();
        return scan;
    }
    // The round trip is tried without a mark, since that choice is still open. execute() repeats
    // it with the final target.
    const TextEncoding bare = options.target.withByteOrderMark(false);
    const QByteArray encoded = DocumentFile::encode(utf8, bare);
    const DecodedDocument back = DocumentFile::decode(encoded, bare);
    if (!back.lossless || back.utf8 != utf8) {
        row.notes.append({Kind::WouldLoseBytes, tr("转换后的字节读不回同样的文字，未转换")});
        row.edits.clear();
        return scan;
    }
    scan.hadMark = doc.encoding.hasByteOrderMark();
    const qsizetype mark = scan.hadMark ? doc.encoding.byteOrderMark().size() : 0;
    // Compares content apart from the mark. A UTF-8 file EF BB BF 61 loses three bytes and equals
    // the encoded 61, so this is true while hadMark is true; plan() then calls the file unchanged
    // only if a mark is wanted. An ASCII page that needs no edits can also match, whatever
    // encoding was detected.
    scan.sameWithoutMark = QByteArrayView(bytes).sliced(mark) == QByteArrayView(encoded);
    scan.asciiAfter = Encodings::isAscii(utf8);
    return scan;
}

// An included file that is not in the plan (outside the folder, or of another type): the
// encoding it is in and whether it is ASCII only; nothing when it cannot be read.
struct Outside
{
    bool readable = false;
    TextEncoding encoding;
    bool ascii = false;
};

Outside readOutside(const QString &path)
{
    const LoadResult loaded = DocumentFile::load(path, DocumentFile::LargeFileSize);
    if (!loaded.ok)
        return {};
    return {true, loaded.document.encoding, Encodings::isAscii(loaded.document.utf8)};
}

} // namespace

bool isWebFile(const QString &fileName)
{
    static const QStringList extensions{u"asp"_s,  u"asa"_s,   u"inc"_s, u"htm"_s,
                                        u"html"_s, u"shtml"_s, u"css"_s, u"js"_s};
    return extensions.contains(extensionOf(fileName));
}

bool isAspFile(const QString &fileName)
{
    const QString extension = extensionOf(fileName);
    return extension == u"asp"_s || extension == u"asa"_s || extension == u"inc"_s;
}

bool FileRow::skipped() const
{
    return std::any_of(notes.begin(), notes.end(), [](const Note &n) { return n.skips(); });
}

// Does not look at skipped(), so callers that need separate groups test both, as unchangedCount()
// does.
bool FileRow::unchanged() const
{
    return std::any_of(notes.begin(), notes.end(),
                       [](const Note &n) { return n.kind == Kind::AlreadyInTarget; });
}

// Independent of the other states: a warned file may still be converted, and one with mixed
// declarations may be skipped for another reason.
bool FileRow::warned() const
{
    return std::any_of(notes.begin(), notes.end(), [](const Note &n) {
        return n.kind == Kind::MixedDeclarations || n.kind == Kind::IncludeMismatch;
    });
}

// This count, skipCount() and unchangedCount() add up to the number of rows; warningCount()
// overlaps them.
int Plan::convertCount() const
{
    return int(
        std::count_if(rows.begin(), rows.end(), [](const FileRow &r) { return r.converts(); }));
}

int Plan::skipCount() const
{
    return int(
        std::count_if(rows.begin(), rows.end(), [](const FileRow &r) { return r.skipped(); }));
}

int Plan::unchangedCount() const
{
    return int(std::count_if(rows.begin(), rows.end(),
                             [](const FileRow &r) { return !r.skipped() && r.unchanged(); }));
}

int Plan::warningCount() const
{
    return int(
        std::count_if(rows.begin(), rows.end(), [](const FileRow &r) { return r.warned(); }));
}

Plan plan(const QString &folder, const Options &options, const Progress &progress)
{
    Plan result;
    // Absolute and cleaned, because it becomes the prefix of each Scan::absolute and of each
    // include path, and these are matched as text.
    result.folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    result.options = options;
    const QFileInfo root(result.folder);
    if (!root.isDir()) {
        result.error = tr("“%1”不是文件夹").arg(QDir::toNativeSeparators(result.folder));
        return result;
    }
    if (!root.isReadable() || !root.isExecutable()) {
        result.error = tr("无法读取文件夹“%1”").arg(QDir::toNativeSeparators(result.folder));
        return result;
    }
    QStringList files;
    QList<FileRow> unreadable;
    walk(result.folder, QString(), files, unreadable);
    std::sort(files.begin(), files.end());

    QList<Scan> scans;
    scans.reserve(files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        // A stopped plan returns without rows. For three files the calls are (0,3), (1,3), (2,3)
        // and, after the loop, (3,3) with an empty path, whose answer is ignored.
        if (progress && !progress(int(i), int(files.size()), files[i])) {
            result.stopped = true;
            return result;
        }
        scans.append(scanFile(result.folder, files[i], options));
    }
    if (progress)
        progress(int(files.size()), int(files.size()), QString());

    // Where each file is, by its path as the disk has it and in any case (IIS does not mind).
    QHash<QString, qsizetype> byPath;
    QHash<QString, qsizetype> byFoldedPath;
    for (qsizetype i = 0; i < scans.size(); ++i) {
        byPath.insert(scans[i].absolute, i);
        byFoldedPath.insert(scans[i].absolute.toLower(), i);
    }
    // The exact path wins, so where "A.inc" and "a.inc" both exist each finds itself. The folded
    // table keeps just the later of such a pair. -1 means the file is not among those scanned.
    const auto find = [&](const QString &path) -> qsizetype {
        if (const auto it = byPath.constFind(path); it != byPath.constEnd())
            return *it;
        if (const auto it = byFoldedPath.constFind(path.toLower()); it != byFoldedPath.constEnd())
            return *it;
        return -1;
    };

    // A file that ASP pages include is part of those pages: no mark for it either.
    QSet<qsizetype> includedByAsp;
    // Has to be complete before the next loop, as a page late in the list may include a file early
    // in it. Skipped pages count as well.
    for (const Scan &scan : std::as_const(scans)) {
        for (const QString &include : scan.includes) {
            if (const qsizetype at = find(include); at >= 0)
                includedByAsp.insert(at);
        }
    }
    for (qsizetype i = 0; i < scans.size(); ++i) {
        Scan &scan = scans[i];
        if (scan.skipped())
            continue;
        const bool mark = options.byteOrderMark && options.target.isUtf8() &&
                          !isAspFile(scan.row.path) && !includedByAsp.contains(i);
        scan.row.target = options.target.withByteOrderMark(mark);
        // The mark must agree too: a UTF-8 file that has a mark but should have none is still
        // converted, merely to lose it. Where both agree, rewriting would give the same bytes, so
        // the edits are dropped.
        if (scan.sameWithoutMark && scan.hadMark == mark) {
            scan.row.edits.clear();
            scan.row.notes.append({Kind::AlreadyInTarget,
                                   tr("已是 %1，无需转换").arg(scan.row.target.displayName())});
        }
    }

    // An included file must be in the including page's code page once the conversion is done.
    const auto finalEncoding = [](const Scan &scan) {
        return scan.skipped() ? scan.row.detected : scan.row.target;
    };
    QHash<QString, Outside> outside;
    for (Scan &scan : scans) {
        if (scan.includes.isEmpty() || scan.row.skipped())
            continue;
        const TextEncoding page = finalEncoding(scan);
        for (qsizetype k = 0; k < scan.includes.size(); ++k) {
            const QString &include = scan.includes[k];
            TextEncoding encoding;
            bool ascii = false;
            if (const qsizetype at = find(include); at >= 0) {
                const Scan &included = scans[at];
                // Its encoding was never determined, so there is nothing to compare with the
                // page's.
                if (!included.row.decoded)
                    continue;
                encoding = finalEncoding(included);
                ascii = included.asciiAfter && !included.skipped();
            } else {
                // Remembers failures as well as successes, so a file included by many pages is
                // loaded once.
                if (!outside.contains(include))
                    outside.insert(include, readOutside(include));
                const Outside &file = outside[include];
                if (!file.readable)
                    continue;
                encoding = file.encoding;
                ascii = file.ascii;
            }
            // ASCII text reads the same in either code page, so it cannot clash. Otherwise the
            // note is just a warning, and the page is still converted.
            if (ascii || encoding.sameFamily(page))
                continue;
            scan.row.notes.append(
                {Kind::IncludeMismatch,
                 tr("包含的文件“%1”转换后是 %2，而本页是 %3：被包含的文件必须与页面的代码页一致")
                     .arg(scan.includeNames[k], encoding.displayName(), page.displayName())});
        }
    }

    // Moves the rows out, so the scans must not be consulted after this.
    for (Scan &scan : scans)
        result.rows.append(std::move(scan.row));
    result.rows.append(unreadable);
    std::sort(result.rows.begin(), result.rows.end(),
              [](const FileRow &a, const FileRow &b) { return a.path < b.path; });
    if (!options.heldBack.isEmpty())
        holdBack(result, options.heldBack);
    return result;
}

void holdBack(Plan &plan, const QStringList &paths)
{
    // The same file whichever way its folders are reached (a link to the site, say).
    const auto identity = [](const QString &path) {
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    QSet<QString> held;
    for (const QString &path : paths)
        held.insert(identity(path));
    for (FileRow &row : plan.rows) {
        // A row that is already skipped keeps its first reason.
        if (row.skipped() || !held.contains(identity(plan.folder + u'/' + row.path)))
            continue;
        row.edits.clear();
        // The saved bytes may be in the target already, but the note goes all the same: the row
        // must count as skipped, not as unchanged.
        row.notes.removeIf([](const Note &n) { return n.kind == Kind::AlreadyInTarget; });
        row.notes.prepend({Kind::OpenWithChanges, tr("在编辑器中打开且有未保存的修改，未转换")});
    }
}

QString backupFolderFor(const QString &folder, const QDateTime &when)
{
    // Cleaning removes a trailing slash, which would leave fileName() empty. The file system root
    // still has no name and becomes "site".
    const QFileInfo site(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    const QString name = site.fileName().isEmpty() ? u"site"_s : site.fileName();
    const QString base =
        site.absolutePath() + u'/' + name + u"-编码备份-"_s + when.toString(u"yyyyMMdd-HHmmss"_s);
    // Tries the plain name, then "-2", "-3" and so on. The name is not reserved: execute() creates
    // the folder and fails if it has been taken meanwhile.
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = base + u'-' + QString::number(n);
    return candidate;
}

QStringList Result::convertedFiles(const QString &folder) const
{
    QStringList files;
    for (const QString &path : converted)
        files.append(QDir::cleanPath(folder + u'/' + path));
    return files;
}

namespace {

// The file's bytes, or nothing with `error` set.
std::optional<QByteArray> readBytes(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    // readAll() returns what it got even when reading fails, so the error is checked before the
    // bytes are used. An empty file gives an empty array, not nullopt.
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

// A copy of `bytes` at `path` (its folders made), with the original's times and permissions,
// on the disk and read back the same. Empty on success, else why not.
QString writeCopy(const QString &path, const QByteArray &bytes, const QFileInfo &original)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return tr("无法建立文件夹");
    QFile copy(path);
    // NewOnly makes the open fail if the file exists, so no copy replaces another.
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return copy.errorString();
    errno = 0;
    // Each step runs only if the one before succeeded. EINVAL and EROFS from fsync mean that this
    // kind of file cannot be synced, and are accepted; reading back still checks the content.
    const bool written = copy.write(bytes) == bytes.size() && copy.flush() &&
                         (::fsync(copy.handle()) == 0 || errno == EINVAL || errno == EROFS);
    // Saved at once, since the calls below may change errno.
    const int error = errno;
    // Needs the file open, and comes after the flush because a later write would set the time
    // anew.
    copy.setFileTime(original.lastModified(), QFileDevice::FileModificationTime);
    copy.close();
    if (!written) {
        // A short write may leave errno at 0; that is reported as a full disk too.
        return error == 0 || error == ENOSPC || error == EDQUOT || error == EFBIG
                   ? tr("磁盘空间不足")
                   : qt_error_string(error);
    }
    copy.setPermissions(original.permissions());
    QString readError;
    const std::optional<QByteArray> again = readBytes(path, readError);
    if (!again)
        return readError;
    if (*again != bytes)
        return tr("读回的备份与原文件不同");
    return {};
}

} // namespace

Result execute(const Plan &plan, const QString &backupFolder, const Progress &progress)
{
    Result result;
    // Points into plan.rows, so the order of the plan carries over to the copying and writing.
    QList<const FileRow *> converting;
    for (const FileRow &row : plan.rows) {
        if (row.converts()) {
            converting.append(&row);
        } else if (row.skipped()) {
            // Always finds a note, because skipped() has just tested the same condition.
            const auto skip = std::find_if(row.notes.begin(), row.notes.end(),
                                           [](const Note &n) { return n.skips(); });
            result.notConverted.append({row.path, skip->text});
        } else {
            ++result.unchanged;
        }
    }
    if (converting.isEmpty())
        return result;
    // Each file counts twice, once for its copy and once for its write: with three files the
    // copies report 0 to 2, the writes start at 3, and the final call says 6 of 6.
    const int total = int(converting.size()) * 2;
    const auto leaveTheRest = [&](qsizetype from, const QString &reason) {
        for (qsizetype k = from; k < converting.size(); ++k)
            result.notConverted.append({converting[k]->path, reason});
    };

    // Every original aside first: until all are copied nothing is written.
    const QString backup = QDir::cleanPath(backupFolder);
    // mkdir makes just the last folder and fails if it exists, so what follows works in a folder
    // that is new. abandon() relies on this when it removes the whole of it.
    if (QFileInfo::exists(backup) || !QDir().mkdir(backup)) {
        result.failure =
            tr("无法建立备份文件夹“%1”，没有转换任何文件").arg(QDir::toNativeSeparators(backup));
        leaveTheRest(0, tr("备份未完成，未转换"));
        return result;
    }
    QList<const FileRow *> copied;
    // The files not written because the copying did not finish; what was copied is removed
    // with the folder (only copies of ours are in it, in a folder made just now).
    const auto abandon = [&](qsizetype next, const QString &reason) {
        QDir(backup).removeRecursively();
        for (const FileRow *row : std::as_const(copied))
            result.notConverted.append({row->path, reason});
        leaveTheRest(next, reason);
    };
    for (qsizetype i = 0; i < converting.size(); ++i) {
        const FileRow &row = *converting[i];
        if (progress && !progress(int(i), total, row.path)) {
            result.stopped = true;
            abandon(i, tr("转换被停止，未转换"));
            return result;
        }
        const QString source = plan.folder + u'/' + row.path;
        QString error;
        const std::optional<QByteArray> bytes = readBytes(source, error);
        // A changed file is left out and the rest go on. An unreadable one falls through with
        // `error` set, and ends the run like a failed copy.
        if (bytes && digestOf(*bytes) != row.digest) {
            result.notConverted.append({row.path, tr("试运行之后被修改过，未转换")});
            continue;
        }
        if (bytes)
            error = writeCopy(backup + u'/' + row.path, *bytes, QFileInfo(source));
        if (!error.isEmpty()) {
            result.failure = tr("无法把“%1”备份到“%2”：%3。没有转换任何文件")
                                 .arg(row.path, QDir::toNativeSeparators(backup), error);
            abandon(i, tr("备份未完成，未转换"));
            return result;
        }
        copied.append(&row);
    }
    // All files had changed since the plan, so the empty folder goes and backupFolder stays empty.
    if (copied.isEmpty()) {
        QDir(backup).removeRecursively();
        return result;
    }
    // From here on the folder is kept, even if the writing is stopped or fails, as it holds the
    // originals of files already rewritten.
    result.backupFolder = backup;

    for (qsizetype i = 0; i < copied.size(); ++i) {
        const FileRow &row = *copied[i];
        if (progress && !progress(int(converting.size() + i), total, row.path)) {
            result.stopped = true;
            for (qsizetype k = i; k < copied.size(); ++k)
                result.notConverted.append({copied[k]->path, tr("转换被停止，未转换")});
            return result;
        }
        const QString path = plan.folder + u'/' + row.path;
        QString error;
        const std::optional<QByteArray> bytes = readBytes(path, error);
        // Checked again because the file may have changed between its copy and its write; writing
        // then would lose text that the backup does not hold. A file that can no longer be read is
        // treated alike.
        if (!bytes || digestOf(*bytes) != row.digest) {
            result.notConverted.append({row.path, tr("试运行之后被修改过，未转换")});
            continue;
        }
        // Read as the plan read it: the same bytes give the same text and declarations.
        const DecodedDocument doc = DocumentFile::decode(*bytes);
        // The edits were worked out from this text, so they fit only because the digest matched.
        const QByteArray utf8 = Encodings::applyEdits(doc.utf8, row.edits);
        const DecodedDocument back =
            DocumentFile::decode(DocumentFile::encode(utf8, row.target), row.target);
        if (!doc.lossless || !back.lossless || back.utf8 != utf8) {
            result.notConverted.append({row.path, tr("转换后的字节读不回同样的文字，未转换")});
            continue;
        }
        error = DocumentFile::save(path, utf8, row.target);
        if (!error.isEmpty()) {
            // Files written before this one stay converted and listed as such; those after it are
            // reported without being tried.
            result.failure =
                tr("写入“%1”失败：%2。这个文件保持原样，其后的文件没有转换").arg(row.path, error);
            result.notConverted.append({row.path, tr("写入失败：%1").arg(error)});
            for (qsizetype k = i + 1; k < copied.size(); ++k)
                result.notConverted.append({copied[k]->path, tr("前面的文件写入失败，未转换")});
            return result;
        }
        result.converted.append(row.path);
    }
    if (progress)
        progress(total, total, QString());
    return result;
}

} // namespace SiteConversion
