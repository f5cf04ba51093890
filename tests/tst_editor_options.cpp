#include "app/MainWindow.h"
#include "core/ActionIds.h"
#include "dialogs/EditorBackgroundDialog.h"
#include "document/DocumentController.h"
#include "ScriptedUiServices.h"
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

void run(MainWindow &window, const char *id)
{
    QVERIFY(window.commands().run(QString::fromLatin1(id)));
}

template <typename T> T *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<T *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What Scintilla really draws for a style, not what the editor remembers.
struct DrawnStyle
{
    int size;
    bool bold;
    bool italic;
    bool underline;
    QColor fore;
    QColor back;
};

QColor fromBgr(long bgr)
{
    return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
}

DrawnStyle drawn(SourceEditor *editor, int style)
{
    const auto get = [editor, style](unsigned int message) {
        return editor->SendScintilla(message, static_cast<unsigned long>(style));
    };
    return {int(get(QsciScintillaBase::SCI_STYLEGETSIZE)),
            // QScintilla hands Scintilla the negated Qt weight.
            std::abs(get(QsciScintillaBase::SCI_STYLEGETWEIGHT)) >= QFont::DemiBold,
            get(QsciScintillaBase::SCI_STYLEGETITALIC) != 0,
            get(QsciScintillaBase::SCI_STYLEGETUNDERLINE) != 0,
            fromBgr(get(QsciScintillaBase::SCI_STYLEGETFORE)),
            fromBgr(get(QsciScintillaBase::SCI_STYLEGETBACK))};
}

bool struckOutAt(SourceEditor *editor, long position)
{
    return editor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT,
                                 static_cast<unsigned long>(SourceEditor::StrikeOutIndicator),
                                 position) != 0;
}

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
    void cancelledFontAppliesNothingButExtendsSelection();
    void confirmedFontBecomesDisplayFontAndPlainColour();
    void styleSwitchesSetTheStyleExactly_data();
    void styleSwitchesSetTheStyleExactly();
    void fontLastsAcrossNewDocuments();
    void chineseFontNameReachesTheEditor();
    void fontDialogOffersNameSizeSwitchesAndColour();
    void backgroundAppliedTwiceThenCancelKeepsTheLast();
    void backgroundDialogStartsFromDefaultEachTime();
};

void EditorOptionsTest::cancelledFontAppliesNothingButExtendsSelection()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    SourceEditor *editor = window.editor();
    editor->setWholeText(u"<p>一二三</p>\r\nabc"_s);
    editor->selectRange(3, 5);
    const CharFormat before = editor->charFormat();

    ui.fontAnswers << std::nullopt;
    run(window, ActionId::ChooseFont);

    QCOMPARE(ui.fontRequests.size(), 1);
    QCOMPARE(ui.fontRequests.constFirst(), before); // preloaded with the editor's format
    QCOMPARE(editor->charFormat(), before);
    QCOMPARE(editor->selectedText(), u"一二三</p>\r\nabc"_s);
    QCOMPARE(ui.unexpected, 0);
}

void EditorOptionsTest::confirmedFontBecomesDisplayFontAndPlainColour()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    SourceEditor *editor = window.editor();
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
    const DrawnStyle plain = drawn(editor, QsciLexerHTML::Default);
    QCOMPARE(plain.size, 16);
    QCOMPARE(plain.fore, chosen.colour);
    const DrawnStyle tag = drawn(editor, QsciLexerHTML::Tag);
    QCOMPARE(tag.size, 16);        // the whole text takes the font
    QCOMPARE(tag.fore, tagColour); // syntax colours stay
    char family[256] = {};
    editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, 0UL, family);
    QCOMPARE(QByteArray(family), QByteArray("DejaVu Serif"));
    // Display only: the text, and so the saved file, is untouched.
    QCOMPARE(editor->utf8Text().toByteArray(), text);
    QCOMPARE(window.document()->isModified(), modified);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.grab().save(u"/tmp/pagewick-font.png"_s);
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

    ui.fontAnswers << withStyle(editor->charFormat(), before);
    run(window, ActionId::ChooseFont);
    QCOMPARE(ui.fontRequests.size(), 1);
    ui.fontAnswers << withStyle(editor->charFormat(), chosen);
    run(window, ActionId::ChooseFont);
    // The picker starts from the style in force.
    QCOMPARE(ui.fontRequests.at(1), withStyle(ui.fontRequests.at(1), before));

    const CharFormat format = editor->charFormat();
    QCOMPARE(format, withStyle(format, chosen));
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

    ui.yesNoCancelAnswers << UiServices::Answer::No;
    run(window, ActionId::NewCss);
    QCOMPARE(editor->charFormat(), chosen);
    editor->setLanguage(SourceEditor::Language::Css); // as when a style sheet is opened
    QCOMPARE(editor->charFormat(), chosen);
    QCOMPARE(drawn(editor, 0).size, 14);
    QVERIFY(drawn(editor, 0).bold);
    QCOMPARE(drawn(editor, 0).fore, QColor(Qt::darkGreen));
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
    editor->setLanguage(SourceEditor::Language::Css);

    for (int style : {int(QsciLexerCSS::Default), int(QsciLexerCSS::Tag),
                      int(QsciScintillaBase::STYLE_LINENUMBER)}) {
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
    QCOMPARE(colour->accessibleName(), u"颜色："_s);

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    fontCombo->setCurrentFont(QFont(u"DejaVu Serif"_s));
    sizeSpin->setValue(18);
    bold->click();
    italic->click();
    strikeOut->click();
    ui.colourAnswers << std::nullopt << QColor(Qt::red);
    colour->click(); // cancelled: the colour stays
    QCOMPARE(colour->colour(), initial.colour);
    colour->click();
    QCOMPARE(ui.colourRequests, (QList<QColor>{initial.colour, initial.colour}));

    CharFormat expected;
    expected.fontName = u"DejaVu Serif"_s;
    expected.pointSize = 18;
    expected.bold = true;
    expected.strikeOut = true;
    expected.colour = Qt::red;
    QCOMPARE(dialog.format(), expected);
    dialog.grab().save(u"/tmp/pagewick-font-dialog.png"_s);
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
    QPointer dialog = openDialog<EditorBackgroundDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), u"背景设置"_s);
    QVERIFY(dialog->isModal());
    const auto labels = dialog->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.constFirst()->text(), u"编辑区背景设置："_s);
    auto *picker = dialog->findChild<ColourButton *>(u"backgroundColourPicker"_s);
    QVERIFY(picker);
    QCOMPARE(labels.constFirst()->buddy(), picker);
    auto *ok = dialog->findChild<QPushButton *>(u"okButton"_s);
    auto *cancel = dialog->findChild<QPushButton *>(u"cancelButton"_s);
    QCOMPARE(ok->text(), u"确定"_s);
    QCOMPARE(cancel->text(), u"取消"_s);

    const QColor first(0xff, 0xa8, 0xff);
    const QColor second(0x20, 0x28, 0x30);
    ui.colourAnswers << first << second;
    picker->click();
    QCOMPARE(picker->colour(), first);
    QCOMPARE(editor->backgroundColour(), original); // picking alone does nothing
    ok->click();
    QCOMPARE(editor->backgroundColour(), first);
    QCOMPARE(drawn(editor, QsciLexerHTML::Tag).back, first);
    QVERIFY(dialog->isVisible());
    window.grab().save(u"/tmp/pagewick-background-1.png"_s);

    picker->click();
    ok->click();
    QCOMPARE(editor->backgroundColour(), second);
    QCOMPARE(drawn(editor, QsciLexerHTML::Default).back, second);
    QVERIFY(dialog->isVisible());

    cancel->click();
    flushDeletes();
    QVERIFY(!dialog);
    QCOMPARE(editor->backgroundColour(), second);
    QCOMPARE(ui.unexpected, 0);
    window.grab().save(u"/tmp/pagewick-background-2.png"_s);
}

void EditorOptionsTest::backgroundDialogStartsFromDefaultEachTime()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    for (const QColor &colour : {QColor(Qt::yellow), QColor(Qt::cyan)}) {
        run(window, ActionId::EditorBackgroundDialog);
        QPointer dialog = openDialog<EditorBackgroundDialog>();
        QVERIFY(dialog);
        auto *picker = dialog->findChild<ColourButton *>(u"backgroundColourPicker"_s);
        QCOMPARE(picker->colour(), EditorBackgroundDialog::defaultColour());
        ui.colourAnswers << colour;
        picker->click();
        QCOMPARE(ui.colourRequests.constLast(), EditorBackgroundDialog::defaultColour());
        dialog->okButton()->click();
        dialog->grab().save(u"/tmp/pagewick-background-dialog.png"_s);
        dialog->close(); // the frame's close box
        flushDeletes();
        QVERIFY(!dialog);
        QCOMPARE(window.editor()->backgroundColour(), colour);
    }
}

QTEST_MAIN(EditorOptionsTest)
#include "tst_editor_options.moc"
