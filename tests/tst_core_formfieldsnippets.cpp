/*
 * Pins down the exact HTML text produced for single-line fields, text areas and select lists. Each
 * table-filling slot feeds the slot of the same name without the suffix, which Qt Test runs once
 * per row. Column names and types must match the fetches there, since they are looked up by string
 * at run time. Results are compared as lists of pieces, so a change in where the text is split
 * fails a row even when the joined text is the same.
 */
#include "core/SelectListSnippets.h"
#include "core/TextFieldSnippets.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using Option = SelectListSnippets::Option;
// Qt Test columns accept only types known to the meta-type system, so the list of options has to
// be declared before it can be a column below.
Q_DECLARE_METATYPE(QList<Option>)

class FormFieldSnippetsTest : public QObject
{
    Q_OBJECT

private slots:
    void textField_data();
    void textField();
    void textArea_data();
    void textArea();
    void selectList_data();
    void selectList();
};

void FormFieldSnippetsTest::textField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("password");
    QTest::addColumn<QStringList>("pieces");

    // A null value still gives an empty value attribute, and a field that is no password gets no
    // type attribute at all. The size of 20 is the same in each row of this table.
    QTest::newRow("plain, defaults")
        << u"text1"_s << QString() << false
        << QStringList{u"<input name=\"text1\" size=\"20\" value=\"\">"_s};
    QTest::newRow("password") << u"pw"_s << u"secret"_s << true
                              << QStringList{u"<input name=\"pw\" size=\"20\" value=\"secret\" "
                                             u"type=\"password\">"_s};
    QTest::newRow("all empty, password") << QString() << QString() << true
                                         << QStringList{u"<input name=\"\" size=\"20\" value=\"\" "
                                                        u"type=\"password\">"_s};
    // Name and value go in character for character; the ampersand in the value comes out as
    // itself, not as an entity.
    QTest::newRow("markup passes unchanged")
        << u"a\"b"_s << u"<&>"_s << false
        << QStringList{u"<input name=\"a\"b\" size=\"20\" value=\"<&>\">"_s};
}

void FormFieldSnippetsTest::textField()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, password);
    QFETCH(QStringList, pieces);
    QCOMPARE(TextFieldSnippets::textField(name, value, password), pieces);
}

void FormFieldSnippetsTest::textArea_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("pieces");

    QTest::newRow("defaults, no lines")
        << u"S1"_s << u"40"_s << u"10"_s << QStringList()
        << QStringList{u"<textarea rows=\"10\" name=\"S1\" cols=\"40\">\r\n"_s, u"</textarea>"_s};
    // Three lines give five pieces: the start tag, one piece per line and the end tag. Each line
    // gets its own CR LF, so the null string in the middle becomes a piece holding just the line
    // break.
    QTest::newRow("lines in order, an empty one kept")
        << u"S1"_s << u"40"_s << u"10"_s << QStringList{u"one"_s, QString(), u"three"_s}
        << QStringList{u"<textarea rows=\"10\" name=\"S1\" cols=\"40\">\r\n"_s, u"one\r\n"_s,
                       u"\r\n"_s, u"three\r\n"_s, u"</textarea>"_s};
    // The call takes width before height, while the tag writes rows before cols. The differing
    // values 7 and 3 make a swap visible.
    QTest::newRow("height feeds rows, width feeds cols")
        << u"memo"_s << u"7"_s << u"3"_s << QStringList{u"x"_s}
        << QStringList{u"<textarea rows=\"3\" name=\"memo\" cols=\"7\">\r\n"_s, u"x\r\n"_s,
                       u"</textarea>"_s};
    // Null dimensions are written as empty attributes; no default is put in their place.
    QTest::newRow("all fields empty")
        << QString() << QString() << QString() << QStringList()
        << QStringList{u"<textarea rows=\"\" name=\"\" cols=\"\">\r\n"_s, u"</textarea>"_s};
}

void FormFieldSnippetsTest::textArea()
{
    QFETCH(QString, name);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, pieces);
    QCOMPARE(TextFieldSnippets::textArea(name, width, height, lines), pieces);
}

void FormFieldSnippetsTest::selectList_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<QList<Option>>("options");
    QTest::addColumn<QStringList>("pieces");

    QTest::newRow("single, no options")
        << u"Combo1"_s << false << QList<Option>()
        << QStringList{u"<select size=\"1\" name=\"Combo1\">\r\n"_s, u"</select>"_s};
    // The multiple flag changes two things at once: size goes from 1 to 8, and the bare attribute
    // is added after the name.
    QTest::newRow("multiple, no options")
        << u"Combo1"_s << true << QList<Option>()
        << QStringList{u"<select size=\"8\" name=\"Combo1\" multiple>\r\n"_s, u"</select>"_s};
    // The label is expected between literal double quotes inside the option element, in addition
    // to the quotes around the value attribute.
    QTest::newRow("rows in order")
        << u"city"_s << false << QList<Option>{{u"a"_s, u"A"_s}, {u"b"_s, u"B"_s}, {u"c"_s, u"C"_s}}
        << QStringList{u"<select size=\"1\" name=\"city\">\r\n"_s,
                       u"<option value=\"a\">\"A\"</option>\r\n"_s,
                       u"<option value=\"b\">\"B\"</option>\r\n"_s,
                       u"<option value=\"c\">\"C\"</option>\r\n"_s, u"</select>"_s};
    // An option with neither value nor label still yields its own piece, so the number of pieces
    // is the number of options plus two.
    QTest::newRow("multiple with an empty row")
        << u"m"_s << true << QList<Option>{{u"1"_s, u"北京"_s}, {QString(), QString()}}
        << QStringList{u"<select size=\"8\" name=\"m\" multiple>\r\n"_s,
                       u"<option value=\"1\">\"北京\"</option>\r\n"_s,
                       u"<option value=\"\">\"\"</option>\r\n"_s, u"</select>"_s};
    QTest::newRow("empty name") << QString() << false << QList<Option>()
                                << QStringList{u"<select size=\"1\" name=\"\">\r\n"_s,
                                               u"</select>"_s};
}

void FormFieldSnippetsTest::selectList()
{
    QFETCH(QString, name);
    QFETCH(bool, multiple);
    QFETCH(QList<Option>, options);
    QFETCH(QStringList, pieces);
    QCOMPARE(SelectListSnippets::selectList(name, multiple, options), pieces);
}

// Runs with a core application only, so no display is needed. The moc include that follows is
// required because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(FormFieldSnippetsTest)
#include "tst_core_formfieldsnippets.moc"
