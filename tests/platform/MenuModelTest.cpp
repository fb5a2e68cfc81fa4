// The menu model on its own: tree, lookups, change reports, numbered families, shortcuts.

#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/menus/MenuBar.h"
#include "platform/menus/MenuShortcut.h"

namespace {

// Only a null caption falls back to the name; an empty but non-null one is kept as it is. The item
// is returned without a parent.
std::shared_ptr<MenuItem> item(const QString& name, const QString& caption = QString(), const QString& shortcut = QString()) {
    auto m = std::make_shared<MenuItem>(name, caption.isNull() ? name : caption);
    m->setShortcut(shortcut);
    return m;
}

// File (New > [A, B], Open, -, Quit), Edit (Undo)
std::shared_ptr<MenuBar> sampleBar() {
    auto bar = std::make_shared<MenuBar>();
    auto file = item("FileMenu", "&File");
    auto fileNew = item("FileNew", "New");
    // The mark is set explicitly, so New counts as a submenu whether or not it has children.
    // KindsOfItems relies on this when it empties the menu.
    fileNew->setSubmenu(true);
    file->append(fileNew);
    fileNew->append(item("NewA", "A", "Ctrl+N"));
    fileNew->append(item("NewB", "B"));
    file->append(item("FileOpen", "Open", "Ctrl+O"));
    file->append(item("FileSep", "-"));
    // Built directly because item() makes plain MenuItem objects, and the Quit role comes with
    // this class. Its name is set afterwards so that lookups can find it.
    auto quit = std::make_shared<QuitMenuItem>();
    quit->setName("FileQuit");
    quit->setCaption("E&xit");
    file->append(quit);
    bar->append(file);
    auto edit = item("EditMenu", "&Edit");
    edit->append(item("EditUndo", "&Undo", "Ctrl+Z"));
    bar->append(edit);
    return bar;
}

// Keeps the reports of one bar in order, with changes and names filled in step. The listener holds
// this object's address and is not removed on destruction, so a Recorder must not be copied or
// moved, and must outlive the bar's changes unless removeListener(id) is called first.
struct Recorder {
    std::vector<MenuBar::Change> changes;
    std::vector<QString> names;  // the item or child named at report time
    int id = 0;
    explicit Recorder(MenuBar& bar) {
        id = bar.addListener([this](const MenuBar::Change& c) {
            changes.push_back(c);
            // The name is copied now because a removed child may be gone once the report is over,
            // which leaves the pointer in changes unusable.
            names.push_back(c.child ? c.child->name() : c.item->name());
        });
    }
};

// Names of the direct children in their order in the menu, so one comparison checks both content
// and position.
QStringList childNames(const MenuItem& m) {
    QStringList out;
    for (const auto& c : m.children()) out << c->name();
    return out;
}

}  // namespace

TEST(MenuModel, LookupFindsItemsAtEveryDepthIgnoringCase) {
    auto bar = sampleBar();
    // Fatal on failure, since the next line dereferences the result of the same lookup.
    ASSERT_TRUE(bar->lookup(u"newb"));
    EXPECT_EQ(bar->lookup(u"NEWB")->caption(), "B");
    EXPECT_EQ(bar->lookup(u"EditUndo")->parent()->name(), "EditMenu");
    EXPECT_FALSE(bar->lookup(u"Missing"));
    // child() looks at direct children only.
    EXPECT_TRUE(bar->child(u"FileMenu"));
    // FileOpen is in the bar but one level down, below FileMenu.
    EXPECT_FALSE(bar->child(u"FileOpen"));
    EXPECT_EQ(bar->lookup(u"FileNew")->menuBar(), bar.get());
}

TEST(MenuModel, KindsOfItems) {
    auto bar = sampleBar();
    // FileMenu was never marked with setSubmenu, yet it is no command either.
    EXPECT_FALSE(bar->lookup(u"FileMenu")->isCommand());   // a menu of the bar
    EXPECT_FALSE(bar->lookup(u"FileNew")->isCommand());    // a submenu
    EXPECT_FALSE(bar->lookup(u"FileSep")->isCommand());    // a separator
    EXPECT_TRUE(bar->lookup(u"FileSep")->isSeparator());
    EXPECT_TRUE(bar->lookup(u"FileOpen")->isCommand());
    EXPECT_EQ(bar->lookup(u"FileQuit")->role(), MenuItem::Role::Quit);
    // An emptied submenu stays a submenu.
    auto fileNew = bar->lookup(u"FileNew");
    // The local shared_ptr keeps the submenu itself in hand; only its children go.
    fileNew->removeAll();
    EXPECT_EQ(fileNew->count(), 0);
    EXPECT_TRUE(fileNew->isSubmenu());
    EXPECT_FALSE(fileNew->isCommand());
}

TEST(MenuModel, InsertRemoveAndMove) {
    auto bar = sampleBar();
    auto edit = bar->lookup(u"EditMenu");
    edit->insert(0, item("EditFirst"));
    // A position past the end is cut back to the end: with two children present, 99 lands at index
    // 2.
    edit->insert(99, item("EditLast"));
    EXPECT_EQ(childNames(*edit), QStringList({"EditFirst", "EditUndo", "EditLast"}));
    // Unlike insert, item and remove are strict about positions. With three children the valid
    // ones are 0 to 2, so both 3 and -1 throw.
    EXPECT_THROW(edit->item(3), OutOfBoundsException);
    EXPECT_THROW(edit->remove(-1), OutOfBoundsException);

    // Adding an item that hangs elsewhere moves it.
    auto undo = bar->lookup(u"EditUndo");
    // The append takes undo out of Edit first, so an item never hangs in two menus.
    bar->lookup(u"FileMenu")->append(undo);
    EXPECT_EQ(childNames(*edit), QStringList({"EditFirst", "EditLast"}));
    EXPECT_EQ(undo->parent()->name(), "FileMenu");

    // close() takes the item out of its parent. The test's own reference keeps it alive, so its
    // empty parent and bar can still be read.
    undo->close();
    EXPECT_EQ(undo->parent(), nullptr);
    EXPECT_EQ(undo->menuBar(), nullptr);
    EXPECT_FALSE(bar->lookup(u"EditUndo"));
    undo->close();  // no parent: nothing happens
}

TEST(MenuModel, AnItemCannotHoldItselfOrAnAncestor) {
    auto bar = sampleBar();
    auto file = bar->lookup(u"FileMenu");
    auto fileNew = bar->lookup(u"FileNew");
    // file is the parent of fileNew, so accepting it would close a ring in the tree. A null child
    // is refused too, but with a different exception.
    EXPECT_THROW(fileNew->append(file), InvalidArgumentException);
    EXPECT_THROW(fileNew->append(fileNew), InvalidArgumentException);
    EXPECT_THROW(fileNew->append(nullptr), NilObjectException);
    // The refused append must leave the tree untouched, so the check has to come before the item
    // is detached from its old parent.
    EXPECT_EQ(file->parent(), bar.get());
}

TEST(MenuModel, ChangesAreReportedOnlyInsideABarAndOnlyWhenReal) {
    auto bar = sampleBar();
    // Attached after the bar is built, so the appends of sampleBar are not recorded.
    Recorder rec(*bar);
    auto open = bar->lookup(u"FileOpen");
    open->setEnabled(true);  // already enabled
    open->setChecked(false);
    EXPECT_TRUE(rec.changes.empty());

    open->setEnabled(false);
    open->setCaption("Open...");
    open->setTag(1);
    open->setTag(1.0);  // another type is another value
    // Four reports: enabled, caption, the tag as int 1 and the tag as double 1.0. The two calls
    // above that changed nothing added none. Fatal on failure because the list is indexed next.
    ASSERT_EQ(rec.changes.size(), 4u);
    EXPECT_EQ(rec.changes[0].kind, MenuBar::Change::Kind::Properties);
    EXPECT_EQ(rec.changes[0].item, open.get());

    // Both lists are cleared so that the same index in each again means the same report.
    rec.changes.clear();
    rec.names.clear();
    auto file = bar->lookup(u"FileMenu");
    file->insert(1, item("FileSave"));
    // Takes away the item just inserted between New and Open, so both reports carry position 1.
    file->remove(1);
    ASSERT_EQ(rec.changes.size(), 2u);
    EXPECT_EQ(rec.changes[0].kind, MenuBar::Change::Kind::ChildInserted);
    EXPECT_EQ(rec.changes[0].position, 1);
    EXPECT_EQ(rec.changes[1].kind, MenuBar::Change::Kind::ChildRemoved);
    EXPECT_EQ(rec.changes[1].position, 1);
    // The test keeps no reference to FileSave, so its name is read from the recorder's copy and
    // not through the child pointer in the change.
    EXPECT_EQ(rec.names[1], "FileSave");  // the removed child was alive while reported

    // A detached item reports nothing.
    rec.changes.clear();
    auto loose = item("Loose");
    loose->setCaption("x");
    loose->append(item("Inner"));
    EXPECT_TRUE(rec.changes.empty());

    bar->removeListener(rec.id);
    // A real change, as the item was disabled above; with the listener still attached it would
    // have been recorded.
    open->setEnabled(true);
    EXPECT_TRUE(rec.changes.empty());
}

TEST(MenuModel, AListenerMayRemoveItselfWhileReported) {
    auto bar = sampleBar();
    int calls = 0;
    int id = 0;
    // id is captured by reference because its value is known only after addListener returns, while
    // the listener reads it later, during the first report.
    id = bar->addListener([&](const MenuBar::Change&) {
        ++calls;
        bar->removeListener(id);
    });
    bar->lookup(u"FileOpen")->setCaption("a");
    // The caption really changes from "a" to "b", so a listener still attached would be called a
    // second time.
    bar->lookup(u"FileOpen")->setCaption("b");
    EXPECT_EQ(calls, 1);
}

TEST(MenuModel, CloneCopiesTheSubtreeAndKeepsTheRoleClass) {
    auto bar = sampleBar();
    auto fileNew = bar->lookup(u"FileNew");
    fileNew->setTag(QStringLiteral("t"));
    auto copy = fileNew->clone();
    // The copy starts outside any bar, although the original hangs in one.
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->name(), "FileNew");
    EXPECT_EQ(copy->tag().toString(), "t");
    EXPECT_EQ(childNames(*copy), QStringList({"NewA", "NewB"}));
    // The children are copied as well and point to the new parent, not to the original submenu.
    EXPECT_EQ(copy->item(0)->parent(), copy.get());
    EXPECT_EQ(copy->item(0)->shortcut(), "Ctrl+N");
    EXPECT_TRUE(copy->isSubmenu());

    auto quitCopy = bar->lookup(u"FileQuit")->clone();
    // The cast proves that clone() makes an object of the derived class; a plain MenuItem would
    // give a null pointer here.
    EXPECT_TRUE(std::dynamic_pointer_cast<QuitMenuItem>(quitCopy));
    EXPECT_EQ(quitCopy->role(), MenuItem::Role::Quit);
}

TEST(MenuModel, NumberedFamilyMembersJoinAfterTheOthersWithGrowingIndexes) {
    auto bar = sampleBar();
    auto encoding = item("Encoding");
    encoding->setSubmenu(true);
    bar->lookup(u"EditMenu")->append(encoding);
    auto placeholder = item("EncodingItem");
    // The index is set before the item enters the bar, so the family is taken up when the append
    // below puts it there.
    placeholder->setIndex(0);
    encoding->append(placeholder);
    encoding->append(item("Other"));  // not a member: members are kept together before it

    std::vector<std::shared_ptr<MenuItem>> added;
    for (int i = 0; i < 3; ++i) {
        auto m = item("EncodingItem");
        // The bar finds the family by name, places the item after the last member and numbers it.
        // From the placeholder at 0 the three get 1, 2 and 3, and "Other" is pushed from position
        // 1 to 4.
        bar->installClone(m);
        added.push_back(m);
    }
    EXPECT_EQ(added[0]->index(), 1);
    EXPECT_EQ(added[2]->index(), 3);
    EXPECT_EQ(encoding->count(), 5);
    EXPECT_EQ(encoding->item(3).get(), added[2].get());
    EXPECT_EQ(encoding->item(4)->name(), "Other");
    // The second argument picks a member by its index, which the shared name alone cannot do.
    for (qint64 i = 0; i <= 3; ++i) EXPECT_EQ(bar->lookup(u"EncodingItem", i)->index(), i);
    EXPECT_FALSE(bar->lookup(u"EncodingItem", 4));

    // Indexes never come back, even once every member is gone.
    encoding->removeAll();
    // The lower-case name still finds the family. Indexes 0 to 3 have been given out, so this one
    // gets 4, and it returns to the Encoding menu although no member is left there to mark the
    // place.
    auto again = item("encodingitem");
    bar->installClone(again);
    EXPECT_EQ(again->index(), 4);
    EXPECT_EQ(again->parent(), encoding.get());

    // A copy keeps its index and joins wherever it is appended.
    auto copy = again->clone();
    // The original has to leave the bar first, or two items with the same name and index 4 would
    // hang in it.
    again->close();
    bar->lookup(u"FileMenu")->append(copy);
    EXPECT_EQ(bar->lookup(u"EncodingItem", 4).get(), copy.get());
    // The copy came back with index 4, which was already counted, so the next number stays 5.
    EXPECT_EQ(bar->nextFamilyIndex(u"EncodingItem"), 5);
}

TEST(MenuModel, InstallCloneRefusesWhatItCannotPlace) {
    auto bar = sampleBar();
    EXPECT_THROW(bar->installClone(item("NoSuchFamily")), InvalidArgumentException);
    // FileOpen already hangs in the bar and has no index that would make it part of a family.
    EXPECT_THROW(bar->installClone(bar->lookup(u"FileOpen")), InvalidArgumentException);
    EXPECT_THROW(bar->installClone(nullptr), NilObjectException);
    // Asking for the next index of an unknown family gives -1 and does not throw.
    EXPECT_EQ(bar->nextFamilyIndex(u"NoSuchFamily"), -1);

    // The family's menu left the bar.
    auto menu = item("Scripts");
    bar->append(menu);
    auto member = item("ScriptItem");
    member->setIndex(0);
    menu->append(member);
    // Closing the menu takes its member along, so the family has no place inside the bar for a new
    // item.
    menu->close();
    EXPECT_THROW(bar->installClone(item("ScriptItem")), InvalidArgumentException);
}

TEST(MenuModel, SettingAnIndexInsideTheBarStartsAFamily) {
    auto bar = sampleBar();
    auto b = bar->lookup(u"NewB");
    // Renamed before the index is set, so the family starts under "Recent" and not under "NewB".
    // The item already hangs in the bar, so setIndex alone is enough: the next member gets 7 + 1 =
    // 8 and joins it in FileNew.
    b->setName("Recent");
    b->setIndex(7);
    auto next = item("Recent");
    bar->installClone(next);
    EXPECT_EQ(next->index(), 8);
    EXPECT_EQ(next->parent()->name(), "FileNew");
}

TEST(MenuShortcuts, TextsAndKeysThatTypeThem) {
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Each case pairs a shortcut text with one key press. The key itself is compared, not the
    // character it might type, so "Ctrl+1" is not met by Key_Exclam, nor "Ctrl++" by Key_Equal.
    // The keypad modifier is ignored for "+" and "-", and an empty or unreadable text matches
    // nothing.
    struct Case {
        const char* text;
        Qt::KeyboardModifiers mods;
        Qt::Key key;
        bool match;
    } cases[] = {
        {"Ctrl+N", ctrl, Qt::Key_N, true},
        {"Ctrl+N", ctrlShift, Qt::Key_N, false},  // Shift counts with letters
        {"Ctrl+N", Qt::NoModifier, Qt::Key_N, false},
        {"Ctrl+N", ctrl | Qt::AltModifier, Qt::Key_N, false},
        {"Ctrl+N", ctrl, Qt::Key_M, false},
        {"Ctrl++", ctrl, Qt::Key_Plus, true},
        {"Ctrl++", ctrlShift, Qt::Key_Plus, true},  // "+" needs Shift on many layouts
        {"Ctrl++", ctrl | Qt::KeypadModifier, Qt::Key_Plus, true},
        {"Ctrl++", ctrl, Qt::Key_Equal, false},
        {"Ctrl+-", ctrl, Qt::Key_Minus, true},
        {"Ctrl+-", ctrl | Qt::KeypadModifier, Qt::Key_Minus, true},
        {"Ctrl+,", ctrl, Qt::Key_Comma, true},
        {"Ctrl+.", ctrl, Qt::Key_Period, true},
        {"Ctrl+1", ctrl, Qt::Key_1, true},
        {"Ctrl+1", ctrl, Qt::Key_Exclam, false},
        {"Ctrl+Shift+Z", ctrlShift, Qt::Key_Z, true},
        {"", ctrl, Qt::Key_N, false},
        {"Ctrl+N, Ctrl+M", ctrl, Qt::Key_N, false},  // sequences of keys are not shortcuts here
        {"Nonsense+Key", ctrl, Qt::Key_N, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuShortcut::matches(QString::fromLatin1(c.text), QKeyCombination(c.mods, c.key)), c.match)
            << c.text << " key " << c.key << " mods " << int(c.mods);
}

TEST(MenuModel, FindByShortcutSeesOnlyVisibleCommands) {
    auto bar = sampleBar();
    const QKeyCombination ctrlN(Qt::ControlModifier, Qt::Key_N);
    // Fatal on failure, as the result of the same search is dereferenced next.
    ASSERT_TRUE(bar->findByShortcut(ctrlN));
    EXPECT_EQ(bar->findByShortcut(ctrlN)->name(), "NewA");

    // A hidden item, or one in a hidden submenu, is not there for its shortcut.
    bar->lookup(u"FileNew")->setVisible(false);
    EXPECT_FALSE(bar->findByShortcut(ctrlN));
    // Shown again first, so that the next check fails to find the command only because NewA itself
    // is hidden.
    bar->lookup(u"FileNew")->setVisible(true);
    bar->lookup(u"NewA")->setVisible(false);
    EXPECT_FALSE(bar->findByShortcut(ctrlN));

    // A disabled one still is: the enabling pass decides whether it runs.
    bar->lookup(u"FileOpen")->setEnabled(false);
    EXPECT_TRUE(bar->findByShortcut(QKeyCombination(Qt::ControlModifier, Qt::Key_O)));

    // Menus and submenus are not commands, even with a shortcut text.
    bar->lookup(u"EditMenu")->setShortcut("Ctrl+E");
    EXPECT_FALSE(bar->findByShortcut(QKeyCombination(Qt::ControlModifier, Qt::Key_E)));
}
