#pragma once
// ReportDateField: a one-line field holding a date, shown in the system's short date form. It reads
// the typed text on Enter (an unreadable text or a year up to 1904 empties the field and
// keeps the focus) and on leaving the field (no year check). Letter keys: h today,
// g yesterday, m tomorrow, n a day on, v or z a day back; the arrow keys step by a day; a
// space trims the text. Stepping an empty field starts from today. A read-only field
// consumes every key.
//
// The stored date is the cleared date (1904-01-01 00:00:00) until one is set; typed dates
// are at midnight, dates from the letter keys keep the time of day.

#include <QLineEdit>
#include <functional>
#include <optional>

#include "report/controls/FocusChain.h"
#include "report/controls/ReportControlSupport.h"
#include "report/util/ReportDate.h"

class ReportDateField : public QLineEdit, public ReportTextFocus {
public:
    explicit ReportDateField(QWidget* parent = nullptr);

    bool EnterStop = true;   // kept like the other fields'; the focus chain does not read it

    std::function<void()> OnAfterLostFocus;
    std::function<void(const ReportDate& date)> OnDateChanged;
    std::function<QWidget*()> OnGetNextFocusControl;

    // A copy of the stored date (the cleared date when none is set).
    ReportDate Data_AsDate() const { return mDateValue; }
    // Shows the date (none or the cleared date empties the field); OnDateChanged when the
    // stored date changes.
    void setData_AsDate(const std::optional<ReportDate>& date);
    void Data_Inc(qint64 days);
    void Data_Today();
    void Data_Tomorrow();
    void Data_Yesterday();
    void setText_SetAsDate(const QString& text);
    QWidget* GetNextFocusControl() { return OnGetNextFocusControl ? OnGetNextFocusControl() : nullptr; }
    void Text_Focus(const QString& text);
    void FocusAtTextEnd(bool selectAll) override;
    bool Event_KeyDown(QString& key);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void setFromMoment(qint64 offsetSeconds);

    ReportDate mDateValue;
    ReportOpenOnce mOpen;
};
