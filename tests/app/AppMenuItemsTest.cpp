// The numbered families: members made at run time, their indexes, and the handler that a
// chosen member reaches.

#include <gtest/gtest.h>

#include <QObject>

#include "app/menus/AppMenuBar.h"
#include "app/menus/AppMenuItems.h"
#include "platform/Exceptions.h"
#include "platform/menus/CommandRouter.h"

namespace {

// Checks that a member created for a numbered family takes its settings, index and place from the
// bar, and that a routed command brings that index back to its handler. The first four tests build
// a bar of their own, while the last one works on the application's bar. Menus are compared as
// caption lists in child order, so a missing, extra or misplaced entry fails the comparison.
QStringList captions(const MenuItem& menu) {
    QStringList out;
    for (const auto& c : menu.children()) out << c->caption();
    return out;
}

}  // namespace

TEST(AppMenuItems, ANewMemberHasThePlaceholdersSettings) {
    const auto bar = AppMenuBar::create();
    struct Case {
        std::shared_ptr<MenuItem> item;
        const char* family;
    } cases[] = {
        {EncodingItem::create(bar), "EncodingItem"},
        {EditTableItem::create(bar), "EditTableItem"},
        {ScriptItem::create(bar), "ScriptItem"},
        {ScriptEditItem::create(bar), "ScriptEditItem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(c.item->name(), c.family);
        EXPECT_EQ(c.item->caption(), c.family);
        EXPECT_TRUE(c.item->autoEnable());
        EXPECT_TRUE(c.item->isVisible());
        EXPECT_FALSE(c.item->isChecked());
        EXPECT_FALSE(c.item->tag().isValid());
        EXPECT_TRUE(c.item->shortcut().isEmpty());
        EXPECT_EQ(c.item->index(), 1);  // after the placeholder's 0
        EXPECT_EQ(c.item->menuBar(), bar.get());
    }
    // No test code appended these members: create() alone must have put them in the menu where
    // lookup finds them.
    EXPECT_EQ(bar->lookup(u"ScriptItem", 1)->parent()->name(), "ScriptMenu");
    EXPECT_EQ(bar->lookup(u"ScriptEditItem", 1)->parent()->name(), "ScriptEdit");
}

TEST(AppMenuItems, EncodingsMadeByConstructionAloneFollowInOrder) {
    const auto bar = AppMenuBar::create();
    bar->lookup(u"EncodingItem", 0)->setCaption("UTF-8");
    // The returned pointer is dropped at once, so the menu has to keep the member alive. With the
    // placeholder at 0, the three names take indexes 1, 2 and 3.
    for (const char* name : {"UTF-16", "ISO-8859-1", "windows-1252"}) EncodingItem::create(bar)->setCaption(name);
    const auto menu = bar->lookup(u"DatabaseEncoding");
    EXPECT_EQ(captions(*menu), QStringList({"UTF-8", "UTF-16", "ISO-8859-1", "windows-1252"}));
    // Compares the pointers, not just captions: index and position must lead to the same object.
    for (qint64 i = 0; i < 4; ++i) EXPECT_EQ(bar->lookup(u"EncodingItem", i).get(), menu->item(int(i)).get());
}

TEST(AppMenuItems, AnEditTableEntryMadeByCopyReachesTheFamilyHandlerWithItsIndex) {
    const auto bar = AppMenuBar::create();
    const auto menu = bar->lookup(u"DatabaseEditTable");
    menu->removeAll();  // a rebuild throws the placeholder away
    for (const char* table : {"albums", "tracks"}) {
        auto made = EditTableItem::create(bar);
        made->setCaption(QString::fromLatin1(table));
        made->setTag(1);
        auto copy = made->clone();
        // The original is closed before its copy goes in. The list checked below has one entry per
        // table, so neither original nor placeholder may remain.
        made->close();
        menu->append(copy);
    }
    EXPECT_EQ(captions(*menu), QStringList({"albums", "tracks"}));

    CommandRouter router;
    QObject window;
    qint64 chosen = -1;
    router.addWindowHandler(&window, "EditTableItem", [&](qint64 index) {
        chosen = index;
        return true;
    });
    router.dispatch(*menu->item(1), {&window, {}});
    // The index value itself is not fixed here; it only has to lead back to the entry that was
    // dispatched.
    const auto member = bar->lookup(u"EditTableItem", chosen);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->caption(), "tracks");
    EXPECT_EQ(member->tag().toInt(), 1);
}

TEST(AppMenuItems, EditTableItemKeepsTheBarItWasHanded) {
    const auto bar = AppMenuBar::create();
    const auto item = EditTableItem::create(bar);
    EXPECT_EQ(item->owner.get(), bar.get());
    // A plain MenuItem is not an application bar, so Install must throw and leave the owner set by
    // create() in place.
    EXPECT_THROW(item->Install(std::make_shared<MenuItem>("NotABar")), TypeMismatchException);
    EXPECT_EQ(item->owner.get(), bar.get());
}

TEST(AppMenuItems, WithoutABarTheApplicationsBarIsUsed) {
    const auto shared = AppMenuBar::instance();
    const auto item = ScriptItem::create();
    EXPECT_EQ(item->menuBar(), shared.get());
    // This bar is not a fresh one, so the member is taken out again instead of being left behind.
    item->close();
    const auto table = EditTableItem::create();
    EXPECT_EQ(table->owner.get(), shared.get());
    table->close();
}
