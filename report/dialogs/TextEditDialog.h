#pragma once
// TextEditDialog: the value of a user-editable text field of a report in the
// preview, typed or picked, shown through ReportDialogs::Dialog_Show.
//
// Record keys in ModalValues (names ignore letter case): "Name" (not read), "Text" (the
// starting entry), "HelpText" (the hint; "#10#13" in it is a line break), "TextMaterials"
// (entries separated by ";"), "FreeInputs", "Multiline", "TextInitial" (the default value),
// "SetOnPages" (written back), "MultiReport" (enables the carry-to-all-pages box).
//
// Input modes (mWindowState), chosen by Load: 1 multi-line text (wins over text
// materials), 2 a fixed list of text materials ("---" first, key "Field_Leer"; rows
// key=caption), 3 text materials with free input (a combo box of the entries as written),
// 4 one line. Modes 1 and 2 are 427 pixels high, 3 and 4 184 (the bottom row moves up).
// The default-value button shows while the entry differs from the default (letter case
// ignored) and puts the default in. OK writes "Text" and "SetOnPages" and sets ModalResult 1,
// unless the entry equals "Text" exactly and the box is off (2, nothing written); Cancel and
// Escape give 2.

#include <QDialog>
#include <QString>

#include "report/controls/ReportInterfaces.h"

class EdgeLocks;
class QStackedWidget;
class QWidget;
class ReportPushButton;
class ReportCheckBox;
class ReportTextField;
class ReportComboField;
class ReportMemoField;
class ReportLabel;
class ReportListBox;

class TextEditDialog : public QDialog, public SelfLoadingDialog {
public:
    explicit TextEditDialog(QWidget* parent = nullptr);

    // Chooses the mode from ModalValues and fills its page; always 3 (shown).
    qint64 Load() override;

    // Shows the default-value button when text differs from the default value.
    void DefaultValueButton_Refresh(const QString& text);
    // The hint: the caller's help text in black, else the mode's own in grey.
    QString GetHelpText();

    void OkButton_Action();
    void CancelButton_Action();
    void DefaultValueButton_Action();

    qint64 windowState() const { return mWindowState; }
    // The input control of the current mode.
    QWidget* inputControl() const;

    ReportPushButton* OkButton() const { return mOk; }
    ReportPushButton* CancelButton() const { return mCancel; }
    ReportLabel* HintLabel() const { return mHint; }
    QStackedWidget* PagesPanel() const { return mPages; }
    ReportMemoField* MultiLineField() const { return mMulti; }
    ReportTextField* SingleLineField() const { return mSingle; }
    ReportComboField* TextCombo() const { return mCombo; }
    ReportListBox* TextList() const { return mList; }
    ReportPushButton* DefaultValueButton() const { return mDefault; }
    ReportCheckBox* SetOnPagesCheckBox() const { return mSetOnPages; }

private:
    void LoadPage_Multiline();
    void LoadPage_Singleline();
    void LoadPage_WithFreeInputs();
    void LoadPage_WithOutFreeInputs();
    void showPage(int page, int height);
    void setHint();

    bool mInit = false;
    qint64 mWindowState = 0;

    EdgeLocks* mLocks = nullptr;
    ReportLabel* mHint = nullptr;
    QStackedWidget* mPages = nullptr;
    ReportMemoField* mMulti = nullptr;
    ReportListBox* mList = nullptr;
    ReportComboField* mCombo = nullptr;
    ReportTextField* mSingle = nullptr;
    ReportCheckBox* mSetOnPages = nullptr;
    ReportPushButton* mDefault = nullptr;
    ReportPushButton* mCancel = nullptr;
    ReportPushButton* mOk = nullptr;
};
