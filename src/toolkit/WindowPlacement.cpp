/*
 * Works out where a child window goes next to its parent and moves it there. placeBesideParent
 * gathers the frame sizes and the free area of the parent's screen, beside picks a corner by
 * arithmetic on rectangles alone, and keptInside is its fallback when no side has room. No state
 * is kept between calls.
 */
#include "toolkit/WindowPlacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace WindowPlacement {

namespace {

constexpr int Gap = 8;

// The inner max keeps the upper bound from dropping below the lower one, which std::clamp
// requires. A window larger than the area therefore starts at its left or top edge.
QPoint keptInside(QPoint corner, QSize size, const QRect &available)
{
    const int x = std::clamp(corner.x(), available.left(),
                             std::max(available.left(), available.right() + 1 - size.width()));
    const int y = std::clamp(corner.y(), available.top(),
                             std::max(available.top(), available.bottom() + 1 - size.height()));
    return {x, y};
}

} // namespace

QPoint beside(const QRect &parent, QSize size, const QRect &available)
{
    const int alignedY =
        std::clamp(parent.top(), available.top(),
                   std::max(available.top(), available.bottom() + 1 - size.height()));
    const int alignedX =
        std::clamp(parent.left(), available.left(),
                   std::max(available.left(), available.right() + 1 - size.width()));
    // QRect::right() is left + width - 1, hence the + 1: a parent at x 100 and 400 wide gives 499
    // + 1 + 8 = 508.
    const QPoint candidates[] = {
        {parent.right() + 1 + Gap, alignedY},           // right
        {alignedX, parent.bottom() + 1 + Gap},          // below
        {parent.left() - Gap - size.width(), alignedY}, // left
        {alignedX, parent.top() - Gap - size.height()}, // above
    };
    for (const QPoint &corner : candidates) {
        if (available.contains(QRect(corner, size)))
            return corner;
    }
    return keptInside(candidates[0], size, available);
}

void placeBesideParent(QWidget *child)
{
    const QWidget *parent = child->parentWidget() ? child->parentWidget()->window() : nullptr;
    // With no visible parent the child keeps its position.
    if (!parent || !parent->isVisible())
        return;
    QScreen *screen = parent->screen();
    if (!screen)
        return;
    // The child has no frame before it is shown; the parent's frame tells how thick it will be.
    const QRect parentFrame = parent->frameGeometry();
    const QSize decoration = parentFrame.size() - parent->geometry().size();
    const QSize frameSize = child->size() + decoration;
    const QPoint corner = beside(parentFrame, frameSize, screen->availableGeometry());
    child->move(corner); // a window's position is that of its frame
}

} // namespace WindowPlacement
