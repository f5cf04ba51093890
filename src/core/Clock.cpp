/*
 * Keeps one replaceable date function in a static local; today() calls it when set, otherwise the
 * system clock.
 */
#include "core/Clock.h"

namespace Clock {

namespace {

std::function<QDate()> &source()
{
    static std::function<QDate()> current;
    return current;
}

} // namespace

QDate today()
{
    return source() ? source()() : QDate::currentDate();
}

void setSource(std::function<QDate()> replacement)
{
    source() = std::move(replacement);
}

} // namespace Clock
