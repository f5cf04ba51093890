#pragma once

#include "dialogs/SnippetDialog.h"

class QComboBox;
class QLineEdit;

// A form element with its method and action.
class FormDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit FormDialog(const DialogContext &context);

protected:
    QStringList buildPieces() const override;

private:
    QComboBox *m_methodCombo;
    QLineEdit *m_actionEdit;
    FileDialogState m_fileDialog;
};
