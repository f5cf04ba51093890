#pragma once

#include <QString>
#include <QStringList>

// What the browser engine needs before it may start. When one of these is missing the engine
// does not report it: it ends the whole process, and with it every unsaved edit. So the
// preview asks here first, and shows the reason in place of the page instead.
namespace PreviewEngineCheck {

// Why the engine must not start; empty when it may.
struct Problem
{
    // "…无法启动预览：", followed by the reason.
    QString headline;
    QString reason;

    bool isEmpty() const { return reason.isEmpty(); }
};

// What the check looks at, gathered by currentFacts().
struct Facts
{
    // Root, or user ids that differ (a set-user-id start): the engine refuses its sandbox to
    // both alike.
    bool privileged = false;
    // QTWEBENGINE_DISABLE_SANDBOX is set, to anything.
    bool sandboxVariable = false;
    // The engine's own switches, as engineFlags() reads them.
    QStringList flags;
    // The engine's helper program and its resource folder, where found (empty: not found),
    // and where they were looked for.
    QString helper;
    QStringList helperSearched;
    QString resources;
    QStringList resourcesSearched;
};

// The switches the engine takes: those of QTWEBENGINE_CHROMIUM_FLAGS when it is set (a blank
// separates them, double quotes keep blanks), else the program's arguments after
// "--webEngineArgs"; `arguments` starts with the program.
QStringList engineFlags(const QStringList &arguments, bool flagsVariableSet,
                        const QString &flagsVariable);

// Whether `flags` hold the switch `name` (given without dashes), as "--name", "-name" or
// "--name=value".
bool hasSwitch(const QStringList &flags, QStringView name);

Problem check(const Facts &facts);

// The facts of this process.
Facts currentFacts();

} // namespace PreviewEngineCheck
