#include "toolkit/DialogFocus.h"

#include <QLayout>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <cstdlib>

namespace DialogFocus {

namespace {

// Geometry of nested fields is only known once every layout on the way has run; a dialog
// being shown has not run the layouts of its group boxes yet.
void activateLayouts(QWidget *widget)
{
    if (QLayout *layout = widget->layout())
        layout->activate();
    for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            activateLayouts(child);
    }
}

bool isField(const QWidget *widget)
{
    if (widget->metaObject() == &QPushButton::staticMetaObject ||
        qobject_cast<const QToolButton *>(widget) || qobject_cast<const QTabBar *>(widget))
        return false;
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// Visible within its window, not merely not hidden: a page of a closed tab does not count.
bool isShown(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *w = widget; w && w != window; w = w->parentWidget()) {
        if (w->isHidden())
            return false;
    }
    return true;
}

} // namespace

QWidget *firstField(QWidget *dialog)
{
    activateLayouts(dialog);
    QWidget *first = nullptr;
    QPoint firstPos;
    for (QWidget *widget : dialog->findChildren<QWidget *>()) {
        if (widget->window() != dialog || widget->focusProxy() || !widget->isEnabled() ||
            !isShown(widget, dialog) || !isField(widget))
            continue;
        const QPoint pos = widget->mapTo(dialog, QPoint(0, 0));
        // Rows first; fields of one row whose tops differ by a few pixels are still one row.
        const bool earlier = !first || pos.y() + 4 < firstPos.y() ||
                             (std::abs(pos.y() - firstPos.y()) <= 4 && pos.x() < firstPos.x());
        if (earlier) {
            first = widget;
            firstPos = pos;
        }
    }
    return first;
}

void focusFirstField(QWidget *dialog)
{
    if (QWidget *field = firstField(dialog)) {
        field->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Nothing to fill in: the default button, so Enter and Space close the dialog.
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->isDefault() && button->window() == dialog) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

} // namespace DialogFocus
