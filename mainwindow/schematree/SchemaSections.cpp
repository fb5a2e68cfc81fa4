/*
 * Turns the objects of a database into sections of a source list. Entries reads the names of a
 * kind, MakeItem makes a list item of one entry, and Append or Replace puts a section with its
 * items into the list. The kind number links the steps: it picks the query and the icon and stays
 * on the item as its Tag. Replace finds a section by its name, so it needs the same text that
 * Append was given.
 */
#include "mainwindow/schematree/SchemaSections.h"

#include "controls/sourcelist/SourceList.h"
#include "mainwindow/schematree/SchemaIcons.h"
#include "schema/DatabaseExtensions.h"

namespace SchemaSections {

namespace {

// rowids may be shorter than names: with two names and one rowid, the second entry gets an empty
// rowid.
void appendEntries(std::vector<Entry>& out, const QStringList& names, int kind, const QStringList& rowids = {}) {
    for (qsizetype i = 0; i < names.size(); ++i)
        out.push_back(Entry{names[i], kind, i < rowids.size() ? rowids[i] : QString()});
}

// The list's set-up phase for one scope, left on every path.
struct SetupPhase {
    // Keeps only a reference, so the list must outlive the phase.
    explicit SetupPhase(SourceList& l) : list(l) { list.SetSetupPhase(true); }
    ~SetupPhase() { list.SetSetupPhase(false); }  // lays the rows out once
    SourceList& list;
};

void addItems(SourceList& list, const QString& section, const std::vector<Entry>& entries) {
    for (const Entry& e : entries) list.AppendItem(MakeItem(e), section, -1, -1);
}

}  // namespace

QString SectionName(int kind) {
    switch (kind) {
    case 1: return QStringLiteral("TABLES");
    case 9: return QStringLiteral("SYSTEM");
    case 3: return QStringLiteral("INDEXES");
    case 2: return QStringLiteral("VIEWS");
    case 4: return QStringLiteral("TRIGGERS");
    case 6:
    case 7: return QStringLiteral("EXTRAS");
    default: return QString();
    }
}

std::vector<Entry> Entries(Database& db, int kind) {
    std::vector<Entry> out;
    QStringList names, rowids;
    switch (kind) {
    case 1: DatabaseExtensions::GetTables(db, names); break;
    case 9: DatabaseExtensions::GetSystemTables(db, names); break;
    case 3: DatabaseExtensions::GetIndexes(db, names); break;
    case 2: DatabaseExtensions::GetViews(db, names); break;
    case 4: DatabaseExtensions::GetTriggers(db, names); break;
    case 6:
    case 7:
        // Both queries share the two lists, so the notes are appended before the lists go to the
        // second query. Each entry carries its own kind, 7 or 6, whichever of the two was asked
        // for.
        DatabaseExtensions::GetNotes(db, names, rowids);
        appendEntries(out, names, 7, rowids);
        DatabaseExtensions::GetSavedSQL(db, names, rowids);
        appendEntries(out, names, 6, rowids);
        return out;
    default: return out;
    }
    appendEntries(out, names, kind);
    return out;
}

SourceListItemPtr MakeItem(const Entry& entry) {
    auto item = std::make_shared<SourceListItem>();
    item->Name = entry.name;
    item->Icon = SchemaIcons::ForKind(entry.kind);
    item->Tag = entry.kind;
    item->RowID = entry.rowid;
    item->ShowBadge = false;
    item->setEjectButton(false);
    return item;
}

void Append(SourceList& list, const QString& section, const std::vector<Entry>& entries) {
    list.AppendSection(section, true, false);
    addItems(list, section, entries);
}

bool Replace(SourceList& list, const QString& section, const std::vector<Entry>& entries) {
    const SourceListItemPtr old = list.GetSection(section);
    if (!old) return false;
    // Place and expanded state are read before RemoveSection, while the old section still stands
    // in the list.
    const qint64 index = old->IndexInParent();
    const bool expanded = old->Expanded();
    // Begun only after the early return, so a missing section leaves the list untouched; it ends
    // at the return, once all items are in.
    SetupPhase phase(list);
    list.RemoveSection(section);
    // Built by hand because the section must go in at a given index; keep its two flags in step
    // with the AppendSection call in Append.
    auto fresh = std::make_shared<SourceListItem>();
    fresh->Name = section;
    fresh->Collapsible = true;
    fresh->AllowChildDragReordering = false;
    fresh->setExpanded(expanded);
    list.InsertSection(fresh, int(index));
    addItems(list, section, entries);
    return true;
}

}  // namespace SchemaSections
