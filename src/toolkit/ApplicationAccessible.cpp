/*
 * Replaces Qt's accessible object for the application with one that also lists open pop-ups.
 * install registers a factory and swaps out an interface made earlier. The three child methods
 * share one numbering, Qt's own children first and the pop-ups after them. The pop-ups are
 * gathered afresh on each call, so indexes shift as menus open and close.
 */
#include "toolkit/ApplicationAccessible.h"

#include <QApplication>
#include <QWidget>

namespace {

QAccessibleInterface *factory(const QString &, QObject *object)
{
    // The null test matters while no application exists, when qApp is null too. A null result lets
    // Qt try its other factories.
    if (object && object == qApp)
        return new ApplicationAccessible;
    return nullptr;
}

} // namespace

void ApplicationAccessible::install()
{
    static bool installed = false;
    // Without an application the flag stays unset, so a later call can still install.
    if (installed || !qApp)
        return;
    installed = true;
    QAccessible::installFactory(factory);
    // Qt's own may have been made already: it gives way to this one.
    QAccessibleInterface *current = QAccessible::queryAccessibleInterface(qApp);
    // Qt caches interfaces, so the new factory alone would not affect one already made. Deleting
    // it empties the cache entry, and the next query builds ours.
    if (current && !dynamic_cast<ApplicationAccessible *>(current)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
        QAccessible::queryAccessibleInterface(qApp);
    }
}

QList<QAccessibleInterface *> ApplicationAccessible::openPopups() const
{
    QList<QAccessibleInterface *> popups;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowType() != Qt::Popup || !widget->isVisible())
            continue;
        QAccessibleInterface *popup = QAccessible::queryAccessibleInterface(widget);
        // A sub-menu names the item it opens from as its parent, and stays there.
        if (popup && popup->parent() == this)
            popups << popup;
    }
    return popups;
}

int ApplicationAccessible::childCount() const
{
    return QAccessibleApplication::childCount() + int(openPopups().size());
}

QAccessibleInterface *ApplicationAccessible::child(int index) const
{
    const int windows = QAccessibleApplication::childCount();
    if (index < windows)
        return QAccessibleApplication::child(index);
    // With 2 windows, index 2 is the first pop-up; past the last one, value gives null.
    return openPopups().value(index - windows);
}

int ApplicationAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const int index = QAccessibleApplication::indexOfChild(child);
    if (index >= 0)
        return index;
    const int popup = int(openPopups().indexOf(const_cast<QAccessibleInterface *>(child)));
    // The inverse of child: the first pop-up after 2 windows reports 2, and an unknown child -1.
    return popup < 0 ? -1 : QAccessibleApplication::childCount() + popup;
}
