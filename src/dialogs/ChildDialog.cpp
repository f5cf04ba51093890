#include "dialogs/ChildDialog.h"

#include "toolkit/DialogFocus.h"
#include "toolkit/OkCancelButtons.h"
#include "toolkit/WindowPlacement.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

ChildDialog::ChildDialog(QDialog *parent, const QString &title, QSize outerSize,
                         const QString &confirmCaption)
    : QDialog(parent), m_fieldGroup(new QGroupBox(this)), m_confirmCaption(confirmCaption)
{
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(outerSize);
    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(m_fieldGroup);
    // However the parent ends (confirm, cancel, its close box), the child goes with it.
    connect(parent, &QDialog::finished, this, &QWidget::close);
    // Beside the parent, not over it: the rows being added appear in the parent's lists.
    WindowPlacement::placeBesideParent(this);
}

void ChildDialog::addButtonRow()
{
    Q_ASSERT(!m_okButton);
    const OkCancelButtons buttons = createOkCancelButtons(
        this, [this] { confirm(); }, m_confirmCaption);
    m_okButton = buttons.ok;
    m_cancelButton = buttons.cancel;
    m_layout->addWidget(buttons.box);
}

void ChildDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    DialogFocus::focusFirstField(this);
}

QLabel *ChildDialog::labelFor(const QString &text, QWidget *field)
{
    auto *label = new QLabel(text, m_fieldGroup);
    label->setBuddy(field);
    field->setAccessibleName(text);
    return label;
}
