#include "core/DocumentFile.h"
#include "core/FileFilters.h"
#include "core/StatusFigures.h"
#include "core/TextEncoding.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TextEncoding)
Q_DECLARE_METATYPE(LineEnding)

class DocumentFileTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTripsByteForByte_data();
    void roundTripsByteForByte();
    void reportsUndecodableBytes_data();
    void reportsUndecodableBytes();
    void keepsCharactersOutsideGbk();
    void savesThroughATemporaryFile();
    void reportsUnreadableAndUnwritableFiles();
    void detectsLineEnding_data();
    void detectsLineEnding();
    void validatesUtf8_data();
    void validatesUtf8();
    void countsEncodedBytes_data();
    void countsEncodedBytes();
    void formatsKilobytes_data();
    void formatsKilobytes();
    void convertsFileFilters();
};

void DocumentFileTest::roundTripsByteForByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("text");

    const QByteArray gbkHello("\xC4\xE3\xBA\xC3", 4); // 你好
    QTest::newRow("empty") << QByteArray() << TextEncoding::Gbk << QString();
    QTest::newRow("ascii crlf") << QByteArray("<p>a</p>\r\n<p>b</p>\r\n") << TextEncoding::Gbk
                                << u"<p>a</p>\r\n<p>b</p>\r\n"_s;
    QTest::newRow("gbk lf") << QByteArray("<p>" + gbkHello + "</p>\n") << TextEncoding::Gbk
                            << u"<p>你好</p>\n"_s;
    QTest::newRow("gbk mixed line ends")
        << QByteArray("a\r\n" + gbkHello + "\nb\rc") << TextEncoding::Gbk << u"a\r\n你好\nb\rc"_s;
    QTest::newRow("gbk with nul bytes")
        << QByteArray("a\0b", 3) + gbkHello + QByteArray("\0", 1) << TextEncoding::Gbk
        << QString::fromUtf8("a\0b\xE4\xBD\xA0\xE5\xA5\xBD\0", 10);
    QTest::newRow("gbk declared gb2312")
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
                      + gbkHello)
        << TextEncoding::Gbk
        << u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">你好"_s;
    QTest::newRow("utf-8") << QByteArray("<p>\xE4\xBD\xA0\xE5\xA5\xBD</p>\r\n")
                           << TextEncoding::Utf8 << u"<p>你好</p>\r\n"_s;
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF<p>\xE4\xBD\xA0</p>\n")
                               << TextEncoding::Utf8Bom << u"<p>你</p>\n"_s;
    QTest::newRow("utf-8 bom only") << QByteArray("\xEF\xBB\xBF") << TextEncoding::Utf8Bom
                                    << QString();
    QTest::newRow("utf-16le bom") << QByteArray("\xFF\xFE" "a\0`O", 6) << TextEncoding::Utf16LeBom
                                  << u"a你"_s;
    QTest::newRow("utf-16be bom") << QByteArray("\xFE\xFF\0aO`", 6) << TextEncoding::Utf16BeBom
                                  << u"a你"_s;
    // Valid UTF-8 bytes, but the page says it is GBK and the bytes decode as GBK: the page wins.
    QTest::newRow("declared gbk beats utf-8")
        << QByteArray("<meta charset=\"gbk\">\xE4\xBD\xA0\xE5\xA5\xBD") << TextEncoding::Gbk
        << u"<meta charset=\"gbk\">浣犲ソ"_s;
    QTest::newRow("asp codepage 65001")
        << QByteArray("<%@ Language=VBScript CodePage=65001 %>\xE4\xBD\xA0")
        << TextEncoding::Utf8 << u"<%@ Language=VBScript CodePage=65001 %>你"_s;
    QTest::newRow("css charset utf-8") << QByteArray("@charset \"UTF-8\";\n\xE4\xBD\xA0")
                                       << TextEncoding::Utf8 << u"@charset \"UTF-8\";\n你"_s;
    // Declared UTF-8 but the bytes are GBK: the bytes win.
    QTest::newRow("declared utf-8 but gbk bytes")
        << QByteArray("<meta charset=utf-8>" + gbkHello) << TextEncoding::Gbk
        << u"<meta charset=utf-8>你好"_s;
    QTest::newRow("gb18030 four-byte") << QByteArray("\x95\x32\x82\x36", 4) << TextEncoding::Gbk
                                       << u"𠀀"_s;
}

void DocumentFileTest::roundTripsByteForByte()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, text);

    const DecodedDocument doc = DocumentFile::decode(bytes);
    QCOMPARE(doc.encoding, encoding);
    QVERIFY(doc.lossless);
    QCOMPARE(QString::fromUtf8(doc.utf8), text);
    QCOMPARE(doc.byteSize, bytes.size() - Encodings::byteOrderMark(encoding).size());
    QCOMPARE(DocumentFile::encode(doc.utf8, doc.encoding), bytes);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_s);
    QCOMPARE(DocumentFile::save(path, doc.utf8, doc.encoding), QString());
    const LoadResult loaded = DocumentFile::load(path);
    QVERIFY(loaded.ok);
    QCOMPARE(loaded.document.utf8, doc.utf8);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
}

void DocumentFileTest::reportsUndecodableBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("lone 0x80") << QByteArray("a\x80z");
    QTest::newRow("0xff") << QByteArray("a\xFFz");
    QTest::newRow("cut-off lead byte at the end") << QByteArray("<p>\xC4\xE3\xBA");
    QTest::newRow("bad four-byte sequence") << QByteArray("\xFE\x39\xFE\x39");
    // A cut-off character at a slice boundary must not be mistaken for a good one.
    QTest::newRow("large with bad byte late")
        << QByteArray(QByteArray(3 << 20, 'a') + "\n\xC4\xE3\n\x81");
}

void DocumentFileTest::reportsUndecodableBytes()
{
    QFETCH(QByteArray, bytes);
    const DecodedDocument doc = DocumentFile::decode(bytes);
    QCOMPARE(doc.encoding, TextEncoding::Gbk);
    QVERIFY(!doc.lossless);
    QVERIFY(QString::fromUtf8(doc.utf8).contains(QChar::ReplacementCharacter));
    // The size is what the text saves to, not the file's own bytes.
    QCOMPARE(doc.byteSize, DocumentFile::encode(doc.utf8, doc.encoding).size());
}

void DocumentFileTest::keepsCharactersOutsideGbk()
{
    // 😀 and 𠀀 have no GBK bytes: GB18030 keeps them instead of writing "?".
    const QByteArray bytes = DocumentFile::encode(u"a😀𠀀€"_s.toUtf8(), TextEncoding::Gbk);
    QVERIFY(!bytes.contains('?'));
    QCOMPARE(QString::fromUtf8(DocumentFile::decode(bytes).utf8), u"a😀𠀀€"_s);
    // Characters GBK has keep their two GBK bytes.
    QCOMPARE(DocumentFile::encode(u"你好"_s.toUtf8(), TextEncoding::Gbk),
             QByteArray("\xC4\xE3\xBA\xC3"));
}

void DocumentFileTest::savesThroughATemporaryFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_s);
    QCOMPARE(DocumentFile::save(path, "old text", TextEncoding::Gbk), QString());
    QCOMPARE(DocumentFile::save(path, "new", TextEncoding::Gbk), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("new"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"page.html"_s});
}

void DocumentFileTest::reportsUnreadableAndUnwritableFiles()
{
    QTemporaryDir dir;
    const LoadResult missing = DocumentFile::load(dir.filePath(u"missing.html"_s));
    QVERIFY(!missing.ok);
    QVERIFY(!missing.error.isEmpty());

    // A directory cannot be replaced by a file, whoever runs the test.
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    QVERIFY(!DocumentFile::save(dir.filePath(u"folder"_s), "x", TextEncoding::Gbk).isEmpty());
    QVERIFY(QFileInfo(dir.filePath(u"folder"_s)).isDir());
    QVERIFY(!DocumentFile::save(dir.filePath(u"no/such/dir/page.html"_s), "x", TextEncoding::Gbk)
                 .isEmpty());
}

void DocumentFileTest::detectsLineEnding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<LineEnding>("ending");
    QTest::newRow("none") << QByteArray("abc") << LineEnding::CrLf;
    QTest::newRow("crlf") << QByteArray("a\r\nb\n") << LineEnding::CrLf;
    QTest::newRow("lf") << QByteArray("a\nb\r\n") << LineEnding::Lf;
    QTest::newRow("cr") << QByteArray("a\rb") << LineEnding::Cr;
    QTest::newRow("cr at the end") << QByteArray("a\r") << LineEnding::Cr;
}

void DocumentFileTest::detectsLineEnding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(LineEnding, ending);
    QCOMPARE(Encodings::detectLineEnding(bytes), ending);
}

void DocumentFileTest::validatesUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ascii") << QByteArray("abc") << true;
    QTest::newRow("chinese") << QByteArray("\xE4\xBD\xA0") << true;
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << true;
    QTest::newRow("cut off") << QByteArray("\xE4\xBD") << false;
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong three") << QByteArray("\xE0\x80\xAF") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("stray continuation") << QByteArray("a\x80") << false;
    QTest::newRow("gbk") << QByteArray("\xC4\xE3\xBA\xC3") << false;
}

void DocumentFileTest::validatesUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(Encodings::isValidUtf8(bytes), valid);
}

void DocumentFileTest::countsEncodedBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<qint64>("size");
    QTest::newRow("empty") << QString() << TextEncoding::Gbk << qint64(0);
    QTest::newRow("ascii") << u"<hr>"_s << TextEncoding::Gbk << qint64(4);
    QTest::newRow("chinese gbk") << u"表格"_s << TextEncoding::Gbk << qint64(4);
    QTest::newRow("crlf") << u"\r\n"_s << TextEncoding::Gbk << qint64(2);
    QTest::newRow("outside gbk") << u"😀"_s << TextEncoding::Gbk << qint64(4);
    QTest::newRow("chinese utf-8") << u"表格"_s << TextEncoding::Utf8 << qint64(6);
    QTest::newRow("chinese utf-16") << u"表a"_s << TextEncoding::Utf16LeBom << qint64(4);
}

void DocumentFileTest::countsEncodedBytes()
{
    QFETCH(QString, text);
    QFETCH(TextEncoding, encoding);
    QFETCH(qint64, size);
    QCOMPARE(Encodings::encodedSize(text.toUtf8(), encoding), size);
}

void DocumentFileTest::formatsKilobytes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0") << qint64(0) << u"0k"_s;
    QTest::newRow("251") << qint64(251) << u"0.25k"_s;
    QTest::newRow("128, a half") << qint64(128) << u"0.13k"_s;
    QTest::newRow("1024") << qint64(1024) << u"1k"_s;
    QTest::newRow("1536") << qint64(1536) << u"1.5k"_s;
    QTest::newRow("5000") << qint64(5000) << u"4.88k"_s;
    QTest::newRow("40 MB") << qint64(40) * 1024 * 1024 << u"40960k"_s;
}

void DocumentFileTest::formatsKilobytes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, shown);
    QCOMPARE(StatusFigures::kilobytes(bytes), shown);
}

void DocumentFileTest::convertsFileFilters()
{
    QCOMPARE(FileFilters::toNameFilters(FileFilters::documentFilter()),
             (QStringList{u"web文件 (*.html)"_s, u"asp文件 (*.asp)"_s, u"css文件 (*.css)"_s,
                          u"所有文件 (*)"_s}));
    QCOMPARE(FileFilters::toNameFilters(u"flash文件|*swf|所有文件|*.*"_s),
             (QStringList{u"flash文件 (*swf)"_s, u"所有文件 (*)"_s}));
}

QTEST_GUILESS_MAIN(DocumentFileTest)
#include "tst_core_documentfile.moc"
