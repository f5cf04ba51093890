#pragma once

#include "core/DialogInputs.h"
#include "dialogs/SnippetDialog.h"

class QComboBox;
class QLineEdit;

// A button-type input element.
class ButtonDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit ButtonDialog(const DialogContext &context);

    // The fields as one value, and filled from one (a tag being edited again).
    DialogInputs::ButtonInput input() const;
    void setInput(const DialogInputs::ButtonInput &input);

protected:
    QStringList buildPieces() const override;

private:
    QComboBox *m_buttonTypeCombo;
    QLineEdit *m_buttonNameEdit;
    QLineEdit *m_buttonValueEdit;
};
