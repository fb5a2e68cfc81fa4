// The Design page's life and its tree's events: selection, double-click, no selection, and
// the sticky note of the extras table.

#include "mainwindow/pages/design/DesignPage.h"

#include "app/util/ExtrasText.h"
#include "controls/sourcelist/SourceList.h"
#include "editors/CodeEditField.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/DisplayReads.h"
#include "platform/db/Database.h"
#include "schema/ExtrasState.h"

DesignPage::DesignPage(WDatabase& window) : DBPage(window, WDatabase::kPageDesign) {}

void DesignPage::AttachHandlers() {
    attachTree();
    attachDetails();
    attachActions();
}

// The controls' Open events, in the order the window made them. The tree is built here,
// when the window opens, whichever page is shown first.
void DesignPage::Open() {
    mWindow.DesignListbox()->open();  // raises its Open once, unless its first show did
    DesignActionBar_Open();
    DesignSplitter_Open();
    DesignEditField_Open();
}

FormattedText* DesignPage::Editor() const { return mWindow.DesignEditField(); }

void DesignPage::attachTree() {
    SourceList* tree = mWindow.DesignListbox();
    tree->Open = [this] { DesignListbox_Open(); };
    tree->SelectedItem = [this](const SourceListItemPtr& item) { DesignListbox_SelectedItem(item); };
    tree->DoubleClickedItem = [this](const SourceListItemPtr& item) { DesignListbox_DoubleClickedItem(item); };
    tree->NoSelection = [this] { DesignListbox_NoSelection(); };
    tree->ContextualClickedItem = [this](const SourceListItemPtr& item) { DesignListbox_ContextualClickedItem(item); };
}

// ---- tree events ------------------------------------------------------------------------

void DesignPage::DesignListbox_Open() { SetUpDesignListBox(); }

void DesignPage::DesignListbox_SelectedItem(const SourceListItemPtr& item) {
    if (!item || item->Section) return;
    mShownItem = item;
    SelectDesignListBox(item->Name, item->Tag.toLongLong(), item->RowID);
}

void DesignPage::DesignListbox_DoubleClickedItem(const SourceListItemPtr& item) {
    if (!item) return;
    DoModifyStruct(item->Name, item->Tag.toLongLong(), item->RowID);
}

void DesignPage::DesignListbox_NoSelection() {
    mShownItem = nullptr;
    ClearDesignDetailsListbox();
}

// ---- notes ------------------------------------------------------------------------------

QString DesignPage::OpenNote(const QString& rowid) {
    Database* db = mWindow.db.get();
    ExtrasText::Entry note;
    QString id = rowid;
    // Reads to show a note: the user ran none of them.
    Quietly(mWindow, [&] {
        if (!db || DatabaseExtensions::GetExtrasState(*db) != DatabaseExtensions::ExtrasState::Usable) return;
        if (id.isEmpty()) {
            auto rs = db->SQLSelect(
                QStringLiteral("SELECT rowid FROM tabloria_extras WHERE kind='StartupNote' ORDER BY name;"));
            if (!rs || rs->AfterLastRow()) return;
            const DatabaseField first = rs->IdxField(1);
            if (first.IsNull()) return;
            id = QString::number(first.IntegerValue());
        }
        // The rowid is bound by the read, never spliced into a statement; a value past the
        // editor's limits is not read.
        note = ExtrasText::Read(*db, id);
    });
    if (!note.found) return QString();
    if (!note.why.isEmpty()) return QStringLiteral("%1 was not opened. %2").arg(note.described(), note.why);
    MainWindowHooks::need(MainWindowHooks::instance().ShowStickyNote, "ShowStickyNote")(mWindow, note.name, note.value,
                                                                                        id.trimmed());
    return QString();
}
