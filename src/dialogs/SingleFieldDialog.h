#pragma once

#include "dialogs/SnippetDialog.h"

class QLineEdit;

// The dialogs that ask for one text and wrap it in a tag: the named anchor, the label and the
// table caption. One class; each is a row of its table.
class SingleFieldDialog : public SnippetDialog
{
    Q_OBJECT

public:
    struct Kind
    {
        const char *objectName; // AnchorDialog, ...: how tests and screen readers find it
        const char *title;      // marked for translation, translated when shown
        QSize outerSize;
        const char *frameName;
        const char *fieldName;
        const char *label;
        QStringList (*build)(const QString &text);
    };
    static const Kind Anchor;
    static const Kind Label;
    static const Kind TableCaption;

    SingleFieldDialog(const DialogContext &context, const Kind &kind);

    QLineEdit *field() const { return m_field; }

protected:
    QStringList buildPieces() const override;

private:
    const Kind &m_kind;
    QLineEdit *m_field;
};
