#pragma once

#include "dialogs/ChildDialog.h"

class QLineEdit;

// Collects the initial lines of a text area for TextFieldDialog, one line per confirm. The
// field keeps its text, so the same line can be added again at once.
class AddLineDialog : public ChildDialog
{
    Q_OBJECT

public:
    explicit AddLineDialog(QDialog *parent);

signals:
    void lineAdded(const QString &text);

protected:
    void confirm() override;

private:
    QLineEdit *m_newLineEdit;
};
