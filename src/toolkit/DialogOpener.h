#pragma once

#include <QDialog>
#include <QPointer>

// How the program opens its dialogs: each one freshly built and deleted on close.
namespace DialogOpener {

// Opens a dialog window-modal over its parent, without a nested event loop. A dialog without
// a name of its own is named after its class (HyperlinkDialog, ImageDialog, ...).
void open(QDialog *dialog);

// Keeps one child dialog of a kind beside the dialog that feeds it: builds and shows it when
// none is open, otherwise brings the open one to the front. Child dialogs are not modal.
template <class Child, class Create> Child *showChild(QPointer<Child> &open, Create create)
{
    if (!open) {
        open = create();
        open->setAttribute(Qt::WA_DeleteOnClose);
        open->setModal(false);
    }
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

} // namespace DialogOpener
