#include "dialogs/ChildDialog.h"

#include "toolkit/DialogFocus.h"
#include "toolkit/WindowPlacement.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

ChildDialog::ChildDialog(QDialog *parent, const QString &title, QSize outerSize,
                         const QString &confirmCaption)
    : QDialog(parent), m_fieldGroup(new QGroupBox(this)),
      m_okButton(new QPushButton(confirmCaption, this)),
      m_cancelButton(new QPushButton(u"取消"_s, this))
{
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(outerSize);
    m_okButton->setObjectName(u"okButton"_s);
    m_okButton->setDefault(true);
    m_cancelButton->setObjectName(u"cancelButton"_s);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fieldGroup);
    layout->addLayout(buttons);

    connect(m_okButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // However the parent ends (confirm, cancel, its close box), the child goes with it.
    connect(parent, &QDialog::finished, this, &QWidget::close);
    // Beside the parent, not over it: the rows being added appear in the parent's lists.
    WindowPlacement::placeBesideParent(this);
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
