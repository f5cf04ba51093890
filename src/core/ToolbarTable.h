#pragma once

#include <QList>
#include <QString>

// One button of the snippet toolbar. Its face is a picture (an icon resource) or a caption in
// its own font; a click runs a command (actionId) or inserts a constant text.
struct ToolbarButton
{
    int x = 0;              // left edge, from the strip's left edge
    QString tooltip;        // empty: the button shows none
    QString accessibleName; // the tooltip, or what the button inserts where it has none
    QString icon;           // resource path of the picture
    QString caption;        // caption buttons
    QString fontFamily;     // the caption's font, bold
    int fontPixelHeight = 0;
    bool italic = false;
    QString actionId; // command to run, or
    QString text;     // text to insert
};

struct ToolbarPage
{
    QString caption;
    QList<ToolbarButton> buttons;
};

namespace ToolbarTable {

// Every button sits this far below the strip's top edge and is this big.
inline constexpr int ButtonTop = 27;
inline constexpr int ButtonSize = 32;

// The five pages, left to right.
const QList<ToolbarPage> &pages();

} // namespace ToolbarTable
