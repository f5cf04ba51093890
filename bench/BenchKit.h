#pragma once

// What the benchmarks share: pages to measure with, and this process's memory figures.

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

namespace BenchKit {

// How long one run of `work` takes, in ms.
template <typename F> double timed(F &&work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// The fastest of `runs` runs of `work`, in ms.
template <typename F> double bestOf(int runs, F &&work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, timed(work));
    return best;
}

// A GBK page of about `size` bytes: a line of table markup with Chinese text, repeated; `tag`
// goes into each line so that pages differ.
inline QByteArray gbkPage(qsizetype size, const QByteArray &tag = {})
{
    const QByteArray line = "<tr><td class=\"c\">\xB1\xED\xB8\xF1 \xC4\xDA\xC8\xDD" +
                            (tag.isEmpty() ? QByteArray() : " " + tag) +
                            "</td><td>item 0123456789</td></tr>\r\n";
    QByteArray page;
    page.reserve(size + line.size());
    while (page.size() < size)
        page += line;
    return page;
}

// A figure of /proc/self/status ("VmRSS:", "VmHWM:", "RssAnon:"…) in MB; 0 when unknown.
inline double statusMb(QByteArrayView key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

inline double residentMb()
{
    return statusMb("VmRSS:");
}

// Starts VmHWM afresh (Linux), so the next peak is this work's.
inline void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace BenchKit
