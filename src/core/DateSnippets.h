#pragma once

#include <QStringList>

// A date text made of a weekday form and a date form, both fixed sample texts: no date is
// computed.
namespace DateSnippets {

// The weekday forms offered, the first one chosen when the dialog opens.
QStringList weekdayForms();
QStringList dateForms();

// One piece: the weekday, a blank, the date.
QStringList dateText(const QString &weekday, const QString &date);

} // namespace DateSnippets
