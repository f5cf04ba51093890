/*
 * Collects type, name and initial value for a button element and turns them into the pieces of a
 * snippet. input() and setInput() mirror each other field by field, and buildPieces() starts from
 * input(); a new field therefore has to be added to both, or it would be lost when a tag is edited
 * again.
 */
#include "dialogs/ButtonDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ButtonDialog::ButtonDialog(const DialogContext &context)
    : SnippetDialog(context, tr("按钮"), {380, 188})
{
    QGroupBox *frame = createFrame(u"buttonFrame"_s);
    // The empty last item gives an input without a type.
    m_buttonTypeCombo = createComboBox(u"buttonTypeCombo"_s,
                                       {u"button"_s, u"submit"_s, u"reset"_s, QString()}, frame);
    // A new dialog starts at "button", the first entry.
    m_buttonTypeCombo->setCurrentIndex(0);
    m_buttonNameEdit = createLineEdit(u"buttonNameEdit"_s, frame);
    m_buttonValueEdit = createLineEdit(u"buttonValueEdit"_s, frame);
    auto *form = new QFormLayout(frame);
    form->addRow(labelFor(tr("类型："), m_buttonTypeCombo, frame), m_buttonTypeCombo);
    form->addRow(labelFor(tr("名称："), m_buttonNameEdit, frame), m_buttonNameEdit);
    form->addRow(labelFor(tr("初始值："), m_buttonValueEdit, frame), m_buttonValueEdit);

    auto *column = new QVBoxLayout(this);
    column->addWidget(frame);
    column->addStretch(1);
    column->addWidget(createButtonRow());
}

DialogInputs::ButtonInput ButtonDialog::input() const
{
    DialogInputs::ButtonInput input;
    // The shown text is itself the type, so the entries are literal values and must not be
    // translated.
    input.type = m_buttonTypeCombo->currentText();
    input.name = m_buttonNameEdit->text();
    input.value = m_buttonValueEdit->text();
    return input;
}

void ButtonDialog::setInput(const DialogInputs::ButtonInput &input)
{
    // The type is matched by its text, not by index, so reordering the entries does no harm; an
    // empty type corresponds to the empty last entry.
    m_buttonTypeCombo->setCurrentText(input.type);
    m_buttonNameEdit->setText(input.name);
    m_buttonValueEdit->setText(input.value);
}

QStringList ButtonDialog::buildPieces() const
{
    return DialogInputs::pieces(input());
}
