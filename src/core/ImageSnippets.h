#pragma once

#include <QString>
#include <QStringList>

// The image element with its client-side image map.
namespace ImageSnippets {

struct ImageFields
{
    QString path;
    QString width;
    QString height;
    QString align;
    QString border;
    QString alt;
    QString mapName;

    friend bool operator==(const ImageFields &, const ImageFields &) = default;
};

// Four pieces: the image line, the map line, one rectangular area line and "</map>".
QStringList imageWithMap(const ImageFields &fields);

} // namespace ImageSnippets
