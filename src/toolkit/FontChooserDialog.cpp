/*
 * Lets the user edit a CharFormat, with a live sample of the result. The constructor fills the
 * controls from the initial format and connects them all to updateSample. The controls are the
 * only store of the choice: format reads them back, for the sample as well as for the caller. That
 * is why all of them must exist before updateSample first runs.
 */
#include "toolkit/FontChooserDialog.h"

#include "toolkit/ColourButton.h"
#include "toolkit/DialogFocus.h"
#include "toolkit/OkCancelButtons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The parent owns the returned check box. The object name lets it be found independently of its
// translated caption.
QCheckBox *styleSwitch(const QString &caption, const QString &name, bool on, QWidget *parent)
{
    auto *check = new QCheckBox(caption, parent);
    check->setObjectName(name);
    check->setChecked(on);
    return check;
}

} // namespace

FontChooserDialog::FontChooserDialog(const CharFormat &initial, UiServices *ui, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"FontChooserDialog"_s);
    setWindowTitle(tr("字体"));

    m_fontCombo = new QFontComboBox(this);
    m_fontCombo->setObjectName(u"fontCombo"_s);
    m_fontCombo->setCurrentFont(QFont(initial.fontName));
    // The combo box can only select a font it lists. Setting the text as well keeps the name of a
    // font that is not installed, so format returns it unchanged. An empty name leaves the combo
    // box's own choice.
    if (!initial.fontName.isEmpty())
        m_fontCombo->setEditText(initial.fontName);

    m_sizeSpin = new QSpinBox(this);
    m_sizeSpin->setObjectName(u"sizeSpin"_s);
    // The range has to precede the value: a spin box stops at 99 by default and would cut an
    // initial 120 down to that.
    m_sizeSpin->setRange(1, 400);
    m_sizeSpin->setSuffix(tr(" 磅"));
    // A size of zero or less, as QFont reports for fonts set in pixels, becomes 10; one above 400
    // is clipped to 400.
    m_sizeSpin->setValue(initial.pointSize > 0 ? initial.pointSize : 10);

    // An invalid colour has nothing to show, so it starts as black.
    m_colourButton =
        new ColourButton(ui, initial.colour.isValid() ? initial.colour : Qt::black, this);
    m_colourButton->setObjectName(u"colourButton"_s);
    m_colourButton->setDialogTitle(tr("文字颜色"));

    auto *fields = new QFormLayout;
    // Adds a labelled row and gives the field an accessible name from the same caption. The buddy
    // link makes the label's Alt key move the focus to the field.
    const auto addRow = [this, fields](const QString &text, QWidget *field) {
        auto *label = new QLabel(text, this);
        label->setBuddy(field);
        // Cuts the shortcut mark out of the spoken name: "字体(&F)：" becomes "字体：".
        const QString caption = QString(text).remove(QRegularExpression(u"\\(&.\\)"_s));
        // A colour button builds its accessible name from caption and colour; one set directly
        // would be overwritten at the next colour change.
        if (auto *colour = qobject_cast<ColourButton *>(field))
            colour->setCaption(caption);
        else
            field->setAccessibleName(caption);
        fields->addRow(label, field);
    };
    addRow(tr("字体(&F)："), m_fontCombo);
    addRow(tr("字号(&S)："), m_sizeSpin);
    addRow(tr("颜色(&C)："), m_colourButton);

    auto *styles = new QGroupBox(tr("字形"), this);
    m_boldCheck = styleSwitch(tr("粗体(&B)"), u"boldCheck"_s, initial.bold, styles);
    m_italicCheck = styleSwitch(tr("斜体(&I)"), u"italicCheck"_s, initial.italic, styles);
    m_underlineCheck =
        styleSwitch(tr("下划线(&U)"), u"underlineCheck"_s, initial.underline, styles);
    m_strikeOutCheck =
        styleSwitch(tr("删除线(&K)"), u"strikeOutCheck"_s, initial.strikeOut, styles);
    auto *styleGrid = new QGridLayout(styles);
    styleGrid->addWidget(m_boldCheck, 0, 0);
    styleGrid->addWidget(m_italicCheck, 0, 1);
    styleGrid->addWidget(m_underlineCheck, 1, 0);
    styleGrid->addWidget(m_strikeOutCheck, 1, 1);

    auto *sampleBox = new QGroupBox(tr("示例"), this);
    m_sample = new QLabel(u"<p>网页 AaBbYy</p>"_s, sampleBox);
    m_sample->setObjectName(u"sampleLabel"_s);
    // Without this the label would take the tags for rich text and hide them.
    m_sample->setTextFormat(Qt::PlainText);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumHeight(56);
    // A label normally leaves its background unpainted, and the white that updateSample sets would
    // not show.
    m_sample->setAutoFillBackground(true);
    auto *sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(m_sample);

    QDialogButtonBox *buttons = createOkCancelButtons(this).box;

    auto *column = new QVBoxLayout(this);
    column->addLayout(fields);
    column->addWidget(styles);
    column->addWidget(sampleBox);
    column->addWidget(buttons);

    // Connected only now, so that filling in the initial values does not call updateSample before
    // the sample label exists.
    connect(m_fontCombo, &QFontComboBox::currentTextChanged, this,
            &FontChooserDialog::updateSample);
    connect(m_sizeSpin, &QSpinBox::valueChanged, this, &FontChooserDialog::updateSample);
    for (QCheckBox *check : {m_boldCheck, m_italicCheck, m_underlineCheck, m_strikeOutCheck})
        connect(check, &QCheckBox::toggled, this, &FontChooserDialog::updateSample);
    connect(m_colourButton, &ColourButton::colourChanged, this, &FontChooserDialog::updateSample);
    setMinimumWidth(420);
    // Nothing has signalled a change yet, so the first sample is drawn by hand.
    updateSample();
}

void FontChooserDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Left until the dialog is shown, when all its fields are in place and the search for the
    // first one can compare their positions.
    DialogFocus::focusFirstField(this);
}

CharFormat FontChooserDialog::format() const
{
    CharFormat format;
    // The font name can be typed freely, so blanks around it are dropped; it may still be empty or
    // name no installed font.
    format.fontName = m_fontCombo->currentText().trimmed();
    format.pointSize = m_sizeSpin->value();
    format.bold = m_boldCheck->isChecked();
    format.italic = m_italicCheck->isChecked();
    format.underline = m_underlineCheck->isChecked();
    format.strikeOut = m_strikeOutCheck->isChecked();
    format.colour = m_colourButton->colour();
    return format;
}

void FontChooserDialog::updateSample()
{
    const CharFormat chosen = format();
    QFont font(chosen.fontName);
    // Only the sample is capped: at 72 points it shows 28, while format still returns 72.
    font.setPointSize(std::min(chosen.pointSize, 28)); // a huge size would burst the dialog
    font.setBold(chosen.bold);
    font.setItalic(chosen.italic);
    font.setUnderline(chosen.underline);
    font.setStrikeOut(chosen.strikeOut);
    m_sample->setFont(font);
    // Works on a copy of the label's palette, so the roles not set here keep their colours.
    QPalette palette = m_sample->palette();
    palette.setColor(QPalette::WindowText, chosen.colour);
    palette.setColor(QPalette::Window, Qt::white);
    m_sample->setPalette(palette);
}
