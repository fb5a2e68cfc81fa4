#pragma once
// dlgQULReport_StorePreferences: the settings of a saved input set (date, caption, and
// whether other users may see and change it), shown through modDervantDialogs::Dialog_Show.
//
// Record keys in ModalValues: "storeID" (present only for an existing set; its presence
// alone selects the mode), "caption" (text), "date" (a date value; anything else is a type
// error), "privat" (true: other users may not see it; shown negated as "Einsehbar"),
// "editable" ("Bearbeitbar"), "showoptions" (the option part shown). OK writes back, with
// add-if-missing, only what differs: the date when its calendar day differs (a time of day
// alone is no change), the caption when it differs with letter case counting, "privat" and
// "editable" when they differ. ModalResult: 1 when anything was written or for a new set,
// 2 otherwise and for Cancel (or Escape), which leaves the record alone.

#include <QDialog>

#include "report/controls/infInterfaces.h"

class EdgeLocks;
class QWidget;
class btnPushButton;
class chkCheckBox;
class edtDate;
class edtField;
class labLabel;

class dlgQULReport_StorePreferences : public QDialog, public infDialog {
public:
    explicit dlgQULReport_StorePreferences(QWidget* parent = nullptr);

    // Fills the dialog from ModalValues, names the mode in the title; always 0 (shown).
    qint64 Load() override;
    // Shows or hides the option part and sets the height from the full 213 pixels.
    void ShowOptions(bool show);

    void btnOk_Action();
    void btnCancel_Action();

    btnPushButton* btnOk() const { return mOk; }
    btnPushButton* btnCancel() const { return mCancel; }
    labLabel* labDate() const { return mLabDate; }
    labLabel* labCaption() const { return mLabCaption; }
    edtDate* edtInputDate() const { return mDate; }
    edtField* edtCaption() const { return mCaption; }
    QWidget* pnlOptions() const { return mOptions; }
    chkCheckBox* chkVisible() const { return mVisible; }
    chkCheckBox* chkEditable() const { return mEditable; }
    labLabel* labLabel3() const { return mLabOthers; }

private:
    void setHeight(int height);

    EdgeLocks* mLocks = nullptr;
    btnPushButton* mOk = nullptr;
    btnPushButton* mCancel = nullptr;
    labLabel* mLabDate = nullptr;
    labLabel* mLabCaption = nullptr;
    edtDate* mDate = nullptr;
    edtField* mCaption = nullptr;
    QWidget* mOptions = nullptr;
    chkCheckBox* mVisible = nullptr;
    chkCheckBox* mEditable = nullptr;
    labLabel* mLabOthers = nullptr;
};
