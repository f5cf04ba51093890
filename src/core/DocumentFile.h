#pragma once

#include "core/TextEncoding.h"

#include <QByteArray>
#include <QString>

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
};

struct LoadResult
{
    bool ok = false;
    QString error; // the system's reason when !ok
    DecodedDocument document;
};

namespace DocumentFile {

// Decodes file bytes. The encoding: a byte-order mark; else a charset the file declares near
// its start when the bytes decode losslessly in it; else UTF-8 when the bytes are valid UTF-8;
// else GBK. "Lossless" means the bytes come back unchanged when the text is encoded again.
DecodedDocument decode(const QByteArray &bytes);

LoadResult load(const QString &path);

// The file bytes of a text: byte-order mark plus the encoded text. Converts in slices, so
// no second full-size copy of a large text is made.
QByteArray encode(QByteArrayView utf8, TextEncoding encoding);

// Writes through QSaveFile: the old file stays whole until the new one is complete.
// Returns an empty string on success, else the system's reason.
QString save(const QString &path, QByteArrayView utf8, TextEncoding encoding);

} // namespace DocumentFile
