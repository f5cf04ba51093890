/*
 * Turns a charset label, code page number or stored key into a TextEncoding, and works out how
 * UTF-8 text fares when written in it. A label is matched against fixed tables first and against
 * ICU's own names last, and an encoding is handed out only if ICU can open its converter. The
 * functions in Encodings take UTF-8 bytes: UTF-16 and GB sizes are added up straight from the code
 * points, while other sets are asked character by character through a converter. Characters a set
 * lacks are counted, listed or replaced as hexadecimal references, by the same width test each
 * time.
 */
#include "core/TextEncoding.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The character sets browsers know, by their WHATWG names, with what we need of each.
struct Known
{
    // The spelling matters: the other tables and the is...() tests compare it exactly, case
    // included.
    const char *name;
    const char *converter; // ICU's name
    int codePage;          // Windows code page, 0 for none
};
// GBK shares the GB18030 converter, so a page labelled GBK can still be written with four-byte
// sequences. Apart from 0, no code page may stand here twice, because forLabel lets the last match
// win. The order is also the order in which allNames lists these sets.
constexpr Known KnownEncodings[] = {
    {"GBK", "GB18030", 936},
    {"gb18030", "GB18030", 54936},
    {"UTF-8", "UTF-8", 65001},
    {"UTF-16LE", "UTF-16LE", 1200},
    {"UTF-16BE", "UTF-16BE", 1201},
    {"Big5", "Big5", 950},
    {"Big5-HKSCS", "Big5-HKSCS", 0},
    {"Shift_JIS", "windows-31j", 932},
    {"EUC-JP", "EUC-JP", 20932},
    {"ISO-2022-JP", "ISO-2022-JP", 50220},
    {"EUC-KR", "windows-949", 949},
    {"windows-1252", "windows-1252", 1252},
    {"windows-1250", "windows-1250", 1250},
    {"windows-1251", "windows-1251", 1251},
    {"windows-1253", "windows-1253", 1253},
    {"windows-1254", "windows-1254", 1254},
    {"windows-1255", "windows-1255", 1255},
    {"windows-1256", "windows-1256", 1256},
    {"windows-1257", "windows-1257", 1257},
    {"windows-1258", "windows-1258", 1258},
    {"windows-874", "windows-874", 874},
    {"ISO-8859-2", "ISO-8859-2", 28592},
    {"ISO-8859-3", "ISO-8859-3", 28593},
    {"ISO-8859-4", "ISO-8859-4", 28594},
    {"ISO-8859-5", "ISO-8859-5", 28595},
    {"ISO-8859-6", "ISO-8859-6", 28596},
    {"ISO-8859-7", "ISO-8859-7", 28597},
    {"ISO-8859-8", "ISO-8859-8", 28598},
    {"ISO-8859-8-I", "ISO-8859-8-I", 38598},
    {"ISO-8859-10", "ISO-8859-10", 0},
    {"ISO-8859-13", "ISO-8859-13", 28603},
    {"ISO-8859-14", "ISO-8859-14", 0},
    {"ISO-8859-15", "ISO-8859-15", 28605},
    {"ISO-8859-16", "ISO-8859-16", 0},
    {"KOI8-R", "KOI8-R", 20866},
    {"KOI8-U", "KOI8-U", 21866},
    {"IBM866", "IBM866", 866},
    {"macintosh", "macintosh", 10000},
    {"x-mac-cyrillic", "x-mac-cyrillic", 10007},
};

// The labels browsers accept for each character set (the WHATWG list), and the old spellings
// Chinese pages and ASP code use. Lower case.
struct Label
{
    // Has to be lower case, since forLabel lowers the wanted label and then compares exactly.
    const char *label;
    // Has to be the name of a KnownEncodings entry, letter for letter; otherwise forLabel
    // recognises the label and still returns nothing.
    const char *name;
};
// Searched from the top, the first match wins. Some labels lead to a wider set than they name, as
// browsers do: gb2312 gives GBK, iso-8859-1 gives windows-1252 and iso-8859-9 gives windows-1254.
constexpr Label Labels[] = {
    {"unicode-1-1-utf-8", "UTF-8"},
    {"unicode11utf8", "UTF-8"},
    {"unicode20utf8", "UTF-8"},
    {"utf-8", "UTF-8"},
    {"utf8", "UTF-8"},
    {"x-unicode20utf8", "UTF-8"},
    {"866", "IBM866"},
    {"cp866", "IBM866"},
    {"csibm866", "IBM866"},
    {"ibm866", "IBM866"},
    {"csisolatin2", "ISO-8859-2"},
    {"iso-8859-2", "ISO-8859-2"},
    {"iso-ir-101", "ISO-8859-2"},
    {"iso8859-2", "ISO-8859-2"},
    {"iso88592", "ISO-8859-2"},
    {"iso_8859-2", "ISO-8859-2"},
    {"iso_8859-2:1987", "ISO-8859-2"},
    {"l2", "ISO-8859-2"},
    {"latin2", "ISO-8859-2"},
    {"csisolatin3", "ISO-8859-3"},
    {"iso-8859-3", "ISO-8859-3"},
    {"iso-ir-109", "ISO-8859-3"},
    {"iso8859-3", "ISO-8859-3"},
    {"iso88593", "ISO-8859-3"},
    {"iso_8859-3", "ISO-8859-3"},
    {"iso_8859-3:1988", "ISO-8859-3"},
    {"l3", "ISO-8859-3"},
    {"latin3", "ISO-8859-3"},
    {"csisolatin4", "ISO-8859-4"},
    {"iso-8859-4", "ISO-8859-4"},
    {"iso-ir-110", "ISO-8859-4"},
    {"iso8859-4", "ISO-8859-4"},
    {"iso88594", "ISO-8859-4"},
    {"iso_8859-4", "ISO-8859-4"},
    {"iso_8859-4:1988", "ISO-8859-4"},
    {"l4", "ISO-8859-4"},
    {"latin4", "ISO-8859-4"},
    {"csisolatincyrillic", "ISO-8859-5"},
    {"cyrillic", "ISO-8859-5"},
    {"iso-8859-5", "ISO-8859-5"},
    {"iso-ir-144", "ISO-8859-5"},
    {"iso8859-5", "ISO-8859-5"},
    {"iso88595", "ISO-8859-5"},
    {"iso_8859-5", "ISO-8859-5"},
    {"iso_8859-5:1988", "ISO-8859-5"},
    {"arabic", "ISO-8859-6"},
    {"asmo-708", "ISO-8859-6"},
    {"csiso88596e", "ISO-8859-6"},
    {"csiso88596i", "ISO-8859-6"},
    {"csisolatinarabic", "ISO-8859-6"},
    {"ecma-114", "ISO-8859-6"},
    {"iso-8859-6", "ISO-8859-6"},
    {"iso-8859-6-e", "ISO-8859-6"},
    {"iso-8859-6-i", "ISO-8859-6"},
    {"iso-ir-127", "ISO-8859-6"},
    {"iso8859-6", "ISO-8859-6"},
    {"iso88596", "ISO-8859-6"},
    {"iso_8859-6", "ISO-8859-6"},
    {"iso_8859-6:1987", "ISO-8859-6"},
    {"csisolatingreek", "ISO-8859-7"},
    {"ecma-118", "ISO-8859-7"},
    {"elot_928", "ISO-8859-7"},
    {"greek", "ISO-8859-7"},
    {"greek8", "ISO-8859-7"},
    {"iso-8859-7", "ISO-8859-7"},
    {"iso-ir-126", "ISO-8859-7"},
    {"iso8859-7", "ISO-8859-7"},
    {"iso88597", "ISO-8859-7"},
    {"iso_8859-7", "ISO-8859-7"},
    {"iso_8859-7:1987", "ISO-8859-7"},
    {"sun_eu_greek", "ISO-8859-7"},
    {"csiso88598e", "ISO-8859-8"},
    {"csisolatinhebrew", "ISO-8859-8"},
    {"hebrew", "ISO-8859-8"},
    {"iso-8859-8", "ISO-8859-8"},
    {"iso-8859-8-e", "ISO-8859-8"},
    {"iso-ir-138", "ISO-8859-8"},
    {"iso8859-8", "ISO-8859-8"},
    {"iso88598", "ISO-8859-8"},
    {"iso_8859-8", "ISO-8859-8"},
    {"iso_8859-8:1988", "ISO-8859-8"},
    {"visual", "ISO-8859-8"},
    {"csiso88598i", "ISO-8859-8-I"},
    {"iso-8859-8-i", "ISO-8859-8-I"},
    {"logical", "ISO-8859-8-I"},
    {"csisolatin6", "ISO-8859-10"},
    {"iso-8859-10", "ISO-8859-10"},
    {"iso-ir-157", "ISO-8859-10"},
    {"iso8859-10", "ISO-8859-10"},
    {"iso885910", "ISO-8859-10"},
    {"l6", "ISO-8859-10"},
    {"latin6", "ISO-8859-10"},
    {"iso-8859-13", "ISO-8859-13"},
    {"iso8859-13", "ISO-8859-13"},
    {"iso885913", "ISO-8859-13"},
    {"iso-8859-14", "ISO-8859-14"},
    {"iso8859-14", "ISO-8859-14"},
    {"iso885914", "ISO-8859-14"},
    {"csisolatin9", "ISO-8859-15"},
    {"iso-8859-15", "ISO-8859-15"},
    {"iso8859-15", "ISO-8859-15"},
    {"iso885915", "ISO-8859-15"},
    {"iso_8859-15", "ISO-8859-15"},
    {"l9", "ISO-8859-15"},
    {"iso-8859-16", "ISO-8859-16"},
    {"cskoi8r", "KOI8-R"},
    {"koi", "KOI8-R"},
    {"koi8", "KOI8-R"},
    {"koi8-r", "KOI8-R"},
    {"koi8_r", "KOI8-R"},
    {"koi8-ru", "KOI8-U"},
    {"koi8-u", "KOI8-U"},
    {"csmacintosh", "macintosh"},
    {"mac", "macintosh"},
    {"macintosh", "macintosh"},
    {"x-mac-roman", "macintosh"},
    {"dos-874", "windows-874"},
    {"iso-8859-11", "windows-874"},
    {"iso8859-11", "windows-874"},
    {"iso885911", "windows-874"},
    {"tis-620", "windows-874"},
    {"windows-874", "windows-874"},
    {"cp1250", "windows-1250"},
    {"windows-1250", "windows-1250"},
    {"x-cp1250", "windows-1250"},
    {"cp1251", "windows-1251"},
    {"windows-1251", "windows-1251"},
    {"x-cp1251", "windows-1251"},
    {"ansi_x3.4-1968", "windows-1252"},
    {"ascii", "windows-1252"},
    {"cp1252", "windows-1252"},
    {"cp819", "windows-1252"},
    {"csisolatin1", "windows-1252"},
    {"ibm819", "windows-1252"},
    {"iso-8859-1", "windows-1252"},
    {"iso-ir-100", "windows-1252"},
    {"iso8859-1", "windows-1252"},
    {"iso88591", "windows-1252"},
    {"iso_8859-1", "windows-1252"},
    {"iso_8859-1:1987", "windows-1252"},
    {"l1", "windows-1252"},
    {"latin1", "windows-1252"},
    {"us-ascii", "windows-1252"},
    {"windows-1252", "windows-1252"},
    {"x-cp1252", "windows-1252"},
    {"cp1253", "windows-1253"},
    {"windows-1253", "windows-1253"},
    {"x-cp1253", "windows-1253"},
    {"cp1254", "windows-1254"},
    {"csisolatin5", "windows-1254"},
    {"iso-8859-9", "windows-1254"},
    {"iso-ir-148", "windows-1254"},
    {"iso8859-9", "windows-1254"},
    {"iso88599", "windows-1254"},
    {"iso_8859-9", "windows-1254"},
    {"iso_8859-9:1989", "windows-1254"},
    {"l5", "windows-1254"},
    {"latin5", "windows-1254"},
    {"windows-1254", "windows-1254"},
    {"x-cp1254", "windows-1254"},
    {"cp1255", "windows-1255"},
    {"windows-1255", "windows-1255"},
    {"x-cp1255", "windows-1255"},
    {"cp1256", "windows-1256"},
    {"windows-1256", "windows-1256"},
    {"x-cp1256", "windows-1256"},
    {"cp1257", "windows-1257"},
    {"windows-1257", "windows-1257"},
    {"x-cp1257", "windows-1257"},
    {"cp1258", "windows-1258"},
    {"windows-1258", "windows-1258"},
    {"x-cp1258", "windows-1258"},
    {"x-mac-cyrillic", "x-mac-cyrillic"},
    {"x-mac-ukrainian", "x-mac-cyrillic"},
    {"chinese", "GBK"},
    {"csgb2312", "GBK"},
    {"csiso58gb231280", "GBK"},
    {"gb2312", "GBK"},
    {"gb_2312", "GBK"},
    {"gb_2312-80", "GBK"},
    {"gbk", "GBK"},
    {"iso-ir-58", "GBK"},
    {"x-gbk", "GBK"},
    // Not in the browsers' list, but what Windows and old ASP code write for the same.
    {"cp936", "GBK"},
    {"windows-936", "GBK"},
    {"ms936", "GBK"},
    {"euc-cn", "GBK"},
    {"gb18030", "gb18030"},
    {"big5", "Big5"},
    {"cn-big5", "Big5"},
    {"csbig5", "Big5"},
    {"x-x-big5", "Big5"},
    {"cp950", "Big5"},
    {"windows-950", "Big5"},
    // Browsers read it as Big5, whose table holds the Hong Kong characters; ICU's Big5 does
    // not, so the page is read with the table it names.
    {"big5-hkscs", "Big5-HKSCS"},
    {"cseucpkdfmtjapanese", "EUC-JP"},
    {"euc-jp", "EUC-JP"},
    {"x-euc-jp", "EUC-JP"},
    {"csiso2022jp", "ISO-2022-JP"},
    {"iso-2022-jp", "ISO-2022-JP"},
    {"csshiftjis", "Shift_JIS"},
    {"ms932", "Shift_JIS"},
    {"ms_kanji", "Shift_JIS"},
    {"shift-jis", "Shift_JIS"},
    {"shift_jis", "Shift_JIS"},
    {"sjis", "Shift_JIS"},
    {"windows-31j", "Shift_JIS"},
    {"x-sjis", "Shift_JIS"},
    {"cp932", "Shift_JIS"},
    {"cseuckr", "EUC-KR"},
    {"csksc56011987", "EUC-KR"},
    {"euc-kr", "EUC-KR"},
    {"iso-ir-149", "EUC-KR"},
    {"korean", "EUC-KR"},
    {"ks_c_5601-1987", "EUC-KR"},
    {"ks_c_5601-1989", "EUC-KR"},
    {"ksc5601", "EUC-KR"},
    {"ksc_5601", "EUC-KR"},
    {"windows-949", "EUC-KR"},
    {"cp949", "EUC-KR"},
    {"unicodefffe", "UTF-16BE"},
    {"utf-16be", "UTF-16BE"},
    {"csunicode", "UTF-16LE"},
    {"iso-10646-ucs-2", "UTF-16LE"},
    {"ucs-2", "UTF-16LE"},
    {"unicode", "UTF-16LE"},
    {"unicodefeff", "UTF-16LE"},
    {"utf-16", "UTF-16LE"},
    {"utf-16le", "UTF-16LE"},
};

// Windows code pages by number, as ASP's CodePage gives them, beyond those the known list
// carries.
struct CodePage
{
    int number;
    // Like Label::name, an exact KnownEncodings name.
    const char *name;
};
// Gives extra numbers to sets that already have one: 51932 leads to EUC-JP, whose own entry, and
// so codePage(), says 20932.
constexpr CodePage OtherCodePages[] = {
    {20936, "GBK"},          {51936, "GBK"},          {10008, "GBK"},
    {51949, "EUC-KR"},       {51932, "EUC-JP"},       {50221, "ISO-2022-JP"},
    {50222, "ISO-2022-JP"},  {28591, "windows-1252"}, {20127, "windows-1252"},
    {28599, "windows-1254"}, {1201, "UTF-16BE"},
};

// Exact match, meant for names that come from these tables or from m_name. Null is a normal
// answer: it marks an encoding that only ICU knows.
const Known *knownByName(const char *name)
{
    for (const Known &known : KnownEncodings) {
        if (std::strcmp(known.name, name) == 0)
            return &known;
    }
    return nullptr;
}

// Ignores case, for names typed from outside. A caller holding a const char * gets the exact
// overload instead, so forLabel wraps its text in a QByteArrayView to reach this one.
const Known *knownByName(QByteArrayView name)
{
    for (const Known &known : KnownEncodings) {
        if (QByteArrayView(known.name).compare(name, Qt::CaseInsensitive) == 0)
            return &known;
    }
    return nullptr;
}

struct ConverterCloser
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// The caller owns the converter, which closes itself; null means that ICU cannot open the name.
Converter openConverter(const char *name)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    // ICU's warnings, such as an ambiguous alias, do not count as failures, so the converter is
    // kept then.
    if (U_FAILURE(status))
        converter.reset();
    return converter;
}

// An ICU build may come without some of its converter data, so an entry in the tables does not
// prove that the set can be used here.
bool converterExists(const char *name)
{
    return openConverter(name) != nullptr;
}

// Unicode's own forms beyond UTF-8 and UTF-16 (UTF-32, UTF-7, SCSU…): no web page is written in
// them, and some add marks of their own; only our UTF-8 and UTF-16 entries are offered.
bool isOtherUnicodeForm(UConverterType type)
{
    // UTF-8 and UTF-16 are refused too: icuName is asked only after the tables have failed, and
    // letting them through would create a second encoding under ICU's name that isUtf8 or isUtf16
    // might not recognise.
    switch (type) {
    case UCNV_UTF8:
    case UCNV_UTF16_BigEndian:
    case UCNV_UTF16_LittleEndian:
    case UCNV_UTF32_BigEndian:
    case UCNV_UTF32_LittleEndian:
    case UCNV_UTF7:
    case UCNV_BOCU1:
    case UCNV_UTF16:
    case UCNV_UTF32:
    case UCNV_CESU8:
    case UCNV_SCSU:
    case UCNV_IMAP_MAILBOX:
    case UCNV_COMPOUND_TEXT:
        return true;
    default:
        return false;
    }
}

// ICU's own static name for a converter that `name` opens, or null.
const char *icuName(const QByteArray &name)
{
    const Converter converter = openConverter(name.constData());
    if (!converter || isOtherUnicodeForm(ucnv_getType(converter.get())))
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    const char *opened = ucnv_getName(converter.get(), &status);
    if (U_FAILURE(status) || !opened)
        return nullptr;
    // The converter's name lives as long as ICU caches it; the alias table's for good.
    const int32_t count = ucnv_countAvailable();
    // The result outlives the converter, which closes on return, so the equal string from ICU's
    // list is returned in place of the converter's own.
    for (int32_t i = 0; i < count; ++i) {
        const char *available = ucnv_getAvailableName(i);
        if (std::strcmp(available, opened) == 0)
            return available;
    }
    return nullptr;
}

} // namespace

// Tries the text as a code page number or, if it is not one, as a label and then as a known name;
// ICU's aliases come last. " GB2312 " is trimmed and lowered to "gb2312", found in Labels as GBK,
// and opened as GB18030. The result never carries a byte order mark; callers add it with
// withByteOrderMark.
std::optional<TextEncoding> TextEncoding::forLabel(QStringView label)
{
    const QByteArray wanted = label.trimmed().toLatin1().toLower();
    if (wanted.isEmpty())
        return std::nullopt;
    const char *name = nullptr;
    bool isNumber = false;
    // A label made of digits goes this way even if Labels lists it: "866" is found by its code
    // page, which gives the same IBM866.
    const int number = wanted.toInt(&isNumber);
    if (isNumber) {
        // Neither loop stops at a hit, so a later entry replaces an earlier one. 1201 stands in
        // both tables and must name the same set in both.
        for (const Known &known : KnownEncodings) {
            if (known.codePage == number)
                name = known.name;
        }
        for (const CodePage &page : OtherCodePages) {
            if (page.number == number)
                name = page.name;
        }
    } else {
        for (const Label &entry : Labels) {
            if (wanted == entry.label) {
                name = entry.name;
                break;
            }
        }
        if (!name) {
            if (const Known *known = knownByName(QByteArrayView(wanted)))
                name = known->name;
        }
    }
    if (name) {
        // Back to the main table for the converter. If ICU lacks it the search ends here, without
        // trying the label as an ICU alias.
        const Known *known = knownByName(name);
        if (!known || !converterExists(known->converter))
            return std::nullopt;
        return TextEncoding(known->name, false);
    }
    // An unknown number stops here, so that ICU does not take bare digits as one of its aliases.
    if (isNumber)
        return std::nullopt;
    // Any other converter ICU has, by its name or one of its aliases.
    if (const char *icu = icuName(label.trimmed().toLatin1()))
        return TextEncoding(icu, false);
    return std::nullopt;
}

// The list keeps the order written here and leaves out what ICU cannot open. The test goes through
// converterName, as the browsers' name and ICU's may differ.
QList<TextEncoding> TextEncoding::common()
{
    QList<TextEncoding> list;
    for (const TextEncoding &encoding : {Gbk, Gb18030, Utf8, Utf8Bom, Big5, ShiftJis, EucKr,
                                         Utf16LeBom, Utf16BeBom, Windows1252}) {
        if (converterExists(encoding.converterName()))
            list.append(encoding);
    }
    return list;
}

// The known sets come first in table order, followed by ICU's others sorted without regard to
// case.
QStringList TextEncoding::allNames()
{
    QStringList names;
    for (const Known &known : KnownEncodings) {
        if (converterExists(known.converter))
            names.append(QString::fromLatin1(known.name));
    }
    QStringList others;
    const int32_t count = ucnv_countAvailable();
    for (int32_t i = 0; i < count; ++i) {
        const char *available = ucnv_getAvailableName(i);
        // Passing ICU's name through forLabel filters the list: UTF-32 gives nothing and drops
        // out, and UTF-16 comes back as UTF-16LE, which is already among the known names.
        const std::optional<TextEncoding> encoding = forLabel(QString::fromLatin1(available));
        // Each character set once: under the browsers' name when it has one.
        if (encoding && !knownByName(encoding->m_name) && !others.contains(encoding->name()))
            others.append(encoding->name());
    }
    others.sort(Qt::CaseInsensitive);
    return names + others;
}

// The plain name stands for a different case in each family: "UTF-8" means without a mark, but
// "UTF-16LE" means with one, so the label is added to the opposite variant.
QString TextEncoding::displayName() const
{
    if (isUtf8() && m_bom)
        return u"UTF-8 BOM"_s;
    if (isUtf16() && !m_bom)
        return name() + u" 无 BOM"_s;
    return name();
}

const char *TextEncoding::converterName() const
{
    // A name outside the table came from ICU itself and opens as it is. Inside the table the two
    // can differ: Shift_JIS is opened as windows-31j.
    const Known *known = knownByName(m_name);
    return known ? known->converter : m_name;
}

// Says nothing about the byte order mark; key() is the form that keeps it.
QString TextEncoding::declarationLabel() const
{
    return name().toLower();
}

// 0 has two sources: a known set without a Windows code page, such as ISO-8859-10, and a set that
// only ICU knows.
int TextEncoding::codePage() const
{
    const Known *known = knownByName(m_name);
    return known ? known->codePage : 0;
}

// fromKey reads this back: UTF-8 with a mark gives "utf-8-bom", and without one "utf-8". Changing
// the suffix means changing it there as well.
QString TextEncoding::key() const
{
    return name().toLower() + (m_bom ? u"-bom"_s : QString());
}

std::optional<TextEncoding> TextEncoding::fromKey(QStringView key)
{
    // The suffix is matched in lower case only and has four characters, the number chopped off
    // before the rest is looked up.
    const bool bom = key.endsWith(u"-bom");
    const std::optional<TextEncoding> encoding = forLabel(bom ? key.chopped(4) : key);
    // A mark on any other set is refused, not dropped: "gbk-bom" gives nothing, while "gbk" gives
    // GBK.
    if (!encoding || (bom && !encoding->isUtf8() && !encoding->isUtf16()))
        return std::nullopt;
    return encoding->withByteOrderMark(bom);
}

QByteArrayView TextEncoding::byteOrderMark() const
{
    // An empty view means that nothing goes in front of the text.
    if (!m_bom)
        return {};
    if (isUtf8())
        return QByteArrayView("\xEF\xBB\xBF", 3);
    // Equality includes the mark, which is known to be set by now, so these two tests only settle
    // the byte order.
    if (*this == Utf16LeBom)
        return QByteArrayView("\xFF\xFE", 2);
    if (*this == Utf16BeBom)
        return QByteArrayView("\xFE\xFF", 2);
    return {};
}

// A mark asked for on a set that has none is quietly left off, so callers may pass on a wish
// without checking the set first.
TextEncoding TextEncoding::withByteOrderMark(bool mark) const
{
    return TextEncoding(m_name, mark && (isUtf8() || isUtf16()));
}

bool TextEncoding::isUtf8() const
{
    // Compares the text and not the pointer, as equal names may come from different tables.
    return std::strcmp(m_name, "UTF-8") == 0;
}

bool TextEncoding::isUtf16() const
{
    return std::strcmp(m_name, "UTF-16LE") == 0 || std::strcmp(m_name, "UTF-16BE") == 0;
}

// Both names are written by the GB18030 converter, which is why encodedSize can use one width
// table for them.
bool TextEncoding::isGb() const
{
    return std::strcmp(m_name, "GBK") == 0 || std::strcmp(m_name, "gb18030") == 0;
}

bool TextEncoding::isAsciiCompatible() const
{
    if (isUtf16())
        return false;
    // Every table entry besides UTF-16 is taken at its word, without a trial. A new entry that
    // does not keep ASCII as ASCII would need its own exception above this line.
    if (knownByName(m_name))
        return true;
    // Another converter: ASCII must come back as ASCII (not so for EBCDIC or UTF-32).
    const Converter converter = openConverter(m_name);
    if (!converter)
        return false;
    // Made of characters that a charset declaration needs: the brackets, the equals sign and the
    // quotes.
    const char sample[] = "<meta charset=\"x\">";
    UChar out[sizeof sample];
    UErrorCode status = U_ZERO_ERROR;
    // The sample has 18 characters and sizeof counts 19 with the closing null. The null is not
    // converted, and its place leaves room for the terminator ICU adds.
    const int32_t length = ucnv_toUChars(converter.get(), out, int32_t(std::size(out)), sample,
                                         int32_t(sizeof sample - 1), &status);
    // A set with wider units fails here, since 18 bytes then give fewer than 18 characters.
    if (U_FAILURE(status) || length != int32_t(sizeof sample - 1))
        return false;
    // EBCDIC passes the length test, as it also has one byte per character, so each character has
    // to be compared.
    for (int32_t i = 0; i < length; ++i) {
        if (out[i] != UChar(uchar(sample[i])))
            return false;
    }
    return true;
}

// The byte order mark plays no part, so UTF-8 with and without one are one family. UTF-16LE and
// UTF-16BE are two, because their bytes differ.
bool TextEncoding::sameFamily(const TextEncoding &other) const
{
    if (isGb() && other.isGb())
        return true;
    // Big5 and its Hong Kong extension: browsers read both as one.
    const auto big5 = [](const char *name) { return std::strncmp(name, "Big5", 4) == 0; };
    if (big5(m_name) && big5(other.m_name))
        return true;
    return std::strcmp(m_name, other.m_name) == 0;
}

// Stricter than sameFamily: the mark counts, and GBK and gb18030 are different.
bool operator==(const TextEncoding &a, const TextEncoding &b)
{
    return a.m_bom == b.m_bom && std::strcmp(a.m_name, b.m_name) == 0;
}

namespace Encodings {

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes) {
        // char may be signed, and a byte such as 0xE4 would then be negative and pass as ASCII
        // without the cast. Empty input counts as ASCII.
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

namespace {

// Length of the strict UTF-8 sequence at p, with its code point; 0 when it is not one (overlong,
// surrogate, above U+10FFFF, cut off at `end`).
int nextCodePoint(const unsigned char *p, const unsigned char *end, char32_t &codePoint)
{
    // The caller must make sure that p is before end. When 0 is returned, codePoint is left as it
    // was.
    const unsigned char c = *p;
    if (c < 0x80) {
        codePoint = c;
        return 1;
    }
    int extra;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    // Starts at C2 because C0 and C1 could only begin overlong forms of ASCII. Together with F5
    // and above and stray continuation bytes they end in the last branch.
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        if (c == 0xE0)
            lo = 0xA0; // overlong
        else if (c == 0xED)
            hi = 0x9F; // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        if (c == 0xF0)
            lo = 0x90; // overlong
        else if (c == 0xF4)
            hi = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    // The sequence needs extra + 1 bytes: with E4 B8 as the last two, 2 <= 2 holds and it counts
    // as cut off. The test has to come before p[1] is read.
    if (end - p <= extra)
        return 0;
    if (p[1] < lo || p[1] > hi)
        return 0;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
    // bytes. E4 B8 AD starts with 0x4, becomes 0x138 and then 0x4E2D, and 3 is returned.
    char32_t value = c & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }
    codePoint = value;
    return extra + 1;
}

// Which characters of the Basic Multilingual Plane GB18030 writes in two bytes (the GBK ones);
// the others of the plane take four, ASCII one. Learnt once from the encoder itself, so the
// count always agrees with what saving writes.
class Gb18030Widths
{
public:
    // Built on first use and kept for the rest of the run. C++ lets one thread build it while
    // others wait.
    static const Gb18030Widths &instance()
    {
        static const Gb18030Widths widths;
        return widths;
    }

    // False if learning stopped part way; the widths then mean nothing and encodedSize counts by
    // converting.
    bool valid() const { return m_valid; }
    // Expects a real code point, as nextCodePoint delivers it. Characters above U+FFFF take four
    // bytes in GB18030, so they need no place in the table.
    int width(char32_t codePoint) const
    {
        if (codePoint < 0x80)
            return 1;
        if (codePoint > 0xFFFF)
            return 4;
        return m_twoBytes[codePoint] ? 2 : 4;
    }

private:
    Gb18030Widths()
    {
        QString all;
        all.reserve(0x10000);
        // The counter is wider than 16 bits so that it can pass 0xFFFF and end the loop.
        // Surrogates are skipped because they are not characters on their own and would spoil the
        // encoding.
        for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
            if (c < 0xD800 || c > 0xDFFF)
                all.append(QChar(char16_t(c)));
        }
        QStringEncoder encoder("GB18030", QStringConverter::Flag::ConvertInitialBom);
        const QByteArray bytes = encoder.encode(all);
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
        const auto *end = p + bytes.size();
        // Characters and bytes are walked in step, so one wrong length would shift all that
        // follow. Each early return leaves m_valid false.
        for (const QChar ch : std::as_const(all)) {
            // GB18030 sequences delimit themselves: a second byte 0x30-0x39 means four bytes.
            if (p >= end || *p < 0x81)
                return;
            // U+0080 is written 81 30 81 30, whose second byte 0x30 shows four bytes; U+4E2D is D6
            // D0, which makes two.
            const int length = (end - p >= 2 && p[1] >= 0x30 && p[1] <= 0x39) ? 4 : 2;
            if (end - p < length)
                return;
            m_twoBytes[ch.unicode()] = length == 2;
            p += length;
        }
        // The bytes must run out exactly with the last character; anything left over means that
        // the two walks fell out of step.
        m_valid = !encoder.hasError() && p == end;
    }

    std::bitset<0x10000> m_twoBytes;
    bool m_valid = false;
};

// The slow, always right count for the UTF and GB forms: encode and measure (also decides what
// invalid UTF-8 counts).
qint64 encodedSizeByConverting(QByteArrayView utf8, const TextEncoding &encoding)
{
    // QString::fromUtf8 would drop a leading U+FEFF, which is a character of the text here.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(utf8);
    // Each UTF-16 unit is two bytes, so a surrogate pair rightly counts as four.
    if (encoding.isUtf16())
        return qint64(text.size()) * 2;
    if (encoding.isGb()) {
        QStringEncoder encoder(encoding.converterName(), QStringConverter::Flag::ConvertInitialBom);
        return QByteArray(encoder.encode(text)).size();
    }
    // The rest as saving writes them: a character the set lacks as its reference.
    const Converter converter = openConverter(encoding.converterName());
    // Without a converter there is nothing to measure with, and the UTF-8 length is returned in
    // its place.
    if (!converter)
        return utf8.size();
    UErrorCode status = U_ZERO_ERROR;
    // Without this callback ICU would write its substitution character for what the set lacks, and
    // the size would differ from text with references in it.
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_HEX,
                          nullptr, nullptr, &status);
    // ICU calls return at once when they are handed a failed status, so an error above must not
    // carry over.
    status = U_ZERO_ERROR;
    // With no buffer ICU only measures. It reports a buffer overflow and returns the full length,
    // so the status is not checked afterwards.
    const int32_t length = ucnv_fromUChars(converter.get(), nullptr, 0,
                                           reinterpret_cast<const UChar *>(text.constData()),
                                           int32_t(text.size()), &status);
    return length;
}

// What each character takes in a character set that may lack some: learnt a character at a
// time from the converter and remembered, so a text costs one look-up per character.
class CharacterWidths
{
public:
    explicit CharacterWidths(const TextEncoding &encoding)
        : m_converter(openConverter(encoding.converterName()))
    {
        // -1 stands for not measured yet; 0 cannot, since it already means that the set lacks the
        // character.
        m_ascii.fill(-1);
    }

    // Character sets with shift states (ISO-2022-JP, HZ…): a character's bytes depend on the
    // one before, so only a whole conversion counts them.
    bool stateful() const
    {
        if (!m_converter)
            return false;
        // In the listed types a character's bytes do not depend on its neighbours. An unlisted
        // type costs a whole conversion but still gets the right count.
        switch (ucnv_getType(m_converter.get())) {
        case UCNV_SBCS:
        case UCNV_DBCS:
        case UCNV_MBCS:
        case UCNV_LATIN_1:
        case UCNV_US_ASCII:
            return false;
        default:
            return true;
        }
    }

    // Bytes the character takes; 0 when the character set cannot write it.
    int width(char32_t c)
    {
        if (c < 0x80 && m_ascii[c] >= 0)
            return m_ascii[c];
        // Refused characters are remembered as well, with width 0, so they are not measured again.
        const auto found = m_other.constFind(c);
        if (found != m_other.cend())
            return *found;
        const int w = measure(c);
        if (c < 0x80)
            m_ascii[c] = qint8(w);
        else
            m_other.insert(c, w);
        return w;
    }

private:
    int measure(char32_t c)
    {
        if (!m_converter)
            return 0;
        UChar units[2];
        int32_t length = 0;
        if (c > 0xFFFF) {
            // Splits the character into surrogates; 0xD7C0 is 0xD800 less the 0x40 that 0x10000 >>
            // 10 adds. For U+1F600 the shift gives 0x7D, so the units are D83D and DE00.
            units[0] = UChar(0xD7C0 + (c >> 10));
            units[1] = UChar(0xDC00 | (c & 0x3FF));
            length = 2;
        } else {
            units[0] = UChar(c);
            length = 1;
        }
        // The converter is shared by all measurements, so nothing from the previous character may
        // remain in it.
        ucnv_reset(m_converter.get());
        UErrorCode status = U_ZERO_ERROR;
        // Makes a missing character an error. By default ICU would write a substitute, and the
        // character would appear to have a width.
        ucnv_setFromUCallBack(m_converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr,
                              nullptr, &status);
        char out[32];
        status = U_ZERO_ERROR;
        const int32_t written =
            ucnv_fromUChars(m_converter.get(), out, sizeof out, units, length, &status);
        // Any failure is reported as 0, the sign for a character the set cannot write.
        return U_FAILURE(status) ? 0 : int(written);
    }

    Converter m_converter;
    std::array<qint8, 0x80> m_ascii;
    QHash<char32_t, int> m_other;
};

// Walks the characters of UTF-8 text; invalid bytes come as U+FFFD, one per byte.
template <typename Visit> void forEachCharacter(QByteArrayView utf8, Visit &&visit)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *p = begin;
    const auto *end = p + utf8.size();
    char32_t codePoint;
    while (p < end) {
        // visit gets the code point, its byte offset and its length in bytes, and returns false to
        // stop the walk.
        int length = 1;
        if (*p < 0x80) {
            codePoint = *p;
        } else {
            length = nextCodePoint(p, end, codePoint);
            // Only one byte is skipped before trying again: E4 B8 followed by "a" gives U+FFFD at
            // offset 0, U+FFFD at offset 1, and then the "a".
            if (length == 0) {
                codePoint = 0xFFFD;
                length = 1;
            }
        }
        if (!visit(codePoint, qsizetype(p - begin), length))
            return;
        p += length;
    }
}

QByteArray characterReference(char32_t c)
{
    // U+4E2D becomes "&#x4E2D;", eight bytes. encodedSize and withCharacterReferences both use
    // this form, which keeps the count in line with the text.
    return "&#x" + QByteArray::number(uint(c), 16).toUpper() + ';';
}

} // namespace

qsizetype wholeCharactersLength(QByteArrayView utf8)
{
    const qsizetype size = utf8.size();
    // Back to the start of the last character; leave it out if it is not complete.
    qsizetype lead = size;
    // Steps back over at most four continuation bytes, which is enough because a UTF-8 character
    // has no more than three. Afterwards lead - 1 is the index of the byte before them.
    while (lead > 0 && size - lead < 4 && (uchar(utf8[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead > 0) {
        const uchar c = uchar(utf8[lead - 1]);
        // In "a" E4 B8 the lead byte E4 sits at index 1 and asks for three bytes. 1 + 3 is more
        // than the size 3, so 1 is returned and the next piece can start with E4. Nothing is
        // validated here: a stray continuation byte has length 1 and stays in.
        const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (lead - 1 + length > size)
            return lead - 1;
    }
    return size;
}

// A character cut off at the end makes the whole input invalid, so a partial piece should first be
// shortened with wholeCharactersLength. Empty input is valid.
bool isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    char32_t codePoint;
    while (p < end) {
        const int length = nextCodePoint(p, end, codePoint);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

// The first line break decides, even in a text that mixes them. The bytes must be of a set that
// keeps ASCII as it is: in UTF-16LE a zero byte follows the CR, and CRLF would be taken for Cr.
LineEnding detectLineEnding(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            return LineEnding::Lf;
        // A CR as the very last byte counts as Cr, since no LF follows it.
        if (bytes[i] == '\r')
            return (i + 1 < bytes.size() && bytes[i + 1] == '\n') ? LineEnding::CrLf
                                                                  : LineEnding::Cr;
    }
    // Text without a line break gets the Windows form.
    return LineEnding::CrLf;
}

QString lineBreakText(LineEnding ending)
{
    switch (ending) {
    case LineEnding::Lf:
        return QStringLiteral("\n");
    case LineEnding::Cr:
        return QStringLiteral("\r");
    case LineEnding::CrLf:
        // CrLf shares the final return with any value outside the enumeration.
        break;
    }
    return QStringLiteral("\r\n");
}

// Counts the text alone, without the bytes of a byte order mark.
qint64 encodedSize(QByteArrayView utf8, const TextEncoding &encoding)
{
    if (encoding.isUtf8())
        return utf8.size();
    if (!encoding.holdsEveryCharacter()) {
        CharacterWidths widths(encoding);
        // A shift sequence belongs to a run of characters and not to one of them, so single widths
        // would not add up to the true size.
        if (widths.stateful())
            return encodedSizeByConverting(utf8, encoding);
        qint64 size = 0;
        forEachCharacter(utf8, [&](char32_t c, qsizetype, int) {
            const int w = widths.width(c);
            // Width 0 means the character will be written as a reference, whose characters are
            // counted at one byte each.
            size += w > 0 ? w : characterReference(c).size();
            return true;
        });
        return size;
    }
    // One pass over the UTF-8 bytes, no conversion: this runs on every edit, and a replace-all
    // in a large page hands it megabytes.
    const bool gbk = encoding.isGb();
    // From here on the text is counted as GB or, when gbk is false, as UTF-16.
    const Gb18030Widths &widths = Gb18030Widths::instance();
    if (gbk && !widths.valid())
        return encodedSizeByConverting(utf8, encoding);
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = p + utf8.size();
    qint64 size = 0;
    char32_t codePoint;
    while (p < end) {
        if (*p < 0x80) {
            size += gbk ? 1 : 2;
            ++p;
            continue;
        }
        const int length = nextCodePoint(p, end, codePoint);
        // The partial sum is dropped and the whole text is counted anew, because the decoder
        // decides how many replacement characters the bad bytes become.
        if (length == 0)
            return encodedSizeByConverting(utf8, encoding);
        // "a", U+4E2D and U+1F600 come to 1 + 2 + 4 = 7 bytes in GB and 2 + 2 + 4 = 8 in UTF-16.
        size += gbk ? widths.width(codePoint) : (codePoint > 0xFFFF ? 4 : 2);
        p += length;
    }
    return size;
}

// max limits the list but not the count, so a caller can show the first few and still name the
// total. Offsets are in UTF-8 bytes; lines and columns start at 1, and columns count code points.
QList<Unencodable> unencodable(QByteArrayView utf8, const TextEncoding &encoding, int max,
                               qsizetype *count)
{
    QList<Unencodable> found;
    qsizetype total = 0;
    if (!encoding.holdsEveryCharacter()) {
        CharacterWidths widths(encoding);
        int line = 1;
        int column = 0; // characters since the line's start
        forEachCharacter(utf8, [&](char32_t c, qsizetype at, int) {
            ++column;
            if (c == '\n' || (c == '\r' && (at + 1 >= utf8.size() || utf8[at + 1] != '\n'))) {
                ++line;
                column = 0;
                return true;
            }
            // ASCII is never reported. An invalid byte arrives as U+FFFD, so it is listed wherever
            // the set lacks that character.
            if (c >= 0x80 && widths.width(c) == 0) {
                if (found.size() < max)
                    found.append({c, at, line, column});
                ++total;
            }
            return true;
        });
    }
    if (count)
        *count = total;
    return found;
}

// The result is still UTF-8; converting it to the encoding is left to the caller. The test is the
// one unencodable uses, so what is replaced here is what is listed there.
QByteArray withCharacterReferences(QByteArrayView utf8, const TextEncoding &encoding)
{
    if (encoding.holdsEveryCharacter())
        return utf8.toByteArray();
    QByteArray out;
    out.reserve(utf8.size());
    CharacterWidths widths(encoding);
    forEachCharacter(utf8, [&](char32_t c, qsizetype at, int length) {
        // An invalid byte is replaced by "&#xFFFD;" if the set lacks U+FFFD, and is otherwise
        // copied unchanged.
        if (c >= 0x80 && widths.width(c) == 0)
            out += characterReference(c);
        else
            out += utf8.sliced(at, length);
        return true;
    });
    return out;
}

QString describeCharacter(char32_t character)
{
    // Pads to four digits but does not cut longer numbers: U+00E9 and U+1F600.
    const QString code = QString::number(uint(character), 16).toUpper().rightJustified(4, u'0');
    return u"U+%1 “%2”"_s.arg(code, QString::fromUcs4(&character, 1));
}

} // namespace Encodings
