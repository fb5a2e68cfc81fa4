#pragma once
// The Design page: the schema tree of the window's database (DesignListbox) with its action
// bar (DesignActionBar) on the left; on the right the details of the selected object
// (DesignDetailsListBox under its headings DesignDetailsListBoxHeader), a splitter and the
// read-only statement field (DesignEditField). From here objects are created, changed,
// duplicated and dropped, through the designers of other folders (MainWindowHooks.h).
//
// Tree (DesignTree.cpp): built once when the window opens, sections TABLES (expanded),
// SYSTEM, INDEXES, VIEWS, TRIGGERS and, when the database has tabloria_extras, EXTRAS (all
// collapsed). A structure change of a kind replaces that kind's section in place, here and
// in the Data panel's tree (TABLES, SYSTEM, VIEWS); a change of tables or views also
// replaces INDEXES and TRIGGERS, since SQLite drops an object's indexes and triggers with it.
//
// Shown object: the heading bar's Tag (kind) and Tag2 (name) name what the details show;
// they are written at every selection and stay when the details are cleared. The page also
// keeps the item the details belong to (shownItem), which the Remove button removes.
//
// Long work (a duplicate, a drop) runs under StatementProgress; while it runs the page
// refuses other commands (busy).

#include <QList>
#include <QString>

#include "controls/sourcelist/SourceListItem.h"
#include "mainwindow/pages/DBPage.h"
#include "platform/db/SqlValue.h"
#include "schema/Constraint.h"
#include "schema/SchemaCheck.h"

#include <utility>

class QTableWidget;

class DesignPage : public DBPage {
public:
    explicit DesignPage(WDatabase& window);

    void AttachHandlers() override;
    void Open() override;
    FormattedText* Editor() const override;
    void StructureChanged(int kind) override;

    // ---- the tree (DesignTree.cpp) --------------------------------------------------------
    void SetUpDesignListBox();
    // The window has a tabloria_extras section in its tree.
    bool mHasExtrasSection = false;
    // Why the tree's last build has no EXTRAS (or an incomplete one) although the database
    // has a tabloria_extras; empty when there was nothing wrong.
    QString mExtrasProblem;

    // ---- tree events and notes (DesignPage.cpp) -------------------------------------------
    void DesignListbox_Open();
    void DesignListbox_SelectedItem(const SourceListItemPtr& item);
    void DesignListbox_DoubleClickedItem(const SourceListItemPtr& item);
    void DesignListbox_NoSelection();
    // Shows the note of that extras rowid in a sticky-note window; empty: the first startup
    // note by name, or nothing. Nothing either when the extras table is not one the program
    // reads (DatabaseExtensions::GetExtrasState). A note past the editor's paste limits is
    // not read whole nor shown (ExtrasText): the answer then says which and why, for the
    // caller to tell; otherwise it is empty.
    QString OpenNote(const QString& rowid);

    // ---- details (DesignDetails.cpp) ------------------------------------------------------
    void SelectDesignListBox(const QString& name, qint64 kind, const QString& rowid);
    void ClearDesignDetailsListbox();
    void DesignDetailsListBox_MouseMove(int x, int y);
    void DesignDetailsListBox_MouseExit();
    void DesignDetailsListBox_DoubleClick();
    void DesignSplitter_Open();
    void DesignSplitter_Moved(int distance);
    void DesignEditField_Open();
    // The item whose details are shown; null when none.
    SourceListItemPtr shownItem() const { return mShownItem; }
    // The badges of a constraint flags text: fields 1 to 8 separated by "|", each on when it
    // reads as the number 1; a missing or unreadable field is off.
    static Constraint::Flags FlagsFromText(const QString& text);
    // Column widths as a comma list of pixels and percentages of the list's width.
    static QList<int> ColumnWidths(const QString& widths, int listWidth);

    // ---- actions (DesignActions.cpp) ------------------------------------------------------
    void DoDesignActionButton(qint64 kind);
    void DoModifyStruct(const QString& name, qint64 kind, const QString& rowid);
    void DoRemoveStruct(const QString& name, qint64 kind, const QString& kindWord, const QString& rowid);
    void DesignListbox_ContextualClickedItem(const SourceListItemPtr& item);
    void DuplicateTable(const QString& name);
    // The word of a kind in menus, questions and DROP statements: TagToName's, but "table"
    // for a system table.
    static QString KindWord(qint64 kind);
    // The removal question as message and explanation: it names what depends on the
    // object (SchemaCheck::DependantsOf), which the user may still go on to remove.
    static std::pair<QString, QString> RemovalQuestion(const QString& kindWord, const QString& name,
                                                       const SchemaCheck::Dependants& dependants);

    void DesignActionBar_Open();
    void DesignActionBar_Resized(int change);
    void DesignActionBar_AddButtonPressed();
    void DesignActionBar_ActionButtonAction();
    void DesignActionBar_RemoveButtonPressed();

    // Menu commands (the window's handlers forward here).
    bool DatabaseCreate(qint64 kind);
    bool EditAlterTable();
    // Edit > Drop...: removes the tree's selected object after asking.
    void RemoveSelectedObject();

    bool busy() const { return mBusy; }

private:
    // Each file attaches the handlers of its controls.
    void attachTree();
    void attachDetails();
    void attachActions();
    QTableWidget* details() const;
    void applyColumnWidths();
    // Replaces one kind's sections in both trees (DesignTree.cpp).
    void rebuildSection(int kind);
    // Runs one statement that changes the schema as one change (ChangeScope, named by
    // what), with the progress window; false after an error (shown with the statement) or a
    // cancel (said in the status line).
    bool runChange(const QString& sql, const SqlParams& params, const QString& what, const QString& progressMessage,
                   const QString& cancelledMessage);
    // The designer of a kind, through its hook.
    bool runDesigner(qint64 kind, bool existing, const QString& argument);

    SourceListItemPtr mShownItem;
    QString mShownRowID;    // the extras rowid of the object shown, kept like Tag and Tag2
    QString mColumnWidths;  // the details list's widths as last set ("32%,100,240")
    bool mBusy = false;
};
