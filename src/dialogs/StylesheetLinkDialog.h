#pragma once

#include "dialogs/SnippetDialog.h"

class QLineEdit;

// A link to an existing style-sheet file.
class StylesheetLinkDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit StylesheetLinkDialog(const DialogContext &context);

protected:
    QStringList buildPieces() const override;

private:
    QLineEdit *m_pathEdit;
    FileDialogState m_fileDialog;
};
