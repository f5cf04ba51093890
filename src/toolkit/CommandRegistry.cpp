/*
 * Keeps commands in a hash by id and runs or checks them by lookup. Unknown ids are reported
 * through the return value, except in require, which complains itself.
 */
#include "toolkit/CommandRegistry.h"

#include <QtGlobal>

void CommandRegistry::add(Command command)
{
    // Ids must be unique. Where asserts are compiled out, a second command under the same id
    // replaces the first.
    Q_ASSERT_X(!m_commands.contains(command.id), "CommandRegistry::add", qPrintable(command.id));
    // Copied out first, because the command that holds the id is moved from in the next statement.
    const QString id = command.id;
    m_commands.insert(id, std::move(command));
}

const Command *CommandRegistry::find(const QString &id) const
{
    const auto it = m_commands.constFind(id);
    // The pointer leads into the hash, so it should not be kept across a later add.
    return it == m_commands.constEnd() ? nullptr : &*it;
}

bool CommandRegistry::run(const QString &id) const
{
    const Command *command = find(id);
    if (!command)
        return false;
    command->handler();
    return true;
}

QStringList CommandRegistry::missing(const QStringList &ids) const
{
    QStringList unknown;
    for (const QString &id : ids) {
        if (!m_commands.contains(id))
            unknown << id;
    }
    return unknown;
}

void CommandRegistry::require(const QString &id) const
{
    if (m_commands.contains(id))
        return;
    Q_ASSERT_X(false, "CommandRegistry::require", qPrintable(QStringLiteral("no command ") + id));
    qCritical("No command is registered under the id %s", qPrintable(id));
}
