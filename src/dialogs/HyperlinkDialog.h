#pragma once

#include "core/DialogInputs.h"
#include "dialogs/SnippetDialog.h"

class QComboBox;
class QLineEdit;

// A link with title and target; scheme buttons give the start of the address.
class HyperlinkDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit HyperlinkDialog(const DialogContext &context);

    // The fields as one value, and filled from one (a tag being edited again).
    DialogInputs::HyperlinkInput input() const;
    void setInput(const DialogInputs::HyperlinkInput &input);

protected:
    QStringList buildPieces() const override;

private:
    QPushButton *schemeButton(const QString &objectName, const QString &caption,
                              const QString &prefix, QWidget *parent);

    QLineEdit *m_urlEdit;
    QLineEdit *m_titleEdit;
    QComboBox *m_targetCombo;
    FileDialogState m_fileDialog;
};
