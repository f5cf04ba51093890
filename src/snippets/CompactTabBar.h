#pragma once

#include <QTabBar>

// A tab bar for the narrow strips of the snippet catalogue: tabs no higher than asked, and
// optionally sharing a fixed width evenly, with captions drawn centred on the whole tab
// instead of inside the style's roomy padding.
class CompactTabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit CompactTabBar(QWidget *parent = nullptr);

    // Tabs are at most this high (0: the style's height).
    void setMaximumTabHeight(int height);
    // The tabs share this width evenly (0: each tab as wide as the style makes it).
    void setSharedWidth(int width);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_maximumHeight = 0;
    int m_sharedWidth = 0;
};
