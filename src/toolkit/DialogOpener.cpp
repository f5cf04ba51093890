/*
 * Names an unnamed dialog and shows it without blocking; it must be heap-allocated, since closing
 * deletes it.
 */
#include "toolkit/DialogOpener.h"

namespace DialogOpener {

void open(QDialog *dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QString::fromLatin1(dialog->metaObject()->className()));
    dialog->open();
}

} // namespace DialogOpener
