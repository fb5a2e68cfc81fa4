#pragma once
// Lets a shown print preview open, choose its entry and build what it was given: events run
// until no fill or build is under way (20 seconds at most). The print window's tests and the
// main window's tests of what a preview logs share it.

#include <QCoreApplication>
#include <QElapsedTimer>

#include "report/preview/PrintPreview.h"

inline void settlePreview(const PrintPreview* preview) {
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } while ((preview->mFillReport || preview->Report_IsBuilding) && clock.elapsed() < 20000);
    QCoreApplication::processEvents();
}
