#pragma once

#include "core/DialogInputs.h"
#include "dialogs/SnippetDialog.h"

class QComboBox;
class QLineEdit;

// A form element with its method and action.
class FormDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit FormDialog(const DialogContext &context);

    // The fields as one value, and filled from one (a tag being edited again).
    DialogInputs::FormInput input() const;
    void setInput(const DialogInputs::FormInput &input);

protected:
    QStringList buildPieces() const override;

private:
    QComboBox *m_methodCombo;
    QLineEdit *m_actionEdit;
    FileDialogState m_fileDialog;
};
