// Creating, changing, duplicating and dropping from the Design page: the context menu, the
// duplicate with its status line, drops that ask first and quote names, the designers'
// result contract, the action bar and the menu commands.

#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTimer>

#include "app/core/App.h"
#include "app/dialogs/WProgress.h"
#include "controls/chrome/ActionBar.h"
#include "controls/chrome/FooterCanvas.h"
#include "controls/chrome/HeaderListBox.h"
#include "controls/chrome/Splitter.h"
#include "editors/CodeEditField.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/Designers.h"
#include "mainwindow/Durations.h"
#include "mainwindow/MainWindowHooks.h"
#include "platform/Clock.h"
#include "tests/mainwindow/DesignTestSupport.h"
#include "tests/support/LateClock.h"

namespace {

// Runs the Design page's commands in a real window and checks three things after them: what the
// user was asked, what the tree and status line show, and what the sqlite3 tool finds in the file.
// The fixture's fake UI service records each popup, message and dialog in ui.asked and takes its
// replies from queues, so a test queues its answers before it calls the action. Designers are
// reached through MainWindowHooks, which tests either leave unset or fill with lambdas that note
// their calls. DoPanelDesign comes before the page is used, and a dump taken before and after
// proves that a refused or cancelled action left the file alone.
const char* const kActionsSchema = R"sql(
CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT NOT NULL);
INSERT INTO t VALUES (1, 'one'), (5, 'five');
CREATE TABLE "a""b" (x);
CREATE TABLE customers(n);
CREATE INDEX t_name ON t(name);
CREATE VIEW v AS SELECT name FROM t;
CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1; END;
CREATE TABLE tabloria_extras (name TEXT, value TEXT, kind TEXT);
INSERT INTO tabloria_extras VALUES ('memo', 'text', 'Note'), ('query', 'SELECT 1;', 'SQL');
CREATE TABLE counter(id INTEGER PRIMARY KEY AUTOINCREMENT);
INSERT INTO counter DEFAULT VALUES;
)sql";

// A designer window as the designers' folder makes them: a dialog with a public result.
class TestDesigner : public QDialog {
public:
    // Starts as false, so a designer that closes without save() counts as cancelled.
    bool result = false;
    // Sets the result before hiding, so that it already stands when the window goes away.
    void save() {
        result = true;
        hide();
    }
};

// Callers search the text with contains(), so other log entries around the wanted statement do not
// matter.
QString lastLog(WDatabase* w) { return MainWindowFixture::logText(w); }

}  // namespace

TEST(DesignActions, TheContextMenuOffersWhatFitsTheKind) {
    DesignFixture d;
    d.open(QString::fromUtf8(kActionsSchema));
    d.w->DoPanelDesign();
    // Tables can be edited, dropped and duplicated, views edited and dropped, and the other kinds
    // only dropped. The two extras differ by their stored kind, which gives "note" or "sql" in the
    // entry, and sqlite_sequence is called a table although it stands under SYSTEM.
    const struct {
        const char* section;
        const char* name;
        QStringList entries;
    } cases[] = {
        {"TABLES", "t", {"Edit table t", "Drop table t", "Duplicate table t..."}},
        {"VIEWS", "v", {"Edit view v", "Drop view v"}},
        {"INDEXES", "t_name", {"Drop index t_name"}},
        {"TRIGGERS", "tr", {"Drop trigger tr"}},
        {"EXTRAS", "memo", {"Drop note memo"}},
        {"EXTRAS", "query", {"Drop sql query"}},
        {"SYSTEM", "sqlite_sequence", {"Drop table sqlite_sequence"}},
    };
    for (const auto& c : cases) {
        // Forgets the previous case's popup, so that the count of one below belongs to this item.
        d.f.ui.asked.clear();
        // No popup answer is queued, which the fake service treats as a dismissed menu.
        d.page().DesignListbox_ContextualClickedItem(d.item(c.section, c.name));
        const auto popups = d.f.ui.askedOf("popup");
        ASSERT_EQ(popups.size(), 1u) << c.name;
        EXPECT_EQ(popups[0].options, c.entries) << c.name;
        EXPECT_TRUE(d.f.ui.askedOf("message").empty()) << "dismissed: nothing runs";
    }
    d.f.ui.asked.clear();
    d.page().DesignListbox_ContextualClickedItem(d.tree()->GetSection("TABLES"));
    EXPECT_TRUE(d.f.ui.asked.empty()) << "a section heading has no menu";
}

TEST(DesignActions, DuplicateAsksANameSaysHowLongItTookAndListsTheCopy) {
    DesignFixture d;
    d.open(QString::fromUtf8(kActionsSchema));
    d.w->DoPanelDesign();
    // Both answers are queued before the click, because the menu and the name prompt run inside
    // that one call. "Duplicate" picks the entry "Duplicate table t...".
    d.f.ui.popupAnswers.push_back("Duplicate");
    d.answerPrompt("t2");
    d.page().DesignListbox_ContextualClickedItem(d.item("TABLES", "t"));
    const auto prompts = d.f.ui.askedOf("dialog");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].title, "Duplicate Table");
    // The duration varies, so the pattern fixes only its form: three decimals, with the source
    // name before it and the new name after it.
    EXPECT_TRUE(QRegularExpression(R"(^Table t duplicated in \d*\.\d{3} seconds as t2$)").match(d.status()).hasMatch())
        << d.status().toStdString();
    EXPECT_EQ(d.items("TABLES"), QStringList({"a\"b", "counter", "customers", "t", "t2", "tabloria_extras"}));
    // The copy keeps the primary key and NOT NULL of the original definition, with only the name
    // replaced and quoted. A CREATE TABLE AS SELECT would have lost both constraints.
    EXPECT_EQ(d.tool("SELECT sql FROM sqlite_master WHERE name='t2';"),
              QStringList({R"(CREATE TABLE "t2"(id INTEGER PRIMARY KEY, name TEXT NOT NULL))"}));
    // EXCEPT works in one direction and finds rows of t that t2 lacks. Rows that t2 might have in
    // excess are caught by the id list below, which also shows that the gap between 1 and 5 is
    // kept.
    EXPECT_EQ(d.tool("SELECT count(*) FROM (SELECT * FROM t EXCEPT SELECT * FROM t2);"), QStringList({"0"}));
    EXPECT_EQ(d.tool("SELECT id FROM t2 ORDER BY id;"), QStringList({"1", "5"}));
    // Five tables come from the script and the copy is the sixth; sqlite_sequence is not counted.
    EXPECT_EQ(d.w->DatabaseEditTable()->count(), 6) << "the Edit Table menu lists the copy";
}

TEST(DesignActions, DuplicateIntoATakenNameChangesNothing) {
    DesignFixture d;
    d.open(QString::fromUtf8(kActionsSchema));
    d.w->DoPanelDesign();
    // The dump holds the schema and all rows as text, so one comparison covers every change a
    // failed copy could leave behind.
    const QString before = SqliteTool::run(d.path, ".dump");
    // Three ways for a name to be taken: by a table, by a view that differs only in case, since
    // SQLite compares names without regard to it, and by an index, which shares one namespace with
    // tables and views.
    for (const char* taken : {"customers", "V", "t_name"}) {
        // A marker text: if the failed copy reported anything in the status line, "earlier" would
        // be gone.
        d.w->SetStatusMessage("earlier", WDatabase::kStatusMessage);
        d.f.ui.asked.clear();
        d.answerPrompt(QString::fromLatin1(taken));
        d.page().DuplicateTable("t");
        EXPECT_EQ(d.status(), "earlier") << taken;
        EXPECT_EQ(SqliteTool::run(d.path, ".dump"), before) << taken;
        const auto errors = d.f.ui.askedOf("message");
        ASSERT_EQ(errors.size(), 1u) << taken;
        // The engine words the error differently for each kind of object, so only the word its
        // messages share is checked. The detail then carries the statement that failed.
        EXPECT_TRUE(errors[0].text.contains("already")) << errors[0].text.toStdString();
        EXPECT_TRUE(errors[0].detail.startsWith("CREATE TABLE")) << errors[0].detail.toStdString();
    }
    // Cancelling the prompt runs nothing.
    d.f.ui.asked.clear();
    // No answer is queued for the prompt this time, which counts as cancelling it.
    d.page().DuplicateTable("t");
    EXPECT_EQ(d.status(), "earlier");
    EXPECT_EQ(SqliteTool::run(d.path, ".dump"), before);
}

TEST(DesignActions, ALongDuplicateShowsProgressAndEscapeOrClosingCancelsIt) {
    DesignFixture d;
    d.open("CREATE TABLE big(n INTEGER, t TEXT);"
           "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 30000)"
           " INSERT INTO big SELECT i, hex(randomblob(16)) FROM c;");
    d.w->DoPanelDesign();
    const QString before = SqliteTool::run(d.path, ".dump");
    LateClock clock;
    ScopedClock useClock(clock);
    // A QPointer turns null when its object is destroyed, which is how the test can tell later
    // that the window is gone. For the same reason found is kept separately: by then seen no
    // longer says whether the window was ever there.
    QPointer<WProgress> seen;
    bool found = false;
    // Runs inside the work's first pass through the events: the progress window is up.
    QTimer::singleShot(0, [&] {
        // The progress window may be a top-level window or a child of the database window, so both
        // places are searched, and only a visible one counts.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* progress = dynamic_cast<WProgress*>(top); progress && progress->isVisible()) seen = progress;
        for (QWidget* child : d.w->findChildren<WProgress*>())
            if (child->isVisible()) seen = static_cast<WProgress*>(child);
        found = seen;
        // Closing the window in the middle of the copy is the cancel request.
        if (seen) seen->close();
    });
    d.answerPrompt("big2");
    // The copy has to process events while it works, or the timer set above would not fire before
    // it ended and nothing would be cancelled.
    d.page().DuplicateTable("big");
    EXPECT_TRUE(found);
    EXPECT_FALSE(seen) << "the progress window is gone with its work";
    EXPECT_EQ(d.status(), "Duplicating table big was cancelled.");
    // The new table and the rows copied so far are both undone, so the dump is the same as before
    // the start.
    EXPECT_EQ(SqliteTool::run(d.path, ".dump"), before);
    EXPECT_FALSE(d.items("TABLES").contains("big2"));
    // A page still marked busy after a cancelled copy would be left in the state of running work.
    EXPECT_FALSE(d.page().busy());
}

TEST(DesignActions, DropAsksFirstQuotesTheNameAndRemovesTheObject) {
    DesignFixture d;
    d.open(QString::fromUtf8(kActionsSchema));
    d.w->DoPanelDesign();
    // Queues a No, since the question is asked and answered within DoRemoveStruct.
    d.answerYes(false);
    d.page().DoRemoveStruct("customers", 1, "table", QString());
    const auto asked = d.f.ui.askedOf("message");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Are you sure you want to permanently remove table customers?");
    EXPECT_EQ(asked[0].detail, "This action cannot be undone.");
    EXPECT_TRUE(d.items("TABLES").contains("customers")) << "No keeps it";
    EXPECT_EQ(d.tool("SELECT count(*) FROM sqlite_master WHERE name='customers';"), QStringList({"1"}));

    // The kinds are 1 for a table, 2 a view, 3 an index, 4 a trigger, 6 a saved SQL and 7 a note.
    // Table t is not among the cases: dropping it would take t_name and tr along, and their own
    // drops would have nothing left to remove.
    const struct {
        const char* section;
        const char* name;
        qint64 kind;
        // The quote inside a"b is doubled within the quoted name. The extras are rows and not
        // schema objects, so they are deleted by rowid through a bound parameter, and the log
        // shows the question mark in place of the number.
        const char* logged;  // the statement as the log shows it
    } cases[] = {
        {"TABLES", "a\"b", 1, R"(DROP TABLE "a""b";)"},
        {"VIEWS", "v", 2, R"(DROP VIEW "v";)"},
        {"INDEXES", "t_name", 3, R"(DROP INDEX "t_name";)"},
        {"TRIGGERS", "tr", 4, R"(DROP TRIGGER "tr";)"},
        {"EXTRAS", "memo", 7, "DELETE FROM tabloria_extras WHERE rowid=?;"},
        {"EXTRAS", "query", 6, "DELETE FROM tabloria_extras WHERE rowid=?;"},
    };
    for (const auto& c : cases) {
        // Looked up anew in each round, because the previous drop changed the tree. The item
        // supplies the rowid that the two extras need.
        const SourceListItemPtr item = d.item(c.section, c.name);
        ASSERT_TRUE(item) << c.name;
        d.answerYes(true);
        d.page().DoRemoveStruct(item->Name, c.kind, DesignPage::KindWord(c.kind), item->RowID);
        // The tree is checked as well as the log: a statement that ran without the tree being
        // refreshed would leave the item visible.
        EXPECT_FALSE(d.items(c.section).contains(c.name)) << c.name;
        EXPECT_TRUE(lastLog(d.w).contains(QString::fromUtf8(c.logged))) << c.logged;
    }
    // With the view, the index and the trigger gone, nothing but tables may remain. The INTEGER
    // PRIMARY KEY columns add no automatic indexes that would show up here.
    EXPECT_EQ(d.tool("SELECT name FROM sqlite_master WHERE type <> 'table' ORDER BY name;"), QStringList());
    // Only the rows of the extras table are deleted; the table itself stays, or this query would
    // fail.
    EXPECT_EQ(d.tool("SELECT count(*) FROM tabloria_extras;"), QStringList({"0"}));
}

TEST(DesignActions, ADropTheEngineRefusesIsShownAndChangesNothing) {
    DesignFixture d;
    d.open(QString::fromUtf8(kActionsSchema));
    d.w->DoPanelDesign();
    // Kept as a pointer to compare identity later: the same section object afterwards means that
    // the tree was not rebuilt.
    const SourceListItemPtr before = d.tree()->GetSection("SYSTEM");
    d.answerYes(true);
    // SQLite does not allow sqlite_sequence to be dropped, which makes it a reliable way to get a
    // refusal after the user has said Yes.
    d.page().DoRemoveStruct("sqlite_sequence", 9, DesignPage::KindWord(9), QString());
    const auto asked = d.f.ui.askedOf("message");
    // The first message is the question and the second the engine's error, whose detail shows the
    // refused statement.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Are you sure you want to permanently remove table sqlite_sequence?");
    EXPECT_EQ(asked[1].detail, R"(DROP TABLE "sqlite_sequence";)");
    EXPECT_EQ(d.tree()->GetSection("SYSTEM"), before);
    EXPECT_EQ(d.tool("SELECT count(*) FROM sqlite_sequence;"), QStringList({"1"}));
}

TEST(DesignActions, DesignersWithoutTheirHookNameItAndChangeNothing) {
    DesignFixture d;
    d.open(QString::fromUtf8(kActionsSchema));
    d.w->DoPanelDesign();
    const QString before = SqliteTool::run(d.path, ".dump");
    // Creating goes through the action bar, the menu and DoDesignActionButton, changing through
    // DoModifyStruct. Indexes, notes, system tables and section headings have nothing to open when
    // asked to change, so their cases carry a null hook and must return quietly.
    const struct {
        std::function<void()> act;
        const char* hook;  // named by the exception; null: nothing to open, nothing said
    } cases[] = {
        {[&] { d.page().DesignActionBar_AddButtonPressed(); }, "TableDesigner"},
        {[&] { d.w->DatabaseCreateView_Action(); }, "ViewDesigner"},
        {[&] { d.page().DoDesignActionButton(3); }, "IndexDesigner"},
        {[&] { d.page().DoDesignActionButton(4); }, "TriggerDesigner"},
        {[&] { d.page().DoDesignActionButton(7); }, "NoteEditor"},
        {[&] { d.page().DoDesignActionButton(6); }, "SQLEditor"},
        {[&] { d.page().DoModifyStruct("t", 1, QString()); }, "TableDesigner"},
        {[&] { d.page().DoModifyStruct("v", 2, QString()); }, "ViewDesigner"},
        {[&] { d.page().DoModifyStruct("query", 6, "2"); }, "SQLEditor"},
        {[&] { d.page().DoModifyStruct("t_name", 3, QString()); }, nullptr},
        {[&] { d.page().DoModifyStruct("memo", 7, "1"); }, nullptr},
        {[&] { d.page().DoModifyStruct("sqlite_sequence", 9, QString()); }, nullptr},
        {[&] { d.page().DoModifyStruct("TABLES", 0, QString()); }, nullptr},
    };
    for (const auto& c : cases) {
        // Clears the line before each case, so that any text found afterwards was set by this
        // action.
        d.w->SetStatusMessage(QString(), WDatabase::kStatusMessage);
        // The action itself runs inside ThrowsUnsetHook, which expects an exception that names the
        // hook; a case without a hook is simply called and must not throw.
        if (c.hook) EXPECT_TRUE(ThrowsUnsetHook(c.act, c.hook));
        else c.act();
        EXPECT_EQ(d.status(), QString());
    }
    // The extras table exists in this schema, so the note and SQL designers have no reason to ask
    // about creating it.
    EXPECT_TRUE(d.f.ui.asked.empty()) << "nothing asked, not even for the extras table";
    EXPECT_EQ(SqliteTool::run(d.path, ".dump"), before);
}

TEST(DesignActions, ADesignersResultDecidesWhetherTheTreesAreRebuilt) {
    DesignFixture d;
    d.open(QString::fromUtf8(kActionsSchema));
    d.w->DoPanelDesign();
    QStringList calls;
    // The hook below captures this by reference, so switching it later turns the same designer
    // from one that saves into one that is cancelled.
    bool save = true;
    MainWindowHooks& hooks = MainWindowHooks::instance();
    // The table designer makes a table when it saves; its window is run as every designer is.
    hooks.TableDesigner = [&](WDatabase& w, const QString& name) {
        calls << QStringLiteral("table:") + name;
        TestDesigner designer;
        // The queued function runs in place of the modal dialog and plays the user. It has to be
        // queued before RunDesigner shows the window.
        d.f.ui.dialogAnswers.push_back([&](QDialog*) {
            if (save) {
                // The number is the count of calls so far, so the first run makes made_1 and a
                // later one could not collide with it.
                w.db->SQLExecute(QStringLiteral("CREATE TABLE made_%1(x);").arg(calls.size()));
                designer.save();
            }
            // The dialog's code is 0 whether the designer saved or not, so the outcome can come
            // only from its result field.
            return 0;
        });
        // RunDesigner's answer goes back to the page, which rebuilds its trees when the answer is
        // true.
        return RunDesigner(w, designer);
    };
    hooks.SQLEditor = [&](WDatabase&, const QString& rowid) {
        calls << QStringLiteral("sql:") + rowid;
        return false;
    };
    hooks.NoteEditor = [&](WDatabase&, const QString& rowid) {
        calls << QStringLiteral("note:") + rowid;
        return false;
    };
    d.w->DatabaseCreateTable_Action();
    EXPECT_TRUE(d.items("TABLES").contains("made_1"));
    save = false;
    d.page().DesignActionBar_AddButtonPressed();
    // Changes the schema behind the page's back. The table would appear in the tree after any
    // rebuild, so its absence proves that the cancelled designer caused none.
    d.w->db->SQLExecute("CREATE TABLE unseen(x);");
    d.page().DoModifyStruct("t", 1, QString());
    EXPECT_FALSE(d.items("TABLES").contains("unseen")) << "a cancelled designer rebuilds nothing";
    // One dialog each for the menu command, the action bar's add button and the change of t.
    EXPECT_TRUE(d.f.ui.askedOf("dialog").size() == 3u);

    // A double-click on the tree and on the details of a saved SQL opens it on its row.
    const QString rowid = d.item("EXTRAS", "query")->RowID;
    d.page().DesignListbox_DoubleClickedItem(d.item("EXTRAS", "query"));
    // The details list has no item of its own to pass, so the object must be selected before its
    // double-click is sent.
    d.select("EXTRAS", "query");
    d.page().DesignDetailsListBox_DoubleClick();
    // Neither an index nor a section heading opens a designer, so these two double-clicks add
    // nothing to the calls.
    d.page().DesignListbox_DoubleClickedItem(d.item("INDEXES", "t_name"));
    d.page().DesignListbox_DoubleClickedItem(d.tree()->GetSection("TABLES"));
    // An empty name after "table:" means a new table; "table:t" is the change of an existing one.
    EXPECT_EQ(calls, QStringList({"table:", "table:", "table:t", "sql:" + rowid, "sql:" + rowid}));

    // A new note in a database without the extras table asks first, and opens either way.
    d.w->db->SQLExecute("DROP TABLE tabloria_extras;");
    // Answers No to the offer concerning the missing extras table. The editor is still called,
    // with an empty rowid because the note is new.
    d.answerYes(false);
    d.page().DoDesignActionButton(7);
    EXPECT_EQ(calls.last(), "note:");
    ASSERT_EQ(d.f.ui.askedOf("message").size(), 1u);
    EXPECT_TRUE(d.f.ui.askedOf("message")[0].text.startsWith("In order to be able to process your request"));
}

TEST(DesignActions, AlterTableAndDropFromTheMenus) {
    DesignFixture d;
    d.open(QString::fromUtf8(kActionsSchema));
    d.w->DoPanelDesign();
    QStringList altered;
    // Returning false reports a cancelled designer, so the trees stay as they are and only the
    // name passed in matters.
    MainWindowHooks::instance().TableDesigner = [&](WDatabase&, const QString& name) {
        altered << name;
        return false;
    };
    EXPECT_FALSE(d.w->EditAlterTable_Action()) << "nothing selected: not handled";
    d.select("TABLES", "customers");
    EXPECT_TRUE(d.w->EditAlterTable_Action());
    EXPECT_EQ(altered, QStringList({"customers"}));

    // Edit > Drop... of the application reaches the front window's selected object.
    QApplication::setActiveWindow(d.w);
    d.answerYes(true);
    // Checked before the command runs, because this function is the link from the application's
    // menu to the window's selection.
    ASSERT_TRUE(App::instance().menuHandlers().services().RemoveSelectedObject);
    App::instance().menuHandlers().EditDrop_Action();
    EXPECT_FALSE(d.items("TABLES").contains("customers"));
    EXPECT_EQ(d.tool("SELECT count(*) FROM sqlite_master WHERE name='customers';"), QStringList({"0"}));
}

TEST(DesignActions, TheActionBarAddsRemovesAndResizesTheTreeColumn) {
    DesignFixture d;
    d.open(QString::fromUtf8(kActionsSchema));
    d.w->DoPanelDesign();
    ActionBar* bar = d.w->DesignActionBar();
    EXPECT_TRUE(bar->hasAddButton && bar->hasActionMenu && bar->hasRemovebutton && bar->hasResizeThumb);
    EXPECT_EQ(bar->minimumWidth, 200);
    EXPECT_EQ(bar->maximumWidth, 350);
    EXPECT_EQ(bar->AddButtonHelp, "Add a table");
    EXPECT_EQ(bar->RemoveButtonHelp, "Remove selected object");
    EXPECT_EQ(bar->ActionButtonHelp, "Add others");
    EXPECT_FALSE(bar->RemoveButtonEnabled) << "nothing selected yet";
    // The handler is called directly although the button is disabled: without a selection it must
    // not ask about anything.
    d.page().DesignActionBar_RemoveButtonPressed();
    EXPECT_TRUE(d.f.ui.asked.empty());

    // Add others: the kinds go to the designers.
    QList<qint64> made;
    MainWindowHooks& hooks = MainWindowHooks::instance();
    // Walks over pointers to the hook members, so one loop installs five hooks that each note
    // their own kind. The init-capture kind = kind is needed because a structured binding cannot
    // be captured directly before C++20.
    for (auto [member, kind] : {std::pair{&MainWindowHooks::ViewDesigner, 2}, std::pair{&MainWindowHooks::IndexDesigner, 3},
                                std::pair{&MainWindowHooks::TriggerDesigner, 4}, std::pair{&MainWindowHooks::NoteEditor, 7},
                                std::pair{&MainWindowHooks::SQLEditor, 6}})
        hooks.*member = [&made, kind = kind](WDatabase&, const QString&) {
            made << kind;
            return false;
        };
    for (const char* entry : {"Create View", "Create Index", "Create Trigger", "Create Note", "Create SQL"}) {
        d.f.ui.popupAnswers.push_back(QString::fromLatin1(entry));
        d.page().DesignActionBar_ActionButtonAction();
    }
    // The kinds follow the order of the entries, and the note's 7 comes before the saved SQL's 6.
    EXPECT_EQ(made, QList<qint64>({2, 3, 4, 7, 6}));
    EXPECT_EQ(d.f.ui.askedOf("popup")[0].options,
              QStringList({"Create View", "Create Index", "Create Trigger", "-", "Create Note", "Create SQL"}));

    // Remove takes the object whose details are shown, even after a right-click elsewhere.
    d.select("TABLES", "customers");
    EXPECT_TRUE(bar->RemoveButtonEnabled);
    // A right-click on t opens its menu but leaves customers selected, and the question below must
    // name customers.
    d.page().DesignListbox_ContextualClickedItem(d.item("TABLES", "t"));  // dismissed
    // Drops the record of the popups, so that only the remove question is looked at next.
    d.f.ui.asked.clear();
    d.answerYes(false);
    d.page().DesignActionBar_RemoveButtonPressed();
    ASSERT_EQ(d.f.ui.askedOf("message").size(), 1u);
    EXPECT_EQ(d.f.ui.askedOf("message")[0].text, "Are you sure you want to permanently remove table customers?");

    // The thumb moved 30 pixels right: the tree grows, the details column gives way.
    const QRect tree = d.tree()->geometry(), header = d.w->DesignDetailsListBoxHeader()->geometry(),
                list = d.list()->geometry(), splitter = d.w->DesignSplitter()->geometry(),
                field = d.w->DesignEditField()->geometry();
    d.page().DesignActionBar_Resized(30);
    // adjusted() moves single edges: the tree's right edge goes 30 to the right, while the
    // controls of the details column move their left edge and keep their right one, so each of
    // them becomes 30 narrower.
    EXPECT_EQ(d.tree()->geometry(), tree.adjusted(0, 0, 30, 0));
    EXPECT_EQ(d.w->DesignDetailsListBoxHeader()->geometry(), header.adjusted(30, 0, 0, 0));
    EXPECT_EQ(d.list()->geometry(), list.adjusted(30, 0, 0, 0));
    EXPECT_EQ(d.w->DesignSplitter()->geometry(), splitter.adjusted(30, 0, 0, 0));
    EXPECT_EQ(d.w->DesignEditField()->geometry(), field.adjusted(30, 0, 0, 0));
    // The new places hold when the window changes size.
    d.w->resize(d.w->width() + 50, d.w->height());
    EXPECT_EQ(d.tree()->width(), tree.width() + 30);
    EXPECT_EQ(d.list()->x(), list.x() + 30);
    EXPECT_EQ(d.list()->width(), list.width() - 30 + 50);
}

TEST(DesignActions, DurationsReadAsTheStatusLineShowsThem) {
    // Microseconds are rounded half up to whole milliseconds: 499 gives 0.000 and 500 gives 0.001,
    // while 1234567890 is 1234.56789 seconds and reads 1234.568. Minutes are not split off, and
    // three decimals are shown even for zero.
    const struct {
        qint64 micro;
        const char* text;
    } cases[] = {{2375000, "2.375 seconds"}, {123000, "0.123 seconds"}, {0, "0.000 seconds"},
                 {999, "0.001 seconds"}, {1234567890, "1234.568 seconds"}, {500, "0.001 seconds"}, {499, "0.000 seconds"}};
    for (const auto& c : cases) EXPECT_EQ(Durations::SecondsText(c.micro), QString::fromLatin1(c.text)) << c.micro;
}

// Dropping a table asks first with what depends on it: the table whose rows refer to it,
// the view over it, that view's trigger, and its own trigger; No changes nothing, Yes drops.
TEST(DesignActions, TheDropQuestionNamesWhatDependsOnTheObject) {
    DesignFixture d;
    // Every kind of dependence on p appears once: c refers to it by foreign key, pv reads from it,
    // pv_ins writes to it from a trigger on the view, and p_audit is a trigger on p itself. The
    // table log is only used by p_audit and must not be named.
    d.open(R"sql(
        CREATE TABLE p (id INTEGER PRIMARY KEY, name TEXT);
        CREATE TABLE c (id INTEGER PRIMARY KEY, pid INTEGER REFERENCES p(id));
        CREATE TABLE log (msg TEXT);
        CREATE VIEW pv AS SELECT id, name FROM p;
        CREATE TRIGGER pv_ins INSTEAD OF INSERT ON pv BEGIN INSERT INTO p VALUES (new.id, new.name); END;
        CREATE TRIGGER p_audit AFTER DELETE ON p BEGIN INSERT INTO log VALUES (old.name); END;
        INSERT INTO p VALUES (1, 'one');
        INSERT INTO c VALUES (1, 1);)sql");
    d.w->DoPanelDesign();
    const QStringList dumpBefore = d.tool(".dump");
    d.answerYes(false);
    d.page().DoRemoveStruct("p", 1, "table", QString());
    auto asked = d.f.ui.askedOf("message");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Are you sure you want to permanently remove table p?");
    // The wording separates two fates. pv_ins belongs to the view, which stays, so it survives but
    // fails; p_audit belongs to p and disappears with it.
    EXPECT_EQ(asked[0].detail, "These depend on it:\n"
                               "- table c: its rows refer to p (foreign key)\n"
                               "- view pv: would no longer work\n"
                               "- trigger pv_ins: would no longer work\n"
                               "- trigger p_audit: is removed with it\n\n"
                               "This action cannot be undone.");
    EXPECT_EQ(d.tool(".dump"), dumpBefore) << "asking changed nothing";
    // The dependents are found by a trial run inside a savepoint, and its statements must not
    // appear among those the user ran.
    EXPECT_FALSE(MainWindowFixture::logText(d.w).contains("SAVEPOINT")) << "the trial stays out of the log";

    // A view: the views over it and its own trigger.
    d.answerYes(false);
    d.page().DoRemoveStruct("pv", 2, "view", QString());
    asked = d.f.ui.askedOf("message");
    // The messages were not cleared, so this question is the second one. Dropping the view touches
    // neither p nor c, which leaves its own trigger as the only dependent.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].detail, "These depend on it:\n- trigger pv_ins: is removed with it\n\nThis action cannot be undone.");

    d.answerYes(true);
    // The row in c that still refers to p does not stop the drop once the user has said Yes.
    d.page().DoRemoveStruct("p", 1, "table", QString());
    EXPECT_FALSE(d.items("TABLES").contains("p"));
    EXPECT_EQ(d.tool("SELECT name FROM sqlite_master WHERE name = 'p';"), QStringList());
}
