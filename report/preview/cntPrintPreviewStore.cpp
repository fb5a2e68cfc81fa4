// The preview's saved input sets. For the report on show, lstStore lists the sets the host's
// store (infPreviewStore) knows, headed by the blank form (key "*-blank-*", no set); the
// user picks one, creates one, edits the settings of the selected one or deletes it, and the
// preview saves the report's inputs at fixed moments (before another report, before printing
// or saving as PDF, when editing is switched off, before a new set is made).
//
// States: ebNewStore (the selected set was made here and not saved since),
// ebStoreCurrent_Deleted (the next save saves nothing), ebStore_getReportOnChange (a new
// selection rebuilds the report; off while the preview fills the list), ebDoSelection and
// ebFillReport (the list's change events act only while the preview is neither filling a
// list nor building). A selected set's key goes to the store as an integer (Store_CurrentID).
//
// Without a store every action ends at once and the list holds only the blank form; the
// save still hands the report's inputs to the report, which keeps them where it keeps them.

#include "report/preview/cntPrintPreview.h"

#include <QPainter>
#include <QPointer>
#include <QPixmap>

#include "platform/UiService.h"
#include "report/controls/ReportButtons.h"
#include "report/controls/lstPopup.h"
#include "report/controls/modMsgBoxes.h"
#include "report/dialogs/dlgQULReport_StorePreferences.h"
#include "report/dialogs/modDervantDialogs.h"
#include "report/document/CQULReport.h"
#include "report/elements/CQULCheckbox.h"
#include "report/elements/TextElement.h"
#include "report/pages/CQULPage.h"
#include "report/preview/infPreviewStore.h"
#include "report/settings/CNamedValues.h"
#include "report/util/modFormat.h"

namespace {

// Heads the list and stands for no saved set. It is text, while Store_ActionNew appends sets under
// integer keys, so a set's key cannot collide with it.
const QString kBlankKey = QStringLiteral("*-blank-*");
// The menu texts double as the items' identity: lstStore_ConstructContextualMenu shows them and
// lstStore_ContextualMenuAction compares the chosen item's text with the same constants. Two
// entries with equal texts, even if they differ in case, could not be told apart.
const QString kStoreMenuNew = QStringLiteral("New inputs formular...");
const QString kStoreMenuPreferences = QStringLiteral("Preferences...");
const QString kStoreMenuDelete = QStringLiteral("Delete formular with inputs");

bool storeSameNoCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A preview without a list counts as showing the blank form, so callers need no check of their own
// before treating the selection as a saved set. Row -1 asks the list for its selected row.
bool blankFormSelected(const cntPrintPreview& preview) {
    return !preview.lstStore() || storeSameNoCase(preview.lstStore()->Data_Key(-1).toText(), kBlankKey);
}

// A set's details as the settings dialog shows them.
struct StoreDetails {
    // Starts at the current time, so a new set has a usable date even if the store's
    // OnStore_ReadDetails leaves it alone.
    ReportDate date = modFormat::Now();
    QString caption;
    bool privat = false;
    bool editable = false;
    bool showoptions = false;
};

// Appends to the shared ModalValues without emptying it. The caller must Clear first, and an edit
// must also append "storeID", because that entry is what tells the dialog an existing set is
// meant.
void fillStoreRecord(const StoreDetails& details) {
    using modDervantDialogs::ModalValues;
    ModalValues.Append(QStringLiteral("caption"), ReportValue(details.caption), false);
    ModalValues.Append(QStringLiteral("date"), ReportValue(details.date), false);
    ModalValues.Append(QStringLiteral("privat"), ReportValue(details.privat), false);
    ModalValues.Append(QStringLiteral("editable"), ReportValue(details.editable), false);
    ModalValues.Append(QStringLiteral("showoptions"), ReportValue(details.showoptions), false);
}

// What an accepted dialog gives back; a "date" that holds no date keeps the one shown.
StoreDetails readStoreRecord(StoreDetails details) {
    using modDervantDialogs::ModalValues;
    const ReportValue date = ModalValues.ValueOfName(QStringLiteral("date"));
    // A date travels as its total seconds. An entry of another kind is passed over, so the date
    // that came in with the details stays.
    if (date.kind() == ReportValue::Kind::Date) details.date.SetTotalSeconds(date.toInteger());
    details.caption = ModalValues.ValueOfName(QStringLiteral("caption")).toText();
    details.privat = ModalValues.ValueOfName(QStringLiteral("privat")).toBoolean();
    details.editable = ModalValues.ValueOfName(QStringLiteral("editable")).toBoolean();
    // showoptions is not read back: it goes into the dialog, and the copy returned here keeps the
    // value it came in with. OnStore_Write takes no such argument either.
    return details;
}

// The dialog object ends with this function, so its answers come back through the shared
// ModalValues; read them before anything clears or refills that list. Any result other than 1
// counts as cancelled.
bool runStoreDialog() {
    dlgQULReport_StorePreferences dialog;
    modDervantDialogs::Dialog_Show(&dialog, 0, nullptr);
    return modDervantDialogs::ModalResult == 1;
}

// The small pictures of the store's buttons and menu items, drawn here: a green plus for a
// new set, a pencil for its settings.
enum class StoreIcon { None, Add, Pencil };

QIcon storeIcon(StoreIcon kind) {
    if (kind == StoreIcon::None) return QIcon();
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (kind == StoreIcon::Add) {
        // Two strokes 3 wide cross at (8, 8), the middle of the 16 by 16 picture. Flat caps end
        // them exactly at 2 and 14, which leaves a margin of two pixels on each side.
        painter.setPen(QPen(QColor(0x2e, 0x8b, 0x3a), 3, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(8, 2), QPointF(8, 14));
        painter.drawLine(QPointF(2, 8), QPointF(14, 8));
    } else {
        painter.setPen(QPen(QColor(0xc8, 0x96, 0x1e), 3, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(13, 3), QPointF(5, 11));
        // The dark tip starts at (5, 11), where the yellow shaft ends, so the two strokes read as
        // one pencil.
        painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 2));
        painter.drawLine(QPointF(5, 11), QPointF(3, 13));
    }
    // The painter has to let go of the pixmap before the icon takes it over.
    painter.end();
    return QIcon(picture);
}

PopupItem storeMenuItem(const QString& caption, bool enabled, bool checked, StoreIcon icon) {
    PopupItem item;
    item.text = caption;
    // Name and text are the same string; the menu's action handler goes by the text.
    item.name = caption;
    item.enabled = enabled;
    item.checked = checked;
    item.icon = storeIcon(icon);
    return item;
}

}  // namespace

// ---- the list -------------------------------------------------------------------------------

void cntPrintPreview::Store_Append(QString caption, ReportValue key) {
    if (!lstStore()) return;
    // Adding a row may make the list report a change. With ebDoSelection off, lstStore_OnCanChange
    // refuses it and lstStore_OnKeyChanged returns at once, so no report is rebuilt. The former
    // value is put back, not simply true, so a caller that had already switched it off keeps it
    // off.
    const bool doSelection = ebDoSelection;
    ebDoSelection = false;
    lstStore()->Data_Add(caption, key, -1, false);
    ebDoSelection = doSelection;
}

// Counts rows, the blank form included, so a filled list has at least 1. drawIntoPreview takes
// less than 1, together with a report that has editable elements, as "No print output possible."
qint64 cntPrintPreview::Store_Count() const { return lstStore() ? lstStore()->Data_Count() : 0; }

qint64 cntPrintPreview::Store_CurrentID() const { return lstStore() ? lstStore()->Data_Key(-1).toInteger() : 0; }

QString cntPrintPreview::Store_CurrentName() const { return lstStore() ? lstStore()->Data_Caption(-1) : QString(); }

void cntPrintPreview::Store_Delete(ReportValue key) {
    // The blank form is never removed, which leaves Sel_First below a row to fall back on after a
    // set is gone.
    if (!lstStore() || storeSameNoCase(key.toText(), kBlankKey)) return;
    lstStore()->Data_DeleteByKey(key);
    lstStore()->Sel_First();
    // An empty list changes what drawIntoPreview shows for a report with editable elements, so a
    // repaint is requested.
    if (Store_Count() < 1) update();
}

void cntPrintPreview::Store_ActionLoad(QString reportKey, CQULReport* report) {
    // Emptied before the store is asked, since OnStore_GetList may fill it. Without a store, or
    // with one that leaves it alone, no selection from the previous report survives.
    evStore_Selection = ReportValue();
    std::shared_ptr<CNamedValues> list;
    if (const std::shared_ptr<infPreviewStore> store = Store_Interface)
        list = store->OnStore_GetList(this, reportKey, report, evStore_Selection);
    // Checked after the store call on purpose of order: evStore_Selection is set even when the
    // preview has no list to fill.
    if (!lstStore()) return;
    lstStore()->Data_Clear(false);
    lstStore()->Data_Add(QStringLiteral("(Blank form)"), ReportValue(kBlankKey), -1, false);
    lstStore()->Data_AddNamedValues(list.get(), true, true);
}

// ---- the switch -------------------------------------------------------------------------------

bool cntPrintPreview::Store_ShowEditableFields() const { return chkShowEditable() && chkShowEditable()->isChecked(); }

// The check box itself holds the state, with no copy in the preview. Without the box the call does
// nothing and Store_ShowEditableFields answers false.
void cntPrintPreview::setStore_ShowEditableFields(bool value) {
    if (chkShowEditable()) chkShowEditable()->setChecked(value);
}

QString cntPrintPreview::Store_ShowEditableFields_Caption() const {
    return chkShowEditable() ? chkShowEditable()->text().trimmed() : QString();
}

// ---- values ---------------------------------------------------------------------------------

void cntPrintPreview::Store_ChangeValueOfElement(qint64 page, QString elementName, ReportValue value) {
    // Pages count from 1: with Page_Count 3, pages 0 and 4 are refused.
    if (!eoReport || page < 1 || page > eoReport->Page_Count || elementName.isEmpty()) return;
    // The page on show is already held in Page, so the change reaches the very object Buffer_Fill
    // draws from; any other page is fetched from the report.
    const std::shared_ptr<CQULPage> target = page == CurrentPage ? Page : eoReport->Page_Get(page);
    if (!target) return;
    const std::shared_ptr<CQULPrintElement> element = target->Element_Find(elementName);
    if (!element) return;
    const ElementKind kind = element->reportKind();
    if (kind == ElementKind::Checkbox) {
        // The reported kind picks the branch and the cast confirms the type. If the two disagree,
        // no value is set.
        if (const auto box = std::dynamic_pointer_cast<CQULCheckbox>(element)) box->SetUserValue(value.toBoolean());
    } else if (kind == ElementKind::Text) {
        if (const auto text = std::dynamic_pointer_cast<CQULText>(element)) text->SetUserText(value.toText());
    }
    if (page == CurrentPage) {
        // Buffer_Fill draws the page anew only when eoPreviewPicture is null, so the picture must
        // be dropped first or the old value would stay on the canvas. Other pages need nothing
        // here, because GoTo_Page drops the picture on every page change.
        Picture_Drop();
        Buffer_Fill();
    }
}

// Null means there is no report or nothing in it to fill in.
std::shared_ptr<CNamedValues> cntPrintPreview::UserInput_Get() const {
    if (!eoReport || !eoReport->HasUserEditableElements()) return nullptr;
    return eoReport->UserInputs_Get();
}

void cntPrintPreview::setUserInput_Load(std::shared_ptr<CNamedValues> values) {
    // Null or empty values leave the report's present inputs untouched; loading an empty list is
    // not a way to clear them.
    if (!eoReport || !values || values->Count() < 1) return;
    eoReport->UserInputs_Load(values.get());
}

// ---- saving -----------------------------------------------------------------------------------

void cntPrintPreview::Store_Save() {
    // The mark works once. After Store_ActionDelete the next call clears it and returns without
    // saving, and the call after that saves normally.
    if (ebStoreCurrent_Deleted) {
        ebStoreCurrent_Deleted = false;
        return;
    }
    // Held here: the walk over the pages yields, and a close meanwhile lets go of eoReport.
    const std::shared_ptr<CQULReport> report = eoReport;
    if (!report || !report->HasUserEditableElements()) return;
    if (Store_Save_ShowQuestion &&
        !modMsgBoxes::MsgBox_YesNo(
            QStringLiteral("Save..."),
            QStringLiteral("Sie haben im Formular  Werte eingetragen. Wollen Sie diese Eingaben als '") +
                Store_CurrentName() + QStringLiteral("' speichern?"),
            QStringLiteral("Wenn Sie nicht speichern gehen alle Eingaben verloren."), nullptr))
        return;
    // A save the report could not finish is told once; a new set keeps its mark, so the next
    // save hands over every page again.
    const ReportOutcome outcome = report->UserInputs_Save(ebNewStore);
    if (outcome.isFailed()) {
        modMsgBoxes::MsgBox_OK_Error(QStringLiteral("Save..."), outcome.message, QString(), window());
        return;
    }
    // Reached only when the save did not fail. With nothing editable, a "no" to the question or an
    // error, the function has returned earlier and a new set is still marked as new.
    ebNewStore = false;
}

void cntPrintPreview::Store_ActionSave() { Store_Save(); }

// ---- the actions ------------------------------------------------------------------------------

void cntPrintPreview::Store_New() { Store_ActionNew(); }
void cntPrintPreview::Store_PreferencesEdit() { Store_ActionEdit(); }
void cntPrintPreview::Store_DeleteCurrent() { Store_ActionDelete(); }

void cntPrintPreview::Store_ActionNew() {
    // The local pointer keeps the store alive through the modal dialog, even if Store_Interface is
    // replaced meanwhile.
    const std::shared_ptr<infPreviewStore> store = Store_Interface;
    if (!store || !store->OnStore_CanCreateNew(this)) return;
    // Must come before the new set is selected: the inputs still belong to the set selected now,
    // and the save question names it through Store_CurrentName.
    Store_Save();
    // True means the store has handled the creation itself, so the built-in dialog and the list
    // entry below are skipped.
    if (store->OnStore_New(this)) return;

    StoreDetails details;
    // Key 0 stands for a set that does not exist yet, both here and in OnStore_Write, which
    // answers with the new set's key.
    store->OnStore_ReadDetails(this, ReportValue(qint64(0)), details.date, details.caption, details.privat,
                               details.editable, details.showoptions);
    modDervantDialogs::ModalValues.Clear();
    fillStoreRecord(details);   // no "storeID": the dialog's new-set mode
    // The dialog runs its own event loop, in which the preview can be destroyed. The pointer then
    // turns null, and no member may be touched after that.
    const QPointer<cntPrintPreview> alive(this);
    if (!runStoreDialog() || !alive) return;
    details = readStoreRecord(details);

    const qint64 id = store->OnStore_Write(this, ReportValue(qint64(0)), details.date, details.caption,
                                           details.privat, details.editable)
                          .toInteger();
    // Key 0 back from the store means no set was written, so the list, the switch and ebNewStore
    // stay as they were. With 17, say, a row with key 17 is appended and selected.
    if (id == 0) return;
    const QString stored = store->OnStore_GetCaption(this, ReportValue(id));
    if (!stored.isEmpty()) details.caption = stored;
    Store_Append(details.caption, ReportValue(id));
    // Store_Append adds the row with selection events off; this call selects it with ebDoSelection
    // back at its former value, so lstStore_OnKeyChanged can rebuild the report for the new set.
    if (lstStore()) lstStore()->Sel_Key(ReportValue(id), 0);
    setStore_ShowEditableFields(true);
    // Set last, because a Store_Save run by the selection above would clear the mark before the
    // new set had been saved.
    ebNewStore = true;
}

void cntPrintPreview::Store_ActionEdit() {
    // The blank form has no settings to edit, so the request becomes the creation of a new set.
    if (blankFormSelected(*this)) {
        Store_ActionNew();
        return;
    }
    const std::shared_ptr<infPreviewStore> store = Store_Interface;
    if (!store) return;
    const ReportValue id(Store_CurrentID());
    if (!store->OnStore_CanEditPreferences(this, id)) {
        modMsgBoxes::MsgBox_Error(
            QString::fromUtf8("Diese Einstellungen k\u00f6nnen von Ihnen nicht ge\u00e4ndert werden."),
            QStringLiteral("Sie haben keine Berechtigung die Einstellungen der Eingabe '") + Store_CurrentName() +
                QStringLiteral("' zu bearbeiten."),
            window());
        return;
    }
    if (store->OnStore_Edit(this, id)) return;

    StoreDetails details;
    store->OnStore_ReadDetails(this, id, details.date, details.caption, details.privat, details.editable,
                               details.showoptions);
    // Kept to see whether the user changed the caption; without a change the list row needs no
    // update.
    const QString captionRead = details.caption;
    modDervantDialogs::ModalValues.Clear();
    modDervantDialogs::ModalValues.Append(QStringLiteral("storeID"), id, false);   // the existing-set mode
    fillStoreRecord(details);
    const QPointer<cntPrintPreview> alive(this);
    if (!runStoreDialog() || !alive) return;
    details = readStoreRecord(details);

    // The key is taken from the dialog's values, where "storeID" was put before it opened, not
    // from the list's selection, which may have moved in the meantime.
    store->OnStore_Write(this, modDervantDialogs::ModalValues.ValueOfName(QStringLiteral("storeID")), details.date,
                         details.caption, details.privat, details.editable);
    if (details.caption != captionRead) {
        // The store may keep a caption other than the one typed, so the list shows what the store
        // reports and falls back on the typed text when that is empty.
        const QString stored = store->OnStore_GetCaption(this, ReportValue(Store_CurrentID()));
        if (!stored.isEmpty()) details.caption = stored;
        if (lstStore()) lstStore()->setData_Caption_Change(-1, true, details.caption);
    }
    setStore_ShowEditableFields(true);
}

void cntPrintPreview::Store_ActionDelete() {
    const std::shared_ptr<infPreviewStore> store = Store_Interface;
    if (!store) return;
    const ReportValue id(Store_CurrentID());
    if (!store->OnStore_CanDelete(this, id)) {
        modMsgBoxes::MsgBox_Error(QString::fromUtf8("Diese Eingaben k\u00f6nnen von Ihnen nicht gel\u00f6scht werden."),
                                  QStringLiteral("Sie haben keine Berechtigung die Eingabe '") + Store_CurrentName() +
                                      QString::fromUtf8("' zu l\u00f6schen."),
                                  window());
        return;
    }
    // Mark and release both come before OnStore_Delete, so a Store_Save set off by the deletion
    // does not write the inputs back. The row is not removed here; Store_Delete does that by key.
    ebStoreCurrent_Deleted = true;
    eoReport.reset();
    store->OnStore_Delete(this, id);
}

// ---- the inputs bar ---------------------------------------------------------------------------

void cntPrintPreview::btnStore_New_Action() { Store_ActionNew(); }
void cntPrintPreview::btnStore_Edit_Action() { Store_ActionEdit(); }

void cntPrintPreview::btnStore_New_OnOpen() {
    if (btnStore_New()) btnStore_New()->setIcon(storeIcon(StoreIcon::Add));
}

void cntPrintPreview::btnStore_Edit_OnOpen() {
    if (btnStore_Edit()) btnStore_Edit()->setIcon(storeIcon(StoreIcon::Pencil));
}

// True swallows the wheel event, as in the canvas's handler, so scrolling over the list does not
// switch sets and rebuild the report by accident.
bool cntPrintPreview::lstStore_MouseWheel(qint64, qint64, qint64, qint64) { return true; }

void cntPrintPreview::lstStore_OnCanChange(ReportValue, ReportValue, bool& allow) {
    // A change is refused while the preview fills the list or builds a report, since it would ask
    // for another report in the middle of that work.
    allow = ebDoSelection && !ebFillReport;
}

void cntPrintPreview::lstStore_OnKeyChanged() {
    if (!ebDoSelection || !ebBuildReport) return;
    if (!blankFormSelected(*this)) {
        if (btnStore_Edit()) btnStore_Edit()->setEnabled(true);
        const std::shared_ptr<infPreviewStore> store = Store_Interface;
        // Without a store the elements are not editable; with one, the store decides for each
        // selected set.
        ebCanEditElements = store && lstStore() && store->OnStore_CanEditElements(this, lstStore()->Data_Key(-1));
    } else {
        setStore_ShowEditableFields(false);
        if (btnStore_Edit()) btnStore_Edit()->setEnabled(false);
    }
    // Asks for the same report again, now with another set selected. While
    // ebStore_getReportOnChange is off, the buttons and the switch still follow the selection, but
    // nothing is rebuilt.
    if (ebStore_getReportOnChange && lstReportChoice()) getReport(lstReportChoice()->Data_Key(-1).toText());
}

bool cntPrintPreview::lstStore_ConstructContextualMenu(QList<PopupItem>& base) {
    const bool setChosen = !blankFormSelected(*this);
    // The first entry mirrors the check box, caption and tick. Preferences and delete need a saved
    // set, so they are disabled on the blank form.
    base << storeMenuItem(Store_ShowEditableFields_Caption(), true, Store_ShowEditableFields(), StoreIcon::None)
         << storeMenuItem(QStringLiteral("-"), true, false, StoreIcon::None)
         << storeMenuItem(kStoreMenuNew, true, false, StoreIcon::Add)
         << storeMenuItem(kStoreMenuPreferences, setChosen, false, StoreIcon::Pencil)
         << storeMenuItem(kStoreMenuDelete, setChosen, false, StoreIcon::None);
    return true;
}

bool cntPrintPreview::lstStore_ContextualMenuAction(const PopupItem* item) {
    if (!item) return false;
    const QString caption = item->text;
    if (storeSameNoCase(caption, Store_ShowEditableFields_Caption())) {
        // The blank form has no set to take inputs, so switching the fields on there starts a new
        // set; Store_ActionNew turns the switch on itself once the set is written. On a saved set
        // the entry simply toggles.
        if (blankFormSelected(*this))
            Store_ActionNew();
        else
            setStore_ShowEditableFields(!(chkShowEditable() && chkShowEditable()->isChecked()));
    } else if (storeSameNoCase(caption, kStoreMenuDelete)) {
        Store_ActionDelete();
    } else if (storeSameNoCase(caption, kStoreMenuNew)) {
        Store_ActionNew();
    } else if (storeSameNoCase(caption, kStoreMenuPreferences)) {
        Store_ActionEdit();
    }
    return false;
}
