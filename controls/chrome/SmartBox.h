#pragma once
// A titled frame that groups the controls placed inside it (they are its children). With
// a title its whole area is light grey and the title is written in bold at the top left;
// without one it is a bare grey outline. It does not repaint by itself when Title changes.

#include "controls/chrome/ChromeCanvas.h"

#include <QString>

class SmartBox : public ChromeCanvas {
public:
    explicit SmartBox(QWidget* parent = nullptr) : ChromeCanvas(parent) {}

    bool NewStyle = false;  // kept for owners; the drawing does not depend on it
    QString Title;

protected:
    void Event_Paint(QPainter& g) override;
};
