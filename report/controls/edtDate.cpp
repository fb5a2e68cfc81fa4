/*
 * Runs a line edit that holds a date both as formatted text and as seconds in eoDate. Every change
 * of date goes through setData_AsDate, which rewrites the text and reports only a real difference.
 * Typed text is not converted while typing, but on Enter, on loss of focus or through
 * setText_SetAsDate. Single letters work as commands that set or step the date. Key routing and
 * conversion on focus loss wait until the open step has run.
 */
#include "report/controls/edtDate.h"

#include "report/controls/ReportTextFields.h"
#include "report/util/modConvert.h"
#include "report/util/modExtends.h"
#include "report/util/modFormat.h"

namespace {
constexpr qint64 kSecondsPerDay = 86400;

// The typed text as a date at midnight; the cleared date when it cannot be read.
ReportDate typedDate(const QString& text) {
    ReportDate d = modConvert::StrToDateTime(text);
    modExtends::ClearTime(d);
    return d;
}
}  // namespace

edtDate::edtDate(QWidget* parent) : QLineEdit(parent) {
    modControls::SetTabIndex(this, 0);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

// No value gives the cleared date. The text is rewritten even for an unchanged date, which brings
// a typed variant into the standard format. eoDate is stored before the callback, so a handler
// that sets the same date again causes no second report.
void edtDate::setData_AsDate(const std::optional<ReportDate>& date) {
    ReportDate n;
    if (date) n.SetTotalSeconds(date->TotalSeconds());
    setText(modFormat::Format_Date(n, QString(), 0));
    if (eoDate.TotalSeconds() != n.TotalSeconds()) {
        eoDate.SetTotalSeconds(n.TotalSeconds());
        if (OnDateChanged) OnDateChanged(Data_AsDate());
    }
}

void edtDate::setFromMoment(qint64 offsetSeconds) {
    ReportDate d = modFormat::Now();
    d.SetTotalSeconds(d.TotalSeconds() + offsetSeconds);
    setData_AsDate(d);
}

void edtDate::Data_Today() { setFromMoment(0); }
void edtDate::Data_Tomorrow() { setFromMoment(kSecondsPerDay); }
void edtDate::Data_Yesterday() { setFromMoment(-kSecondsPerDay); }

// Negative days step back. On an empty field the count is ignored: a step of 1 gives today, not
// tomorrow.
void edtDate::Data_Inc(qint64 days) {
    ReportDate d = Data_AsDate();
    // An empty field steps from today, not from the cleared date.
    if (d.TotalSeconds() == 0) {
        Data_Today();
        return;
    }
    d.SetTotalSeconds(d.TotalSeconds() + days * kSecondsPerDay);
    setData_AsDate(d);
}

void edtDate::setText_SetAsDate(const QString& text) { setData_AsDate(typedDate(text)); }

void edtDate::Text_Focus(const QString& text) { ReportLineField::TextFocus(this, text); }

void edtDate::FocusAtTextEnd(bool selectAll) { ReportLineField::FocusAtEnd(this, selectAll); }

bool edtDate::Event_KeyDown(QString& key) {
    // A read-only field takes every key, so nothing reaches the line edit. Further down, key must
    // not be empty, as its first character is read.
    if (isReadOnly()) return true;
    const QString k = key.toLower();
    const ushort code = key.at(0).unicode();
    // Each command key runs its step, puts the caret at the end and is consumed, so the letter
    // never enters the text.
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
    if (modControls::KeyDown_IsEnter(this, key)) {
        const ReportDate d = modConvert::StrToDateTime(text());
        // Text that reads as 1904 or earlier empties the field and ends the key here. Other input,
        // empty text included, is stored and the Enter goes on to the standard handling.
        if (!text().isEmpty() && d.Year() <= 1904) {
            setData_AsDate(std::nullopt);
            Text_Focus(QString());
            return true;
        }
        setData_AsDate(typedDate(text()));
        return modControls::KeyDown_TextEdit(this, key);
    }
    return modControls::KeyDown_TextEdit(this, key);
}

bool edtDate::event(QEvent* e) {
    if (mOpen.done() && ReportRouteKeyPress(e, [this](QString& k) { return Event_KeyDown(k); })) return true;
    return QLineEdit::event(e);
}

void edtDate::showEvent(QShowEvent* e) {
    mOpen([this] {
        // A date set before this step is dropped from eoDate, so fill the field only after it has
        // been opened.
        modExtends::Clear(eoDate);
        modControls::InitControl(this);
    });
    QLineEdit::showEvent(e);
}

void edtDate::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (!mOpen.done()) return;
    // Converted before the callback, so OnAfterLostFocus already finds the new date.
    setData_AsDate(typedDate(text()));
    if (OnAfterLostFocus) OnAfterLostFocus();
}

void edtDate::mousePressEvent(QMouseEvent* e) {
    ReportLineField::MouseDown(this, e);
    QLineEdit::mousePressEvent(e);
}
