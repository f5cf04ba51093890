/*
 * Builds a serif caption font of a given pixel height from the requested family, followed by
 * Chinese fallbacks in order of preference.
 */
#include "snippets/CaptionFont.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QFont captionFont(const QString &family, int pixelHeight, bool bold, bool italic)
{
    QStringList families{family};
    // Kai faces come before the general serif ones, so a missing 楷体 keeps its style.
    if (family.startsWith(u"楷体"_s))
        families << u"KaiTi"_s << u"AR PL UKai CN"_s << u"AR PL KaitiM GB"_s;
    families << u"SimSun"_s << u"AR PL UMing CN"_s << u"Noto Serif CJK SC"_s
             << u"Source Han Serif SC"_s;
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}
