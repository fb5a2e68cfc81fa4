/*
 * Holds a page's elements and, when a fill hook is set, creates them only once they are needed.
 * ensureFilled runs the hook, which receives the page and its number; releaseElements drops the
 * elements again so that a later need repeats the fill. The flags ebFilled and ebFilling tie these
 * steps together, and the brightness kept on the page is handed to elements as they are added.
 * Drawing, export and user inputs are walks over the element list done by ReportWalks.
 */
#include "report/pages/CQULPage.h"

#include "platform/Text.h"
#include "report/elements/CQULPrintElement.h"
#include "report/elements/Shapes2D.h"
#include "report/elements/TextElement.h"
#include "report/elements/modPrintingGlobals.h"
#include "report/pages/CQULGroup.h"
#include "report/pages/ReportChartItem.h"
#include "report/pages/ReportElementWalks.h"
#include "report/settings/CNamedValues.h"
#include "report/util/modConvert.h"
#include "report/util/modStrings.h"

// Names match without regard to case. Replacing a formula keeps the entry's place and the spelling
// of the name it was first stored under.
void ReportFormulaList::set(const QString& name, const QString& formula) {
    for (auto& entry : mEntries) {
        if (Text::equalsIgnoreCase(entry.first, name)) {
            entry.second = formula;
            return;
        }
    }
    mEntries.emplace_back(name, formula);
}

// An unknown name and a stored empty formula both give an empty string; contains() tells them
// apart.
QString ReportFormulaList::value(const QString& name) const {
    for (const auto& entry : mEntries)
        if (Text::equalsIgnoreCase(entry.first, name)) return entry.second;
    return QString();
}

bool ReportFormulaList::contains(const QString& name) const {
    for (const auto& entry : mEntries)
        if (Text::equalsIgnoreCase(entry.first, name)) return true;
    return false;
}

bool CQULPage::Visible() const { return modConvert::AlphaToBoolean(VisibleAsString); }
void CQULPage::setVisible(bool visible) { VisibleAsString = modConvert::BooleanToAlpha(visible); }

// Takes groups, charts and print elements, gives them the page's brightness and files them. A null
// element fails every cast and answers 0.
qint64 CQULPage::Element_Add(const std::shared_ptr<ReportItem>& element) {
    ReportItem* item = element.get();
    if (auto* group = dynamic_cast<CQULGroup*>(item)) {
        group->setBrightNess(eiBrightNess);
    } else if (auto* chart = dynamic_cast<ReportChartItem*>(item)) {
        // A chart that builds no drawing is refused before anything is filed or changed.
        if (!chart->buildsDrawing()) return 0;
        chart->BrightNess = eiBrightNess;
    } else if (auto* element = dynamic_cast<CQULPrintElement*>(item)) {
        // A text measures its height now, so the value is there for whoever reads it.
        if (auto* text = dynamic_cast<CQULText*>(element)) text->TextHeight_MM();
        element->BrightNess = eiBrightNess;
    } else {
        return 0;
    }
    const qint64 key = eoPageElements.nextKey();
    // The pointer named element in the branch above is out of scope here; this is the shared
    // pointer passed in, so the list shares ownership.
    eoPageElements.add(element);
    return key;
}

QString CQULPage::Element_Type(qint64 position) const {
    return modPrintingGlobals::ElementType(list().at(position).get());
}

bool CQULPage::Element_Delete(const ReportItem* element) {
    if (!element) return false;
    ensureFilled();
    eoPageElements.remove(element);
    return true;
}

bool CQULPage::Element_DeleteByName(const QString& name) {
    if (name.isEmpty()) return false;
    // A name that is not found gives a null pointer, for which Element_Delete answers false.
    return Element_Delete(Element_Find(name).get());
}

std::shared_ptr<CQULPrintElement> CQULPage::Element_Find(const QString& name) const {
    return ReportWalks::findByName(list(), name);
}

std::shared_ptr<CQULPrintElement> CQULPage::Element_Find_Pos(double x, double y, const CQULPrintElement* start) const {
    // Without a start element the search counts as already started, so the first hit can be the
    // answer.
    bool started = start == nullptr;
    return ReportWalks::findAtPos(list(), x, y, started, start);
}

void CQULPage::Elements_Reorder(const QString& names, const QString& separator) {
    if (names.isEmpty() || separator.isEmpty()) return;
    // This local hides the page's list() method, so the elements below are read from
    // eoPageElements after ensureFilled().
    const QStringList list = modStrings::RemoveRightChar(names, separator, true).split(separator);
    // The first own print element of each name, looked up in one pass over the page.
    ensureFilled();
    QHash<QString, const ReportItem*> firstOfName;
    for (const ReportElementList::Item& item : eoPageElements.items()) {
        const auto* element = dynamic_cast<const CQULPrintElement*>(item.get());
        if (!element || element->Name.isEmpty()) continue;
        const QString key = element->Name.toCaseFolded();
        // QHash::insert would replace an earlier entry; the check lets the first element of a name
        // win. Names are case-folded here and in the lookup below, so "Logo" finds "LOGO".
        if (!firstOfName.contains(key)) firstOfName.insert(key, element);
    }
    std::vector<const ReportItem*> first;
    for (const QString& name : list) {
        // Names without an element are skipped; the rest keep the order in which the caller listed
        // them.
        if (const ReportItem* found = firstOfName.value(name.toCaseFolded(), nullptr)) first.push_back(found);
    }
    eoPageElements.moveToFront(first);
}

std::shared_ptr<Group2D> CQULPage::GetDrawPageObject(bool preview) { return Page_FillWithElements(preview); }

void CQULPage::Element_ScaleAll(bool preview) { ReportWalks::refreshAll(list(), preview); }

std::shared_ptr<Group2D> CQULPage::Page_FillWithElements(bool preview) {
    eoPage = std::make_shared<Group2D>();
    // A reference of its own keeps the drawing alive even if eoPage is reset or replaced during
    // the walk.
    const std::shared_ptr<Group2D> drawing = eoPage;
    Element_ScaleAll(preview);
    ReportWalks::fill(list(), *drawing, preview, nullptr);
    return drawing;
}

void CQULPage::ExportTo(CQULExport_Filter* filter) { ReportWalks::exportShallow(list(), filter); }

void CQULPage::setBrightNess(qint64 percent) {
    eiBrightNess = percent;
    // An unfilled page hands the brightness to its elements as they are added.
    if (ebFilled) ReportWalks::setBrightness(eoPageElements, percent);
}

bool CQULPage::HasUserEditableElements() const {
    // Answers from the flag given to setFill, so asking does not trigger a fill.
    if (!ebFilled) return ebFillEditable;
    return ReportWalks::hasUserEditable(eoPageElements);
}

bool CQULPage::HasUserChanged() const {
    if (!HasUserEditableElements()) return false;
    // A page marked by UserInputs_Load as having no stored inputs counts as changed even if no
    // field was touched.
    return ebStoreNewPage || ReportWalks::hasUserChanged(list());
}

bool CQULPage::HasRealPicture() const { return ReportWalks::hasRealPicture(list()); }

void CQULPage::setEnable_UserEditable(bool enabled) {
    if (!HasUserEditableElements()) return;
    ReportWalks::enableUserEditable(list(), enabled);
}

std::shared_ptr<CNamedValues> CQULPage::UserInputs_Get() const {
    auto inputs = std::make_shared<CNamedValues>();
    if (HasUserEditableElements()) ReportWalks::collectInputs(list(), *inputs);
    if (inputs->Count() == 0) return nullptr;
    return inputs;
}

void CQULPage::UserInputs_Load(const CNamedValues* inputs) {
    if (!inputs || inputs->Count() == 0) {
        // With nothing to load, the page is only marked; UserInputs_Saved clears the mark unless
        // told to keep it.
        ebStoreNewPage = true;
        return;
    }
    ReportWalks::loadInputs(list(), *inputs);
}

void CQULPage::UserInputs_Saved(bool keepNewPageMark) {
    if (!HasUserEditableElements()) return;
    if (!keepNewPageMark) ebStoreNewPage = false;
    ReportWalks::markSaved(list());
}

// Replaces the hook and drops the current elements and drawing. A hook object that holds no
// function is treated as no hook, which leaves an empty page that counts as filled.
void CQULPage::setFill(std::shared_ptr<const FillHook> hook, qint64 number, bool holdsEditable) {
    if (hook && !*hook) hook.reset();
    eoFill = std::move(hook);
    eiFillNumber = number;
    ebFillEditable = holdsEditable;
    eoPageElements = ReportElementList();
    eoPage.reset();
    ebFilled = !eoFill;
}

void CQULPage::ensureFilled() const {
    if (ebFilled || ebFilling || !eoFill) return;
    auto* self = const_cast<CQULPage*>(this);
    ebFilling = true;
    // Set before the hook runs, so that queries the hook makes work on the elements added so far;
    // nested calls to ensureFilled return at once.
    ebFilled = true;
    try {
        (*eoFill)(*self, eiFillNumber);
    } catch (...) {
        // A failed fill leaves the page empty and unfilled, so a later need tries again.
        self->eoPageElements = ReportElementList();
        ebFilled = false;
        ebFilling = false;
        throw;
    }
    ebFilling = false;
}

void CQULPage::releaseElements() {
    // Without a hook the elements could not be created again, and during a fill the hook is still
    // adding to them, so both cases keep the list.
    if (!eoFill || ebFilling) return;
    eoPageElements = ReportElementList();
    eoPage.reset();
    // The next ensureFilled runs the hook again, and Element_Add gives the new elements the
    // brightness the page has kept.
    ebFilled = false;
}
