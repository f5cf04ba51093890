/*
 * Turns a byte count into a short kilobyte figure.
 */
#include "core/StatusFigures.h"

using namespace Qt::StringLiterals;

namespace StatusFigures {

QString kilobytes(qint64 bytes)
{
    // Adding 512, half the divisor, rounds to the nearest hundredth: 251 gives 25612 / 1024 = 25.
    const qint64 hundredths = (bytes * 100 + 512) / 1024;
    QString text = QString::number(hundredths / 100);
    const qint64 fraction = hundredths % 100;
    if (fraction != 0) {
        text += u'.' + QString::number(fraction / 10);
        if (fraction % 10 != 0)
            text += QString::number(fraction % 10);
    }
    return text + u'k';
}

} // namespace StatusFigures
