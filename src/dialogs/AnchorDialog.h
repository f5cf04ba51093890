#pragma once

#include "dialogs/SnippetDialog.h"

class QLineEdit;

// A named anchor, the target of links to a place in the page.
class AnchorDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit AnchorDialog(const DialogContext &context);

protected:
    QStringList buildPieces() const override;

private:
    QLineEdit *m_anchorNameEdit;
};
