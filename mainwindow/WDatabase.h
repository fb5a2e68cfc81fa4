#pragma once
// WDatabase: the main window of one open database, one per database the user works with.
// It is a coordinator: it builds its fixed set of controls from one table (ControlTable.h),
// hands each page of its page panel to the page's own class (pages/), switches pages, keeps
// the menu bar's items enabled to match its state, answers the window's menu commands, shows
// status messages, keeps the log of its connection, and runs Lua scripts in its engine.
//
// States: Constructed (controls built, title set; DatabaseWindow holds the connection) ->
// Open (first shown: helper database, trace, script engine, first page) -> Closed (favourite
// stored, both connections closed, window deleted; the last main window quits the program).
//
// Pages of DBPagePanel: 0 Design, 1 Data, 2 SQL, 3 Verify, 4 Analyze, 5 Chart, 6 Log. The
// panel's selected index is the only record of the page shown, and the toolbar's page
// buttons always show exactly that page pushed.
//
// The helper database dbm (in memory, the window's own) holds the tables filter, history,
// charts and attachments. It is made first when the window opens, so every later step finds
// it; code that uses it still checks that it is there.
//
// Invariants: mDisableTrace true keeps traced statements out of the log (text handed to
// AddLog directly is always written, keys masked); the statements the window runs only to
// show something run under a TracePause (pages/DisplayReads.h), and the windows of other
// folders mark their own reads with a ConnectionLogPause (platform/db/Database.h), which
// the trace's handler leaves out: the log holds what the user ran. A script runs inside
// ScriptItem_Action; while it runs the window polls Escape (which stops it), refuses a
// second script, and defers its own closing until the script has stopped.
//
// Three parts have classes of their own behind the window's calls: the page switch
// (MainWindowPageSwitch: the toolbar, DoPanel..., the GoTo menu), the Script menu
// (MainWindowScripts) and the history of run texts (QueryHistory).
//
// Panels of other folders plug in as pages (pages/PageFactory.cpp), and windows of other
// folders are reached through MainWindowHooks; an unset hook throws NilObjectException
// naming it (Print, whose window is not in the program yet, says so in the status line).

#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/DatabaseWindow.h"
#include "platform/Exceptions.h"
#include "platform/TextEncoding.h"

class ActionBar;
class AppleMenuItem;
class ChromePicture;
class CodeEditField;
class DataPage;
class DBPage;
class DesignPage;
class EdgeLocks;
class FooterCanvas;
class FormattedText;
class HeaderBar;
class HeaderListBox;
class InfiniteListBox;
class LogPage;
class MainWindowPageSwitch;
class MainWindowScripts;
class QueryHistory;
class LuaScript;
class MainToolbar;
class MenuBar;
class MenuItem;
class SourceList;
class PopOverControl;
class RecordSet;
class PrefsMenuItem;
class QComboBox;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QSlider;
class QStackedWidget;
class QTableWidget;
class QTimer;
class QuitMenuItem;
class SmartBox;
class SQLPage;
struct PopupItem;
class SQLite3Database;
class ToolButton;
class Splitter;
namespace MainWindowLayout {
struct ControlRow;
}

// The controls, in creation order, with the class each accessor returns.
#define TB_MAIN_WINDOW_CONTROLS(X)                                                                                \
    X(DBToolbar, MainToolbar) X(DBPagePanel, QStackedWidget) X(DesignListbox, SourceList)                   \
    X(DesignActionBar, ActionBar) X(DesignSplitter, Splitter) X(DesignEditField, CodeEditField)             \
    X(DesignScrollBar, QScrollBar) X(DataSourceListbox, SourceList) X(DataFiltersActionBar, ActionBar)      \
    X(DataFiltersListbox, QTableWidget) X(DataActionBar, ActionBar) X(DataListBox, InfiniteListBox)              \
    X(DataSplitter, Splitter) X(DataSQL, CodeEditField) X(DataScrollBar, QScrollBar)                        \
    X(SQLListBox, InfiniteListBox) X(DataHeader, HeaderBar) X(SQLSplitter, Splitter)                        \
    X(SQLField, CodeEditField) X(SQLScrollBar, QScrollBar) X(IntegrityBox, SmartBox)                             \
    X(IntegrityCheckProgressBar, QProgressBar) X(IntegrityCheckField, CodeEditField)                             \
    X(IntegrityCheckButton, QPushButton) X(InternalSettingsBox, SmartBox) X(InternalSettingsListBox, QTableWidget) \
    X(LogBox, SmartBox) X(LogField, CodeEditField) X(LogScrollbar, QScrollBar) X(AnalyzeField, CodeEditField)    \
    X(AnalyzeScrollBar, QScrollBar) X(AnalyzeSplitter, Splitter) X(AnalyzeListBox, InfiniteListBox)         \
    X(ChartGeneratorBox, SmartBox) X(ChartEditField, CodeEditField) X(ChartScrollBar, QScrollBar)                \
    X(ChartSettingsButton, QPushButton) X(ChartTypeButton, QComboBox) X(DesignDetailsListBox, QTableWidget)      \
    X(DesignDetailsListBoxHeader, HeaderListBox) X(ChartCanvas, QWidget) X(AnalyzeButton, QPushButton)           \
    X(ChartGenerateButton, QPushButton) X(ChartSubTypeButton, QComboBox) X(SQLExecuteButton, QPushButton)        \
    X(SQLExportButton, QPushButton) X(SQLQueryPlanButton, QPushButton) X(AnalyzeHistoryButton, QPushButton)      \
    X(SQLHistoryButton, QPushButton) X(RowHeightSlider, QSlider) X(FooterField, FooterCanvas)                    \
    X(EditCellPopControl, PopOverControl) X(Lua, LuaScript)

// The items of the menu bar, menu by menu, with the class each accessor returns; the four
// numbered families have accessors of their own that take the member's index.
#define TB_MAIN_WINDOW_MENU_ITEMS(X)                                                                              \
    X(FileMenu, MenuItem) X(FileNew, MenuItem) X(NewSQLite3Database, MenuItem) X(NewInMemoryDatabase, MenuItem)  \
    X(NewEncryptedDatabase, MenuItem) X(FileOpen, MenuItem) X(FileOpenPath, MenuItem)                            \
    X(FileOpenSpecial, MenuItem) X(FileOpenRecent, MenuItem) X(FileConnect, MenuItem) X(FileClose, MenuItem)    \
    X(FileSeparator1, MenuItem) X(FileDump, MenuItem) X(FileExport, MenuItem) X(FileSeparator4, MenuItem)        \
    X(FileImport, MenuItem) X(FileImportSQL, MenuItem) X(FileSeparator2, MenuItem) X(FilePrint, MenuItem)        \
    X(FileSeparator3, MenuItem) X(FileQuit, QuitMenuItem)                                                       \
    X(EditMenu, MenuItem) X(EditUndo, MenuItem) X(EditRedo, MenuItem) X(EditSeparator1, MenuItem)                \
    X(EditCut, MenuItem) X(EditCopy, MenuItem) X(EditPaste, MenuItem) X(EditClear, MenuItem)                    \
    X(EditSelectAll, MenuItem) X(EditSeparator2, MenuItem) X(EditAlterTable, MenuItem) X(EditDrop, MenuItem)    \
    X(EditSeparator3, MenuItem) X(EditCellSize, MenuItem) X(CellSizeIncrease, MenuItem)                          \
    X(CellSizeDecrease, MenuItem) X(EditPreferences, PrefsMenuItem)                                              \
    X(DatabaseMenu, MenuItem) X(DatabaseCreateTable, MenuItem) X(DatabaseCreateView, MenuItem)                   \
    X(DatabaseCreateIndex, MenuItem) X(DatabaseCreateTrigger, MenuItem) X(DatabaseSeparator1, MenuItem)          \
    X(DatabaseEncoding, MenuItem) X(DatabaseEncryption, MenuItem) X(EncryptionAdd, MenuItem)                     \
    X(EncryptionRemove, MenuItem) X(EncryptionChange, MenuItem) X(DatabaseEditTable, MenuItem)                   \
    X(DatabaseVacuum, MenuItem) X(DatabaseAttachments, MenuItem) X(DatabaseSeparator3, MenuItem)                 \
    X(DatabaseLoadSQLiteExtension, MenuItem) X(DatabaseSettings, MenuItem)                                       \
    X(ViewMenu, MenuItem) X(GoToDesign, MenuItem) X(GoToData, MenuItem) X(GoToSQL, MenuItem)                     \
    X(ViewSeparator1, MenuItem) X(GoToVerify, MenuItem) X(GoToAnalyze, MenuItem) X(GoToChart, MenuItem)         \
    X(UntitledSeparator, MenuItem) X(GoToLog, MenuItem)                                                          \
    X(ScriptMenu, MenuItem) X(ScriptNew, MenuItem) X(ScriptEdit, MenuItem) X(ScriptSeparator, MenuItem)          \
    X(WindowMenu, MenuItem) X(WindowMinimize, MenuItem) X(WindowZoom, MenuItem) X(WindowSeparator1, MenuItem)    \
    X(WindowWizard, MenuItem) X(WindowBringAllToFront, MenuItem) X(WindowSeparator2, MenuItem)                   \
    X(HelpMenu, MenuItem) X(HelpFeedback, MenuItem) X(HelpTabloriaNews, MenuItem)                        \
    X(HelpSeparator1, MenuItem) X(HelpTabloria, MenuItem) X(HelpSQLite, MenuItem) X(HelpScript, MenuItem)        \
    X(HelpSeparator2, MenuItem) X(HelpOpenPluginsFolder, MenuItem) X(HelpOpenScriptsFolder, MenuItem)            \
    X(UntitledSeparator0, MenuItem) X(HelpAboutTabloria, AppleMenuItem)

class WDatabase : public DatabaseWindow {
public:
    enum Page { kPageDesign, kPageData, kPageSQL, kPageVerify, kPageAnalyze, kPageChart, kPageLog, kPageCount };
    // Kinds of a status message.
    enum StatusKind { kStatusError = 666, kStatusWarning = 667, kStatusMessage = 668 };
    static constexpr int kMinimumRowHeight = 20;

    // cipherLabel: the label the title shows ("AES256", "SQLCipher 3") or empty; opened:
    // an existing file or a server (not created, not in memory).
    WDatabase(std::unique_ptr<Database> connection, const QString& key, bool hexKey, const QString& cipherLabel,
              bool opened);
    ~WDatabase() override;

    // ---- state -------------------------------------------------------------------------
    // The window's helper database, in memory; null until Open.
    std::unique_ptr<SQLite3Database> dbm;
    // The encoding the database's text is read and written in; UTF-8 once open.
    TextEncoding mCurrentEncoding;
    // While true, statements traced on db are not logged.
    bool mDisableTrace = false;
    // The tool tip shown now.
    QString mTooltipText;
    // The system beep; tests replace it to hear it.
    std::function<void()> SystemBeep;
    // Ends the program when the last main window has closed; tests replace it.
    std::function<void()> QuitApplication;

    // ---- controls ----------------------------------------------------------------------
#define TB_DECLARE_CONTROL(name, type) type* name() const;
    TB_MAIN_WINDOW_CONTROLS(TB_DECLARE_CONTROL)
#undef TB_DECLARE_CONTROL
    // A control by name, checked to be a T: NilObjectException when there is none,
    // TypeMismatchException when it is of another class.
    template <typename T>
    T* control(const QString& name) const {
        QObject* object = mControls.value(name);
        if (!object) throwNilObject("main window control");
        T* typed = dynamic_cast<T*>(object);
        if (!typed) throw TypeMismatchException(QStringLiteral("The control %1 is of another class.").arg(name));
        return typed;
    }
    // The edge locks of a container of controls (the window's content, a page, a box).
    EdgeLocks& locksOf(QWidget* container);
    // The page object of a page index (0..6).
    DBPage& page(int index) const;
    DesignPage& designPage() const;
    DataPage& dataPage() const;
    SQLPage& sqlPage() const;
    int shownPage() const;

    // ---- menu items --------------------------------------------------------------------
#define TB_DECLARE_MENU_ITEM(name, type) std::shared_ptr<type> name() const;
    TB_MAIN_WINDOW_MENU_ITEMS(TB_DECLARE_MENU_ITEM)
#undef TB_DECLARE_MENU_ITEM
    std::shared_ptr<MenuItem> EncodingItem(qint64 index) const;
    std::shared_ptr<MenuItem> EditTableItem(qint64 index) const;
    std::shared_ptr<MenuItem> ScriptEditItem(qint64 index) const;
    std::shared_ptr<MenuItem> ScriptItem(qint64 index) const;

    // ---- status line, tool tip, log and trace -------------------------------------------
    // kind: kStatusError, kStatusWarning, anything else a message; empty text clears.
    void SetStatusMessage(const QString& text, int kind);
    // The status line says why while another window's work holds this window's input; what
    // it said before comes back after, unless something else was said meanwhile.
    void ShowInputHeld(const QString& why) override;
    void TooltipSet(const QString& text);
    void Lua_ConsoleOutput(const QString& text);
    void AddLog(const QString& text);
    // Connects the connection's trace to the log and its notices (a change that joined the
    // user's open transaction) to the status line; again for a connection put in db later.
    void SetupTrace();
    void Trace(const QString& sql);
    virtual void EnableTrace();
    virtual void DisableTrace();
    void DoPanelLog();
    // Runs one statement for a panel as one change (ChangeScope): an error box with the
    // statement on failure (false), else kept (true): committed, or joined to the user's
    // open transaction.
    bool DoSQLExecute(const QString& sql);

    // ---- SQL and its history (WDatabaseSQL.cpp) ----------------------------------------------
    // Runs a text on the SQL page: kind 100 as typed, 102 its query plan (the text starts
    // "EXPLAIN QUERY PLAN ").
    void PerformSQLQuery(const QString& sql, qint64 kind);
    // Records a text in the history of dbm (a text already there keeps its place).
    // keyedStatements: how many statements of sql the engine found bringing a key (LogMasking.h).
    void HistoryAdd(const QString& sql, int keyedStatements = 0);
    // Appends the history, newest first (tag 1), then a separator and the database's saved
    // SQL by name (tag: the SQL text).
    void SetUpHistoryMenu(QList<PopupItem>& menu);
    // Pops the history menu up under anchor; the text the chosen item stands for, or
    // nothing when none was chosen.
    std::optional<QString> ChooseFromHistory(QWidget* anchor);
    // Opens the export window for an object and a query's text (either may be empty).
    // held, when set, gives the rows the window shows for that text, which the export
    // writes instead of running the text again (MainWindowHooks::HeldRows).
    void DoExport(const QString& name, const QString& sql, std::function<std::unique_ptr<RecordSet>()> held = {});

    // ---- pages ---------------------------------------------------------------------------
    void DBToolbar_Action(ToolButton& item);
    void DoPanelDesign();
    void DoPanelData();
    void DoPanelSQL();
    void DoPanelVerify();
    void DoPanelAnalyze();
    void DoPanelChart();
    void DBPagePanel_Change();
    bool Event_KeyDown(const QString& key);
    void RowHeightSlider_ValueChanged();
    // Closes a cell editor open over any grid. One that holds a change the user typed stays
    // open, says "Update or Cancel first" and answers false: the caller (a page switch, a
    // close, a new display of the grid) then does not go on.
    bool CheckHidePopOver();

    // ---- menus ---------------------------------------------------------------------------
    void Event_EnableMenuItems();
    void PerformWindowUpdates(bool live);
    void AddMenuHandlers(QObject* target);
    void ChangeCellSize(qint64 delta);
    void UpdateEncodingMenu();
    void UpdateTablesMenu();
    virtual void StructModifiedCallback(int kind);
    // Edit > Drop... of the application's menu: the front main window's Design page removes
    // its selected object.
    static void RemoveSelectedObjectOfFrontWindow();

    bool CellSizeDecrease_Action();
    bool CellSizeIncrease_Action();
    bool DatabaseAttachments_Action();
    bool DatabaseCreateIndex_Action();
    bool DatabaseCreateTable_Action();
    bool DatabaseCreateTrigger_Action();
    bool DatabaseCreateView_Action();
    bool DatabaseDetailedAnalyzer_Action();
    bool DatabaseLoadSQLiteExtension_Action();
    bool DatabaseSettings_Action();
    bool DatabaseVacuum_Action();
    bool EditAlterTable_Action();
    bool EditTableItem_Action(qint64 index);
    bool EncodingItem_Action(qint64 index);
    bool EncryptionAdd_Action();
    bool EncryptionChange_Action();
    bool EncryptionRemove_Action();
    bool FileClose_Action();
    bool FileDump_Action();
    bool FileExport_Action();
    bool FileImport_Action();
    bool FileImportSQL_Action();
    bool FilePrint_Action();
    bool GoToAnalyze_Action();
    bool GoToChart_Action();
    bool GoToData_Action();
    bool GoToDesign_Action();
    bool GoToLog_Action();
    bool GoToSQL_Action();
    bool GoToVerify_Action();
    bool ScriptEditItem_Action(qint64 index);
    bool ScriptItem_Action(qint64 index);
    bool ScriptNew_Action();

protected:
    void Open() override;
    void Close() override;
    void EnableMenuItems(MenuBar& bar) override;
    void closeEvent(QCloseEvent* event) override;
    // Asks what becomes of a transaction the user holds before the window closes (Commit,
    // Roll Back, Cancel); true when the window may close.
    bool SettleOpenTransaction();
    // An in-memory database that holds objects of the user's asks before it closes, naming
    // them (Close, Cancel); true when the window may close. asked: the question was put
    // (WDatabaseInMemory.cpp).
    bool SettleInMemoryWork(bool& asked);
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Layout (WDatabaseLayout.cpp).
    void Layout();
    void CreateControls();
    void createControl(const MainWindowLayout::ControlRow& row);
    void bindEditMenu(FormattedText* field, int items);
    void attachHandlers();
    void openGrids();
    void openFields();
    QWidget* parentFor(const MainWindowLayout::ControlRow& row) const;

    // Opening (WDatabase.cpp).
    void createHelperDatabase();
    void runOpenStep(const char* what, const std::function<void()>& step);
    void LoadExtensions();
    void OpenStartupNote();
    // OpenStartupNote once no statement of the window steps.
    void openStartupNoteWhenIdle();
    static constexpr int kStartupNoteRetryMilliseconds = 50;
    void RegisterScriptEngine();

    // Runs a maintenance command through its hook (WDatabaseMenus.cpp).
    bool maintenance(const QString& item);
    std::shared_ptr<MenuItem> menuItem(const QString& name) const;
    std::shared_ptr<MenuItem> familyMember(const QString& family, qint64 index) const;

    QHash<QString, QObject*> mControls;
    std::vector<std::pair<QPointer<QWidget>, EdgeLocks*>> mLocks;
    std::vector<std::unique_ptr<DBPage>> mPages;
    LogPage* mLogPage = nullptr;
    QWidget* mContent = nullptr;
    QTimer* mResizeEnd = nullptr;
    QString mInputHeldText;  // on the status line while the window's input is held
    QString mStatusBeforeHeld;
    const ChromePicture* mIconBeforeHeld = nullptr;
    std::unique_ptr<MainWindowPageSwitch> mPageSwitch;
    std::unique_ptr<MainWindowScripts> mScripts;
    std::unique_ptr<QueryHistory> mHistory;
};

// Makes the pages of a window, 0 to 6 (PageFactory.cpp).
std::vector<std::unique_ptr<DBPage>> MakeMainWindowPages(WDatabase& window);
