#pragma once

// Files for the core tests' fixture sites, which need no window: written with their folders,
// read back, and GBK bytes for their pages.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

namespace FixtureFiles {

// GB18030 takes every character, so a page may hold one GBK lacks on purpose.
inline QByteArray gbk(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

// Writes `bytes` to `path`, making its folders first; false when that failed.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file's bytes, or "<unreadable>" so a comparison names the failure.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace FixtureFiles
