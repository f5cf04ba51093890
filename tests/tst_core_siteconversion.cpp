// Moving a whole site to another encoding: the dry run lists every web file as opening reads
// it and what converting it does; the conversion copies the originals aside first, rewrites
// only what the dry run promised, and says exactly what it did, also when the disk fills up.
#include "core/DocumentFile.h"
#include "core/SiteConversion.h"
#include "core/TextEncoding.h"

#include "support/ChildProcess.h"

#include <QDirIterator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using SiteConversion::Note;

namespace {

QByteArray inCharset(const QString &text, const char *charset)
{
    QStringEncoder encoder(charset);
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        qFatal("no %s bytes for %s", charset, qPrintable(text));
    return bytes;
}

QByteArray gbk(const QString &text)
{
    return inCharset(text, "GBK");
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file under `folder`, relative, sorted.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QString kindName(Note::Kind kind)
{
    switch (kind) {
    case Note::Kind::Unreadable:
        return u"unreadable"_s;
    case Note::Kind::Link:
        return u"link"_s;
    case Note::Kind::Binary:
        return u"binary"_s;
    case Note::Kind::Lossy:
        return u"lossy"_s;
    case Note::Kind::Unencodable:
        return u"unencodable"_s;
    case Note::Kind::WouldLoseBytes:
        return u"would lose bytes"_s;
    case Note::Kind::OpenWithChanges:
        return u"open with changes"_s;
    case Note::Kind::MixedDeclarations:
        return u"mixed declarations"_s;
    case Note::Kind::IncludeMismatch:
        return u"include mismatch"_s;
    case Note::Kind::AlreadyInTarget:
        return u"already"_s;
    }
    return {};
}

// "path | detected | written as | changed declaration lines | notes", as the dry run's table.
QString describe(const SiteConversion::FileRow &row)
{
    QStringList lines;
    for (const Encodings::DeclarationEdit &edit : row.edits)
        lines.append(QString::number(edit.line));
    QStringList notes;
    for (const Note &note : row.notes)
        notes.append(kindName(note.kind));
    return u"%1 | %2 | %3 | %4 | %5"_s.arg(
        row.path, row.decoded ? row.detected.displayName() : u"-"_s,
        row.converts() ? row.target.displayName() : u"-"_s, lines.join(u','), notes.join(u','));
}

// A small classic-ASP site as such sites are: GBK pages with their CodePage and meta, an
// include, a Traditional Chinese page in Big5, a stylesheet with @charset, a page already
// converted, and what no conversion should touch.
void writeSite(const QString &site)
{
    const QMap<QString, QByteArray> files{
        {u"index.asp"_s,
         gbk(u"<%@ Language=VBScript CodePage=936 %>\r\n"
             "<!--#include file=\"inc/head.inc\"-->\r\n"
             "<html><head>\r\n"
             "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
             "<title>首页</title></head>\r\n"
             "<!--#include file=\"inc/old.inc\"-->\r\n"
             "<!--#include virtual=\"/inc/foot.htm\"-->\r\n"
             "</html>\r\n"_s)},
        {u"inc/head.inc"_s, gbk(u"<%\r\n' 页头：数据库连接\r\nDim conn\r\n%>\r\n"_s)},
        // A byte that GBK has no character for: it cannot be converted without loss.
        {u"inc/old.inc"_s, gbk(u"<p>旧的菜单"_s) + "\x80" + gbk(u"</p>\r\n"_s)},
        {u"inc/foot.htm"_s, "<div>(c) 2008</div>\r\n"},
        {u"ABOUT.HTM"_s, "<html><body>About us</body></html>\r\n"},
        {u"utf8.htm"_s, u"<meta charset=\"utf-8\">\r\n<p>新版首页</p>\r\n"_s.toUtf8()},
        {u"tw/big5.htm"_s,
         "<meta charset=\"big5\">\r\n<p>" + inCharset(u"繁體中文網頁"_s, "Big5") + "</p>\r\n"},
        {u"css/site.css"_s,
         gbk(u"@charset \"gbk\";\r\n/* 网站样式 */\r\nbody { margin: 0; }\r\n"_s)},
        {u"mixed.htm"_s,
         gbk(u"<html><head>\r\n<meta charset=\"gb2312\">\r\n"
             "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\">\r\n"
             "</head><body>中文</body></html>\r\n"_s)},
        {u"bin/data.js"_s, QByteArray("var x = 1;\0\x01\x02\xff", 14)},
        // Not web files, in a hidden folder, in an earlier conversion's backup: not listed.
        {u"readme.txt"_s, gbk(u"说明"_s)},
        {u".svn/text-base/index.asp"_s, gbk(u"首页"_s)},
        {u"site-编码备份-20240101-120000/index.asp"_s, gbk(u"首页"_s)},
    };
    for (auto it = files.begin(); it != files.end(); ++it)
        QVERIFY2(writeAll(site + u'/' + it.key(), it.value()), qPrintable(it.key()));
}

// The text a converted file must hold: the original's, with its declarations rewritten.
QByteArray expectedText(const QByteArray &original, const TextEncoding &target)
{
    const DecodedDocument doc = DocumentFile::decode(original);
    return Encodings::applyEdits(doc.utf8, Encodings::declarationEdits(doc.utf8, target));
}

} // namespace

class SiteConversionTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void dryRunListsEveryWebFile_data();
    void dryRunListsEveryWebFile();
    void dryRunExplainsWhatStandsInTheWay();
    void convertsAfterCopyingTheOriginalsAside();
    void leavesFilesChangedOrHeldBackAlone();
    void stopsBetweenFiles();
    void fullDiskStopsWithNothingHalfWritten();
    void backupFolderIsNamedAfterTheSiteAndTheTime();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_site;
};

void SiteConversionTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_site = m_dir->filePath(u"site"_s);
    writeSite(m_site);
}

void SiteConversionTest::dryRunListsEveryWebFile_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("byteOrderMark");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("to utf-8") << u"utf-8"_s << false
                              << QStringList{
                                     u"ABOUT.HTM | GBK | - |  | already"_s,
                                     u"bin/data.js | - | - |  | binary"_s,
                                     u"css/site.css | GBK | UTF-8 | 1 | "_s,
                                     u"inc/foot.htm | GBK | - |  | already"_s,
                                     u"inc/head.inc | GBK | UTF-8 |  | "_s,
                                     u"inc/old.inc | GBK | - |  | lossy"_s,
                                     u"index.asp | GBK | UTF-8 | 1,4 | include mismatch"_s,
                                     u"mixed.htm | GBK | UTF-8 | 2,3 | mixed declarations"_s,
                                     u"tw/big5.htm | Big5 | UTF-8 | 1 | "_s,
                                     u"utf8.htm | UTF-8 | - |  | already"_s,
                                 };
    // No mark for ASP files, nor for a file an ASP page includes.
    QTest::newRow("to utf-8 with a byte-order mark")
        << u"utf-8"_s << true
        << QStringList{
               u"ABOUT.HTM | GBK | UTF-8 BOM |  | "_s,
               u"bin/data.js | - | - |  | binary"_s,
               u"css/site.css | GBK | UTF-8 BOM | 1 | "_s,
               u"inc/foot.htm | GBK | - |  | already"_s,
               u"inc/head.inc | GBK | UTF-8 |  | "_s,
               u"inc/old.inc | GBK | - |  | lossy"_s,
               u"index.asp | GBK | UTF-8 | 1,4 | include mismatch"_s,
               u"mixed.htm | GBK | UTF-8 BOM | 2,3 | mixed declarations"_s,
               u"tw/big5.htm | Big5 | UTF-8 BOM | 1 | "_s,
               u"utf8.htm | UTF-8 | UTF-8 BOM |  | "_s,
           };
    // Big5 holds no Simplified character that Traditional writes otherwise.
    QTest::newRow("to big5") << u"big5"_s << true
                             << QStringList{
                                    u"ABOUT.HTM | GBK | - |  | already"_s,
                                    u"bin/data.js | - | - |  | binary"_s,
                                    u"css/site.css | GBK | - |  | unencodable"_s,
                                    u"inc/foot.htm | GBK | - |  | already"_s,
                                    u"inc/head.inc | GBK | - |  | unencodable"_s,
                                    u"inc/old.inc | GBK | - |  | lossy"_s,
                                    u"index.asp | GBK | - |  | unencodable"_s,
                                    u"mixed.htm | GBK | Big5 | 2 | mixed declarations"_s,
                                    u"tw/big5.htm | Big5 | - |  | already"_s,
                                    u"utf8.htm | UTF-8 | - |  | unencodable"_s,
                                };
}

void SiteConversionTest::dryRunListsEveryWebFile()
{
    QFETCH(QString, key);
    QFETCH(bool, byteOrderMark);
    QFETCH(QStringList, rows);
    SiteConversion::Options options;
    options.target = *TextEncoding::fromKey(key);
    options.byteOrderMark = byteOrderMark;
    QStringList seen;
    const SiteConversion::Plan plan =
        SiteConversion::plan(m_site, options, [&seen](int, int, const QString &path) {
            if (!path.isEmpty())
                seen.append(path);
            return true;
        });
    QVERIFY(plan.error.isEmpty());
    QVERIFY(!plan.stopped);
    QStringList shown;
    for (const SiteConversion::FileRow &row : plan.rows)
        shown.append(describe(row));
    QCOMPARE(shown, rows);
    QCOMPARE(seen.size(), rows.size());
    // A dry run writes nothing.
    QCOMPARE(filesUnder(m_dir->path()).size(), 13);
}

void SiteConversionTest::dryRunExplainsWhatStandsInTheWay()
{
    SiteConversion::Options options;
    const SiteConversion::Plan toUtf8 = SiteConversion::plan(m_site, options);
    const auto row = [](const SiteConversion::Plan &plan, const QString &path) {
        for (const SiteConversion::FileRow &r : plan.rows) {
            if (r.path == path)
                return r;
        }
        return SiteConversion::FileRow{};
    };
    // The declaration lines as they will read.
    const SiteConversion::FileRow index = row(toUtf8, u"index.asp"_s);
    QCOMPARE(index.edits.size(), 2);
    QCOMPARE(index.edits[0].before, u"<%@ Language=VBScript CodePage=936 %>"_s);
    QCOMPARE(index.edits[0].after, u"<%@ Language=VBScript CodePage=65001 %>"_s);
    QCOMPARE(index.edits[1].after,
             u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"_s);
    // The lossy include stays GBK, inside a page that is UTF-8 from now on.
    QCOMPARE(index.notes.constFirst().kind, Note::Kind::IncludeMismatch);
    QVERIFY2(index.notes.constFirst().text.contains(u"inc/old.inc"_s),
             qPrintable(index.notes.constFirst().text));
    QVERIFY(index.notes.constFirst().text.contains(u"GBK"_s));
    QVERIFY(row(toUtf8, u"mixed.htm"_s).notes.constFirst().text.contains(u"gb2312、big5"_s));
    QCOMPARE(toUtf8.convertCount(), 5);
    QCOMPARE(toUtf8.skipCount(), 2);
    QCOMPARE(toUtf8.unchangedCount(), 3);
    QCOMPARE(toUtf8.warningCount(), 2);

    // The first character the target lacks, where it is.
    options.target = TextEncoding::Big5;
    const Note lacking =
        row(SiteConversion::plan(m_site, options), u"index.asp"_s).notes.constFirst();
    QCOMPARE(lacking.kind, Note::Kind::Unencodable);
    QVERIFY2(lacking.text.contains(u"第 5 行的 U+9875 “页”"_s), qPrintable(lacking.text));

    // A link's file is converted where it lives, if at all; a link to a folder is not entered.
    QVERIFY(QFile::link(u"index.asp"_s, m_site + u"/home.asp"_s));
    QVERIFY(QFile::link(u"tw"_s, m_site + u"/hk"_s));
    const SiteConversion::Plan linked = SiteConversion::plan(m_site, options);
    QCOMPARE(row(linked, u"home.asp"_s).notes,
             (QList<Note>{{Note::Kind::Link, u"符号链接，未转换"_s}}));
    QCOMPARE(linked.rows.size(), toUtf8.rows.size() + 1);

    // Declarations left as they are when the user says so.
    options.target = TextEncoding::Utf8;
    options.updateDeclarations = false;
    QVERIFY(row(SiteConversion::plan(m_site, options), u"index.asp"_s).edits.isEmpty());

    // Not a folder.
    const SiteConversion::Plan none = SiteConversion::plan(m_site + u"/index.asp"_s, options);
    QVERIFY(!none.error.isEmpty());
    QVERIFY(none.rows.isEmpty());
}

void SiteConversionTest::convertsAfterCopyingTheOriginalsAside()
{
    QMap<QString, QByteArray> originals;
    for (const QString &file : filesUnder(m_site))
        originals.insert(file, readAll(m_site + u'/' + file));
    // A page that only its owner and group may read stays so.
    const QFileDevice::Permissions private_ =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(m_site + u"/index.asp"_s, private_));
    const SiteConversion::Plan plan = SiteConversion::plan(m_site, {});
    const QString backup = m_dir->filePath(u"site-编码备份-20250301-093000"_s);
    const SiteConversion::Result result = SiteConversion::execute(plan, backup);

    const QStringList converted{u"css/site.css"_s, u"inc/head.inc"_s, u"index.asp"_s,
                                u"mixed.htm"_s, u"tw/big5.htm"_s};
    QCOMPARE(result.converted, converted);
    QCOMPARE(result.notConverted.size(), 2);
    QCOMPARE(result.notConverted[0].path, u"bin/data.js"_s);
    QCOMPARE(result.notConverted[1].path, u"inc/old.inc"_s);
    QVERIFY(!result.notConverted[1].reason.isEmpty());
    QCOMPARE(result.unchanged, 3);
    QCOMPARE(result.backupFolder, backup);
    QVERIFY(result.failure.isEmpty());
    QVERIFY(!result.stopped);

    // The backup: the originals of exactly the converted files, byte for byte.
    QCOMPARE(filesUnder(backup), converted);
    for (const QString &file : converted)
        QCOMPARE(readAll(backup + u'/' + file), originals[file]);

    // Converted files read back as UTF-8 (no mark in ASP files), the same text with the
    // declarations put right; everything else is untouched.
    for (auto it = originals.begin(); it != originals.end(); ++it) {
        const QString path = m_site + u'/' + it.key();
        if (!converted.contains(it.key())) {
            QCOMPARE(readAll(path), it.value());
            continue;
        }
        const LoadResult loaded = DocumentFile::load(path);
        QVERIFY(loaded.ok);
        QCOMPARE(loaded.document.encoding, TextEncoding::Utf8);
        QVERIFY(loaded.document.lossless);
        QCOMPARE(QString::fromUtf8(loaded.document.utf8),
                 QString::fromUtf8(expectedText(it.value(), TextEncoding::Utf8)));
        QVERIFY(!Encodings::contradicts(loaded.document.declaration, TextEncoding::Utf8));
    }
    const QFileDevice::Permissions notUser(~0x0700); // the user's bits repeat the owner's here
    QCOMPARE(QFile::permissions(m_site + u"/index.asp"_s) & notUser, private_);
    QCOMPARE(QFile::permissions(backup + u"/index.asp"_s) & notUser, private_);
    QCOMPARE(QString::fromUtf8(readAll(m_site + u"/tw/big5.htm"_s)),
             u"<meta charset=\"utf-8\">\r\n<p>繁體中文網頁</p>\r\n"_s);

    // Done once, done: a second run finds nothing to convert and makes no backup.
    const SiteConversion::Plan again = SiteConversion::plan(m_site, {});
    QCOMPARE(again.convertCount(), 0);
    const QString secondBackup = m_dir->filePath(u"site-编码备份-20250301-093100"_s);
    QVERIFY(SiteConversion::execute(again, secondBackup).backupFolder.isEmpty());
    QVERIFY(!QFileInfo::exists(secondBackup));
}

void SiteConversionTest::leavesFilesChangedOrHeldBackAlone()
{
    SiteConversion::Plan plan = SiteConversion::plan(m_site, {});
    // Open in the editor with unsaved changes.
    SiteConversion::holdBack(plan, {m_site + u"/css/site.css"_s});
    // Changed by someone after the dry run.
    const QByteArray edited = gbk(u"<meta charset=\"big5\">\r\n<p>改过了</p>\r\n"_s);
    QVERIFY(writeAll(m_site + u"/tw/big5.htm"_s, edited));
    const QByteArray css = readAll(m_site + u"/css/site.css"_s);

    const SiteConversion::Result result =
        SiteConversion::execute(plan, m_dir->filePath(u"backup"_s));
    QCOMPARE(result.converted, (QStringList{u"inc/head.inc"_s, u"index.asp"_s, u"mixed.htm"_s}));
    QStringList notConverted;
    for (const SiteConversion::Outcome &outcome : result.notConverted)
        notConverted.append(outcome.path);
    QCOMPARE(notConverted, (QStringList{u"bin/data.js"_s, u"css/site.css"_s, u"inc/old.inc"_s,
                                        u"tw/big5.htm"_s}));
    QCOMPARE(readAll(m_site + u"/css/site.css"_s), css);
    QCOMPARE(readAll(m_site + u"/tw/big5.htm"_s), edited);
    QCOMPARE(filesUnder(m_dir->filePath(u"backup"_s)), result.converted);
}

void SiteConversionTest::stopsBetweenFiles()
{
    const SiteConversion::Plan plan = SiteConversion::plan(m_site, {});
    const QString backup = m_dir->filePath(u"backup"_s);
    // Stopped while copying: nothing written, no backup left behind.
    int asked = 0;
    SiteConversion::Result result = SiteConversion::execute(
        plan, backup, [&asked](int, int, const QString &) { return ++asked < 3; });
    QVERIFY(result.stopped);
    QVERIFY(result.converted.isEmpty());
    QCOMPARE(result.notConverted.size(), 7);
    QVERIFY(!QFileInfo::exists(backup));

    // Stopped after two files were written: those two are converted, the others untouched.
    result = SiteConversion::execute(
        plan, backup, [](int done, int total, const QString &) { return done < total / 2 + 2; });
    QVERIFY(result.stopped);
    QCOMPARE(result.converted, (QStringList{u"css/site.css"_s, u"inc/head.inc"_s}));
    QCOMPARE(result.notConverted.size(), 5);
    QCOMPARE(result.backupFolder, backup);
    QCOMPARE(filesUnder(backup).size(), 5);
    QCOMPARE(readAll(m_site + u"/index.asp"_s), readAll(backup + u"/index.asp"_s));
}

// A full disk (here: a file-size limit) in the middle: the files before are converted, the
// one being written stays whole, the rest are untouched, and the result says so.
void SiteConversionTest::fullDiskStopsWithNothingHalfWritten()
{
    QVERIFY(QDir(m_site).removeRecursively());
    // 3000 Chinese characters: 6000 bytes in GBK, 9000 in UTF-8.
    const QByteArray small = gbk(u"<p>小页面</p>\r\n"_s);
    const QByteArray large = gbk(u"<p>"_s + QString(3000, u'长') + u"</p>\r\n"_s);
    QVERIFY(writeAll(m_site + u"/a.htm"_s, small));
    QVERIFY(writeAll(m_site + u"/b.htm"_s, large));
    QVERIFY(writeAll(m_site + u"/c.htm"_s, small));
    const SiteConversion::Plan plan = SiteConversion::plan(m_site, {});
    QCOMPARE(plan.convertCount(), 3);
    const QString backup = m_dir->filePath(u"site-backup"_s);

    const QByteArray told = runInChild({rlim_t(8000)}, [&] {
        const SiteConversion::Result result = SiteConversion::execute(plan, backup);
        QStringList lines{u"converted: "_s + result.converted.join(u' ')};
        for (const SiteConversion::Outcome &outcome : result.notConverted)
            lines.append(u"not converted: %1 (%2)"_s.arg(outcome.path, outcome.reason));
        lines.append(u"failure: "_s + result.failure);
        lines.append(u"backup: "_s + QFileInfo(result.backupFolder).fileName());
        return lines.join(u'\n').toUtf8();
    });
    const QStringList lines = QString::fromUtf8(told).split(u'\n');
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], u"converted: a.htm"_s);
    QVERIFY2(lines[1].startsWith(u"not converted: b.htm (写入失败：磁盘空间不足"_s),
             qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith(u"not converted: c.htm ("_s), qPrintable(lines[2]));
    QVERIFY2(lines[3].contains(u"b.htm"_s) && lines[3].contains(u"磁盘空间不足"_s),
             qPrintable(lines[3]));
    QCOMPARE(lines[4], u"backup: site-backup"_s);

    QCOMPARE(readAll(m_site + u"/a.htm"_s), u"<p>小页面</p>\r\n"_s.toUtf8());
    QCOMPARE(readAll(m_site + u"/b.htm"_s), large);
    QCOMPARE(readAll(m_site + u"/c.htm"_s), small);
    // No temporary file left beside them; every original in the backup.
    QCOMPARE(filesUnder(m_site), (QStringList{u"a.htm"_s, u"b.htm"_s, u"c.htm"_s}));
    QCOMPARE(readAll(backup + u"/a.htm"_s), small);
    QCOMPARE(readAll(backup + u"/b.htm"_s), large);
    QCOMPARE(readAll(backup + u"/c.htm"_s), small);
}

void SiteConversionTest::backupFolderIsNamedAfterTheSiteAndTheTime()
{
    const QDateTime when(QDate(2025, 3, 1), QTime(9, 30, 5));
    const QString first = SiteConversion::backupFolderFor(m_site, when);
    QCOMPARE(first, m_dir->filePath(u"site-编码备份-20250301-093005"_s));
    QVERIFY(writeAll(first + u"/index.asp"_s, "<p>old</p>"));
    QCOMPARE(SiteConversion::backupFolderFor(m_site + u'/', when), first + u"-2"_s);
    // Its own backups are never walked into, even when they sit inside the folder chosen.
    const SiteConversion::Plan plan = SiteConversion::plan(m_dir->path(), {});
    for (const SiteConversion::FileRow &row : plan.rows)
        QVERIFY2(row.path.startsWith(u"site/"_s), qPrintable(row.path));
}

QTEST_APPLESS_MAIN(SiteConversionTest)
#include "tst_core_siteconversion.moc"
