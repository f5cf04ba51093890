/*
 * Asks for the path of a Flash file, typed or browsed for, and hands it as a FlashInput to the
 * shared code that makes the snippet pieces.
 */
#include "dialogs/FlashDialog.h"

#include "core/FileFilters.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

FlashDialog::FlashDialog(const DialogContext &context)
    : SnippetDialog(context, tr("flash元素"), {382, 118})
{
    // Set before m_fileDialog is passed to the browse field below, so the field receives a state
    // that already has its filters.
    m_fileDialog.nameFilters = FileFilters::toNameFilters(FileFilters::flashFilter());

    m_pathEdit = createLineEdit(u"pathEdit"_s, this);
    auto *form = new QFormLayout;
    form->addRow(labelFor(tr("flash:"), m_pathEdit), pathFieldWithBrowse(m_pathEdit, m_fileDialog));

    auto *column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addStretch(1);
    column->addWidget(createButtonRow());
}

// The path is taken exactly as it stands in the field; an empty one is passed on too.
DialogInputs::FlashInput FlashDialog::input() const
{
    DialogInputs::FlashInput input;
    input.path = m_pathEdit->text();
    return input;
}

void FlashDialog::setInput(const DialogInputs::FlashInput &input)
{
    m_pathEdit->setText(input.path);
}

QStringList FlashDialog::buildPieces() const
{
    return DialogInputs::pieces(input());
}
