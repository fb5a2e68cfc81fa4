#pragma once
// The report layer's interfaces to things it does not own: a dialog that prepares itself
// before it is shown, a receiver of progress and log notices, and a control that names its
// successor in the focus order. Each is a list of operations without state; the report
// layer tests an object for one at the moment of use (dynamic_cast) and skips the call, or
// takes its fallback, when the object lacks it.

#include <QString>
#include <QtGlobal>

class QWidget;
class ReportValue;

// A dialog shown through the report layer's modal dialog display: Load runs after the
// hidden window is placed; a negative answer closes it unshown.
class SelfLoadingDialog {
public:
    virtual ~SelfLoadingDialog() = default;
    virtual qint64 Load() = 0;
};

// A receiver of a report's progress and log notices. The report calls it only when one is
// set; ReceiveProgressAbort answering true asks a running export to stop. A total of -1 in
// ReceiveProgressStart announces no fixed total.
class ReportMessageReceiver {
public:
    virtual ~ReportMessageReceiver() = default;
    virtual void ReceiveLogEntry(const QString& text, bool flag) = 0;
    virtual void ReceiveMessage(qint64 code, const ReportValue& value) = 0;
    virtual bool ReceiveProgressAbort() = 0;
    virtual void ReceiveProgressStart(const QString& caption, qint64 total) = 0;
    virtual void ReceiveProgressStop() = 0;
    virtual void ReceiveProgressText(const QString& text) = 0;
    virtual void ReceiveProgressUpdate(qint64 count) = 0;
};

// A control that names the control following it when the focus moves on by key; null
// leaves the choice to the window's order.
class NextFocusControl {
public:
    virtual ~NextFocusControl() = default;
    virtual QWidget* GetNextFocusControl() = 0;
};
