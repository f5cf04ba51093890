#pragma once

#include "core/DiskStamp.h"
#include "core/TextEncoding.h"
#include "core/TextSearch.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

// Searching and replacing across the files of a site, each file decoded exactly as opening it
// decodes it, so GBK, UTF-8 and Big5 pages are searched alike in one run.
namespace SiteSearch {

// The web files a search covers unless told otherwise.
QStringList webFilePatterns();

constexpr qint64 DefaultSizeLimit = qint64(20) << 20;

// What a search covers: folders (searched through), single files (the open tabs), the file
// name patterns ("*.asp"; empty: every file) and the largest file searched.
struct Scope
{
    QStringList folders;
    QStringList files;
    QStringList patterns = webFilePatterns();
    qint64 sizeLimit = DefaultSizeLimit;
};

// The files of a scope, sorted, each once. Hidden and version-control folders are skipped; a
// symbolic link is followed only when it stays inside the folder searched. Stops early, with
// what it has, when `stop` is set.
QStringList filesOf(const Scope &scope, const std::atomic_bool *stop = nullptr);

// One match in a file. Positions count UTF-16 units of the decoded text.
struct Hit
{
    int line = 0;   // 1-based
    int column = 0; // 1-based
    qsizetype offset = 0;
    qsizetype length = 0;
    QString lineText;     // the whole line, without its line end
    qsizetype inLine = 0; // where the match starts in lineText

    friend bool operator==(const Hit &, const Hit &) = default;
};

enum class Skipped
{
    No,
    Lossy,      // bytes that would not come back: never searched as mojibake
    Binary,     // NUL bytes near the start
    TooLarge,   // above the scope's size limit
    Unreadable, // the reason says why
};

struct FileResult
{
    QString path;
    TextEncoding encoding;
    DiskStamp stamp; // the file as it was searched
    QList<Hit> hits;
    Skipped skipped = Skipped::No;
    QString reason; // for a skipped file, in words
};

// The matches in a decoded text with their lines, at most `maxHits` of them.
QList<Hit> hitsIn(const QString &text, const TextSearch &search, int maxHits = 10000);

// Searches one file. At most `maxHits` hits are kept (the count of the rest is not).
FileResult searchFile(const QString &path, const TextSearch &search,
                      qint64 sizeLimit = DefaultSizeLimit, int maxHits = 10000);

// A replacement in one file, planned before anything is written.
struct FileChange
{
    QString path;
    TextEncoding encoding;
    DiskStamp stamp;       // the file the change was planned from
    qsizetype count = 0;   // matches replaced
    QByteArray utf8;       // the new text
    QString problem;       // not empty: this file is not written, and why
    bool inBuffer = false; // open in the editor: changed there, not on disk
};

// The change replace-all makes in a text that is to be saved in `encoding`; refused when the
// new text holds characters the encoding lacks.
FileChange planTextReplace(const QString &path, const QString &text, const TextEncoding &encoding,
                           const TextSearch &search, const QString &replacement);

// The change replace-all makes in `path`: the file read again, refused when it changed on
// disk since `searched` (search again first) or when the new text holds characters the file's
// encoding lacks.
FileChange planReplace(const QString &path, const DiskStamp &searched, const TextSearch &search,
                       const QString &replacement, qint64 sizeLimit = DefaultSizeLimit);

struct ReplaceOutcome
{
    QStringList written;
    // Files not written, with the reason; after a failed write the rest are not tried.
    QList<std::pair<QString, QString>> notWritten;
    QString undoFolder; // where the originals are kept for undoReplace()
};

// Writes the changes without a problem, each with the editor's safe save, after copying each
// original into `undoFolder` (made if needed; a manifest records where each came from). A
// file changed on disk since it was planned is not written. Stops at the first failed write.
ReplaceOutcome applyReplace(const QList<FileChange> &changes, const QString &undoFolder);

// Puts back every original kept in `undoFolder`, byte for byte; the files it could not put
// back, with the reason (empty: all done).
QList<std::pair<QString, QString>> undoReplace(const QString &undoFolder);

// A search running on a pool of worker threads; results arrive as queued signals in the
// thread that started it, file by file as each is done.
class Run : public QObject
{
    Q_OBJECT

public:
    explicit Run(QObject *parent = nullptr);
    ~Run() override; // stops and waits for the workers

    void start(const Scope &scope, const TextSearch &search);
    void stop();
    bool isRunning() const { return m_running; }

signals:
    void filesListed(int total);
    // Each file searched that has hits or was skipped.
    void fileDone(const SiteSearch::FileResult &result);
    void progress(int done, int total);
    void finished(bool stopped);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    bool m_running = false;
    quint64 m_generation = 0; // results of an older search are dropped
};

} // namespace SiteSearch

Q_DECLARE_METATYPE(SiteSearch::FileResult)
