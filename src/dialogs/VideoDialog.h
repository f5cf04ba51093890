#pragma once

#include "dialogs/SnippetDialog.h"

class QLineEdit;

// A video in an embed element.
class VideoDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit VideoDialog(const DialogContext &context);

protected:
    QStringList buildPieces() const override;

private:
    QLineEdit *m_pathEdit;
    QLineEdit *m_heightEdit;
    QLineEdit *m_widthEdit;
    FileDialogState m_fileDialog;
};
