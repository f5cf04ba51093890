#pragma once

#include "core/DialogInputs.h"
#include "dialogs/SnippetDialog.h"

class QLineEdit;

// A mail link: the address goes behind "mailto:", the text becomes the subject.
class EmailLinkDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit EmailLinkDialog(const DialogContext &context);

    // The fields as one value, and filled from one (a tag being edited again).
    DialogInputs::EmailLinkInput input() const;
    void setInput(const DialogInputs::EmailLinkInput &input);

protected:
    QStringList buildPieces() const override;

private:
    QLineEdit *m_textEdit;
    QLineEdit *m_emailEdit;
};
