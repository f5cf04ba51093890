/*
 * Collects the address and subject of a mail link in two line edits. input() and setInput() are
 * mirror images, so a value written in and read back without editing keeps each text in its field,
 * and buildPieces() uses the same input() for the snippet.
 */
#include "dialogs/EmailLinkDialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

EmailLinkDialog::EmailLinkDialog(const DialogContext &context)
    : SnippetDialog(context, tr("E-mail连接"), {380, 161})
{
    QGroupBox *frame = createFrame(u"emailFrame"_s);
    m_textEdit = createLineEdit(u"textEdit"_s, frame);
    m_emailEdit = createLineEdit(u"emailEdit"_s, frame);
    auto *form = new QFormLayout(frame);
    form->addRow(labelFor(tr("文本："), m_textEdit, frame), m_textEdit);
    form->addRow(labelFor(tr("E-mail："), m_emailEdit, frame), m_emailEdit);

    auto *column = new QVBoxLayout(this);
    column->addWidget(frame);
    column->addStretch(1);
    column->addWidget(createButtonRow());
}

// The texts are passed on as typed, with no trimming or check of the address, so both may be
// empty.
DialogInputs::EmailLinkInput EmailLinkDialog::input() const
{
    // The field labelled as the address is the address; the text names the mail's subject.
    DialogInputs::EmailLinkInput input;
    input.address = m_emailEdit->text();
    input.subject = m_textEdit->text();
    return input;
}

// The pairing of fields has to stay the reverse of input(); changing one alone would swap address
// and subject when a link is edited again.
void EmailLinkDialog::setInput(const DialogInputs::EmailLinkInput &input)
{
    m_emailEdit->setText(input.address);
    m_textEdit->setText(input.subject);
}

QStringList EmailLinkDialog::buildPieces() const
{
    return DialogInputs::pieces(input());
}
