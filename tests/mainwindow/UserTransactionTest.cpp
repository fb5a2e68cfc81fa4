// Every writer on the main window's connection, while the user holds a transaction there:
// BEGIN and an INSERT run on the SQL page, then the writer's save. The sqlite3 tool, from
// outside, sees neither the user's row nor the writer's change; after the user's COMMIT it
// sees both, after the user's ROLLBACK neither. A writer that joins the transaction says so
// in the status line; one whose step cannot run inside a transaction refuses with a
// message that names it, and changes nothing. The same over a Nimbra server connection
// (the loopback test server serving the file) for the writers that serve servers.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include "controls/chrome/ActionBar.h"
#include "controls/chrome/FooterCanvas.h"
#include "controls/chrome/PushButtonFixed.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/popover/PopOverControl.h"
#include "controls/popover/PopOverWidgets.h"
#include "designers/WIndex.h"
#include "designers/WTable.h"
#include "designers/WTrigger.h"
#include "designers/WView.h"
#include "editors/SQLiteEditField.h"
#include "editors/SimpleEditField.h"
#include "maintenance/MaintenanceCommands.h"
#include "maintenance/MaintenanceHost.h"
#include "maintenance/WAttachments.h"
#include "maintenance/WSettings.h"
#include "mainwindow/pages/data/DataPage.h"
#include "mainwindow/pages/design/DesignPage.h"
#include "mainwindow/pages/sql/SQLPage.h"
#include "platform/db/NimbraServer.h"
#include "records/WBLOBPreview.h"
#include "records/WRecordEditor.h"
#include "schema/DatabaseExtensions.h"
#include "scripting/WNote.h"
#include "scripting/WSQL.h"
#include "tests/support/MainWindowTestSupport.h"
#include "tests/support/NimbraTestServer.h"
#include "tests/support/SqliteTool.h"
#include "transfer/ImportRun.h"
#include "transfer/TransferProgress.h"

namespace {

// The starting state that the probes count on: a is empty, so a row with 99 can come only from the
// user's transaction; t has three rows with known texts and one zero byte each; v is there to be
// changed or dropped; tabloria_extras is there for the note and the saved SQL. Changing a value
// here means changing the before and after answers in the table of writers.
const char* const kTransactionSchema =
    "CREATE TABLE a(x);"
    "CREATE TABLE t(id INTEGER PRIMARY KEY, q TEXT, b BLOB);"
    "INSERT INTO t VALUES (1, 'one', x'00'), (2, 'two', x'00'), (3, 'three', x'00');"
    "CREATE VIEW v AS SELECT q FROM t;"
    "CREATE TABLE tabloria_extras (name TEXT, value TEXT, kind TEXT);";

// The tool asks this over a connection of its own, so the answer is 0 while the row is pending and
// turns to 1 at the COMMIT.
const char* const kUserRow = "SELECT count(*) FROM a WHERE x = 99;";
const QString kRefusal = QStringLiteral("A transaction is open on this database");
// Looked for as a part of all that was told, so the words around it are free, but rewording this
// phrase in the program fails every joining writer.
const QString kJoined = QStringLiteral("joined the open transaction");

// One window on the file (or on the server that serves it) with the user's transaction open.
struct Ctx {
    // The running test's fixture, borrowed: a Ctx is made anew for each check and must not outlive
    // it.
    MainWindowFixture& f;
    // Null until the test has opened the window; db() and the helpers below dereference it without
    // asking.
    WDatabase* w = nullptr;
    QString path;
    QString said;  // what a writer answered outside the message boxes and the status line

    // The window's own connection, the one the transaction lives on. Another connection to the
    // same file would not see the pending row and would answer false to InTransaction.
    Database& db() const { return *w->db; }
    // Goes through the editor and the Execute button, not straight to the database, so that the
    // page's own handling of BEGIN, COMMIT and ROLLBACK is part of what is tested.
    void runOnSQLPage(const QString& text) const {
        w->DoPanelSQL();
        w->sqlPage().setEditorText(text);
        w->SQLExecuteButton()->click();
    }
    // The host lives for this one call. The writers leave the returned bool unread: what counts is
    // the text the user was told and what the probe finds in the file.
    bool runCommand(const QString& item) const {
        WindowMaintenanceHost<WDatabase> host(*w);
        return Maintenance::RunCommand(host, item);
    }
    // Queues the answer to a confirmation. It has to come before the call that asks, since the box
    // takes its answer from the queue while that call runs.
    void answerYes() const { f.ui.buttonAnswers.push_back(0); }
};

// Compares the whole text and ticks each item that matches. A name that isn't in the list ticks
// nothing and reports nothing, so the mistake shows later, in the writer's own expectations.
void tickFirst(QListWidget* list, const QString& name) {
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text() == name) list->item(row)->setCheckState(Qt::Checked);
}

// Decides two things in check(): which phrase the user must have been told, and whether a COMMIT
// leads to the after answer (Joins) or leaves the before answer (Refuses).
enum class Form { Joins, Refuses };

// One row of the table the tests loop over. It is filled as an aggregate, in the order of the
// fields, and the last two may be left out; a row with a refusal text of its own must therefore
// give setup too, as the last row does.
struct Writer {
    const char* name;
    Form form;
    bool server;         // serves a server connection too
    // Sees committed data in the file. What belongs to a connection, such as an attached database,
    // can't show here, so the attachments row asks the window's own connection as well.
    const char* probe;   // the tool's query that shows the writer's change
    const char* before;  // its answer before the change, after a refusal and after a ROLLBACK
    // Not read for a writer that refuses: check() compares with before in that case, and the test
    // without a transaction skips such rows.
    const char* after;   // its answer once the change is committed
    // Performs the whole save, queued answers included. An ASSERT that fails in here leaves just
    // this function, so check() goes on and reports its own failures after it.
    std::function<void(Ctx&)> save;
    // Run by the tool in the same call as the shared schema and after it, so it can take away what
    // the schema made, as the extras row does.
    const char* setup = "";                  // more for the file
    const char* refusal = "A transaction is open on this database";  // what a refusal says
};

// Built once, on the first call, and shared by the tests. The order matters in one place: the
// Trigger Creator's test opens its database with the row at index 1.
const std::vector<Writer>& writers() {
    static const std::vector<Writer> list = {
        {"index designer", Form::Joins, true, "SELECT count(*) FROM sqlite_master WHERE name = 'ip';", "0", "1",
         [](Ctx& c) {
             WIndex d(c.db());
             // The table is chosen before the field is ticked, as q has to be in the list by the
             // time tickFirst looks for it.
             d.TablePopup->setCurrentText("t");
             d.NameField->setText("ip");
             tickFirst(d.FieldsListBox, "q");
             d.SaveButton_Action();
             EXPECT_TRUE(d.result);
         }},
        {"trigger designer", Form::Joins, true, "SELECT count(*) FROM sqlite_master WHERE name = 'tr';", "0", "1",
         [](Ctx& c) {
             WTrigger d(c.db());
             d.TablePopup->setCurrentText("t");
             d.NameField->setText("tr");
             d.TriggerActionField->setText("BEGIN\nSELECT 1;\nEND;");
             // The preview is made by hand once the table, the name and the action are all set,
             // and the save comes after it.
             d.DoPreviewSQL();
             d.SaveButton_Action();
             EXPECT_TRUE(d.result);
         }},
        {"view designer, a new view", Form::Joins, true, "SELECT count(*) FROM sqlite_master WHERE name = 'nv';", "0",
         "1",
         [](Ctx& c) {
             WView d(c.db(), QString());
             d.NameField->setText("nv");
             d.ViewSQLField->setText("SELECT id FROM t");
             d.SaveButton_Action();
             EXPECT_TRUE(d.result);
         }},
        {"view designer, a changed view", Form::Joins, true, "SELECT sql FROM sqlite_master WHERE name = 'v';",
         "CREATE VIEW v AS SELECT q FROM t", "CREATE VIEW v AS SELECT id FROM t",
         [](Ctx& c) {
             // Given a name, the designer changes that view. A count would be 1 before and after,
             // so this row's probe reads the stored SQL, where q turns to id.
             WView d(c.db(), "v");
             d.ViewSQLField->setText("SELECT id FROM t");
             d.SaveButton_Action();
             EXPECT_TRUE(d.result);
         }},
        {"table designer", Form::Refuses, true, "SELECT count(*) FROM sqlite_master WHERE name = 'people';", "0", "0",
         [](Ctx& c) {
             WTable d(&c.db(), QString());
             d.TableNameField()->setText("people");
             d.TableActionBar_AddButtonPressed();
             d.SaveButton_Action();
             // The designer must report that it saved nothing, so people is missing from the
             // schema after a COMMIT too, and both answers of this row are 0.
             EXPECT_FALSE(d.result);
         }},
        {"record editor save", Form::Joins, true, "SELECT q FROM t WHERE id = 1;", "one", "Xone",
         [](Ctx& c) {
             WRecordEditor d(c.db(), "t", "1", TextEncoding::utf8());
             // Row 1 is the second field of t, q. The key typed next lands in front of the text
             // that is there, so one becomes Xone.
             d.RowListbox->selectRow(1);
             QTest::keyClicks(d.DataField, "X");
             d.SaveButton_Action();
             EXPECT_TRUE(d.reloadData);
         }},
        {"Data page removal", Form::Joins, true, "SELECT group_concat(id) FROM t;", "1,2,3", "2,3",
         [](Ctx& c) {
             c.w->DoPanelData();
             ASSERT_TRUE(c.w->dataPage().SelectDataSourceListBox("t", 1, QString(), true));
             // Grid rows count from 0: the selected row is the one with id 1, and 2,3 is what
             // remains once the removal is committed.
             c.w->DataListBox()->setSelected(0, true);
             c.answerYes();
             c.w->dataPage().DataActionBar_RemoveButtonPressed();
         }},
        {"Data page cell edit", Form::Joins, true, "SELECT q FROM t WHERE id = 2;", "two", "edited",
         [](Ctx& c) {
             c.w->DoPanelData();
             ASSERT_TRUE(c.w->dataPage().SelectDataSourceListBox("t", 1, QString(), true));
             InfiniteListBox* grid = c.w->DataListBox();
             // Row 1 is the record with id 2. Column 2 is taken to be q, which the check of
             // columnName below confirms before anything is typed; a grid with other columns fails
             // there and not with a wrong edit.
             grid->CellClick(1, 2, grid->columns()[2].type, c.w->dataPage().DataListBox_GetRowID(1),
                             c.w->dataPage().DataListBox_GetTableName(), false, true);
             PopOverControl* pop = c.w->EditCellPopControl();
             ASSERT_TRUE(pop->isVisible());
             ASSERT_EQ(pop->cellData()->columnName, "q");
             pop->DataField()->setPlainText("edited");
             pop->UpdateButton()->click();
             c.w->CheckHidePopOver();
         }},
        // A server's results carry no column origins: its result cells are not edited.
        {"cell editor on the SQL page", Form::Joins, false, "SELECT q FROM t WHERE id = 3;", "three", "edited",
         [](Ctx& c) {
             // Runs inside the user's transaction, so the query itself must leave it open. The
             // result has id and q as columns 0 and 1, and row 2 is the record with id 3.
             c.runOnSQLPage("SELECT id, q FROM t ORDER BY id");
             InfiniteListBox* grid = c.w->SQLListBox();
             SQLPage& page = c.w->sqlPage();
             grid->CellClick(2, 1, grid->columns()[1].type, page.SQLListBox_GetRowID(2), page.SQLListBox_GetTableName(),
                             false, false);
             PopOverControl* pop = c.w->EditCellPopControl();
             ASSERT_TRUE(pop->isVisible());
             // The cell's data is taken before the popover is hidden, then marked as changed and
             // handed straight to the page's callback, so the update runs without the popover's
             // button.
             const CellDataPtr d = pop->cellData();
             pop->HidePopOver();
             d->changed = true;
             d->newValue = "edited";
             page.ListBoxCellUpdateCallback(d);
         }},
        {"BLOB load", Form::Joins, true, "SELECT hex(b) FROM t WHERE id = 1;", "00", "0102",
         [](Ctx& c) {
             const QString in = c.f.file("in.bin");
             QFile file(in);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // Two bytes, which the probe's hex() shows as 0102 in place of the 00 the schema
             // stored.
             file.write(QByteArray("\x01\x02", 2));
             file.close();
             // One shared preview window for the whole program: it is given this window's
             // connection here and closed at the end, so that the next check starts with it
             // closed.
             WBLOBPreview& v = WBLOBPreview::instance();
             v.ShowRecord(&c.db(), c.w, "t", "b", "1", QByteArray(1, '\0'));
             // Queued before LoadFromFile, which asks for the file while it runs.
             c.f.ui.fileAnswers.push_back(in);
             v.LoadFromFile();
             v.close();
         }},
        {"the extras table, made when asked", Form::Joins, true,
         "SELECT count(*) FROM sqlite_master WHERE name = 'tabloria_extras';", "0", "1",
         [](Ctx& c) {
             // The callback stands in for the question to the user and agrees. This row's setup
             // drops the table first, since with the table in place there would be nothing to
             // make.
             DatabaseExtensions::CheckExtrasTable(c.db(), c.w, [](QWidget*, const QString&, const QString&) {
                 return true;
             });
         },
         "DROP TABLE tabloria_extras;"},
        {"note", Form::Joins, true, "SELECT name || '|' || kind FROM tabloria_extras;", "", "N1|Note",
         [](Ctx& c) {
             WNote d(&c.db(), QString());
             // Replaces the beep with a function that does nothing, so the test run stays silent.
             d.Beep = [] {};
             // The probe puts name and kind together with a bar, so this note reads N1|Note, and
             // the saved SQL of the next row S1|SQL.
             d.NameField->setText("N1");
             d.setValueText("a note");
             d.SaveButton_Action();
             EXPECT_TRUE(d.result);
         }},
        {"saved SQL", Form::Joins, true, "SELECT name || '|' || kind FROM tabloria_extras;", "", "S1|SQL",
         [](Ctx& c) {
             WSQL d(&c.db(), QString());
             d.Beep = [] {};
             d.NameField->setText("S1");
             d.setValueText("SELECT 1");
             d.SaveButton_Action();
             EXPECT_TRUE(d.result);
         }},
        {"Design page drop", Form::Joins, true, "SELECT count(*) FROM sqlite_master WHERE name = 'v';", "1", "0",
         [](Ctx& c) {
             c.w->DoPanelDesign();
             // The confirmation is queued before the drop asks for it. The count goes the other
             // way here: the tool still finds 1 view while the drop is pending and 0 after the
             // COMMIT.
             c.answerYes();
             c.w->designPage().DoRemoveStruct("v", 2, "view", QString());
         }},
        {"Design page duplicate", Form::Joins, true, "SELECT count(*) FROM sqlite_master WHERE name = 't2';", "0", "1",
         [](Ctx& c) {
             c.w->DoPanelDesign();
             // The prompt's answer becomes the name of the copy, which is the name the probe looks
             // for.
             c.f.answerPrompt(QStringLiteral("t2"));
             c.w->designPage().DuplicateTable("t");
         }},
        {"the window's statement runner", Form::Joins, true, "SELECT count(*) FROM sqlite_master WHERE name = 'made';",
         "0", "1", [](Ctx& c) { EXPECT_TRUE(c.w->DoSQLExecute("CREATE TABLE made(x);")); }},
        {"Import SQL", Form::Joins, true, "SELECT count(*) FROM sqlite_master WHERE name = 'imported';", "0", "1",
         [](Ctx& c) {
             const QString script = c.f.file("import.sql");
             QFile file(script);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // Two statements and no BEGIN or COMMIT among them, so the script itself gives the
             // import no reason to end the user's transaction.
             file.write("CREATE TABLE imported(x);\nINSERT INTO imported VALUES (1);\n");
             file.close();
             c.f.ui.fileAnswers.push_back(script);
             c.runCommand("FileImportSQL");
         }},
        {"settings window", Form::Refuses, true, "PRAGMA application_id;", "0", "0",
         [](Ctx& c) {
             // Runs in place of the user when a dialog opens. The cast guards against some other
             // dialog turning up: that one is answered with 0 and left untouched.
             c.f.ui.dialogAnswers.push_back([](QDialog* d) {
                 auto* settings = dynamic_cast<WSettings*>(d);
                 if (!settings) return 0;
                 // 0x12 is 18, so a change that slipped through would make the probe answer 18
                 // where 0 is expected.
                 settings->ApplicationIDField->setText("0x12");
                 settings->ChangeButton->click();
                 // Qualified, so that QDialog's result() is read and not a member of the same name
                 // in the derived window.
                 return settings->QDialog::result();
             });
             c.runCommand("DatabaseSettings");
         }},
        {"attachments window", Form::Refuses, false, "SELECT count(*) FROM pragma_database_list;", "1", "1",
         [](Ctx& c) {
             const QString other = c.f.file("other.db");
             // IF NOT EXISTS because this writer runs twice in one test, for COMMIT and for
             // ROLLBACK, and may meet the file it made the first time.
             SqliteTool::run(other, "CREATE TABLE IF NOT EXISTS o(x);");
             c.f.ui.dialogAnswers.push_back([other](QDialog* d) {
                 auto* window = dynamic_cast<WAttachments*>(d);
                 if (!window) return 0;
                 window->ChosenFile = other;
                 window->NameField->setText("o");
                 window->AttachButton->click();
                 return 0;
             });
             c.runCommand("DatabaseAttachments");
             // Asked over the window's connection, since the list of attached databases belongs to
             // a connection. A 2 here would mean that o was attached in spite of the refusal.
             EXPECT_EQ(DatabaseExtensions::SQLString(c.db(), "SELECT count(*) FROM pragma_database_list;"), "1");
         }},
        {"dump", Form::Refuses, false, "SELECT count(*) FROM t;", "3", "3",
         [](Ctx& c) {
             c.runCommand("FileDump");
             EXPECT_TRUE(c.f.ui.askedOf("save").empty()) << "refused before a file is asked for";
         }},
        {"encryption", Form::Refuses, false, "SELECT count(*) FROM t;", "3", "3",
         [](Ctx& c) {
             c.runCommand("EncryptionAdd");
             EXPECT_TRUE(c.f.ui.askedOf("dialog").empty()) << "refused before a key is asked for";
         }},
        {"vacuum", Form::Refuses, false, "SELECT count(*) FROM t;", "3", "3", [](Ctx& c) { c.runCommand("DatabaseVacuum"); }},
        {"text import, from the menu", Form::Refuses, false, "SELECT count(*) FROM t;", "3", "3",
         [](Ctx& c) {
             c.runCommand("FileImport");
             EXPECT_TRUE(c.f.ui.askedOf("open").empty()) << "refused before a file is asked for";
         }},
        {"text import, its own transaction", Form::Refuses, true, "SELECT count(*) FROM t;", "3", "3",
         [](Ctx& c) {
             const QString csv = c.f.file("rows.csv");
             QFile file(csv);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // A fourth row: had the import gone through, the probe would count 4 in place of 3.
             file.write("4,four\n");
             file.close();
             ImportOptions options;
             options.table = "t";
             // Targets and file columns pair up by position: column 0 of the file goes to id,
             // column 1 to q. Both lists need the same length.
             options.targets = {"id", "q"};
             options.fileColumns = {0, 1};
             TransferProgress progress;
             // Calls the import below the menu command, whose own check would stop it earlier. The
             // import's attempt to begin a transaction then meets the open one, and the engine's
             // message is the refusal this row expects.
             const TransferResult result = ImportRun::run(c.db(), options, csv, progress);
             EXPECT_FALSE(result.done());
             // The message comes back in the result and not in a box, so it is kept here for
             // told() to find.
             c.said = result.message;
         },
         "", "cannot start a transaction within a transaction"},
    };
    return list;
}

enum class End { Commit, Rollback };

// One fixture serves a whole loop of checks, so each check has to put back what it used: the
// messages, the file, the windows and the server.
class UserTransaction : public ::testing::Test {
protected:
    // A window on a new file made by the tool, or on the server serving it.
    WDatabase* open(const Writer& writer, bool overServer) {
        // The path is the same for each check. The old file is removed first, as the schema's
        // CREATE TABLE statements would fail on one that already has the tables; the window of the
        // check before must be closed by then.
        mPath = mFixture.file(QStringLiteral("user.db"));
        QFile::remove(mPath);
        SqliteTool::run(mPath, QString::fromUtf8(kTransactionSchema) + QString::fromUtf8(writer.setup));
        if (!overServer) return mFixture.showFile(mPath);
        NimbraTestServer::Options o;
        // The server works on the very file the tool reads, so the probes stay the same and see
        // what the server has committed.
        o.databases = {{QStringLiteral("main"), mPath}};
        mServer = std::make_unique<NimbraTestServer>(o);
        // EXPECT and not ASSERT: the fatal form returns without a value, which a function
        // returning a pointer can't do.
        EXPECT_TRUE(mServer->start()) << mServer->errorString().toStdString();
        auto connection = std::make_unique<NimbraServer>();
        // Points the connection at the test server, so it has to come before Connect. The window
        // then takes over ownership of the connection.
        mServer->aim(*connection);
        EXPECT_TRUE(connection->Connect()) << connection->ErrorMessage().toStdString();
        return mFixture.show(std::move(connection));
    }
    // Several result lines are joined with commas. The 1,2,3 of group_concat is a single line that
    // has its commas already.
    QString tool(const char* sql) const { return SqliteTool::lines(mPath, QString::fromUtf8(sql)).join(u','); }

    // What the windows told the user: every message box, the status line, and what the
    // writer answered otherwise.
    QString told(const Ctx& c) const {
        QStringList out;
        for (const auto& q : mFixture.ui.asked) out << q.text;
        out << c.w->FooterField()->mMessage << c.said;
        return out.join(u'\n');
    }

    // Asks the same probe three times: before the transaction, while it is pending and after its
    // end. In between the writer saves on the window's connection, and the tool watches from
    // outside.
    void check(const Writer& writer, End end, bool overServer) {
        const std::string where = std::string(writer.name) + (end == End::Commit ? ", COMMIT" : ", ROLLBACK") +
                                  (overServer ? ", server" : ", file");
        SCOPED_TRACE(where);
        // Texts left from the writer before could hold the expected phrase and make a silent
        // writer pass.
        mFixture.ui.asked.clear();
        Ctx c{mFixture};
        c.w = open(writer, overServer);
        ASSERT_TRUE(c.w);
        c.path = mPath;
        // Shows that the change isn't there yet; otherwise the after answer would prove nothing
        // about the writer.
        ASSERT_EQ(tool(writer.probe), QString::fromUtf8(writer.before));

        // The server's run on the SQL page ends with a commit of its own; the transaction is
        // opened there as the page would once it keeps the user's transaction.
        if (overServer) c.db().SQLExecute("BEGIN; INSERT INTO a VALUES (99);");
        else c.runOnSQLPage("BEGIN; INSERT INTO a VALUES (99);");
        // The whole check rests on this: with no transaction open, a writer that commits on its
        // own would be doing the right thing.
        ASSERT_TRUE(c.db().InTransaction());
        ASSERT_EQ(tool(kUserRow), "0");

        writer.save(c);
        // Lets queued work of the save run before the messages and the file are looked at.
        QCoreApplication::processEvents();
        // Taken now, because the COMMIT or ROLLBACK run below may put another text in the status
        // line.
        const QString said = told(c);
        EXPECT_TRUE(c.db().InTransaction()) << "the user's transaction is still open\n" << said.toStdString();
        // A 0 alone would also fit a rollback by the writer. The open transaction checked above
        // and the 1 expected after the COMMIT rule that out.
        EXPECT_EQ(tool(kUserRow), "0") << "nothing of the user's committed\n" << said.toStdString();
        EXPECT_EQ(tool(writer.probe), QString::fromUtf8(writer.before)) << "nothing of the writer's committed";
        if (writer.form == Form::Joins) {
            EXPECT_TRUE(said.contains(kJoined)) << said.toStdString();
        } else {
            EXPECT_TRUE(said.contains(QString::fromUtf8(writer.refusal))) << said.toStdString();
        }

        c.runOnSQLPage(end == End::Commit ? "COMMIT;" : "ROLLBACK;");
        EXPECT_FALSE(c.db().InTransaction());
        EXPECT_EQ(tool(kUserRow), end == End::Commit ? "1" : "0");
        // One case in four shows the change. The index designer gives 1 after COMMIT and 0 after
        // ROLLBACK; the table designer, which refuses, gives 0 both times.
        const bool kept = end == End::Commit && writer.form == Form::Joins;
        EXPECT_EQ(tool(writer.probe), QString::fromUtf8(kept ? writer.after : writer.before));
        // The windows go before the server, since their connection talks to it, and before the
        // next check removes the file.
        MainWindowFixture::closeAll();
        mServer.reset();
    }

    MainWindowFixture mFixture;
    QString mPath;
    // Null while a check works on the file; otherwise it has to live as long as the window that
    // uses it.
    std::unique_ptr<NimbraTestServer> mServer;
};

TEST_F(UserTransaction, NoWriterCommitsOrRollsBackTheUsersTransaction) {
    // Each pair of writer and ending gets a new file and window, as a transaction can be ended
    // just once.
    for (const Writer& writer : writers())
        for (End end : {End::Commit, End::Rollback}) check(writer, end, false);
}

TEST_F(UserTransaction, NoWriterCommitsOrRollsBackTheUsersTransactionOnAServer) {
    for (const Writer& writer : writers())
        if (writer.server)
            for (End end : {End::Commit, End::Rollback}) check(writer, end, true);
}

// Without a transaction of the user's each writer keeps its change at once, and says
// nothing of a transaction.
TEST_F(UserTransaction, WithoutOneEveryWriterCommitsItsOwnChange) {
    for (const Writer& writer : writers()) {
        // The refusing writers are left out because their save functions expect the refusal: the
        // table designer's, for one, would fail on a save that works.
        if (writer.form != Form::Joins) continue;
        SCOPED_TRACE(writer.name);
        mFixture.ui.asked.clear();
        Ctx c{mFixture};
        c.w = open(writer, false);
        c.path = mPath;
        writer.save(c);
        QCoreApplication::processEvents();
        EXPECT_FALSE(c.db().InTransaction());
        EXPECT_EQ(tool(writer.probe), QString::fromUtf8(writer.after));
        // Wider than the phrase for joining: the plain word in a box, the status line or the
        // writer's answer is enough to fail.
        EXPECT_FALSE(told(c).contains(QStringLiteral("transaction"))) << told(c).toStdString();
        MainWindowFixture::closeAll();
    }
}

}  // namespace

// The Trigger Creator runs one statement: a body followed by a COMMIT (or any second
// statement) is refused before anything runs, and the user's row, index and view stay
// pending in the user's transaction; a body with a comment after its END still saves.
TEST_F(UserTransaction, TheTriggerCreatorRefusesATextThatWouldEndTheUsersTransaction) {
    // Each text hides its second statement differently. The first ends in a comment mark that
    // would swallow what is added after it; in the third, END by itself is SQLite's other word for
    // COMMIT; the fourth has an END; inside a string, which must not be taken for the end of the
    // body.
    const char* const refused[] = {
        "BEGIN SELECT 2; END; COMMIT; --",
        "BEGIN SELECT 2; END; ROLLBACK;",
        "BEGIN SELECT 2; END;\nEND;",
        "BEGIN SELECT 'END;'; END; DROP TABLE t;",
    };
    // Counts the trigger and the user's index and view together: 0 as long as all are pending, 3
    // once the good trigger is saved and the user commits.
    const char* const pending = "SELECT count(*) FROM sqlite_master WHERE name IN ('tr', 'ia', 'va');";
    for (bool overServer : {false, true}) {
        SCOPED_TRACE(overServer ? "server" : "file");
        mFixture.ui.asked.clear();
        Ctx c{mFixture};
        c.w = open(writers()[1], overServer);
        ASSERT_TRUE(c.w);
        const char* user = "BEGIN; INSERT INTO a VALUES (99); CREATE INDEX ia ON a(x); CREATE VIEW va AS SELECT x FROM a;";
        if (overServer) c.db().SQLExecute(user);
        else c.runOnSQLPage(user);
        ASSERT_TRUE(c.db().InTransaction());
        for (const char* action : refused) {
            SCOPED_TRACE(action);
            // Cleared for each text, so that the single box counted below belongs to this text.
            mFixture.ui.asked.clear();
            WTrigger d(c.db());
            d.TablePopup->setCurrentText("t");
            d.NameField->setText("tr");
            d.TriggerActionField->setText(QString::fromUtf8(action));
            d.DoPreviewSQL();
            // With the button enabled, the refusal has to come from the save itself and not from a
            // button that can't be pressed.
            ASSERT_TRUE(d.SaveButton->isEnabled());
            d.SaveButton_Action();
            EXPECT_FALSE(d.result);
            const auto boxes = mFixture.ui.askedOf("message");
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text,
                      "The trigger must be a single statement: nothing may follow the END of its action. Nothing was "
                      "changed.");
            EXPECT_TRUE(c.db().InTransaction());
            EXPECT_EQ(tool(kUserRow), "0") << "the user's row is still pending";
            EXPECT_EQ(tool(pending), "0");
            // The file still has t with its rows, so the DROP TABLE of the last text has not been
            // committed.
            EXPECT_EQ(tool("SELECT count(*) FROM t;"), "3");
        }
        {
            WTrigger d(c.db());
            d.TablePopup->setCurrentText("t");
            d.NameField->setText("tr");
            // The comment holds an end; of its own, yet no statement follows the body, so a check
            // that just searched the text for what comes after END would be wrong to refuse it.
            d.TriggerActionField->setText("BEGIN SELECT 2; END; -- the end;");
            d.DoPreviewSQL();
            d.SaveButton_Action();
            EXPECT_TRUE(d.result);
            EXPECT_TRUE(c.db().InTransaction());
            // Saved but not committed: the trigger waits in the user's transaction beside the
            // index and the view.
            EXPECT_EQ(tool(pending), "0");
        }
        if (overServer) c.db().SQLExecute("COMMIT;");
        else c.runOnSQLPage("COMMIT;");
        EXPECT_EQ(tool(kUserRow), "1");
        EXPECT_EQ(tool(pending), "3");
        MainWindowFixture::closeAll();
        mServer.reset();
    }
}
