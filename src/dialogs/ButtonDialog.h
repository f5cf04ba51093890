#pragma once

#include "dialogs/SnippetDialog.h"

class QComboBox;
class QLineEdit;

// A button-type input element.
class ButtonDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit ButtonDialog(const DialogContext &context);

protected:
    QStringList buildPieces() const override;

private:
    QComboBox *m_buttonTypeCombo;
    QLineEdit *m_buttonNameEdit;
    QLineEdit *m_buttonValueEdit;
};
