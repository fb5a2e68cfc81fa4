#pragma once
// PreviewRunEscape: Escape for the life of a preview's run (a build, a PDF save, a print).
// The preview watches the application's events (PrintPreview::eventFilter holds back Escape
// pressed in its window and stops the run), and the key-state tracker knows the run as its
// window's (a KeyPressWatch made for that window). Unknown to the tracker, a press in the
// preview would count as one in a window that runs nothing and go to the innermost run it
// knows: another window's statement, whose progress let the preview's run begin, would stop
// with it.

#include "platform/KeyState.h"

class PrintPreview;

class PreviewRunEscape {
public:
    explicit PreviewRunEscape(PrintPreview& preview);
    ~PreviewRunEscape();
    PreviewRunEscape(const PreviewRunEscape&) = delete;
    PreviewRunEscape& operator=(const PreviewRunEscape&) = delete;

private:
    PrintPreview& mPreview;
    const KeyPressWatch mOwnPresses;
};
