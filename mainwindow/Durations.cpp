#include "mainwindow/Durations.h"

#include "platform/Text.h"

QString Durations::SecondsText(qint64 microseconds) {
    QString number = Text::formatNumberC(double(microseconds) / 1000000.0, 3);
    if (number.startsWith(QLatin1String("0."))) number.remove(0, 1);
    return number + QStringLiteral(" seconds");
}
