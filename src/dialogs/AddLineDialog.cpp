/*
 * Puts one line edit into the group supplied by ChildDialog and emits its text through lineAdded
 * each time confirm() runs.
 */
#include "dialogs/AddLineDialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

AddLineDialog::AddLineDialog(QDialog *parent)
    : ChildDialog(parent, tr("添加文本"), QSize(380, 155), tr("确定")),
      m_newLineEdit(new QLineEdit(fieldGroup()))
{
    m_newLineEdit->setObjectName(u"newLineEdit"_s);
    auto *form = new QFormLayout(fieldGroup());
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->addRow(labelFor(tr("加入的文本："), m_newLineEdit), m_newLineEdit);
    addButtonRow();
}

void AddLineDialog::confirm()
{
    // There is no check for an empty field, so confirming one adds an empty line.
    emit lineAdded(m_newLineEdit->text());
}
