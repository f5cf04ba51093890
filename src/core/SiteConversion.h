#pragma once

#include "core/CharsetDeclarations.h"
#include "core/TextEncoding.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Moving every web file of a site folder to another encoding: first a plan (the dry run: what
// each file is in, what would change, what stands in the way), then its execution (the
// originals copied aside, then each file rewritten with the safe save). Both are plain
// functions of the folder's files; neither asks anything, so they run on any thread.
namespace SiteConversion {

struct Options
{
    // One that keeps ASCII as ASCII (the dialog offers no other): a page's markup and
    // declarations must stay readable.
    TextEncoding target = TextEncoding::Utf8;
    // A UTF-8 byte-order mark before the text. Never for .asp, .asa and .inc files, nor for a
    // file an ASP page includes: ASP sends the mark's bytes inside the page.
    bool byteOrderMark = false;
    // Rewrite meta charset, http-equiv, CodePage, Response.Charset and @charset to the target.
    bool updateDeclarations = true;
    // Absolute paths of files open in the editor with unsaved changes: left alone.
    QStringList heldBack;
};

// Something about a file worth telling. The kinds up to OpenWithChanges leave the file as it is.
struct Note
{
    enum class Kind
    {
        Unreadable,        // could not be read
        Link,              // a symbolic link: its file is converted where it lives, if at all
        Binary,            // NUL bytes in a text file
        Lossy,             // bytes that do not decode in the encoding detected
        Unencodable,       // characters the target lacks (the text: how many, the first)
        WouldLoseBytes,    // its new bytes would not read back as the same text
        OpenWithChanges,   // open in the editor with unsaved changes
        MixedDeclarations, // its declarations name different character sets (a warning)
        IncludeMismatch,   // an included file is in another encoding after the conversion
        AlreadyInTarget,   // nothing to do
    };

    Kind kind = Kind::AlreadyInTarget;
    QString text; // what the user reads

    // Leaves the file unconverted.
    bool skips() const { return kind <= Kind::OpenWithChanges; }

    friend bool operator==(const Note &, const Note &) = default;
};

// One web file of the folder.
struct FileRow
{
    QString path; // relative to the folder, with '/'; a folder that could not be read ends in '/'
    bool decoded = false; // read as text: `detected` and `lossless` hold
    TextEncoding detected = TextEncoding::Gbk;
    bool lossless = true;
    // What the file is written in: the target, with or without a mark.
    TextEncoding target = TextEncoding::Utf8;
    // The declarations that change (none for a file that is skipped).
    QList<Encodings::DeclarationEdit> edits;
    QList<Note> notes;
    // The bytes the plan read, so that execution leaves a file changed since alone.
    QByteArray digest;

    bool skipped() const;
    bool unchanged() const;
    // Will be rewritten: neither skipped nor already what the conversion makes of it.
    bool converts() const { return !skipped() && !unchanged(); }
    bool warned() const;
};

struct Plan
{
    QString folder; // absolute
    Options options;
    QList<FileRow> rows; // by path
    bool stopped = false;
    QString error; // the folder could not be read; no rows

    int convertCount() const;
    int skipCount() const;
    int unchangedCount() const;
    int warningCount() const;
};

// Called before each file, from the thread doing the work: files done, files in all, the one
// next. False stops the work before that file.
using Progress = std::function<bool(int done, int total, const QString &path)>;

// .asp .asa .inc .htm .html .shtml .css .js, in any case.
bool isWebFile(const QString &fileName);
// .asp .asa .inc: compiled by ASP, where a byte-order mark ends up in the page.
bool isAspFile(const QString &fileName);

// The dry run: every web file under `folder` (hidden folders, links to folders and the backup
// folders this conversion makes are not entered), as opening would read it, and what
// converting it to `options.target` would do.
Plan plan(const QString &folder, const Options &options, const Progress &progress = {});

// Marks the files in `paths` (absolute) as open with unsaved changes: they are left alone.
void holdBack(Plan &plan, const QStringList &paths);

// "<folder>-编码备份-YYYYMMDD-HHMMSS" beside the folder; "-2", "-3"… added when that exists.
QString backupFolderFor(const QString &folder, const QDateTime &when);

struct Outcome
{
    QString path; // relative, as in the plan
    QString reason;

    friend bool operator==(const Outcome &, const Outcome &) = default;
};

struct Result
{
    QStringList converted;       // relative paths, in order
    QList<Outcome> notConverted; // every file that needed converting and was not, and why
    int unchanged = 0;           // already what the conversion makes of them
    QString backupFolder;        // where the originals are; empty when nothing was copied
    // Why the work ended early (a copy or a write failed); empty when it did not.
    QString failure;
    bool stopped = false; // the user stopped it

    // Absolute paths of the converted files.
    QStringList convertedFiles(const QString &folder) const;
};

// Copies every file the plan converts into `backupFolder` (made here; it must not exist yet),
// the relative layout kept, each copy read back and compared, before any file is written.
// Then writes each file through DocumentFile::save. A file changed since the dry run, or whose
// text would not come back the same from its new bytes, is left alone. A failed copy writes
// nothing; a failed write stops the work there (the safe save leaves that file whole).
// `progress` is asked before each copy and each write.
Result execute(const Plan &plan, const QString &backupFolder, const Progress &progress = {});

} // namespace SiteConversion
