#pragma once

#include "dialogs/SnippetDialog.h"

class QLineEdit;

// Background music played by the page, with a repeat count.
class BackgroundSoundDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit BackgroundSoundDialog(const DialogContext &context);

protected:
    QStringList buildPieces() const override;

private:
    QLineEdit *m_pathEdit;
    QLineEdit *m_loopCountEdit;
    FileDialogState m_fileDialog;
};
