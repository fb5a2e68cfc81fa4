/*
 * Treats the text as the only store of the number: reading parses it, writing formats a value back
 * into it. Reads through readValue rewrite the text on the way, and each text change lands in
 * Event_TextChange, which compares the formatted value with mLastVal. That comparison starts only
 * once showEvent has done the first formatting and set mReady.
 */
#include "report/controls/ReportNumberField.h"

#include <cmath>

#include "report/controls/ReportTextFields.h"
#include "report/util/ReportConvert.h"
#include "report/util/ReportFormat.h"

ReportNumberField::ReportNumberField(QWidget* parent) : QLineEdit(parent) {
    ReportControls::SetTabIndex(this, 0);
    // With this policy Qt delivers right clicks to mousePressEvent, where
    // ReportLineField::MouseDown gets them first.
    setContextMenuPolicy(Qt::PreventContextMenu);
    connect(this, &QLineEdit::textChanged, this, [this] { Event_TextChange(); });
}

// With Digits 0 the fraction is cut off, not rounded: 2.9 gives 2 and -2.9 gives -2.
QString ReportNumberField::Data_Format_Trim(double value) const {
    if (Digits == 0) return ReportConvert::IntToAlpha(ReportConvert::FloatToInt64(std::trunc(value)));
    return ReportFormat::Format_Float(value, Digits);
}

void ReportNumberField::Data_Format(double value) { setText(Data_Format_Trim(value)); }

template <typename R>
auto ReportNumberField::readValue(R read) {
    // Selection and emptiness must be noted before Data_Format, which replaces the text. The
    // result is read from the formatted text, so it holds only the decimals shown.
    const ReportLineSelection selection = ReportLineSelection::of(this);
    const bool wasEmpty = emptyStays();
    Data_Format(ReportConvert::StrToFloat(text()));
    auto result = read(text());
    if (wasEmpty) setText(QString());
    selection.restore(this);
    return result;
}

double ReportNumberField::Data_AsFloat() {
    return readValue([](const QString& t) { return ReportConvert::StrToFloat(t); });
}

qint64 ReportNumberField::Data_AsInteger() {
    return readValue([](const QString& t) { return ReportConvert::StrToInt(t, 0); });
}

// Compares formatted texts, so with Digits 2 the values 1.001 and 1.002 are equal.
bool ReportNumberField::Data_Compare_Double(double value) {
    return ReportFormat::Format_Float(value, Digits) == ReportFormat::Format_Float(Data_AsFloat(), Digits);
}

bool ReportNumberField::Data_Compare_Integer(qint64 value) const { return value == ReportConvert::StrToInt(text(), 0); }

void ReportNumberField::Text_Focus(const QString& text) { ReportLineField::TextFocus(this, text); }

void ReportNumberField::FocusAtTextEnd(bool selectAll) { ReportLineField::FocusAtEnd(this, selectAll); }

bool ReportNumberField::Event_KeyDown(QString& key) {
    if (ReportLineField::OwnerTakesKey(this, OnKeyDown, OnKeyEndOfLine, key)) return true;
    const ushort code = key.at(0).unicode();
    // Codes 30 and 31 are the up and down arrows; a StepValue of 1 takes 1.5 to 2.5 or 0.5. A
    // read-only field does not step.
    if ((code == 30 || code == 31) && !isReadOnly()) {
        const double step = double(StepValue);
        setData_AsFloat(Data_AsFloat() + (code == 30 ? step : -step));
        Text_Focus(QString());
        return true;
    }
    return ReportControls::KeyDown_TextEdit(this, key);
}

void ReportNumberField::Event_EnableMenuItems() {
    if (OnEnableMenuItems) OnEnableMenuItems();
}

void ReportNumberField::Event_TextChange() {
    if (!mReady) return;
    const QString n = Data_Format_Trim(ReportConvert::StrToFloat(text()));
    if (n == mLastVal) return;
    const ReportLineSelection selection = ReportLineSelection::of(this);
    if (OnDataChanged) OnDataChanged();
    // Read again because the handler may have changed the text.
    mLastVal = Data_Format_Trim(ReportConvert::StrToFloat(text()));
    if (selection.start > 0) selection.restore(this);
}

bool ReportNumberField::event(QEvent* e) {
    if (ReportLineField::PasteShortcut(this, e, [this] { Event_EnableMenuItems(); })) return true;
    if (ReportRouteKeyPress(e, [this](QString& k) { return Event_KeyDown(k); })) return true;
    return QLineEdit::event(e);
}

void ReportNumberField::showEvent(QShowEvent* e) {
    mOpen([this] {
        ReportControls::InitControl(this);
        if (OnOpen) OnOpen();
        if (!emptyStays()) Data_Format(Data_AsFloat());
        mLastVal = Data_Format_Trim(ReportConvert::StrToFloat(text()));
        // Set last, so that changes made by OnOpen and the first formatting are not reported.
        mReady = true;
    });
    QLineEdit::showEvent(e);
}

void ReportNumberField::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (!mOpen.done()) return;
    // Formatted before OnLostFocus, so the handler finds the final text.
    if (!emptyStays()) Data_Format(Data_AsFloat());
    if (OnLostFocus) OnLostFocus();
}

void ReportNumberField::mousePressEvent(QMouseEvent* e) {
    ReportLineField::MouseDown(this, e);
    QLineEdit::mousePressEvent(e);
}
