// Bodies that their own files replace: printing and saving, the mouse over elements, the
// context menu, input editing and the saved input sets. Each does nothing until then.

#include <QList>

#include "platform/UiService.h"
#include "report/document/CQULReport.h"
#include "report/elements/TextElement.h"
#include "report/preview/cntPrintPreview.h"
#include "report/settings/CNamedValues.h"

// ---- input editing ----------------------------------------------------------------------------
void cntPrintPreview::Edit_Element() {}
// A stub and its replacement cannot be linked together: once another file defines one of these
// methods, its line here has to go, or the linker finds two definitions.
void cntPrintPreview::Edit_CheckBox() {}
void cntPrintPreview::Edit_CheckBox_SetOnPages(bool) {}
void cntPrintPreview::Edit_Text() {}
void cntPrintPreview::Edit_Text_SetOnPages(bool) {}
void cntPrintPreview::Change_Text(std::shared_ptr<CQULText>, QString, QString) {}
void cntPrintPreview::setEnable_UserEditable(bool) {}
void cntPrintPreview::ShowEditableButton(bool) {}
void cntPrintPreview::Show_pnlInputs(bool) {}
// The bool reference is left as the caller set it, so the caller's starting value decides.
void cntPrintPreview::chkShowEditable_OnCanChange(bool, bool, bool&) {}
void cntPrintPreview::chkShowEditable_OnChange() {}
void cntPrintPreview::Edit_ConstructContextualMenu(QList<PopupItem>&) {}
bool cntPrintPreview::Edit_ContextualMenuAction(const PopupItem*) { return false; }

// ---- saved input sets ---------------------------------------------------------------------------
void cntPrintPreview::Store_Append(QString, ReportValue) {}
void cntPrintPreview::Store_ChangeValueOfElement(qint64, QString, ReportValue) {}
// One set is reported although none is kept; the current one has id 0 and an empty name.
qint64 cntPrintPreview::Store_Count() const { return 1; }
qint64 cntPrintPreview::Store_CurrentID() const { return 0; }
QString cntPrintPreview::Store_CurrentName() const { return QString(); }
void cntPrintPreview::Store_Delete(ReportValue) {}
void cntPrintPreview::Store_DeleteCurrent() {}
void cntPrintPreview::Store_New() {}
void cntPrintPreview::Store_PreferencesEdit() {}
void cntPrintPreview::Store_Save() {}
bool cntPrintPreview::Store_ShowEditableFields() const { return false; }
// The value is dropped, so Store_ShowEditableFields still answers false after a call with true.
void cntPrintPreview::setStore_ShowEditableFields(bool) {}
QString cntPrintPreview::Store_ShowEditableFields_Caption() const { return QString(); }
// Gives a null pointer, not an empty CNamedValues, even after setUserInput_Load, so a caller has
// to test it before use.
std::shared_ptr<CNamedValues> cntPrintPreview::UserInput_Get() const { return nullptr; }
void cntPrintPreview::setUserInput_Load(std::shared_ptr<CNamedValues>) {}
void cntPrintPreview::Store_ActionLoad(QString, CQULReport*) {}
void cntPrintPreview::Store_ActionNew() {}
void cntPrintPreview::Store_ActionEdit() {}
void cntPrintPreview::Store_ActionDelete() {}
void cntPrintPreview::Store_ActionSave() {}
void cntPrintPreview::btnStore_Edit_Action() {}
void cntPrintPreview::btnStore_Edit_OnOpen() {}
void cntPrintPreview::btnStore_New_Action() {}
void cntPrintPreview::btnStore_New_OnOpen() {}
// Unlike the other bool stubs, which return false, this one answers true.
bool cntPrintPreview::lstStore_MouseWheel(qint64, qint64, qint64, qint64) { return true; }
// The one body here with a condition. It overwrites allow whatever came in: a change is allowed
// with ebDoSelection true and ebFillReport false, and refused while ebFillReport is true, even if
// ebDoSelection is true as well.
void cntPrintPreview::lstStore_OnCanChange(ReportValue, ReportValue, bool& allow) { allow = ebDoSelection && !ebFillReport; }
void cntPrintPreview::lstStore_OnKeyChanged() {}
bool cntPrintPreview::lstStore_ConstructContextualMenu(QList<PopupItem>&) { return false; }
bool cntPrintPreview::lstStore_ContextualMenuAction(const PopupItem*) { return false; }
