#pragma once
// StorePreferencesDialog: the settings of a saved input set (date, caption, and
// whether other users may see and change it), shown through ReportDialogs::Dialog_Show.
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

#include "report/controls/ReportInterfaces.h"

class EdgeLocks;
class QWidget;
class ReportPushButton;
class ReportCheckBox;
class ReportDateField;
class ReportTextField;
class ReportLabel;

class StorePreferencesDialog : public QDialog, public SelfLoadingDialog {
public:
    explicit StorePreferencesDialog(QWidget* parent = nullptr);

    // Fills the dialog from ModalValues, names the mode in the title; always 0 (shown).
    qint64 Load() override;
    // Shows or hides the option part and sets the height from the full 213 pixels.
    void ShowOptions(bool show);

    void OkButton_Action();
    void CancelButton_Action();

    ReportPushButton* OkButton() const { return mOk; }
    ReportPushButton* CancelButton() const { return mCancel; }
    ReportLabel* DateLabel() const { return mDateLabel; }
    ReportLabel* CaptionLabel() const { return mCaptionLabel; }
    ReportDateField* DateField() const { return mDate; }
    ReportTextField* CaptionField() const { return mCaption; }
    QWidget* OptionsPanel() const { return mOptions; }
    ReportCheckBox* VisibleCheckBox() const { return mVisible; }
    ReportCheckBox* EditableCheckBox() const { return mEditable; }
    ReportLabel* OthersLabel() const { return mOthersLabel; }

private:
    void setHeight(int height);

    EdgeLocks* mLocks = nullptr;
    ReportPushButton* mOk = nullptr;
    ReportPushButton* mCancel = nullptr;
    ReportLabel* mDateLabel = nullptr;
    ReportLabel* mCaptionLabel = nullptr;
    ReportDateField* mDate = nullptr;
    ReportTextField* mCaption = nullptr;
    QWidget* mOptions = nullptr;
    ReportCheckBox* mVisible = nullptr;
    ReportCheckBox* mEditable = nullptr;
    ReportLabel* mOthersLabel = nullptr;
};
