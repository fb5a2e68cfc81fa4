/*
 * Formats times with integer arithmetic and reads the shared clock.
 */
#include "app/util/ElapsedText.h"

#include "platform/Clock.h"

namespace ElapsedText {

QString seconds(qint64 microseconds) {
    // Adding 500 rounds halves up: 42500 becomes 43 thousandths, shown as 0.043.
    const qint64 thousandths = (qMax<qint64>(0, microseconds) + 500) / 1000;
    const QString decimals = QString::number(thousandths % 1000).rightJustified(3, u'0');
    return QString::number(thousandths / 1000) + u'.' + decimals;
}

qint64 nowMicroseconds() { return Clock::instance().microseconds(); }

}  // namespace ElapsedText
