/*
 * Puts two line edits into the group supplied by ChildDialog; each confirm() emits them as one row
 * and resets the form.
 */
#include "dialogs/AddOptionDialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

AddOptionDialog::AddOptionDialog(QDialog *parent)
    : ChildDialog(parent, tr("添加"), QSize(309, 197), tr("添加")),
      m_newOptionEdit(new QLineEdit(fieldGroup())), m_newValueEdit(new QLineEdit(fieldGroup()))
{
    m_newOptionEdit->setObjectName(u"newOptionEdit"_s);
    m_newValueEdit->setObjectName(u"newValueEdit"_s);
    auto *form = new QFormLayout(fieldGroup());
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->addRow(labelFor(tr("选项："), m_newOptionEdit), m_newOptionEdit);
    form->addRow(labelFor(tr("指定值："), m_newValueEdit), m_newValueEdit);
    addButtonRow();
}

void AddOptionDialog::confirm()
{
    // The signal has to go out before the fields are cleared, or the receiver would get two empty
    // strings. Empty fields are passed on as they are.
    emit rowAdded(m_newOptionEdit->text(), m_newValueEdit->text());
    m_newValueEdit->clear();
    m_newOptionEdit->clear();
    m_newOptionEdit->setFocus(); // ready to type the next row
}
