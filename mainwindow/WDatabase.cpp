// The main window's life: construction, Open, Close, and the events that reach it as a
// whole (close requests, resizing, keys). Layout is in WDatabaseLayout.cpp, pages in
// WDatabasePages.cpp and MainWindowPageSwitch.cpp, menus in WDatabaseMenus.cpp and
// MainWindowScripts.cpp, the status line and the log in WDatabaseLog.cpp.

#include "mainwindow/WDatabase.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTimer>

#include "app/core/App.h"
#include "app/dialogs/Dialogs.h"
#include "app/dialogs/ScriptRunStop.h"
#include "app/prefs/Pref.h"
#include "app/util/GeneralHelpers.h"
#include "controls/chrome/HeaderListBox.h"
#include "controls/grid/InfiniteListBox.h"
#include <QTableWidget>
#include "editors/CodeEditField.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/MainWindowPageSwitch.h"
#include "mainwindow/MainWindowScripts.h"
#include "mainwindow/QueryHistory.h"
#include "mainwindow/controls/StatementProgress.h"
#include "mainwindow/pages/DBPage.h"
#include "mainwindow/pages/LogPage.h"
#include "mainwindow/pages/design/DesignPage.h"
#include "platform/EdgeLocks.h"
#include "platform/UiService.h"
#include "platform/db/NimbraServer.h"
#include "platform/db/SQLite3Database.h"
#include "platform/lua/LuaScript.h"

namespace {

// The helper database's tables, made in this order when the window opens.
const char* const kHelperTables[] = {
    "CREATE TABLE filter (id INTEGER PRIMARY KEY AUTOINCREMENT, tablename TEXT, column TEXT, condition TEXT, "
    "conditiontag TEXT, sqlpattern TEXT, value TEXT, sql TEXT);",
    "CREATE TABLE history (id INTEGER PRIMARY KEY AUTOINCREMENT, sql TEXT COLLATE NOCASE UNIQUE);",
    "CREATE TABLE charts (id INTEGER PRIMARY KEY AUTOINCREMENT, cidx INTEGER DEFAULT 0, ckey TEXT, cvalue TEXT);",
    "CREATE TABLE attachments (id INTEGER PRIMARY KEY AUTOINCREMENT, path TEXT, name TEXT);",
};

constexpr int kResizeSettleMilliseconds = 200;
// Steps of the engine that the reads following an open may take (well under a second).
constexpr qint64 kOpenStepBudget = 100'000'000;

}  // namespace

WDatabase::WDatabase(std::unique_ptr<Database> connection, const QString& key, bool hexKey,
                     const QString& cipherLabel, bool opened)
    : DatabaseWindow(std::move(connection), key, hexKey, cipherLabel, opened),
      mPageSwitch(std::make_unique<MainWindowPageSwitch>(*this)),
      mScripts(std::make_unique<MainWindowScripts>(*this)),
      mHistory(std::make_unique<QueryHistory>(*this)) {
    SystemBeep = [] { QApplication::beep(); };
    QuitApplication = [] { QCoreApplication::quit(); };
    Layout();
    CreateControls();
    mPages = MakeMainWindowPages(*this);
    mLogPage = dynamic_cast<LogPage*>(mPages.at(kPageLog).get());
    attachHandlers();
    for (const auto& p : mPages) p->AttachHandlers();
    AddMenuHandlers(this);
    if (App::exists()) {
        AppMenuServices& services = App::instance().menuHandlers().services();
        if (!services.RemoveSelectedObject) services.RemoveSelectedObject = &WDatabase::RemoveSelectedObjectOfFrontWindow;
    }

    // The end of a resize: the last resize event with no other after it for a moment.
    mResizeEnd = new QTimer(this);
    mResizeEnd->setSingleShot(true);
    mResizeEnd->setInterval(kResizeSettleMilliseconds);
    connect(mResizeEnd, &QTimer::timeout, this, [this] { PerformWindowUpdates(false); });
}

WDatabase::~WDatabase() {
    // The connection outlives this part of the window (DatabaseWindow closes it): it must
    // not call back into it.
    if (db) {
        db->Trace = nullptr;
        db->Notice = nullptr;
    }
}

DBPage& WDatabase::page(int index) const {
    if (index < 0 || index >= int(mPages.size())) throw OutOfBoundsException(QStringLiteral("No page %1.").arg(index));
    return *mPages[std::size_t(index)];
}

// ---- Open -------------------------------------------------------------------------------

void WDatabase::Open() {
    // The helper database comes first, so that no later step finds it missing.
    createHelperDatabase();
    QStringList problems;
    {
        // The trees read the schema: work the file starts, not the user, so it has a budget
        // and Escape stops it.
        StatementProgress reading(this, db.get(), QStringLiteral("Reading the structure of the database..."));
        reading.SetStepBudget(kOpenStepBudget);
        runOpenStep("opening the controls", [this] {
            openGrids();
            openFields();
            for (const auto& p : mPages) p->Open();
        });
        if (reading.budgetSpent() || reading.cancelled())
            problems << QStringLiteral("The structure of the database could not be read in full: reading it was "
                                       "stopped.");
    }
    if (!designPage().mExtrasProblem.isEmpty()) problems << designPage().mExtrasProblem;
    runOpenStep("placing the editors", [this] {
        for (QWidget* w : {static_cast<QWidget*>(SQLField()), static_cast<QWidget*>(AnalyzeField()),
                           static_cast<QWidget*>(DesignDetailsListBoxHeader())}) {
            QRect r = w->geometry();
            r.moveTop(0);
            locksOf(w->parentWidget()).setGeometry(w, r);
        }
        QRect details = DesignDetailsListBox()->geometry();
        details.setTop(21);
        locksOf(DesignDetailsListBox()->parentWidget()).setGeometry(DesignDetailsListBox(), details);
    });
    runOpenStep("widening the window", [this] { resize(800, height()); });
    mDisableTrace = false;
    mCurrentEncoding = TextEncoding::fromCode(TextEncoding::Utf8);
    runOpenStep("loading extensions", [this] { LoadExtensions(); });
    runOpenStep("showing the first page", [this] { mIsOpen ? DoPanelData() : DoPanelDesign(); });
    for (const QString& problem : problems) AddLog(problem);
    if (!problems.isEmpty()) SetStatusMessage(problems.last(), kStatusWarning);
    runOpenStep("tracing", [this] { SetupTrace(); });
    runOpenStep("setting up the script engine", [this] { RegisterScriptEngine(); });
    // The note opens once the window shows, and its read has a budget of its own.
    QTimer::singleShot(0, this, [this] { openStartupNoteWhenIdle(); });
    PerformWindowUpdates(false);
}

void WDatabase::runOpenStep(const char* what, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        AddLog(QStringLiteral("Opening the window: %1 failed: %2").arg(QLatin1String(what), QString::fromUtf8(e.what())));
    }
}

void WDatabase::createHelperDatabase() {
    dbm = std::make_unique<SQLite3Database>();  // no file: a private database in memory
    if (!dbm->Connect()) {
        AddLog(QStringLiteral("The window's helper database could not be made: ") + dbm->ErrorMessage());
        return;
    }
    for (const char* statement : kHelperTables) {
        dbm->SQLExecute(QString::fromLatin1(statement));
        if (dbm->Error()) AddLog(QStringLiteral("The window's helper database: ") + dbm->ErrorMessage());
    }
}

// Extensions load through the maintenance commands, which log each library they load.
void WDatabase::LoadExtensions() {
    MainWindowHooks::need(MainWindowHooks::instance().LoadExtensions, "LoadExtensions")(*this);
}

void WDatabase::RegisterScriptEngine() {
    MainWindowHooks::need(MainWindowHooks::instance().RegisterScriptClasses, "RegisterScriptClasses")(*Lua(), *this);
}

// Events run while a statement of this window steps (its progress call back lets them
// through, from the first moment for the SQL page's run): the note, which reads the same
// connection, waits until the statement has ended.
void WDatabase::openStartupNoteWhenIdle() {
    if (db && db->StatementRunning()) {
        QTimer::singleShot(kStartupNoteRetryMilliseconds, this, [this] { openStartupNoteWhenIdle(); });
        return;
    }
    runOpenStep("opening the startup note", [this] { OpenStartupNote(); });
}

// The first startup note by name is shown in a note window (the Design page's OpenNote).
// One too large for the editor's limits is not opened: the log and the status line say so.
void WDatabase::OpenStartupNote() {
    if (!db) return;
    StatementProgress reading(this, db.get(), QStringLiteral("Reading the startup note..."));
    reading.SetStepBudget(kOpenStepBudget);
    const QString refused = designPage().OpenNote(QString());
    if (reading.budgetSpent() || reading.cancelled())
        AddLog(QStringLiteral("The startup note could not be read: reading it was stopped."));
    if (!refused.isEmpty()) {
        AddLog(refused);
        SetStatusMessage(refused, kStatusWarning);
    }
}

void WDatabase::RemoveSelectedObjectOfFrontWindow() {
    auto* front = dynamic_cast<WDatabase*>(QApplication::activeWindow());
    if (front && front->shownPage() == kPageDesign) front->designPage().RemoveSelectedObject();
}

// ---- Close ------------------------------------------------------------------------------

void WDatabase::closeEvent(QCloseEvent* event) {
    // A script runs inside a menu handler of this window or of one of its script windows:
    // the run asks whether to stop it, and closes the window once it is over as answered.
    const bool scriptRuns = ScriptRunStop::within(this);
    if (scriptRuns || Lua()->isRunning()) {
        if (scriptRuns) ScriptRunStop::closeAsked(this);
        event->ignore();
        return;
    }
    // A cell editor holding a change keeps the window open (File > Exit stops here too).
    if (!CheckHidePopOver()) {
        raise();
        activateWindow();
        event->ignore();
        return;
    }
    // Closing an in-memory database that holds the user's objects loses them, an open
    // transaction with them: one question then, the transaction's only otherwise.
    bool askedInMemory = false;
    if (!SettleInMemoryWork(askedInMemory) || (!askedInMemory && !SettleOpenTransaction())) {
        event->ignore();
        return;
    }
    DatabaseWindow::closeEvent(event);
}

// Closing the connection would roll back a transaction the user holds (a BEGIN on the SQL
// page) without a word: the user chooses, as with an unsaved document. File > Exit closes
// every window this way, so a Cancel here stops the exit too.
bool WDatabase::SettleOpenTransaction() {
    if (!db || !db->IsConnected() || !db->InTransaction()) return true;
    MessageBoxRequest question;
    question.title = QStringLiteral("Open transaction");
    question.icon = MessageBoxRequest::Warning;
    question.text = QStringLiteral("Do you want to commit the open transaction of \"%1\" before closing?")
                        .arg(windowTitle());
    question.explanation = QStringLiteral(
        "A BEGIN on the SQL page has not been ended by COMMIT or ROLLBACK. Roll Back loses the changes made since "
        "that BEGIN; Cancel keeps the window open with the transaction pending.");
    question.buttons = {QStringLiteral("Commit"), QStringLiteral("Roll Back"), QStringLiteral("Cancel")};
    question.defaultButton = 0;
    question.cancelButton = 2;
    const int answer = UiService::instance().messageBox(this, question);
    if (answer != 0 && answer != 1) return false;
    const bool commit = answer == 0;
    if (commit ? db->Commit() : db->Rollback()) return true;
    // The window stays: what happened to the transaction is said, never passed over.
    const QString why = db->ErrorMessage();
    const QString state = db->InTransaction()
                              ? QStringLiteral("The window stays open; the transaction is still pending.")
                              : QStringLiteral("The window stays open; the transaction is no longer open.");
    Dialogs::ShowError(commit ? QStringLiteral("The transaction could not be committed.")
                              : QStringLiteral("The transaction could not be rolled back."),
                       why.isEmpty() ? state : why + QStringLiteral("\n\n") + state, this);
    return false;
}

void WDatabase::Close() {
    const QString file = databaseFile();
    if (!file.isEmpty()) Pref::AddDatabaseToFavorites(QFileInfo(file).fileName(), Utils::FixedPath(file));
    if (const NimbraServer* server = db ? db->Server() : nullptr) {
        // The favourite keeps the certificate the server must present; no password is stored.
        const QString description =
            QStringList{server->Host, QString::number(server->Port), server->UserName, QString(),
                        server->DatabaseName, QString::number(server->Encryption), QString::number(server->Timeout)}
                .join(u'|');
        Pref::AddServerToFavorites(server->DatabaseName, description, server->LegacyProtocol, server->SSLCertificate);
    }
    if (db) db->Close();
    if (dbm) dbm->Close();
    db.reset();
    if (App::exists()) App::instance().BuildRecentMenu();
    if (!file.isEmpty()) {
        MainWindowHooks::need(MainWindowHooks::instance().SavePositionForFile, "SavePositionForFile")(*this, file);
    }
    if (WindowMenuManager::Count() == 0 && QuitApplication) QuitApplication();
}

// ---- resizing and keys ------------------------------------------------------------------

void WDatabase::resizeEvent(QResizeEvent* event) {
    DatabaseWindow::resizeEvent(event);
    if (!isCountedOpen()) return;
    PerformWindowUpdates(true);
    mResizeEnd->start();
}

void WDatabase::keyPressEvent(QKeyEvent* event) {
    Event_KeyDown(event->text());
    DatabaseWindow::keyPressEvent(event);
}
