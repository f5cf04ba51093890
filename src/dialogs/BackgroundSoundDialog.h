#pragma once

#include "core/DialogInputs.h"
#include "dialogs/SnippetDialog.h"

class QLineEdit;

// Background music played by the page, with a repeat count.
class BackgroundSoundDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit BackgroundSoundDialog(const DialogContext &context);

    // The fields as one value, and filled from one (a tag being edited again).
    DialogInputs::BackgroundSoundInput input() const;
    void setInput(const DialogInputs::BackgroundSoundInput &input);

protected:
    QStringList buildPieces() const override;

private:
    QLineEdit *m_pathEdit;
    QLineEdit *m_loopCountEdit;
    FileDialogState m_fileDialog;
};
