/*
 * Asks for one text and has the function named in a Kind turn it into pieces. The Kind also
 * supplies the names, size and captions, so one constructor and one buildPieces() serve the
 * anchor, the label and the table caption. Another dialog of this sort needs just another Kind.
 */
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
    "AnchorDialog",      QT_TRANSLATE_NOOP("SingleFieldDialog", "命名标记"),
    {380, 107},          "anchorFrame",
    "anchorNameEdit",    QT_TRANSLATE_NOOP("SingleFieldDialog", "标记："),
    LinkSnippets::anchor};

// A label element around the typed text.
const SingleFieldDialog::Kind SingleFieldDialog::Label{
    "LabelDialog",      QT_TRANSLATE_NOOP("SingleFieldDialog", "标签"),
    {344, 134},         "labelFrame",
    "labelTextEdit",    QT_TRANSLATE_NOOP("SingleFieldDialog", "标签："),
    FormSnippets::label};

// A table caption.
const SingleFieldDialog::Kind SingleFieldDialog::TableCaption{
    "TableCaptionDialog",
    QT_TRANSLATE_NOOP("SingleFieldDialog", "标题"),
    {380, 141},
    "captionFrame",
    "captionTextEdit",
    QT_TRANSLATE_NOOP("SingleFieldDialog", "标题："),
    FormSnippets::tableCaption};

// The dialog keeps a reference to the Kind, which must outlive it: the static ones do, a temporary
// would not. The title is translated here, at run time, in the same "SingleFieldDialog" context it
// was marked with.
SingleFieldDialog::SingleFieldDialog(const DialogContext &context, const Kind &kind)
    : SnippetDialog(context, tr(kind.title), kind.outerSize), m_kind(kind)
{
    setObjectName(QString::fromLatin1(kind.objectName));
    QGroupBox *frame = createFrame(QString::fromLatin1(kind.frameName));
    m_field = createLineEdit(QString::fromLatin1(kind.fieldName), frame);
    auto *form = new QFormLayout(frame);
    form->addRow(labelFor(tr(kind.label), m_field, frame), m_field);

    auto *column = new QVBoxLayout(this);
    column->addWidget(frame);
    column->addStretch(1);
    column->addWidget(createButtonRow());
}

// Calls the Kind's function with the text as typed, even when it is empty.
QStringList SingleFieldDialog::buildPieces() const
{
    return m_kind.build(m_field->text());
}
