#pragma once

#include "dialogs/SnippetDialog.h"

class QComboBox;
class QLineEdit;

// An image with a client-side image map of one rectangular area.
class ImageDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit ImageDialog(const DialogContext &context);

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
