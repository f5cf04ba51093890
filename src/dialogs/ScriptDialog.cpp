/*
 * Edits a script's language and body while keeping the body's line breaks. The text field works
 * with '\n' alone, so setInput() remembers the original body and its kind of break, and input()
 * puts them back. buildPieces() uses input(), so the inserted script has the same breaks.
 */
#include "dialogs/ScriptDialog.h"

#include "core/ScriptSnippets.h"
#include "core/TextEncoding.h"
#include "toolkit/SourceEditor.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

ScriptDialog::ScriptDialog(const DialogContext &context)
    : SnippetDialog(context, tr("脚本设置"), QSize(380, 316))
{
    auto *group = new QGroupBox(this);
    m_scriptLanguageCombo =
        createComboBox(u"scriptLanguageCombo"_s, ScriptSnippets::languages(), group);
    m_scriptLanguageCombo->setCurrentIndex(0);
    m_scriptContentEdit = new QPlainTextEdit(group);
    m_scriptContentEdit->setObjectName(u"scriptContentEdit"_s);
    m_scriptContentEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_scriptContentEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto *language = new QHBoxLayout;
    language->addWidget(labelFor(tr("语言："), m_scriptLanguageCombo, group));
    language->addWidget(m_scriptLanguageCombo, 1);
    auto *fields = new QVBoxLayout(group);
    fields->addLayout(language);
    fields->addWidget(labelFor(tr("内容："), m_scriptContentEdit, group));
    fields->addWidget(m_scriptContentEdit, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(createButtonRow());
}

namespace {

// The text as the body field shows it: every line break a '\n'.
QString withNewlines(QString body)
{
    // CR LF must go first: "a\r\nb\rc" becomes "a\nb\nc", whereas replacing the single '\r' first
    // would turn the CR LF into two line breaks.
    return body.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
}

} // namespace

DialogInputs::ScriptInput ScriptDialog::input() const
{
    QString body = m_scriptContentEdit->toPlainText();
    // A null m_filledBody means setInput() was never called. Otherwise "a\r\nb\nc" comes back
    // exactly so if left alone, but once a letter is added both of its breaks become m_lineBreak.
    if (!m_filledBody.isNull() && body == withNewlines(m_filledBody))
        body = m_filledBody; // untouched: its bytes stay, mixed line breaks and all
    else
        body.replace(u'\n', m_lineBreak);
    return {m_scriptLanguageCombo->currentText(), body};
}

void ScriptDialog::setInput(const DialogInputs::ScriptInput &input)
{
    m_scriptLanguageCombo->setCurrentText(input.language);
    // Null is reserved for "never filled", so a null body is stored as an empty one.
    m_filledBody = input.body.isNull() ? u""_s : input.body;
    // A body with breaks decides for itself. With neither a break nor an editor, m_lineBreak stays
    // as it was, at first CR LF.
    if (input.body.contains(u'\n') || input.body.contains(u'\r'))
        m_lineBreak = Encodings::lineBreakText(Encodings::detectLineEnding(input.body.toUtf8()));
    else if (context().editor) // a one-line body: lines typed now break as the page's do
        m_lineBreak = Encodings::lineBreakText(context().editor->lineEnding());
    m_scriptContentEdit->setPlainText(withNewlines(input.body));
}

QStringList ScriptDialog::buildPieces() const
{
    return DialogInputs::pieces(input());
}
