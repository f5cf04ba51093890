#pragma once

#include "app/MainWindow.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/SourceEditor.h"

#include <QtTest>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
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

using TestKit::settle;

// Clicks the push button named `buttonName` inside `scope`.
inline void click(const QObject *scope, const QString &buttonName)
{
    click(part<QPushButton>(scope, buttonName));
}

// Key presses carrying the text, as an input method delivers Chinese (QTest::keyClicks takes
// Latin-1 only).
inline void typeText(QLineEdit *edit, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &release);
    }
}

// Empties an edit box or an editable combo box and types `text` into it.
inline void typeInto(QWidget *field, const QString &text)
{
    QLineEdit *edit = qobject_cast<QLineEdit *>(field);
    if (auto *combo = qobject_cast<QComboBox *>(field))
        edit = combo->lineEdit();
    QVERIFY2(edit, field ? qPrintable(field->objectName()) : "no field");
    edit->clear();
    typeText(edit, text);
}

// The text of the edit box or combo box named `fieldName` inside `dialog`.
inline QString textOf(const QWidget *dialog, const QString &fieldName)
{
    QWidget *field = dialog->findChild<QWidget *>(fieldName);
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->currentText();
    return QStringLiteral("<no field %1>").arg(fieldName);
}

// The dialogs of `window` that are on screen now.
inline QList<QDialog *> shownDialogs(const QWidget *window)
{
    QList<QDialog *> shown;
    for (QDialog *dialog : window->findChildren<QDialog *>()) {
        if (dialog->isVisible())
            shown << dialog;
    }
    return shown;
}

// Runs the command `id` of `window` and returns the one dialog it put on screen, else null.
inline QDialog *openDialog(MainWindow &window, const QString &id)
{
    window.commands().run(id);
    const QList<QDialog *> shown = shownDialogs(&window);
    return shown.size() == 1 ? shown.constFirst() : nullptr;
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
        TestKit::setWholeText(window.editor(), QString());
    }

    // Opens a dialog through the menu item at `item` among those of the command `id`.
    template <class Dialog> Dialog *openFromMenu(const char *id, int item = 0)
    {
        QAction *action = TestKit::menuAction(window, id, item);
        if (!action)
            qFatal("command %s has no menu item %d", id, item);
        action->trigger();
        return window.findChild<Dialog *>();
    }

    // Opens a dialog the way the toolbar does, through the command itself.
    template <class Dialog> Dialog *openByCommand(const char *id)
    {
        window.commands().run(QString::fromLatin1(id));
        return window.findChild<Dialog *>();
    }

    QString text() const { return TestKit::wholeText(window.editor()); }
};

} // namespace DialogDriving
