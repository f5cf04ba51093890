/*
 * Lets the user try background colours on the live editor. The confirm handler reads the picker
 * and sets the colour on the editor from the context directly, so this dialog holds no pending
 * state and no earlier colour to return to. The context's editor must therefore outlive the
 * dialog.
 */
#include "dialogs/EditorBackgroundDialog.h"

#include "toolkit/ColourButton.h"
#include "toolkit/DialogFocus.h"
#include "toolkit/OkCancelButtons.h"
#include "toolkit/SourceEditor.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

EditorBackgroundDialog::EditorBackgroundDialog(const DialogContext &context)
    : QDialog(context.window), m_context(context)
{
    setObjectName(u"EditorBackgroundDialog"_s);
    setWindowTitle(tr("背景设置"));
    // The dialog deletes itself when closed, so it must be created with new, and a plain pointer
    // to it is dead after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(DesignSize);

    auto *frame = new QGroupBox(this);
    frame->setObjectName(u"backgroundFrame"_s);
    m_picker = new ColourButton(context.ui, defaultColour(), frame);
    m_picker->setObjectName(u"backgroundColourPicker"_s);
    m_picker->setDialogTitle(tr("背景颜色"));
    auto *label = new QLabel(tr("编辑区背景设置："), frame);
    label->setBuddy(m_picker);
    // Taken from the label, so the visible text and the picker's caption cannot drift apart when
    // the wording changes.
    m_picker->setCaption(label->text());
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(16, 16, 16, 16);
    row->addWidget(label);
    row->addWidget(m_picker, 1);

    // 确定 applies the colour and leaves the dialog open to try another.
    const OkCancelButtons buttons = createOkCancelButtons(
        this, [this] { m_context.editor->setBackgroundColour(m_picker->colour()); });
    m_okButton = buttons.ok;
    m_cancelButton = buttons.cancel;

    auto *column = new QVBoxLayout(this);
    column->addWidget(frame, 1);
    column->addWidget(buttons.box);
}

void EditorBackgroundDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Done here and not in the constructor, so the focus is set again each time the dialog is
    // shown.
    DialogFocus::focusFirstField(this);
}

QColor EditorBackgroundDialog::defaultColour()
{
    return Qt::white; // the editor's own paper: "确定" at once gives back the usual look
}
