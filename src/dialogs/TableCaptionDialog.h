/*
 * Declares a snippet dialog with one text field, whose content becomes a table caption.
 */
#pragma once

#include "dialogs/SnippetDialog.h"

class QLineEdit;

// A table caption.
class TableCaptionDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit TableCaptionDialog(const DialogContext &context);

protected:
    QStringList buildPieces() const override;

private:
    QLineEdit *m_captionTextEdit;
};
