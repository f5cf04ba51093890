#pragma once

#include <QString>

namespace StatusFigures {

// n bytes as kilobytes with at most two decimals and a "k": 0 -> "0k", 251 -> "0.25k",
// 1536 -> "1.5k", 5000 -> "4.88k". Halves round up (128 -> "0.13k"); integer arithmetic, so
// no binary fraction tips a value.
QString kilobytes(qint64 bytes);

} // namespace StatusFigures
