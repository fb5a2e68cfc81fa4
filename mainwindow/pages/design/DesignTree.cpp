// The schema tree: its one full build when the window opens, and the replacement of one
// kind's section after a structure change, in this tree and in the Data panel's.

#include "mainwindow/pages/design/DesignPage.h"

#include "controls/sourcelist/SourceList.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/DisplayReads.h"
#include "mainwindow/schematree/SchemaSections.h"
#include "platform/db/Database.h"
#include "schema/DatabaseExtensions.h"
#include "schema/ExtrasState.h"

namespace {
// The schema sections of the full build, in order.
const int kSchemaKinds[] = {1, 9, 3, 2, 4};
constexpr int kExtrasInterrupted = 9;  // the engine's code of an interrupted statement
}  // namespace

void DesignPage::SetUpDesignListBox() {
    SourceList* tree = mWindow.DesignListbox();
    Database* db = mWindow.db.get();
    const TracePause pause(mWindow);
    tree->SetSetupPhase(true);
    for (int kind : kSchemaKinds) {
        const std::vector<SchemaSections::Entry> entries =
            db ? SchemaSections::Entries(*db, kind) : std::vector<SchemaSections::Entry>{};
        SchemaSections::Append(*tree, SchemaSections::SectionName(kind), entries);
    }
    mExtrasProblem.clear();
    switch (db ? DatabaseExtensions::GetExtrasState(*db) : DatabaseExtensions::ExtrasState::Missing) {
    case DatabaseExtensions::ExtrasState::Usable: {
        const std::vector<SchemaSections::Entry> extras = SchemaSections::Entries(*db, 7);
        if (db->ErrorCode() == kExtrasInterrupted)
            mExtrasProblem = QStringLiteral("The notes and saved SQL of this database could not be read: reading "
                                            "them was stopped.");
        mHasExtrasSection = true;
        SchemaSections::Append(*tree, QStringLiteral("EXTRAS"), extras);
        break;
    }
    case DatabaseExtensions::ExtrasState::Unusable:
        mExtrasProblem = QStringLiteral("The notes and saved SQL of this database could not be read: its "
                                        "tabloria_extras is not a plain table with the columns name, value and kind.");
        break;
    case DatabaseExtensions::ExtrasState::Missing: break;
    }
    // Only the user tables show below their heading.
    for (const char* name : {"SYSTEM", "INDEXES", "VIEWS", "TRIGGERS", "EXTRAS"})
        if (const SourceListItemPtr section = tree->GetSection(QString::fromLatin1(name))) section->setExpanded(false);
    tree->SetSetupPhase(false);
}

void DesignPage::StructureChanged(int kind) {
    if (!mWindow.db || SchemaSections::SectionName(kind).isEmpty()) return;
    try {
        rebuildSection(kind);
        // SQLite drops a table's indexes and triggers with it, and a view's INSTEAD OF
        // triggers with the view.
        if (kind == 1 || kind == 2) {
            rebuildSection(3);
            rebuildSection(4);
        }
    } catch (const std::exception&) {
        mWindow.SetStatusMessage(QStringLiteral("An error occurred while rebuilding Design and Data listbox."),
                                 WDatabase::kStatusError);
    }
}

void DesignPage::rebuildSection(int kind) {
    Database& db = *mWindow.db;
    const QString section = SchemaSections::SectionName(kind);
    const std::vector<SchemaSections::Entry> entries = SchemaSections::Entries(db, kind);
    SourceList* tree = mWindow.DesignListbox();
    if (!tree->isOpen()) return;
    if (section == QLatin1String("EXTRAS") && !mHasExtrasSection) {
        // The extras table was made after the tree was built: the section comes last,
        // collapsed.
        SchemaSections::Append(*tree, section, entries);
        if (const SourceListItemPtr s = tree->GetSection(section)) s->setExpanded(false);
        tree->Rebuild();
        mHasExtrasSection = true;
    } else if (!SchemaSections::Replace(*tree, section, entries)) {
        return;  // no such section in the tree
    }
    // The Data panel lists the tables, system tables and views too, with the same names.
    SourceList* data = mWindow.DataSourceListbox();
    if ((kind == 1 || kind == 2 || kind == 9) && data->isOpen()) SchemaSections::Replace(*data, section, entries);
}
