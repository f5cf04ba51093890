#pragma once

#include <QColor>
#include <QPushButton>

class UiServices;

// A colour picker control: the button shows the colour as a swatch and its #rrggbb name, and
// a click opens the full colour dialog through the UI services. Choosing a colour only
// changes the button; whoever owns it decides what the colour is for.
class ColourButton : public QPushButton
{
    Q_OBJECT

public:
    ColourButton(UiServices *ui, const QColor &colour, QWidget *parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);
    // Title of the colour dialog the button opens.
    void setDialogTitle(const QString &title) { m_dialogTitle = title; }
    // The caption of the button's label. A screen reader hears it together with the colour
    // ("颜色： #123456"), so the value is never hidden behind the caption.
    void setCaption(const QString &caption);

signals:
    void colourChanged(const QColor &colour);

private:
    void pick();
    void updateAccessibleName();

    UiServices *m_ui;
    QColor m_colour;
    QString m_dialogTitle;
    QString m_caption;
};
