/*
 * A line edit that holds a date next to its text. Keys, lost focus and code all set the date
 * through setData_AsDate, which rewrites the text in the standard format and reports a change.
 * Typed text is read only on Enter or when the focus leaves; until then text and stored date may
 * differ. Key handling and taking over the text on lost focus start with the first show, which
 * also clears the stored date.
 */
#include "report/controls/ReportDateField.h"

#include "report/controls/ReportTextFields.h"
#include "report/util/ReportConvert.h"
#include "report/util/ReportExtensions.h"
#include "report/util/ReportFormat.h"

namespace {
constexpr qint64 kSecondsPerDay = 86400;

// The typed text as a date at midnight; the cleared date when it cannot be read.
ReportDate typedDate(const QString& text) {
    ReportDate d = ReportConvert::StrToDateTime(text);
    // Dropping the time lets two readings of the same day compare as equal.
    ReportExtensions::ClearTime(d);
    return d;
}
}  // namespace

ReportDateField::ReportDateField(QWidget* parent) : QLineEdit(parent) {
    ReportControls::SetTabIndex(this, 0);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

// No date stands for the cleared date. The text is rewritten even if the date is the same, so a
// differently typed form is brought into the standard format.
void ReportDateField::setData_AsDate(const std::optional<ReportDate>& date) {
    ReportDate n;
    if (date) n.SetTotalSeconds(date->TotalSeconds());
    setText(ReportFormat::Format_Date(n, QString(), 0));
    // Compared in seconds, so the same day at another time counts as a change. The value is stored
    // before the call, so a handler that sets the same date again raises no further notice.
    if (mDateValue.TotalSeconds() != n.TotalSeconds()) {
        mDateValue.SetTotalSeconds(n.TotalSeconds());
        if (OnDateChanged) OnDateChanged(Data_AsDate());
    }
}

void ReportDateField::setFromMoment(qint64 offsetSeconds) {
    ReportDate d = ReportFormat::Now();
    d.SetTotalSeconds(d.TotalSeconds() + offsetSeconds);
    setData_AsDate(d);
}

void ReportDateField::Data_Today() { setFromMoment(0); }
void ReportDateField::Data_Tomorrow() { setFromMoment(kSecondsPerDay); }
void ReportDateField::Data_Yesterday() { setFromMoment(-kSecondsPerDay); }

void ReportDateField::Data_Inc(qint64 days) {
    ReportDate d = Data_AsDate();
    // An empty field steps from today, not from the cleared date.
    if (d.TotalSeconds() == 0) {
        // The step itself is not applied: an empty field shows today for both +1 and -1.
        Data_Today();
        return;
    }
    d.SetTotalSeconds(d.TotalSeconds() + days * kSecondsPerDay);
    setData_AsDate(d);
}

void ReportDateField::setText_SetAsDate(const QString& text) { setData_AsDate(typedDate(text)); }

void ReportDateField::Text_Focus(const QString& text) { ReportLineField::TextFocus(this, text); }

void ReportDateField::FocusAtTextEnd(bool selectAll) { ReportLineField::FocusAtEnd(this, selectAll); }

bool ReportDateField::Event_KeyDown(QString& key) {
    if (isReadOnly()) return true;
    const QString k = key.toLower();
    const ushort code = key.at(0).unicode();
    // Runs the step, sets the focus again and answers true, so the shortcut letter is never typed
    // into the text.
    auto act = [this](auto&& step) {
        step();
        Text_Focus(QString());
        return true;
    };
    if (k == QLatin1String(" ")) return act([this] { setText(text().trimmed()); });
    if (k == QLatin1String("h")) return act([this] { Data_Today(); });
    if (k == QLatin1String("g")) return act([this] { Data_Yesterday(); });
    if (k == QLatin1String("m")) return act([this] { Data_Tomorrow(); });
    if (k == QLatin1String("n") || code == 30) return act([this] { Data_Inc(1); });
    if (k == QLatin1String("v") || k == QLatin1String("z") || code == 31) return act([this] { Data_Inc(-1); });
    if (ReportControls::KeyDown_IsEnter(this, key)) {
        const ReportDate d = ReportConvert::StrToDateTime(text());
        // Text that gives a year up to 1904 counts as no date: the field is cleared and keeps the
        // focus. An empty text passes and lets Enter move on.
        if (!text().isEmpty() && d.Year() <= 1904) {
            setData_AsDate(std::nullopt);
            Text_Focus(QString());
            return true;
        }
        // Before the focus moves, so OnDateChanged has run by the time the next control gets it.
        setData_AsDate(typedDate(text()));
        return ReportControls::KeyDown_TextEdit(this, key);
    }
    return ReportControls::KeyDown_TextEdit(this, key);
}

bool ReportDateField::event(QEvent* e) {
    // Caught in event() because QWidget handles Tab there, before keyPressEvent would be reached.
    if (mOpen.done() && ReportRouteKeyPress(e, [this](QString& k) { return Event_KeyDown(k); })) return true;
    return QLineEdit::event(e);
}

void ReportDateField::showEvent(QShowEvent* e) {
    mOpen([this] {
        ReportExtensions::Clear(mDateValue);
        ReportControls::InitControl(this);
    });
    QLineEdit::showEvent(e);
}

void ReportDateField::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (!mOpen.done()) return;
    // The date is settled before OnAfterLostFocus, so that handler can rely on it.
    setData_AsDate(typedDate(text()));
    if (OnAfterLostFocus) OnAfterLostFocus();
}

void ReportDateField::mousePressEvent(QMouseEvent* e) {
    // Runs before QLineEdit's own handling moves the cursor.
    ReportLineField::MouseDown(this, e);
    QLineEdit::mousePressEvent(e);
}
