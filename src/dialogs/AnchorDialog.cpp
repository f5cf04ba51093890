/*
 * Asks for one name and turns it into the pieces of an anchor; the constructor builds the form,
 * and buildPieces() reads the field when the pieces are wanted.
 */
#include "dialogs/AnchorDialog.h"

#include "core/LinkSnippets.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AnchorDialog::AnchorDialog(const DialogContext &context)
    : SnippetDialog(context, u"命名标记"_s, {380, 107})
{
    QGroupBox *frame = createFrame(u"anchorFrame"_s);
    m_anchorNameEdit = createLineEdit(u"anchorNameEdit"_s, frame);
    auto *form = new QFormLayout(frame);
    form->addRow(labelFor(u"标记："_s, m_anchorNameEdit, frame), m_anchorNameEdit);

    auto *column = new QVBoxLayout(this);
    column->addWidget(frame);
    column->addStretch(1);
    column->addLayout(createButtonRow());
}

QStringList AnchorDialog::buildPieces() const
{
    // The name is handed over as typed, without trimming or a check for empty input.
    return LinkSnippets::anchor(m_anchorNameEdit->text());
}
