#pragma once

#include "core/DiskStamp.h"
#include "core/TextEncoding.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// What a recovery file says about the text it keeps: where the text belongs and how it is
// written there, so that recovering it and saving puts it back as it was.
struct RecoveryInfo
{
    QString path; // the original file; empty for a document never saved
    TextEncoding encoding = TextEncoding::Gbk;
    LineEnding lineEnding = LineEnding::CrLf;
    DiskStamp stamp; // the original file as the text last matched it
    QDateTime written;
    qint64 size = 0; // the text's bytes in its encoding
};

// A recovery file: a signature line, one line of JSON (RecoveryInfo), then the text as the
// editor holds it (UTF-8). Written through QSaveFile, so a crash in the middle of a write
// leaves the previous copy whole.
namespace RecoveryFile {

// Returns an empty string on success, else the reason. Safe to call from any thread.
QString write(const QString &file, const RecoveryInfo &info, QByteArrayView utf8);

// The header alone; nothing when the file is not a recovery file.
std::optional<RecoveryInfo> readInfo(const QString &file);

// Header and text; nothing when the file cannot be read or is not a recovery file.
std::optional<RecoveryInfo> read(const QString &file, QByteArray &utf8);

} // namespace RecoveryFile
