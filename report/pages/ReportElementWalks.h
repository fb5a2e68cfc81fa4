#pragma once
// The walks that a page and a group share over their element lists: depth first in list
// order, a nested group reached through the same walk, kinds a walk does not name passed
// over. The page and the group differ only where their own files say so (the page keeps
// its brightness and its new-page mark; only the page loads inputs).

#include <QString>
#include <memory>

class NamedValues;
class ReportExportFilter;
class PrintElement;
class Group2D;
class ReportElementList;
class ReportItem;

namespace ReportWalks {

// First print element of the name (letter case ignored), nested groups searched at their
// place; null for an empty name or none.
std::shared_ptr<PrintElement> findByName(const ReportElementList& list, const QString& name);
// Walks backwards; while `started` is false only looks for the start element (never
// returned itself), then answers the first element whose InCoordinates holds.
std::shared_ptr<PrintElement> findAtPos(const ReportElementList& list, double x, double y, bool& started,
                                            const PrintElement* start);

void setBrightness(const ReportElementList& list, qint64 percent);
// Every print element of the list rebuilds its shapes for the preview or printing.
void refreshAll(const ReportElementList& list, bool preview);

// Fills a drawing: turned texts first, then everything else in list order (nested groups
// and charts as their own drawings). With a filter, hands the elements to it instead
// (print elements only when visible on paper; groups and charts as a whole).
void fill(const ReportElementList& list, Group2D& drawing, bool preview, ReportExportFilter* exportTo);
// The page's export: every element in list order, groups and charts as a whole.
void exportShallow(const ReportElementList& list, ReportExportFilter* filter);

// What a filter does to take a group or a chart member by member: the item's own
// ExportElementsTo with the filter; nothing for other items.
void exportMembers(ReportItem* item, ReportExportFilter* filter);

bool hasUserEditable(const ReportElementList& list);
bool hasUserChanged(const ReportElementList& list);
bool hasRealPicture(const ReportElementList& list);
void enableUserEditable(const ReportElementList& list, bool enabled);
void markSaved(const ReportElementList& list);
// Appends every editable field's name and value to the list, in walk order.
void collectInputs(const ReportElementList& list, NamedValues& into);
// The k-th entry of a name goes into the k-th editable field of that name, with its own
// value; entries without such a field, and fields that are not editable, are left alone.
void loadInputs(const ReportElementList& list, const NamedValues& inputs);

}  // namespace ReportWalks
