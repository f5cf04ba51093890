#pragma once

#include <QDate>

#include <functional>

// The one place the program asks what day it is, so that tests can pin the date.
namespace Clock {

QDate today();

// Replaces the system clock; an empty function restores it.
void setSource(std::function<QDate()> source);

} // namespace Clock
