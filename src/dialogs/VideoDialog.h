#pragma once

#include "core/DialogInputs.h"
#include "dialogs/SnippetDialog.h"

class QLineEdit;

// A video in an embed element.
class VideoDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit VideoDialog(const DialogContext &context);

    // The fields as one value, and filled from one (a tag being edited again).
    DialogInputs::VideoInput input() const;
    void setInput(const DialogInputs::VideoInput &input);

protected:
    QStringList buildPieces() const override;

private:
    QLineEdit *m_pathEdit;
    QLineEdit *m_heightEdit;
    QLineEdit *m_widthEdit;
    FileDialogState m_fileDialog;
};
