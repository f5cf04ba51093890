#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// Commands by stable id. Menus, the toolbar and the context menu hold ids; whatever wires a
// command registers it here once.
class CommandRegistry
{
public:
    using Handler = std::function<void()>;

    void add(const QString &id, Handler handler);
    bool contains(const QString &id) const;
    // Runs the command; false when no command has that id (yet).
    bool run(const QString &id) const;

private:
    QHash<QString, Handler> m_handlers;
};
