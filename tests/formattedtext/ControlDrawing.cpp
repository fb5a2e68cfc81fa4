/*
 * Builds and draws one document in a throwaway control, then hands back a picture that outlives
 * it.
 */
#include "ControlDrawing.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FormattedText.h"

QImage drawnByControl(const ViewCase& view, const std::function<void(FTOwner&, FTDocument&)>& build) {
    FormattedText control;
    control.Mode = view.mode;
    control.AllowPictures = true;  // as the headless owner
    control.setScale(view.zoom, false);
    control.resizeDisplay(view.width, view.height);
    auto doc = control.getDoc();
    doc->deleteAll();
    build(control, *doc);
    // Set only after build has run, so the scroll position applies to the finished content.
    control.yDisplayPosition = view.yDisplayPosition;
    control.hasMoved = true;
    doc->adjustClippingPage();
    control.update(true, true);
    return control.displayPicture.copy();
}
