#pragma once

#include <QList>
#include <QRect>

namespace WindowPlacement {

// `wanted` moved (and shrunk if need be) so that it lies on one of `screens` (their available
// areas, the primary first): the screen it overlaps most, or the primary when it overlaps none,
// as after a monitor was unplugged. Unchanged when it already fits.
QRect fitted(const QRect &wanted, const QList<QRect> &screens);

} // namespace WindowPlacement
