/*
 * Picks the screen with the largest overlap, then shrinks the rectangle to it and finally shifts
 * it inside.
 */
#include "core/WindowPlacement.h"

#include <algorithm>

namespace WindowPlacement {

QRect fitted(const QRect &wanted, const QList<QRect> &screens)
{
    if (screens.isEmpty() || !wanted.isValid())
        return wanted;
    QRect screen = screens.constFirst();
    qint64 best = 0;
    for (const QRect &candidate : screens) {
        const QRect overlap = candidate.intersected(wanted);
        const qint64 area = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        if (area > best) {
            best = area;
            screen = candidate;
        }
    }
    if (screen.contains(wanted))
        return wanted;
    QRect rect = wanted;
    // Size comes before position: a rectangle wider than the screen would give clamp an upper
    // bound below its lower one.
    rect.setWidth(std::min(rect.width(), screen.width()));
    rect.setHeight(std::min(rect.height(), screen.height()));
    // QRect::right() is left + width - 1, hence the + 1: on a screen from 0 to 1919, a width of
    // 800 allows a left edge up to 1120.
    rect.moveLeft(std::clamp(rect.left(), screen.left(), screen.right() - rect.width() + 1));
    rect.moveTop(std::clamp(rect.top(), screen.top(), screen.bottom() - rect.height() + 1));
    return rect;
}

} // namespace WindowPlacement
