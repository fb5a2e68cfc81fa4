/*
 * A TracePause, alone or inside a GridRead, sets mDisableTrace when built and puts back the value
 * it found when destroyed, so of two nested pauses the inner one must end first.
 */
#include "mainwindow/pages/DisplayReads.h"

#include "mainwindow/WDatabase.h"
#include "platform/db/Database.h"

TracePause::TracePause(WDatabase& window) : mWindow(window), mWas(window.mDisableTrace) { window.mDisableTrace = true; }

TracePause::~TracePause() { mWindow.mDisableTrace = mWas; }

GridRead::GridRead(WDatabase& window, QWidget* grid, const QString& message)
    : mPause(window), mProgress(&window, window.db.get(), message) {
    mProgress.SetInPlace(grid, [&window](const QString& text) { window.SetStatusMessage(text, WDatabase::kStatusMessage); });
}
