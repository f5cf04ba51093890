/*
 * Drives the document loading and saving code with bytes picked to go wrong, and checks text,
 * encoding, size, error wording and what is left on disk. The detection tests decode a byte
 * string, check the reported encoding and loss, and encode the text again to see whether the same
 * bytes return. The saving tests build a small folder in a QTemporaryDir, save into it and read
 * the files back raw, so one test's files are out of another's way. Saves that must hit a full
 * disk or a permission run in a child process, which hands its answer back as UTF-8 bytes. Most
 * tests take their rows from a function with the same name plus _data, and smaller tables cover
 * UTF-8 validity, byte counts, kilobyte figures and file filters.
 */
#include "core/DocumentFile.h"
#include "core/FileFilters.h"
#include "core/StatusFigures.h"
#include "core/TextEncoding.h"

#include "support/ChildProcess.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

using namespace Qt::StringLiterals;

// QTest::addColumn and QFETCH pass values through QVariant, so both types have to be known to the
// meta-type system to serve as table columns.
Q_DECLARE_METATYPE(TextEncoding)
Q_DECLARE_METATYPE(LineEnding)

class DocumentFileTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds private slots through the meta-object and runs a slot ending in _data first,
    // to fill the table for the slot named without that ending. The pair is matched by name alone,
    // so rename both together.
    void roundTripsByteForByte_data();
    void roundTripsByteForByte();
    void reportsUndecodableBytes_data();
    void reportsUndecodableBytes();
    void claimsLosslessOnlyWhenTheBytesComeBack_data();
    void claimsLosslessOnlyWhenTheBytesComeBack();
    void detectsTheEncodingOfMixedPages_data();
    void detectsTheEncodingOfMixedPages();
    void utf16WithABadUnitStaysUtf16_data();
    void utf16WithABadUnitStaysUtf16();
    void decodesGb18030Sequences_data();
    void decodesGb18030Sequences();
    void losslessMeansRoundTripForEverySequence();
    void keepsCharactersOutsideGbk();
    void savesThroughATemporaryFile();
    void reportsUnreadableAndUnwritableFiles();
    void fullDiskKeepsTheFileWhole_data();
    void fullDiskKeepsTheFileWhole();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void asksSizeBeforeReadingALargeFile();
    void writesThroughLinks();
    void savingKeepsHardLinks_data();
    void savingKeepsHardLinks();
    void readOnlyFileAndFolder();
    void inPlaceWriteNeverLosesTheOldBytes_data();
    void inPlaceWriteNeverLosesTheOldBytes();
    void detectsLineEnding_data();
    void detectsLineEnding();
    void validatesUtf8_data();
    void validatesUtf8();
    void countsEncodedBytes_data();
    void countsEncodedBytes();
    void countsWhatTheEncoderWrites_data();
    void countsWhatTheEncoderWrites();
    void formatsKilobytes_data();
    void formatsKilobytes();
    void convertsFileFilters();
};

void DocumentFileTest::roundTripsByteForByte_data()
{
    // The column names are looked up as strings by QFETCH, so a name or type that differs from the
    // variable there fails at run time, not while compiling.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("text");

    const QByteArray gbkHello("\xC4\xE3\xBA\xC3", 4); // 你好
    // Empty input has nothing to detect and must still come out as a lossless, empty GBK document.
    QTest::newRow("empty") << QByteArray() << TextEncoding::Gbk << QString();
    // Plain ASCII reads the same in GBK and UTF-8, and with no declaration to decide between them
    // GBK is expected.
    QTest::newRow("ascii crlf") << QByteArray("<p>a</p>\r\n<p>b</p>\r\n") << TextEncoding::Gbk
                                << u"<p>a</p>\r\n<p>b</p>\r\n"_s;
    QTest::newRow("gbk lf") << QByteArray("<p>" + gbkHello + "</p>\n") << TextEncoding::Gbk
                            << u"<p>你好</p>\n"_s;
    // Three kinds of line end in one text show that decoding leaves them as they are: normalising
    // them to one kind would change the bytes on saving.
    QTest::newRow("gbk mixed line ends")
        << QByteArray("a\r\n" + gbkHello + "\nb\rc") << TextEncoding::Gbk << u"a\r\n你好\nb\rc"_s;
    // The lengths are given because a plain string literal would stop at the first zero byte. The
    // text has 10 UTF-8 bytes: three for a, zero and b, six for the two Chinese characters and one
    // for the last zero.
    QTest::newRow("gbk with nul bytes")
        << QByteArray("a\0b", 3) + gbkHello + QByteArray("\0", 1) << TextEncoding::Gbk
        << QString::fromUtf8("a\0b\xE4\xBD\xA0\xE5\xA5\xBD\0", 10);
    // A gb2312 label counts as GBK, so the label and the detected encoding agree here.
    QTest::newRow("gbk declared gb2312")
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">" +
                      gbkHello)
        << TextEncoding::Gbk
        << u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">你好"_s;
    QTest::newRow("utf-8") << QByteArray("<p>\xE4\xBD\xA0\xE5\xA5\xBD</p>\r\n")
                           << TextEncoding::Utf8 << u"<p>你好</p>\r\n"_s;
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF<p>\xE4\xBD\xA0</p>\n")
                               << TextEncoding::Utf8Bom << u"<p>你</p>\n"_s;
    QTest::newRow("utf-8 bom only")
        << QByteArray("\xEF\xBB\xBF") << TextEncoding::Utf8Bom << QString();
    // The literal is split after FE because a hex escape takes in every following hex digit and
    // would swallow the letter a. The last two bytes, 60 4F, are U+4F60 with the low byte first.
    QTest::newRow("utf-16le bom") << QByteArray("\xFF\xFE"
                                                "a\0`O",
                                                6)
                                  << TextEncoding::Utf16LeBom << u"a你"_s;
    // The same text with the high byte first: 00 61 is a and 4F 60 is U+4F60. The explicit 6 keeps
    // the zero byte inside the array.
    QTest::newRow("utf-16be bom") << QByteArray("\xFE\xFF\0aO`", 6) << TextEncoding::Utf16BeBom
                                  << u"a你"_s;
    // Valid UTF-8 bytes that also happen to be valid GBK: a stale declaration does not turn
    // them into mojibake.
    QTest::newRow("utf-8 beats a stale gbk declaration")
        << QByteArray("<meta charset=\"gbk\">\xE4\xBD\xA0\xE5\xA5\xBD") << TextEncoding::Utf8
        << u"<meta charset=\"gbk\">你好"_s;
    // The page directive is a declaration too, but here the bytes alone settle it: E4 BD A0 is
    // valid UTF-8, and the code page only agrees.
    QTest::newRow("asp codepage 65001")
        << QByteArray("<%@ Language=VBScript CodePage=65001 %>\xE4\xBD\xA0") << TextEncoding::Utf8
        << u"<%@ Language=VBScript CodePage=65001 %>你"_s;
    QTest::newRow("css charset utf-8") << QByteArray("@charset \"UTF-8\";\n\xE4\xBD\xA0")
                                       << TextEncoding::Utf8 << u"@charset \"UTF-8\";\n你"_s;
    // Declared UTF-8 but the bytes are GBK: the bytes win.
    QTest::newRow("declared utf-8 but gbk bytes")
        << QByteArray("<meta charset=utf-8>" + gbkHello) << TextEncoding::Gbk
        << u"<meta charset=utf-8>你好"_s;
    QTest::newRow("gb18030 four-byte")
        << QByteArray("\x95\x32\x82\x36", 4) << TextEncoding::Gbk << u"𠀀"_s;
    // A U+FEFF that belongs to the text, not a byte-order mark, is kept.
    QTest::newRow("gb18030 leading U+FEFF")
        << QByteArray("\x84\x31\x95\x33<p>\xC4\xE3", 9) << TextEncoding::Gbk << u"\uFEFF<p>你"_s;
    // The letters and the newline take 1048582 bytes, so U+FEFF comes just after a line end past
    // the first mebibyte. A decoder started afresh at that point must not drop it as a byte-order
    // mark.
    QTest::newRow("gb18030 U+FEFF opening a later slice")
        << QByteArray(QByteArray((1 << 20) + 5, 'a') + "\n\x84\x31\x95\x33\xC4\xE3")
        << TextEncoding::Gbk << QString(QString((1 << 20) + 5, u'a') + u"\n\uFEFF你"_s);
    // The first FF FE is the mark and the second is text, so just one of them may be removed.
    // Dropping both would save a file two bytes shorter.
    QTest::newRow("utf-16le text starting with U+FEFF") << QByteArray("\xFF\xFE\xFF\xFE"
                                                                      "A\0",
                                                                      6)
                                                        << TextEncoding::Utf16LeBom << u"\uFEFFA"_s;
    QTest::newRow("utf-16be text starting with U+FEFF")
        << QByteArray("\xFE\xFF\xFE\xFF\0A", 6) << TextEncoding::Utf16BeBom << u"\uFEFFA"_s;
    // Only the first EF BB BF is the mark. The second belongs to the text, which leaves six bytes
    // of document size out of nine in the file.
    QTest::newRow("utf-8 bom then U+FEFF") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xE4\xBD\xA0")
                                           << TextEncoding::Utf8Bom << u"\uFEFF你"_s;
    // Valid UTF-8 that declares GBK: GBK fails, UTF-8 takes it whole, no stale alarm.
    QTest::newRow("utf-8 declaring gbk")
        << QByteArray::fromHex("3c6d65746120636861727365743d67626b3ee4bda0") << TextEncoding::Utf8
        << u"<meta charset=gbk>你"_s;
}

void DocumentFileTest::roundTripsByteForByte()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, text);

    // The checks go from decoding in memory to a save and load on disk, so a failure in the first
    // half points at the conversion and not at file handling.
    const DecodedDocument doc = DocumentFile::decode(bytes);
    QCOMPARE(doc.encoding, encoding);
    QVERIFY(doc.lossless);
    QCOMPARE(doc.utf8, text.toUtf8()); // QString::fromUtf8 would hide a leading U+FEFF
    // The size leaves out the byte-order mark: a file holding nothing but the three-byte UTF-8
    // mark has a document size of 0.
    QCOMPARE(doc.byteSize, bytes.size() - encoding.byteOrderMark().size());
    // The size counted from the text must equal the size found while decoding, otherwise the
    // figure would jump between opening a page and editing it.
    QCOMPARE(Encodings::encodedSize(doc.utf8, encoding), doc.byteSize);
    QCOMPARE(DocumentFile::encode(doc.utf8, doc.encoding), bytes);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_s);
    // An empty string from save means success; anything else is the reason for the failure.
    QCOMPARE(DocumentFile::save(path, doc.utf8, doc.encoding), QString());
    const LoadResult loaded = DocumentFile::load(path);
    QVERIFY(loaded.ok);
    QCOMPARE(loaded.document.utf8, doc.utf8);
    // The file is read raw as well, because a load that undoes a mistake made by save would hide
    // it from the comparison above.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
}

void DocumentFileTest::reportsUndecodableBytes_data()
{
    // These bytes fit neither UTF-8 nor GB18030, so the expected result is GBK with replacement
    // characters and the loss reported.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("lone 0x80") << QByteArray("a\x80z");
    QTest::newRow("0xff") << QByteArray("a\xFFz");
    // C4 E3 is a whole character, while BA is a lead byte whose second byte is missing.
    QTest::newRow("cut-off lead byte at the end") << QByteArray("<p>\xC4\xE3\xBA");
    // The bytes have the shape of a four-byte GB18030 sequence, a high byte and a digit twice, but
    // the value lies beyond the range that maps to Unicode.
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

// Whatever the bytes, "lossless" must mean that encoding the text gives them back.
void DocumentFileTest::claimsLosslessOnlyWhenTheBytesComeBack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("lossless");
    // 00 D8 is the unit D800, the first half of a surrogate pair with no second half after it. The
    // length is needed for the zero byte.
    QTest::newRow("utf-16le lone high surrogate") << QByteArray("\xFF\xFE\x00\xD8", 4) << false;
    QTest::newRow("utf-16le lone low surrogate after text") << QByteArray("\xFF\xFE"
                                                                          "a\0\x00\xDC",
                                                                          6)
                                                            << false;
    QTest::newRow("utf-16be high surrogate at the end")
        << QByteArray("\xFE\xFF\0a\xD8\x3D", 6) << false;
    // Three bytes follow the mark: one whole unit for a, and a single byte that cannot form a
    // unit.
    QTest::newRow("utf-16le odd byte count") << QByteArray("\xFF\xFE"
                                                           "a\0b",
                                                           5)
                                             << false;
    // The units D83D and DE00 form one valid pair, U+1F600, so surrogates as such must not be
    // reported as loss.
    QTest::newRow("utf-16le surrogate pair") << QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6) << true;
    QTest::newRow("utf-8 declaring gbk")
        << QByteArray::fromHex("3c6d65746120636861727365743d67626b3ee4bda0") << true;
    QTest::newRow("bom-less U+FEFF in gb18030") << QByteArray("\x84\x31\x95\x33", 4) << true;
}

void DocumentFileTest::claimsLosslessOnlyWhenTheBytesComeBack()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, lossless);
    const DecodedDocument doc = DocumentFile::decode(bytes);
    QCOMPARE(doc.lossless, lossless);
    // Encoding uses the detected encoding, so for a lossy row the replacement characters are
    // written out and the result has to differ from the input.
    const QByteArray again = DocumentFile::encode(doc.utf8, doc.encoding);
    // Comparing two booleans tests both directions: a lossless row must give its bytes back, and a
    // lossy row must not.
    QCOMPARE(again == bytes, lossless);
    if (!lossless)
        QVERIFY(QString::fromUtf8(doc.utf8).contains(QChar::ReplacementCharacter));
}

namespace {

QByteArray gbk(const QString &text)
{
    // The expected bytes come straight from Qt's converter, not from the code under test, so one
    // mistake cannot cancel another. GBK is not among Qt's built-in encodings and is looked up by
    // name, which relies on ICU support in Qt.
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QByteArray utf16(const QString &text, bool little)
{
    // The mark comes first in the byte order asked for. A caller that joins two results has to cut
    // the second mark off.
    QByteArray bytes = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    // The loop runs over UTF-16 units, so a character outside the first plane goes out as its two
    // surrogates without special treatment. U+4F60 becomes 60 4F when little and 4F 60 otherwise.
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(little ? low : high).append(little ? high : low);
    }
    return bytes;
}

} // namespace

// Short pages of the kinds real sites hold, and what opening each gives: the encoding, whether
// its bytes come back, and the declaration that the bytes contradict (empty for none).
void DocumentFileTest::detectsTheEncodingOfMixedPages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<bool>("lossless");
    QTest::addColumn<QString>("contradicted");

    // The two declarations are shared by many rows, so that rows differ in their text bytes and
    // the same label can be seen both right and contradicted.
    const QByteArray metaGb2312 =
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n";
    const QByteArray metaUtf8 = "<meta charset=\"utf-8\">\r\n";
    const TextEncoding gbkFile = TextEncoding::Gbk;
    const TextEncoding utf8File = TextEncoding::Utf8;

    QTest::newRow("gbk page, gb2312 declared")
        << metaGb2312 + gbk(u"<title>公司简介</title>\r\n<p>欢迎光临本站！</p>\r\n"_s) << gbkFile
        << true << QString();
    QTest::newRow("gbk page, nothing declared")
        << gbk(u"<p>联系我们：电话</p>\r\n"_s) << gbkFile << true << QString();
    // The directive names code page 936, which is GBK, so nothing is contradicted. The Chinese
    // text sits inside script code instead of markup.
    QTest::newRow("gbk asp page, code page 936")
        << "<%@ Language=VBScript CodePage=936 %>\r\n<%\r\nIf Session(\"admin\") = \"\" Then\r\n"
           "  Response.Write \"<p>" +
               gbk(u"请先登录"_s) + "</p>\"\r\nEnd If\r\n%>\r\n"
        << gbkFile << true << QString();
    // C1 AA CD A8: looks like UTF-8 to a lax check, overlong to a strict one.
    QTest::newRow("gbk page holding only 联通")
        << metaGb2312 + gbk(u"<p>联通</p>"_s) << gbkFile << true << QString();
    // ASCII bytes fit each of these encodings, so in this and the following ASCII rows the
    // declaration alone decides, and with none the result is GBK.
    QTest::newRow("ascii page, gb2312 declared") << metaGb2312 + "<p>Hello</p>\r\n"
                                                 << gbkFile << true << QString();
    QTest::newRow("ascii page, nothing declared")
        << QByteArray("<p>Hello</p>\r\n") << gbkFile << true << QString();
    // A Big5 label on an ASCII page is honoured, so Chinese text typed later would be saved as
    // Big5 and match the label.
    QTest::newRow("ascii page, big5 declared") << QByteArray("<meta charset=\"big5\">\r\n<p>Hi</p>")
                                               << TextEncoding::Big5 << true << QString();
    QTest::newRow("ascii page, meta charset utf-8")
        << "<html><head>" + metaUtf8 + "<title>Home</title>" << utf8File << true << QString();
    // The charset stands in the content attribute ahead of http-equiv and in capitals, so neither
    // the order of attributes nor the case may matter.
    QTest::newRow("ascii page, http-equiv utf-8 content first")
        << QByteArray("<meta content=\"text/html; charset=UTF-8\" http-equiv=\"Content-Type\">\r\n")
        << utf8File << true << QString();
    QTest::newRow("ascii asp page, code page 65001")
        << QByteArray("<%@ CODEPAGE=65001 %>\r\n<% Response.Write \"<p>ok</p>\" %>\r\n") << utf8File
        << true << QString();
    // The charset is set by a script statement here, with no directive and no meta tag, and it
    // still counts as a declaration.
    QTest::newRow("ascii asp page, Response.Charset")
        << QByteArray("<%\r\nResponse.Charset = \"utf-8\"\r\n%>\r\n<p>ok</p>") << utf8File << true
        << QString();
    QTest::newRow("ascii stylesheet, @charset")
        << QByteArray("@charset \"utf-8\";\r\nbody { font-family: Arial; }\r\n") << utf8File << true
        << QString();
    QTest::newRow("utf-8 page, utf-8 declared")
        << metaUtf8 + u"<p>你好</p>"_s.toUtf8() << utf8File << true << QString();
    QTest::newRow("utf-8 page, nothing declared")
        << u"<p>欢迎</p>"_s.toUtf8() << utf8File << true << QString();
    // Two characters make six UTF-8 bytes, E4 BD A0 E5 A5 BD, which also pair up as three GBK
    // characters. Both readings fit, so UTF-8 has to win over the label and the label is reported.
    QTest::newRow("utf-8 page, stale gb2312, even count")
        << metaGb2312 + u"<p>你好</p>"_s.toUtf8() << utf8File << true << u"gb2312"_s;
    // Three high bytes cannot pair up: after E4 BD the A0 is left alone, so the GBK reading breaks
    // and only UTF-8 fits.
    QTest::newRow("utf-8 page, stale gbk, odd count")
        << "<meta charset=gbk>" + u"你"_s.toUtf8() << utf8File << true << u"gbk"_s;
    // The contradicted label is the code page number as written in the directive, not a name for
    // the encoding.
    QTest::newRow("utf-8 asp page, stale code page 936")
        << "<%@ CodePage=936 %>\r\n" + u"<p>新闻中心</p>"_s.toUtf8() << utf8File << true
        << u"936"_s;
    // C4 E3 is not valid UTF-8, because C4 needs a continuation byte after it and E3 is a lead
    // byte. The text is therefore read as GBK and the utf-8 label is reported as wrong.
    QTest::newRow("gbk page, utf-8 declared")
        << metaUtf8 + gbk(u"<p>你好</p>"_s) << gbkFile << true << u"utf-8"_s;
    // Neither reading fits 80 FF, so the page falls back to GBK with loss, and the declaration is
    // still named as contradicted.
    QTest::newRow("broken page, utf-8 declared")
        << metaUtf8 + "<p>\x80\xFF</p>" << gbkFile << false << u"utf-8"_s;
    // The price of the rule: GBK text that is also valid UTF-8 opens as UTF-8, and says so.
    QTest::newRow("gbk page whose text is valid utf-8")
        << metaGb2312 + gbk(u"<p>浣犲ソ</p>"_s) << utf8File << true << u"gb2312"_s;
    QTest::newRow("utf-8 bom page") << "\xEF\xBB\xBF" + metaUtf8 + u"<p>你</p>"_s.toUtf8()
                                    << TextEncoding::Utf8Bom << true << QString();
    // The mark outranks the meta tag, yet the stale label is still reported.
    QTest::newRow("utf-8 bom page, stale gb2312")
        << "\xEF\xBB\xBF" + metaGb2312 + u"<p>你</p>"_s.toUtf8() << TextEncoding::Utf8Bom << true
        << u"gb2312"_s;
    QTest::newRow("utf-16le page")
        << utf16(u"<p>你好</p>"_s, true) << TextEncoding::Utf16LeBom << true << QString();
    // The second piece loses its first two bytes because utf16 puts a mark at the front of each
    // result, and a mark in the middle would be read as U+FEFF text.
    QTest::newRow("utf-16le page, lone surrogate")
        << utf16(u"<p>"_s, true) + QByteArray("\x00\xD8", 2) + utf16(u"</p>"_s, true).sliced(2)
        << TextEncoding::Utf16LeBom << false << QString();
    QTest::newRow("utf-16be page, odd trailing byte")
        << utf16(u"<p>你</p>"_s, false) + "\x0A" << TextEncoding::Utf16BeBom << false << QString();
}

void DocumentFileTest::detectsTheEncodingOfMixedPages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(bool, lossless);
    QFETCH(QString, contradicted);
    const DecodedDocument doc = DocumentFile::decode(bytes);
    QCOMPARE(doc.encoding, encoding);
    QCOMPARE(doc.lossless, lossless);
    // The label is read only once contradicts has said yes, so a page without a declaration gives
    // the empty string that its row expects.
    QCOMPARE(Encodings::contradicts(doc.declaration, doc.encoding) ? doc.declaration->label
                                                                   : QString(),
             contradicted);
    // Lossy rows are left out because their replacement characters encode to other bytes than the
    // ones read.
    if (lossless)
        QCOMPARE(DocumentFile::encode(doc.utf8, doc.encoding), bytes);
}

// The byte-order mark decides: a bad unit shows as one replacement character, is reported by
// its offset in the file, and is the only thing that saving changes.
void DocumentFileTest::utf16WithABadUnitStaysUtf16_data()
{
    // Each row gives the broken file, the text shown, the offset of the first bad byte counted
    // from the start of the file with its mark, and the whole file as saved.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("firstLoss");
    QTest::addColumn<QByteArray>("saved");

    const TextEncoding le = TextEncoding::Utf16LeBom;
    const TextEncoding be = TextEncoding::Utf16BeBom;
    // The mark takes bytes 0 and 1 and the less-than sign bytes 2 and 3, so the bad unit 00 D8
    // starts at 4. Saving turns just those two bytes into FD FF, which is U+FFFD.
    QTest::newRow("lone high surrogate")
        << QByteArray::fromHex("fffe3c0000d86100") << le << u"<\uFFFDa"_s << qint64(4)
        << QByteArray::fromHex("fffe3c00fdff6100");
    QTest::newRow("lone low surrogate first")
        << QByteArray::fromHex("fffe00dc6100") << le << u"\uFFFDa"_s << qint64(2)
        << QByteArray::fromHex("fffefdff6100");
    QTest::newRow("high surrogate at the end")
        << QByteArray::fromHex("feff0061d83d") << be << u"a\uFFFD"_s << qint64(4)
        << QByteArray::fromHex("feff0061fffd");
    // The single byte 62 at offset 4 becomes a full replacement unit, so the saved file grows from
    // five bytes to six.
    QTest::newRow("odd trailing byte") << QByteArray::fromHex("fffe610062") << le << u"a\uFFFD"_s
                                       << qint64(4) << QByteArray::fromHex("fffe6100fdff");
    // The bad units are at offsets 2 and 6, and only the first is expected in firstLoss.
    QTest::newRow("two bad units, the first named")
        << QByteArray::fromHex("fffe00dc610000d8") << le << u"\uFFFDa\uFFFD"_s << qint64(2)
        << QByteArray::fromHex("fffefdff6100fdff");
    // That many units take three times ReadSlice bytes, which puts the bad unit beyond the first
    // slices. Its offset, 2 + 2 * far, is right only if the count carries on from one slice to the
    // next.
    const qsizetype far = 3 * DocumentFile::ReadSlice / 2;
    QTest::newRow("lone surrogate in a later slice")
        << utf16(QString(far, u'a'), true) + QByteArray::fromHex("3dd8620060") << le
        << QString(QString(far, u'a') + u"\uFFFDb\uFFFD"_s) << qint64(2 + 2 * far)
        << utf16(QString(far, u'a'), true) + QByteArray::fromHex("fdff6200fdff");
    // A pair cut by the end of a slice is whole again in the next one.
    const qsizetype beforeCut = DocumentFile::ReadSlice / 2 - 2;
    // The mark and the letters fill ReadSlice - 2 bytes, so the first half of the pair ends the
    // first slice and the second half opens the next. Halves judged slice by slice would be
    // reported as two bad units, at an offset four bytes too early.
    QTest::newRow("pair across a slice, then a lone surrogate")
        << utf16(QString(beforeCut, u'a') + u"😀"_s, true) + QByteArray::fromHex("00dc") << le
        << QString(QString(beforeCut, u'a') + u"😀\uFFFD"_s) << qint64(2 + 2 * beforeCut + 4)
        << utf16(QString(beforeCut, u'a') + u"😀\uFFFD"_s, true);
}

void DocumentFileTest::utf16WithABadUnitStaysUtf16()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, text);
    QFETCH(qint64, firstLoss);
    QFETCH(QByteArray, saved);

    // The bytes go through a real file as well, since load must report the same loss and offset as
    // decode does for bytes in memory.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    // Closing flushes QFile's buffer; without it load could see a file that is still short.
    file.close();
    const LoadResult loaded = DocumentFile::load(path);
    QVERIFY(loaded.ok);
    for (const DecodedDocument &doc : {DocumentFile::decode(bytes), loaded.document}) {
        QCOMPARE(doc.encoding, encoding);
        QVERIFY(!doc.lossless);
        QCOMPARE(doc.utf8, text.toUtf8());
        QCOMPARE(doc.firstLoss, firstLoss);
        // The size is that of the saved form without its two-byte mark, so the odd-byte row
        // expects 4 although only 3 bytes follow the mark in the file.
        QCOMPARE(doc.byteSize, saved.size() - 2);
        QCOMPARE(DocumentFile::encode(doc.utf8, doc.encoding), saved);
    }
}

// What the decoder makes of the byte sequences that can go wrong in a GBK page, and whether it
// says so: every replaced sequence shows as U+FFFD and makes the document lossy.
void DocumentFileTest::decodesGb18030Sequences_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("lossless");
    QTest::newRow("two-byte characters")
        << QByteArray("<p>\xC4\xE3\xBA\xC3</p>") << u"<p>你好</p>"_s << true;
    QTest::newRow("0x80 alone") << QByteArray("a\x80z") << u"a\uFFFDz"_s << false;
    QTest::newRow("0xff alone") << QByteArray("a\xFFz") << u"a\uFFFDz"_s << false;
    // 7F cannot be a second byte, so only 81 is replaced and 7F stays as a character of its own.
    // Swallowing both would lose a byte that was good.
    QTest::newRow("lead byte before an invalid trail")
        << QByteArray("a\x81\x7Fz") << u"a\uFFFD\u007Fz"_s << false;
    // The space after A1 is below the range of second bytes, so it has to survive next to the
    // replacement character.
    QTest::newRow("lone high byte between ASCII")
        << QByteArray("a\xA1 z") << u"a\uFFFD z"_s << false;
    QTest::newRow("cut-off last character")
        << QByteArray("<p>\xC4\xE3\xBA") << u"<p>你\uFFFD"_s << false;
    // A four-byte character with its last byte missing gives one replacement character for the
    // three bytes left, not one for each.
    QTest::newRow("cut-off four-byte character")
        << QByteArray("\xC4\xE3\x81\x30\x81") << u"你\uFFFD"_s << false;
    // The whole four-byte group is out of range and is replaced as a unit, so one U+FFFD stands
    // for four bytes.
    QTest::newRow("invalid four-byte sequence")
        << QByteArray("\xC4\xE3\xFE\x39\xFE\x39") << u"你\uFFFD"_s << false;
    // 81 30 81 30 is the lowest four-byte code and maps to U+0080, a control character that is
    // unusual but valid, so nothing is lost.
    QTest::newRow("four-byte U+0080")
        << QByteArray("\xC4\xE3\x81\x30\x81\x30") << u"你\u0080"_s << true;
    QTest::newRow("four-byte outside the BMP")
        << QByteArray("\xC4\xE3\x94\x39\xFC\x36") << u"你😀"_s << true;
    QTest::newRow("euro sign") << QByteArray("\xA2\xE3") << u"€"_s << true;
    QTest::newRow("U+FEFF at the start is text")
        << QByteArray("\x84\x31\x95\x33\xC4\xE3") << u"\uFEFF你"_s << true;
    // The output goes out in slices: characters across a slice's end stay whole.
    QTest::newRow("large page") << QByteArray(QByteArray(300000, 'a') +
                                              QByteArray("\xC4\xE3").repeated(400000))
                                << QString(QString(300000, u'a') + u"你"_s.repeated(400000))
                                << true;
    // The bad byte follows 800000 good ones, so the loss has to be noticed in the last piece of
    // output and still mark the whole document.
    QTest::newRow("large page, bad byte at the very end")
        << QByteArray(QByteArray("\xC4\xE3").repeated(400000) + "\x81")
        << QString(u"你"_s.repeated(400000) + u"\uFFFD"_s) << false;
}

void DocumentFileTest::decodesGb18030Sequences()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, lossless);
    const DecodedDocument doc = DocumentFile::decode(bytes);
    QCOMPARE(doc.encoding, TextEncoding::Gbk);
    QCOMPARE(doc.utf8, text.toUtf8()); // QString::fromUtf8 would hide a leading U+FEFF
    QCOMPARE(doc.lossless, lossless);
    // Encoding again is the independent check: the result may equal the input for lossless rows
    // and for no others.
    QCOMPARE(DocumentFile::encode(doc.utf8, doc.encoding) == bytes, lossless);
    if (lossless)
        QCOMPARE(doc.byteSize, bytes.size());
}

// The decoder's own report stands in for encoding the text again: it must hold for every
// GB18030 sequence, not only the ones above.
void DocumentFileTest::losslessMeansRoundTripForEverySequence()
{
    // The lists come to 65656 sequences: 128 single bytes, 32768 pairs and 32760 four-byte groups.
    QList<QByteArray> sequences;
    const auto bytesOf = [](std::initializer_list<int> values) {
        QByteArray bytes;
        for (int v : values)
            bytes += char(v);
        return bytes;
    };
    // The pairs take in each second byte from 00 to FF, the invalid ones too, because a wrong
    // report is likeliest where a character is refused.
    for (int a = 0x80; a <= 0xFF; ++a) {
        sequences.append(QByteArray(1, char(a)));
        for (int b = 0; b <= 0xFF; ++b)
            sequences.append(bytesOf({a, b}));
    }
    // Four-byte sequences: every first and last pair of bytes, the middle in steps.
    for (int a = 0x81; a <= 0xFE; ++a) {
        for (int b = 0x30; b <= 0x39; ++b) {
            // The third byte goes up in steps of five to keep the run short. The last byte stays
            // within the digits 30 to 39: with a and c both 129 the sum is 258, the remainder 8
            // and the byte 38.
            for (int c = 0x81; c <= 0xFE; c += 5)
                sequences.append(bytesOf({a, b, c, 0x30 + (a + c) % 10}));
        }
    }
    // Mistakes are counted instead of ending the test at the first one, so a single run shows how
    // widely the report is off.
    int wrong = 0;
    for (const QByteArray &sequence : sequences) {
        // The less-than sign in front keeps FF FE and FE FF from being taken for a byte-order
        // mark. The greater-than sign behind is 3E, which is neither a GBK second byte nor a
        // digit, so it cannot complete a sequence that was cut short.
        const QByteArray bytes = "<" + sequence + ">";
        const DecodedDocument doc = DocumentFile::decode(bytes);
        if (doc.lossless != (DocumentFile::encode(doc.utf8, doc.encoding) == bytes)) {
            // The counter goes up before it is compared, so the first five sequences are printed
            // and later ones are only counted.
            if (++wrong <= 5)
                qWarning("wrong report for %s", sequence.toHex(' ').constData());
        }
    }
    QCOMPARE(wrong, 0);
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
    // The first text is longer than the second, so a save that wrote over the old bytes without
    // cutting the file would leave new text behind instead of new.
    QCOMPARE(DocumentFile::save(path, "old text", TextEncoding::Gbk), QString());
    QCOMPARE(DocumentFile::save(path, "new", TextEncoding::Gbk), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("new"));
    // After two saves the page must be the only file listed, so the temporary file has to be
    // renamed into place and not copied and left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"page.html"_s});
}

void DocumentFileTest::reportsUnreadableAndUnwritableFiles()
{
    QTemporaryDir dir;
    // A missing file is an ordinary failure with a message, not an empty document, which a later
    // save could write out as if it were the page.
    const LoadResult missing = DocumentFile::load(dir.filePath(u"missing.html"_s));
    QVERIFY(!missing.ok);
    QVERIFY(!missing.error.isEmpty());

    // A directory cannot be replaced by a file, whoever runs the test.
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    QVERIFY(!DocumentFile::save(dir.filePath(u"folder"_s), "x", TextEncoding::Gbk).isEmpty());
    QVERIFY(QFileInfo(dir.filePath(u"folder"_s)).isDir());
    // Missing parent folders are not created by save; the call has to come back with a reason.
    QVERIFY(!DocumentFile::save(dir.filePath(u"no/such/dir/page.html"_s), "x", TextEncoding::Gbk)
                 .isEmpty());
}

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A failed open gives a marker text, because an empty result would look like a file that was
    // emptied.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Opening for writing alone truncates an existing file, and the QFile destructor flushes and
    // closes it on return, so the bytes are in the file for the code that follows.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A page of `size` ASCII bytes with line ends, different for each `seed`.
QByteArray page(qsizetype size, char seed)
{
    // Whole lines of 69 bytes are added until the size is reached and the surplus is cut off. For
    // 7995 bytes that is 116 lines, or 8004 bytes, less 9, so the end may fall inside a tag.
    QByteArray bytes;
    while (bytes.size() < size)
        bytes += "<p>" + QByteArray(60, seed) + "</p>\r\n";
    bytes.truncate(size);
    return bytes;
}

// Lets an unprivileged child reach `dir` (QTemporaryDir makes it for its owner only).
void openToOthers(const QTemporaryDir &dir)
{
    // The new bits are added to the current ones, so the owner keeps access for cleaning up. On a
    // folder the execute bit is the right to pass through it to the files inside.
    QFile::setPermissions(dir.path(),
                          QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther);
}

} // namespace

// A full disk (here: a file-size limit) must fail the save, name the cause and leave the
// old file and nothing else in the folder.
void DocumentFileTest::fullDiskKeepsTheFileWhole_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("newSize");
    QTest::newRow("nothing fits, small page") << 0 << 100;
    // The limit falls inside the new text: 4096 bytes can be written before the failure, so part
    // of the page is already out when the save has to give up.
    QTest::newRow("first 4 KB fit") << 4096 << 7995;
    // Three of five mebibytes fit, so the failure comes after much has been written and not on the
    // first write.
    QTest::newRow("large page cut in a later slice") << (3 << 20) << (5 << 20);
}

void DocumentFileTest::fullDiskKeepsTheFileWhole()
{
    QFETCH(int, limit);
    QFETCH(int, newSize);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_s);
    // Old and new pages are built from different letters, so a mix of both in the file would show
    // in the comparison.
    const QByteArray old = page(7995, 'o');
    QVERIFY(writeAll(path, old));
    const QByteArray text = page(newSize, 'n');

    // The limit goes on a child so that the test process can go on writing files. The checks
    // happen here, on the returned reason and on the files.
    const QByteArray reason = runInChild({rlim_t(limit)}, [&] {
        return DocumentFile::save(path, text, TextEncoding::Gbk).toUtf8();
    });
    QCOMPARE(QString::fromUtf8(reason), u"磁盘空间不足"_s);
    QCOMPARE(readAll(path), old);
    // A partly written temporary file would show up as a second name here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"page.html"_s});

    // Text outside ASCII goes through the encoder's slices: the same holds.
    const QByteArray chinese = QString(newSize / 2, u'表').toUtf8();
    // Each of these characters takes two bytes in GBK, so half of newSize characters come to about
    // newSize bytes: 3997 characters make 7994 bytes, again beyond the limit of 4096.
    const QByteArray again = runInChild({rlim_t(limit)}, [&] {
        return DocumentFile::save(path, chinese, TextEncoding::Gbk).toUtf8();
    });
    QCOMPARE(QString::fromUtf8(again), u"磁盘空间不足"_s);
    QCOMPARE(readAll(path), old);
}

// Folders, FIFOs, devices and sockets are refused at once, for opening and for saving, and
// stay what they were.
void DocumentFileTest::refusesWhatIsNotARegularFile_data()
{
    // The kind is more than a label: one starting with a slash is used as the path itself, and any
    // other becomes the name created in the temporary folder.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("directory") << u"directory"_s << u"这是一个文件夹，不是文件"_s;
    QTest::newRow("fifo without a writer")
        << u"fifo"_s << u"这是一个命名管道（FIFO），不是普通文件"_s;
    QTest::newRow("/dev/zero") << u"/dev/zero"_s << u"这是一个设备文件，不是普通文件"_s;
    QTest::newRow("/dev/urandom") << u"/dev/urandom"_s << u"这是一个设备文件，不是普通文件"_s;
    QTest::newRow("socket") << u"socket"_s << u"这是一个套接字，不是普通文件"_s;
    QTest::newRow("link to a fifo") << u"link"_s << u"这是一个命名管道（FIFO），不是普通文件"_s;
}

void DocumentFileTest::refusesWhatIsNotARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = kind.startsWith(u'/') ? kind : dir.filePath(kind);
    int socketFd = -1;
    if (kind == u"directory") {
        QVERIFY(QDir(dir.path()).mkdir(kind));
    } else if (kind == u"fifo" || kind == u"link") {
        // The link row makes the FIFO under its own name and then points the tested path at it, so
        // the check has to look at the target of the link.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(u"fifo"_s)).constData(), 0600), 0);
        if (kind == u"link")
            QVERIFY(QFile::link(dir.filePath(u"fifo"_s), path));
    } else if (kind == u"socket") {
        // A Unix socket gets its entry in the folder from bind, so nothing needs to listen or
        // connect for the path to exist.
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // The name must be shorter than the array, not equal to it, so that a zero from the
        // cleared structure is left to end it.
        if (name.size() >= qsizetype(sizeof address.sun_path))
            QSKIP("temporary path too long for a socket");
        std::memcpy(address.sun_path, name.constData(), name.size());
        QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    }
    struct stat before;
    // stat follows links, so in the link row it describes the FIFO, and the comparison at the end
    // covers the target.
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);

    // The kind has to be found out before reading starts: opening a FIFO with no writer blocks,
    // and /dev/zero has no end, so a plain read would hang here instead of failing.
    const LoadResult loaded = DocumentFile::load(path);
    QVERIFY(!loaded.ok);
    QCOMPARE(loaded.error, reason);
    if (!kind.startsWith(u'/')) // /dev/null aside, a device is no place to try a save
        QCOMPARE(DocumentFile::save(path, "x", TextEncoding::Gbk), reason);
    QCOMPARE(DocumentFile::save(u"/dev/null"_s, "x", TextEncoding::Gbk),
             u"这是一个设备文件，不是普通文件"_s);
    // Writing in place is no way round the refusal, so it must not be suggested for these paths.
    QVERIFY(!DocumentFile::needsInPlaceWrite(path));

    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
    // The mode includes the bits for the kind of file, and an equal inode number shows that no new
    // file was put under the same name.
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    if (socketFd >= 0)
        ::close(socketFd);
}

void DocumentFileTest::asksSizeBeforeReadingALargeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"huge.html"_s);
    // Sparse: takes no disk space, and load() must not read it.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Growing an empty file by resize leaves a hole, and one byte over the limit is the smallest
    // size that must be refused.
    QVERIFY(file.resize(DocumentFile::LargeFileSize + 1));
    file.close();
    // The second argument is the size up to which load reads without asking. Beyond it the result
    // is not ok but says tooLarge and gives the size, which is what a question to the user needs.
    const LoadResult result = DocumentFile::load(path, DocumentFile::LargeFileSize);
    QVERIFY(!result.ok);
    QVERIFY(result.tooLarge);
    QCOMPARE(result.fileSize, DocumentFile::LargeFileSize + 1);
    // The estimate must exceed the file size, since opening takes more memory than the raw bytes
    // alone.
    QVERIFY(DocumentFile::memoryToOpen(result.fileSize) > result.fileSize);

    // At the limit a file is read without asking.
    QVERIFY(writeAll(path, "<p>x</p>"));
    // The page is exactly 8 bytes long, so this checks that the limit itself is still allowed.
    const LoadResult small = DocumentFile::load(path, 8);
    QVERIFY(small.ok);
    QVERIFY(!small.tooLarge);
    QCOMPARE(small.document.utf8, QByteArray("<p>x</p>"));
}

// A symbolic link is written through and stays a link. A hard link is not: the safe save
// puts a new file under the saved name, and the other name keeps the old bytes. Nothing is
// lost that way, and writing in place would give up the whole-or-nothing save.
void DocumentFileTest::writesThroughLinks()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"real.html"_s);
    const QString link = dir.filePath(u"link.html"_s);
    const QString hard = dir.filePath(u"hard.html"_s);
    QVERIFY(writeAll(target, "old"));
    QVERIFY(QFile::link(target, link));
    // Putting a new file under the link's own name would turn the link into a plain file and leave
    // the target old; the three checks that follow rule that out.
    QCOMPARE(DocumentFile::save(link, "through the link", TextEncoding::Gbk), QString());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QCOMPARE(readAll(target), QByteArray("through the link"));

    // From here two names share one inode. After a save under one name both are expected to read
    // the new text, so the shared file itself has to be written and not replaced under a single
    // name.
    QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(hard).constData()), 0);
    QCOMPARE(DocumentFile::save(hard, "new under one name", TextEncoding::Gbk), QString());
    QCOMPARE(readAll(hard), QByteArray("new under one name"));
    QCOMPARE(readAll(target), QByteArray("new under one name"));

    // A file that vanished since it was opened is written anew; one whose folder vanished
    // is reported.
    QVERIFY(QFile::remove(hard));
    QCOMPARE(DocumentFile::save(hard, "again", TextEncoding::Gbk), QString());
    QCOMPARE(readAll(hard), QByteArray("again"));
    const LoadResult vanished = DocumentFile::load(dir.filePath(u"gone.html"_s));
    QVERIFY(!vanished.ok);
    // The message is the system's own text for a missing file, so it follows the system's wording
    // and is not fixed in the test.
    QCOMPARE(vanished.error, qt_error_string(ENOENT));
}

// A page with two names: both show what was saved under either, a failed save leaves both
// with the old bytes, and no backup copy is left behind.
void DocumentFileTest::savingKeepsHardLinks_data()
{
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<int>("limit"); // the file-size limit, -1: none
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("noBackup");
    const QString full = u"磁盘空间不足"_s;
    QTest::newRow("grows") << 100 << 7995 << -1 << QString() << false;
    QTest::newRow("shrinks") << 7995 << 100 << -1 << QString() << false;
    // The 4000-byte backup fits under the limit of 4096 but the new page does not, so the write
    // fails halfway and the old bytes have to be put back under both names.
    QTest::newRow("grows onto a full disk") << 4000 << 7995 << 4096 << full << false;
    // The new page would fit, yet the 7995-byte backup does not, so the save stops before it
    // touches the file. It reports this apart from a plain full disk through the noBackup column.
    QTest::newRow("no room for the backup")
        << 7995 << 100 << 4096
        << u"这个文件有 2 个名称（硬链接），改写之前要先做一个备份，但备份无法写入：%1"_s.arg(full)
        << true;
}

void DocumentFileTest::savingKeepsHardLinks()
{
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    QFETCH(int, limit);
    QFETCH(QString, error);
    QFETCH(bool, noBackup);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_s);
    const QString other = dir.filePath(u"other.html"_s);
    const QByteArray old = page(oldSize, 'o');
    const QByteArray text = page(newSize, 'n');
    QVERIFY(writeAll(path, old));
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    // A limit of -1 in the table stands for no limit and has to be translated, since casting it
    // would rest on how RLIM_INFINITY is defined.
    const QByteArray out = runInChild({limit < 0 ? RLIM_INFINITY : rlim_t(limit)}, [&] {
        bool blocked = false;
        const QString reason = DocumentFile::save(path, text, TextEncoding::Gbk, &blocked);
        // The child can hand back only one byte array, so the reason and the flag travel together
        // with a bar between them.
        return (reason + u'|' + (blocked ? u"no backup"_s : u"-"_s)).toUtf8();
    });
    QCOMPARE(QString::fromUtf8(out), error + u'|' + (noBackup ? u"no backup"_s : u"-"_s));
    const QByteArray expected = error.isEmpty() ? text : old;
    QCOMPARE(readAll(path), expected);
    QCOMPARE(readAll(other), expected);
    // Hidden files are listed too, because a backup may have a name starting with a dot. The list
    // is sorted by name, so other.html comes first.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{u"other.html"_s, u"page.html"_s}));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // A link count of 2 shows that the names still share one file; equal contents alone could also
    // come from two separate copies.
    QCOMPARE(int(info.st_nlink), 2);
}

// Read-only places, seen by a user for whom permissions count.
void DocumentFileTest::readOnlyFileAndFolder()
{
    QTemporaryDir dir;
    // The child runs as another, unprivileged user, who could not even get into the temporary
    // folder without this.
    openToOthers(dir);
    const QString folder = dir.filePath(u"locked"_s);
    QVERIFY(QDir(dir.path()).mkdir(u"locked"_s));
    const QString inFolder = folder + u"/page.html"_s;
    const QString readOnly = dir.filePath(u"readonly.html"_s);
    QVERIFY(writeAll(inFolder, "old page"));
    QVERIFY(writeAll(readOnly, "old read-only"));
    // Everyone may write to the page in the locked folder, so the folder's own permissions are the
    // only obstacle left for that save.
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                     QFile::ReadOther | QFile::WriteOther;
    QVERIFY(QFile::setPermissions(inFolder, all));
    QVERIFY(
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Nobody may write to the folder, so no file can be created in it, while the files inside can
    // still be reached. This comes last because the page had to be created first.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther |
                                              QFile::ExeOther));

    // The second value asks for the unprivileged user. Root passes over permission bits, so run as
    // root these saves would succeed and prove nothing.
    const QByteArray out = runInChild({RLIM_INFINITY, true}, [&] {
        return (DocumentFile::save(readOnly, "new", TextEncoding::Gbk) + u'|' +
                DocumentFile::save(inFolder, "new page", TextEncoding::Gbk) + u'|' +
                (DocumentFile::needsInPlaceWrite(inFolder) ? u"in place"_s : u"-"_s) + u'|' +
                DocumentFile::save(folder + u"/new.html"_s, "x", TextEncoding::Gbk))
            .toUtf8();
    });
    // Write permission goes back to the owner before the checks, because a failing check leaves
    // the function at once and QTemporaryDir could not then empty the folder.
    QVERIFY(QFile::setPermissions(folder, QFile::permissions(folder) | QFile::WriteOwner));
    const QString shown = QDir::toNativeSeparators(folder);
    const QString noTemporary =
        u"文件夹“%1”不允许新建文件，而保存要先在其中写一个临时文件"_s.arg(shown);
    // In order: the read-only file is named as the cause, the writable page fails for want of a
    // temporary file, a direct write is offered for that page, and a new page fails for the same
    // reason.
    QCOMPARE(QString::fromUtf8(out).split(u'|'),
             (QStringList{u"文件是只读的"_s, noTemporary, u"in place"_s, noTemporary}));
    QCOMPARE(readAll(readOnly), QByteArray("old read-only"));
    QCOMPARE(readAll(inFolder), QByteArray("old page"));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{u"page.html"_s});
}

// The direct write: growth goes past the old end first, so a full disk leaves the old bytes;
// a shorter text cuts the file after it is written.
void DocumentFileTest::inPlaceWriteNeverLosesTheOldBytes_data()
{
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<int>("limit"); // -1: none
    QTest::addColumn<bool>("written");
    QTest::newRow("grows") << 100 << 7995 << -1 << true;
    QTest::newRow("shrinks") << 7995 << 100 << -1 << true;
    QTest::newRow("same size") << 500 << 500 << -1 << true;
    // The first 96 bytes of growth fit and the rest do not, so the file has to be cut back to 4000
    // bytes for the comparison with the old page to hold.
    QTest::newRow("grows onto a full disk") << 4000 << 7995 << 4096 << false;
    // A single byte is missing here, the smallest growth that can fail.
    QTest::newRow("grows onto a disk with no room") << 4000 << 4001 << 4000 << false;
    // The limit equals the old size, so a shrinking write succeeds only if it stays within the old
    // end all the way.
    QTest::newRow("shrinks with no room to grow") << 7995 << 100 << 7995 << true;
}

void DocumentFileTest::inPlaceWriteNeverLosesTheOldBytes()
{
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    QFETCH(int, limit);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.html"_s);
    const QByteArray old = page(oldSize, 'o');
    const QByteArray text = page(newSize, 'n');
    QVERIFY(writeAll(path, old));
    // saveInPlace is called directly, so this path is tested without a locked folder to make it
    // necessary.
    const QByteArray reason = runInChild({limit < 0 ? RLIM_INFINITY : rlim_t(limit)}, [&] {
        return DocumentFile::saveInPlace(path, text, TextEncoding::Gbk).toUtf8();
    });
    QCOMPARE(QString::fromUtf8(reason), written ? QString() : u"磁盘空间不足"_s);
    // The whole file is compared, so a tail of the old page left after a shorter text fails just
    // as a damaged beginning does.
    QCOMPARE(readAll(path), written ? text : old);
}

void DocumentFileTest::detectsLineEnding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<LineEnding>("ending");
    // With no line end to go by, CrLf is the default that new lines will get.
    QTest::newRow("none") << QByteArray("abc") << LineEnding::CrLf;
    // The first line end decides, not the most frequent: this row and the next hold one of each
    // kind in opposite order.
    QTest::newRow("crlf") << QByteArray("a\r\nb\n") << LineEnding::CrLf;
    QTest::newRow("lf") << QByteArray("a\nb\r\n") << LineEnding::Lf;
    QTest::newRow("cr") << QByteArray("a\rb") << LineEnding::Cr;
    // A carriage return as the last byte has nothing after it to pair with, so the look ahead must
    // stop at the end and still answer Cr.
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
    // C0 AF spells the slash, 2F, in two bytes where one is enough; UTF-8 allows only the shortest
    // form.
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong three") << QByteArray("\xE0\x80\xAF") << false;
    // ED A0 80 would be U+D800, a surrogate, which UTF-8 may not encode.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    // F4 90 80 80 would be U+110000, one past the last code point.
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
    // Sizes are counted in the target encoding from UTF-8 text, so the same two characters give 4
    // in GBK and 6 in UTF-8.
    QTest::newRow("empty") << QString() << TextEncoding::Gbk << qint64(0);
    QTest::newRow("ascii") << u"<hr>"_s << TextEncoding::Gbk << qint64(4);
    QTest::newRow("chinese gbk") << u"表格"_s << TextEncoding::Gbk << qint64(4);
    QTest::newRow("crlf") << u"\r\n"_s << TextEncoding::Gbk << qint64(2);
    QTest::newRow("outside gbk") << u"😀"_s << TextEncoding::Gbk << qint64(4);
    QTest::newRow("chinese utf-8") << u"表格"_s << TextEncoding::Utf8 << qint64(6);
    // Two units make 4 bytes; the two bytes of the mark are not counted.
    QTest::newRow("chinese utf-16") << u"表a"_s << TextEncoding::Utf16LeBom << qint64(4);
}

void DocumentFileTest::countsEncodedBytes()
{
    QFETCH(QString, text);
    QFETCH(TextEncoding, encoding);
    QFETCH(qint64, size);
    QCOMPARE(Encodings::encodedSize(text.toUtf8(), encoding), size);
}

void DocumentFileTest::countsWhatTheEncoderWrites_data()
{
    QTest::addColumn<QByteArray>("utf8");
    // Every character of the first plane, a few beyond it, and bytes that are not UTF-8 (which
    // count as the replacement characters the editor would show).
    QString plane;
    // The counter is wider than 16 bits because a char16_t would wrap from FFFF to 0 and the loop
    // would not end. It starts at 1, so the zero character is left out.
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
        // Surrogates are not characters on their own and would turn into replacement characters in
        // the conversion to UTF-8.
        if (c < 0xD800 || c > 0xDFFF)
            plane.append(QChar(char16_t(c)));
    }
    QTest::newRow("first plane") << plane.toUtf8();
    QTest::newRow("beyond it") << u"a😀𠀀\U0010FFFD"_s.toUtf8();
    QTest::newRow("leading U+FEFF") << QByteArray("\xEF\xBB\xBF"
                                                  "x");
    QTest::newRow("stray continuation") << QByteArray("a\x80"
                                                      "b");
    QTest::newRow("cut-off sequence") << QByteArray("\xE8\xA1");
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80");
    QTest::newRow("overlong") << QByteArray("\xC0\xAF");
}

void DocumentFileTest::countsWhatTheEncoderWrites()
{
    QFETCH(QByteArray, utf8);
    // The flag keeps a leading U+FEFF as text. By default the decoder drops it, and the expected
    // size would then lack that character.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(utf8);
    for (const TextEncoding encoding : {TextEncoding::Gbk, TextEncoding::Utf16LeBom}) {
        // WriteBom is not among the flags, so the encoder adds no mark and its length can be
        // compared with a size that leaves the mark out.
        QStringEncoder encoder(encoding.converterName(), QStringConverter::Flag::ConvertInitialBom);
        const QByteArray written = encoder.encode(text);
        QCOMPARE(Encodings::encodedSize(utf8, encoding), qint64(written.size()));
    }
}

void DocumentFileTest::formatsKilobytes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("0") << qint64(0) << u"0k"_s;
    // 251 / 1024 is 0.2451, shown with two decimals as 0.25.
    QTest::newRow("251") << qint64(251) << u"0.25k"_s;
    // 128 / 1024 is exactly 0.125, a tie between 0.12 and 0.13 that has to round up.
    QTest::newRow("128, a half") << qint64(128) << u"0.13k"_s;
    // Zeros at the end are dropped, so whole values show no decimal point, and 1536 gives 1.5k and
    // not 1.50k.
    QTest::newRow("1024") << qint64(1024) << u"1k"_s;
    QTest::newRow("1536") << qint64(1536) << u"1.5k"_s;
    QTest::newRow("5000") << qint64(5000) << u"4.88k"_s;
    // Large sizes stay in k instead of moving to a bigger unit: 41943040 / 1024 is 40960.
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
    // A filter string alternates names and patterns with bars between them, and each pair becomes
    // one entry in the form Qt's file dialogs take.
    QCOMPARE(FileFilters::toNameFilters(FileFilters::documentFilter()),
             (QStringList{u"web文件 (*.html)"_s, u"asp文件 (*.asp)"_s, u"css文件 (*.css)"_s,
                          u"所有文件 (*)"_s}));
    // The pattern *swf is passed on without a dot being added, while *.* becomes a lone star,
    // since in Qt *.* would match only names that contain a dot.
    QCOMPARE(FileFilters::toNameFilters(u"flash文件|*swf|所有文件|*.*"_s),
             (QStringList{u"flash文件 (*swf)"_s, u"所有文件 (*)"_s}));
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc output
// is included below it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(DocumentFileTest)
#include "tst_core_documentfile.moc"
