#pragma once
// dlgQULReport_TextEdit: the value of a user-editable text field of a report in the
// preview, typed or picked, shown through modDervantDialogs::Dialog_Show.
//
// Record keys in ModalValues (names ignore letter case): "Name" (not read), "Text" (the
// starting entry), "HelpText" (the hint; "#10#13" in it is a line break), "TextMaterials"
// (entries separated by ";"), "FreeInputs", "Multiline", "TextInitial" (the default value),
// "SetOnPages" (written back), "MultiReport" (enables the carry-to-all-pages box).
//
// Input modes (eiWindowState), chosen by Load: 1 multi-line text (wins over text
// materials), 2 a fixed list of text materials ("---" first, key "Field_Leer"; rows
// key=caption), 3 text materials with free input (a combo box of the entries as written),
// 4 one line. Modes 1 and 2 are 427 pixels high, 3 and 4 184 (the bottom row moves up).
// The default-value button shows while the entry differs from the default (letter case
// ignored) and puts the default in. OK writes "Text" and "SetOnPages" and sets ModalResult 1,
// unless the entry equals "Text" exactly and the box is off (2, nothing written); Cancel and
// Escape give 2.

#include <QDialog>
#include <QString>

#include "report/controls/infInterfaces.h"

class EdgeLocks;
class QStackedWidget;
class QWidget;
class btnPushButton;
class chkCheckBox;
class edtField;
class edtList;
class edtMemoBox;
class labLabel;
class lstListBox;

class dlgQULReport_TextEdit : public QDialog, public infDialog {
public:
    explicit dlgQULReport_TextEdit(QWidget* parent = nullptr);

    // Chooses the mode from ModalValues and fills its page; always 3 (shown).
    qint64 Load() override;

    // Shows the default-value button when text differs from the default value.
    void Change_btnDefaultvalue_State(const QString& text);
    // The hint: the caller's help text in black, else the mode's own in grey.
    QString GetHelpText();

    void btnOk_Action();
    void btnCancel_Action();
    void btnDefaultValue_Action();

    qint64 windowState() const { return eiWindowState; }
    // The input control of the current mode.
    QWidget* inputControl() const;

    btnPushButton* btnOk() const { return mOk; }
    btnPushButton* btnCancel() const { return mCancel; }
    labLabel* labHint() const { return mHint; }
    QStackedWidget* pnlPages() const { return mPages; }
    edtMemoBox* edtTextMulti() const { return mMulti; }
    edtField* edtTextSingle() const { return mSingle; }
    edtList* cmbText() const { return mCombo; }
    lstListBox* lstText() const { return mList; }
    btnPushButton* btnDefaultValue() const { return mDefault; }
    chkCheckBox* chkSetOnPages() const { return mSetOnPages; }

private:
    void LoadPage_Multiline();
    void LoadPage_Singleline();
    void LoadPage_WithFreeInputs();
    void LoadPage_WithOutFreeInputs();
    void showPage(int page, int height);
    void setHint();

    bool ebInit = false;
    qint64 eiWindowState = 0;

    EdgeLocks* mLocks = nullptr;
    labLabel* mHint = nullptr;
    QStackedWidget* mPages = nullptr;
    edtMemoBox* mMulti = nullptr;
    lstListBox* mList = nullptr;
    edtList* mCombo = nullptr;
    edtField* mSingle = nullptr;
    chkCheckBox* mSetOnPages = nullptr;
    btnPushButton* mDefault = nullptr;
    btnPushButton* mCancel = nullptr;
    btnPushButton* mOk = nullptr;
};
