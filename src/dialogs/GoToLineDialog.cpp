/*
 * Asks for a line number and moves the editor to that line. The constructor takes the line count
 * and the caret line from the editor once, and accept() hands the chosen number back before the
 * dialog closes.
 */
#include "dialogs/GoToLineDialog.h"

#include "toolkit/OkCancelButtons.h"
#include "toolkit/SourceEditor.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

using namespace Qt::StringLiterals;

GoToLineDialog::GoToLineDialog(SourceEditor *editor, QWidget *parent)
    : QDialog(parent), m_editor(editor)
{
    setObjectName(u"GoToLineDialog"_s);
    setWindowTitle(tr("转到行"));
    const int lines = editor->lineCount();
    auto *form = new QFormLayout(this);
    auto *label = new QLabel(tr("行号（1 - %1）：").arg(lines), this);
    m_lineSpin = new QSpinBox(this);
    m_lineSpin->setObjectName(u"lineSpin"_s);
    m_lineSpin->setAccessibleName(tr("行号"));
    m_lineSpin->setRange(1, lines);
    m_lineSpin->setValue(editor->caretLine());
    m_lineSpin->selectAll();
    label->setBuddy(m_lineSpin);
    form->addRow(label, m_lineSpin);

    QDialogButtonBox *buttons = createOkCancelButtons(this).box;
    form->addRow(buttons);
    m_lineSpin->setFocus();
}

void GoToLineDialog::accept()
{
    // Text still being typed is turned into a value first, within the range set above, so value()
    // doesn't return an earlier number.
    m_lineSpin->interpretText();
    m_editor->showLine(m_lineSpin->value());
    m_editor->setFocus();
    QDialog::accept();
}
