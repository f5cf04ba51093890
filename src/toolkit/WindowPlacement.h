#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a small helper window goes so that it leaves its parent window in sight.
namespace WindowPlacement {

// The top-left corner for a window of `size` beside `parent` (both frames, screen
// coordinates): right of it, else below, else left, else above, whichever first fits whole
// inside `available`; when none does, right of it pushed back onto the screen.
QPoint beside(const QRect &parent, QSize size, const QRect &available);

// Moves the not yet shown `child` beside its parent window on the parent's screen.
void placeBesideParent(QWidget *child);

} // namespace WindowPlacement
