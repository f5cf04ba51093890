// Pages in the character sets they declare: labels as browsers read them, which declarations
// count, reading and writing each character set, characters a character set lacks, and
// changing a page's declarations.

#include "core/CharsetDeclarations.h"
#include "core/DocumentFile.h"
#include "core/TextEncoding.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Turns hex digits into the raw bytes a legacy file would hold, so non-UTF-8 test data stays
// readable in this source. fromHex skips characters that are not hex digits, so a mistyped digit
// gives shorter or shifted bytes rather than an error.
QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

// Flattens "no encoding" to a null string, which QCOMPARE treats as equal to an empty one. That is
// how the empty names in the label table stand for std::nullopt.
QString nameOf(const std::optional<TextEncoding> &encoding)
{
    return encoding ? encoding->name() : QString();
}

// A file that cannot be opened reads as empty, so callers should compare with non-empty bytes.
// Otherwise a missing file would pass for an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test calls each private slot by itself. A slot with a _data partner runs once per row of the
// table that partner fills, and QFETCH takes the cells by column name and type, so both must match
// addColumn. The class has no fields: the tests share nothing but the helpers above and can run
// singly or in another order. Together they follow a page from finding its label, through decoding
// and encoding, to rewriting the label.
class EncodingsTest : public QObject
{
    Q_OBJECT

private slots:
    void mapsLabelsAsBrowsersDo_data();
    void mapsLabelsAsBrowsersDo();
    void keysComeBack();
    void readsOnlyRealDeclarations_data();
    void readsOnlyRealDeclarations();
    void opensPagesInTheirDeclaredCharset_data();
    void opensPagesInTheirDeclaredCharset();
    void readsInAChosenEncoding_data();
    void readsInAChosenEncoding();
    void findsCharactersACharsetLacks();
    void savesTypedTextInThePageCharset();
    void countsBytesInOtherCharsets_data();
    void countsBytesInOtherCharsets();
    void rewritesDeclarations_data();
    void rewritesDeclarations();
};

void EncodingsTest::mapsLabelsAsBrowsersDo_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name"); // empty: no encoding

    // Several labels lead to one encoding: names in either case, with spaces around them, and bare
    // code page numbers, since ASP's CodePage holds a number. The narrower gb2312 gives GBK and
    // iso-8859-1 gives windows-1252. An unknown number such as 12345 gives no encoding, just as an
    // unknown name does.
    const QList<std::pair<const char *, const char *>> rows = {
        {"gb2312", "GBK"},
        {"GB2312", "GBK"},
        {"x-gbk", "GBK"},
        {"cp936", "GBK"},
        {"936", "GBK"},
        {"gb18030", "gb18030"},
        {"54936", "gb18030"},
        {" utf-8 ", "UTF-8"},
        {"utf8", "UTF-8"},
        {"65001", "UTF-8"},
        {"big5", "Big5"},
        {"950", "Big5"},
        {"big5-hkscs", "Big5-HKSCS"},
        {"sjis", "Shift_JIS"},
        {"x-sjis", "Shift_JIS"},
        {"ms932", "Shift_JIS"},
        {"932", "Shift_JIS"},
        {"euc-jp", "EUC-JP"},
        {"ks_c_5601-1987", "EUC-KR"},
        {"949", "EUC-KR"},
        {"latin1", "windows-1252"},
        {"iso-8859-1", "windows-1252"},
        {"us-ascii", "windows-1252"},
        {"iso-8859-9", "windows-1254"},
        {"iso-8859-2", "ISO-8859-2"},
        {"koi8-r", "KOI8-R"},
        {"20866", "KOI8-R"},
        {"windows-1251", "windows-1251"},
        {"utf-16", "UTF-16LE"},
        {"utf-16be", "UTF-16BE"},
        {"no-such-charset", ""},
        {"12345", ""},
        {"", ""},
    };
    // The label doubles as the row's tag, so a failure names the label at fault. GB2312 and gb2312
    // stay separate rows.
    for (const auto &[label, name] : rows)
        QTest::newRow(label) << QString::fromLatin1(label) << QString::fromLatin1(name);
    // A character set browsers do not name, by ICU's own name.
    QTest::newRow("ibm-37") << u"ibm-37"_s << u"ibm-37_P100-1995"_s;
}

void EncodingsTest::mapsLabelsAsBrowsersDo()
{
    QFETCH(QString, label);
    QFETCH(QString, name);
    QCOMPARE(nameOf(TextEncoding::forLabel(label)), name);
}

void EncodingsTest::keysComeBack()
{
    // The keys recovery files already hold stay readable.
    QCOMPARE(TextEncoding::fromKey(u"gbk"), TextEncoding::Gbk);
    // The -bom suffix is part of the key, so whether a file starts with a byte-order mark survives
    // storing and reading back.
    QCOMPARE(TextEncoding::fromKey(u"utf-8-bom"), TextEncoding::Utf8Bom);
    QCOMPARE(TextEncoding::fromKey(u"utf-16le-bom"), TextEncoding::Utf16LeBom);
    QCOMPARE(TextEncoding::fromKey(u"utf-16be-bom"), TextEncoding::Utf16BeBom);
    for (const TextEncoding &encoding : TextEncoding::common())
        QCOMPARE(TextEncoding::fromKey(encoding.key()), encoding);
    // A byte-order mark belongs to Unicode encodings. The suffix is not stripped from other keys
    // to fall back on plain Big5; the whole key is unknown.
    QCOMPARE(TextEncoding::fromKey(u"big5-bom"), std::nullopt);
    // The list offers both the names browsers use and ICU's own names for character sets browsers
    // do not name.
    QVERIFY(TextEncoding::allNames().contains(u"Shift_JIS"_s));
    QVERIFY(TextEncoding::allNames().contains(u"ibm-37_P100-1995"_s));
    // Unicode's other forms are no page encodings.
    QVERIFY(!TextEncoding::allNames().contains(u"UTF-32"_s));
    QCOMPARE(TextEncoding::forLabel(u"utf-7"), std::nullopt);
}

void EncodingsTest::readsOnlyRealDeclarations_data()
{
    // The label column holds the text as the page spells it, case included, not the encoding's
    // standard name. Mapping it to an encoding is a separate step.
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("labels"); // every real declaration, in order

    QTest::newRow("meta charset") << QByteArray("<meta charset=\"big5\">")
                                  << QStringList{u"big5"_s};
    QTest::newRow("meta charset unquoted")
        << QByteArray("<META CHARSET=Shift_JIS>") << QStringList{u"Shift_JIS"_s};
    QTest::newRow("http-equiv, content first")
        << QByteArray("<meta content=\"text/html; charset=euc-kr\" http-equiv=\"Content-Type\">")
        << QStringList{u"euc-kr"_s};
    QTest::newRow("in an html comment")
        << QByteArray("<!-- <meta charset=\"utf-8\"> -->\r\n<meta charset=\"big5\">")
        << QStringList{u"big5"_s};
    // The tag here is part of a script string, not markup of this page, so nothing is expected.
    QTest::newRow("in client script")
        << QByteArray("<script>document.write('<meta charset=\"utf-8\">');</script>")
        << QStringList{};
    QTest::newRow("asp directive")
        << QByteArray("<%@ LANGUAGE=\"VBSCRIPT\" CODEPAGE=\"950\"%>") << QStringList{u"950"_s};
    QTest::newRow("Response.CodePage and Charset")
        << QByteArray("<%\r\nResponse.CodePage = 936\r\nResponse.Charset = \"gb2312\"\r\n%>")
        << QStringList{u"936"_s, u"gb2312"_s};
    // Both comment forms of VBScript are covered. In the third line the apostrophe of "it's" lies
    // inside a string and the one after it starts the comment, so quotes have to be tracked to
    // tell the two apart.
    QTest::newRow("vbscript comments")
        << QByteArray("<%\r\n' Response.Charset = \"utf-8\"\r\nRem Response.Charset = \"big5\"\r\n"
                      "x = \"it's\" ' Response.Charset = \"euc-kr\"\r\n%>")
        << QStringList{};
    QTest::newRow("jscript comments")
        << QByteArray("<%@ Language=JScript %>\r\n<%\r\n// Response.Charset = \"utf-8\";\r\n"
                      "/* Response.Charset = \"big5\"; */\r\nResponse.Charset = \"gbk\";\r\n%>")
        << QStringList{u"gbk"_s};
    QTest::newRow("server-side comment")
        << QByteArray("<%-- <meta charset=\"utf-8\"> --%><meta charset=gbk>")
        << QStringList{u"gbk"_s};
    // A download handler's charset is for the file it sends, not for the page.
    QTest::newRow("download branch")
        << QByteArray("<%\r\nIf Request(\"file\") <> \"\" Then\r\n"
                      "  Response.ContentType = \"application/octet-stream\"\r\n"
                      "  Response.Charset = \"utf-8\"\r\n  Response.BinaryWrite stream.Read\r\n"
                      "  Response.End\r\nEnd If\r\n%>\r\n<meta charset=\"gb2312\">")
        << QStringList{u"gb2312"_s};
    // BinaryWrite rules out the charset in its own Sub alone. The one set before the Sub still
    // speaks for the page.
    QTest::newRow("download sub, page charset outside it")
        << QByteArray("<%\r\nResponse.Charset = \"big5\"\r\nSub SendFile(path)\r\n"
                      "  Response.Charset = \"utf-8\"\r\n  Response.BinaryWrite data\r\n"
                      "End Sub\r\n%>")
        << QStringList{u"big5"_s};
    // Standing in an If does not rule a declaration out. This branch sends no binary data, unlike
    // the download rows.
    QTest::newRow("plain branch counts")
        << QByteArray(
               "<%\r\nIf lang = \"tw\" Then\r\n  Response.Charset = \"big5\"\r\nEnd If\r\n%>")
        << QStringList{u"big5"_s};
    // runat="server" makes the block server code, so its assignment counts, while the client
    // script row above yields nothing.
    QTest::newRow("server script block")
        << QByteArray("<script language=\"vbscript\" runat=\"server\">\r\n"
                      "Response.Charset = \"euc-jp\"\r\n</script>")
        << QStringList{u"euc-jp"_s};
    QTest::newRow("stylesheet") << QByteArray("@charset \"Big5\";\r\nbody { color: red; }")
                                << QStringList{u"Big5"_s};
    QTest::newRow("stylesheet after a comment")
        << QByteArray("/* site styles */\r\n@charset \"gbk\";") << QStringList{u"gbk"_s};
    QTest::newRow("@charset in a comment")
        << QByteArray("/* @charset \"utf-8\"; */\r\nbody {}") << QStringList{};
    // The rule is a declaration where the file itself is a stylesheet, as in the rows above.
    // Inside a page's style element it says nothing about the page.
    QTest::newRow("@charset inside a page's style")
        << QByteArray("<style>@charset \"utf-8\";</style>") << QStringList{};
    QTest::newRow("two declarations")
        << QByteArray("<%@ CodePage=936 %>\r\n<html><head>\r\n"
                      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">")
        << QStringList{u"936"_s, u"gb2312"_s};
}

void EncodingsTest::readsOnlyRealDeclarations()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, labels);
    QStringList found;
    // start and end are byte offsets of a half-open range that covers the label alone, without its
    // quotes. For <meta charset="big5"> they are 15 and 19, and the four bytes between them are
    // big5. Checking the slice as well as the label catches ranges that are off by one, which a
    // comparison of labels would miss.
    for (const Encodings::CharsetDeclaration &declaration : Encodings::charsetDeclarations(page)) {
        QCOMPARE(QString::fromLatin1(
                     page.sliced(declaration.start, declaration.end - declaration.start)),
                 declaration.label);
        found.append(declaration.label);
    }
    QCOMPARE(found, labels);
}

void EncodingsTest::opensPagesInTheirDeclaredCharset_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("contradicted"); // the declaration the bytes contradict

    QTest::newRow("big5 meta") << "<meta charset=\"big5\">" + hex("c163c5e9a4a4a4e5baf4adb6")
                               << u"Big5"_s << u"<meta charset=\"big5\">繁體中文網頁"_s
                               << QString();
    // The bytes 9D EF are a character of the Hong Kong extension, so a page declaring big5 opens
    // as Big5-HKSCS. The last column is empty because this wider reading does not contradict the
    // declaration.
    QTest::newRow("big5 with hong kong characters")
        << "<meta charset=big5>" + hex("9def") << u"Big5-HKSCS"_s << u"<meta charset=big5>嘅"_s
        << QString();
    QTest::newRow("shift_jis as x-sjis")
        << "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=x-sjis\">" +
               hex("93fa967b8cea82cc8379815b8357")
        << u"Shift_JIS"_s
        << u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=x-sjis\">日本語のページ"_s
        << QString();
    QTest::newRow("euc-jp") << "<meta charset=euc-jp>" + hex("c6fccbdcb8ec") << u"EUC-JP"_s
                            << u"<meta charset=euc-jp>日本語"_s << QString();
    QTest::newRow("euc-kr by asp code page")
        << "<%@ CodePage=949 %>" + hex("c7d1b1b9beee20c6e4c0ccc1f6") << u"EUC-KR"_s
        << u"<%@ CodePage=949 %>한국어 페이지"_s << QString();
    QTest::newRow("koi8-r by Response.Charset")
        << "<% Response.Charset = \"koi8-r\" %>" + hex("f0d2c9d7c5d4") << u"KOI8-R"_s
        << u"<% Response.Charset = \"koi8-r\" %>Привет"_s << QString();
    // The encoding's name differs from the declared one, yet this is no contradiction: the label
    // iso-8859-1 itself maps to windows-1252.
    QTest::newRow("latin1 is windows-1252")
        << "<meta charset=iso-8859-1>" + hex("436166e920f1") << u"windows-1252"_s
        << u"<meta charset=iso-8859-1>Café ñ"_s << QString();
    QTest::newRow("iso-8859-2") << "<meta charset=iso-8859-2>" + hex("5a61bff3b3e6")
                                << u"ISO-8859-2"_s << u"<meta charset=iso-8859-2>Zażółć"_s
                                << QString();
    QTest::newRow("gb18030 declared") << "<meta charset=gb18030>" + hex("d6d0cec4") << u"gb18030"_s
                                      << u"<meta charset=gb18030>中文"_s << QString();
    QTest::newRow("stylesheet in big5")
        << "@charset \"big5\";\r\n/* " + hex("a4a4a4e5") + " */" << u"Big5"_s
        << u"@charset \"big5\";\r\n/* 中文 */"_s << QString();
    // Plain ASCII bytes read the same in many character sets, so they give no evidence and the
    // declaration decides.
    QTest::newRow("ascii page declaring shift_jis")
        << QByteArray("<meta charset=shift_jis><p>Hi</p>") << u"Shift_JIS"_s
        << u"<meta charset=shift_jis><p>Hi</p>"_s << QString();
    // Valid UTF-8 with Chinese characters outweighs the label. The page opens as UTF-8, and the
    // declaration is kept so that the mismatch can be reported.
    QTest::newRow("declared big5, bytes utf-8")
        << "<meta charset=big5>" + u"中文"_s.toUtf8() << u"UTF-8"_s << u"<meta charset=big5>中文"_s
        << u"big5"_s;
    // Shift_JIS reads F6 CE only as a private-use character, which no real page holds: the
    // bytes are not Shift_JIS, and read as GBK they are text.
    QTest::newRow("declared shift_jis, bytes gbk")
        << "<meta charset=shift_jis>" + hex("b8f6cee5") << u"GBK"_s
        << u"<meta charset=shift_jis>个五"_s << u"shift_jis"_s;
    // With the commented label ignored, the encoding has to come from the bytes D6 D0 CE C4, read
    // as GBK. No declaration is left to contradict, so the last column is empty.
    QTest::newRow("a declaration in a comment does not count")
        << "<!-- <meta charset=big5> -->" + hex("d6d0cec4") << u"GBK"_s
        << u"<!-- <meta charset=big5> -->中文"_s << QString();
}

void EncodingsTest::opensPagesInTheirDeclaredCharset()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    QFETCH(QString, contradicted);
    const DecodedDocument doc = DocumentFile::decode(bytes);
    QCOMPARE(doc.encoding.name(), encoding);
    // Text, round trip and size are compared when decoding lost nothing, because lost bytes could
    // not be encoded back. byteSize is the size of the original file, not of the UTF-8 text: the
    // two Big5 characters 中文 count as 4 bytes here, though they take 6 in UTF-8.
    if (doc.lossless) {
        QCOMPARE(QString::fromUtf8(doc.utf8), text);
        QCOMPARE(DocumentFile::encode(doc.utf8, doc.encoding), bytes);
        QCOMPARE(doc.byteSize, bytes.size());
    }
    // The label is read after contradicts has returned true, so contradicts has to return false
    // for a page without a declaration.
    QCOMPARE(Encodings::contradicts(doc.declaration, doc.encoding) ? doc.declaration->label
                                                                   : QString(),
             contradicted);
}

void EncodingsTest::readsInAChosenEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("opened"); // the encoding's key after reading
    QTest::addColumn<bool>("lossless");

    // These bytes are 繁體中文 in Big5. They serve twice: read correctly as Big5, and read wrongly as
    // UTF-8, where C1 can never occur.
    const QByteArray big5 = hex("c163c5e9a4a4a4e5");
    QTest::newRow("big5 bytes as big5") << big5 << u"big5"_s << u"big5"_s << true;
    QTest::newRow("gbk bytes as gb18030")
        << hex("d6d0cec4") << u"gb18030"_s << u"gb18030"_s << true;
    // The six bytes are E4 B8 AD E6 96 87. The last one, 87, starts a two-byte character in
    // Shift_JIS and has nothing after it, so the reading is lossy. The chosen encoding is still
    // kept, not replaced by a better guess.
    QTest::newRow("utf-8 bytes as shift_jis, lossy")
        << u"中文"_s.toUtf8() << u"shift_jis"_s << u"shift_jis"_s << false;
    QTest::newRow("bytes that are no utf-8") << big5 << u"utf-8"_s << u"utf-8"_s << false;
    QTest::newRow("a byte-order mark is kept")
        << QByteArray("\xEF\xBB\xBFok") << u"utf-8"_s << u"utf-8-bom"_s << true;
    // The bytes decide whether there is a mark, whatever key was chosen. Keeping utf-8-bom here
    // would add three bytes on saving and break the round trip.
    QTest::newRow("no mark is added")
        << QByteArray("<p>\xE4\xBD\xA0</p>") << u"utf-8-bom"_s << u"utf-8"_s << true;
    // The length is given because a QByteArray built from the literal alone would stop at the zero
    // byte and lose half of the character.
    QTest::newRow("utf-16 chosen with a mark, the file has none")
        << QByteArray("a\0", 2) << u"utf-16le-bom"_s << u"utf-16le"_s << true;
    QTest::newRow("utf-16le without a mark")
        << QByteArray("a\0b\0", 4) << u"utf-16le"_s << u"utf-16le"_s << true;
}

void EncodingsTest::readsInAChosenEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, key);
    QFETCH(QString, opened);
    QFETCH(bool, lossless);
    // Passing an encoding replaces the detection that the test above exercises. The key is
    // compared afterwards because it also shows the byte-order mark.
    const DecodedDocument doc = DocumentFile::decode(bytes, TextEncoding::fromKey(key));
    QVERIFY(Encodings::isValidUtf8(doc.utf8)); // the editor takes nothing else
    QCOMPARE(doc.encoding.key(), opened);
    QCOMPARE(doc.lossless, lossless);
    if (lossless)
        QCOMPARE(DocumentFile::encode(doc.utf8, doc.encoding), bytes);
}

void EncodingsTest::findsCharactersACharsetLacks()
{
    // 简 and 边 are not in Big5; 體 is.
    const QByteArray text = u"<p>繁體</p>\r\n<p>简体 边5</p>"_s.toUtf8();
    // The limit of 1 caps the returned list, while count still goes through the whole text. Here
    // two characters are lacking, 简 and 边, but only 简 is listed.
    qsizetype count = 0;
    const QList<Encodings::Unencodable> found =
        Encodings::unencodable(text, TextEncoding::Big5, 1, &count);
    QCOMPARE(count, 2);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.constFirst().character, U'简');
    // Line and column start at 1, and the column counts characters: 简 follows the three characters
    // of <p>, so it is in column 4. The offset counts UTF-8 bytes from the start, here 18, because
    // 繁體 alone takes six.
    QCOMPARE(found.constFirst().line, 2);
    QCOMPARE(found.constFirst().column, 4);
    QCOMPARE(text.sliced(found.constFirst().offset, 3), u"简"_s.toUtf8());
    // 体 stays as it is because Big5 has it. The 5 after 边 shows why the reference needs its
    // semicolon: without it, the digit would be read as part of the hexadecimal number.
    QCOMPARE(QString::fromUtf8(Encodings::withCharacterReferences(text, TextEncoding::Big5)),
             u"<p>繁體</p>\r\n<p>&#x7B80;体 &#x8FB9;5</p>"_s);
    // Characters beyond the Basic Multilingual Plane, too.
    QCOMPARE(QString::fromUtf8(
                 Encodings::withCharacterReferences(u"a😀"_s.toUtf8(), TextEncoding::ShiftJis)),
             u"a&#x1F600;"_s);
    // GBK holds both the traditional and the simplified characters of this text, and the Unicode
    // encodings hold every character, so nothing is reported.
    for (const TextEncoding &all :
         {TextEncoding::Gbk, TextEncoding::Utf8, TextEncoding::Utf16LeBom})
        QVERIFY(Encodings::unencodable(text, all).isEmpty());
    QCOMPARE(Encodings::describeCharacter(U'简'), u"U+7B80 “简”"_s);
}

void EncodingsTest::savesTypedTextInThePageCharset()
{
    // The directory and its files are deleted when dir goes out of scope, also when a failed check
    // returns early.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tw.htm"_s);
    // Chinese typed into a Big5 page goes to the file in Big5.
    const QByteArray typed = u"<meta charset=big5>中文網頁"_s.toUtf8();
    // save returns an error message, and an empty string means success.
    QCOMPARE(DocumentFile::save(path, typed, TextEncoding::Big5), QString());
    QCOMPARE(readAll(path), "<meta charset=big5>" + hex("a4a4a4e5baf4adb6"));
    // A character Big5 lacks is never written as "?": the save is refused and the file stays.
    const QString refused = DocumentFile::save(path, u"简"_s.toUtf8(), TextEncoding::Big5);
    // The message names the code point, so the user can find the character that stopped the save.
    QVERIFY(refused.contains(u"U+7B80"_s));
    // Comparing with the earlier bytes shows that the refusal came before the file was emptied or
    // partly written.
    QCOMPARE(readAll(path), "<meta charset=big5>" + hex("a4a4a4e5baf4adb6"));
}

void EncodingsTest::countsBytesInOtherCharsets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");

    QTest::newRow("big5") << u"<p>繁體中文</p>\r\n"_s << u"big5"_s;
    // Half-width kana take one byte each in Shift_JIS and kanji take two, so this text is 4 + 1 +
    // 4 = 9 bytes, against 19 in UTF-8.
    QTest::newRow("shift_jis, half-width kana") << u"ｶﾀｶﾅ 日本"_s << u"shift_jis"_s;
    QTest::newRow("euc-kr") << u"한국어"_s << u"euc-kr"_s;
    QTest::newRow("windows-1252") << u"Café"_s << u"windows-1252"_s;
    // The emoji needs a surrogate pair in UTF-16, so the size is 2 + 2 + 4 = 8 bytes.
    QTest::newRow("utf-16 without mark") << u"a你😀"_s << u"utf-16be"_s;
    // Shift states: a character's bytes depend on the ones before.
    QTest::newRow("iso-2022-jp") << u"日本 abc 語"_s << u"iso-2022-jp"_s;
    // As the reference &#x7B80; the character takes eight ASCII bytes, so with the letter both
    // sides come to 9.
    QTest::newRow("lacking characters count as references") << u"简a"_s << u"big5"_s;
}

void EncodingsTest::countsBytesInOtherCharsets()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    const std::optional<TextEncoding> encoding = TextEncoding::fromKey(key);
    // An unknown key ends the test here, before the empty optional is dereferenced below.
    QVERIFY(encoding);
    // encodedSize leaves out the byte-order mark and encode writes it, so the mark's size is taken
    // off before the two are compared. The real encoder thus serves as the reference for the
    // count.
    QCOMPARE(Encodings::encodedSize(text.toUtf8(), *encoding),
             DocumentFile::encode(text.toUtf8(), *encoding).size() -
                 encoding->byteOrderMark().size());
}

void EncodingsTest::rewritesDeclarations_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("changed");
    // The text after the colon is the whole changed line without its line break, not just the new
    // label.
    QTest::addColumn<QStringList>("lines"); // "line: after" for each edit

    QTest::newRow("meta charset") << u"<html>\r\n<meta charset=\"gb2312\">\r\n"_s << u"utf-8"_s
                                  << u"<html>\r\n<meta charset=\"utf-8\">\r\n"_s
                                  << QStringList{u"2: <meta charset=\"utf-8\">"_s};
    QTest::newRow("http-equiv")
        << u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />"_s
        << u"big5"_s
        << u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\" />"_s
        << QStringList{
               u"1: <meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\" />"_s};
    // CodePage takes a number, so the new encoding is written as 65001, not as utf-8. The form of
    // the label follows the kind of declaration.
    QTest::newRow("asp code page") << u"<%@ Language=VBScript CodePage=936 %>"_s << u"utf-8"_s
                                   << u"<%@ Language=VBScript CodePage=65001 %>"_s
                                   << QStringList{u"1: <%@ Language=VBScript CodePage=65001 %>"_s};
    // A label names the character set, not the byte-order mark, so the key utf-8-bom is written as
    // plain utf-8.
    QTest::newRow("Response.Charset") << u"<%\nResponse.Charset = \"gb2312\"\n%>"_s
                                      << u"utf-8-bom"_s << u"<%\nResponse.Charset = \"utf-8\"\n%>"_s
                                      << QStringList{u"2: Response.Charset = \"utf-8\""_s};
    QTest::newRow("css @charset") << u"@charset \"GBK\";\nbody{}"_s << u"shift_jis"_s
                                  << u"@charset \"shift_jis\";\nbody{}"_s
                                  << QStringList{u"1: @charset \"shift_jis\";"_s};
    // The first edit makes the page two bytes longer, from 936 to 65001, and 首页 takes six bytes
    // for two characters. The second label is replaced correctly only if places are counted in
    // bytes and the first edit's growth is allowed for.
    QTest::newRow("two declarations, chinese around")
        << u"<%@ CodePage=936 %>\r\n<title>首页</title><meta charset=gb2312>"_s << u"utf-8"_s
        << u"<%@ CodePage=65001 %>\r\n<title>首页</title><meta charset=utf-8>"_s
        << QStringList{u"1: <%@ CodePage=65001 %>"_s,
                       u"2: <title>首页</title><meta charset=utf-8>"_s};
    // gb2312 already maps to GBK, so there is no edit and the author's spelling stays.
    QTest::newRow("already right")
        << u"<meta charset=gb2312>"_s << u"gbk"_s << u"<meta charset=gb2312>"_s << QStringList{};
    QTest::newRow("comment left alone")
        << u"<!-- <meta charset=gbk> -->\n<meta charset=gbk>"_s << u"utf-8"_s
        << u"<!-- <meta charset=gbk> -->\n<meta charset=utf-8>"_s
        << QStringList{u"2: <meta charset=utf-8>"_s};
}

void EncodingsTest::rewritesDeclarations()
{
    QFETCH(QString, page);
    QFETCH(QString, key);
    QFETCH(QString, changed);
    QFETCH(QStringList, lines);
    const QByteArray utf8 = page.toUtf8();
    // The key is dereferenced unchecked, so each key in the table must be one fromKey knows.
    const QList<Encodings::DeclarationEdit> edits =
        Encodings::declarationEdits(utf8, *TextEncoding::fromKey(key));
    QStringList shown;
    // The line's text is filled in last, so a percent sign in ASP code is not taken for a
    // placeholder by a later arg call.
    for (const Encodings::DeclarationEdit &edit : edits)
        shown.append(u"%1: %2"_s.arg(edit.line).arg(edit.after));
    QCOMPARE(shown, lines);
    // The edits are applied to the same UTF-8 bytes they were worked out from, since their places
    // refer to that text. Comparing the whole page also shows that everything around the labels is
    // unchanged.
    QCOMPARE(QString::fromUtf8(Encodings::applyEdits(utf8, edits)), changed);
}

// Runs the tests without creating an application object. The generated moc file is included below
// because the Q_OBJECT class is defined in this source file, and Qt Test finds the slots through
// its meta-object.
QTEST_APPLESS_MAIN(EncodingsTest)
#include "tst_core_encodings.moc"
