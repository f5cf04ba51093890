#include "dialogs/ScriptDialog.h"

#include "core/ScriptSnippets.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

ScriptDialog::ScriptDialog(const DialogContext &context)
    : SnippetDialog(context, u"脚本设置"_s, QSize(380, 316))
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
    language->addWidget(labelFor(u"语言："_s, m_scriptLanguageCombo, group));
    language->addWidget(m_scriptLanguageCombo, 1);
    auto *fields = new QVBoxLayout(group);
    fields->addLayout(language);
    fields->addWidget(labelFor(u"内容："_s, m_scriptContentEdit, group));
    fields->addWidget(m_scriptContentEdit, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(createButtonRow());
}

QStringList ScriptDialog::buildPieces() const
{
    // A line break typed into the body is CR LF, like every line break of the snippets.
    QString body = m_scriptContentEdit->toPlainText();
    body.replace(u'\n', u"\r\n"_s);
    return ScriptSnippets::scriptBlock(m_scriptLanguageCombo->currentText(), body);
}
