#pragma once

#include <QStringList>
#include <QStringView>

// The keyword lists of the reference panel: constant items, shown in this order (unsorted).
namespace KeywordTable {

enum Page
{
    Vb,
    Html,
    Ihtml,
    Asp,
    PageCount
};

// The address of the html list's mail-link item, for the author to overwrite.
inline constexpr QStringView SampleMailAddress = u"someone@example.com";

const QStringList &items(Page page);

} // namespace KeywordTable
