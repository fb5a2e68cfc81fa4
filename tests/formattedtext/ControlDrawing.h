#pragma once
// The control's side of the headless drawing test: a document built by the same function
// in a control (FormattedText), laid out and drawn into its display as the control draws
// it, so the test itself needs no control to compare against.

#include "formattedtext/FTForward.h"

#include <QImage>
#include <functional>

struct ViewCase {
    const char* name;
    FTInt mode;
    double zoom;
    int width, height;
    FTInt yDisplayPosition;
};

// The display picture of a control in the case's view, holding the document that build
// made from the control's empty document.
QImage drawnByControl(const ViewCase& view, const std::function<void(FTOwner&, FTDocument&)>& build);
