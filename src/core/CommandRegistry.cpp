/*
 * Maps ids to handlers in a hash; add asserts in debug builds that the id is new, because
 * inserting again would replace the handler.
 */
#include "core/CommandRegistry.h"

void CommandRegistry::add(const QString &id, Handler handler)
{
    Q_ASSERT_X(!m_handlers.contains(id), "CommandRegistry::add", qPrintable(id));
    m_handlers.insert(id, std::move(handler));
}

bool CommandRegistry::contains(const QString &id) const
{
    return m_handlers.contains(id);
}

bool CommandRegistry::run(const QString &id) const
{
    const auto it = m_handlers.constFind(id);
    if (it == m_handlers.constEnd())
        return false;
    (*it)();
    return true;
}
