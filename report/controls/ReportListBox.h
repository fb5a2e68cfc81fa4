#pragma once
// ReportListBox: a list of keyed rows (caption and row key) on a list view whose model keeps
// the key, as text, in a hidden second column. A separator row has the caption "-" and is
// drawn as a grey line; selecting it moves the selection to the row below (a separator at
// the end stays selected). OnKeyChanged comes when the selected row's key differs from the
// key last reported (Last_Key), and for every selection of a row without key. Every add
// selects the row of Last_Key again when there is one, so a refill keeps the choice. A
// typed letter selects the first row beginning with it; Tab moves the focus on.
//
// Positions count from 0; a negative position means the selected row. Captions compare
// ignoring letter case (the caption assignment exactly); keys as ReportKeyedRows says.

#include <QListView>
#include <functional>

#include "report/controls/FocusChain.h"
#include "report/controls/ReportControlSupport.h"
#include "report/controls/ReportKeyedRows.h"
#include "report/controls/ReportInterfaces.h"
#include "report/util/FolderItem.h"

class NamedValues;

class ReportListBox : public QListView, public NextFocusControl {
public:
    explicit ReportListBox(QWidget* parent = nullptr);

    ReportValue Last_Key;
    bool Show_Selection = true;

    std::function<void(qsizetype row, bool& bold, bool& italic, bool& underline, Color& textColor)> OnDrawCellText;
    std::function<QWidget*()> OnGetNextFocusControl;
    std::function<void()> OnKeyChanged;
    std::function<bool(const QString& key)> OnKeyDown;

    void Data_Add(const QString& caption, const ReportValue& key, qsizetype position, bool replace);
    void Data_AddFiles(const FolderItem& folder, const QString& filter);
    void Data_AddItems(const QString& items, const QString& itemSeparator, const QString& keySeparator);
    void Data_AddNamedValues(const NamedValues* list, bool namesAsCaptions);
    void Data_AddSeparator(qsizetype position, bool avoidDoubles);
    QString Data_Caption(qsizetype position) const;
    void setData_Caption(qsizetype position, const QString& caption);
    void Data_Clear(bool store);
    qsizetype Data_Count() const { return mRows->count(); }
    void Data_Delete(qsizetype position);
    bool Data_IsSeparator(qsizetype position) const;
    ReportValue Data_Key(qsizetype position) const;
    void setData_Key(qsizetype position, const ReportValue& key);
    QList<ReportValue> Data_Keys() const;
    qsizetype Data_PosOfCaption(const QString& caption) const;
    qsizetype Data_PosOfKey(const ReportValue& key) const { return mRows->find(textKey(key)); }

    void Sel_Caption(const QString& caption, qsizetype defaultPosition);
    void Sel_First();
    void Sel_Key(const ReportValue& key, qsizetype defaultPosition);
    void Sel_Last();
    void Sel_Pos(qsizetype position);
    void Sel_Restore(const ReportValue& defaultKey);
    void Sel_Store();
    const ReportValue& storedKey() const { return mStored_Key; }

    // The selected row, -1 for none; selecting -1 clears the selection.
    qsizetype selectedRow() const;
    void selectRow(qsizetype row);

    QWidget* GetNextFocusControl() override { return OnGetNextFocusControl ? OnGetNextFocusControl() : nullptr; }
    bool Event_KeyDown(QString& key);
    int defaultRowHeight() const;
    ReportKeyedRows* rows() const { return mRows; }

    // The delegate's steps, in the list's terms.
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, qsizetype row) const;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyboardSearch(const QString&) override {}

private:
    static ReportValue textKey(const ReportValue& key) { return ReportValue(key.toText()); }
    qsizetype resolve(qsizetype position) const;   // negative: the selected row
    void followLastKey();
    void Event_Change();
    void applyEnabledLook();

    ReportKeyedRows* mRows;
    ReportValue mStored_Key;
    bool mInChange = false;
    ReportOpenOnce mOpen;
};
