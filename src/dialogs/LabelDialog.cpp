/*
 * Asks for one text and has FormSnippets::label() make the pieces to insert from it, at the moment
 * buildPieces() is called.
 */
#include "dialogs/LabelDialog.h"

#include "core/FormSnippets.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LabelDialog::LabelDialog(const DialogContext &context)
    : SnippetDialog(context, u"标签"_s, {344, 134})
{
    QGroupBox *frame = createFrame(u"labelFrame"_s);
    m_labelTextEdit = createLineEdit(u"labelTextEdit"_s, frame);
    auto *form = new QFormLayout(frame);
    form->addRow(labelFor(u"标签："_s, m_labelTextEdit, frame), m_labelTextEdit);

    auto *column = new QVBoxLayout(this);
    column->addWidget(frame);
    column->addStretch(1);
    column->addLayout(createButtonRow());
}

// The text goes on as typed: surrounding spaces are kept and an empty field passes an empty
// string.
QStringList LabelDialog::buildPieces() const
{
    return FormSnippets::label(m_labelTextEdit->text());
}
