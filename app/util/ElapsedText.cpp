#include "app/util/ElapsedText.h"

#include "platform/Clock.h"

namespace ElapsedText {

namespace {
QString formatted(qint64 microseconds, bool zeroBeforePoint) {
    const qint64 thousandths = (qMax<qint64>(0, microseconds) + 500) / 1000;
    const qint64 whole = thousandths / 1000;
    const QString decimals = QString::number(thousandths % 1000).rightJustified(3, u'0');
    return (whole > 0 || zeroBeforePoint ? QString::number(whole) : QString()) + u'.' + decimals;
}
}  // namespace

QString seconds(qint64 microseconds) { return formatted(microseconds, false); }

QString secondsInText(qint64 microseconds) { return formatted(microseconds, true); }

qint64 nowMicroseconds() { return Clock::instance().microseconds(); }

}  // namespace ElapsedText
