#pragma once
// What the report layer's utility modules keep for the whole run, in one place: the four
// separators of the regional settings, the screen resolution, the shared random generator,
// the start file and the two settable folders of the path variables. Tests set the locale
// and the clock and call reset() between cases; the program leaves them at the system's.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <functional>
#include <memory>
#include <random>

#include "platform/Clock.h"
#include "report/util/FolderItem.h"

// The report layer's line end: every line of its INI texts, lists and value streams ends
// with CR LF, on every platform.
inline QString ReportEndOfLine() { return QStringLiteral("\r\n"); }

// The shared random generator (ReportRandomizer.Randomizer).
class ReportRandom {
public:
    ReportRandom();
    // A whole number from lowest to highest, both included (the two swapped when reversed).
    qint64 InRange(qint64 lowest, qint64 highest);

private:
    std::mt19937_64 mEngine;
};

struct ReportRun {
    // The regional settings that separators, short dates and number reading follow.
    QLocale locale = QLocale::system();
    // The wall clock: the current local date and time (the program's clock unless a test
    // sets another).
    std::function<QDateTime()> now = [] { return Clock::instance().wallClock(); };

    // Caches; empty (or -1, or null) until first found.
    QString separatorDate, separatorDecimal, separatorThousand, separatorTime;
    qint64 screenDpi = -1;
    std::shared_ptr<ReportRandom> randomizer;
    FolderItem startExe;
    FolderItem schoolDocuments;   // "%schuldokumente%"; nothing sets it
    FolderItem templates;         // "%vorlagen%"; nothing sets it

    // Forgets every cache and goes back to the system's locale and clock.
    void reset();

    static ReportRun& instance();
};
