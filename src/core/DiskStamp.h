#pragma once

#include <QString>

// What the file system says about a file, enough to tell that another program has written,
// replaced or removed it since we last read or wrote it. The nanosecond modification time
// and size catch an edit in place, the inode a replace-by-rename. The change time is left
// out: a chmod or a new hard link is no edit.
struct DiskStamp
{
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    quint64 device = 0;
    quint64 inode = 0;

    static DiskStamp of(const QString &path);

    friend bool operator==(const DiskStamp &, const DiskStamp &) = default;
};
