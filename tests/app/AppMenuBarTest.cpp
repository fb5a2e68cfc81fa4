// The application menu bar as built: every entry, in order, against the expected table.

#include <gtest/gtest.h>

#include <QSet>

#include "app/menus/AppMenuBar.h"

namespace {

// Menu | name | caption | shortcut | kind | holding submenu. Kinds: menu, submenu, item,
// separator, placeholder, quit, prefs, about.
const char* const kExpected = R"(
File|FileMenu|&File||menu|
File|FileNew|New||submenu|
File|NewSQLite3Database|SQLite3 Database...|Ctrl+N|item|FileNew
File|NewInMemoryDatabase|InMemory Database|Ctrl+M|item|FileNew
File|NewEncryptedDatabase|Encrypted Database...|Ctrl+E|item|FileNew
File|FileOpen|Open|Ctrl+O|item|
File|FileOpenPath|Open Path...||item|
File|FileOpenSpecial|Open Special...||item|
File|FileOpenRecent|Open Recent||submenu|
File|FileConnect|Connect|Ctrl+K|item|
File|FileClose|Close|Ctrl+W|item|
File|FileSeparator1|-||separator|
File|FileDump|Dump...|Ctrl+S|item|
File|FileExport|Export...||item|
File|FileSeparator4|-||separator|
File|FileImport|Import...||item|
File|FileImportSQL|Import SQL...||item|
File|FileSeparator2|-||separator|
File|FilePrint|Print...|Ctrl+P|item|
File|FileSeparator3|-||separator|
File|FileQuit|E&xit||quit|
Edit|EditMenu|&Edit||menu|
Edit|EditUndo|&Undo|Ctrl+Z|item|
Edit|EditRedo|Redo||item|
Edit|EditSeparator1|-||separator|
Edit|EditCut|Cu&t|Ctrl+X|item|
Edit|EditCopy|&Copy|Ctrl+C|item|
Edit|EditPaste|&Paste|Ctrl+V|item|
Edit|EditClear|&Delete||item|
Edit|EditSelectAll|Select &All|Ctrl+A|item|
Edit|EditSeparator2|-||separator|
Edit|EditAlterTable|Alter Table...|Ctrl+L|item|
Edit|EditDrop|Drop...||item|
Edit|EditSeparator3|-||separator|
Edit|EditCellSize|Cell Size||submenu|
Edit|CellSizeIncrease|Increase|Ctrl++|item|EditCellSize
Edit|CellSizeDecrease|Decrease|Ctrl+-|item|EditCellSize
Edit|EditPreferences|Preferences...|Ctrl+,|prefs|
Database|DatabaseMenu|Database||menu|
Database|DatabaseCreateTable|Create Table...|Ctrl+T|item|
Database|DatabaseCreateView|Create View...|Ctrl+F|item|
Database|DatabaseCreateIndex|Create Index...|Ctrl+I|item|
Database|DatabaseCreateTrigger|Create Trigger...|Ctrl+G|item|
Database|DatabaseSeparator1|-||separator|
Database|DatabaseEncoding|Encoding||submenu|
Database|EncodingItem|EncodingItem||placeholder|DatabaseEncoding
Database|DatabaseEncryption|Encryption||submenu|
Database|EncryptionAdd|Add...||item|DatabaseEncryption
Database|EncryptionRemove|Remove...||item|DatabaseEncryption
Database|EncryptionChange|Change...||item|DatabaseEncryption
Database|DatabaseEditTable|Edit Table||submenu|
Database|EditTableItem|EditTableItem||placeholder|DatabaseEditTable
Database|DatabaseVacuum|Vacuum...|Ctrl+U|item|
Database|DatabaseAttachments|Attachments...||item|
Database|DatabaseSeparator3|-||separator|
Database|DatabaseLoadSQLiteExtension|Load SQLite Extension...||item|
Database|DatabaseSettings|Settings...||item|
Database|DatabaseDetailedAnalyzer|Detailed Analyzer...||item|
GoTo|ViewMenu|GoTo||menu|
GoTo|GoToDesign|Design|Ctrl+1|item|
GoTo|GoToData|Data|Ctrl+2|item|
GoTo|GoToSQL|SQL|Ctrl+3|item|
GoTo|ViewSeparator1|-||separator|
GoTo|GoToVerify|Verify|Ctrl+4|item|
GoTo|GoToAnalyze|Analyze|Ctrl+5|item|
GoTo|GoToChart|Chart|Ctrl+6|item|
GoTo|UntitledSeparator|-||separator|
GoTo|GoToLog|Log|Ctrl+7|item|
Script|ScriptMenu|Script||menu|
Script|ScriptNew|New Script...|Ctrl+Y|item|
Script|ScriptEdit|Edit Script||submenu|
Script|ScriptEditItem|ScriptEditItem||placeholder|ScriptEdit
Script|ScriptSeparator|-||separator|
Script|ScriptItem|ScriptItem||placeholder|
Window|WindowMenu|Window||menu|
Window|WindowMinimize|Minimize|Ctrl+.|item|
Window|WindowZoom|Zoom||item|
Window|WindowSeparator1|-||separator|
Window|WindowWizard|Show Wizard||item|
Window|WindowBringAllToFront|Bring All To Front||item|
Window|WindowSeparator2|-||separator|
Help|HelpMenu|Help||menu|
Help|HelpFeedback|Feedback to Orvane...||item|
Help|HelpTabloriaNews|Tabloria News...||item|
Help|HelpSeparator1|-||separator|
Help|HelpTabloria|Tabloria Manual||item|
Help|HelpSQLite|SQLite Language Reference...||item|
Help|HelpScript|Lua Script Language Reference...||item|
Help|HelpSeparator2|-||separator|
Help|HelpOpenPluginsFolder|Open SQLite Extensions Folder...||item|
Help|HelpOpenScriptsFolder|Open Scripts Folder...||item|
Help|UntitledSeparator0|-||separator|
Help|HelpAboutTabloria|About Tabloria...||about|
)";

// One row of the table as text. An empty shortcut means the item has none, and an empty submenu
// means it sits directly in its menu.
struct Expected {
    QString menu, name, caption, shortcut, kind, submenu;
};

std::vector<Expected> expectedRows() {
    std::vector<Expected> rows;
    // Skipping empty parts drops the blank line that follows the opening of the raw string.
    for (const QString& line : QString::fromUtf8(kExpected).split(u'\n', Qt::SkipEmptyParts)) {
        // Empty fields are kept here, unlike the empty lines above, so
        // "File|FileNew|New||submenu|" still gives six fields: the fourth and the last are empty.
        const QStringList f = line.split(u'|');
        if (f.size() != 6) {
            // A malformed row is reported and left out, so the later comparison of sizes does not
            // match either.
            ADD_FAILURE() << "bad row " << line.toStdString();
            continue;
        }
        rows.push_back({f[0], f[1], f[2], f[3], f[4], f[5]});
    }
    return rows;
}

// Every item of the bar in build order (depth first).
std::vector<std::shared_ptr<MenuItem>> allItems(const MenuBar& bar) {
    std::vector<std::shared_ptr<MenuItem>> out;
    // Returning true keeps the walk going to the end. The shared pointers let the items be used
    // without the bar being asked again.
    bar.forEachDescendant([&](MenuItem& m) {
        out.push_back(m.shared_from_this());
        return true;
    });
    return out;
}

// Names an item's kind in the words of the table. The order of the tests decides: a role wins over
// everything else, and a menu has to be recognised before the submenu test, since both can hold
// items.
QString kindOf(const MenuItem& m) {
    switch (m.role()) {
    case MenuItem::Role::Quit: return "quit";
    case MenuItem::Role::Preferences: return "prefs";
    case MenuItem::Role::About: return "about";
    case MenuItem::Role::None: break;
    }
    if (m.isSeparator()) return "separator";
    // A menu is an item whose parent is the bar, and the bar itself has no parent. FileMenu passes
    // this test; FileNew does not, because its parent FileMenu still has the bar above it.
    if (m.parent() && !m.parent()->parent()) return "menu";
    if (m.isSubmenu()) return "submenu";
    // Ordinary items carry index -1, so 0 marks the first member of an indexed group, such as
    // EncodingItem.
    if (m.index() == 0) return "placeholder";
    return "item";
}

}  // namespace

TEST(AppMenuBar, EveryEntryInOrderWithItsCaptionShortcutKindAndPlace) {
    const auto bar = AppMenuBar::create();
    const auto items = allItems(*bar);
    const auto rows = expectedRows();
    // Stopping on a different size keeps items[i] in range below. Items and rows are then paired
    // by position, which is how the order gets checked.
    ASSERT_EQ(items.size(), rows.size());
    // Holds the name of the latest menu row, the expected parent for the rows after it that name
    // no submenu. FileOpen must therefore sit in FileMenu, while NewSQLite3Database names FileNew
    // itself. For GoToDesign the parent is ViewMenu, the menu's name and not its caption.
    QString menuTitle;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Expected& e = rows[i];
        const MenuItem& m = *items[i];
        SCOPED_TRACE(e.name.toStdString());
        EXPECT_EQ(m.name(), e.name);
        EXPECT_EQ(m.caption(), e.caption);
        EXPECT_EQ(m.shortcut(), e.shortcut);
        EXPECT_EQ(kindOf(m), e.kind);
        if (e.kind == "menu") {
            EXPECT_EQ(m.parent(), bar.get());
            menuTitle = m.name();
            // Menus stop here, so the checks of index and starting state below apply to the items
            // inside them.
            continue;
        }
        const QString holder = e.submenu.isEmpty() ? menuTitle : e.submenu;
        ASSERT_TRUE(m.parent());
        EXPECT_EQ(m.parent()->name(), holder);
        EXPECT_EQ(m.index(), e.kind == "placeholder" ? 0 : -1);
        // Every item starts enabled, auto-enabled, visible, unchecked and untagged.
        EXPECT_TRUE(m.autoEnable());
        EXPECT_TRUE(m.isVisible());
        EXPECT_TRUE(m.isEnabled());
        EXPECT_FALSE(m.isChecked());
        // An invalid tag means that none was set, which differs from a tag holding an empty value.
        EXPECT_FALSE(m.tag().isValid());
    }
}

TEST(AppMenuBar, NamesAreUniqueAndEachLookupFindsExactlyOne) {
    const auto bar = AppMenuBar::create();
    const auto items = allItems(*bar);
    QSet<QString> names;
    // Names are lowered first, so two that differ only in case count as a clash.
    for (const auto& m : items) names.insert(m->name().toLower());
    EXPECT_EQ(names.size(), qsizetype(items.size()));
    // Menus, separators and placeholders count as well: 21 in File, 17 in Edit, 20 in Database, 10
    // in GoTo, 6 in Script, 7 in Window and 12 in Help make 93.
    EXPECT_EQ(items.size(), 93u);  // the 92 of the table and Detailed Analyzer...
    // Comparing the objects catches a lookup that stops at a different item than the one that gave
    // the name.
    for (const auto& m : items) EXPECT_EQ(bar->lookup(m->name()).get(), m.get()) << m->name().toStdString();
}

TEST(AppMenuBar, ThirtyOneShortcutsAllDifferentAllCtrlAndOneKey) {
    const auto bar = AppMenuBar::create();
    QSet<QString> seen;
    for (const auto& m : allItems(*bar)) {
        if (m->shortcut().isEmpty()) continue;
        EXPECT_TRUE(m->shortcut().startsWith("Ctrl+")) << m->name().toStdString();
        // "Ctrl+" is five characters, which leaves one for the key. This also holds for "Ctrl++",
        // where the key is the plus sign itself.
        EXPECT_EQ(m->shortcut().size(), 6) << m->name().toStdString();
        seen.insert(m->shortcut());
    }
    // The set swallows repeats, so two of the 31 items sharing a key would leave 30 here.
    EXPECT_EQ(seen.size(), 31);
}

TEST(AppMenuBar, MnemonicsStandOnlyWhereExpected) {
    const QSet<QString> withMnemonic = {"&File", "&Edit", "E&xit", "&Undo", "Cu&t", "&Copy", "&Paste", "&Delete", "Select &All"};
    // The comparison works both ways: an unlisted caption with an ampersand fails, and so does a
    // listed one that lost it. The temporary bar need not outlive the range expression, since the
    // vector holds the items and the loop reads nothing but their captions.
    for (const auto& m : allItems(*AppMenuBar::create()))
        EXPECT_EQ(m->caption().contains(u'&'), withMnemonic.contains(m->caption())) << m->caption().toStdString();
}

TEST(AppMenuBar, StateRightAfterTheBuild) {
    const auto bar = AppMenuBar::create();
    // Lists the direct children in order and does not descend, so ScriptEditItem appears under
    // ScriptEdit but not under ScriptMenu.
    auto names = [&](const char* menu) {
        QStringList out;
        for (const auto& c : bar->lookup(QString::fromLatin1(menu))->children()) out << c->name();
        return out;
    };
    EXPECT_EQ(names("ScriptMenu"), QStringList({"ScriptNew", "ScriptEdit", "ScriptSeparator", "ScriptItem"}));
    EXPECT_EQ(names("ScriptEdit"), QStringList({"ScriptEditItem"}));
    EXPECT_EQ(names("DatabaseEncoding"), QStringList({"EncodingItem"}));
    EXPECT_EQ(names("DatabaseEditTable"), QStringList({"EditTableItem"}));
    EXPECT_TRUE(names("FileOpenRecent").isEmpty());
    // A submenu stays one without children; otherwise the empty recent list would turn into an
    // ordinary item.
    EXPECT_TRUE(bar->lookup(u"FileOpenRecent")->isSubmenu());
    const QStringList window = names("WindowMenu");
    EXPECT_EQ(window.size(), 6);
    // The separator closes the Window menu right after the build, with nothing below it yet.
    EXPECT_EQ(window.last(), "WindowSeparator2");
    const QStringList help = names("HelpMenu");
    // Taking the last two entries checks that About stays at the very end with its separator
    // directly before it.
    EXPECT_EQ(help.mid(help.size() - 2), QStringList({"UntitledSeparator0", "HelpAboutTabloria"}));
    QStringList menus;
    for (const auto& c : bar->children()) menus << c->caption();
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "Database", "GoTo", "Script", "Window", "Help"}));
}

TEST(AppMenuBar, TheSharedBarIsBuiltOnce) {
    const auto first = AppMenuBar::instance();
    const auto second = AppMenuBar::instance();
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->children().size(), 7u);
    // create() builds a separate bar on each call, so tests that use it leave the shared one
    // alone.
    EXPECT_NE(AppMenuBar::create().get(), first.get());
}
