/*
 * Runs a line edit for numbers shown with Digits decimal places. The text is the only store of the
 * value: reading it formats the text first, then puts the selection back. Each text change is
 * compared in formatted form with esLastVal, so OnDataChanged reports changed values rather than
 * changed spelling. Reports begin only once the first show has set mReady.
 */
#include "report/controls/edtNumber.h"

#include <cmath>

#include "report/controls/ReportTextFields.h"
#include "report/util/modConvert.h"
#include "report/util/modFormat.h"

edtNumber::edtNumber(QWidget* parent) : QLineEdit(parent) {
    modControls::SetTabIndex(this, 0);
    setContextMenuPolicy(Qt::PreventContextMenu);
    connect(this, &QLineEdit::textChanged, this, [this] { Event_TextChange(); });
}

QString edtNumber::Data_Format_Trim(double value) const {
    // Without decimals the value is cut toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (Digits == 0) return modConvert::IntToAlpha(modConvert::FloatToInt64(std::trunc(value)));
    return modFormat::Format_Float(value, Digits);
}

void edtNumber::Data_Format(double value) { setText(Data_Format_Trim(value)); }

// Formats the text before reading it, so the result is the number as displayed: with Digits 0 a
// typed 2.9 reads as 2. A field for which emptyStays() held is emptied again afterwards. The
// getters therefore change the text for a moment and cannot be const.
template <typename R>
auto edtNumber::readValue(R read) {
    const ReportLineSelection selection = ReportLineSelection::of(this);
    const bool wasEmpty = emptyStays();
    Data_Format(modConvert::StrToFloat(text()));
    auto result = read(text());
    if (wasEmpty) setText(QString());
    selection.restore(this);
    return result;
}

double edtNumber::Data_AsFloat() {
    return readValue([](const QString& t) { return modConvert::StrToFloat(t); });
}

qint64 edtNumber::Data_AsInteger() {
    return readValue([](const QString& t) { return modConvert::StrToInt(t, 0); });
}

bool edtNumber::Data_Compare_Double(double value) {
    // Both sides are compared as formatted text, so with Digits 2 the values 1.001 and 1 count as
    // equal.
    return modFormat::Format_Float(value, Digits) == modFormat::Format_Float(Data_AsFloat(), Digits);
}

bool edtNumber::Data_Compare_Integer(qint64 value) const { return value == modConvert::StrToInt(text(), 0); }

void edtNumber::Text_Focus(const QString& text) { ReportLineField::TextFocus(this, text); }

void edtNumber::FocusAtTextEnd(bool selectAll) { ReportLineField::FocusAtEnd(this, selectAll); }

bool edtNumber::Event_KeyDown(QString& key) {
    if (ReportLineField::OwnerTakesKey(this, OnKeyDown, OnKeyEndOfLine, key)) return true;
    const ushort code = key.at(0).unicode();
    // Code 30 adds StepValue and 31 subtracts it; in a read-only field both fall through to the
    // standard keys.
    if ((code == 30 || code == 31) && !isReadOnly()) {
        const double step = double(StepValue);
        setData_AsFloat(Data_AsFloat() + (code == 30 ? step : -step));
        Text_Focus(QString());
        return true;
    }
    return modControls::KeyDown_TextEdit(this, key);
}

void edtNumber::Event_EnableMenuItems() {
    if (OnEnableMenuItems) OnEnableMenuItems();
}

void edtNumber::Event_TextChange() {
    if (!mReady) return;
    const QString n = Data_Format_Trim(modConvert::StrToFloat(text()));
    if (n == esLastVal) return;
    const ReportLineSelection selection = ReportLineSelection::of(this);
    if (OnDataChanged) OnDataChanged();
    // Read again from the text, because the handler may have changed it.
    esLastVal = Data_Format_Trim(modConvert::StrToFloat(text()));
    if (selection.start > 0) selection.restore(this);
}

bool edtNumber::event(QEvent* e) {
    if (ReportLineField::PasteShortcut(this, e, [this] { Event_EnableMenuItems(); })) return true;
    if (ReportRouteKeyPress(e, [this](QString& k) { return Event_KeyDown(k); })) return true;
    return QLineEdit::event(e);
}

void edtNumber::showEvent(QShowEvent* e) {
    mOpen([this] {
        modControls::InitControl(this);
        // The owner's step runs before the first formatting, so what it sets is already used
        // there. mReady comes last, which keeps the text changes made while opening from being
        // reported.
        if (OnOpen) OnOpen();
        if (!emptyStays()) Data_Format(Data_AsFloat());
        esLastVal = Data_Format_Trim(modConvert::StrToFloat(text()));
        mReady = true;
    });
    QLineEdit::showEvent(e);
}

void edtNumber::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (!mOpen.done()) return;
    // The text is formatted before OnLostFocus, so the owner sees its final form.
    if (!emptyStays()) Data_Format(Data_AsFloat());
    if (OnLostFocus) OnLostFocus();
}

void edtNumber::mousePressEvent(QMouseEvent* e) {
    ReportLineField::MouseDown(this, e);
    QLineEdit::mousePressEvent(e);
}
