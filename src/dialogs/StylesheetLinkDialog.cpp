/*
 * Puts a single path field with a browse button into the shared snippet dialog and turns the path
 * into pieces through DialogInputs. The input and setInput pair lets a caller prefill the field
 * and read it back.
 */
#include "dialogs/StylesheetLinkDialog.h"

#include "core/FileFilters.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

StylesheetLinkDialog::StylesheetLinkDialog(const DialogContext &context)
    : SnippetDialog(context, tr("加入已有的css"), {380, 120})
{
    // The browse button refers to m_fileDialog itself, so the filters and the last chosen path
    // stay together in this member while the dialog lives.
    m_fileDialog.nameFilters = FileFilters::toNameFilters(FileFilters::stylesheetFilter());

    QGroupBox *frame = createFrame(u"stylesheetFrame"_s);
    m_pathEdit = createLineEdit(u"pathEdit"_s, frame);
    auto *form = new QFormLayout(frame);
    form->addRow(labelFor(tr("css:"), m_pathEdit, frame),
                 pathFieldWithBrowse(m_pathEdit, m_fileDialog));

    auto *column = new QVBoxLayout(this);
    column->addWidget(frame);
    column->addStretch(1);
    column->addWidget(createButtonRow());
}

DialogInputs::StylesheetLinkInput StylesheetLinkDialog::input() const
{
    DialogInputs::StylesheetLinkInput input;
    input.path = m_pathEdit->text();
    return input;
}

void StylesheetLinkDialog::setInput(const DialogInputs::StylesheetLinkInput &input)
{
    m_pathEdit->setText(input.path);
}

// Goes through input(), so the inserted pieces and the value callers read come from the same field
// state.
QStringList StylesheetLinkDialog::buildPieces() const
{
    return DialogInputs::pieces(input());
}
