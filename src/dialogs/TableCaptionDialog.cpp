/*
 * Asks for one line of caption text and has FormSnippets turn it into the pieces that the base
 * dialog inserts and previews.
 */
#include "dialogs/TableCaptionDialog.h"

#include "core/FormSnippets.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TableCaptionDialog::TableCaptionDialog(const DialogContext &context)
    : SnippetDialog(context, u"标题"_s, {380, 141})
{
    QGroupBox *frame = createFrame(u"captionFrame"_s);
    m_captionTextEdit = createLineEdit(u"captionTextEdit"_s, frame);
    auto *form = new QFormLayout(frame);
    form->addRow(labelFor(u"标题："_s, m_captionTextEdit, frame), m_captionTextEdit);

    auto *column = new QVBoxLayout(this);
    column->addWidget(frame);
    column->addStretch(1);
    column->addLayout(createButtonRow());
}

// Reads the field on each call, so the preview and the insertion both follow the current text,
// which is passed on unchanged even when empty.
QStringList TableCaptionDialog::buildPieces() const
{
    return FormSnippets::tableCaption(m_captionTextEdit->text());
}
