/*
 * Caps tab height and evens out tab width by trimming the style's own size hints, then paints
 * shape and caption itself. The setters store their limit and call updateGeometry; the sizes
 * follow when tabSizeHint is next asked. A zero limit leaves that dimension to the style.
 */
#include "snippets/CompactTabBar.h"

#include <QStyleOptionTab>
#include <QStylePainter>

CompactTabBar::CompactTabBar(QWidget *parent) : QTabBar(parent)
{
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
}

void CompactTabBar::setMaximumTabHeight(int height)
{
    m_maximumHeight = height;
    updateGeometry();
}

void CompactTabBar::setSharedWidth(int width)
{
    m_sharedWidth = width;
    updateGeometry();
}

QSize CompactTabBar::tabSizeHint(int index) const
{
    QSize hint = QTabBar::tabSizeHint(index);
    if (m_maximumHeight > 0)
        hint.setHeight(qMin(hint.height(), m_maximumHeight));
    // The division drops its remainder, so the tabs together never exceed the shared width: 160
    // over 3 tabs gives 53 each, 159 in all.
    if (m_sharedWidth > 0 && count() > 0)
        hint.setWidth(m_sharedWidth / count());
    return hint;
}

QSize CompactTabBar::minimumTabSizeHint(int index) const
{
    // Keeps the style's own minimum from holding a tab wider than its share.
    return tabSizeHint(index);
}

void CompactTabBar::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    const int current = currentIndex();
    // The current tab last, so that its shape overlaps its neighbours as styles expect.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count(); ++i) {
            // With tab 2 of 4 current, pass 0 draws 0, 1 and 3, and pass 1 draws only 2.
            if ((i == current) != (pass == 1))
                continue;
            QStyleOptionTab option;
            initStyleOption(&option, i);
            painter.drawControl(QStyle::CE_TabBarTabShape, option);
            const QPalette::ColorRole role =
                isTabEnabled(i) ? foregroundRole() : QPalette::PlaceholderText;
            painter.setPen(palette().color(role));
            painter.drawText(option.rect, Qt::AlignCenter | Qt::TextShowMnemonic, tabText(i));
        }
    }
}
