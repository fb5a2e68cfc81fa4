/*
 * Builds the menu bar from one constant table and holds the shared bar and the command router as
 * function-local statics. Constructor runs seven steps, and each has buildMenu scan kRows for its
 * menu number, turn the matching rows into items and hang them under the bar, a menu or a submenu.
 * Parents are found by name among items already added, so a parent's row must come before its
 * entries. The caption helpers and the adapter installer at the end serve code that changes or
 * shows the finished bar.
 */
#include "app/menus/AppMenuBar.h"

#include <QWidget>

#include "platform/Exceptions.h"
#include "platform/menus/CommandRouter.h"
#include "platform/menus/QtMenuAdapter.h"

namespace {

// Decides both the class newItem creates and which setters buildMenu runs. Menu rows go on the bar
// itself, all others under a menu or submenu.
enum class Kind { Menu, Submenu, Item, Separator, Placeholder, QuitItem, PrefsItem, AboutItem };

// One entry of the bar. menu numbers the menu (0 File ... 6 Help); submenu names the
// submenu that holds the entry, or is null for an entry of the menu itself.
struct MenuRow {
    int menu;
    // The key that the AppMenu accessors and the handler bindings search for, so renaming a row
    // means renaming it there too.
    const char* name;
    // Read as UTF-8, while name and shortcut are read as Latin-1. A single & marks the mnemonic.
    const char* caption;
    // Empty when the entry has none; never null in the table.
    const char* shortcut;
    Kind kind;
    // Must name an earlier row of the same menu. It is sought among the menu's direct children, so
    // a submenu inside a submenu cannot be expressed.
    const char* submenu;
};

// The whole bar in build and display order.
constexpr MenuRow kRows[] = {
    {0, "FileMenu", "&File", "", Kind::Menu, nullptr},
    {0, "FileNew", "New", "", Kind::Submenu, nullptr},
    {0, "NewSQLite3Database", "SQLite3 Database...", "Ctrl+N", Kind::Item, "FileNew"},
    {0, "NewInMemoryDatabase", "InMemory Database", "Ctrl+M", Kind::Item, "FileNew"},
    {0, "NewEncryptedDatabase", "Encrypted Database...", "Ctrl+E", Kind::Item, "FileNew"},
    {0, "FileOpen", "Open", "Ctrl+O", Kind::Item, nullptr},
    {0, "FileOpenPath", "Open Path...", "", Kind::Item, nullptr},
    {0, "FileOpenSpecial", "Open Special...", "", Kind::Item, nullptr},
    {0, "FileOpenRecent", "Open Recent", "", Kind::Submenu, nullptr},
    {0, "FileConnect", "Connect", "Ctrl+K", Kind::Item, nullptr},
    {0, "FileClose", "Close", "Ctrl+W", Kind::Item, nullptr},
    {0, "FileSeparator1", "-", "", Kind::Separator, nullptr},
    {0, "FileDump", "Dump...", "Ctrl+S", Kind::Item, nullptr},
    {0, "FileExport", "Export...", "", Kind::Item, nullptr},
    {0, "FileSeparator4", "-", "", Kind::Separator, nullptr},
    {0, "FileImport", "Import...", "", Kind::Item, nullptr},
    {0, "FileImportSQL", "Import SQL...", "", Kind::Item, nullptr},
    {0, "FileSeparator2", "-", "", Kind::Separator, nullptr},
    {0, "FilePrint", "Print...", "Ctrl+P", Kind::Item, nullptr},
    {0, "FileSeparator3", "-", "", Kind::Separator, nullptr},
    {0, "FileQuit", "E&xit", "", Kind::QuitItem, nullptr},

    {1, "EditMenu", "&Edit", "", Kind::Menu, nullptr},
    {1, "EditUndo", "&Undo", "Ctrl+Z", Kind::Item, nullptr},
    {1, "EditRedo", "Redo", "", Kind::Item, nullptr},
    {1, "EditSeparator1", "-", "", Kind::Separator, nullptr},
    {1, "EditCut", "Cu&t", "Ctrl+X", Kind::Item, nullptr},
    {1, "EditCopy", "&Copy", "Ctrl+C", Kind::Item, nullptr},
    {1, "EditPaste", "&Paste", "Ctrl+V", Kind::Item, nullptr},
    {1, "EditClear", "&Delete", "", Kind::Item, nullptr},
    {1, "EditSelectAll", "Select &All", "Ctrl+A", Kind::Item, nullptr},
    {1, "EditSeparator2", "-", "", Kind::Separator, nullptr},
    {1, "EditAlterTable", "Alter Table...", "Ctrl+L", Kind::Item, nullptr},
    {1, "EditDrop", "Drop...", "", Kind::Item, nullptr},
    {1, "EditSeparator3", "-", "", Kind::Separator, nullptr},
    {1, "EditCellSize", "Cell Size", "", Kind::Submenu, nullptr},
    {1, "CellSizeIncrease", "Increase", "Ctrl++", Kind::Item, "EditCellSize"},
    {1, "CellSizeDecrease", "Decrease", "Ctrl+-", Kind::Item, "EditCellSize"},
    {1, "EditPreferences", "Preferences...", "Ctrl+,", Kind::PrefsItem, nullptr},

    {2, "DatabaseMenu", "Database", "", Kind::Menu, nullptr},
    {2, "DatabaseCreateTable", "Create Table...", "Ctrl+T", Kind::Item, nullptr},
    {2, "DatabaseCreateView", "Create View...", "Ctrl+F", Kind::Item, nullptr},
    {2, "DatabaseCreateIndex", "Create Index...", "Ctrl+I", Kind::Item, nullptr},
    {2, "DatabaseCreateTrigger", "Create Trigger...", "Ctrl+G", Kind::Item, nullptr},
    {2, "DatabaseSeparator1", "-", "", Kind::Separator, nullptr},
    {2, "DatabaseEncoding", "Encoding", "", Kind::Submenu, nullptr},
    {2, "EncodingItem", "EncodingItem", "", Kind::Placeholder, "DatabaseEncoding"},
    {2, "DatabaseEncryption", "Encryption", "", Kind::Submenu, nullptr},
    {2, "EncryptionAdd", "Add...", "", Kind::Item, "DatabaseEncryption"},
    {2, "EncryptionRemove", "Remove...", "", Kind::Item, "DatabaseEncryption"},
    {2, "EncryptionChange", "Change...", "", Kind::Item, "DatabaseEncryption"},
    {2, "DatabaseEditTable", "Edit Table", "", Kind::Submenu, nullptr},
    {2, "EditTableItem", "EditTableItem", "", Kind::Placeholder, "DatabaseEditTable"},
    {2, "DatabaseVacuum", "Vacuum...", "Ctrl+U", Kind::Item, nullptr},
    {2, "DatabaseAttachments", "Attachments...", "", Kind::Item, nullptr},
    {2, "DatabaseSeparator3", "-", "", Kind::Separator, nullptr},
    {2, "DatabaseLoadSQLiteExtension", "Load SQLite Extension...", "", Kind::Item, nullptr},
    {2, "DatabaseSettings", "Settings...", "", Kind::Item, nullptr},
    // The window registers a handler for the detailed analyzer; this is how users reach it.
    {2, "DatabaseDetailedAnalyzer", "Detailed Analyzer...", "", Kind::Item, nullptr},

    {3, "ViewMenu", "GoTo", "", Kind::Menu, nullptr},
    {3, "GoToDesign", "Design", "Ctrl+1", Kind::Item, nullptr},
    {3, "GoToData", "Data", "Ctrl+2", Kind::Item, nullptr},
    {3, "GoToSQL", "SQL", "Ctrl+3", Kind::Item, nullptr},
    {3, "ViewSeparator1", "-", "", Kind::Separator, nullptr},
    {3, "GoToVerify", "Verify", "Ctrl+4", Kind::Item, nullptr},
    {3, "GoToAnalyze", "Analyze", "Ctrl+5", Kind::Item, nullptr},
    {3, "GoToChart", "Chart", "Ctrl+6", Kind::Item, nullptr},
    {3, "UntitledSeparator", "-", "", Kind::Separator, nullptr},
    {3, "GoToLog", "Log", "Ctrl+7", Kind::Item, nullptr},

    {4, "ScriptMenu", "Script", "", Kind::Menu, nullptr},
    {4, "ScriptNew", "New Script...", "Ctrl+Y", Kind::Item, nullptr},
    {4, "ScriptEdit", "Edit Script", "", Kind::Submenu, nullptr},
    {4, "ScriptEditItem", "ScriptEditItem", "", Kind::Placeholder, "ScriptEdit"},
    {4, "ScriptSeparator", "-", "", Kind::Separator, nullptr},
    {4, "ScriptItem", "ScriptItem", "", Kind::Placeholder, nullptr},

    {5, "WindowMenu", "Window", "", Kind::Menu, nullptr},
    {5, "WindowMinimize", "Minimize", "Ctrl+.", Kind::Item, nullptr},
    {5, "WindowZoom", "Zoom", "", Kind::Item, nullptr},
    {5, "WindowSeparator1", "-", "", Kind::Separator, nullptr},
    {5, "WindowWizard", "Show Wizard", "", Kind::Item, nullptr},
    {5, "WindowBringAllToFront", "Bring All To Front", "", Kind::Item, nullptr},
    {5, "WindowSeparator2", "-", "", Kind::Separator, nullptr},

    {6, "HelpMenu", "Help", "", Kind::Menu, nullptr},
    {6, "HelpFeedback", "Feedback to Orvane...", "", Kind::Item, nullptr},  // the maker's name as the menu shows it
    {6, "HelpTabloriaNews", "Tabloria News...", "", Kind::Item, nullptr},
    {6, "HelpSeparator1", "-", "", Kind::Separator, nullptr},
    {6, "HelpTabloria", "Tabloria Manual", "", Kind::Item, nullptr},
    {6, "HelpSQLite", "SQLite Language Reference...", "", Kind::Item, nullptr},
    {6, "HelpScript", "Lua Script Language Reference...", "", Kind::Item, nullptr},
    {6, "HelpSeparator2", "-", "", Kind::Separator, nullptr},
    {6, "HelpOpenPluginsFolder", "Open SQLite Extensions Folder...", "", Kind::Item, nullptr},
    {6, "HelpOpenScriptsFolder", "Open Scripts Folder...", "", Kind::Item, nullptr},
    {6, "UntitledSeparator0", "-", "", Kind::Separator, nullptr},
    {6, "HelpAboutTabloria", "About Tabloria...", "", Kind::AboutItem, nullptr},
};

// The three special classes matter to the typed accessors, whose casts fail on a plain MenuItem.
// Menus, submenus, separators and placeholders all take the default.
std::shared_ptr<MenuItem> newItem(Kind kind) {
    switch (kind) {
    case Kind::QuitItem: return std::make_shared<QuitMenuItem>();
    case Kind::PrefsItem: return std::make_shared<PrefsMenuItem>();
    case Kind::AboutItem: return std::make_shared<AppleMenuItem>();
    default: return std::make_shared<MenuItem>();
    }
}

// Serves both levels of the search: with the bar as parent it finds a menu, with a menu as parent
// it finds a submenu. A missing name ends in throwNilObject, so callers dereference the result
// without a test.
std::shared_ptr<MenuItem> childOrThrow(const MenuItem& parent, const char* name) {
    std::shared_ptr<MenuItem> c = parent.child(QString::fromLatin1(name));
    if (!c) throwNilObject(name);
    return c;
}

// Returns the static by reference so that instance() can fill it. Being local, it is initialised
// on first use, whatever the order in which other statics are set up.
std::shared_ptr<AppMenuBar>& implicitInstance() {
    static std::shared_ptr<AppMenuBar> bar;
    return bar;
}

}  // namespace

AppMenuBar::AppMenuBar() = default;

// Construction takes two steps: the C++ constructor leaves the bar without menus, and
// Constructor() fills it. Code that makes an AppMenuBar directly has to call Constructor() itself,
// once, since it adds the rows anew on each run.
std::shared_ptr<AppMenuBar> AppMenuBar::create() {
    auto bar = std::make_shared<AppMenuBar>();
    bar->Constructor();
    return bar;
}

std::shared_ptr<AppMenuBar> AppMenuBar::instance() {
    // The reference matters: with a copy, the assignment below would not reach the static and each
    // call would build another bar.
    std::shared_ptr<AppMenuBar>& shared = implicitInstance();
    // A failed build throws before anything is stored, so the next call starts afresh.
    if (!shared) shared = create();
    return shared;
}

// The steps do not depend on one another, because buildMenu resolves parents only within its own
// menu. Their order fixes the order of the menus on the bar.
void AppMenuBar::Constructor() {
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
    Untitled5();
    Untitled6();
}

// The argument matches the first column of kRows. A number without rows would add nothing and
// raise no error.
void AppMenuBar::Untitled0() { buildMenu(0); }
void AppMenuBar::Untitled1() { buildMenu(1); }
void AppMenuBar::Untitled2() { buildMenu(2); }
void AppMenuBar::Untitled3() { buildMenu(3); }
void AppMenuBar::Untitled4() { buildMenu(4); }
void AppMenuBar::Untitled5() { buildMenu(5); }
void AppMenuBar::Untitled6() { buildMenu(6); }

// Makes one pass over the table, placing each matching row as it comes. For menu 0, "FileMenu"
// goes on the bar and sets menuName; "FileNew" then goes under FileMenu; "NewSQLite3Database",
// whose submenu is "FileNew", is placed by finding FileMenu on the bar and FileNew within it.
void AppMenuBar::buildMenu(int menu) {
    const char* menuName = nullptr;
    for (const MenuRow& row : kRows) {
        if (row.menu != menu) continue;
        std::shared_ptr<MenuItem> item = newItem(row.kind);
        item->setName(QLatin1String(row.name));
        item->setAutoEnable(true);
        // Gives the placeholder a place in its numbered family, so that a search by name and
        // index, such as EncodingItem's, has an index to match.
        if (row.kind == Kind::Placeholder) item->setIndex(0);
        item->setCaption(QString::fromUtf8(row.caption));
        item->setVisible(true);
        // Menus and placeholders do pass here, with the empty shortcut of their rows.
        if (row.kind != Kind::Submenu && row.kind != Kind::Separator) item->setShortcut(QLatin1String(row.shortcut));
        if (row.kind == Kind::Submenu) item->setSubmenu(true);

        if (row.kind == Kind::Menu) {
            menuName = row.name;
            addMenu(item);
            continue;
        }
        // Reached with null only if an entry's row stands before the row of its menu; the build
        // stops there.
        if (!menuName) throwNilObject("menu");
        std::shared_ptr<MenuItem> parent = childOrThrow(*this, menuName);
        // Replaces the menu as parent by the submenu found inside it, so the item is added once,
        // at the deeper level.
        if (row.submenu) parent = childOrThrow(*parent, row.submenu);
        parent->addMenu(item);
    }
}

// One router for the whole process, created on the first call, so handlers can be registered
// before any window exists.
CommandRouter& AppCommandRouter() {
    static CommandRouter router;
    return router;
}

// Works on a copy because replace edits in place. "R&D.db" becomes "R&&D.db".
QString CaptionOf(const QString& text) {
    QString caption = text;
    return caption.replace(u'&', QLatin1String("&&"));
}

// Reads left to right, letting each & consume the character after it. "&File" gives "File", "R&&D"
// gives "R&D", and "&&&x" gives "&x": the first pair yields &, the third mark is dropped before x.
QString TextOfCaption(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Steps over the mark so that the next character is copied unexamined; otherwise the
        // second & of a pair would count as a new mark. A lone & at the very end has nothing to
        // step to and is dropped by the branch below.
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
        else if (caption[i] == u'&') continue;
        text += caption[i];
    }
    return text;
}

// Makes a new adapter on every call and remembers none, so call it once for each window. The first
// call may also build the shared bar.
QtMenuAdapter* InstallAppMenuBar(QWidget* window) {
    return new QtMenuAdapter(AppMenuBar::instance(), AppCommandRouter(), window);
}
