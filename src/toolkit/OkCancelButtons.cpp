#include "toolkit/OkCancelButtons.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

OkCancelButtons createOkCancelButtons(QDialog *dialog, std::function<void()> confirm,
                                      const QString &okCaption)
{
    OkCancelButtons buttons;
    buttons.box = new QDialogButtonBox(dialog);
    // Both as plain actions: the desktops' own button orders would put 取消 first on some of
    // them, and these dialogs keep one layout everywhere.
    buttons.ok = buttons.box->addButton(
        okCaption.isEmpty() ? QCoreApplication::translate("OkCancelButtons", "确定") : okCaption,
        QDialogButtonBox::ActionRole);
    buttons.ok->setObjectName(u"okButton"_s);
    buttons.ok->setDefault(true);
    buttons.cancel = buttons.box->addButton(QCoreApplication::translate("OkCancelButtons", "取消"),
                                            QDialogButtonBox::ActionRole);
    buttons.cancel->setObjectName(u"cancelButton"_s);
    if (confirm)
        QObject::connect(buttons.ok, &QPushButton::clicked, dialog, std::move(confirm));
    else
        QObject::connect(buttons.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}
