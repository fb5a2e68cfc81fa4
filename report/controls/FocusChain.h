#pragma once
// The focus chain: where the focus goes when the user presses Tab or Enter in one of the
// report layer's controls.
//
// The window's controls that carry a tab index (ReportControls::SetTabIndex; the report
// layer's controls carry 0 from their construction) are ordered by a focus key of eight
// digits: the page of the control's parent on a tab widget ("00"), its own page ("00") and
// its tab index ("0000"); pages count from 1, 0 for none. Equal keys keep the window's order
// (the order of its object tree, in which the layout created them). Shift held down walks
// backwards. The walk tries every control after the start control and then wraps round to
// the start control itself; the first that takes the focus ends it. A control that
// implements NextFocusControl may name its successor, which is tried first.
//
// Labels, tool buttons, separators, widgets that take no focus, tab widgets, stacks and
// group boxes, disabled or hidden controls and radio buttons that are not checked are
// never focused. Enter (enterStopsOnly) passes over the report controls whose EnterStop is
// false, and presses btnOK when it reaches btnOK or btnCancel (pressOK).

#include <QString>

class QWidget;

// What the chain reads of the report layer's controls that Enter may pass over.
class ReportEnterStop {
public:
    virtual ~ReportEnterStop() = default;
    bool EnterStop = true;
};

// The report layer's text controls: give the focus with the caret at the end of the text
// and, when asked and the control allows it, select the whole text.
class ReportTextFocus {
public:
    virtual ~ReportTextFocus() = default;
    virtual void FocusAtTextEnd(bool selectAll) = 0;
};

namespace ReportExtensions {

// The walk; never fails (an error ends it where it stands).
void SetNextFocus(QWidget* start, bool pressOK, bool selectText, bool enterStopsOnly);
// One candidate: true when it (or btnOK in its place) took the focus.
bool SetNextFocus_TryControl(QWidget* start, QWidget* candidate, bool pressOK, bool selectText,
                             bool enterStopsOnly);
// Focus with the caret at the end of the text, the text selected when selectAll is set
// (never in a multi-line field).
void SetFocus_TextEndOwnControls(QWidget* control, bool selectAll);

// The eight-digit focus key of a control (see above); exposed for the tests.
QString FocusKey(QWidget* control);

}  // namespace ReportExtensions
