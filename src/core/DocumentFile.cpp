#include "core/DocumentFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype SliceSize = 1 << 20;

// UTF-8 cannot hold a lone surrogate: show each as a replacement character.
QString withoutLoneSurrogates(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

// Why a write came up short. A full disk, a quota and a file-size limit all mean the same
// to the user; a short write with no reason given is most likely the disk too.
QString shortWriteReason(int error)
{
    if (error == 0 || error == ENOSPC || error == EDQUOT || error == EFBIG)
        return u"磁盘空间不足"_s;
    return qt_error_string(error);
}

// What a path that is not a regular file is, for the message that refuses it.
QString notARegularFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return u"这是一个文件夹，不是文件"_s;
    if (S_ISFIFO(mode))
        return u"这是一个命名管道（FIFO），不是普通文件"_s;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return u"这是一个设备文件，不是普通文件"_s;
    if (S_ISSOCK(mode))
        return u"这是一个套接字，不是普通文件"_s;
    return u"这不是普通文件"_s;
}

bool folderTakesNewFiles(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// Decodes `bytes` into UTF-8 and checks that encoding the text again reproduces the bytes.
// Used for the UTF-16 forms. Works in slices that end behind a line feed: cut at even
// offsets, that is a character boundary, so
// each slice decodes on its own and a cut-off character shows up as an error.
bool decodeVerified(QByteArrayView bytes, TextEncoding encoding, QByteArray &utf8)
{
    const char *name = Encodings::converterName(encoding);
    const bool wide = encoding == TextEncoding::Utf16LeBom || encoding == TextEncoding::Utf16BeBom;
    // A U+FEFF inside the bytes is text: the byte-order mark, if any, is already cut off.
    QStringEncoder encoder(name, QStringConverter::Flag::ConvertInitialBom);
    utf8.reserve(bytes.size() + bytes.size() / 2);
    bool lossless = true;
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype end = bytes.size();
        if (!wide && bytes.size() - at > SliceSize) {
            const qsizetype lf = bytes.indexOf('\n', at + SliceSize);
            if (lf >= 0)
                end = lf + 1;
        }
        const QByteArrayView slice = bytes.sliced(at, end - at);
        QStringDecoder decoder(name, QStringConverter::Flag::Stateless |
                                         QStringConverter::Flag::ConvertInitialBom);
        const QString text = decoder.decode(slice);
        const QByteArray again = encoder.encode(text);
        // The text is kept as UTF-8, which has no lone surrogates (a UTF-16 file may).
        const bool storable = QStringView(text).isValidUtf16();
        const bool same = !decoder.hasError() && storable && QByteArrayView(again) == slice;
        lossless = lossless && same;
        utf8 += storable ? text.toUtf8() : withoutLoneSurrogates(text).toUtf8();
        // The decoder drops a character cut off at the end: show that it was there.
        if (!same && again.size() < slice.size() && slice.startsWith(again))
            utf8 += "\xEF\xBF\xBD";
        at = end;
    }
    return lossless;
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

// GB18030 straight to UTF-8, a slice of output at a time, with no UTF-16 copy of the text.
// Losslessness comes from the decode itself: the converter reports every sequence that is
// invalid, unassigned or maps only one way, and each of GB18030's valid sequences that it
// maps without a report comes back the same when encoded (checked over every 1-, 2- and
// 4-byte sequence; the tests and the fuzz target hold it to that).
bool decodeGb18030(QByteArrayView bytes, QByteArray &utf8)
{
    UErrorCode status = U_ZERO_ERROR;
    const Converter from(ucnv_open("GB18030", &status));
    const Converter to(ucnv_open("UTF-8", &status));
    bool lossless = true;
    if (U_SUCCESS(status))
        ucnv_setToUCallBack(from.get(), markLoss, &lossless, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        throw std::bad_alloc(); // no converter data: nothing sensible can be shown
    utf8.reserve(bytes.size() + bytes.size() / 2);
    constexpr qsizetype OutSlice = 1 << 18;
    const std::unique_ptr<char[]> out(new char[OutSlice]);
    UChar pivot[4096];
    UChar *pivotSource = pivot;
    UChar *pivotTarget = pivot;
    const char *source = bytes.data();
    const char *const sourceEnd = source + bytes.size();
    bool reset = true;
    for (;;) {
        char *target = out.get();
        status = U_ZERO_ERROR;
        ucnv_convertEx(to.get(), from.get(), &target, out.get() + OutSlice, &source, sourceEnd,
                       pivot, &pivotSource, &pivotTarget, pivot + std::size(pivot), reset, true,
                       &status);
        reset = false;
        utf8.append(out.get(), target - out.get());
        if (status == U_BUFFER_OVERFLOW_ERROR)
            continue;
        if (U_FAILURE(status)) {
            // Not expected with the callback above; whatever was left is not in the text.
            if (source < sourceEnd)
                utf8 += "\xEF\xBF\xBD";
            return false;
        }
        return lossless;
    }
}

} // namespace

namespace DocumentFile {

DecodedDocument decode(const QByteArray &bytes)
{
    DecodedDocument doc;
    doc.lineEnding = Encodings::detectLineEnding(bytes);

    auto decodeAs = [&](TextEncoding encoding, QByteArrayView body) {
        doc.encoding = encoding;
        doc.utf8.clear();
        doc.lossless = encoding == TextEncoding::Gbk ? decodeGb18030(body, doc.utf8)
                                                     : decodeVerified(body, encoding, doc.utf8);
        // A lossy text no longer encodes to the file's bytes: its size is what it saves to.
        doc.byteSize = doc.lossless ? body.size() : Encodings::encodedSize(doc.utf8, encoding);
        return doc.lossless;
    };
    auto takeUtf8 = [&](TextEncoding encoding, qsizetype bomSize) {
        doc.encoding = encoding;
        doc.utf8 = bomSize == 0 ? bytes : bytes.sliced(bomSize);
        doc.byteSize = doc.utf8.size();
        doc.lossless = true; // an earlier attempt in another encoding may have failed
    };

    for (TextEncoding bom :
         {TextEncoding::Utf8Bom, TextEncoding::Utf16LeBom, TextEncoding::Utf16BeBom}) {
        const QByteArrayView mark = Encodings::byteOrderMark(bom);
        if (!bytes.startsWith(mark))
            continue;
        const QByteArrayView body = QByteArrayView(bytes).sliced(mark.size());
        if (bom == TextEncoding::Utf8Bom && Encodings::isValidUtf8(body)) {
            takeUtf8(bom, mark.size());
            return doc;
        }
        if (bom != TextEncoding::Utf8Bom && decodeAs(bom, body))
            return doc;
        break; // a mark whose text does not decode: treat the file as having none
    }

    // ASCII is the same in every encoding we know: keep the bytes, call it GBK.
    if (Encodings::isAscii(bytes)) {
        takeUtf8(TextEncoding::Gbk, 0);
        return doc;
    }
    if (const auto declared = Encodings::declaredEncoding(bytes)) {
        if (*declared == TextEncoding::Utf8 && Encodings::isValidUtf8(bytes)) {
            takeUtf8(TextEncoding::Utf8, 0);
            return doc;
        }
        if (*declared == TextEncoding::Gbk && decodeAs(TextEncoding::Gbk, bytes))
            return doc;
    }
    if (Encodings::isValidUtf8(bytes)) {
        takeUtf8(TextEncoding::Utf8, 0);
        return doc;
    }
    decodeAs(TextEncoding::Gbk, bytes);
    return doc;
}

qint64 memoryToOpen(qint64 fileSize)
{
    // Read bytes (1), decoded text (up to 1.5), the editor's text and its styles (1.5 each).
    return fileSize * 5;
}

LoadResult load(const QString &path, qint64 sizeLimit)
{
    LoadResult result;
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
        result.error = u"文件太大"_s;
        ::close(fd);
        return result;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        result.error = file.errorString();
        ::close(fd);
        return result;
    }
    try {
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            result.error = file.errorString();
            return result;
        }
        result.document = decode(bytes);
    } catch (const std::bad_alloc &) {
        result.document = {};
        result.error = u"内存不足"_s;
        return result;
    }
    result.ok = true;
    return result;
}

// Hands the file bytes of a text to `sink` piece by piece (byte-order mark first), converting
// a slice at a time so that no second full-size copy of a large text is made. Stops early and
// returns false when the sink does.
template <typename Sink>
static bool writeEncoded(QByteArrayView utf8, TextEncoding encoding, Sink &&sink)
{
    if (!sink(Encodings::byteOrderMark(encoding)))
        return false;
    if (encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8Bom)
        return sink(utf8);
    // A U+FEFF at the start of the text is a character of the text, never a mark to drop.
    QStringDecoder fromUtf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QStringEncoder encoder(Encodings::converterName(encoding),
                           QStringConverter::Flag::ConvertInitialBom);
    for (qsizetype at = 0; at < utf8.size(); at += SliceSize) {
        const QString text =
            fromUtf8.decode(utf8.sliced(at, std::min(SliceSize, utf8.size() - at)));
        if (!sink(QByteArray(encoder.encode(text))))
            return false;
    }
    return true;
}

QByteArray encode(QByteArrayView utf8, TextEncoding encoding)
{
    QByteArray out;
    out.reserve(utf8.size() + 3);
    writeEncoded(utf8, encoding, [&out](QByteArrayView bytes) {
        out += bytes;
        return true;
    });
    return out;
}

QString save(const QString &path, QByteArrayView utf8, TextEncoding encoding)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    // Replacing a device, a FIFO or a folder with a file is never what the user meant.
    const bool exists = ::stat(name.constData(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode))
        return notARegularFile(info.st_mode);
    if (exists && ::access(name.constData(), W_OK) != 0)
        return u"文件是只读的"_s;

    QSaveFile file(path);
    // Unbuffered: every write reaches the system at once, so a short one is seen at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (!folderTakesNewFiles(path))
            return u"文件夹“%1”不允许新建文件，而保存要先在其中写一个临时文件"_s.arg(
                QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
        return file.errorString();
    }
    int error = 0;
    qint64 total = 0;
    bool written = writeEncoded(utf8, encoding, [&](QByteArrayView bytes) {
        errno = 0;
        const qint64 n = file.write(bytes.data(), bytes.size());
        if (n != bytes.size()) {
            error = errno;
            return false;
        }
        total += n;
        return true;
    });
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

QString saveInPlace(const QString &path, QByteArrayView utf8, TextEncoding encoding)
{
    const QByteArray name = QFile::encodeName(path);
    QByteArray bytes;
    try {
        bytes = encode(utf8, encoding);
    } catch (const std::bad_alloc &) {
        return u"内存不足"_s;
    }
    // No O_TRUNC: the old bytes stay until the new ones are known to fit.
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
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
    const qint64 newSize = bytes.size();
    if (newSize > oldSize &&
        !writeAllAt(fd, QByteArrayView(bytes).sliced(oldSize), off_t(oldSize))) {
        const int error = errno;
        // Give back what was added: the old content was never touched.
        [[maybe_unused]] const int ignored = ::ftruncate(fd, off_t(oldSize));
        ::close(fd);
        return shortWriteReason(error);
    }
    bool overwritten = writeAllAt(fd, QByteArrayView(bytes).first(std::min(oldSize, newSize)), 0) &&
                       (newSize >= oldSize || ::ftruncate(fd, off_t(newSize)) == 0) &&
                       (::fsync(fd) == 0 || errno == EINVAL || errno == EROFS);
    int error = errno;
    if (::close(fd) != 0 && overwritten) {
        error = errno;
        overwritten = false;
    }
    if (!overwritten)
        return u"写入中途失败，文件可能只写了一部分：%1"_s.arg(shortWriteReason(error));
    return {};
}

} // namespace DocumentFile
