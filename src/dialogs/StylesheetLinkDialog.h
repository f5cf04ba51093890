#pragma once

#include "core/DialogInputs.h"
#include "dialogs/SnippetDialog.h"

class QLineEdit;

// A link to an existing style-sheet file.
class StylesheetLinkDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit StylesheetLinkDialog(const DialogContext &context);

    // The fields as one value, and filled from one (a tag being edited again).
    DialogInputs::StylesheetLinkInput input() const;
    void setInput(const DialogInputs::StylesheetLinkInput &input);

protected:
    QStringList buildPieces() const override;

private:
    QLineEdit *m_pathEdit;
    FileDialogState m_fileDialog;
};
