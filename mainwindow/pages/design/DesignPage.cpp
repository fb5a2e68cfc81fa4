// The Design page's life and its tree's events: selection, double-click, no selection, and
// the sticky note of the extras table.

#include "mainwindow/pages/design/DesignPage.h"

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

void DesignPage::OpenNote(const QString& rowid) {
    Database* db = mWindow.db.get();
    qlonglong id = 0;
    QString name, value;
    // Reads to show a note: the user ran none of them.
    const bool found = Quietly(mWindow, [&] {
        if (!db || DatabaseExtensions::GetExtrasState(*db) != DatabaseExtensions::ExtrasState::Usable) return false;
        if (rowid.isEmpty()) {
            auto rs = db->SQLSelect(
                QStringLiteral("SELECT rowid FROM tabloria_extras WHERE kind='StartupNote' ORDER BY name;"));
            if (!rs || rs->AfterLastRow()) return false;
            const DatabaseField first = rs->IdxField(1);
            if (first.IsNull()) return false;
            id = first.IntegerValue();
        } else {
            bool number = false;
            id = rowid.trimmed().toLongLong(&number);
            if (!number) return false;
        }
        // The rowid is bound, never spliced into the statement.
        auto rs = db->SQLSelect(QStringLiteral("SELECT name, value FROM tabloria_extras WHERE rowid=?;"), {SqlValue(id)});
        if (!rs || rs->AfterLastRow()) return false;
        name = rs->IdxField(1).StringValue();
        value = rs->IdxField(2).StringValue();
        return true;
    });
    if (!found) return;
    MainWindowHooks::need(MainWindowHooks::instance().ShowStickyNote, "ShowStickyNote")(mWindow, name, value,
                                                                                        QString::number(id));
}
