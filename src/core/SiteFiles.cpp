#include "core/SiteFiles.h"

#include "core/CharsetDeclarations.h"
#include "core/DocumentFile.h"
#include "core/Templates.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// A handful of small pages says what a site is written in; reading more would only cost time
// (this runs while the user waits), so a folder of plain-ASCII pages is not read to its end.
constexpr int SampleFiles = 12;
constexpr int FilesRead = 32;
constexpr int EntriesLooked = 2000;
constexpr qint64 SampleSizeLimit = 128 << 10;

bool isPage(const QString &fileName)
{
    static const QStringList pages{u"asp"_s, u"asa"_s, u"inc"_s, u"htm"_s, u"html"_s, u"shtml"_s};
    return pages.contains(QFileInfo(fileName).suffix().toLower());
}

bool hasNonAscii(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

} // namespace

namespace SiteFiles {

QString nameProblem(const QString &name)
{
    if (name.isEmpty())
        return QCoreApplication::translate("SiteFiles", "名称不能为空。");
    if (name == u"." || name == u"..")
        return QCoreApplication::translate("SiteFiles", "“%1”不能用作名称。").arg(name);
    if (name.contains(u'/') || name.contains(QChar(0)))
        return QCoreApplication::translate("SiteFiles", "名称中不能有“/”。");
    return {};
}

TextEncoding prevailingEncoding(const QString &folder)
{
    QHash<QString, int> votes;
    QHash<QString, TextEncoding> byKey;
    int sampled = 0;
    int read = 0;
    int looked = 0;
    QDirIterator it(folder, QDir::Files | QDir::Readable);
    while (it.hasNext() && sampled < SampleFiles && read < FilesRead && looked++ < EntriesLooked) {
        const QString path = it.next();
        if (!isPage(path) || it.fileInfo().size() > SampleSizeLimit)
            continue;
        ++read;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        const DecodedDocument decoded = DocumentFile::decode(bytes);
        // Plain ASCII without a declaration reads as GBK whatever the site is: no vote.
        if (!decoded.lossless || (!hasNonAscii(bytes) && !decoded.declaration))
            continue;
        ++sampled;
        // A file with a byte-order mark is a UTF-8 site; new files go without one.
        TextEncoding encoding = decoded.encoding;
        if (encoding == TextEncoding::Utf8Bom)
            encoding = TextEncoding::Utf8;
        if (encoding == TextEncoding::Gb18030)
            encoding = TextEncoding::Gbk;
        ++votes[encoding.key()];
        byKey.insert(encoding.key(), encoding);
    }
    TextEncoding best = TextEncoding::Gbk;
    int bestVotes = 0;
    for (auto vote = votes.cbegin(); vote != votes.cend(); ++vote) {
        const bool gbkTie = vote.value() == bestVotes && vote.key() == TextEncoding::Gbk.key();
        if (vote.value() > bestVotes || gbkTie) {
            best = byKey.value(vote.key());
            bestVotes = vote.value();
        }
    }
    return best;
}

QByteArray newFileBytes(const QString &fileName, const TextEncoding &encoding)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    QStringList pieces;
    if (suffix == u"htm" || suffix == u"html" || suffix == u"shtml")
        pieces = Templates::htmlPage();
    else if (suffix == u"asp")
        pieces = Templates::aspPage();
    // A style sheet starts empty: the 新建css文件 skeleton is a <style> block for a page, and
    // in a .css file its tags would be an error.
    const QByteArray utf8 = pieces.join(QString()).toUtf8();
    const QByteArray declared =
        Encodings::applyEdits(utf8, Encodings::declarationEdits(utf8, encoding));
    return DocumentFile::encode(declared, encoding);
}

} // namespace SiteFiles
