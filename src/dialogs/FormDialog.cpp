/*
 * Collects the method and target of a form element. The constructor lays out the fields, input()
 * and setInput() move their contents out and in as one value, and buildPieces() makes the snippet
 * from what input() reads at that moment.
 */
#include "dialogs/FormDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FormDialog::FormDialog(const DialogContext &context)
    : SnippetDialog(context, tr("表域"), {380, 171})
{
    QGroupBox *frame = createFrame(u"formFrame"_s);
    m_methodCombo = createComboBox(u"methodCombo"_s, {u"POST"_s, u"GET"_s}, frame);
    m_actionEdit = createLineEdit(u"actionEdit"_s, frame);
    auto *form = new QFormLayout(frame);
    form->addRow(labelFor(tr("发送到方法："), m_methodCombo, frame), m_methodCombo);
    form->addRow(labelFor(tr("发  送  到："), m_actionEdit, frame),
                 pathFieldWithBrowse(m_actionEdit, m_fileDialog));

    auto *column = new QVBoxLayout(this);
    column->addWidget(frame);
    column->addStretch(1);
    column->addWidget(createButtonRow());
}

DialogInputs::FormInput FormDialog::input() const
{
    DialogInputs::FormInput input;
    input.method = m_methodCombo->currentText();
    input.action = m_actionEdit->text();
    return input;
}

void FormDialog::setInput(const DialogInputs::FormInput &input)
{
    // A combo box that is not editable changes only if an entry matches exactly, case included:
    // "GET" selects the second entry, while "get" would leave the earlier choice standing.
    m_methodCombo->setCurrentText(input.method);
    m_actionEdit->setText(input.action);
}

QStringList FormDialog::buildPieces() const
{
    return DialogInputs::pieces(input());
}
