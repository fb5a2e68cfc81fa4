// The application's item accessors on the shared bar.

#include <gtest/gtest.h>

#include "app/menus/AppMenuAccessors.h"
#include "app/menus/AppMenuBar.h"
#include "app/menus/AppMenuItems.h"
#include "platform/Exceptions.h"

// Holds the typed accessors of the menu items against the one shared menu bar: each must hand back
// the very object that the bar finds under that name, and must fail loudly when the item is gone
// or has another class. The plain items run through a table of function pointers, while the items
// with a role and the indexed one are checked separately. Since the bar is shared by the whole
// process, a test that adds or swaps an item has to put the bar back before it ends.
TEST(AppMenuAccessors, EachReturnsTheItemOfItsNameAndClass) {
    using Fn = std::shared_ptr<MenuItem> (*)();
    const struct {
        const char* name;
        Fn get;
    } plain[] = {
        {"FileNew", &AppMenu::FileNew}, {"NewSQLite3Database", &AppMenu::NewSQLite3Database},
        {"NewInMemoryDatabase", &AppMenu::NewInMemoryDatabase}, {"NewEncryptedDatabase", &AppMenu::NewEncryptedDatabase},
        {"FileOpen", &AppMenu::FileOpen}, {"FileOpenPath", &AppMenu::FileOpenPath},
        {"FileOpenSpecial", &AppMenu::FileOpenSpecial}, {"FileOpenRecent", &AppMenu::FileOpenRecent},
        {"FileConnect", &AppMenu::FileConnect}, {"FileClose", &AppMenu::FileClose},
        {"EditUndo", &AppMenu::EditUndo}, {"EditRedo", &AppMenu::EditRedo}, {"EditCut", &AppMenu::EditCut},
        {"EditCopy", &AppMenu::EditCopy}, {"EditPaste", &AppMenu::EditPaste}, {"EditClear", &AppMenu::EditClear},
        {"EditSelectAll", &AppMenu::EditSelectAll}, {"DatabaseEncoding", &AppMenu::DatabaseEncoding},
        {"DatabaseEditTable", &AppMenu::DatabaseEditTable}, {"ScriptMenu", &AppMenu::ScriptMenu},
        {"ScriptNew", &AppMenu::ScriptNew}, {"ScriptEdit", &AppMenu::ScriptEdit},
        {"ScriptSeparator", &AppMenu::ScriptSeparator}, {"WindowMenu", &AppMenu::WindowMenu},
        {"WindowMinimize", &AppMenu::WindowMinimize}, {"WindowZoom", &AppMenu::WindowZoom},
        {"WindowWizard", &AppMenu::WindowWizard}, {"WindowBringAllToFront", &AppMenu::WindowBringAllToFront},
        {"HelpFeedback", &AppMenu::HelpFeedback}, {"HelpTabloriaNews", &AppMenu::HelpTabloriaNews},
        {"HelpTabloria", &AppMenu::HelpTabloria}, {"HelpSQLite", &AppMenu::HelpSQLite},
        {"HelpScript", &AppMenu::HelpScript}, {"HelpOpenPluginsFolder", &AppMenu::HelpOpenPluginsFolder},
        {"HelpOpenScriptsFolder", &AppMenu::HelpOpenScriptsFolder},
    };
    const auto bar = AppMenuBar::instance();
    for (const auto& a : plain) {
        const auto item = a.get();
        ASSERT_TRUE(item) << a.name;
        EXPECT_EQ(item->name(), a.name);
        // Pointers are compared because an equal name could also belong to a copy on another bar.
        EXPECT_EQ(item.get(), bar->lookup(QString::fromLatin1(a.name)).get());
        EXPECT_EQ(item->role(), MenuItem::Role::None) << a.name;
    }
    EXPECT_EQ(AppMenu::FileQuit()->name(), "FileQuit");
    EXPECT_EQ(AppMenu::EditPreferences()->name(), "EditPreferences");
    EXPECT_EQ(AppMenu::HelpAboutTabloria()->name(), "HelpAboutTabloria");
    // The table has 35 rows, and 35 + 4 = 39. An accessor added to the table changes this number.
    EXPECT_EQ(std::size(plain) + 4, 39u);  // with the three role items and EncodingItem
}

TEST(AppMenuAccessors, EncodingItemReturnsTheMemberOfThatIndex) {
    // Index 0 belongs to the item built with the bar; the new member is reached through whatever
    // index it received.
    const auto added = EncodingItem::create();
    EXPECT_EQ(AppMenu::EncodingItem(0)->caption(), "EncodingItem");
    EXPECT_EQ(AppMenu::EncodingItem(added->index()).get(), added.get());
    // Closing takes the member off the shared bar, and the local pointer keeps the object alive so
    // its index can still be read.
    added->close();
    EXPECT_THROW(AppMenu::EncodingItem(added->index()), NilObjectException);
}

TEST(AppMenuAccessors, AnItemOfAnotherClassFailsTheCast) {
    // Replaces the Quit item of the shared bar with a plain item for a moment.
    const auto quit = AppMenu::FileQuit();
    MenuItem& file = *quit->parent();
    const int pos = file.indexOf(quit.get());
    auto plain = std::make_shared<MenuItem>("FileQuit", "E&xit");
    // The plain item goes in first and pushes the real one to pos + 1; closing the real one then
    // leaves the plain item at the old place.
    file.insert(pos, plain);
    quit->close();
    // The name is still found, so the failure is a type mismatch and not a missing item.
    EXPECT_THROW(AppMenu::FileQuit(), TypeMismatchException);
    plain->close();
    file.insert(pos, quit);
    EXPECT_EQ(AppMenu::FileQuit().get(), quit.get());
}
