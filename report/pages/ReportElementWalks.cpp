/*
 * Carries the searches, drawing, export and input handling that work on an element list and
 * descend into nested groups. Two templates hold the plain loops: walkAny stops at the first yes,
 * walkFields visits texts and check boxes. Nested groups are entered either directly through their
 * element list or through the group's own method, which can lead back here with the inner list.
 * Null entries are skipped, and no function here adds, removes or reorders entries.
 */
#include "report/pages/ReportElementWalks.h"

#include <QHash>
#include <vector>

#include "platform/Text.h"
#include "report/elements/CheckboxElement.h"
#include "report/elements/ReportExportFilter.h"
#include "report/elements/ImageElement.h"
#include "report/elements/PrintElement.h"
#include "report/elements/TextElement.h"
#include "report/pages/ReportGroup.h"
#include "report/pages/ReportChartItem.h"
#include "report/pages/ReportElementList.h"
#include "report/settings/NamedValues.h"
#include "report/util/ReportConvert.h"

namespace {

ReportGroup* walkGroupOf(const ReportElementList::Item& item) { return item ? item->asGroup() : nullptr; }

// The editable-field view of a text or a check box; null for other kinds.
struct WalkField {
    TextElement* text = nullptr;
    CheckboxElement* box = nullptr;
    // The other methods fall through to box when text is null, so a view must test true here
    // before any of them is called.
    explicit operator bool() const { return text || box; }
    bool editable() const { return text ? text->AllowUserEdit() : box->AllowUserEdit(); }
    bool changed() const { return text ? text->HasUserchanged() : box->HasUserchanged(); }
    void setChanged(bool v) const { text ? text->setHasUserchanged(v) : box->setHasUserchanged(v); }
    void setEditEnabled(bool v) const { (text ? text->UserEditEnabled : box->UserEditEnabled) = v; }
    QString name() const { return text ? text->Name : box->Name; }
    QString value() const { return text ? text->Text() : box->ValueAsString; }
};

WalkField walkFieldOf(const ReportElementList::Item& item) {
    WalkField f;
    // Texts, most of a report's elements, are told by a virtual call; only the others are
    // asked whether they are check boxes (a cast that compares type names).
    PrintElement* element = item ? item->asPrintElement() : nullptr;
    if (!element) return f;
    f.text = element->asText();
    if (!f.text) f.box = dynamic_cast<CheckboxElement*>(element);
    return f;
}

// Whether any entry answers true, a nested group answering through groupTest; stops at
// the first.
template <typename Test, typename GroupTest>
bool walkAny(const ReportElementList& list, const Test& test, const GroupTest& groupTest) {
    for (qint64 i = 1; i <= list.Count(); ++i) {
        const ReportElementList::Item& item = list.at(i);
        if (!item) continue;
        // A group is judged by groupTest alone and not handed to test; the callers pass the
        // group's own virtual method, so a derived group's answer counts.
        if (ReportGroup* group = walkGroupOf(item)) {
            if (groupTest(*group)) return true;
        } else if (test(item)) {
            return true;
        }
    }
    return false;
}

// Every text and check box at every depth; a nested group only when enter(group) holds.
template <typename Action, typename Enter>
void walkFields(const ReportElementList& list, const Action& action, const Enter& enter) {
    for (qint64 i = 1; i <= list.Count(); ++i) {
        const ReportElementList::Item& item = list.at(i);
        if (!item) continue;
        if (ReportGroup* group = walkGroupOf(item)) {
            // The recursion reads the inner list directly, so enter is asked again for the groups
            // at each deeper level.
            if (enter(*group)) walkFields(group->elements(), action, enter);
        } else if (const WalkField f = walkFieldOf(item)) {
            action(f);
        }
    }
}

bool walkEveryGroup(const ReportGroup&) { return true; }
bool walkEditableGroup(const ReportGroup& group) { return group.HasUserEditableElements(); }

TextElement* walkTextOf(ReportItem* item) {
    PrintElement* element = item ? item->asPrintElement() : nullptr;
    return element ? element->asText() : nullptr;
}

// Null and non-text entries count as not turned, so fill leaves them to its second pass.
bool walkIsTurnedText(const ReportElementList::Item& item) {
    const TextElement* text = walkTextOf(item.get());
    return text && text->RotateAngle() != 0;
}

}  // namespace

namespace ReportWalks {

std::shared_ptr<PrintElement> findByName(const ReportElementList& list, const QString& name) {
    if (name.isEmpty()) return nullptr;
    for (const ReportElementList::Item& item : list.items()) {
        if (auto element = std::dynamic_pointer_cast<PrintElement>(item)) {
            if (Text::equalsIgnoreCase(element->Name, name)) return element;
        } else if (ReportGroup* group = walkGroupOf(item)) {
            // A match inside a group wins over one later in the outer list: with a group holding B
            // ahead of another B, the inner B is returned.
            if (auto found = findByName(group->elements(), name)) return found;
        }
    }
    return nullptr;
}

std::shared_ptr<PrintElement> findAtPos(const ReportElementList& list, double x, double y, bool& started,
                                            const PrintElement* start) {
    // Apart from turned texts, later entries are drawn later and lie on top, so going backwards
    // meets the topmost element first.
    for (qint64 i = list.Count(); i >= 1; --i) {
        const ReportElementList::Item item = list.at(i);
        if (auto element = std::dynamic_pointer_cast<PrintElement>(item)) {
            // With entries A, B, C, start B and started false, C is passed over, B sets the flag
            // and A is the first one tested. A null start matches no element, so a search from the
            // top needs started true on entry.
            if (!started) {
                if (element.get() == start) started = true;
                continue;
            }
            if (element->InCoordinates(x, y)) return element;
        } else if (ReportGroup* group = walkGroupOf(item)) {
            // The flag goes by reference, so a start element met inside this group also opens the
            // search for the entries before the group.
            if (auto found = group->Element_Find_Pos(x, y, started, start)) return found;
        }
    }
    return nullptr;
}

void setBrightness(const ReportElementList& list, qint64 percent) {
    for (qint64 i = 1; i <= list.Count(); ++i) {
        ReportItem* item = list.at(i).get();
        if (!item) continue;
        if (auto* group = item->asGroup()) group->setBrightNess(percent);
        else if (auto* chart = item->asChart()) chart->BrightNess = percent;
        else if (auto* element = item->asPrintElement()) element->BrightNess = percent;
    }
}

// Reaches this list's own print elements only; nested groups and charts get the preview flag in
// fill, through GetDrawGroupObject and buildDrawing.
void refreshAll(const ReportElementList& list, bool preview) {
    for (qint64 i = 1; i <= list.Count(); ++i)
        if (ReportItem* item = list.at(i).get())
            if (auto* element = item->asPrintElement()) element->Refresh(preview);
}

// The filter decides the mode for the whole call: when it is set, preview goes unused and nothing
// is appended to the drawing.
void fill(const ReportElementList& list, Group2D& drawing, bool preview, ReportExportFilter* exportTo) {
    // Turned texts first, so everything else lies over them.
    for (qint64 i = 1; i <= list.Count(); ++i) {
        const ReportElementList::Item item = list.at(i);
        if (!walkIsTurnedText(item)) continue;
        // Shares ownership with the list entry while pointing at its text, so the element stays
        // alive for as long as a drawing holds this pointer.
        auto text = std::shared_ptr<TextElement>(item, walkTextOf(item.get()));
        if (!exportTo) drawing.Append(text);
        else if (text->VisibleByPrinting()) text->ExportTo(exportTo);
    }
    for (qint64 i = 1; i <= list.Count(); ++i) {
        const ReportElementList::Item item = list.at(i);
        // Turned texts went out in the first pass; without this test they would be drawn or
        // exported twice.
        if (!item || walkIsTurnedText(item)) continue;
        if (ReportGroup* group = walkGroupOf(item)) {
            if (exportTo) group->ExportTo(exportTo);
            else drawing.Append(group->GetDrawGroupObject(preview));
        } else if (auto* chart = item->asChart()) {
            if (exportTo) {
                chart->ExportTo(exportTo);
            } else if (auto chartDrawing = chart->buildDrawing(preview)) {
                drawing.Append(chartDrawing);
            }
        } else if (PrintElement* element = item->asPrintElement()) {
            if (!exportTo) drawing.Append(std::shared_ptr<PrintElement>(item, element));
            else if (element->VisibleByPrinting()) element->ExportTo(exportTo);
        }
    }
}

// Unlike fill, this makes a single pass, so turned texts keep their place in the list order.
void exportShallow(const ReportElementList& list, ReportExportFilter* filter) {
    if (!filter) return;
    for (qint64 i = 1; i <= list.Count(); ++i) {
        const ReportElementList::Item item = list.at(i);
        if (!item) continue;
        if (auto* element = item->asPrintElement()) {
            if (element->VisibleByPrinting()) element->ExportTo(filter);
        } else if (auto* chart = item->asChart()) {
            chart->ExportTo(filter);
        } else if (ReportGroup* group = walkGroupOf(item)) {
            group->ExportTo(filter);
        }
    }
}

void exportMembers(ReportItem* item, ReportExportFilter* filter) {
    if (auto* group = dynamic_cast<ReportGroup*>(item)) group->ExportElementsTo(filter);
    else if (auto* chart = dynamic_cast<ReportChartItem*>(item)) chart->ExportElementsTo(filter);
}

bool hasUserEditable(const ReportElementList& list) {
    return walkAny(list, [](const ReportElementList::Item& item) {
        const WalkField f = walkFieldOf(item);
        // The view is tested first because an element that is neither text nor check box leaves
        // both pointers null, and editable would then read through a null box.
        return f && f.editable();
    }, [](const ReportGroup& group) { return group.HasUserEditableElements(); });
}

bool hasUserChanged(const ReportElementList& list) {
    return walkAny(list, [](const ReportElementList::Item& item) {
        const WalkField f = walkFieldOf(item);
        return f && f.changed();
    }, [](const ReportGroup& group) { return group.HasUserChanged(); });
}

bool hasRealPicture(const ReportElementList& list) {
    return walkAny(list, [](const ReportElementList::Item& item) {
        const auto* image = dynamic_cast<const ImageElement*>(item.get());
        return image && image->IsRealPicture();
    }, [](const ReportGroup& group) { return group.HasRealPicture(); });
}

// Enters every group without asking for editable content, and sets UserEditEnabled even on fields
// whose AllowUserEdit is false.
void enableUserEditable(const ReportElementList& list, bool enabled) {
    walkFields(list, [enabled](const WalkField& f) { f.setEditEnabled(enabled); }, walkEveryGroup);
}

// Groups answering false to HasUserEditableElements are not entered, so the change marks in them
// stay as they were. Elsewhere each field is reset, editable or not.
void markSaved(const ReportElementList& list) {
    walkFields(list, [](const WalkField& f) { f.setChanged(false); }, walkEditableGroup);
}

// Two fields named alike are appended one after the other in walk order, the order by which
// loadInputs hands repeated names back to their fields.
void collectInputs(const ReportElementList& list, NamedValues& into) {
    walkFields(list, [&into](const WalkField& f) {
        if (f.editable()) into.Append(f.name(), ReportValue(f.value()), false);
    }, walkEditableGroup);
}

void loadInputs(const ReportElementList& list, const NamedValues& inputs) {
    // The editable fields of each name in walk order, so that the k-th entry of a name
    // finds the k-th field in constant time.
    QHash<QString, std::vector<WalkField>> fieldsByName;
    // The views hold raw pointers, so the list must keep its elements until the loop over the
    // inputs has ended.
    walkFields(list, [&fieldsByName](const WalkField& f) {
        if (f.editable()) fieldsByName[f.name().toCaseFolded()].push_back(f);
    }, walkEveryGroup);
    QHash<QString, size_t> used;
    for (qint64 i = 0; i < inputs.Count(); ++i) {
        const QString key = inputs.Name(i).toCaseFolded();
        if (key.isEmpty()) continue;
        // For entries Name=a, NAME=b, name=c and two editable fields called Name, k runs 0, 1, 2:
        // the first field gets a, the second b, and c is dropped.
        const size_t k = used[key]++;
        const auto found = fieldsByName.constFind(key);
        if (found == fieldsByName.cend() || k >= found->size()) continue;
        const WalkField& f = (*found)[k];
        const QString value = inputs.Value(i).toText();
        if (f.text) f.text->SetUserText(value);
        else f.box->SetUserValue(ReportConvert::AlphaToBoolean(value));
    }
}

}  // namespace ReportWalks
