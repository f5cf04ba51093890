/*
 * Checks the editor's font, style, colour and background options from the menu command down to
 * what Scintilla draws. ScriptedUiServices plays the user: a test queues answers in it, runs a
 * command on MainWindow, and then reads both the editor's remembered format and the styles
 * Scintilla holds. Answers must be queued before the command or click that uses them, and an empty
 * optional means cancel. In each test the services object is declared before the window, so it
 * outlives the window that was given its address. The two background dialog tests work on the real
 * dialog instead, with just its colour choice scripted.
 */
#include "app/MainWindow.h"
#include "core/ActionIds.h"
#include "dialogs/EditorBackgroundDialog.h"
#include "document/DocumentController.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/ColourButton.h"
#include "toolkit/FontChooserDialog.h"
#include "toolkit/SourceEditor.h"

#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>

#include <QCheckBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A failed QVERIFY returns from this helper alone: the test is marked as failed, but the calling
// slot carries on with its next line.
void run(MainWindow &window, const char *id)
{
    QVERIFY(window.commands().run(QString::fromLatin1(id)));
}

// Skips hidden windows, so a dialog that was closed but not yet deleted is not mistaken for an
// open one. Gives null when no visible window of type T exists, so callers check the result first.
template <typename T> T *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<T *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// What Scintilla really draws for a style, not what the editor remembers.
struct DrawnStyle
{
    // In whole points, as SCI_STYLEGETSIZE reports it, so it compares directly with
    // CharFormat::pointSize.
    int size;
    bool bold;
    bool italic;
    bool underline;
    QColor fore;
    QColor back;
};

// Scintilla packs a colour with red in the lowest byte. The value 0x563412 therefore becomes red
// 0x12, green 0x34 and blue 0x56, which is #123456.
QColor fromBgr(long bgr)
{
    return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
}

// Reads one style back from Scintilla through messages, bypassing the lexer and charFormat(). The
// initialiser below fills DrawnStyle by position, so its order must match the order of the fields.
DrawnStyle drawn(SourceEditor *editor, int style)
{
    const auto get = [editor, style](unsigned int message) {
        return editor->SendScintilla(message, static_cast<unsigned long>(style));
    };
    // The weight is compared by size: -700 counts as 700 and passes the DemiBold limit of 600,
    // while -400 does not. Without abs() no negated weight would ever count as bold.
    return {int(get(QsciScintillaBase::SCI_STYLEGETSIZE)),
            // QScintilla hands Scintilla the negated Qt weight.
            std::abs(get(QsciScintillaBase::SCI_STYLEGETWEIGHT)) >= QFont::DemiBold,
            get(QsciScintillaBase::SCI_STYLEGETITALIC) != 0,
            get(QsciScintillaBase::SCI_STYLEGETUNDERLINE) != 0,
            fromBgr(get(QsciScintillaBase::SCI_STYLEGETFORE)),
            fromBgr(get(QsciScintillaBase::SCI_STYLEGETBACK))};
}

// The position is a byte offset in the document, not a character index. Strikeout is looked up as
// an indicator over the text, which is why DrawnStyle has no field for it.
bool struckOutAt(SourceEditor *editor, long position)
{
    return editor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT,
                                 static_cast<unsigned long>(SourceEditor::StrikeOutIndicator),
                                 position) != 0;
}

// WCAG's contrast ratio of two colours, 1 to 21.
double contrast(const QColor &a, const QColor &b)
{
    // Each channel is turned from its stored value into linear light before weighting, because the
    // ratio is defined on light and not on stored values. The weights add up to 1, so white has
    // luminance 1 and black 0.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger value on top makes the order of the arguments irrelevant. Black and white
    // give 1.05 / 0.05 = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Sets all four switches, so a letter that is absent turns its switch off; name, size and colour
// pass through. Comparing a format with withStyle(format, "BI") thus tests that it is exactly bold
// italic, whatever its font.
CharFormat withStyle(CharFormat format, const QString &styles)
{
    format.bold = styles.contains(u'B');
    format.italic = styles.contains(u'I');
    format.underline = styles.contains(u'U');
    format.strikeOut = styles.contains(u'S');
    return format;
}

} // namespace

class EditorOptionsTest : public QObject
{
    Q_OBJECT

private slots:
    void cancelledFontAppliesNothing();
    void fontLeavesSelectionAndCaret_data();
    void fontLeavesSelectionAndCaret();
    void confirmedFontBecomesDisplayFontAndPlainColour();
    void styleSwitchesSetTheStyleExactly_data();
    void styleSwitchesSetTheStyleExactly();
    void fontLastsAcrossNewDocuments();
    void chineseFontNameReachesTheEditor();
    void fontDialogOffersNameSizeSwitchesAndColour();
    void backgroundAppliedTwiceThenCancelKeepsTheLast();
    void backgroundDialogStartsFromDefaultEachTime();
    void everyStyleIsReadableOnItsPaper_data();
    void everyStyleIsReadableOnItsPaper();
    void chosenPlainColourStaysOnAnyPaper();
    void lineNumbersKeepARegularFace();
    void strikeOutRunsThroughTheMiddleInEachStylesColour();
};

void EditorOptionsTest::cancelledFontAppliesNothing()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    SourceEditor *editor = window.editor();
    TestKit::setWholeText(editor, u"<p>一二三</p>\r\nabc"_s);
    // A selection is present so that the format is read and the command cancelled with text
    // marked, not just with a bare caret.
    editor->selectRange(3, 5);
    const CharFormat before = editor->charFormat();

    ui.fontAnswers << std::nullopt;
    run(window, ActionId::ChooseFont);

    QCOMPARE(ui.fontRequests.size(), 1);
    QCOMPARE(ui.fontRequests.constFirst(), before); // preloaded with the editor's format
    QCOMPARE(editor->charFormat(), before);
    QCOMPARE(ui.unexpected, 0);
}

void EditorOptionsTest::fontLeavesSelectionAndCaret_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");

    QTest::newRow("cancelled, a selection") << false << 3 << 5;
    QTest::newRow("confirmed, a selection") << true << 3 << 5;
    // The anchor lies after the caret here, so a change that restored the selection as start and
    // end would swap the two and fail.
    QTest::newRow("confirmed, a backward selection") << true << 8 << 1;
    QTest::newRow("cancelled, only the caret") << false << 4 << 4;
    QTest::newRow("confirmed, only the caret") << true << 4 << 4;
}

void EditorOptionsTest::fontLeavesSelectionAndCaret()
{
    QFETCH(bool, confirmed);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    SourceEditor *editor = window.editor();
    TestKit::setWholeText(editor, u"<p>一二三</p>\r\nabc"_s);
    // The text holds Chinese characters, which take three bytes each in UTF-8, while Scintilla
    // counts bytes. Character 5 is at byte 3 + 2 * 3 = 9, so the character numbers of the test
    // rows have to be converted first.
    const auto position = [editor](int characters) {
        return editor->SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVE, 0UL,
                                     static_cast<long>(characters));
    };
    // SCI_SETSEL takes the anchor first and the caret second, which allows a backward selection.
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL,
                          static_cast<unsigned long>(position(anchor)), position(caret));
    const long anchorBefore = editor->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
    const long caretBefore = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);

    // The confirmed format differs from the current one in weight and size, so the command has
    // real work to do while the selection must stay put.
    CharFormat chosen = withStyle(editor->charFormat(), u"B"_s);
    chosen.pointSize = 15;
    ui.fontAnswers << (confirmed ? std::optional<CharFormat>(chosen) : std::nullopt);
    run(window, ActionId::ChooseFont);

    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETANCHOR), anchorBefore);
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), caretBefore);
    // The next keystroke replaces what was selected before, not the rest of the document.
    editor->insertSnippet(u"X"_s);
    const QString text = u"<p>一二三</p>\r\nabc"_s;
    // Back to character indexes, as QString counts them. For anchor 8 and caret 1 the expected
    // text is "<", then X, then everything from character 8 on; for 4 and 4 nothing is removed and
    // X is just inserted.
    const int from = std::min(anchor, caret);
    QCOMPARE(TestKit::wholeText(editor),
             text.left(from) + u"X"_s + text.mid(std::max(anchor, caret)));
}

void EditorOptionsTest::confirmedFontBecomesDisplayFontAndPlainColour()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    SourceEditor *editor = window.editor();
    // Text, modified flag and tag colour are recorded before the command, because the checks at
    // the end compare against the state before the font changed.
    const QByteArray text = editor->utf8Text().toByteArray();
    const bool modified = window.document()->isModified();
    const QColor tagColour = drawn(editor, QsciLexerHTML::Tag).fore;

    CharFormat chosen;
    chosen.fontName = u"DejaVu Serif"_s;
    chosen.pointSize = 16;
    chosen.colour = QColor(0x80, 0x10, 0x20);
    ui.fontAnswers << chosen;
    run(window, ActionId::ChooseFont);

    QCOMPARE(editor->charFormat(), chosen);
    // The chosen colour goes to plain text alone, whereas the size goes to tags as well. Checking
    // both styles separates the two rules.
    const DrawnStyle plain = drawn(editor, QsciLexerHTML::Default);
    QCOMPARE(plain.size, 16);
    QCOMPARE(plain.fore, chosen.colour);
    const DrawnStyle tag = drawn(editor, QsciLexerHTML::Tag);
    QCOMPARE(tag.size, 16);        // the whole text takes the font
    QCOMPARE(tag.fore, tagColour); // syntax colours stay
    char family[256] = {};
    // Style 0 is the HTML lexer's default style. Scintilla writes the name into the buffer with a
    // closing zero byte, so the buffer has to be larger than the name.
    editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, 0UL, family);
    QCOMPARE(QByteArray(family), QByteArray("DejaVu Serif"));
    // Display only: the text, and so the saved file, is untouched.
    QCOMPARE(editor->utf8Text().toByteArray(), text);
    QCOMPARE(window.document()->isModified(), modified);
}

void EditorOptionsTest::styleSwitchesSetTheStyleExactly_data()
{
    QTest::addColumn<QString>("before"); // B bold, I italic, U underline, S strikeout
    QTest::addColumn<QString>("chosen");

    QTest::newRow("bold and italic together give bold italic") << u""_s << u"BI"_s;
    QTest::newRow("bold on bold stays bold") << u"B"_s << u"B"_s;
    QTest::newRow("italic replaces bold") << u"B"_s << u"I"_s;
    QTest::newRow("none clears every switch") << u"BIUS"_s << u""_s;
    QTest::newRow("underline alone") << u"I"_s << u"U"_s;
    QTest::newRow("strikeout alone") << u""_s << u"S"_s;
    QTest::newRow("all four") << u""_s << u"BIUS"_s;
}

void EditorOptionsTest::styleSwitchesSetTheStyleExactly()
{
    QFETCH(QString, before);
    QFETCH(QString, chosen);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    SourceEditor *editor = window.editor();

    // The first pick merely brings the "before" style into force; the second is the one under
    // test. Checking that one request was made ensures that index 1 below is the second opening.
    ui.fontAnswers << withStyle(editor->charFormat(), before);
    run(window, ActionId::ChooseFont);
    QCOMPARE(ui.fontRequests.size(), 1);
    ui.fontAnswers << withStyle(editor->charFormat(), chosen);
    run(window, ActionId::ChooseFont);
    // The picker starts from the style in force.
    QCOMPARE(ui.fontRequests.at(1), withStyle(ui.fontRequests.at(1), before));

    const CharFormat format = editor->charFormat();
    QCOMPARE(format, withStyle(format, chosen));
    // Plain text, tags and quoted attribute values are sampled because a lexer keeps separate font
    // settings for each style, and a change could reach one and miss the others.
    for (int style : {int(QsciLexerHTML::Default), int(QsciLexerHTML::Tag),
                      int(QsciLexerHTML::HTMLDoubleQuotedString)}) {
        const DrawnStyle shown = drawn(editor, style);
        QCOMPARE(shown.bold, chosen.contains(u'B'));
        QCOMPARE(shown.italic, chosen.contains(u'I'));
        QCOMPARE(shown.underline, chosen.contains(u'U'));
    }
    const bool strike = chosen.contains(u'S');
    QCOMPARE(struckOutAt(editor, 0), strike);
    // Text typed afterwards takes the strikeout too, once the change is complete.
    editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    editor->insertSnippet(u"尾巴"_s);
    QCoreApplication::processEvents();
    // The length is the offset just past the last byte, so end - 1 falls inside the newly typed
    // text.
    const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    QCOMPARE(struckOutAt(editor, end - 1), strike);
}

void EditorOptionsTest::fontLastsAcrossNewDocuments()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    SourceEditor *editor = window.editor();
    CharFormat chosen = withStyle(editor->charFormat(), u"BS"_s);
    chosen.pointSize = 14;
    chosen.colour = Qt::darkGreen;
    ui.fontAnswers << chosen;
    run(window, ActionId::ChooseFont);

    // Queued ahead of the command, since the scripted answer is taken while the command runs.
    ui.yesNoCancelAnswers << UiServices::Answer::No;
    run(window, ActionId::NewCss);
    QCOMPARE(editor->charFormat(), chosen);
    editor->setLanguage(SourceEditor::Language::Css); // as when a style sheet is opened
    QCOMPARE(editor->charFormat(), chosen);
    // Style 0 is the default style in the CSS lexer as well, so it shows plain text after the
    // switch. Size, weight and colour must all have been carried over to the new language.
    QCOMPARE(drawn(editor, 0).size, 14);
    QVERIFY(drawn(editor, 0).bold);
    QCOMPARE(drawn(editor, 0).fore, QColor(Qt::darkGreen));
    // Strikeout has to be checked separately, as it belongs to the text and not to a lexer style.
    QVERIFY(struckOutAt(editor, 1));
}

void EditorOptionsTest::chineseFontNameReachesTheEditor()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    SourceEditor *editor = window.editor();
    CharFormat chosen = editor->charFormat();
    chosen.fontName = u"宋体"_s;
    ui.fontAnswers << chosen;
    run(window, ActionId::ChooseFont);
    // Switching the language after the choice shows that the name is also applied to the styles of
    // the newly set lexer, not just to those present when the font was picked.
    editor->setLanguage(SourceEditor::Language::Css);

    for (int style : {int(QsciLexerCSS::Default), int(QsciLexerCSS::Tag),
                      int(QsciScintillaBase::STYLE_LINENUMBER)}) {
        // Filled with zero bytes, so constData() ends at the closing zero of the name and the rest
        // of the buffer is ignored. The name is read as UTF-8, which a name outside ASCII needs to
        // come back intact.
        QByteArray family(256, '\0');
        editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT,
                              static_cast<unsigned long>(style), family.data());
        QCOMPARE(QString::fromUtf8(family.constData()), u"宋体"_s);
    }
}

void EditorOptionsTest::fontDialogOffersNameSizeSwitchesAndColour()
{
    ScriptedUiServices ui;
    CharFormat initial;
    initial.fontName = u"DejaVu Sans Mono"_s;
    initial.pointSize = 12;
    initial.italic = true;
    initial.colour = QColor(0x12, 0x34, 0x56);
    FontChooserDialog dialog(initial, &ui, nullptr);
    // Reading the format before touching any control shows that the dialog returns what it was
    // given.
    QCOMPARE(dialog.format(), initial);

    auto *fontCombo = dialog.findChild<QFontComboBox *>(u"fontCombo"_s);
    auto *sizeSpin = dialog.findChild<QSpinBox *>(u"sizeSpin"_s);
    auto *bold = dialog.findChild<QCheckBox *>(u"boldCheck"_s);
    auto *italic = dialog.findChild<QCheckBox *>(u"italicCheck"_s);
    auto *underline = dialog.findChild<QCheckBox *>(u"underlineCheck"_s);
    auto *strikeOut = dialog.findChild<QCheckBox *>(u"strikeOutCheck"_s);
    auto *colour = dialog.findChild<ColourButton *>(u"colourButton"_s);
    QVERIFY(fontCombo && sizeSpin && bold && italic && underline && strikeOut && colour);
    QCOMPARE(fontCombo->accessibleName(), u"字体："_s);
    QCOMPARE(colour->accessibleName(), u"颜色： #123456"_s); // caption and value

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The controls are changed directly and the result is read from format(), so this test needs
    // no window command or editor.
    fontCombo->setCurrentFont(QFont(u"DejaVu Serif"_s));
    sizeSpin->setValue(18);
    bold->click();
    italic->click();
    strikeOut->click();
    ui.colourAnswers << std::nullopt << QColor(Qt::red);
    colour->click(); // cancelled: the colour stays
    QCOMPARE(colour->colour(), initial.colour);
    colour->click();
    // Both requests carry the initial colour: the first answer was a cancel, so the second click
    // still starts from the old colour and not from an empty one.
    QCOMPARE(ui.colourRequests, (QList<QColor>{initial.colour, initial.colour}));

    // Italic is left at its default because the click above turned it off from its initial on
    // state; underline was not touched.
    CharFormat expected;
    expected.fontName = u"DejaVu Serif"_s;
    expected.pointSize = 18;
    expected.bold = true;
    expected.strikeOut = true;
    expected.colour = Qt::red;
    QCOMPARE(dialog.format(), expected);
}

void EditorOptionsTest::backgroundAppliedTwiceThenCancelKeepsTheLast()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SourceEditor *editor = window.editor();
    const QColor original = editor->backgroundColour();

    run(window, ActionId::EditorBackgroundDialog);
    // Execution gets here with the dialog still open, so the command has to show it without
    // waiting for it to close, although it is modal. The QPointer later tells deletion from
    // hiding.
    QPointer dialog = openDialog<EditorBackgroundDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), u"背景设置"_s);
    QVERIFY(dialog->isModal());
    const auto labels = dialog->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.constFirst()->text(), u"编辑区背景设置："_s);
    auto *picker = dialog->findChild<ColourButton *>(u"backgroundColourPicker"_s);
    QVERIFY(picker);
    // The buddy link ties the label to the colour button, for its shortcut and for assistive
    // tools.
    QCOMPARE(labels.constFirst()->buddy(), picker);
    auto *ok = dialog->findChild<QPushButton *>(u"okButton"_s);
    auto *cancel = dialog->findChild<QPushButton *>(u"cancelButton"_s);
    QCOMPARE(ok->text(), u"确定"_s);
    QCOMPARE(cancel->text(), u"取消"_s);

    const QColor first(0xff, 0xa8, 0xff);
    const QColor second(0x20, 0x28, 0x30);
    // One answer is used by each click on the picker, in this order, so the second click below
    // yields the dark colour.
    ui.colourAnswers << first << second;
    picker->click();
    QCOMPARE(picker->colour(), first);
    QCOMPARE(editor->backgroundColour(), original); // picking alone does nothing
    ok->click();
    QCOMPARE(editor->backgroundColour(), first);
    // The background is also read from a lexer style, because a style with its own paper colour
    // would leave patches of the old one behind the text.
    QCOMPARE(drawn(editor, QsciLexerHTML::Tag).back, first);
    QVERIFY(dialog->isVisible());

    picker->click();
    ok->click();
    QCOMPARE(editor->backgroundColour(), second);
    QCOMPARE(drawn(editor, QsciLexerHTML::Default).back, second);
    QVERIFY(dialog->isVisible());

    // Cancel after an apply closes the dialog and does not roll back: the second colour must still
    // be set afterwards.
    cancel->click();
    TestKit::settle();
    QVERIFY(!dialog);
    QCOMPARE(editor->backgroundColour(), second);
    QCOMPARE(ui.unexpected, 0);
}

void EditorOptionsTest::backgroundDialogStartsFromDefaultEachTime()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // In the second round the editor is already yellow, yet the picker has to start from the
    // default colour again. One round alone would not show that the applied colour is not
    // remembered by the dialog.
    for (const QColor &colour : {QColor(Qt::yellow), QColor(Qt::cyan)}) {
        run(window, ActionId::EditorBackgroundDialog);
        QPointer dialog = openDialog<EditorBackgroundDialog>();
        QVERIFY(dialog);
        auto *picker = dialog->findChild<ColourButton *>(u"backgroundColourPicker"_s);
        QCOMPARE(picker->colour(), EditorBackgroundDialog::defaultColour());
        ui.colourAnswers << colour;
        picker->click();
        QCOMPARE(ui.colourRequests.constLast(), EditorBackgroundDialog::defaultColour());
        // Confirming leaves the dialog open, so it has to be closed explicitly. It must be gone
        // before the next round opens a new one.
        dialog->okButton()->click();
        dialog->close(); // the frame's close box
        TestKit::settle();
        QVERIFY(!dialog);
        QCOMPARE(window.editor()->backgroundColour(), colour);
    }
}

void EditorOptionsTest::everyStyleIsReadableOnItsPaper_data()
{
    QTest::addColumn<QColor>("paper");
    QTest::addColumn<bool>("css");
    // Five papers for each of two languages make ten rows. Light and dark papers are both needed,
    // since a text colour that reads well on white can vanish on black.
    for (bool css : {false, true}) {
        const char *language = css ? "css" : "html";
        QTest::addRow("%s, white", language) << QColor(Qt::white) << css;
        QTest::addRow("%s, cornsilk", language) << QColor(0xff, 0xf8, 0xdc) << css;
        QTest::addRow("%s, #203040", language) << QColor(0x20, 0x30, 0x40) << css;
        QTest::addRow("%s, black", language) << QColor(Qt::black) << css;
        QTest::addRow("%s, dark grey", language) << QColor(0x2b, 0x2b, 0x2b) << css;
    }
}

void EditorOptionsTest::everyStyleIsReadableOnItsPaper()
{
    QFETCH(QColor, paper);
    QFETCH(bool, css);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    SourceEditor *editor = window.editor();
    // The language is set first, so the paper colour is applied to the lexer that is then
    // examined.
    if (css)
        editor->setLanguage(SourceEditor::Language::Css);
    editor->setBackgroundColour(paper);

    int styles = 0;
    for (int style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style) {
        // An empty description is how a QScintilla lexer says that it does not use a style number,
        // so those numbers are left out of the check.
        if (editor->lexer()->description(style).isEmpty())
            continue;
        ++styles;
        const DrawnStyle shown = drawn(editor, style);
        QCOMPARE(shown.back, paper);
        // The ratio is measured between colours as drawn. A style that kept black text on the
        // black paper would give 1 and fail, with its name and both colours in the message.
        QVERIFY2(contrast(shown.fore, shown.back) >= 3.0,
                 qPrintable(u"%1: %2 on %3"_s.arg(editor->lexer()->description(style),
                                                  shown.fore.name(), shown.back.name())));
    }
    // Guards against an empty pass: if descriptions were missing, the loop would skip every style
    // and check nothing.
    QVERIFY(styles > 10);
}

void EditorOptionsTest::chosenPlainColourStaysOnAnyPaper()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    SourceEditor *editor = window.editor();

    // Unchosen, plain text follows the paper.
    editor->setBackgroundColour(QColor(0x20, 0x30, 0x40));
    const QColor darkPlain = drawn(editor, QsciLexerHTML::Default).fore;
    QVERIFY(contrast(darkPlain, QColor(0x20, 0x30, 0x40)) >= 4.5);
    QCOMPARE(editor->charFormat().colour, darkPlain);
    // The font picker confirmed without touching the colour does not pin it.
    ui.fontAnswers << editor->charFormat();
    run(window, ActionId::ChooseFont);
    editor->setBackgroundColour(Qt::white);
    QVERIFY(contrast(drawn(editor, QsciLexerHTML::Default).fore, Qt::white) >= 4.5);

    CharFormat chosen = editor->charFormat();
    chosen.colour = QColor(0x80, 0x00, 0x00);
    ui.fontAnswers << chosen;
    run(window, ActionId::ChooseFont);
    // An explicit choice wins over readability. On black, this dark red has a ratio of about 1.9,
    // below what the automatic colours must reach, and still it may not be adjusted.
    for (const QColor &paper : {QColor(0x20, 0x30, 0x40), QColor(Qt::white), QColor(Qt::black)}) {
        editor->setBackgroundColour(paper);
        QCOMPARE(drawn(editor, QsciLexerHTML::Default).fore, chosen.colour);
        QCOMPARE(editor->charFormat().colour, chosen.colour);
    }
}

void EditorOptionsTest::lineNumbersKeepARegularFace()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    SourceEditor *editor = window.editor();
    // Measured before the font command, as the reference for the comparison after a change of
    // style alone.
    const int regularWidth =
        int(editor->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0UL));
    CharFormat chosen = withStyle(editor->charFormat(), u"BIUS"_s);
    ui.fontAnswers << chosen;
    run(window, ActionId::ChooseFont);
    // Same size, any style: the margin keeps its width.
    QCOMPARE(int(editor->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0UL)), regularWidth);

    chosen.pointSize = 20;
    ui.fontAnswers << chosen;
    run(window, ActionId::ChooseFont);
    // HTML is examined first, then CSS after the switch. The loop order matters, because the
    // language is not set back.
    for (bool css : {false, true}) {
        if (css)
            editor->setLanguage(SourceEditor::Language::Css); // a fresh lexer
        const DrawnStyle numbers = drawn(editor, QsciScintillaBase::STYLE_LINENUMBER);
        QCOMPARE(numbers.size, 20); // the size follows the text
        QVERIFY(!numbers.bold);
        QVERIFY(!numbers.italic);
        QVERIFY(!numbers.underline);
        QVERIFY(drawn(editor, 0).bold); // the text itself keeps the style
    }
}

void EditorOptionsTest::strikeOutRunsThroughTheMiddleInEachStylesColour()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    SourceEditor *editor = window.editor();
    // Blanks carry the line alone: no letter is drawn where it is looked for.
    TestKit::setWholeText(editor, u"<!--                -->\r\n                "_s);
    CharFormat chosen = withStyle(editor->charFormat(), u"S"_s);
    // A large size puts the middle of the letters well away from the baseline, so a line drawn in
    // the wrong place falls outside the small tolerance used below.
    chosen.pointSize = 36;
    chosen.colour = QColor(0x80, 0x00, 0x00);
    ui.fontAnswers << chosen;
    run(window, ActionId::ChooseFont);
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 1L); // caret away from the blanks
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    const QImage image = editor->viewport()->grab().toImage();
    // A font with the same name and size, measured against the same viewport, gives the expected
    // height of the line independently of the editor's own calculation.
    QFont font(chosen.fontName);
    font.setPointSize(36);
    const QFontMetricsF metrics(font, editor->viewport());
    // Walks down one pixel column of the grabbed image, from the top of the text line, and
    // collects the rows whose colour matches exactly. Rows are relative to that top, so both lines
    // can be compared with the same middle. Blended edge pixels do not match and are left out.
    const auto lineAt = [&](long position, const QColor &colour) {
        const int x =
            int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
        const int top =
            int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
        const int height = int(editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
        QList<int> rows;
        for (int y = top; y < top + height && y < image.height(); ++y) {
            if (QColor(image.pixel(x, y)) == colour)
                rows << y - top;
        }
        return rows;
    };
    // The baseline lies one ascent below the top, and half the x-height above it is the middle of
    // a small letter. With an ascent of 33 and an x-height of 20 that is row 23.
    const int middle = qRound(metrics.ascent() - metrics.xHeight() / 2);
    const QColor comment = drawn(editor, QsciLexerHTML::HTMLComment).fore;
    // If the two colours were equal, the samples could not show that the line takes the colour of
    // the style it crosses.
    QVERIFY(comment != chosen.colour);
    // Offset 12 is eight blanks past the four characters that open the comment. The second sample
    // is likewise eight blanks into the next line, so neither column touches a letter.
    const QList<int> inComment = lineAt(12, comment);
    const QList<int> inPlain =
        lineAt(long(QByteArray("<!--                -->\r\n").size()) + 8, chosen.colour);
    for (const QList<int> &rows : {inComment, inPlain}) {
        // An empty list means that no pixel of the expected colour was found, and the inner loop
        // would then pass without checking anything.
        QVERIFY(!rows.isEmpty());
        for (int row : rows)
            QVERIFY2(
                std::abs(row - middle) <= 2,
                qPrintable(u"line at %1, middle of the x-height at %2"_s.arg(row).arg(middle)));
    }
}

// As in any test source that declares its own Q_OBJECT class, the include of the moc output has to
// follow the class definition.
QTEST_MAIN(EditorOptionsTest)
#include "tst_editor_options.moc"
