#pragma once

#include "dialogs/SnippetDialog.h"

class QLineEdit;

// A label element around the typed text.
class LabelDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit LabelDialog(const DialogContext &context);

protected:
    QStringList buildPieces() const override;

private:
    QLineEdit *m_labelTextEdit;
};
