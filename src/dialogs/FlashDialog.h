#pragma once

#include "core/DialogInputs.h"
#include "dialogs/SnippetDialog.h"

class QLineEdit;

// A Flash movie: an object element with a matching embed element inside it.
class FlashDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit FlashDialog(const DialogContext &context);

    // The fields as one value, and filled from one (a tag being edited again).
    DialogInputs::FlashInput input() const;
    void setInput(const DialogInputs::FlashInput &input);

protected:
    QStringList buildPieces() const override;

private:
    QLineEdit *m_pathEdit;
    FileDialogState m_fileDialog;
};
