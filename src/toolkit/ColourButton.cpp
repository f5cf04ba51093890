/*
 * Shows a colour as swatch, text and accessible name, and lets a click change it through the UI
 * services. The constructor, outside callers and the dialog all go through setColour, which keeps
 * the three in step.
 */
#include "toolkit/ColourButton.h"

#include "toolkit/UiServices.h"

#include <QPainter>
#include <QPixmap>

using namespace Qt::StringLiterals;

ColourButton::ColourButton(UiServices *ui, const QColor &colour, QWidget *parent)
    : QPushButton(parent), m_ui(ui), m_dialogTitle(tr("颜色"))
{
    setIconSize(QSize(32, 14));
    setColour(colour);
    connect(this, &QPushButton::clicked, this, &ColourButton::pick);
}

void ColourButton::setColour(const QColor &colour)
{
    // Compared before the member is overwritten. The signal goes out last and only for a real
    // change, so listeners find the button up to date.
    const bool changed = colour != m_colour;
    m_colour = colour;
    QPixmap swatch(iconSize());
    swatch.fill(colour);
    QPainter painter(&swatch);
    painter.setPen(palette().color(QPalette::WindowText));
    // A one-pixel outline reaches one pixel past the rectangle's size, so 32 by 14 is drawn as 31
    // by 13 to keep the right and bottom edges inside.
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    painter.end();
    setIcon(swatch);
    setText(colour.name().toUpper());
    updateAccessibleName();
    if (changed)
        emit colourChanged(colour);
}

void ColourButton::setCaption(const QString &caption)
{
    m_caption = caption;
    updateAccessibleName();
}

void ColourButton::updateAccessibleName()
{
    setAccessibleName(m_caption.isEmpty() ? text() : m_caption + u" "_s + text());
}

void ColourButton::pick()
{
    // No result leaves the colour as it was.
    if (const auto chosen = m_ui->chooseColour(window(), m_colour, m_dialogTitle))
        setColour(*chosen);
}
