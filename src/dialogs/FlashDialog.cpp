#include "dialogs/FlashDialog.h"

#include "core/FileFilters.h"
#include "core/MediaSnippets.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

FlashDialog::FlashDialog(const DialogContext &context)
    : SnippetDialog(context, u"flash元素"_s, {382, 118})
{
    m_fileDialog.nameFilters = FileFilters::toNameFilters(FileFilters::flashFilter());

    m_pathEdit = createLineEdit(u"pathEdit"_s, this);
    auto *form = new QFormLayout;
    form->addRow(labelFor(u"flash:"_s, m_pathEdit), pathFieldWithBrowse(m_pathEdit, m_fileDialog));

    auto *column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addStretch(1);
    column->addWidget(createButtonRow());
}

QStringList FlashDialog::buildPieces() const
{
    return MediaSnippets::flash(m_pathEdit->text());
}
