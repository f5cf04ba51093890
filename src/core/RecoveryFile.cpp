/*
 * Writes and reads the copies of unsaved text that a recovery starts from. header() and
 * parseHeader() are a pair: what one writes as signature and JSON line the other must read back,
 * field by field. parseHeader() leaves the file at the first byte of the text, which is how read()
 * gets the rest and readInfo() can stop early.
 */
#include "core/RecoveryFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView Signature = "PAGEWICK-RECOVERY 1\n";

QString lineEndingName(LineEnding ending)
{
    switch (ending) {
    case LineEnding::Lf:
        return u"lf"_s;
    case LineEnding::Cr:
        return u"cr"_s;
    case LineEnding::CrLf:
        break;
    }
    return u"crlf"_s;
}

QByteArray header(const RecoveryInfo &info)
{
    // The numbers travel as strings: a JSON number held as a double is exact only up to 2^53, and
    // a present-day time in nanoseconds is far above that.
    QJsonObject stamp{
        {u"exists"_s, info.stamp.exists},
        {u"size"_s, QString::number(info.stamp.size)},
        {u"modifiedNs"_s, QString::number(info.stamp.modifiedNs)},
        {u"device"_s, QString::number(info.stamp.device)},
        {u"inode"_s, QString::number(info.stamp.inode)},
    };
    const QString encoding = info.encoding.key();
    const QJsonObject object{
        {u"path"_s, info.path},
        {u"encoding"_s, encoding},
        {u"lineEnding"_s, lineEndingName(info.lineEnding)},
        {u"written"_s, info.written.toUTC().toString(Qt::ISODateWithMs)},
        {u"size"_s, QString::number(info.size)},
        {u"stamp"_s, stamp},
    };
    // Compact JSON holds no raw line break, since one inside a string is escaped. The first line
    // feed after the signature therefore ends the header.
    return Signature.toByteArray() + QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<RecoveryInfo> parseHeader(QFile &file)
{
    if (file.read(Signature.size()) != Signature.toByteArray())
        return std::nullopt;
    // The limit is 1,048,576 bytes. A line that is longer or cut off comes back without its line
    // feed and is refused.
    const QByteArray line = file.readLine(1 << 20);
    if (!line.endsWith('\n'))
        return std::nullopt;
    const QJsonDocument json = QJsonDocument::fromJson(line);
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.object();
    RecoveryInfo info;
    // Missing fields do not fail: they read as an empty string, 0 or false. The encoding is the
    // exception, since the text could not be put back without it.
    info.path = object.value(u"path"_s).toString();
    const std::optional<TextEncoding> encoding =
        TextEncoding::fromKey(object.value(u"encoding"_s).toString());
    if (!encoding)
        return std::nullopt;
    info.encoding = *encoding;
    const QString ending = object.value(u"lineEnding"_s).toString();
    info.lineEnding = ending == u"lf"_s   ? LineEnding::Lf
                      : ending == u"cr"_s ? LineEnding::Cr
                                          : LineEnding::CrLf;
    info.written = QDateTime::fromString(object.value(u"written"_s).toString(), Qt::ISODateWithMs);
    info.size = object.value(u"size"_s).toString().toLongLong();
    const QJsonObject stamp = object.value(u"stamp"_s).toObject();
    info.stamp.exists = stamp.value(u"exists"_s).toBool();
    info.stamp.size = stamp.value(u"size"_s).toString().toLongLong();
    info.stamp.modifiedNs = stamp.value(u"modifiedNs"_s).toString().toLongLong();
    info.stamp.device = stamp.value(u"device"_s).toString().toULongLong();
    info.stamp.inode = stamp.value(u"inode"_s).toString().toULongLong();
    return info;
}

} // namespace

namespace RecoveryFile {

QString write(const QString &path, const RecoveryInfo &info, QByteArrayView utf8)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray head = header(info);
    // Qt's buffered writes can hide a short write until the flush; check both.
    const bool written = file.write(head) == head.size() &&
                         file.write(utf8.data(), utf8.size()) == utf8.size() && file.flush();
    if (!written) {
        // Taken before cancelWriting(), while it still describes the failed write.
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    // Only commit() puts the new file in place of the old one; on the earlier returns the old copy
    // stays.
    if (!file.commit())
        return file.errorString();
    return {};
}

std::optional<RecoveryInfo> readInfo(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseHeader(file);
}

std::optional<RecoveryInfo> read(const QString &path, QByteArray &utf8)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    auto info = parseHeader(file);
    if (!info)
        return std::nullopt;
    // `utf8` is overwritten before the error check, so callers may use it only when a result is
    // returned. readAll() itself does not report a failure, hence the look at error().
    utf8 = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return info;
}

} // namespace RecoveryFile
