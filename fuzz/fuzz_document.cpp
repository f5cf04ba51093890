// Arbitrary bytes -> detect -> decode -> encode. Fails on a crash, a sanitizer report, a
// claim of losslessness for bytes that do not come back, or a first loss named after bytes
// that do not come back.
#include "core/DocumentFile.h"
#include "core/TextEncoding.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QByteArray &bytes)
{
    std::fprintf(stderr, "fuzz_document: %s for input %s\n", what, bytes.toHex(' ').constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const DecodedDocument doc = DocumentFile::decode(bytes);
    // The editor takes UTF-8 only.
    if (!Encodings::isValidUtf8(doc.utf8))
        fail("decoded text is not valid UTF-8", bytes);
    const QByteArray again = DocumentFile::encode(doc.utf8, doc.encoding);
    if (doc.lossless && doc.firstLoss >= 0)
        fail("a loss is placed in a lossless text", bytes);
    if (doc.firstLoss >= bytes.size())
        fail("the first loss lies beyond the bytes", bytes);
    // Everything before the first bad byte comes back as it was.
    if (doc.firstLoss >= 0 &&
        (again.size() < doc.firstLoss ||
         QByteArrayView(again).first(doc.firstLoss) != QByteArrayView(bytes).first(doc.firstLoss)))
        fail("bytes before the first loss do not come back", bytes);
    if (!doc.lossless)
        return 0;
    if (again != bytes)
        fail("claimed lossless, but the bytes do not come back", bytes);
    const qint64 mark = Encodings::byteOrderMark(doc.encoding).size();
    if (doc.byteSize != bytes.size() - mark)
        fail("size does not match the bytes", bytes);
    if (Encodings::encodedSize(doc.utf8, doc.encoding) != doc.byteSize)
        fail("counted size does not match the bytes", bytes);
    return 0;
}
