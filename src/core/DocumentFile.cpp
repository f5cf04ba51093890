#include "core/DocumentFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype SliceSize = 1 << 20;

// Why a write came up short. A full disk, a quota and a file-size limit all mean the same
// to the user; a short write with no reason given is most likely the disk too.
QString shortWriteReason(int error)
{
    if (error == 0 || error == ENOSPC || error == EDQUOT || error == EFBIG)
        return QCoreApplication::translate("DocumentFile", "磁盘空间不足");
    return qt_error_string(error);
}

// What a path that is not a regular file is, for the message that refuses it.
QString notARegularFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return QCoreApplication::translate("DocumentFile", "这是一个文件夹，不是文件");
    if (S_ISFIFO(mode))
        return QCoreApplication::translate("DocumentFile",
                                           "这是一个命名管道（FIFO），不是普通文件");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QCoreApplication::translate("DocumentFile", "这是一个设备文件，不是普通文件");
    if (S_ISSOCK(mode))
        return QCoreApplication::translate("DocumentFile", "这是一个套接字，不是普通文件");
    return QCoreApplication::translate("DocumentFile", "这不是普通文件");
}

bool folderTakesNewFiles(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

struct ConverterCloser
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Notes that the bytes in hand could not be mapped (or not one to one) and shows them as a
// replacement character.
void markLoss(const void *context, UConverterToUnicodeArgs *args, const char *, int32_t,
              UConverterCallbackReason reason, UErrorCode *error)
{
    if (reason > UCNV_IRREGULAR) // reset, close, clone: nothing was lost
        return;
    *static_cast<bool *>(const_cast<void *>(context)) = false;
    const UChar replacement = 0xFFFD;
    *error = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

using Emit = std::function<bool(QByteArrayView)>;

// Turns a stream of file bytes into UTF-8, a slice at a time; feed() is called with the
// slices in order, the last one marked. Each keeps what it needs of a character cut by a
// slice's end for the next call.
class SliceDecoder
{
public:
    virtual ~SliceDecoder() = default;
    // False when `out` stopped.
    virtual bool feed(QByteArrayView bytes, bool last, const Emit &out) = 0;
    bool lossless = true;
    // Where the first bytes that could not be decoded start in the file, when known.
    qint64 firstLoss = -1;
    bool allAscii = true;
    // A loss ends this way of reading: text decoded with a loss is not handed on.
    bool strict = false;

protected:
    // The carried bytes of a cut character followed by `bytes`, without a copy when none are.
    QByteArrayView joined(QByteArrayView bytes)
    {
        if (m_carry.isEmpty())
            return bytes;
        m_joined = m_carry;
        m_joined += bytes;
        m_carry.clear();
        return m_joined;
    }
    QByteArray m_carry;
    QByteArray m_joined;
};

// UTF-8 in, the same bytes out, checked to be strict UTF-8.
class Utf8Decoder : public SliceDecoder
{
public:
    bool feed(QByteArrayView bytes, bool last, const Emit &out) override
    {
        const QByteArrayView all = joined(bytes);
        const qsizetype cut = last ? all.size() : Encodings::wholeCharactersLength(all);
        const QByteArrayView whole = all.first(cut);
        if (allAscii)
            allAscii = Encodings::isAscii(whole);
        if (!allAscii && lossless)
            lossless = Encodings::isValidUtf8(whole);
        m_carry = all.sliced(cut).toByteArray();
        if (whole.isEmpty() || (strict && !lossless))
            return true;
        if (lossless)
            return out(whole);
        // Read as UTF-8 whatever the bytes are (a chosen encoding): a bad sequence becomes a
        // replacement character, for the editor takes nothing but UTF-8.
        QStringDecoder repair(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return out(QString(repair.decode(whole)).toUtf8());
    }
};

// UTF-16 in either order. Every unit but a lone surrogate is a character of its own, so the
// text is lossless exactly when no unit is a lone surrogate and no byte is left over; each bad
// unit (or the odd last byte) becomes one replacement character, which saving writes in its
// place, leaving the other bytes as they were.
class Utf16Decoder : public SliceDecoder
{
public:
    Utf16Decoder(const TextEncoding &encoding, qint64 start)
        : m_little(encoding.withByteOrderMark(false) == TextEncoding::Utf16Le), m_at(start)
    {
        allAscii = false;
    }
    bool feed(QByteArrayView bytes, bool last, const Emit &out) override
    {
        const QByteArrayView all = joined(bytes);
        const qsizetype whole = all.size() & ~qsizetype(1);
        qsizetype cut = whole;
        // A high surrogate at the end waits for its low half in the next slice.
        if (!last && cut >= 2 && QChar::isHighSurrogate(unit(all, cut - 2)))
            cut -= 2;
        m_text.clear();
        m_text.reserve(cut / 2 + 1);
        for (qsizetype i = 0; i < cut; i += 2) {
            const char16_t u = unit(all, i);
            if (!QChar::isSurrogate(u)) {
                m_text.append(QChar(u));
            } else if (QChar::isHighSurrogate(u) && i + 2 < cut &&
                       QChar::isLowSurrogate(unit(all, i + 2))) {
                m_text.append(QChar(u)).append(QChar(unit(all, i + 2)));
                i += 2;
            } else {
                lose(i);
            }
        }
        if (last && whole < all.size()) {
            lose(whole); // a byte short of a unit
            cut = all.size();
        } else if (!last) {
            m_carry = all.sliced(cut).toByteArray();
        }
        m_at += cut;
        m_utf8 = m_text.toUtf8();
        return m_utf8.isEmpty() || (strict && !lossless) || out(m_utf8);
    }

private:
    char16_t unit(QByteArrayView bytes, qsizetype i) const
    {
        const auto first = uchar(bytes[i]);
        const auto second = uchar(bytes[i + 1]);
        return m_little ? char16_t(first | second << 8) : char16_t(first << 8 | second);
    }
    void lose(qsizetype i)
    {
        if (lossless)
            firstLoss = m_at + i;
        lossless = false;
        m_text.append(QChar::ReplacementCharacter);
    }

    bool m_little;
    qint64 m_at; // where the first byte handed to feed() stands in the file
    QString m_text;
    QByteArray m_utf8;
};

// A character set straight to UTF-8 through ICU, with no UTF-16 copy of the text. The
// converter reports every sequence that is invalid, unassigned or maps only one way. For
// GB18030 that is the whole test of losslessness: each of its valid sequences that it maps
// without a report comes back the same when encoded (checked over every 1-, 2- and 4-byte
// sequence; the tests and the fuzz target hold it to that). Other character sets have
// duplicate codes and shift states, so their text is encoded again as it comes and compared
// with the bytes read. A character cut by a slice's end stays in the converter.
class IcuDecoder : public SliceDecoder
{
public:
    IcuDecoder(const char *converter, bool verify) : m_verify(verify)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_from.reset(ucnv_open(converter, &status));
        m_to.reset(ucnv_open("UTF-8", &status));
        if (verify) {
            m_backFrom.reset(ucnv_open("UTF-8", &status));
            m_backTo.reset(ucnv_open(converter, &status));
        }
        if (U_SUCCESS(status))
            ucnv_setToUCallBack(m_from.get(), markLoss, &lossless, nullptr, nullptr, &status);
        if (U_SUCCESS(status) && verify)
            ucnv_setFromUCallBack(m_backTo.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr,
                                  nullptr, &status);
        if (U_FAILURE(status))
            throw std::bad_alloc(); // no converter data: nothing sensible can be shown
        m_out.reset(new char[OutSlice]);
    }
    bool feed(QByteArrayView bytes, bool last, const Emit &out) override
    {
        allAscii = false;
        if (m_verify)
            m_pending += bytes;
        const char *source = bytes.data();
        const char *const sourceEnd = source + bytes.size();
        for (;;) {
            char *target = m_out.get();
            UErrorCode status = U_ZERO_ERROR;
            ucnv_convertEx(m_to.get(), m_from.get(), &target, m_out.get() + OutSlice, &source,
                           sourceEnd, m_pivot, &m_pivotSource, &m_pivotTarget,
                           m_pivot + std::size(m_pivot), m_reset, last, &status);
            m_reset = false;
            const qsizetype produced = target - m_out.get();
            const bool more = status == U_BUFFER_OVERFLOW_ERROR;
            if (m_verify && lossless)
                verify(QByteArrayView(m_out.get(), produced), last && !more);
            if (m_verify && strict && lossless)
                lossless = !hasPrivateUse(QByteArrayView(m_out.get(), produced));
            if (strict && !lossless)
                return true;
            if (produced > 0 && !out(QByteArrayView(m_out.get(), produced)))
                return false;
            if (more)
                continue;
            if (U_FAILURE(status)) {
                // Not expected with the callback above; whatever was left is not in the text.
                lossless = false;
                m_from.reset();
                return out("\xEF\xBF\xBD");
            }
            return true;
        }
    }

private:
    // Code pages map their user-defined areas to private-use characters, so almost any bytes
    // read as one of them; no real page holds such characters, so where a page is only
    // thought to be in the character set they say the bytes are not.
    static bool hasPrivateUse(QByteArrayView utf8)
    {
        // U+E000..U+F8FF: EE 80 80 .. EF A3 BF.
        for (qsizetype i = 0; i + 1 < utf8.size(); ++i) {
            const auto c = uchar(utf8[i]);
            if (c == 0xEE || (c == 0xEF && uchar(utf8[i + 1]) <= 0xA3))
                return true;
        }
        return false;
    }

    // Encodes the UTF-8 just made back and matches it against the bytes read.
    void verify(QByteArrayView utf8, bool flush)
    {
        const char *source = utf8.data();
        const char *const sourceEnd = source + utf8.size();
        for (;;) {
            char *target = m_out2.data();
            UErrorCode status = U_ZERO_ERROR;
            ucnv_convertEx(m_backTo.get(), m_backFrom.get(), &target, m_out2.data() + m_out2.size(),
                           &source, sourceEnd, m_backPivot, &m_backPivotSource, &m_backPivotTarget,
                           m_backPivot + std::size(m_backPivot), m_backReset, flush, &status);
            m_backReset = false;
            const QByteArrayView again(m_out2.data(), target - m_out2.data());
            if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR) {
                lossless = false;
                return;
            }
            if (!m_pending.startsWith(again)) {
                lossless = false;
                return;
            }
            m_pending.remove(0, again.size());
            if (status != U_BUFFER_OVERFLOW_ERROR)
                break;
        }
        if (flush && !m_pending.isEmpty())
            lossless = false;
    }

    static constexpr qsizetype OutSlice = 1 << 18;
    bool m_verify;
    Converter m_from;
    Converter m_to;
    std::unique_ptr<char[]> m_out;
    UChar m_pivot[4096];
    UChar *m_pivotSource = m_pivot;
    UChar *m_pivotTarget = m_pivot;
    bool m_reset = true;
    // The check: UTF-8 back to the character set, and the bytes read not matched yet.
    Converter m_backFrom;
    Converter m_backTo;
    std::array<char, 1 << 16> m_out2;
    UChar m_backPivot[4096];
    UChar *m_backPivotSource = m_backPivot;
    UChar *m_backPivotTarget = m_backPivot;
    bool m_backReset = true;
    QByteArray m_pending;
};

// The bytes of a document, a slice at a time, from memory or from a file.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // The next slice, empty at the end; false (with error()) when reading failed.
    virtual bool next(QByteArrayView &slice) = 0;
    virtual bool rewind() = 0;
    virtual qint64 size() const = 0;
    virtual qint64 position() const = 0;
    QString error;
};

class MemorySource : public ByteSource
{
public:
    explicit MemorySource(QByteArrayView bytes) : m_bytes(bytes) {}
    bool next(QByteArrayView &slice) override
    {
        slice = m_bytes.sliced(m_at, std::min(DocumentFile::ReadSlice, m_bytes.size() - m_at));
        m_at += slice.size();
        return true;
    }
    bool rewind() override
    {
        m_at = 0;
        return true;
    }
    qint64 size() const override { return m_bytes.size(); }
    qint64 position() const override { return m_at; }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

// Plain read() calls: a file that another program shortens meanwhile just ends sooner.
class FileSource : public ByteSource
{
public:
    FileSource(int fd, qint64 size)
        : m_fd(fd), m_size(size), m_buffers{QByteArray(DocumentFile::ReadSlice, Qt::Uninitialized),
                                            QByteArray(DocumentFile::ReadSlice, Qt::Uninitialized)}
    {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    ~FileSource() override { ::close(m_fd); }
    // Two buffers in turn: the slice before stays valid while the next is read.
    bool next(QByteArrayView &slice) override
    {
        QByteArray &buffer = m_buffers[m_turn];
        m_turn ^= 1;
        qsizetype filled = 0;
        while (filled < buffer.size()) {
            const ssize_t n = ::read(m_fd, buffer.data() + filled, size_t(buffer.size() - filled));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = qt_error_string(errno);
                return false;
            }
            if (n == 0)
                break;
            filled += n;
        }
        m_at += filled;
        slice = QByteArrayView(buffer.constData(), filled);
        return true;
    }
    bool rewind() override
    {
        if (::lseek(m_fd, 0, SEEK_SET) != 0) {
            error = qt_error_string(errno);
            return false;
        }
        m_at = 0;
        return true;
    }
    qint64 size() const override { return m_size; }
    qint64 position() const override { return m_at; }

private:
    int m_fd;
    qint64 m_size;
    qint64 m_at = 0;
    QByteArray m_buffers[2];
    int m_turn = 0;
};

// The first line end of a stream of bytes, as Encodings::detectLineEnding finds it in all.
class LineEndFinder
{
public:
    // `end`: where the slice ends in the file. A slice read again after a restart was seen.
    void look(QByteArrayView bytes, qint64 end)
    {
        if (m_found || bytes.isEmpty() || end <= m_seen)
            return;
        m_seen = end;
        if (m_crLast) {
            m_ending = bytes.front() == '\n' ? LineEnding::CrLf : LineEnding::Cr;
            m_found = true;
            return;
        }
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != '\n' && bytes[i] != '\r')
                continue;
            if (bytes[i] == '\r' && i + 1 == bytes.size()) {
                m_crLast = true; // the next slice says which
                return;
            }
            m_ending = Encodings::detectLineEnding(bytes.sliced(i));
            m_found = true;
            return;
        }
    }
    LineEnding ending() const { return m_crLast && !m_found ? LineEnding::Cr : m_ending; }

private:
    LineEnding m_ending = LineEnding::CrLf;
    qint64 m_seen = 0;
    bool m_found = false;
    bool m_crLast = false;
};

// One way of reading the bytes: an encoding, the byte-order mark to skip, and whether a loss
// sends us on to the next way.
struct Attempt
{
    TextEncoding encoding;
    qsizetype skip = 0;
    bool strict = true;
    // ASCII reads the same in every encoding a page can declare: what to call a text of ASCII
    // only.
    std::optional<TextEncoding> asciiAs = std::nullopt;
};

// The ways to try, in order, from the start of the bytes. A byte-order mark first (UTF-16's
// decides alone: no other way reads its bytes better); else UTF-8 when the bytes are valid
// UTF-8, ASCII taking the declared encoding; else the declared encoding when the bytes agree
// with it; else GBK, lossy or not. A GBK declaration does not come before UTF-8: UTF-8 Chinese
// is often valid GBK, GBK Chinese practically never valid UTF-8, and a site converted to UTF-8
// often keeps its old meta. Big5, Shift_JIS and the rest are practically never valid UTF-8
// either. With `forced`, that encoding alone, whatever the bytes say.
QList<Attempt> attemptsFor(QByteArrayView head, std::optional<TextEncoding> declared,
                           const std::optional<TextEncoding> &forced)
{
    if (forced) {
        // The mark follows the file: its own is skipped and kept for the save, and none is
        // added where the file has none (writing one is converting, not reading).
        const TextEncoding marked = forced->withByteOrderMark(true);
        const QByteArrayView mark = marked.byteOrderMark();
        if (!mark.isEmpty() && head.startsWith(mark))
            return {{marked, mark.size(), false}};
        return {{forced->withByteOrderMark(false), 0, false}};
    }
    QList<Attempt> attempts;
    for (const TextEncoding &bom :
         {TextEncoding::Utf8Bom, TextEncoding::Utf16LeBom, TextEncoding::Utf16BeBom}) {
        const QByteArrayView mark = bom.byteOrderMark();
        if (!head.startsWith(mark))
            continue;
        if (bom != TextEncoding::Utf8Bom)
            return {{bom, mark.size(), false}};
        attempts.append({bom, mark.size()});
        break;
    }
    // Browsers read a UTF-16 declaration in bytes readable as ASCII as UTF-8.
    if (declared && declared->isUtf16())
        declared = TextEncoding::Utf8;
    if (declared && !declared->isAsciiCompatible())
        declared.reset();
    attempts.append({TextEncoding::Utf8, 0, true, declared.value_or(TextEncoding::Gbk)});
    if (declared && !declared->isUtf8() && !declared->isGb()) {
        attempts.append({*declared, 0, true});
        // Pages that say Big5 often hold Hong Kong characters, which browsers read.
        if (*declared == TextEncoding::Big5)
            attempts.append({TextEncoding::Big5Hkscs, 0, true});
    }
    attempts.append({declared && declared->isGb() ? *declared : TextEncoding::Gbk, 0, false});
    return attempts;
}

std::unique_ptr<SliceDecoder> decoderFor(const Attempt &attempt)
{
    if (attempt.encoding.isUtf8())
        return std::make_unique<Utf8Decoder>();
    if (attempt.encoding.isUtf16())
        return std::make_unique<Utf16Decoder>(attempt.encoding, attempt.skip);
    return std::make_unique<IcuDecoder>(attempt.encoding.converterName(), !attempt.encoding.isGb());
}

// Decodes the bytes of `source` into `sink`, trying the ways in turn. ok false with no error:
// the sink stopped.
ReadResult decodeStream(ByteSource &source, const TextSink &sink,
                        const std::optional<TextEncoding> &forced)
{
    ReadResult result;
    result.fileSize = source.size();
    LineEndFinder lineEnds;
    QByteArrayView slice;
    if (!source.next(slice)) {
        result.error = source.error;
        return result;
    }
    // The declaration is looked for in the first 4 KiB; a slice is larger.
    const std::optional<Encodings::CharsetDeclaration> declaration =
        Encodings::charsetDeclaration(slice);
    const QList<Attempt> attempts =
        attemptsFor(slice, declaration ? declaration->encoding : std::nullopt, forced);
    const Emit toSink = [&](QByteArrayView utf8) { return sink.append(utf8); };
    for (qsizetype i = 0; i < attempts.size(); ++i) {
        const Attempt &attempt = attempts[i];
        if (i > 0) {
            if (!sink.restart()) {
                result.stopped = true;
                return result;
            }
            if (!source.rewind() || !source.next(slice)) {
                result.error = source.error;
                return result;
            }
        }
        const std::unique_ptr<SliceDecoder> decoder = decoderFor(attempt);
        decoder->strict = attempt.strict;
        qint64 body = 0;
        QByteArrayView part = slice.sliced(std::min(attempt.skip, slice.size()));
        bool failed = false;
        qint64 sliceEnd = source.position();
        for (;;) {
            lineEnds.look(slice, sliceEnd);
            QByteArrayView following;
            if (!source.next(following)) {
                result.error = source.error;
                return result;
            }
            const bool last = following.isEmpty();
            body += part.size();
            if (!decoder->feed(part, last, toSink)) {
                result.stopped = true;
                return result;
            }
            if (attempt.strict && !decoder->lossless) {
                failed = true;
                break;
            }
            if (sink.progress)
                sink.progress(attempt.skip + body, result.fileSize);
            if (last)
                break;
            slice = part = following;
            sliceEnd = source.position();
        }
        if (failed)
            continue;
        DecodedDocument &doc = result.document;
        doc.encoding = attempt.asciiAs && decoder->allAscii ? *attempt.asciiAs : attempt.encoding;
        doc.lossless = decoder->lossless;
        doc.firstLoss = decoder->firstLoss;
        if (!attempt.encoding.isUtf16())
            doc.declaration = declaration;
        doc.byteSize = doc.lossless ? body : -1;
        doc.lineEnding = lineEnds.ending();
        result.ok = true;
        return result;
    }
    return result; // not reached: the last way is never strict
}

} // namespace

namespace DocumentFile {

DecodedDocument decode(const QByteArray &bytes, const std::optional<TextEncoding> &encoding)
{
    MemorySource source(bytes);
    QByteArray utf8;
    const TextSink sink{[&utf8](QByteArrayView piece) {
                            utf8 += piece;
                            return true;
                        },
                        [&utf8] {
                            utf8.clear();
                            return true;
                        },
                        {}};
    DecodedDocument doc = decodeStream(source, sink, encoding).document;
    doc.utf8.swap(utf8);
    // A lossy text no longer encodes to the file's bytes: its size is what it saves to.
    if (doc.byteSize < 0)
        doc.byteSize = Encodings::encodedSize(doc.utf8, doc.encoding);
    return doc;
}

qint64 memoryToOpen(qint64 fileSize)
{
    // Read bytes (1), decoded text (up to 1.5), the editor's text and its styles (1.5 each).
    return fileSize * 5;
}

ReadResult read(const QString &path, qint64 sizeLimit, const TextSink &sink,
                const std::optional<TextEncoding> &encoding)
{
    ReadResult result;
    const QByteArray name = QFile::encodeName(path);
    // Look before opening: opening a FIFO waits for a writer, opening a device may act.
    struct stat info;
    if (::stat(name.constData(), &info) != 0) {
        result.error = qt_error_string(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = notARegularFile(info.st_mode);
        return result;
    }
    // Non-blocking, and checked again on the open file, in case the path changed meanwhile.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.error = qt_error_string(errno);
        return result;
    }
    if (::fstat(fd, &info) != 0)
        info.st_mode = 0;
    if (!S_ISREG(info.st_mode)) {
        result.error = notARegularFile(info.st_mode);
        ::close(fd);
        return result;
    }
    result.fileSize = info.st_size;
    if (sizeLimit >= 0 && info.st_size > sizeLimit) {
        result.tooLarge = true;
        result.error = QCoreApplication::translate("DocumentFile", "文件太大");
        ::close(fd);
        return result;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    try {
        FileSource source(fd, info.st_size);
        result = decodeStream(source, sink, encoding);
    } catch (const std::bad_alloc &) {
        result = {};
        result.fileSize = info.st_size;
        result.error = QCoreApplication::translate("DocumentFile", "内存不足");
    }
    return result;
}

LoadResult load(const QString &path, qint64 sizeLimit, const std::optional<TextEncoding> &encoding)
{
    LoadResult result;
    QByteArray utf8;
    bool noMemory = false;
    const TextSink sink{[&](QByteArrayView piece) {
                            try {
                                utf8 += piece;
                            } catch (const std::bad_alloc &) {
                                noMemory = true;
                                return false;
                            }
                            return true;
                        },
                        [&utf8] {
                            utf8.clear();
                            return true;
                        },
                        {}};
    ReadResult read = DocumentFile::read(path, sizeLimit, sink, encoding);
    result.fileSize = read.fileSize;
    result.tooLarge = read.tooLarge;
    if (noMemory) {
        result.error = QCoreApplication::translate("DocumentFile", "内存不足");
        return result;
    }
    if (!read.ok) {
        result.error = read.error;
        return result;
    }
    result.document = read.document;
    result.document.utf8.swap(utf8);
    if (result.document.byteSize < 0)
        result.document.byteSize =
            Encodings::encodedSize(result.document.utf8, result.document.encoding);
    result.ok = true;
    return result;
}

// Hands the file bytes of a text to `sink` piece by piece (byte-order mark first), converting
// a slice at a time so that no second full-size copy of a large text is made. Stops early and
// returns false when the sink does.
template <typename Sink>
static bool writeEncoded(QByteArrayView utf8, const TextEncoding &encoding, Sink &&sink)
{
    if (!sink(encoding.byteOrderMark()))
        return false;
    if (encoding.isUtf8())
        return sink(utf8);
    // A U+FEFF at the start of the text is a character of the text, never a mark to drop.
    QStringDecoder fromUtf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    if (encoding.holdsEveryCharacter()) {
        QStringEncoder encoder(encoding.converterName(), QStringConverter::Flag::ConvertInitialBom);
        for (qsizetype at = 0; at < utf8.size(); at += SliceSize) {
            const QString text =
                fromUtf8.decode(utf8.sliced(at, std::min(SliceSize, utf8.size() - at)));
            if (!sink(QByteArray(encoder.encode(text))))
                return false;
        }
        return true;
    }
    // A character set that lacks characters: save() refuses such a text before it writes, so
    // a reference (&#x…;) only ever stands in for one in encode()'s bytes, never a "?".
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(encoding.converterName(), &status));
    if (U_SUCCESS(status))
        ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_HEX,
                              nullptr, nullptr, &status);
    if (U_FAILURE(status))
        throw std::bad_alloc();
    QByteArray out;
    for (qsizetype at = 0; at < utf8.size() || at == 0; at += SliceSize) {
        const bool last = at + SliceSize >= utf8.size();
        const QString text =
            fromUtf8.decode(utf8.sliced(at, std::min(SliceSize, utf8.size() - at)));
        const auto *source = reinterpret_cast<const UChar *>(text.constData());
        const UChar *const sourceEnd = source + text.size();
        for (;;) {
            out.resize(std::max<qsizetype>(SliceSize, text.size() * 4));
            char *target = out.data();
            status = U_ZERO_ERROR;
            ucnv_fromUnicode(converter.get(), &target, out.data() + out.size(), &source, sourceEnd,
                             nullptr, last, &status);
            out.resize(target - out.data());
            if (!out.isEmpty() && !sink(out))
                return false;
            if (status == U_BUFFER_OVERFLOW_ERROR)
                continue;
            if (U_FAILURE(status))
                throw std::bad_alloc();
            break;
        }
        if (last)
            break;
    }
    return true;
}

// Why a text cannot be saved in `encoding`, or nothing when it can.
static QString unencodableReason(QByteArrayView utf8, const TextEncoding &encoding)
{
    qsizetype count = 0;
    const QList<Encodings::Unencodable> first = Encodings::unencodable(utf8, encoding, 1, &count);
    if (first.isEmpty())
        return {};
    return QCoreApplication::translate("DocumentFile",
                                       "有 %1 个字符无法用 %2 保存，第一个是第 %3 行的 %4")
        .arg(QString::number(count), encoding.displayName(),
             QString::number(first.constFirst().line),
             Encodings::describeCharacter(first.constFirst().character));
}

QByteArray encode(QByteArrayView utf8, const TextEncoding &encoding)
{
    QByteArray out;
    out.reserve(utf8.size() + 3);
    writeEncoded(utf8, encoding, [&out](QByteArrayView bytes) {
        out += bytes;
        return true;
    });
    return out;
}

// Writes all of `bytes` at `offset`; false with errno set (0 for a silent short write).
static bool writeAllAt(int fd, QByteArrayView bytes, off_t offset)
{
    while (!bytes.isEmpty()) {
        errno = 0;
        const ssize_t n = ::pwrite(fd, bytes.data(), size_t(bytes.size()), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes = bytes.sliced(n);
        offset += n;
    }
    return true;
}

namespace {

// Overwrites the open file `fd` with `bytes`: the part that grows the file is written first,
// past the old end, so a full disk leaves the old bytes; then the old content is overwritten
// and the file cut to size. False with errno set (0 for a silent short write); `touched`
// says whether the old content may have changed.
bool overwrite(int fd, QByteArrayView bytes, qint64 oldSize, bool &touched)
{
    touched = false;
    const qint64 newSize = bytes.size();
    if (newSize > oldSize && !writeAllAt(fd, bytes.sliced(oldSize), off_t(oldSize))) {
        const int error = errno;
        // Give back what was added: the old content was never touched.
        [[maybe_unused]] const int ignored = ::ftruncate(fd, off_t(oldSize));
        errno = error;
        return false;
    }
    touched = true;
    return writeAllAt(fd, bytes.first(std::min(oldSize, newSize)), 0) &&
           (newSize >= oldSize || ::ftruncate(fd, off_t(newSize)) == 0) &&
           (::fsync(fd) == 0 || errno == EINVAL || errno == EROFS);
}

// A copy of the file's bytes beside it (or, where its folder takes no new files, in the
// temporary folder), flushed to the disk: what an in-place rewrite falls back on. The copy's
// path, or an empty one with `reason` set.
QString writeBackup(const QString &path, QByteArrayView old, QString &reason)
{
    const QFileInfo info(path);
    const QString pattern = u"/.%1.pagewick-backup-XXXXXX"_s.arg(info.fileName());
    for (const QString &folder : {info.absolutePath(), QDir::tempPath()}) {
        QTemporaryFile copy(folder + pattern);
        copy.setAutoRemove(false);
        if (!copy.open()) {
            reason = copy.errorString();
            continue;
        }
        errno = 0;
        const bool written = copy.write(old.data(), old.size()) == old.size() && copy.flush() &&
                             (::fsync(copy.handle()) == 0 || errno == EINVAL || errno == EROFS);
        const int error = errno;
        copy.close();
        if (written)
            return copy.fileName();
        reason = shortWriteReason(error);
        QFile::remove(copy.fileName());
    }
    return {};
}

// Rewrites `path` in place with `bytes`. With `withBackup`, a copy of the old bytes is made
// first and written back if the rewrite fails half way; it is removed once the new bytes are
// on the disk.
QString rewrite(const QString &path, QByteArrayView bytes, bool withBackup, bool *noBackup)
{
    const QByteArray name = QFile::encodeName(path);
    // No O_TRUNC: the old bytes stay until the new ones are known to fit. Read access only
    // where the old bytes are copied first: a write-only file can still be rewritten.
    const int fd = ::open(name.constData(), (withBackup ? O_RDWR : O_WRONLY) | O_CLOEXEC);
    if (fd < 0)
        return qt_error_string(errno);
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return qt_error_string(error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return notARegularFile(info.st_mode);
    }
    const qint64 oldSize = info.st_size;
    QByteArray old;
    QString backup;
    if (withBackup) {
        QString reason;
        try {
            old.resize(oldSize);
        } catch (const std::bad_alloc &) {
            ::close(fd);
            return QCoreApplication::translate("DocumentFile", "内存不足");
        }
        qint64 got = 0;
        while (got < oldSize) {
            const ssize_t n = ::pread(fd, old.data() + got, size_t(oldSize - got), off_t(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        if (got != oldSize) {
            ::close(fd);
            return QCoreApplication::translate("DocumentFile", "读取原来的内容失败，没有改写");
        }
        backup = writeBackup(path, old, reason);
        if (backup.isEmpty()) {
            ::close(fd);
            if (noBackup)
                *noBackup = true;
            return QCoreApplication::translate(
                       "DocumentFile",
                       "这个文件有 %1 个名称（硬链接），改写之前要先做一个备份，但备份无法写入：%2")
                .arg(QString::number(info.st_nlink), reason);
        }
    }
    bool touched = false;
    bool written = overwrite(fd, bytes, oldSize, touched);
    int error = errno;
    bool restored = false;
    if (!written && touched && withBackup) {
        restored = writeAllAt(fd, old, 0) && ::ftruncate(fd, off_t(oldSize)) == 0 &&
                   (::fsync(fd) == 0 || errno == EINVAL || errno == EROFS);
    }
    if (::close(fd) != 0 && written) {
        error = errno;
        written = false;
    }
    if (written || restored || !touched) {
        if (!backup.isEmpty())
            QFile::remove(backup);
        return written ? QString() : shortWriteReason(error);
    }
    if (!backup.isEmpty())
        return QCoreApplication::translate(
                   "DocumentFile", "写入中途失败，文件可能只写了一部分：%1。原来的内容保存在“%2”")
            .arg(shortWriteReason(error), QDir::toNativeSeparators(backup));
    return QCoreApplication::translate("DocumentFile", "写入中途失败，文件可能只写了一部分：%1")
        .arg(shortWriteReason(error));
}

QString rewriteEncoded(const QString &path, QByteArrayView utf8, const TextEncoding &encoding,
                       bool withBackup, bool *noBackup)
{
    if (const QString reason = unencodableReason(utf8, encoding); !reason.isEmpty())
        return reason;
    QByteArray bytes;
    try {
        bytes = encode(utf8, encoding);
    } catch (const std::bad_alloc &) {
        return QCoreApplication::translate("DocumentFile", "内存不足");
    }
    return rewrite(path, bytes, withBackup, noBackup);
}

} // namespace

QString save(const QString &path, QByteArrayView utf8, const TextEncoding &encoding, bool *noBackup)
{
    if (noBackup)
        *noBackup = false;
    // Never a "?" for a character the encoding lacks: the caller asks the user first.
    if (const QString reason = unencodableReason(utf8, encoding); !reason.isEmpty())
        return reason;
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    // Replacing a device, a FIFO or a folder with a file is never what the user meant.
    const bool exists = ::stat(name.constData(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode))
        return notARegularFile(info.st_mode);
    if (exists && ::access(name.constData(), W_OK) != 0)
        return QCoreApplication::translate("DocumentFile", "文件是只读的");
    // A new file in the old one's place would leave the page's other names on the old bytes.
    if (exists && info.st_nlink > 1)
        return rewriteEncoded(path, utf8, encoding, true, noBackup);

    QSaveFile file(path);
    // Unbuffered: every write reaches the system at once, so a short one is seen at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (!folderTakesNewFiles(path))
            return QCoreApplication::translate(
                       "DocumentFile", "文件夹“%1”不允许新建文件，而保存要先在其中写一个临时文件")
                .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
        return file.errorString();
    }
    int error = 0;
    qint64 total = 0;
    bool written = false;
    try {
        written = writeEncoded(utf8, encoding, [&](QByteArrayView bytes) {
            errno = 0;
            const qint64 n = file.write(bytes.data(), bytes.size());
            if (n != bytes.size()) {
                error = errno;
                return false;
            }
            total += n;
            return true;
        });
    } catch (const std::bad_alloc &) {
        file.cancelWriting();
        return QCoreApplication::translate("DocumentFile", "内存不足");
    }
    // QSaveFile::commit() does not report a failed flush or sync: check both before it.
    if (written && !file.flush()) {
        error = errno;
        written = false;
    }
    if (written && ::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        error = errno;
        written = false;
    }
    if (written && file.size() != total) {
        error = 0;
        written = false;
    }
    if (!written) {
        const QString reason = shortWriteReason(error);
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

bool needsInPlaceWrite(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    return ::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(name.constData(), W_OK) == 0 && !folderTakesNewFiles(path);
}

QString saveInPlace(const QString &path, QByteArrayView utf8, const TextEncoding &encoding)
{
    return rewriteEncoded(path, utf8, encoding, false, nullptr);
}

} // namespace DocumentFile
