#pragma once

#include "core/DialogInputs.h"
#include "dialogs/SnippetDialog.h"

class QComboBox;
class QLineEdit;

// An image with a client-side image map of one rectangular area.
class ImageDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit ImageDialog(const DialogContext &context);

    // The fields as one value, and filled from one (a tag being edited again).
    DialogInputs::ImageInput input() const;
    void setInput(const DialogInputs::ImageInput &input);

protected:
    QStringList buildPieces() const override;

private:
    QLineEdit *m_pathEdit;
    QLineEdit *m_widthEdit;
    QLineEdit *m_heightEdit;
    QComboBox *m_alignCombo;
    QLineEdit *m_borderEdit;
    QLineEdit *m_altEdit;
    QLineEdit *m_mapNameEdit;
    FileDialogState m_fileDialog;
};
