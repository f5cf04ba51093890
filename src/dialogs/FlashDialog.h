#pragma once

#include "dialogs/SnippetDialog.h"

class QLineEdit;

// A Flash movie: an object element with a matching embed element inside it.
class FlashDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit FlashDialog(const DialogContext &context);

protected:
    QStringList buildPieces() const override;

private:
    QLineEdit *m_pathEdit;
    FileDialogState m_fileDialog;
};
