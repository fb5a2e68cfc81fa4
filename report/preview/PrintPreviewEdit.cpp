// The preview's editing of user-editable report fields: check boxes toggled in place (with
// radio-like check groups on the shown page), text fields edited through the host or the
// text dialog, values carried to, or reset on, every page that shares the shown page's
// page ID, and the switch that marks the editable fields.
//
// Every edit needs mCanEditElements, which only the selection of a saved input set sets
// (from the store's answer), so a preview without a store changes nothing. Each effective
// change is told to the store, when one is attached, and the page is drawn anew.
//
// Transfers walk pages 1 .. Page_Count and yield after each page; a page of the same page
// ID whose same-named element is missing or of another kind is passed over. An edit started
// from an event that runs inside another loop's yield is refused, and a loop stops when the
// report on show changed under it.

#include "report/preview/PrintPreview.h"

#include <QPointer>
#include <functional>

#include "report/controls/ReportMessageBoxes.h"
#include "report/controls/ReportButtons.h"
#include "report/controls/ReportDropDown.h"
#include "report/dialogs/TextEditDialog.h"
#include "report/dialogs/ReportDialogs.h"
#include "report/document/ReportDocument.h"
#include "report/elements/CheckboxElement.h"
#include "report/elements/TextElement.h"
#include "report/pages/ReportPage.h"
#include "report/preview/PreviewStore.h"
#include "report/util/ReportYield.h"
#include "report/util/ReportConvert.h"
#include "report/util/ReportSystem.h"
#include "platform/UiService.h"

namespace {

const QString kMenuSetDefault = QStringLiteral("Vorgabewert setzen");
const QString kMenuDefaultOnPages = QStringLiteral("Vorgabewert auf allen Seiten setzen");
const QString kMenuInputToPages = QString::fromUtf8("Aktuelle Eingabe auf alle Seiten \u00fcbertragen");
const QString kMenuEnterValue = QStringLiteral("Wert eingeben...");
const QString kMenuCopy = QStringLiteral("Copy");
const QString kMenuPaste = QStringLiteral("Paste");
const QString kMenuClear = QStringLiteral("Clear");

bool sameTextNoCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The field's text as a starting or previous value: the placeholder "Textblock" counts as
// empty.
QString editCurrentInput(const TextElement& field) {
    const QString text = field.Text();
    return sameTextNoCase(text, QStringLiteral("Textblock")) ? QString() : text;
}

void tellStore(PrintPreview& preview, qint64 page, const QString& name, const ReportValue& newValue,
               const ReportValue& oldValue) {
    if (const std::shared_ptr<PreviewStore> store = preview.Store_Interface)
        store->OnStore_ElementValueChanged(&preview, page, name, newValue, oldValue);
}

void redrawPage(PrintPreview& preview) {
    preview.Picture_Drop();
    preview.Buffer_Fill();
}

// The page ID of the page on show (0 without a report or page).
qint64 shownPageId(const PrintPreview& preview) {
    if (!preview.mCurrentReport) return 0;
    const std::shared_ptr<ReportPage> page = preview.mCurrentReport->Page_Get(preview.CurrentPage);
    return page ? page->CurrentPageID() : 0;
}

// A ticked box unticks every other ticked box of its check group among the page's own
// elements (boxes inside element groups stay), telling the store of each. Yields after
// each element; stops when the report on show changes meanwhile.
void uncheckGroupPartners(PrintPreview& preview, const std::shared_ptr<ReportDocument>& report,
                          const std::shared_ptr<ReportPage>& page, const CheckboxElement& box, qint64 pageNumber) {
    if (!page || !box.Value() || box.CheckGroup().isEmpty()) return;
    const QString group = box.CheckGroup();
    for (qint64 i = 1; i <= page->Element_Count(); ++i) {
        const auto other = std::dynamic_pointer_cast<CheckboxElement>(page->Element(i));
        if (other && other.get() != &box && sameTextNoCase(other->CheckGroup(), group) && other->Value()) {
            other->SetUserValue(false);
            tellStore(preview, pageNumber, other->Name, ReportValue(false), ReportValue(true));
        }
        ReportYield::yield();
        if (preview.mCurrentReport != report) return;
    }
}

// Walks pages 1 .. Page_Count (read again on every pass) and hands each page of the shown
// page's ID, with its field of that name and kind T, to carry, which answers whether it
// changed the field. A page whose same-named element is missing or of another kind is
// passed over. Yields after each page. Answers the count of changes, or -1 when the report
// on show changed meanwhile.
template <typename T>
qint64 carryOverPages(PrintPreview& preview, const QString& name,
                      const std::function<bool(const std::shared_ptr<ReportPage>&, qint64, T&)>& carry) {
    const std::shared_ptr<ReportDocument> report = preview.mCurrentReport;
    const qint64 id = shownPageId(preview);
    qint64 count = 0;
    ReportYield::LoopScope loop;
    for (qint64 i = 1; i <= report->Page_Count; ++i) {
        const std::shared_ptr<ReportPage> page = report->Page_Get(i);
        if (page && page->CurrentPageID() == id)
            if (const auto other = std::dynamic_pointer_cast<T>(page->Element_Find(name)))
                if (carry(page, i, *other)) ++count;
        ReportYield::yield();
        if (preview.mCurrentReport != report) return -1;
    }
    return count;
}

void showChangeCount(PrintPreview& preview, qint64 count) {
    ReportMessageBoxes::MsgBox_OK_Info(QString::fromUtf8("Werte \u00e4ndern"),
                                QStringLiteral("Der Wert wurde ") + ReportConvert::IntToAlpha(count) +
                                    QString::fromUtf8("-mal entsprechend ge\u00e4ndert."),
                                QString(), preview.window());
}

PopupItem editMenuItem(const QString& caption, bool enabled) {
    PopupItem item;
    item.text = caption;
    item.name = caption;
    item.enabled = enabled;
    return item;
}

}  // namespace

void PrintPreview::Edit_Element() {
    if (!mCurrentReport || TurningPage() || !MouseOnEditableElement() || !ReportYield::mayStart()) return;
    const ElementKind kind = mElementUnderMouse ? mElementUnderMouse->reportKind() : ElementKind::None;
    if (kind == ElementKind::Checkbox)
        Edit_CheckBox();
    else if (kind == ElementKind::Text)
        Edit_Text();
}

void PrintPreview::Edit_CheckBox() {
    if (!mCanEditElements) return;
    const auto box = std::dynamic_pointer_cast<CheckboxElement>(mElementUnderMouse);
    if (!box) return;
    bool value = box->Value();
    const bool handled = OnEdit_Checkbox ? OnEdit_Checkbox(box->Name, value) : false;
    if (!handled) value = !value;
    if (box->Value() == value) return;
    box->SetUserValue(value);
    tellStore(*this, CurrentPage, box->Name, ReportValue(value), ReportValue(!value));
    const std::shared_ptr<ReportDocument> report = mCurrentReport;
    {
        ReportYield::LoopScope loop;
        uncheckGroupPartners(*this, report, Page, *box, CurrentPage);
    }
    if (mCurrentReport == report) redrawPage(*this);
}

void PrintPreview::Edit_CheckBox_SetOnPages(bool toDefault) {
    if (!mCanEditElements || !mCurrentReport || !ReportYield::mayStart()) return;
    const auto box = std::dynamic_pointer_cast<CheckboxElement>(mElementUnderMouse);
    if (!box) return;
    const std::shared_ptr<ReportDocument> report = mCurrentReport;
    const qint64 count = carryOverPages<CheckboxElement>(
        *this, box->Name, [&](const std::shared_ptr<ReportPage>& page, qint64 number, CheckboxElement& other) {
            const bool target = toDefault ? other.Value_Initial : box->Value();
            if (other.Value() == target) return false;
            other.SetUserValue(target);
            tellStore(*this, number, other.Name, ReportValue(target), ReportValue(!target));
            uncheckGroupPartners(*this, report, page, other, number);
            return true;
        });
    if (count < 0) return;
    redrawPage(*this);
    showChangeCount(*this, count);
}

void PrintPreview::Edit_Text() {
    if (!mCanEditElements) return;
    const auto field = std::dynamic_pointer_cast<TextElement>(mElementUnderMouse);
    if (!field) return;
    const QString name = field->Name;
    QString text = editCurrentInput(*field);
    const QString old = text;
    ReportSystem::WaitCursor_Stop();

    const bool handled = OnEdit_Text ? OnEdit_Text(name, field->UserInput_Description, text, field->TextMaterials,
                                                   field->Text_Initial, field->AllowFreeInputs(), field->WrapLines)
                                     : false;
    // The carry to other pages is asked for only by this edit's own dialog: a record left
    // by an earlier dialog must not spread a host's edit over every page.
    bool setOnPages = false;
    if (!handled) {
        using namespace ReportDialogs;
        ModalValues.Clear();
        ModalValues.Append(QStringLiteral("Name"), ReportValue(name), false);
        ModalValues.Append(QStringLiteral("Text"), ReportValue(text), false);
        ModalValues.Append(QStringLiteral("HelpText"), ReportValue(field->UserInput_Description), false);
        ModalValues.Append(QStringLiteral("TextMaterials"), ReportValue(field->TextMaterials), false);
        ModalValues.Append(QStringLiteral("FreeInputs"), ReportValue(field->AllowFreeInputs()), false);
        ModalValues.Append(QStringLiteral("Multiline"), ReportValue(field->WrapLines), false);
        ModalValues.Append(QStringLiteral("TextInitial"), ReportValue(field->Text_Initial), false);
        ModalValues.Append(QStringLiteral("SetOnPages"), ReportValue(false), false);
        ModalValues.Append(QStringLiteral("MultiReport"), ReportValue(Report_MultiPages(shownPageId(*this))), false);
        const QPointer<PrintPreview> alive(this);
        TextEditDialog dialog;
        Dialog_Show(&dialog, 0, nullptr);
        if (!alive) return;   // the host closed the preview meanwhile
        if (ModalResult == 1) text = ModalValues.ValueOfName(QStringLiteral("Text")).toText();
        setOnPages = ModalValues.ValueOfName(QStringLiteral("SetOnPages")).toBoolean();
    }

    const bool changed = old != text;
    if (!changed && !setOnPages) return;
    field->SetUserText(text);
    if (setOnPages) {
        mElementUnderMouse = field;
        Edit_Text_SetOnPages(false);
        return;
    }
    if (mCurrentReport) mCurrentReport->FormulaFields_CalculateNew(CurrentPage);
    tellStore(*this, CurrentPage, name, ReportValue(text), ReportValue(old));
    redrawPage(*this);
}

void PrintPreview::Edit_Text_SetOnPages(bool toDefault) {
    if (!mCanEditElements || !mCurrentReport || !ReportYield::mayStart()) return;
    const auto field = std::dynamic_pointer_cast<TextElement>(mElementUnderMouse);
    if (!field) return;
    const std::shared_ptr<ReportDocument> report = mCurrentReport;
    const qint64 count = carryOverPages<TextElement>(
        *this, field->Name, [&](const std::shared_ptr<ReportPage>&, qint64 number, TextElement& other) {
            const QString target = toDefault ? other.Text_Initial : field->Text();
            if (sameTextNoCase(other.Text(), target)) return false;
            const QString previous = other.Text();
            other.SetUserText(target);
            report->FormulaFields_CalculateNew(number);
            tellStore(*this, number, other.Name, ReportValue(target), ReportValue(previous));
            return true;
        });
    if (count < 0) return;
    redrawPage(*this);
    showChangeCount(*this, count);
}

void PrintPreview::Change_Text(std::shared_ptr<TextElement> element, QString newText, QString oldText) {
    if (!element) return;
    element->SetUserText(newText);
    if (mCurrentReport) mCurrentReport->FormulaFields_CalculateNew(CurrentPage);
    tellStore(*this, CurrentPage, element->Name, ReportValue(newText), ReportValue(oldText));
    redrawPage(*this);
}

// Setting the switch raises its change handler, which comes back here: the inner call is
// the same change and does nothing.
static bool gSettingUserEditable = false;

void PrintPreview::setEnable_UserEditable(bool enabled) {
    if (!mCurrentReport || gSettingUserEditable) return;
    gSettingUserEditable = true;
    const struct Reset {
        ~Reset() { gSettingUserEditable = false; }
    } reset;
    if (!enabled) Store_Save();
    // Store_Save may have let go of the report (a deleted input set).
    if (ShowEditableCheckBox()) ShowEditableCheckBox()->setChecked(enabled);
    if (!mCurrentReport) return;
    mCurrentReport->setEnable_UserEditable(enabled);
    redrawPage(*this);
}

void PrintPreview::ShowEditableButton(bool) {}

void PrintPreview::Show_InputsPanel(bool) {}

void PrintPreview::ShowEditableCheckBox_OnCanChange(bool, bool newValue, bool& allow) {
    const auto blankSelected = [this] {
        return StoreList() && sameTextNoCase(StoreList()->Data_Key(-1).toText(), QStringLiteral("*-blank-*"));
    };
    if (!newValue || !blankSelected()) return;
    Store_ActionNew();
    if (blankSelected()) allow = false;
}

void PrintPreview::ShowEditableCheckBox_OnChange() {
    if (ShowEditableCheckBox()) setEnable_UserEditable(ShowEditableCheckBox()->isChecked());
}

void PrintPreview::Edit_ConstructContextualMenu(QList<PopupItem>& base) {
    if (!mCurrentReport || mFillReport || TurningPage() || !MouseOnEditableElement()) return;
    const bool multiPages = Report_MultiPages(shownPageId(*this));
    if (const auto field = std::dynamic_pointer_cast<TextElement>(mElementUnderMouse)) {
        const bool atDefault = sameTextNoCase(field->Text(), field->Text_Initial);
        base << editMenuItem(kMenuSetDefault, !atDefault) << editMenuItem(kMenuDefaultOnPages, multiPages)
             << editMenuItem(kMenuInputToPages, multiPages && !atDefault) << editMenuItem(kMenuEnterValue, true)
             << editMenuItem(QStringLiteral("-"), true) << editMenuItem(kMenuCopy, true)
             << editMenuItem(kMenuPaste, !ReportSystem::Clipboard_ReadText().trimmed().isEmpty())
             << editMenuItem(kMenuClear, !field->Text().isEmpty());
    } else if (std::dynamic_pointer_cast<CheckboxElement>(mElementUnderMouse)) {
        base << editMenuItem(kMenuSetDefault, true) << editMenuItem(kMenuDefaultOnPages, multiPages)
             << editMenuItem(kMenuInputToPages, multiPages);
    }
}

bool PrintPreview::Edit_ContextualMenuAction(const PopupItem* item) {
    if (!item || !mElementUnderMouse) return false;
    const QString caption = item->text;
    const auto field = std::dynamic_pointer_cast<TextElement>(mElementUnderMouse);
    const auto box = std::dynamic_pointer_cast<CheckboxElement>(mElementUnderMouse);
    if (!field && !box) return false;
    if (sameTextNoCase(caption, kMenuEnterValue)) {
        Edit_Element();
    } else if (sameTextNoCase(caption, kMenuSetDefault)) {
        if (box) {
            if (box->Value() != box->Value_Initial) Edit_CheckBox();
        } else {
            Change_Text(field, field->Text_Initial, editCurrentInput(*field));
        }
    } else if (sameTextNoCase(caption, kMenuDefaultOnPages) || sameTextNoCase(caption, kMenuInputToPages)) {
        const bool toDefault = sameTextNoCase(caption, kMenuDefaultOnPages);
        if (box)
            Edit_CheckBox_SetOnPages(toDefault);
        else
            Edit_Text_SetOnPages(toDefault);
    } else if (field && sameTextNoCase(caption, kMenuClear)) {
        Change_Text(field, QString(), editCurrentInput(*field));
    } else if (field && sameTextNoCase(caption, kMenuPaste)) {
        Change_Text(field, ReportSystem::Clipboard_ReadText(), editCurrentInput(*field));
    } else if (field && sameTextNoCase(caption, kMenuCopy)) {
        ReportSystem::Clipboard_WriteText(field->Text());
    } else {
        return false;
    }
    return true;
}
