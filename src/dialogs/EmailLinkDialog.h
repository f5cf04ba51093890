#pragma once

#include "dialogs/SnippetDialog.h"

class QLineEdit;

// A mail link: the address goes behind "mailto:", the text becomes the subject.
class EmailLinkDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit EmailLinkDialog(const DialogContext &context);

protected:
    QStringList buildPieces() const override;

private:
    QLineEdit *m_textEdit;
    QLineEdit *m_emailEdit;
};
