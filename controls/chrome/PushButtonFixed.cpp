/*
 * Sets the height on the first show only, with mOpened keeping later shows from running Open
 * again.
 */
#include "controls/chrome/PushButtonFixed.h"

#include "controls/chrome/ControlGeometry.h"

void PushButtonFixed::showEvent(QShowEvent* event) {
    QPushButton::showEvent(event);
    if (mOpened) return;
    mOpened = true;
    Event_Open();
}

void PushButtonFixed::Event_Open() {
    ControlGeometry::CtrlSetGeometry(this, QRect(x(), y(), width(), 24));
    if (Open) Open();
}
