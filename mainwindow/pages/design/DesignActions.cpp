// Creating, changing, duplicating and dropping objects from the Design page: the designers'
// dispatch, the tree's context menu, the action bar and the menu commands.

#include "mainwindow/pages/design/DesignPage.h"

#include <QCursor>
#include <QStackedWidget>
#include <QTableWidget>

#include "app/dialogs/Dialogs.h"
#include "controls/chrome/ActionBar.h"
#include "controls/chrome/HeaderListBox.h"
#include "controls/chrome/Splitter.h"
#include "controls/sourcelist/SourceList.h"
#include "editors/CodeEditField.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/Durations.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/controls/StatementProgress.h"
#include "platform/Clock.h"
#include "platform/EdgeLocks.h"
#include "platform/UiService.h"
#include "platform/db/ChangeScope.h"
#include "platform/db/Database.h"
#include "schema/DatabaseExtensions.h"
#include "schema/TableCopy.h"

namespace {

// Which window serves which kind, by its hook and the hook's name.
struct DesignerRow {
    qint64 kind;
    // A pointer to a member of MainWindowHooks, not the hook itself. runDesigner reads the hook
    // from the instance at the moment of the call, so this constant table can be built before a
    // hook is assigned.
    MainWindowHooks::Designer MainWindowHooks::*hook;
    const char* hookName;
    bool opensExisting;  // it also opens an existing object (Alter Table, Edit View, Edit SQL)
};
// A kind without a row, such as 9, has no window here: designerOf gives null and runDesigner
// returns false. A new designer needs its row, and the right opensExisting, or double-clicks and
// the create commands pass it by in silence.
const DesignerRow kDesigners[] = {
    {1, &MainWindowHooks::TableDesigner, "TableDesigner", true},
    {2, &MainWindowHooks::ViewDesigner, "ViewDesigner", true},
    {3, &MainWindowHooks::IndexDesigner, "IndexDesigner", false},
    {4, &MainWindowHooks::TriggerDesigner, "TriggerDesigner", false},
    {6, &MainWindowHooks::SQLEditor, "SQLEditor", true},
    {7, &MainWindowHooks::NoteEditor, "NoteEditor", false},
};

const DesignerRow* designerOf(qint64 kind) {
    for (const DesignerRow& row : kDesigners)
        if (row.kind == kind) return &row;
    return nullptr;
}

// The entries of the context menu and of the add-others menu carry their command as tag.
enum ContextCommand { kEdit = 0, kDrop = 1, kDuplicate = 2 };

// What the tag means depends on the menu: a ContextCommand in the tree's context menu, a kind
// number in the action menu. An invalid QVariant marks a line that cannot be chosen.
PopupItem entry(const QString& text, const QString& name, const QVariant& tag) {
    PopupItem item;
    item.text = text;
    item.name = name;
    item.tag = tag;
    return item;
}

constexpr int kEngineInterrupted = 9;  // the engine's code of an interrupted statement
constexpr int kEngineError = 1;        // the engine's code of a plain failure

// Marks the page busy for one scope.
struct Busy {
    // The destructor sets the flag to false whatever it was before, so these scopes must not be
    // nested: the inner one would free the page while the outer one still runs. Callers therefore
    // test mBusy before they get here.
    explicit Busy(bool& flag) : f(flag) { f = true; }
    ~Busy() { f = false; }
    bool& f;
};

}  // namespace

// Kind 9 shares the word of kind 1, so its question reads as for a table and DoRemoveStruct builds
// a DROP TABLE from it.
QString DesignPage::KindWord(qint64 kind) {
    return kind == 9 ? QStringLiteral("table") : DatabaseExtensions::TagToName(kind);
}

// The handlers capture this page, so it has to live as long as the bar can raise them.
void DesignPage::attachActions() {
    ActionBar* bar = mWindow.DesignActionBar();
    bar->AddButtonPressed = [this] { DesignActionBar_AddButtonPressed(); };
    bar->ActionButtonAction = [this] { DesignActionBar_ActionButtonAction(); };
    bar->RemoveButtonPressed = [this] { DesignActionBar_RemoveButtonPressed(); };
    bar->Resized = [this](int change) { DesignActionBar_Resized(change); };
}

// ---- designers --------------------------------------------------------------------------

bool DesignPage::runDesigner(qint64 kind, bool existing, const QString& argument) {
    const DesignerRow* row = designerOf(kind);
    // Opening an existing object is refused for kinds whose window only creates. A double-click on
    // an index (kind 3) ends here with false, and the caller then neither clears the details nor
    // refreshes.
    if (!row || (existing && !row->opensExisting)) return false;
    const MainWindowHooks::Designer& designer = MainWindowHooks::need(MainWindowHooks::instance().*(row->hook),
                                                                      row->hookName);
    // Only new saved SQL (6) and new notes (7) are stored in the extras table, so only they need
    // the check; the other kinds go straight to their window.
    if (!existing && (kind == 6 || kind == 7) && mWindow.db) {
        // The window opens whatever the answer; its own save reports a missing table.
        DatabaseExtensions::CheckExtrasTable(*mWindow.db, &mWindow,
                                             [](QWidget* parent, const QString& message, const QString& explanation) {
                                                 return Dialogs::ShowYesNo(message, explanation, parent);
                                             });
    }
    // The designer's answer is passed on unchanged. Callers take true to mean that the structure
    // changed and call StructModifiedCallback only then.
    return designer(mWindow, argument);
}

void DesignPage::DoDesignActionButton(qint64 kind) {
    // mBusy is set while runChange or DuplicateTable has a statement running; a designer opened
    // then could work on the same database in the middle of that change.
    if (mBusy) return;
    if (runDesigner(kind, false, QString())) mWindow.StructModifiedCallback(int(kind));
}

void DesignPage::DoModifyStruct(const QString& name, qint64 kind, const QString& rowid) {
    if (mBusy) return;
    // Saved SQL is found by its rowid, the other kinds by their name. The argument has to match
    // the kind, since the designer gets only this one string.
    if (!runDesigner(kind, true, kind == 6 ? rowid : name)) return;
    // The details still show the object as it was before the edit, so they are emptied before the
    // callback lets the window react to the change.
    ClearDesignDetailsListbox();
    mWindow.StructModifiedCallback(int(kind));
}

// ---- removing ---------------------------------------------------------------------------

bool DesignPage::runChange(const QString& sql, const SqlParams& params, const QString& what,
                           const QString& progressMessage, const QString& cancelledMessage) {
    // Runs one statement inside a ChangeScope and returns true only after the commit. On failure
    // the user has already been told, by a dialog or the status line, so callers just return.
    Database* db = mWindow.db.get();
    if (!db) {
        Dialogs::ShowError(QStringLiteral("The database is closed."), sql, &mWindow);
        return false;
    }
    // These outlive the block below on purpose. Busy, the progress display and the change scope
    // have all ended before a message is shown, so an error dialog does not open while the page is
    // still marked busy.
    bool cancelled = false;
    bool ended = false;
    int code = 0;
    QString message;
    {
        Busy busy(mBusy);
        StatementProgress progress(&mWindow, db, progressMessage);
        ChangeScope change(*db, what);
        // If the change cannot begin, the statement is not run at all. The database may hold no
        // error of its own then, so the code is set by hand to make the test after the block see a
        // failure.
        if (!change.Begin()) {
            code = kEngineError;
            message = change.error();
        } else {
            db->SQLExecute(sql, params);
            // Code and message are fetched before Rollback, because statements run on the same
            // database afterwards can replace its last error.
            code = db->ErrorCode();
            message = db->ErrorMessage();
            if (code != 0) {
                change.Rollback();
            } else if (!change.Commit()) {
                // The statement itself succeeded here and code is still 0. Without this assignment
                // a failed commit would be reported as success and the tree refreshed for a change
                // that was not kept.
                code = kEngineError;
                message = change.error();
            }
            message = change.failureText(message);
        }
        // Asked only after the rollback or commit, when the fate of a surrounding transaction is
        // settled, and before the block ends, since change and progress no longer exist after it.
        ended = change.userTransactionEnded();
        cancelled = progress.cancelled();
    }
    // A cancel alone does not decide the message. If the user cancelled but the statement failed
    // for another reason, the code is not 9 and the error dialog appears with the real message.
    if (code != 0) {
        // An interrupted statement is rolled back by the engine (with a transaction of the
        // user's around it, that whole transaction: the status line then says so).
        if (cancelled && code == kEngineInterrupted)
            mWindow.SetStatusMessage(cancelledMessage + (ended ? u' ' + ChangeScope::EndedByEngineText() : QString()),
                                     WDatabase::kStatusWarning);
        else
            Dialogs::ShowError(message, sql, &mWindow);
        return false;
    }
    return true;
}

// Builds the text from its arguments alone, with no database access. For a view v without
// dependants the pair is "Are you sure you want to permanently remove view v?" and "This action
// cannot be undone."
std::pair<QString, QString> DesignPage::RemovalQuestion(const QString& kindWord, const QString& name,
                                                        const SchemaCheck::Dependants& d) {
    const QString message = QStringLiteral("Are you sure you want to permanently remove ") + kindWord + u' ' + name +
                            QStringLiteral("?");
    QStringList lines;
    for (const QString& table : d.referencingTables)
        lines << QStringLiteral("- table ") + table + QStringLiteral(": its rows refer to ") + name +
                     QStringLiteral(" (foreign key)");
    for (const SchemaCheck::Object& o : d.broken)
        lines << QStringLiteral("- ") + o.word() + u' ' + o.name + QStringLiteral(": would no longer work");
    for (const QString& trigger : d.ownTriggers)
        lines << QStringLiteral("- trigger ") + trigger + QStringLiteral(": is removed with it");
    QString explanation;
    // The list of dependants and the note on an incomplete check are independent. Both can appear,
    // when foreign keys were found but the trial for views and triggers was not possible.
    if (!lines.isEmpty()) explanation = QStringLiteral("These depend on it:\n") + lines.join(u'\n') + QStringLiteral("\n\n");
    if (!d.uncheckedReason.isEmpty())
        explanation += QStringLiteral("Which views and triggers depend on it could not be checked (") + d.uncheckedReason +
                       QStringLiteral(").\n\n");
    return {message, explanation + QStringLiteral("This action cannot be undone.")};
}

void DesignPage::DoRemoveStruct(const QString& name, qint64 kind, const QString& kindWord, const QString& rowid) {
    if (mBusy || !mWindow.db) return;
    // What depends on a table or view is found by a trial that is rolled back (and kept out
    // of the log). A system table's dependants are the engine's affair.
    SchemaCheck::Dependants dependants;
    // For the other kinds dependants stays empty, so their question carries only the closing
    // sentence.
    if (kind == 1 || kind == 2) dependants = SchemaCheck::DependantsOf(*mWindow.db, int(kind), name);
    const auto [message, explanation] = RemovalQuestion(kindWord, name, dependants);
    if (!Dialogs::ShowYesNo(message, explanation, &mWindow)) return;
    QString sql;
    SqlParams params;
    // These kinds are objects of the schema and are dropped by name; the rest are rows of the
    // extras table and are deleted by rowid. The database is tested again for the server question
    // because it may have closed during the dialog; runChange then reports that.
    if (kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 9) {
        // A server takes the name as a literal, as it always has; files take an identifier.
        const bool server = mWindow.db && mWindow.db->IsServer();
        // kindWord goes into the statement in capitals, so it must be the SQL keyword and not just
        // a label. In a file, kind 3 with the name i gives DROP INDEX followed by the escaped
        // identifier.
        sql = QStringLiteral("DROP ") + kindWord.toUpper() + u' ' +
              (server ? DatabaseExtensions::SQLiteEscapeLiteral(name) : DatabaseExtensions::SQLiteEscape(name)) +
              QStringLiteral(";");
    } else {
        bool number = false;
        const qlonglong id = rowid.trimmed().toLongLong(&number);
        // A failed conversion leaves id at 0. Without this return the DELETE would run for rowid 0
        // instead of the chosen row.
        if (!number) return;
        sql = QStringLiteral("DELETE FROM tabloria_extras WHERE rowid=?;");
        params.push_back(SqlValue(id));
    }
    const QString what = kindWord + u' ' + name;
    if (!runChange(sql, params, QStringLiteral("The removal of ") + what, QStringLiteral("Removing ") + what,
                   QStringLiteral("Removing ") + what + QStringLiteral(" was cancelled.")))
        return;
    // Reached only after a commit. A refused question, a cancel or an error leaves the tree and
    // details as they are.
    mWindow.StructModifiedCallback(int(kind));
}

// ---- context menu and duplicate ---------------------------------------------------------

void DesignPage::DesignListbox_ContextualClickedItem(const SourceListItemPtr& item) {
    if (!item || item->Section || mBusy) return;
    // Name, rowid and kind are copied before the menu opens, so the command applies to the clicked
    // object even if the tree is rebuilt in the meantime.
    const qint64 kind = item->Tag.toLongLong();
    const QString name = item->Name;
    const QString rowid = item->RowID;
    const QString word = KindWord(kind);
    QList<PopupItem> menu;
    if (kind == 1) menu << entry(QStringLiteral("Edit table ") + name, QStringLiteral("Edit"), kEdit);
    if (kind == 2) menu << entry(QStringLiteral("Edit view ") + name, QStringLiteral("Edit"), kEdit);
    // Dropping is offered for every kind; kinds other than 1 and 2 have this entry alone.
    menu << entry(QStringLiteral("Drop ") + word + u' ' + name, QStringLiteral("Drop"), kDrop);
    if (kind == 1)
        menu << entry(QStringLiteral("Duplicate table ") + name + QStringLiteral("..."), QStringLiteral("Duplicate"),
                      kDuplicate);
    const std::optional<PopupItem> chosen = UiService::instance().popupMenu(&mWindow, QCursor::pos(), menu);
    if (!chosen) return;
    switch (chosen->tag.toInt()) {
    case kEdit: DoModifyStruct(name, kind, rowid); break;
    case kDrop: DoRemoveStruct(name, kind, word, rowid); break;
    case kDuplicate: DuplicateTable(name); break;
    default: break;
    }
}

void DesignPage::DuplicateTable(const QString& name) {
    Database* db = mWindow.db.get();
    if (mBusy || !db) return;
    QString newName;
    // The name is only collected here. Whether it can be used is decided by TableCopy::Prepare,
    // whose error is shown below.
    if (!Dialogs::ShowEdit(QStringLiteral("Duplicate Table"), QStringLiteral("Please enter new table name"), &mWindow,
                           newName))
        return;
    // Started after the dialog, so the time spent typing the name is not counted. The reported
    // duration covers preparing and running the copy.
    Stopwatch timer;
    timer.start();
    const TableCopy::Plan plan = TableCopy::Prepare(*db, name, newName);
    // A plan that cannot be carried out ends here, before the page is marked busy and before the
    // copy starts.
    if (!plan.ok()) {
        Dialogs::ShowError(plan.error, QString(), &mWindow);
        return;
    }
    TableCopy::Outcome outcome;
    bool cancelled = false;
    {
        Busy busy(mBusy);
        StatementProgress progress(&mWindow, db, QStringLiteral("Duplicating table ") + name);
        outcome = TableCopy::Run(*db, plan);
        cancelled = progress.cancelled();
    }
    if (!outcome.ok) {
        // The same rule as in runChange: only a cancel together with the interrupted code goes to
        // the status line, anything else opens the error dialog with the statement that failed.
        if (cancelled && outcome.code == kEngineInterrupted)
            mWindow.SetStatusMessage(QStringLiteral("Duplicating table ") + name + QStringLiteral(" was cancelled.") +
                                         (outcome.transactionEnded ? u' ' + ChangeScope::EndedByEngineText() : QString()),
                                     WDatabase::kStatusWarning);
        else
            Dialogs::ShowError(outcome.message, outcome.statement, &mWindow);
        return;
    }
    const qint64 microseconds = timer.elapsedMicroseconds();
    // A copy that joined the user's transaction has said so already (Database::Notice).
    if (!outcome.joined)
        mWindow.SetStatusMessage(QStringLiteral("Table ") + name + QStringLiteral(" duplicated in ") +
                                     Durations::SecondsText(microseconds) + QStringLiteral(" as ") + newName,
                                 WDatabase::kStatusMessage);
    mWindow.StructModifiedCallback(1);
}

// ---- action bar -------------------------------------------------------------------------

void DesignPage::DesignActionBar_Open() {
    ActionBar* bar = mWindow.DesignActionBar();
    bar->hasAddButton = true;
    bar->hasActionMenu = true;
    bar->hasRemovebutton = true;
    bar->hasResizeThumb = true;
    bar->minimumWidth = 200;
    bar->maximumWidth = 350;
    bar->AddButtonHelp = QStringLiteral("Add a table");
    bar->RemoveButtonHelp = QStringLiteral("Remove selected object");
    bar->ActionButtonHelp = QStringLiteral("Add others");
    // Nothing is selected yet. SelectDesignListBox enables the button and
    // ClearDesignDetailsListbox disables it again.
    bar->RemoveButtonEnabled = false;
    bar->update();
}

// The bar has taken its new width; the tree follows it and the details column gives way.
void DesignPage::DesignActionBar_Resized(int change) {
    QWidget* page = mWindow.DBPagePanel()->widget(index());
    EdgeLocks& locks = mWindow.locksOf(page);
    // The bar already has its new size, so its lock only takes that as the new base. The other
    // controls still have to be moved, which is why they go through setGeometry.
    locks.rebase(mWindow.DesignActionBar());
    QWidget* tree = mWindow.DesignListbox();
    QRect r = tree->geometry();
    // change is signed. With +20 a tree 200 wide becomes 220, and the controls to its right start
    // 20 further right and are 20 narrower; with -20 the reverse happens.
    r.setWidth(r.width() + change);
    locks.setGeometry(tree, r);
    for (QWidget* w : {static_cast<QWidget*>(mWindow.DesignDetailsListBoxHeader()), static_cast<QWidget*>(details()),
                       static_cast<QWidget*>(mWindow.DesignSplitter()), static_cast<QWidget*>(mWindow.DesignEditField())}) {
        QRect g = w->geometry();
        g.setLeft(g.left() + change);  // the right edge stays
        locks.setGeometry(w, g);
    }
    mWindow.DesignEditField()->updateFull();
}

void DesignPage::DesignActionBar_AddButtonPressed() { DoDesignActionButton(1); }

void DesignPage::DesignActionBar_ActionButtonAction() {
    if (mBusy) return;
    // The tags are kind numbers, handed straight to DoDesignActionButton, so they must agree with
    // kDesigners.
    QList<PopupItem> menu = {
        entry(QStringLiteral("Create View"), QStringLiteral("Create View"), 2),
        entry(QStringLiteral("Create Index"), QStringLiteral("Create Index"), 3),
        entry(QStringLiteral("Create Trigger"), QStringLiteral("Create Trigger"), 4),
        entry(QStringLiteral("-"), QString(), QVariant()),
        entry(QStringLiteral("Create Note"), QStringLiteral("Create Note"), 7),
        entry(QStringLiteral("Create SQL"), QStringLiteral("Create SQL"), 6),
    };
    const std::optional<PopupItem> chosen = UiService::instance().popupMenu(&mWindow, QCursor::pos(), menu);
    // The separator's tag is invalid. Without the second test it would convert to 0 and be passed
    // on as a kind.
    if (!chosen || !chosen->tag.isValid()) return;
    DoDesignActionButton(chosen->tag.toLongLong());
}

// The object whose details are shown; a contextual click elsewhere does not change it.
void DesignPage::DesignActionBar_RemoveButtonPressed() {
    // DoRemoveStruct receives references to this item's name and rowid, while a NoSelection event
    // can reset mShownItem. The local copy keeps the item in hand for the whole call.
    const SourceListItemPtr item = mShownItem;
    if (!item) return;
    const qint64 kind = item->Tag.toLongLong();
    DoRemoveStruct(item->Name, kind, KindWord(kind), item->RowID);
}

// ---- menu commands ----------------------------------------------------------------------

bool DesignPage::DatabaseCreate(qint64 kind) {
    // The command counts as handled even if the page is busy or the designer made no change.
    DoDesignActionButton(kind);
    return true;
}

bool DesignPage::EditAlterTable() {
    const SourceListItemPtr item = mWindow.DesignListbox()->GetSelectedItem();
    if (!item) return false;
    if (mBusy) return true;
    if (runDesigner(1, true, item->Name)) mWindow.StructModifiedCallback(1);
    return true;
}

void DesignPage::RemoveSelectedObject() {
    // The tree's selection comes first here, unlike the bar's remove button, which goes by the
    // shown object. The shown one serves only when the tree has no selection.
    SourceListItemPtr item = mWindow.DesignListbox()->GetSelectedItem();
    if (!item) item = mShownItem;
    if (!item) return;
    const qint64 kind = item->Tag.toLongLong();
    DoRemoveStruct(item->Name, kind, KindWord(kind), item->RowID);
}
