#pragma once

#include "core/DialogInputs.h"
#include "dialogs/SnippetDialog.h"

class QComboBox;
class QPlainTextEdit;

// Wraps a typed script body in a script element of the chosen (or typed) language.
class ScriptDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit ScriptDialog(const DialogContext &context);

    // The fields as one value, and filled from one (a script being edited again). A body
    // typed here breaks its lines with CR LF; a filled one keeps the breaks it came with (a
    // one-line body takes the page's).
    DialogInputs::ScriptInput input() const;
    void setInput(const DialogInputs::ScriptInput &input);

protected:
    QStringList buildPieces() const override;

private:
    QComboBox *m_scriptLanguageCombo;
    QPlainTextEdit *m_scriptContentEdit;
    QString m_lineBreak = QStringLiteral("\r\n");
    QString m_filledBody; // as it came, for a body left as it was
};
