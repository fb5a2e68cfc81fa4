/*
 * Puts the unit after the number that ElapsedText makes from microseconds.
 */
#include "mainwindow/Durations.h"

#include "app/util/ElapsedText.h"

QString Durations::SecondsText(qint64 microseconds) { return ElapsedText::seconds(microseconds) + QStringLiteral(" seconds"); }
