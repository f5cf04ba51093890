#pragma once

#include <QList>
#include <QStringList>

// A select element (drop-down or multiple-choice list) with its options.
namespace SelectListSnippets {

struct Option
{
    QString value; // what the form sends
    QString text;  // what the list shows

    friend bool operator==(const Option &, const Option &) = default;
};

// The start tag line (size 8 and "multiple" for a multiple-choice list, else size 1), one
// piece per option, then the end tag. The shown text stands between double quotes.
QStringList selectList(const QString &name, bool multiple, const QList<Option> &options);

} // namespace SelectListSnippets
