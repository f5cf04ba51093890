/*
 * Lists the files of a scope, searches each as decoded text, and plans, writes and undoes
 * replacements. A search goes from filesOf through searchFile to hitsIn; Run does this on a thread
 * pool and posts the results to its own thread. Replacing takes two steps: the plan functions
 * build FileChange values without writing, and applyReplace writes those without a problem,
 * leaving a manifest that undoReplace reads. The disk stamp from the search is checked when
 * planning, and the one from planning is checked before writing, so the steps depend on that
 * order.
 */
#include "core/SiteSearch.h"

#include "core/DocumentFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace SiteSearch {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SiteSearch", text);
}

// These names have no leading dot. On Unix the dotted ones, such as .git, are hidden entries,
// which collect does not ask for.
bool isVersionControlFolder(const QString &name)
{
    return name == u"CVS"_s || name == u"_svn"_s || name == u"_darcs"_s;
}

bool insideFolder(const QString &canonical, const QString &canonicalRoot)
{
    // The added slash keeps siblings out: with the root /www/site, the path /www/site2/a.asp is
    // not inside although it begins with the same characters.
    return canonical == canonicalRoot || canonical.startsWith(canonicalRoot + u'/');
}

// Walks a folder depth first in name order and appends the matching files. The set of canonical
// paths is shared by all folders of a scope, so a file reached twice, directly or through a link,
// is listed once, under the path met first.
void collect(const QString &folder, const QString &canonicalRoot, const QStringList &patterns,
             QSet<QString> &seen, QStringList &out, const std::atomic_bool *stop)
{
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (stop && stop->load())
            return;
        if (entry.isSymLink()) {
            // Only links that stay inside the site; a folder link is never walked (what it
            // points at inside the site is walked where it stands).
            const QString target = entry.canonicalFilePath();
            // A dangling link has an empty canonical path and is skipped here as well.
            if (target.isEmpty() || !insideFolder(target, canonicalRoot) || entry.isDir())
                continue;
        }
        if (entry.isDir()) {
            if (!isVersionControlFolder(entry.fileName()))
                collect(entry.filePath(), canonicalRoot, patterns, seen, out, stop);
            continue;
        }
        if (!entry.isFile() || !QDir::match(patterns, entry.fileName()))
            continue;
        const QString canonical = entry.canonicalFilePath();
        if (!seen.contains(canonical)) {
            seen.insert(canonical);
            out.append(entry.absoluteFilePath());
        }
    }
}

// Line starts of a text, for turning offsets into lines.
QList<qsizetype> lineStarts(const QString &text)
{
    QList<qsizetype> starts{0};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // CR LF counts once, at its LF, and a lone CR ends a line too: "a\r\nb\rc" gives the
        // starts 0, 3 and 5.
        if (c == u'\n' || (c == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
            starts.append(i + 1);
    }
    return starts;
}

// Takes a zero-based index. The line runs to the next start and is then cut back over its CR and
// LF.
QString lineAt(const QString &text, const QList<qsizetype> &starts, int index)
{
    const qsizetype start = starts[index];
    qsizetype end = index + 1 < starts.size() ? starts[index + 1] : text.size();
    while (end > start && (text[end - 1] == u'\n' || text[end - 1] == u'\r'))
        --end;
    return text.mid(start, end - start);
}

bool looksBinary(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened is not called binary, so searchFile goes on to load it and
    // reports the load error as the reason.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(8192);
    // UTF-16 pages hold NUL bytes and are text.
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return false;
    return head.contains('\0');
}

// The meaning of detail depends on the kind: the encoding's name for Lossy, the size in megabytes
// for TooLarge, the whole message for Unreadable.
QString skipReason(Skipped skipped, const QString &detail = {})
{
    switch (skipped) {
    case Skipped::Lossy:
        return tr("有不能解读的字节（%1），没有搜索").arg(detail);
    case Skipped::Binary:
        return tr("二进制文件");
    case Skipped::TooLarge:
        return tr("文件太大（%1 MB）").arg(detail);
    case Skipped::Unreadable:
        return detail;
    case Skipped::No:
        break;
    }
    return {};
}

constexpr auto ManifestName = "manifest.json";

} // namespace

QStringList webFilePatterns()
{
    return {u"*.asp"_s,  u"*.asa"_s,   u"*.inc"_s, u"*.htm"_s,
            u"*.html"_s, u"*.shtml"_s, u"*.css"_s, u"*.js"_s};
}

QStringList filesOf(const Scope &scope, const std::atomic_bool *stop)
{
    QStringList out;
    QSet<QString> seen;
    const QStringList patterns = scope.patterns.isEmpty() ? QStringList{u"*"_s} : scope.patterns;
    for (const QString &folder : scope.folders) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        // A folder that does not exist has an empty canonical path and adds nothing.
        if (!root.isEmpty())
            collect(folder, root, patterns, seen, out, stop);
    }
    // Files named singly are not held to the patterns, and one already found through a folder is
    // not added again.
    for (const QString &file : scope.files) {
        const QFileInfo info(file);
        const QString canonical = info.canonicalFilePath();
        if (info.isFile() && !seen.contains(canonical)) {
            seen.insert(canonical);
            out.append(info.absoluteFilePath());
        }
    }
    return out;
}

FileResult searchFile(const QString &path, const TextSearch &search, qint64 sizeLimit, int maxHits)
{
    FileResult result;
    result.path = path;
    // Taken before the file is read, so that a write during the reading can still show as a
    // difference when planReplace compares stamps.
    result.stamp = DiskStamp::of(path);
    if (looksBinary(path)) {
        result.skipped = Skipped::Binary;
        result.reason = skipReason(Skipped::Binary);
        return result;
    }
    const LoadResult loaded = DocumentFile::load(path, sizeLimit);
    // Tested before the general failure to give the size its own kind of skip. A file of 31457280
    // bytes is reported as 30.0 MB.
    if (loaded.tooLarge) {
        result.skipped = Skipped::TooLarge;
        result.reason = skipReason(Skipped::TooLarge,
                                   QString::number(double(loaded.fileSize) / (1 << 20), 'f', 1));
        return result;
    }
    if (!loaded.ok) {
        result.skipped = Skipped::Unreadable;
        result.reason = skipReason(Skipped::Unreadable, loaded.error);
        return result;
    }
    // Set before the lossless test, so a file skipped as Lossy still carries the encoding that was
    // tried.
    result.encoding = loaded.document.encoding;
    if (!loaded.document.lossless) {
        result.skipped = Skipped::Lossy;
        result.reason = skipReason(Skipped::Lossy, loaded.document.encoding.displayName());
        return result;
    }
    result.hits = hitsIn(QString::fromUtf8(loaded.document.utf8), search, maxHits);
    return result;
}

QList<Hit> hitsIn(const QString &text, const TextSearch &search, int maxHits)
{
    QList<Hit> hits;
    const QList<SearchMatch> matches = search.matches(text, 0, -1, maxHits);
    if (matches.isEmpty())
        return hits;
    const QList<qsizetype> starts = lineStarts(text);
    // The line index only moves forward, which relies on the matches coming in ascending order.
    int line = 0;
    for (const SearchMatch &match : matches) {
        while (line + 1 < starts.size() && starts[line + 1] <= match.start)
            ++line;
        Hit hit;
        hit.line = line + 1;
        hit.column = int(match.start - starts[line]) + 1;
        hit.offset = match.start;
        hit.length = match.length;
        hit.lineText = lineAt(text, starts, line);
        hit.inLine = match.start - starts[line];
        hits.append(hit);
    }
    return hits;
}

FileChange planReplace(const QString &path, const DiskStamp &searched, const TextSearch &search,
                       const QString &replacement, qint64 sizeLimit)
{
    FileChange change;
    change.path = path;
    // The stamp is taken before loading here too, and later serves applyReplace for its own
    // comparison.
    change.stamp = DiskStamp::of(path);
    if (change.stamp != searched) {
        change.problem = tr("搜索之后文件在磁盘上被修改过，请重新搜索");
        return change;
    }
    const LoadResult loaded = DocumentFile::load(path, sizeLimit);
    if (!loaded.ok) {
        change.problem = loaded.error;
        return change;
    }
    if (!loaded.document.lossless) {
        change.problem = skipReason(Skipped::Lossy, loaded.document.encoding.displayName());
        return change;
    }
    FileChange planned = planTextReplace(path, QString::fromUtf8(loaded.document.utf8),
                                         loaded.document.encoding, search, replacement);
    // planTextReplace knows nothing of the disk and leaves the stamp at its default; without this
    // line applyReplace would compare the file with that default.
    planned.stamp = change.stamp;
    return planned;
}

FileChange planTextReplace(const QString &path, const QString &text, const TextEncoding &encoding,
                           const TextSearch &search, const QString &replacement)
{
    FileChange change;
    change.path = path;
    change.encoding = encoding;
    const TextSearch::ReplaceAll replaced = search.replaceAll(text, replacement);
    change.count = replaced.count;
    if (replaced.count == 0)
        return change;
    // Only the replaced span is new; the text before and after it is carried over unchanged.
    const QString changed =
        text.left(replaced.span.start) + replaced.replaced + text.mid(replaced.span.end());
    change.utf8 = changed.toUtf8();
    qsizetype lacking = 0;
    // The message needs the details of just one character, while lacking supplies the number it
    // quotes.
    const QList<Encodings::Unencodable> first =
        Encodings::unencodable(change.utf8, change.encoding, 1, &lacking);
    // A refused change keeps its count and new text, so whoever writes changes has to look at
    // problem first.
    if (!first.isEmpty())
        change.problem = tr("替换后有 %1 个字符无法用 %2 保存，第一个是第 %3 行的 %4")
                             .arg(QString::number(lacking), change.encoding.displayName(),
                                  QString::number(first.constFirst().line),
                                  Encodings::describeCharacter(first.constFirst().character));
    return change;
}

// Handles the changes in order, and for each one keeps the original, records it in the manifest,
// then saves. The inBuffer flag is not looked at, so changes meant for an open editor are for the
// caller to leave out.
ReplaceOutcome applyReplace(const QList<FileChange> &changes, const QString &undoFolder)
{
    ReplaceOutcome outcome;
    outcome.undoFolder = undoFolder;
    // Without a place for the originals nothing is written, and each change is reported with this
    // reason.
    if (!QDir().mkpath(undoFolder)) {
        for (const FileChange &change : changes)
            outcome.notWritten.append(
                {change.path,
                 tr("无法建立撤消用的文件夹“%1”").arg(QDir::toNativeSeparators(undoFolder))});
        return outcome;
    }
    QJsonArray manifest;
    // Rewrites the whole manifest after each copy. QSaveFile replaces the old one on commit, so an
    // interrupted run still has a list of the copies recorded before it.
    const auto writeManifest = [&]() {
        QSaveFile file(QDir(undoFolder).filePath(QString::fromLatin1(ManifestName)));
        return file.open(QIODevice::WriteOnly) &&
               file.write(QJsonDocument(manifest).toJson()) >= 0 && file.commit();
    };
    // Set when keeping an original or saving fails. Later changes are then listed but not tried,
    // while those with a problem still report their own.
    bool failed = false;
    for (const FileChange &change : changes) {
        if (!change.problem.isEmpty() || change.count == 0) {
            if (!change.problem.isEmpty())
                outcome.notWritten.append({change.path, change.problem});
            continue;
        }
        if (failed) {
            outcome.notWritten.append({change.path, tr("前面的文件写入失败，没有继续")});
            continue;
        }
        // A stale file is passed over without setting failed, so the changes after it are still
        // tried.
        if (DiskStamp::of(change.path) != change.stamp) {
            outcome.notWritten.append({change.path, tr("计划替换之后文件在磁盘上被修改过")});
            continue;
        }
        // The original first, kept whole before the file is touched.
        QFile original(change.path);
        // The copies are named 0.orig, 1.orig and so on, starting again at 0 in each call. Each
        // run therefore needs its own undo folder, or it would replace the copies of an earlier
        // one.
        const QString kept = QDir(undoFolder).filePath(u"%1.orig"_s.arg(manifest.size()));
        QByteArray bytes;
        bool copied = original.open(QIODevice::ReadOnly);
        if (copied) {
            bytes = original.readAll();
            // readAll returns what it got even after a read error, so the error state decides
            // whether the copy is complete.
            copied = original.error() == QFileDevice::NoError;
        }
        if (copied) {
            QSaveFile copy(kept);
            copied = copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size() &&
                     copy.commit();
        }
        if (copied) {
            // Recorded before the save, so that undoReplace also covers a file whose save fails.
            // If the manifest cannot be written, the file is left untouched.
            manifest.append(QJsonObject{{u"path"_s, change.path}, {u"copy"_s, kept}});
            copied = writeManifest();
        }
        if (!copied) {
            outcome.notWritten.append({change.path, tr("无法保留原文件以便撤消，没有改写")});
            failed = true;
            continue;
        }
        const QString error = DocumentFile::save(change.path, change.utf8, change.encoding);
        if (!error.isEmpty()) {
            outcome.notWritten.append({change.path, error});
            failed = true;
            continue;
        }
        outcome.written.append(change.path);
    }
    return outcome;
}

QList<std::pair<QString, QString>> undoReplace(const QString &undoFolder)
{
    QList<std::pair<QString, QString>> failures;
    QFile file(QDir(undoFolder).filePath(QString::fromLatin1(ManifestName)));
    if (!file.open(QIODevice::ReadOnly)) {
        failures.append({undoFolder, file.errorString()});
        return failures;
    }
    const QJsonArray manifest = QJsonDocument::fromJson(file.readAll()).array();
    // One failed file does not end the loop; the others are still put back.
    for (const QJsonValue &entry : manifest) {
        const QString path = entry[u"path"_s].toString();
        QFile copy(entry[u"copy"_s].toString());
        if (!copy.open(QIODevice::ReadOnly)) {
            failures.append({path, copy.errorString()});
            continue;
        }
        const QByteArray bytes = copy.readAll();
        // The original replaces whatever the file holds now, including edits made since. Until
        // commit succeeds the present file stays in place.
        QSaveFile target(path);
        if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() ||
            !target.commit())
            failures.append({path, target.errorString()});
    }
    return failures;
}

// Made anew for each search and held by Run and its tasks together, so the stop flag of an old
// search cannot end a new one.
struct Run::Shared
{
    std::atomic_bool stop = false;
    QThreadPool pool;
};

Run::Run(QObject *parent) : QObject(parent)
{
    // Lets a FileResult be carried by queued signal connections.
    qRegisterMetaType<SiteSearch::FileResult>();
}

Run::~Run()
{
    // The tasks hold a plain pointer to this object, so they have to end before it goes. If a
    // search is running, this emits finished(true).
    stop();
}

// Call it in the thread this object lives in: m_running and m_generation have no lock, and the
// posted calls use them there.
void Run::start(const Scope &scope, const TextSearch &search)
{
    // Ends a running search first, so its finished(true) comes before any signal of the new one.
    stop();
    m_shared = std::make_shared<Shared>();
    m_shared->pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    m_running = true;
    const std::shared_ptr<Shared> shared = m_shared;
    const quint64 generation = ++m_generation;
    // Posted to this object: dropped with it (the destructor waits for the workers first), and
    // dropped when a newer search has started meanwhile.
    const auto post = [this, generation](auto &&call) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, call = std::forward<decltype(call)>(call)]() mutable {
                if (generation == m_generation)
                    call();
            },
            Qt::QueuedConnection);
    };
    // Listing can be slow on a large site, so it runs on the pool too. This task returns once it
    // has queued the workers, which frees its thread for one of them.
    shared->pool.start([this, shared, scope, search, post] {
        const QStringList files = filesOf(scope, &shared->stop);
        const int total = int(files.size());
        post([this, total] { emit filesListed(total); });
        auto next = std::make_shared<std::atomic_int>(0);
        auto done = std::make_shared<std::atomic_int>(0);
        // Set to the full number before any worker starts; counting up as they start could reach
        // zero while some were still to come.
        auto workers = std::make_shared<std::atomic_int>(shared->pool.maxThreadCount());
        const int count = workers->load();
        for (int w = 0; w < count; ++w) {
            shared->pool.start(
                [this, shared, files, search, scope, post, next, done, workers, total] {
                    for (;;) {
                        if (shared->stop.load())
                            break;
                        // Gives each index to one worker. With no files the first index is already
                        // past the end, and the workers finish at once.
                        const int index = next->fetch_add(1);
                        if (index >= total)
                            break;
                        FileResult result = searchFile(files[index], search, scope.sizeLimit);
                        // Files finish in another order than they were handed out, so the finished
                        // ones have a counter of their own.
                        const int finished = done->fetch_add(1) + 1;
                        // Worked out before result is moved into the posted call.
                        const bool report = !result.hits.isEmpty() || result.skipped != Skipped::No;
                        post([this, result = std::move(result), finished, total, report] {
                            if (report)
                                emit fileDone(result);
                            emit progress(finished, total);
                        });
                    }
                    // fetch_sub returns the value before the subtraction, so 1 marks the last
                    // worker.
                    if (workers->fetch_sub(1) == 1) {
                        const bool stopped = shared->stop.load();
                        // When stop() ended the search, the generation no longer matches and this
                        // call is dropped; stop() emits finished itself, so the signal comes once.
                        post([this, stopped] {
                            m_running = false;
                            emit finished(stopped);
                        });
                    }
                });
        }
    });
}

void Run::stop()
{
    if (!m_shared)
        return;
    m_shared->stop = true;
    // Blocks until the files being searched are done, since workers look at the flag only between
    // files.
    m_shared->pool.waitForDone();
    m_shared.reset();
    // Makes calls already queued by the old workers fail their generation test.
    ++m_generation;
    // A search that ended by itself has cleared m_running, so finished is not emitted again. The
    // flag is cleared first so that a slot calling isRunning() gets false.
    if (m_running) {
        m_running = false;
        emit finished(true);
    }
}

} // namespace SiteSearch
