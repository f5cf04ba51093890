/*
 * Exercises the editor-side helpers that find the partner of a tag, ASP delimiter or VBScript
 * block, tell which language a position lies in, and toggle comments. Texts are written with marks
 * for positions and ranges, and a small reader strips these and returns the offsets, so no row has
 * to count characters by hand. The toggle tests check plain results, then that a second toggle
 * restores the input, and finally that a position moves along with its text.
 */
#include "core/SourcePairs.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using SourcePairs::Language;

// Makes the enum usable as a table column. The macro has to stand at global scope, ahead of the
// unnamed namespace.
Q_DECLARE_METATYPE(SourcePairs::Language)

namespace {

// A text written with marks: "|" the position, "‹…›" what it lies in, "«…»" its partner.
struct Marked
{
    // The text with all marks removed. Offsets left at -1 mean that the mark was not written.
    QString text;
    qsizetype position = -1;
    SourcePairs::Range here{-1, -1};
    SourcePairs::Range partner{-1, -1};
};

Marked read(const QString &marked)
{
    Marked m;
    for (const QChar c : marked) {
        // The size of the text collected so far is the offset in the clean text, because marks are
        // never added to it. Ends are therefore exclusive: for a five-character div tag with the
        // caret after its d, the range is 0 to 5 and the position 2. The mark characters can't be
        // part of a test text themselves, which matters above all for the vertical bar.
        const qsizetype at = m.text.size();
        if (c == u'|')
            m.position = at;
        else if (c == u'‹')
            m.here.start = at;
        else if (c == u'›')
            m.here.end = at;
        else if (c == u'«')
            m.partner.start = at;
        else if (c == u'»')
            m.partner.end = at;
        else
            m.text += c;
    }
    return m;
}

} // namespace

class CorePairsTest : public QObject
{
    Q_OBJECT

private slots:
    void pairs_data();
    void pairs();
    void noPair_data();
    void noPair();
    void languageAt_data();
    void languageAt();
    void toggleComment_data();
    void toggleComment();
    void toggleTwiceGivesTheBytesBack_data();
    void toggleTwiceGivesTheBytesBack();
    void togglePositionStaysOnItsText_data();
    void togglePositionStaysOnItsText();
};

void CorePairsTest::pairs_data()
{
    QTest::addColumn<QString>("marked");

    // Tags.
    QTest::newRow("start tag to end tag") << u"<body>‹<d|iv class=\"a\">›text«</div>»</body>"_s;
    QTest::newRow("end tag to start tag") << u"«<div>»text‹</d|iv>›"_s;
    // The caret may stand at the exclusive end of the tag and still count as on it.
    QTest::newRow("caret just behind the end tag") << u"«<p>»t‹</p>|›\n"_s;
    // Start tags of the same name are counted, so the outer div skips two inner end tags and takes
    // the third.
    QTest::newRow("nested of the same name") << u"‹|<div>›<div><div></div></div>«</div>»"_s;
    QTest::newRow("end tag of a nested one") << u"<div>«<div>»<div></div>‹</div|>›</div>"_s;
    QTest::newRow("names without case") << u"‹<TD|>›x«</td>»"_s;
    QTest::newRow("an ASP block between the tags")
        << u"‹<ul|>›<% If a Then %><li>x</li><% End If %>«</ul>»"_s;
    QTest::newRow("an end tag in a comment does not count")
        << u"‹<div|>›<!-- </div> -->x«</div>»"_s;
    // Unlike the markup check, pair matching ignores tags in written literals: the cell is closed
    // by the real end tag.
    QTest::newRow("an end tag written by ASP does not count")
        << u"‹<td|>›<% Response.Write \"</td>\" %>«</td>»"_s;
    QTest::newRow("ASP in an attribute value") << u"‹<a href=\"<%= url %>\"|>›link«</a>»"_s;
    QTest::newRow("script text is not read as tags")
        << u"‹<scr|ipt>›document.write(\"<div>\");«</script>»"_s;

    // ASP delimiters.
    QTest::newRow("<% to %>") << u"‹<|%› Response.Write x «%>»"_s;
    // For delimiters the range is just the two characters, or three with the equals sign, and not
    // the code between them.
    QTest::newRow("%> to <%") << u"«<%» x = 1\r\n‹%|>›"_s;
    QTest::newRow("<%= to %>") << u"<b>‹|<%›= name «%>»</b>"_s;

    // VBScript blocks.
    QTest::newRow("If to End If") << u"<%\r\n‹I|f› a > 1 Then\r\n  x = 1\r\n«End If»\r\n%>"_s;
    QTest::newRow("End If to If") << u"<%\n«If» a Then\n x = 1\nElse\n x = 2\n‹End| If›\n%>"_s;
    // The range is the keyword alone, not the condition, and the partner may be in a later ASP
    // block.
    QTest::newRow("If across ASP blocks") << u"<% ‹If|› a Then %><b>yes</b><% «End If» %>"_s;
    // The If on b has its statement on the same line and takes no End If. The If on d does take
    // one, so the first End If is its own and the second belongs to the outer block.
    QTest::newRow("nested If, single-line If skipped")
        << u"<%\n‹If|› a Then\n If b Then c = 1\n If d Then\n e\n End If\n«End If»\n%>"_s;
    QTest::newRow("For to Next") << u"<%\n‹F|or› i = 1 To 10\n Response.Write i\n«Next»\n%>"_s;
    QTest::newRow("For Each to Next") << u"<%\n‹For|› Each x In list\n«Next»\n%>"_s;
    QTest::newRow("Do to Loop") << u"<%\n‹D|o› While Not rs.EOF\n rs.MoveNext\n«Loop»\n%>"_s;
    QTest::newRow("Loop to Do") << u"<%\n«Do»\n x = x + 1\n‹Loop|› Until x > 5\n%>"_s;
    QTest::newRow("While to Wend") << u"<%\n‹Whi|le› x < 3\n x = x + 1\n«Wend»\n%>"_s;
    // The range leaves out Private, and the Exit Sub on the way must not be taken for the end.
    QTest::newRow("Sub to End Sub")
        << u"<%\nPrivate ‹S|ub› Show(a)\n If a Then Exit Sub\n«End Sub»\n%>"_s;
    QTest::newRow("Function to End Function")
        << u"<%\n‹Function|› Twice(n)\n Twice = n * 2\n«End Function»\n%>"_s;
    QTest::newRow("Select Case to End Select")
        << u"<%\n‹Sel|ect Case› x\nCase 1\n y = 1\n«End Select»\n%>"_s;
    QTest::newRow("With to End With") << u"<%\n‹With|› Response\n .Write 1\n«end with»\n%>"_s;
    QTest::newRow("a comment and a string hide keywords")
        << u"<%\n‹If|› a Then\n ' End If\n s = \"End If\"\n«End If»\n%>"_s;
}

void CorePairsTest::pairs()
{
    QFETCH(QString, marked);
    const Marked m = read(marked);
    const auto pair = SourcePairs::matchingPair(m.text, m.position);
    // Returns from the test on failure, so the result is not dereferenced when no pair was found.
    QVERIFY(pair);
    QCOMPARE(pair->here, m.here);
    QCOMPARE(pair->partner, m.partner);
}

void CorePairsTest::noPair_data()
{
    QTest::addColumn<QString>("marked");

    QTest::newRow("void element") << u"<p>a<b|r>b</p>"_s;
    // The name decides, not the presence of an end tag: img has no partner even when one is
    // written.
    QTest::newRow("void element written as start and end") << u"<im|g src=\"a.png\"></img>"_s;
    QTest::newRow("self-closing") << u"<di|v /><div>x</div>"_s;
    QTest::newRow("unclosed start tag") << u"<d|iv>x"_s;
    QTest::newRow("stray end tag") << u"x</sp|an>"_s;
    QTest::newRow("between tags") << u"<p>te|xt</p>"_s;
    QTest::newRow("inside a comment") << u"<!-- <d|iv> -->x</div>"_s;
    QTest::newRow("single-line If") << u"<% I|f a Then b = 1 %>"_s;
    QTest::newRow("If without End If") << u"<%\nI|f a Then\n b = 1\n%>"_s;
    QTest::newRow("code that is no keyword") << u"<% Response.Wr|ite 1 %>"_s;
    // Here the caret is on Exit, inside a loop that is properly closed; the For after it must not
    // lead to the Next.
    QTest::newRow("Exit For is no block") << u"<%\nFor i = 1 To 2\n Ex|it For\nNext\n%>"_s;
}

void CorePairsTest::noPair()
{
    QFETCH(QString, marked);
    const Marked m = read(marked);
    // Rows of this table carry just the caret mark, so the ranges stay at -1 and are not looked
    // at.
    QVERIFY(!SourcePairs::matchingPair(m.text, m.position));
}

void CorePairsTest::languageAt_data()
{
    QTest::addColumn<QString>("marked");
    QTest::addColumn<Language>("language");

    QTest::newRow("markup") << u"<p>te|xt</p>"_s << Language::Markup;
    QTest::newRow("ASP block") << u"<p><% x| = 1 %></p>"_s << Language::VbScript;
    // A position directly behind the closing delimiter is markup again.
    QTest::newRow("after an ASP block") << u"<p><% x = 1 %>|</p>"_s << Language::Markup;
    // The language named in the page directive holds for the ASP blocks after it; without one, as
    // above, they are VBScript.
    QTest::newRow("JScript page") << u"<%@ Language=\"JScript\" %>\n<% var| x %>"_s
                                  << Language::JavaScript;
    QTest::newRow("script") << u"<script type=\"text/javascript\">\nvar| a;\n</script>"_s
                            << Language::JavaScript;
    QTest::newRow("VBScript script")
        << u"<script language=\"VBScript\">\nMsg|Box 1\n</script>"_s << Language::VbScript;
    QTest::newRow("style") << u"<style>\np { co|lor: red }\n</style>"_s << Language::Css;
    QTest::newRow("after a style") << u"<style>p{}</style>\n<p>|</p>"_s << Language::Markup;
}

void CorePairsTest::languageAt()
{
    QFETCH(QString, marked);
    QFETCH(Language, language);
    const Marked m = read(marked);
    QCOMPARE(SourcePairs::languageAt(m.text, m.position), language);
}

void CorePairsTest::toggleComment_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("expected");

    // The markers go between the indentation and the line break, so both remain as they were.
    QTest::newRow("markup line") << u"  <p>x</p>\r\n"_s << Language::Markup
                                 << u"  <!-- <p>x</p> -->\r\n"_s;
    // Languages with paired markers get one pair around the whole selection, opened after the
    // first indentation and closed after the last text. The tab of the second line stays inside.
    QTest::newRow("markup lines") << u"<p>a</p>\n\t<p>b</p>\n"_s << Language::Markup
                                  << u"<!-- <p>a</p>\n\t<p>b</p> -->\n"_s;
    QTest::newRow("markup uncommented")
        << u"\t<!-- <p>x</p> -->\n"_s << Language::Markup << u"\t<p>x</p>\n"_s;
    QTest::newRow("markup without spaces") << u"<!--x-->"_s << Language::Markup << u"x"_s;
    QTest::newRow("css") << u"p { color: red; }\n"_s << Language::Css
                         << u"/* p { color: red; } */\n"_s;
    QTest::newRow("css uncommented") << u"/* p {} */"_s << Language::Css << u"p {}"_s;
    // Line comments are set per line, behind each line's own indentation. A blank line gets none,
    // so no trailing marker appears.
    QTest::newRow("vbscript lines, a blank one kept")
        << u"\tx = 1\r\n\r\n\ty = 2\r\n"_s << Language::VbScript
        << u"\t' x = 1\r\n\r\n\t' y = 2\r\n"_s;
    // The space after the marker is optional when removing: the second line has none and still
    // comes out right, indentation kept.
    QTest::newRow("vbscript uncommented")
        << u"' x = 1\n  'y = 2\n"_s << Language::VbScript << u"x = 1\n  y = 2\n"_s;
    // Removal needs a marker on every line with text. If one lacks it, all get another, so
    // toggling again gives back the comment that was there before.
    QTest::newRow("vbscript, one line not commented: all get one")
        << u"' x\ny\n"_s << Language::VbScript << u"' ' x\n' y\n"_s;
    QTest::newRow("javascript") << u"  var a;\n  a++;"_s << Language::JavaScript
                                << u"  // var a;\n  // a++;"_s;
    QTest::newRow("javascript uncommented")
        << u"  // var a;\n"_s << Language::JavaScript << u"  var a;\n"_s;
    // With no text there is nothing to wrap, so the input comes back unchanged.
    QTest::newRow("blank lines stay") << u"\n  \n"_s << Language::Markup << u"\n  \n"_s;
}

void CorePairsTest::toggleComment()
{
    QFETCH(QString, lines);
    QFETCH(Language, language);
    QFETCH(QString, expected);
    QCOMPARE(SourcePairs::toggleComment(lines, language), expected);
}

void CorePairsTest::toggleTwiceGivesTheBytesBack_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<Language>("language");

    const QString page = u"<table>\r\n\t<tr><td><%= rs(\"名称\") %></td></tr>\r\n</table>\r\n"_s;
    // The sample ends in a bare CR, mixes in an empty line and has an apostrophe both in a string
    // and as a comment, so line ends and existing markers are put to the test.
    const QString code = u"  If a Then\n\n    b = \"'\" ' note\n  End If\r"_s;
    const QString script = u"\tvar s = '//';\n\t\n\tif (a) { b(); }\n"_s;
    // Already contains a comment of its own and trailing spaces. Wrapping it must not prevent the
    // second toggle from restoring it exactly.
    const QString style = u"  p.note { color: #333 }  \n  /* x */ a { }\n"_s;
    for (const auto &[name, language] :
         {std::pair{"markup", Language::Markup}, std::pair{"vbscript", Language::VbScript},
          std::pair{"javascript", Language::JavaScript}, std::pair{"css", Language::Css}}) {
        // Each text is toggled under each language, 16 rows in all, whether or not it is written
        // in that language. The length in the row name helps to tell the texts apart.
        for (const QString &text : {page, code, script, style})
            QTest::addRow("%s over %d chars", name, int(text.size())) << text << language;
    }
}

void CorePairsTest::toggleTwiceGivesTheBytesBack()
{
    QFETCH(QString, lines);
    QFETCH(Language, language);
    const QString once = SourcePairs::toggleComment(lines, language);
    // Without this check a function that returned its input untouched would pass.
    QVERIFY(once != lines);
    QCOMPARE(SourcePairs::toggleComment(once, language), lines);
}

void CorePairsTest::togglePositionStaysOnItsText_data()
{
    QTest::addColumn<QString>("marked");
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("expected");

    // Five characters are inserted before the caret, which moves from 5 to 10 and stays between
    // the tag and the x.
    QTest::newRow("wrapped") << u"  <p>|x</p>\n"_s << Language::Markup
                             << u"  <!-- <p>|x</p> -->\n"_s;
    QTest::newRow("unwrapped") << u"<!-- <p>|x</p> -->"_s << Language::Markup << u"<p>|x</p>"_s;
    // The caret is within the marker being removed, so it falls to the start of the text that
    // remains.
    QTest::newRow("in the marker taken away") << u"/|* p {} */"_s << Language::Css << u"|p {}"_s;
    QTest::newRow("line commented") << u"\ta = |1\n"_s << Language::VbScript << u"\t' a = |1\n"_s;
    // Markers removed on earlier lines count too: three characters go on each line, so the caret
    // moves from 8 to 2.
    QTest::newRow("second line uncommented")
        << u"// a\n// |b\n"_s << Language::JavaScript << u"a\n|b\n"_s;
}

void CorePairsTest::togglePositionStaysOnItsText()
{
    QFETCH(QString, marked);
    QFETCH(Language, language);
    QFETCH(QString, expected);
    const Marked before = read(marked);
    const Marked after = read(expected);
    qsizetype position = before.position;
    // The position is passed by pointer and updated in place; the caret mark in the expected text
    // says where it should end up.
    QCOMPARE(SourcePairs::toggleComment(before.text, language, &position), after.text);
    QCOMPARE(position, after.position);
}

QTEST_APPLESS_MAIN(CorePairsTest)
#include "tst_core_pairs.moc"
