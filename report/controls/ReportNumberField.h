#pragma once
// ReportNumberField: a one-line field whose text is read as a number in the user's notation and
// shown with Digits decimals (0 whole, n exactly n, -n at most n). Any character may be
// typed; the text is formatted again from its value when the field opens, loses the focus,
// has its value read or set, and when the arrow keys step it by StepValue. OnDataChanged
// comes when the value at the shown precision changes, not on every key.

#include <QLineEdit>
#include <functional>

#include "report/controls/FocusChain.h"
#include "report/controls/ReportControlSupport.h"

class ReportNumberField : public QLineEdit, public ReportTextFocus {
public:
    explicit ReportNumberField(QWidget* parent = nullptr);

    qint64 Digits = -2;
    bool EmptyAllowed = true;
    bool EnterStop = true;   // kept like the other fields'; the focus chain does not read it
    float StepValue = 1.0f;

    std::function<void()> OnDataChanged;
    std::function<void()> OnEnableMenuItems;
    std::function<QWidget*()> OnGetNextFocusControl;
    std::function<bool(const QString& key)> OnKeyDown;
    std::function<bool(const QString& key)> OnKeyEndOfLine;
    std::function<void()> OnLostFocus;
    std::function<void()> OnOpen;

    double Data_AsFloat();
    void setData_AsFloat(double value) { Data_Format(value); }
    qint64 Data_AsInteger();
    void setData_AsInteger(qint64 value) { Data_Format(double(value)); }
    bool Data_Compare_Double(double value);
    bool Data_Compare_Integer(qint64 value) const;
    void Data_Format(double value);
    QWidget* GetNextFocusControl() { return OnGetNextFocusControl ? OnGetNextFocusControl() : nullptr; }
    void Text_Focus(const QString& text);
    void FocusAtTextEnd(bool selectAll) override;
    bool Event_KeyDown(QString& key);
    void Event_EnableMenuItems();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QString Data_Format_Trim(double value) const;
    // The text formatted again; answers the text read as a number by read.
    template <typename R>
    auto readValue(R read);
    void Event_TextChange();
    bool emptyStays() const { return text().isEmpty() && EmptyAllowed; }

    QString mLastVal;
    bool mReady = false;   // set once the open step has formatted the text
    ReportOpenOnce mOpen;
};
