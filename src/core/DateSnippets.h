#pragma once

#include <QDate>
#include <QStringList>

// A date text made of a weekday form and a date form, both offered for a given day.
namespace DateSnippets {

// The weekday of `day` in Chinese and in English lower case, each bare and with a comma,
// then two empty forms; the first one is chosen when the dialog opens.
QStringList weekdayForms(QDate day);
// `day` in nine forms: ISO, American with two-digit years (padded and not), dotted,
// dashed, slashed year first, Chinese and day first.
QStringList dateForms(QDate day);

// One piece: the weekday, a blank, the date.
QStringList dateText(const QString &weekday, const QString &date);

} // namespace DateSnippets
