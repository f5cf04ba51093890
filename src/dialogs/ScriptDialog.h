#pragma once

#include "dialogs/SnippetDialog.h"

class QComboBox;
class QPlainTextEdit;

// Wraps a typed script body in a script element of the chosen (or typed) language.
class ScriptDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit ScriptDialog(const DialogContext &context);

protected:
    QStringList buildPieces() const override;

private:
    QComboBox *m_scriptLanguageCombo;
    QPlainTextEdit *m_scriptContentEdit;
};
