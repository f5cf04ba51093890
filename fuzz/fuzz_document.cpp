// Arbitrary bytes -> detect -> decode -> encode, and the same read in a chosen character set.
// Fails on a crash, a sanitizer report, a claim of losslessness for bytes that do not come
// back, or a first loss named after bytes that do not come back.
#include "core/CharsetDeclarations.h"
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

void checkDecoded(const QByteArray &bytes, const DecodedDocument &doc)
{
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
        return;
    if (again != bytes)
        fail("claimed lossless, but the bytes do not come back", bytes);
    const qint64 mark = doc.encoding.byteOrderMark().size();
    if (doc.byteSize != bytes.size() - mark)
        fail("size does not match the bytes", bytes);
    if (Encodings::encodedSize(doc.utf8, doc.encoding) != doc.byteSize)
        fail("counted size does not match the bytes", bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    checkDecoded(bytes, DocumentFile::decode(bytes));
    for (const Encodings::CharsetDeclaration &declaration : Encodings::charsetDeclarations(bytes)) {
        if (declaration.start < 0 || declaration.end > bytes.size() ||
            declaration.start >= declaration.end)
            fail("a declaration lies outside the bytes", bytes);
    }
    // The last byte picks a character set to read the rest in, as reopening does.
    if (size > 1) {
        static const QList<TextEncoding> choices = TextEncoding::common();
        const QByteArray rest = bytes.first(bytes.size() - 1);
        const TextEncoding chosen = choices[data[size - 1] % choices.size()];
        checkDecoded(rest, DocumentFile::decode(rest, chosen));
    }
    return 0;
}
