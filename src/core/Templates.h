#pragma once

#include <QStringList>

// The skeletons that start-up and the New commands put into an empty editor, one insertion
// per piece.
namespace Templates {

QStringList htmlPage();
QStringList aspPage();
QStringList cssStyle();

} // namespace Templates
