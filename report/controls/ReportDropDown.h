#pragma once
// ReportDropDown: a drop-down list of keyed rows on a QComboBox (the key of each row under
// Qt::UserRole). The separator row is an ordinary row whose caption is 61 em dashes and
// which has no key; the selection never rests on it.
//
// Every change of the selected row, by the user or by code, runs one change handling at
// once (setCurrentIndex notifies before it returns):
//   - a hook for subclasses (Event_Change_Check) and the owner (OnCanChange: last key, new
//     key, allow) may refuse it; a refusal selects the row of Last_Key again (the new row
//     stays when Last_Key is none) and reports nothing;
//   - a separator row is stepped over in the direction of travel (up after Up, Home and
//     Page Up, else down); off either end, or onto a second separator or a row whose key is
//     "%...%", the selection goes back to the row of Last_Key;
//   - OnKeyChanged tells the owner where it settled: when the key changed, every time for a
//     row without key, and after every step over a separator. Last_Key then takes the key.
// While a change is handled, the guard sends nested changes (the handling's own selections,
// or an owner's) back to the row the handling settled on. The guard opens again on every
// way out, also when an owner's handler raises, and the error goes on.
//
// DoChangeEvent false stops the handling: selections change silently and every key is
// consumed. Every add selects the row of Last_Key again as soon as it exists (the first
// row when nothing is selected yet).

#include <QComboBox>
#include <functional>
#include <memory>

#include "report/controls/FocusChain.h"
#include "report/controls/ReportControlSupport.h"
#include "report/controls/ReportKeyedRows.h"
#include "report/controls/ReportInterfaces.h"

class NamedValues;

class ReportDropDown : public QComboBox, public NextFocusControl, public ReportEnterStop {
public:
    explicit ReportDropDown(QWidget* parent = nullptr);

    // 61 em dashes.
    static const QString& SeparatorCaption();

    bool DoChangeEvent = true;
    bool FixWidthWin32 = true;
    bool HelpTagWithValue = true;
    ReportValue Last_Key;
    qint64 Tag = 0;

    std::function<void(const ReportValue& oldKey, const ReportValue& newKey, bool& allow)> OnCanChange;
    std::function<QWidget*()> OnGetNextFocusControl;
    std::function<void()> OnGotFocus;
    std::function<void()> OnKeyChanged;
    std::function<bool(const QString& key)> OnKeyDown;
    std::function<void()> OnLostFocus;

    void Data_Add(const QString& caption, const ReportValue& key, qsizetype position, bool replace);
    void Data_AddItems(const QString& items, const QString& rowDelimiter, const QString& fieldDelimiter, bool replace);
    void Data_AddNamedValues(const NamedValues* list, bool namesAsCaptions, bool withEmpty);
    void Data_AddSeparator(qsizetype position, bool check);
    void Data_AddStrings(const QStringList& captions, bool allowDuplicates);
    QString Data_Caption(qsizetype index) const;
    void setData_Caption(qsizetype index, const QString& caption);
    void setData_Caption_Change(qsizetype index, bool select, const QString& caption);
    void Data_Clear(bool store);
    void Data_Copy(const ReportDropDown* source);
    qsizetype Data_Count() const { return mRows->count(); }
    void Data_DeleteByKey(const ReportValue& key);
    qsizetype Data_FirstDataPos() const { return Data_Count() > 0 ? 0 : -1; }
    std::shared_ptr<NamedValues> Data_GetNamedValues() const;
    bool Data_IsSeparator(qsizetype index) const;
    ReportValue Data_Key(qsizetype index) const;
    qsizetype Data_PosOfCaption(const QString& caption, bool flag) const;
    qsizetype Data_PosOfKey(const ReportValue& key) const { return mRows->find(key); }
    void Data_Sort();
    void Data_TrimSeparators();

    void Sel_Caption(const QString& caption, qsizetype defaultIndex);
    void Sel_First();
    qsizetype Sel_Index() const { return currentIndex(); }
    void setSel_Index(qsizetype index) { setCurrentIndex(int(index)); }
    void Sel_Key(const ReportValue& key, qsizetype defaultIndex);
    void Sel_KeyAdding(const ReportValue& key, const QString& caption, bool withSeparator);
    void Sel_Last();
    void Sel_Restore(const ReportValue& defaultKey);
    void Sel_Store();
    const ReportValue& storedKey() const { return mStored_Key; }
    void Show_DropDownList() { showPopup(); }

    QWidget* GetNextFocusControl() override { return OnGetNextFocusControl ? OnGetNextFocusControl() : nullptr; }
    bool Event_KeyDown(QString& key);
    qint64 maxCaptionWidth() const { return mMaxCaptionWidth; }
    qint64 currentChangeIndex() const { return mCurrent_Index; }
    ReportKeyedRows* rows() const { return mRows; }

protected:
    // Subclasses may refuse a change (false) or put another key into newKey.
    virtual bool Event_Change_Check(const ReportValue& oldKey, ReportValue& newKey);
    void Event_Change_Item();

    bool event(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

    qint64 mCurrent_Index = -1;

private:
    void Event_Change();
    void List_SetFixWidth();
    void List_SetMaxWidthOfNewCaption(const QString& caption);
    void settleOn(qint64 index);
    bool isSeparatorRow(qsizetype row) const;

    ReportKeyedRows* mRows;
    bool mChangeAllowed = true;
    bool mChangeMovesDown = true;
    qint64 mChangeDepth = 0;
    qint64 mMaxCaptionWidth = 0;
    ReportValue mStored_Key;
};
