#include "core/DocumentFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr qsizetype SliceSize = 1 << 20;

// Decodes `bytes` into UTF-8 and checks that encoding the text again reproduces the bytes.
// Works in slices that end behind a line feed: in every encoding decoded here (GB18030 and
// the UTF-16 forms, whose slices are cut at even offsets) that is a character boundary, so
// each slice decodes on its own and a cut-off character shows up as an error.
bool decodeVerified(QByteArrayView bytes, TextEncoding encoding, QByteArray &utf8)
{
    const char *name = Encodings::converterName(encoding);
    const bool wide = encoding == TextEncoding::Utf16LeBom || encoding == TextEncoding::Utf16BeBom;
    QStringEncoder encoder(name);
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
        QStringDecoder decoder(name, QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(slice);
        const QByteArray again = encoder.encode(text);
        const bool same = !decoder.hasError() && QByteArrayView(again) == slice;
        lossless = lossless && same;
        utf8 += text.toUtf8();
        // The decoder drops a character cut off at the end: show that it was there.
        if (!same && slice.startsWith(again))
            utf8 += "\xEF\xBF\xBD";
        at = end;
    }
    return lossless;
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
        doc.lossless = decodeVerified(body, encoding, doc.utf8);
        // A lossy text no longer encodes to the file's bytes: its size is what it saves to.
        doc.byteSize = doc.lossless ? body.size() : Encodings::encodedSize(doc.utf8, encoding);
        return doc.lossless;
    };
    auto takeUtf8 = [&](TextEncoding encoding, qsizetype bomSize) {
        doc.encoding = encoding;
        doc.utf8 = bomSize == 0 ? bytes : bytes.sliced(bomSize);
        doc.byteSize = doc.utf8.size();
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

LoadResult load(const QString &path)
{
    LoadResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        return result;
    }
    result.document = decode(bytes);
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
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    QStringEncoder encoder(Encodings::converterName(encoding));
    for (qsizetype at = 0; at < utf8.size(); at += SliceSize) {
        const QString text = fromUtf8.decode(utf8.sliced(at, std::min(SliceSize, utf8.size() - at)));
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const bool written = writeEncoded(utf8, encoding, [&file](QByteArrayView bytes) {
        return file.write(bytes.data(), bytes.size()) == bytes.size();
    });
    if (!written) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace DocumentFile
