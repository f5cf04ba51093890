#pragma once

#include <QColor>
#include <QString>

// The editor's character format as the font command exchanges it: the display font of the
// whole text and the colour of plain text (the syntax colours stay).
struct CharFormat
{
    QString fontName;
    int pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor colour;

    bool operator==(const CharFormat &) const = default;
};
