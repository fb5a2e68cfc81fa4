// The preview's saved input sets. For the report on show, StoreList lists the sets the host's
// store (PreviewStore) knows, headed by the blank form (key "*-blank-*", no set); the
// user picks one, creates one, edits the settings of the selected one or deletes it, and the
// preview saves the report's inputs at fixed moments (before another report, before printing
// or saving as PDF, when editing is switched off, before a new set is made).
//
// States: mNewStore (the selected set was made here and not saved since),
// mStoreCurrent_Deleted (the next save saves nothing), mStoreLoadsReportOnChange (a new
// selection rebuilds the report; off while the preview fills the list), mDoSelection and
// mFillReport (the list's change events act only while the preview is neither filling a
// list nor building). A selected set's key goes to the store as an integer (Store_CurrentID).
//
// Without a store every action ends at once and the list holds only the blank form; the
// save still hands the report's inputs to the report, which keeps them where it keeps them.

#include "report/preview/PrintPreview.h"

#include <QPainter>
#include <QPointer>
#include <QPixmap>

#include "platform/UiService.h"
#include "report/controls/ReportButtons.h"
#include "report/controls/ReportDropDown.h"
#include "report/controls/ReportMessageBoxes.h"
#include "report/dialogs/StorePreferencesDialog.h"
#include "report/dialogs/ReportDialogs.h"
#include "report/document/ReportDocument.h"
#include "report/elements/CheckboxElement.h"
#include "report/elements/TextElement.h"
#include "report/pages/ReportPage.h"
#include "report/preview/PreviewStore.h"
#include "report/settings/NamedValues.h"
#include "report/util/ReportFormat.h"

namespace {

// Keeps the list of input sets, the settings dialog and the report's inputs in step. A selection
// passes StoreList_OnCanChange and then StoreList_OnKeyChanged, which may rebuild the report
// through getReport. Buttons, context menu and public calls all end in the Store_Action methods,
// which ask Store_Interface for permission before they change a set. Dialog data travels through
// the shared ReportDialogs::ModalValues, so it has to be cleared, filled, shown and read in that
// order. Store_Save works on the report and selection of the moment and therefore has to run
// before either changes.
const QString kBlankKey = QStringLiteral("*-blank-*");
const QString kStoreMenuNew = QStringLiteral("New inputs formular...");
const QString kStoreMenuPreferences = QStringLiteral("Preferences...");
const QString kStoreMenuDelete = QStringLiteral("Delete formular with inputs");

// Used for keys and for menu captions alike, so two captions differing only in case would count as
// the same menu item.
bool storeSameNoCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A preview without a list counts as blank, which sends Store_ActionEdit to Store_ActionNew. Row
// -1 stands for the selected row, here and in the other list calls.
bool blankFormSelected(const PrintPreview& preview) {
    return !preview.StoreList() || storeSameNoCase(preview.StoreList()->Data_Key(-1).toText(), kBlankKey);
}

// A set's details as the settings dialog shows them.
struct StoreDetails {
    // A new set starts with the present moment, which stays unless the store or the dialog
    // supplies another date.
    ReportDate date = ReportFormat::Now();
    QString caption;
    bool isPrivate = false;
    bool editable = false;
    // Goes to the dialog only: readStoreRecord does not fetch it and OnStore_Write does not
    // receive it.
    bool showoptions = false;
};

// Appends without clearing, because Store_ActionEdit puts "storeID" in first; the caller clears
// ModalValues beforehand. The value names have to match those in readStoreRecord.
void fillStoreRecord(const StoreDetails& details) {
    using ReportDialogs::ModalValues;
    ModalValues.Append(QStringLiteral("caption"), ReportValue(details.caption), false);
    ModalValues.Append(QStringLiteral("date"), ReportValue(details.date), false);
    ModalValues.Append(QStringLiteral("privat"), ReportValue(details.isPrivate), false);
    ModalValues.Append(QStringLiteral("editable"), ReportValue(details.editable), false);
    ModalValues.Append(QStringLiteral("showoptions"), ReportValue(details.showoptions), false);
}

// What an accepted dialog gives back; a "date" that holds no date keeps the one shown.
StoreDetails readStoreRecord(StoreDetails details) {
    using ReportDialogs::ModalValues;
    const ReportValue date = ModalValues.ValueOfName(QStringLiteral("date"));
    if (date.kind() == ReportValue::Kind::Date) details.date.SetTotalSeconds(date.toInteger());
    details.caption = ModalValues.ValueOfName(QStringLiteral("caption")).toText();
    details.isPrivate = ModalValues.ValueOfName(QStringLiteral("privat")).toBoolean();
    details.editable = ModalValues.ValueOfName(QStringLiteral("editable")).toBoolean();
    return details;
}

// The dialog object lives only for this call; its result stays behind in ReportDialogs. Only a
// ModalResult of 1 counts as accepted, and just then do the callers read ModalValues.
bool runStoreDialog() {
    StorePreferencesDialog dialog;
    ReportDialogs::Dialog_Show(&dialog, 0, nullptr);
    return ReportDialogs::ModalResult == 1;
}

// The small pictures of the store's buttons and menu items, drawn here: a green plus for a
// new set, a pencil for its settings.
enum class StoreIcon { None, Add, Pencil };

QIcon storeIcon(StoreIcon kind) {
    if (kind == StoreIcon::None) return QIcon();
    QPixmap picture(16, 16);
    // A new QPixmap holds undefined pixels, so it is cleared before anything is drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (kind == StoreIcon::Add) {
        // With flat caps the strokes end exactly at 2 and 14, which leaves a margin of 2 pixels on
        // each side of the 16-pixel picture.
        painter.setPen(QPen(QColor(0x2e, 0x8b, 0x3a), 3, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(8, 2), QPointF(8, 14));
        painter.drawLine(QPointF(2, 8), QPointF(14, 8));
    } else {
        painter.setPen(QPen(QColor(0xc8, 0x96, 0x1e), 3, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(13, 3), QPointF(5, 11));
        // The thinner dark stroke continues the shaft's diagonal from (5,11) to (3,13) and forms
        // the tip.
        painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 2));
        painter.drawLine(QPointF(5, 11), QPointF(3, 13));
    }
    // Painting has to end before the pixmap is copied into the icon, since a pixmap should not be
    // shared while a painter is active on it.
    painter.end();
    return QIcon(picture);
}

PopupItem storeMenuItem(const QString& caption, bool enabled, bool checked, StoreIcon icon) {
    PopupItem item;
    // The text doubles as the item's identity: StoreList_ContextualMenuAction finds the action by
    // comparing it, so both sides use the same constants.
    item.text = caption;
    item.name = caption;
    item.enabled = enabled;
    item.checked = checked;
    item.icon = storeIcon(icon);
    return item;
}

}  // namespace

// ---- the list -------------------------------------------------------------------------------

void PrintPreview::Store_Append(QString caption, ReportValue key) {
    if (!StoreList()) return;
    // Adding a row must not act as a user's selection, so the change handlers are switched off
    // meanwhile. The former value is put back instead of true, which keeps an outer caller's own
    // switch-off intact.
    const bool doSelection = mDoSelection;
    mDoSelection = false;
    StoreList()->Data_Add(caption, key, -1, false);
    mDoSelection = doSelection;
}

// Counts the blank form too: a list with two sets gives 3. drawIntoPreview shows its no-output
// text for an editable report when this is below 1.
qint64 PrintPreview::Store_Count() const { return StoreList() ? StoreList()->Data_Count() : 0; }

// Without a list this is 0, the same number Store_ActionNew hands to the store for a set that does
// not exist yet.
qint64 PrintPreview::Store_CurrentID() const { return StoreList() ? StoreList()->Data_Key(-1).toInteger() : 0; }

QString PrintPreview::Store_CurrentName() const { return StoreList() ? StoreList()->Data_Caption(-1) : QString(); }

// Takes out the row only and does not call the store. The blank form is refused, so in a list
// filled by Store_ActionLoad, Sel_First still finds it at the head.
void PrintPreview::Store_Delete(ReportValue key) {
    if (!StoreList() || storeSameNoCase(key.toText(), kBlankKey)) return;
    StoreList()->Data_DeleteByKey(key);
    StoreList()->Sel_First();
    if (Store_Count() < 1) update();
}

void PrintPreview::Store_ActionLoad(QString reportKey, ReportDocument* report) {
    // Emptied before the store is asked, so that a selection belonging to the previous report does
    // not survive when there is no store.
    mStore_Selection = ReportValue();
    std::shared_ptr<NamedValues> list;
    // The local pointer keeps the store alive during the call even if Store_Interface is replaced
    // meanwhile.
    if (const std::shared_ptr<PreviewStore> store = Store_Interface)
        list = store->OnStore_GetList(this, reportKey, report, mStore_Selection);
    if (!StoreList()) return;
    StoreList()->Data_Clear(false);
    // Added before the sets because Store_Delete falls back to the first row. Without a store, the
    // list pointer passed on the next line is null.
    StoreList()->Data_Add(QStringLiteral("(Blank form)"), ReportValue(kBlankKey), -1, false);
    StoreList()->Data_AddNamedValues(list.get(), true, true);
}

// ---- the switch -------------------------------------------------------------------------------

bool PrintPreview::Store_ShowEditableFields() const { return ShowEditableCheckBox() && ShowEditableCheckBox()->isChecked(); }

void PrintPreview::setStore_ShowEditableFields(bool value) {
    if (ShowEditableCheckBox()) ShowEditableCheckBox()->setChecked(value);
}

// The context menu shows this text and later compares against it, so both have to come from here,
// trimmed the same way.
QString PrintPreview::Store_ShowEditableFields_Caption() const {
    return ShowEditableCheckBox() ? ShowEditableCheckBox()->text().trimmed() : QString();
}

// ---- values ---------------------------------------------------------------------------------

void PrintPreview::Store_ChangeValueOfElement(qint64 page, QString elementName, ReportValue value) {
    // Pages count from 1: in a report of 3 pages, 0 and 4 are ignored, as is an empty element
    // name.
    if (!mCurrentReport || page < 1 || page > mCurrentReport->Page_Count || elementName.isEmpty()) return;
    // For the page on show the Page object itself is changed, since that is the one Buffer_Fill
    // draws.
    const std::shared_ptr<ReportPage> target = page == CurrentPage ? Page : mCurrentReport->Page_Get(page);
    if (!target) return;
    const std::shared_ptr<PrintElement> element = target->Element_Find(elementName);
    if (!element) return;
    const ElementKind kind = element->reportKind();
    // Checkboxes take the value as a boolean and text elements as text; an element of another kind
    // is left unchanged.
    if (kind == ElementKind::Checkbox) {
        if (const auto box = std::dynamic_pointer_cast<CheckboxElement>(element)) box->SetUserValue(value.toBoolean());
    } else if (kind == ElementKind::Text) {
        if (const auto text = std::dynamic_pointer_cast<TextElement>(element)) text->SetUserText(value.toText());
    }
    if (page == CurrentPage) {
        // The picture has to go first: Buffer_Fill draws the page anew only when mPreviewPicture
        // is null and would otherwise keep showing the old value. A change on another page needs
        // no redraw now.
        Picture_Drop();
        Buffer_Fill();
    }
}

std::shared_ptr<NamedValues> PrintPreview::UserInput_Get() const {
    // Null means no report or nothing editable in it, so callers have to test the result.
    if (!mCurrentReport || !mCurrentReport->HasUserEditableElements()) return nullptr;
    return mCurrentReport->UserInputs_Get();
}

void PrintPreview::setUserInput_Load(std::shared_ptr<NamedValues> values) {
    // An empty set is ignored like a null one; it does not clear inputs already entered.
    if (!mCurrentReport || !values || values->Count() < 1) return;
    mCurrentReport->UserInputs_Load(values.get());
}

// ---- saving -----------------------------------------------------------------------------------

void PrintPreview::Store_Save() {
    // Set by Store_ActionDelete. It is used up by a single save, so the one after that works
    // normally again.
    if (mStoreCurrent_Deleted) {
        mStoreCurrent_Deleted = false;
        return;
    }
    // Held here: the walk over the pages yields, and a close meanwhile lets go of mCurrentReport.
    const std::shared_ptr<ReportDocument> report = mCurrentReport;
    // Leaves before the question, so a report without editable elements never prompts the user.
    if (!report || !report->HasUserEditableElements()) return;
    // The question appears only if the host asked for it. A "no" skips the save and leaves
    // mNewStore as it was.
    if (Store_Save_ShowQuestion &&
        !ReportMessageBoxes::MsgBox_YesNo(
            QStringLiteral("Save..."),
            QStringLiteral("Sie haben im Formular  Werte eingetragen. Wollen Sie diese Eingaben als '") +
                Store_CurrentName() + QStringLiteral("' speichern?"),
            QStringLiteral("Wenn Sie nicht speichern gehen alle Eingaben verloren."), nullptr))
        return;
    // A save the report could not finish is told once; a new set keeps its mark, so the next
    // save hands over every page again.
    const ReportOutcome outcome = report->UserInputs_Save(mNewStore);
    if (outcome.isFailed()) {
        ReportMessageBoxes::MsgBox_OK_Error(QStringLiteral("Save..."), outcome.message, QString(), window());
        return;
    }
    mNewStore = false;
}

void PrintPreview::Store_ActionSave() { Store_Save(); }

// ---- the actions ------------------------------------------------------------------------------

void PrintPreview::Store_New() { Store_ActionNew(); }
void PrintPreview::Store_PreferencesEdit() { Store_ActionEdit(); }
void PrintPreview::Store_DeleteCurrent() { Store_ActionDelete(); }

void PrintPreview::Store_ActionNew() {
    const std::shared_ptr<PreviewStore> store = Store_Interface;
    // The store's permission comes before the save, so a refused request changes nothing.
    if (!store || !store->OnStore_CanCreateNew(this)) return;
    // Saves while the old set is still selected; after Sel_Key below, the inputs on show would no
    // longer belong to the selected set.
    Store_Save();
    // True means the store has dealt with the new set itself, and the built-in dialog is skipped.
    if (store->OnStore_New(this)) return;

    StoreDetails details;
    // Key 0 stands for a set not stored yet; the details read here are what the dialog starts
    // with.
    store->OnStore_ReadDetails(this, ReportValue(qint64(0)), details.date, details.caption, details.isPrivate,
                               details.editable, details.showoptions);
    ReportDialogs::ModalValues.Clear();
    fillStoreRecord(details);   // no "storeID": the dialog's new-set mode
    // The preview can be destroyed while the dialog is open. The guard then turns null, and it is
    // tested after the dialog and before any member is touched.
    const QPointer<PrintPreview> alive(this);
    if (!runStoreDialog() || !alive) return;
    details = readStoreRecord(details);

    const qint64 id = store->OnStore_Write(this, ReportValue(qint64(0)), details.date, details.caption,
                                           details.isPrivate, details.editable)
                          .toInteger();
    // The store answers 0 when it made no set; list, switch and mNewStore then stay as they were.
    if (id == 0) return;
    // The store may keep a caption other than the one typed, and the list shows the stored one. An
    // empty answer keeps the typed caption.
    const QString stored = store->OnStore_GetCaption(this, ReportValue(id));
    if (!stored.isEmpty()) details.caption = stored;
    Store_Append(details.caption, ReportValue(id));
    // Store_Append added the row silently; this selection runs with mDoSelection as the caller
    // left it, so the list's handlers can respond to it.
    if (StoreList()) StoreList()->Sel_Key(ReportValue(id), 0);
    setStore_ShowEditableFields(true);
    // Set after the selection, because a successful save started by that selection would clear the
    // mark again.
    mNewStore = true;
}

void PrintPreview::Store_ActionEdit() {
    // The blank form has no settings to edit, so the request becomes one for a new set.
    if (blankFormSelected(*this)) {
        Store_ActionNew();
        return;
    }
    const std::shared_ptr<PreviewStore> store = Store_Interface;
    if (!store) return;
    const ReportValue id(Store_CurrentID());
    if (!store->OnStore_CanEditPreferences(this, id)) {
        ReportMessageBoxes::MsgBox_Error(
            QString::fromUtf8("Diese Einstellungen k\u00f6nnen von Ihnen nicht ge\u00e4ndert werden."),
            QStringLiteral("Sie haben keine Berechtigung die Einstellungen der Eingabe '") + Store_CurrentName() +
                QStringLiteral("' zu bearbeiten."),
            window());
        return;
    }
    // As with OnStore_New, true means the store did the editing itself.
    if (store->OnStore_Edit(this, id)) return;

    StoreDetails details;
    store->OnStore_ReadDetails(this, id, details.date, details.caption, details.isPrivate, details.editable,
                               details.showoptions);
    // Kept for comparison after the dialog, so the list row is renamed only when the caption
    // really changed.
    const QString captionRead = details.caption;
    ReportDialogs::ModalValues.Clear();
    // Has to follow Clear, which would remove it. The key travels through the dialog's values and
    // is read back from there for the write.
    ReportDialogs::ModalValues.Append(QStringLiteral("storeID"), id, false);   // the existing-set mode
    fillStoreRecord(details);
    const QPointer<PrintPreview> alive(this);
    if (!runStoreDialog() || !alive) return;
    details = readStoreRecord(details);

    store->OnStore_Write(this, ReportDialogs::ModalValues.ValueOfName(QStringLiteral("storeID")), details.date,
                         details.caption, details.isPrivate, details.editable);
    if (details.caption != captionRead) {
        const QString stored = store->OnStore_GetCaption(this, ReportValue(Store_CurrentID()));
        if (!stored.isEmpty()) details.caption = stored;
        // Renames the selected row in place, so the set keeps its key and no reload of the list is
        // needed.
        if (StoreList()) StoreList()->setData_Caption_Change(-1, true, details.caption);
    }
    setStore_ShowEditableFields(true);
}

void PrintPreview::Store_ActionDelete() {
    const std::shared_ptr<PreviewStore> store = Store_Interface;
    if (!store) return;
    const ReportValue id(Store_CurrentID());
    // Asked before anything is let go, so a refusal leaves the report and its inputs on show.
    if (!store->OnStore_CanDelete(this, id)) {
        ReportMessageBoxes::MsgBox_Error(QString::fromUtf8("Diese Eingaben k\u00f6nnen von Ihnen nicht gel\u00f6scht werden."),
                                  QStringLiteral("Sie haben keine Berechtigung die Eingabe '") + Store_CurrentName() +
                                      QString::fromUtf8("' zu l\u00f6schen."),
                                  window());
        return;
    }
    // Mark and release both come before the store's call: a save started during the deletion then
    // returns at once instead of writing the inputs back. The list row is not touched here;
    // Store_Delete takes it out.
    mStoreCurrent_Deleted = true;
    mCurrentReport.reset();
    store->OnStore_Delete(this, id);
}

// ---- the inputs bar ---------------------------------------------------------------------------

void PrintPreview::StoreNewButton_Action() { Store_ActionNew(); }
void PrintPreview::StoreEditButton_Action() { Store_ActionEdit(); }

void PrintPreview::StoreNewButton_OnOpen() {
    if (StoreNewButton()) StoreNewButton()->setIcon(storeIcon(StoreIcon::Add));
}

void PrintPreview::StoreEditButton_OnOpen() {
    if (StoreEditButton()) StoreEditButton()->setIcon(storeIcon(StoreIcon::Pencil));
}

// Answers true for every turn of the wheel and leaves the selection alone, since a changed set can
// mean a rebuilt report.
bool PrintPreview::StoreList_MouseWheel(qint64, qint64, qint64, qint64) { return true; }

void PrintPreview::StoreList_OnCanChange(ReportValue, ReportValue, bool& allow) {
    // Refuses the change beforehand, whereas StoreList_OnKeyChanged responds after it; during a
    // build the selected set therefore cannot move.
    allow = mDoSelection && !mFillReport;
}

void PrintPreview::StoreList_OnKeyChanged() {
    // Ignores changes made with mDoSelection off, as in Store_Append, and those made while
    // mBuildReport is false.
    if (!mDoSelection || !mBuildReport) return;
    if (!blankFormSelected(*this)) {
        if (StoreEditButton()) StoreEditButton()->setEnabled(true);
        const std::shared_ptr<PreviewStore> store = Store_Interface;
        // Without a store or a list this is false, and the store is not asked.
        mCanEditElements = store && StoreList() && store->OnStore_CanEditElements(this, StoreList()->Data_Key(-1));
    } else {
        // The blank form belongs to no set, so editing is switched off and there are no settings
        // for the edit button to open.
        setStore_ShowEditableFields(false);
        if (StoreEditButton()) StoreEditButton()->setEnabled(false);
    }
    // Comes last, so the editing switch and mCanEditElements already match the new selection when
    // the report is rebuilt.
    if (mStoreLoadsReportOnChange && ReportChoiceList()) getReport(ReportChoiceList()->Data_Key(-1).toText());
}

bool PrintPreview::StoreList_ConstructContextualMenu(QList<PopupItem>& base) {
    // Preferences and delete need a real set and are greyed out on the blank form; creating a new
    // one stays possible.
    const bool setChosen = !blankFormSelected(*this);
    base << storeMenuItem(Store_ShowEditableFields_Caption(), true, Store_ShowEditableFields(), StoreIcon::None)
         << storeMenuItem(QStringLiteral("-"), true, false, StoreIcon::None)
         << storeMenuItem(kStoreMenuNew, true, false, StoreIcon::Add)
         << storeMenuItem(kStoreMenuPreferences, setChosen, false, StoreIcon::Pencil)
         << storeMenuItem(kStoreMenuDelete, setChosen, false, StoreIcon::None);
    return true;
}

bool PrintPreview::StoreList_ContextualMenuAction(const PopupItem* item) {
    if (!item) return false;
    const QString caption = item->text;
    if (storeSameNoCase(caption, Store_ShowEditableFields_Caption())) {
        // On the blank form there is no set to hold inputs, so asking for editable fields starts a
        // new set instead of toggling the switch.
        if (blankFormSelected(*this))
            Store_ActionNew();
        else
            setStore_ShowEditableFields(!(ShowEditableCheckBox() && ShowEditableCheckBox()->isChecked()));
    } else if (storeSameNoCase(caption, kStoreMenuDelete)) {
        Store_ActionDelete();
    } else if (storeSameNoCase(caption, kStoreMenuNew)) {
        Store_ActionNew();
    } else if (storeSameNoCase(caption, kStoreMenuPreferences)) {
        Store_ActionEdit();
    }
    // Also returned after an action has run, so the result does not tell the caller whether a
    // caption matched.
    return false;
}
