// Reading large pages in their character sets, side by side with iconv doing the same
// conversion on the same file in the same run: the CPU ratio is the result. GBK is the common
// case and must stay as cheap as it was; Big5 and Shift_JIS pay for the check that their bytes
// come back. Links the core library only, so the same source also measures an older tree.
#include "core/DocumentFile.h"
#include "core/TextEncoding.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// A page of markup lines with text in the character set, `size` bytes or a little more.
QByteArray page(const char *charset, const QString &words, qsizetype size)
{
    QStringEncoder encoder(charset);
    const QByteArray line = "<tr><td class=\"c\">" + QByteArray(encoder.encode(words)) +
                            "</td><td>item 0123456789</td></tr>\r\n";
    QByteArray bytes;
    bytes.reserve(size + line.size());
    while (bytes.size() < size)
        bytes += line;
    return bytes;
}

template <typename F> double bestCpu(int runs, F &&work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const double start = processCpuMs();
        work();
        best = std::min(best, processCpuMs() - start);
    }
    return best;
}

// iconv converting the file to UTF-8, its CPU time; -1 when iconv is missing.
double iconvCpu(const QString &path, const char *from)
{
    const QString iconv = QStandardPaths::findExecutable(u"iconv"_s);
    if (iconv.isEmpty())
        return -1;
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        const double start = childrenCpuMs();
        process.start(iconv, {u"-f"_s, QString::fromLatin1(from), u"-t"_s, u"UTF-8"_s, path});
        process.waitForFinished(-1);
        best = std::min(best, childrenCpuMs() - start);
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // bench_encodings [MB [page]]: another size, or one page only (to count instructions of
    // one case under callgrind, which the machine's load does not disturb).
    const QStringList args = app.arguments();
    const qsizetype size = qsizetype(args.size() > 1 ? args[1].toInt() : 40) << 20;
    const QString only = args.size() > 2 ? args[2] : QString();
    std::printf("%-12s %8s %12s %12s %8s %10s\n", "page", "MB", "open (CPU)", "iconv (CPU)",
                "ratio", "detected");
    struct Row
    {
        const char *label;
        const char *charset; // ICU's and iconv's name
        const char *meta;
        QString words;
    };
    const Row rows[] = {
        {"GBK", "GBK", "", u"表格 内容 欢迎光临"_s},
        {"GBK + meta", "GBK", "<meta charset=\"gb2312\">\r\n", u"表格 内容 欢迎光临"_s},
        {"Big5", "BIG5", "<meta charset=\"big5\">\r\n", u"表格 內容 歡迎光臨"_s},
        {"Shift_JIS", "SHIFT_JIS", "<meta charset=\"shift_jis\">\r\n", u"表 内容 日本語"_s},
    };
    for (const Row &row : rows) {
        if (!only.isEmpty() && only != QString::fromLatin1(row.label))
            continue;
        const QString path = dir.filePath(QString::fromLatin1(row.label).remove(u' ') + u".htm"_s);
        QByteArray bytes = QByteArray(row.meta) + page(row.charset, row.words, size);
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return 1;
        }
        bytes.clear();
        bytes.squeeze();
        QString detected;
        const double open = bestCpu(3, [&] {
            const LoadResult result = DocumentFile::load(path);
            detected = Encodings::displayName(result.document.encoding);
        });
        const double peer = iconvCpu(path, row.charset);
        std::printf("%-12s %8.1f %9.1f ms %9.1f ms %8.2f %10s\n", row.label, size / 1048576.0, open,
                    peer, peer > 0 ? open / peer : 0.0, qPrintable(detected));
        QFile::remove(path);
    }
    return 0;
}
