#pragma once

#include "app/MainWindow.h"
#include "toolkit/SourceEditor.h"

#include <QtTest>

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QStringEncoder>
#include <QWidget>

// What every widget test shares: the editor's text, menu look-ups, GBK bytes, deferred
// deletion and opt-in screenshots.
namespace TestKit {

// A file's bytes, or "<unreadable>" so a comparison names the failure.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The editor's whole text as a string.
inline QString wholeText(const SourceEditor *editor)
{
    return QString::fromUtf8(editor->utf8Text());
}

// Replaces the whole text as one undoable change, reported like any other.
inline void setWholeText(SourceEditor *editor, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    editor->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    editor->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<uintptr_t>(bytes.size()),
                          bytes.constData());
    editor->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
    editor->settle();
}

// Characters in the editor's selection.
inline int selectionLength(const SourceEditor *editor)
{
    return int(
        editor->SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS,
                              editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART),
                              editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)));
}

// The GBK bytes of a text that has them all.
inline QByteArray gbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        qFatal("%s has no GBK bytes", qPrintable(text));
    return bytes;
}

// Lets the widgets closed so far finish their deferred deletion.
inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The menu item at `item` among those of the command `id`; null when there is none.
inline QAction *menuAction(const MainWindow &window, const char *id, int item = 0)
{
    const QList<QAction *> actions = window.menuActions(QString::fromLatin1(id));
    return item < actions.size() ? actions.at(item) : nullptr;
}

// Chooses the command's first menu item, as a click on it does.
inline void trigger(const MainWindow &window, const char *id)
{
    QAction *action = menuAction(window, id);
    QVERIFY2(action, id);
    action->trigger();
}

// The menu bar's item at a path of captions (top-level captions without their padding).
inline QAction *menuItem(const MainWindow &window, const QStringList &path)
{
    QList<QAction *> actions = window.menuBar()->actions();
    QAction *found = nullptr;
    for (const QString &caption : path) {
        found = nullptr;
        for (QAction *action : actions) {
            if (action->text().trimmed() == caption) {
                found = action;
                break;
            }
        }
        if (!found)
            return nullptr;
        if (QMenu *menu = found->menu())
            actions = menu->actions();
    }
    return found;
}

// What a screen reader reads of `object`: its name, its value or its description.
inline QString heard(QObject *object, QAccessible::Text what = QAccessible::Name)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(object);
    return a ? a->text(what) : QStringLiteral("<no accessible interface>");
}

// Saves a picture of `widget` as <name>.png, only into the folder that
// PAGEWICK_TEST_SCREENSHOTS names: a look for the developer, never a test's output.
inline void screenshot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("PAGEWICK_TEST_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

} // namespace TestKit
