#pragma once

#include "core/CharsetDeclarations.h"
#include "core/TextEncoding.h"

#include <QByteArray>
#include <QString>

#include <functional>

// A document file as the editor takes it: UTF-8 text plus what is needed to write the very
// same bytes back (encoding, byte-order mark, line ends stay inside the text).
struct DecodedDocument
{
    QByteArray utf8;
    TextEncoding encoding = TextEncoding::Gbk;
    LineEnding lineEnding = LineEnding::CrLf;
    // The text's bytes in its encoding, byte-order mark not counted: the file's own for a
    // lossless text, what the text encodes to again for a lossy one.
    qint64 byteSize = 0;
    bool lossless = true; // false: some bytes could not be decoded and were replaced
    // Where in the file the first bytes that could not be decoded start, when that is known
    // (UTF-16); -1 otherwise.
    qint64 firstLoss = -1;
    // The charset the file declares near its start, as detection read it (not read in UTF-16).
    std::optional<Encodings::CharsetDeclaration> declaration;
};

struct LoadResult
{
    bool ok = false;
    QString error; // the reason when !ok
    // Not read because the file is larger than the limit load() was given; ok is false.
    bool tooLarge = false;
    qint64 fileSize = 0;
    DecodedDocument document;
};

// Where read() puts a file's text: UTF-8 pieces in order, each valid only during the call.
// restart() drops every piece handed so far: the bytes turned out not to be in the encoding
// first tried and are decoded again from the start. A false return from either stops reading.
struct TextSink
{
    std::function<bool(QByteArrayView utf8)> append;
    std::function<bool()> restart;
    // Bytes of the file decoded so far, of its size (optional).
    std::function<void(qint64 done, qint64 total)> progress;
};

struct ReadResult
{
    bool ok = false;
    QString error; // the reason when !ok and not stopped
    bool tooLarge = false;
    bool stopped = false; // the sink stopped the reading
    qint64 fileSize = 0;
    // The document without its text (that went to the sink). byteSize is -1 for a lossy text:
    // only the whole text can say what it encodes to.
    DecodedDocument document;
};

namespace DocumentFile {

// Bytes read from the file at a time.
constexpr qsizetype ReadSlice = 256 << 10;

// Reads a regular file a slice at a time and hands its text, decoded straight to UTF-8, to
// `sink`: no copy of the whole file or text is made. The encoding is chosen as decode()
// chooses it and the result is the same, piece for piece. Refuses what load() refuses.
// Nothing here is tied to a thread.
ReadResult read(const QString &path, qint64 sizeLimit, const TextSink &sink,
                const std::optional<TextEncoding> &encoding = std::nullopt);

// Decodes file bytes. The encoding: a byte-order mark (UTF-16's even when a unit is bad);
// else UTF-8 when the bytes are valid UTF-8 with characters beyond ASCII, whatever the page
// declares (GBK Chinese is practically never valid UTF-8, UTF-8 Chinese often valid GBK);
// else, for pure ASCII, the charset the page declares near its start, GBK when it declares
// none; else the declared charset when the bytes are lossless in it (Big5 also tried as
// Big5-HKSCS); else GBK. "Lossless" means the bytes come back unchanged when the text is
// encoded again. With `encoding`, the bytes are read in it alone, lossy or not (its own
// byte-order mark skipped and kept).
DecodedDocument decode(const QByteArray &bytes,
                       const std::optional<TextEncoding> &encoding = std::nullopt);

// Files above this size are opened only after the user agrees.
constexpr qint64 LargeFileSize = qint64(1) << 30;

// Roughly the memory a file of `fileSize` bytes takes while it is opened and edited: the
// bytes read, the decoded text and the editor's text and styles.
qint64 memoryToOpen(qint64 fileSize);

// Reads and decodes a regular file. Anything else (folder, device, FIFO, socket) is refused
// before a byte is read, so nothing blocks or reads without end. A file larger than
// `sizeLimit` (when >= 0) is not read: tooLarge and fileSize say why.
LoadResult load(const QString &path, qint64 sizeLimit = -1,
                const std::optional<TextEncoding> &encoding = std::nullopt);

// The file bytes of a text: byte-order mark plus the encoded text. Converts in slices, so
// no second full-size copy of a large text is made. A character the encoding lacks becomes
// a character reference (&#x…;).
QByteArray encode(QByteArrayView utf8, const TextEncoding &encoding);

// Writes through QSaveFile: the old file stays whole until the new one is complete and
// flushed; a short write (full disk, quota, file-size limit) cancels the save.
// A file with more than one name (hard links) is rewritten in place instead, so that every
// name shows the new bytes: a copy of the old bytes is made first (beside it, else in the
// temporary folder), written back if the rewrite fails half way, and removed after. When
// that copy cannot be made nothing is written and `noBackup` is set: saveInPlace() is then
// the way out, after asking.
// A text with characters the encoding lacks is refused before anything is written.
// Returns an empty string on success, else the reason.
QString save(const QString &path, QByteArrayView utf8, const TextEncoding &encoding,
             bool *noBackup = nullptr);

// True when save() cannot work only because the folder refuses the temporary file that a
// safe save needs, while the file itself may be written: then saveInPlace() is the way out.
bool needsInPlaceWrite(const QString &path);

// Rewrites an existing file in place, for folders that allow no new files. The bytes that
// grow the file are written first, past its old end, so a full disk leaves the file as it
// was; only then is the old content overwritten. A crash during that last step can leave the
// file half written, which is why the user is asked first.
QString saveInPlace(const QString &path, QByteArrayView utf8, const TextEncoding &encoding);

} // namespace DocumentFile
