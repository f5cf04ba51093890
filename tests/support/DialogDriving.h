#pragma once

#include "app/MainWindow.h"
#include "ScriptedUiServices.h"
#include "toolkit/SourceEditor.h"

#include <QtTest>

#include <QListWidget>
#include <QWidget>

// Small helpers for tests that drive dialogs through their real widgets.
namespace DialogDriving {

// The named control inside `scope`; a missing one ends the test run with its name.
template <class T> T *part(const QObject *scope, const QString &name)
{
    T *found = scope->findChild<T *>(name);
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return found;
}

inline void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

// A click that arrives like the user's own, through the widget's window, so a window that a
// modal dialog blocks does not get it.
inline void userClick(QWidget *widget)
{
    QWidget *top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(top, widget->rect().center()));
}

// Lets the dialogs closed so far finish their deferred deletion.
inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline QStringList items(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// A main window with an empty editor, from which the dialogs are opened as the user does.
struct Session
{
    ScriptedUiServices ui;
    MainWindow window{&ui};

    Session()
    {
        window.show();
        window.editor()->setWholeText(QString());
    }

    // Opens a dialog through the menu item at `item` among those of the command `id`.
    template <class Dialog> Dialog *openFromMenu(const char *id, int item = 0)
    {
        const QList<QAction *> actions = window.menuActions(QString::fromLatin1(id));
        if (item >= actions.size())
            qFatal("command %s has only %d menu items", id, int(actions.size()));
        actions.at(item)->trigger();
        return window.findChild<Dialog *>();
    }

    // Opens a dialog the way the toolbar does, through the command itself.
    template <class Dialog> Dialog *openByCommand(const char *id)
    {
        window.commands().run(QString::fromLatin1(id));
        return window.findChild<Dialog *>();
    }

    QString text() const { return window.editor()->wholeText(); }
};

} // namespace DialogDriving
