#pragma once

#include <QFont>

// A font by its Windows family name ("宋体", "楷体_GB2312") and character height in pixels.
// Where the family is missing, a CJK font of the same kind stands in: a Kai face, else a Song
// (Ming) face, else Noto Serif CJK, so that captions keep their serif character.
QFont captionFont(const QString &family, int pixelHeight, bool bold = false, bool italic = false);
