#pragma once
// The sections of the main window's schema trees (the Design panel's and the Data panel's)
// and their items, by the kind of object (DesignItemKind): 1 table "TABLES", 9 system
// table "SYSTEM", 3 index "INDEXES", 2 view "VIEWS", 4 trigger "TRIGGERS", 6 saved SQL and
// 7 note "EXTRAS" (notes first, then saved SQL, each by name). Codes 5 (report) and 8
// (script) have no section and no items.
//
// Items: Name the object's name (an extras row's name), Icon the kind's picture, Tag the
// kind, RowID the extras row's rowid (empty for schema objects), no badge, no eject button.
// Sections are collapsible, without reordering of their children. The source list refuses
// an item with an empty name, so such an object is simply not listed.
//
// Replacing a section keeps its place among the sections and its expanded state, and lays
// the rows out once (in the list's set-up phase). A selected item of the replaced section
// loses its row, which the list reports with NoSelection; a selection elsewhere stays.

#include <QString>
#include <vector>

#include "controls/sourcelist/SourceListItem.h"

class Database;
class SourceList;

namespace SchemaSections {

struct Entry {
    QString name;
    int kind = 0;
    QString rowid;
};

// The section of a kind ("TABLES" ... "EXTRAS"), or empty for a kind without one.
QString SectionName(int kind);
// The objects of a kind's section, as the schema queries list them; for 6 and 7 the whole
// EXTRAS section (notes, then saved SQL).
std::vector<Entry> Entries(Database& db, int kind);
SourceListItemPtr MakeItem(const Entry& entry);
// Appends a section (collapsible, no reordering) with one item per entry.
void Append(SourceList& list, const QString& section, const std::vector<Entry>& entries);
// Replaces the items of the named section; false (and nothing changed) when the list has
// no such section.
bool Replace(SourceList& list, const QString& section, const std::vector<Entry>& entries);

}  // namespace SchemaSections
