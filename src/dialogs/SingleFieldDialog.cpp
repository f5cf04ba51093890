#include "dialogs/SingleFieldDialog.h"

#include "core/FormSnippets.h"
#include "core/LinkSnippets.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// A named anchor, the target of links to a place in the page.
const SingleFieldDialog::Kind SingleFieldDialog::Anchor{
    "AnchorDialog",   u"命名标记"_s, {380, 107},          "anchorFrame",
    "anchorNameEdit", u"标记："_s,   LinkSnippets::anchor};

// A label element around the typed text.
const SingleFieldDialog::Kind SingleFieldDialog::Label{
    "LabelDialog",   u"标签"_s,   {344, 134},         "labelFrame",
    "labelTextEdit", u"标签："_s, FormSnippets::label};

// A table caption.
const SingleFieldDialog::Kind SingleFieldDialog::TableCaption{"TableCaptionDialog",
                                                              u"标题"_s,
                                                              {380, 141},
                                                              "captionFrame",
                                                              "captionTextEdit",
                                                              u"标题："_s,
                                                              FormSnippets::tableCaption};

SingleFieldDialog::SingleFieldDialog(const DialogContext &context, const Kind &kind)
    : SnippetDialog(context, kind.title, kind.outerSize), m_kind(kind)
{
    setObjectName(QString::fromLatin1(kind.objectName));
    QGroupBox *frame = createFrame(QString::fromLatin1(kind.frameName));
    m_field = createLineEdit(QString::fromLatin1(kind.fieldName), frame);
    auto *form = new QFormLayout(frame);
    form->addRow(labelFor(kind.label, m_field, frame), m_field);

    auto *column = new QVBoxLayout(this);
    column->addWidget(frame);
    column->addStretch(1);
    column->addWidget(createButtonRow());
}

QStringList SingleFieldDialog::buildPieces() const
{
    return m_kind.build(m_field->text());
}
