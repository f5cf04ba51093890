/*
 * Builds an image element and the map it refers to from one set of fields.
 */
#include "core/ImageSnippets.h"

using namespace Qt::StringLiterals;

namespace ImageSnippets {

QStringList imageWithMap(const ImageFields &fields)
{
    // The same mapName goes into usemap, behind a #, and into the map's name, which ties the two
    // together.
    return {
        u"<img src=\""_s + fields.path + u"\" width=\""_s + fields.width + u"\" height=\""_s +
            fields.height + u"\" align=\""_s + fields.align + u"\" border=\""_s + fields.border +
            u"\" alt=\""_s + fields.alt + u"\" usemap=#"_s + fields.mapName + u">\r\n"_s,
        u"<map name="_s + fields.mapName + u">\r\n"_s,
        u"<area shape=\"rect\" coords=\"0,0,16,16\" href=\"#\">\r\n"_s,
        u"</map>"_s,
    };
}

} // namespace ImageSnippets
