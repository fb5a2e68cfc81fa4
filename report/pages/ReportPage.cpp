/*
 * Keeps the elements of one page and answers searches, drawing, export and user inputs from them,
 * running a fill hook when they are first needed. Reads go through list(), which fills first;
 * deleting and reordering work on mPageElements directly and call ensureFilled themselves. The
 * flags mFilled and mFillRunning steer this, and setFill and releaseElements can put the page back
 * to unfilled. The brightness is kept on the page, so elements added later, also by the hook, take
 * it on. The walks over elements and nested groups come from ReportWalks, which the groups use
 * too.
 */
#include "report/pages/ReportPage.h"

#include "platform/Text.h"
#include "report/elements/PrintElement.h"
#include "report/elements/Shapes2D.h"
#include "report/elements/TextElement.h"
#include "report/elements/ReportUnits.h"
#include "report/pages/ReportGroup.h"
#include "report/pages/ReportChartItem.h"
#include "report/pages/ReportElementWalks.h"
#include "report/settings/NamedValues.h"
#include "report/util/ReportConvert.h"
#include "report/util/ReportStrings.h"

// A known name keeps its place and its first spelling; only the formula changes. Setting "Total"
// and then "TOTAL" leaves one entry, spelled "Total".
void ReportFormulaList::set(const QString& name, const QString& formula) {
    for (auto& entry : mEntries) {
        if (Text::equalsIgnoreCase(entry.first, name)) {
            entry.second = formula;
            return;
        }
    }
    mEntries.emplace_back(name, formula);
}

QString ReportFormulaList::value(const QString& name) const {
    for (const auto& entry : mEntries)
        if (Text::equalsIgnoreCase(entry.first, name)) return entry.second;
    // An unknown name gives a null string, which also tests as empty; contains tells it from a
    // name stored with an empty formula.
    return QString();
}

bool ReportFormulaList::contains(const QString& name) const {
    for (const auto& entry : mEntries)
        if (Text::equalsIgnoreCase(entry.first, name)) return true;
    return false;
}

bool ReportPage::Visible() const { return ReportConvert::AlphaToBoolean(VisibleAsString); }
void ReportPage::setVisible(bool visible) { VisibleAsString = ReportConvert::BooleanToAlpha(visible); }

// Tells the kinds apart by cast and hands each the page's brightness in its own way. A null
// pointer fails all the casts and ends in the answer 0. It does not call ensureFilled, as the fill
// hook itself adds through here.
qint64 ReportPage::Element_Add(const std::shared_ptr<ReportItem>& element) {
    ReportItem* item = element.get();
    if (auto* group = dynamic_cast<ReportGroup*>(item)) {
        group->setBrightNess(mBrightNess);
    } else if (auto* chart = dynamic_cast<ReportChartItem*>(item)) {
        // Refused before its brightness is touched, so a chart left out stays unchanged.
        if (!chart->buildsDrawing()) return 0;
        chart->BrightNess = mBrightNess;
    } else if (auto* element = dynamic_cast<PrintElement*>(item)) {
        // A text measures its height now, so the value is there for whoever reads it.
        if (auto* text = dynamic_cast<TextElement*>(element)) text->TextHeight_MM();
        element->BrightNess = mBrightNess;
    } else {
        return 0;
    }
    const qint64 key = mPageElements.nextKey();
    mPageElements.add(element);
    return key;
}

QString ReportPage::Element_Type(qint64 position) const {
    return ReportUnits::ElementType(list().at(position).get());
}

bool ReportPage::Element_Delete(const ReportItem* element) {
    if (!element) return false;
    ensureFilled();
    mPageElements.remove(element);
    return true;
}

bool ReportPage::Element_DeleteByName(const QString& name) {
    if (name.isEmpty()) return false;
    // The pointer returned by the search lives until the whole statement ends, so the element
    // stays alive while it is removed. When nothing is found the pointer is null and the answer
    // false.
    return Element_Delete(Element_Find(name).get());
}

std::shared_ptr<PrintElement> ReportPage::Element_Find(const QString& name) const {
    return ReportWalks::findByName(list(), name);
}

std::shared_ptr<PrintElement> ReportPage::Element_Find_Pos(double x, double y, const PrintElement* start) const {
    // Without a start element the search counts as started from the first element on.
    bool started = start == nullptr;
    return ReportWalks::findAtPos(list(), x, y, started, start);
}

// With entries A, B, C, D and the names "C;x;A" the order becomes C, A, B, D.
void ReportPage::Elements_Reorder(const QString& names, const QString& separator) {
    if (names.isEmpty() || separator.isEmpty()) return;
    const QStringList list = ReportStrings::RemoveRightChar(names, separator, true).split(separator);
    // The first own print element of each name, looked up in one pass over the page.
    ensureFilled();
    QHash<QString, const ReportItem*> firstOfName;
    for (const ReportElementList::Item& item : mPageElements.items()) {
        const auto* element = dynamic_cast<const PrintElement*>(item.get());
        if (!element || element->Name.isEmpty()) continue;
        const QString key = element->Name.toCaseFolded();
        // The test keeps the first element of a name; a plain insert would replace it with the
        // last one. Case-folded keys make the lookup ignore letter case.
        if (!firstOfName.contains(key)) firstOfName.insert(key, element);
    }
    std::vector<const ReportItem*> first;
    for (const QString& name : list) {
        if (const ReportItem* found = firstOfName.value(name.toCaseFolded(), nullptr)) first.push_back(found);
    }
    mPageElements.moveToFront(first);
}

std::shared_ptr<Group2D> ReportPage::GetDrawPageObject(bool preview) { return Page_FillWithElements(preview); }

void ReportPage::Element_ScaleAll(bool preview) { ReportWalks::refreshAll(list(), preview); }

std::shared_ptr<Group2D> ReportPage::Page_FillWithElements(bool preview) {
    mDrawing = std::make_shared<Group2D>();
    // The local pointer holds this drawing even if mDrawing is replaced or reset while the walks
    // run.
    const std::shared_ptr<Group2D> drawing = mDrawing;
    // Refreshing comes first, so the drawing is filled from elements already brought up to date.
    // On an unfilled page this is also where the hook runs.
    Element_ScaleAll(preview);
    ReportWalks::fill(list(), *drawing, preview, nullptr);
    return drawing;
}

void ReportPage::ExportTo(ReportExportFilter* filter) { ReportWalks::exportShallow(list(), filter); }

void ReportPage::setBrightNess(qint64 percent) {
    mBrightNess = percent;
    // An unfilled page hands the brightness to its elements as they are added.
    if (mFilled) ReportWalks::setBrightness(mPageElements, percent);
}

bool ReportPage::HasUserEditableElements() const {
    if (!mFilled) return mFillEditable;
    return ReportWalks::hasUserEditable(mPageElements);
}

bool ReportPage::HasUserChanged() const {
    // Asked first, as an unfilled page answers it from its flag: without editable elements the
    // hook is not run.
    if (!HasUserEditableElements()) return false;
    // A page marked as new answers true at once, without reading, or filling, its elements.
    return mStoreNewPage || ReportWalks::hasUserChanged(list());
}

bool ReportPage::HasRealPicture() const { return ReportWalks::hasRealPicture(list()); }

void ReportPage::setEnable_UserEditable(bool enabled) {
    if (!HasUserEditableElements()) return;
    ReportWalks::enableUserEditable(list(), enabled);
}

std::shared_ptr<NamedValues> ReportPage::UserInputs_Get() const {
    auto inputs = std::make_shared<NamedValues>();
    if (HasUserEditableElements()) ReportWalks::collectInputs(list(), *inputs);
    // Null stands for no inputs. Handing it to UserInputs_Load marks the page as new.
    if (inputs->Count() == 0) return nullptr;
    return inputs;
}

void ReportPage::UserInputs_Load(const NamedValues* inputs) {
    if (!inputs || inputs->Count() == 0) {
        mStoreNewPage = true;
        return;
    }
    ReportWalks::loadInputs(list(), *inputs);
}

void ReportPage::UserInputs_Saved(bool keepNewPageMark) {
    if (!HasUserEditableElements()) return;
    // With the mark kept, HasUserChanged still answers true for a page with the mark set, though
    // its fields are marked as saved.
    if (!keepNewPageMark) mStoreNewPage = false;
    ReportWalks::markSaved(list());
}

void ReportPage::setFill(std::shared_ptr<const FillHook> hook, qint64 number, bool holdsEditable) {
    // A pointer to an empty function counts as no hook, since calling it would throw.
    if (hook && !*hook) hook.reset();
    mFill = std::move(hook);
    mFillNumber = number;
    mFillEditable = holdsEditable;
    mPageElements = ReportElementList();
    mDrawing.reset();
    // Without a hook there is nothing to wait for, so the page counts as filled and is simply
    // empty.
    mFilled = !mFill;
}

void ReportPage::ensureFilled() const {
    // While the hook runs, calls that need the elements come back here and must not start it
    // again.
    if (mFilled || mFillRunning || !mFill) return;
    // Const readers such as Element_Count can trigger the fill, but the hook needs a page it can
    // add to.
    auto* self = const_cast<ReportPage*>(this);
    mFillRunning = true;
    // Set before the hook runs, so that list() and setBrightNess inside it work on the elements
    // added so far.
    mFilled = true;
    try {
        (*mFill)(*self, mFillNumber);
    } catch (...) {
        // A failed fill leaves the page empty and unfilled, so a later need tries again.
        self->mPageElements = ReportElementList();
        mFilled = false;
        mFillRunning = false;
        throw;
    }
    mFillRunning = false;
}

void ReportPage::releaseElements() {
    // Without a hook the elements could not be built again, so they stay; during a fill the list
    // is still being built.
    if (!mFill || mFillRunning) return;
    mPageElements = ReportElementList();
    mDrawing.reset();
    mFilled = false;
}
