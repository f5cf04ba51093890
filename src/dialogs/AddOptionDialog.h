#pragma once

#include "dialogs/ChildDialog.h"

class QLineEdit;

// Collects the options of a select list for DropDownDialog, one row per confirm; the fields
// are emptied for the next row.
class AddOptionDialog : public ChildDialog
{
    Q_OBJECT

public:
    explicit AddOptionDialog(QDialog *parent);

signals:
    void rowAdded(const QString &option, const QString &value);

protected:
    void confirm() override;

private:
    QLineEdit *m_newOptionEdit;
    QLineEdit *m_newValueEdit;
};
