// The paragraph's item list (one item held in place, more on the heap) against a
// std::vector doing the same changes, with every item's holders counted so that nothing is
// lost or held twice; and the run fields kept apart from the run (drawn place, font
// numbers, the saved named style); the lists of marks and of tab stops beside them.

#include "FTTestSupport.h"
#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTIndexSet.h"
#include "formattedtext/FTItemList.h"
#include "formattedtext/FTLazyList.h"
#include "formattedtext/FTPicture.h"

#include <array>
#include <functional>
#include <random>

namespace {

using ListItem = std::shared_ptr<FTObject>;
using ItemVector = std::vector<ListItem>;

// Each change makes the same edits to both containers, which start empty, and takes its items from
// pool, so equal results mean equal pointers and not merely equal contents.
struct ItemListCase {
    const char* name;
    std::function<void(FTItemList&, ItemVector&, const ItemVector& pool)> change;
};

// The size check is fatal because the loop indexes list up to expected.size(). It ends only this
// helper, and the caller goes on. The last check converts the whole list to a vector, so indexing
// and conversion are both tried.
void expectSameItems(const FTItemList& list, const ItemVector& expected, const char* name) {
    ASSERT_EQ(list.size(), expected.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(list[i], expected[i]) << name << " at " << i;
    EXPECT_EQ(ItemVector(list), expected) << name;
}

}  // namespace

TEST_F(FTFixture, ItemListChangesAsAVectorDoes) {
    ItemVector pool;
    // The pool holds the sole reference to each item. Any count other than 1 after the containers
    // are gone is therefore the list's doing.
    for (int i = 0; i < 6; ++i) pool.push_back(std::make_shared<FTObject>(&mControl, true));
    const std::vector<ItemListCase> cases = {
        {"one in place", [](FTItemList& l, ItemVector& v, const ItemVector& p) { l.push_back(p[0]); v.push_back(p[0]); }},
        {"second moves to the heap", [](FTItemList& l, ItemVector& v, const ItemVector& p) {
             l.push_back(p[0]); l.push_back(p[1]);
             v.push_back(p[0]); v.push_back(p[1]);
         }},
        {"insert at the front of one", [](FTItemList& l, ItemVector& v, const ItemVector& p) {
             l.push_back(p[0]); l.insert(l.begin(), p[1]);
             v.push_back(p[0]); v.insert(v.begin(), p[1]);
         }},
        {"insert a range in the middle", [](FTItemList& l, ItemVector& v, const ItemVector& p) {
             l = ItemVector{p[0], p[1]}; v = {p[0], p[1]};
             // Four items go between the two already there: p0, p2, p3, p4, p5, p1.
             l.insert(l.begin() + 1, p.begin() + 2, p.end());
             v.insert(v.begin() + 1, p.begin() + 2, p.end());
         }},
        {"insert its own items", [](FTItemList& l, ItemVector& v, const ItemVector& p) {
             l = ItemVector{p[0], p[1], p[2]}; v = {p[0], p[1], p[2]};
             // The source range lies in the list being changed, so insert must not read items it
             // has already moved or released. From 0, 1, 2 the result is 0, 0, 1, 2, 1, 2.
             // std::vector forbids a range of its own iterators, hence the copy below.
             l.insert(l.begin() + 1, l.begin(), l.end());
             const ItemVector before = v;
             v.insert(v.begin() + 1, before.begin(), before.end());
         }},
        {"push back its own last item", [](FTItemList& l, ItemVector& v, const ItemVector& p) {
             // The argument refers to an item inside the list while the push makes the list grow
             // from one item to two, so the item has to survive that move.
             l.push_back(p[3]); l.push_back(l.back());
             v.push_back(p[3]); v.push_back(p[3]);
         }},
        {"erase a range, then one", [](FTItemList& l, ItemVector& v, const ItemVector& p) {
             l = p; v = p;
             // Erasing positions 1 to 3 of six leaves p0, p4, p5; erasing the front then leaves
             // p4, p5.
             l.erase(l.begin() + 1, l.begin() + 4); v.erase(v.begin() + 1, v.begin() + 4);
             l.erase(l.begin()); v.erase(v.begin());
         }},
        {"erase down to one, then add", [](FTItemList& l, ItemVector& v, const ItemVector& p) {
             l = p; v = p;
             // Goes from six items back to one and then to two, so a list that has shrunk must
             // still be able to grow.
             l.erase(l.begin() + 1, l.end()); v.erase(v.begin() + 1, v.end());
             l.push_back(p[5]); v.push_back(p[5]);
         }},
        {"resize, pop and clear", [](FTItemList& l, ItemVector& v, const ItemVector& p) {
             l = p; v = p;
             l.resize(2); v.resize(2);
             l.pop_back(); v.pop_back();
             // Growing from one item to three adds null pointers. Only the state after the whole
             // change is compared, so this step shows up through the clear and push that follow
             // and through the holder counts.
             l.resize(3); v.resize(3);
             l.clear(); v.clear();
             l.push_back(p[4]); v.push_back(p[4]);
         }},
        {"erase_if", [](FTItemList& l, ItemVector& v, const ItemVector& p) {
             l = p; v = p;
             // An item is odd by its place in the pool, so p1, p3 and p5 go, which is the count of
             // 3 expected below.
             const auto odd = [&](const ListItem& item) { return (std::find(p.begin(), p.end(), item) - p.begin()) % 2 == 1; };
             EXPECT_EQ(erase_if(l, odd), 3u);
             std::erase_if(v, odd);
         }},
        {"moved from a list of one", [](FTItemList& l, ItemVector& v, const ItemVector& p) {
             FTItemList other;
             other.push_back(p[2]);
             l = std::move(other);
             // The source must be empty after the move: an item left behind would be held by both
             // lists.
             EXPECT_TRUE(other.empty());
             v = {p[2]};
         }},
        {"copied and swapped", [](FTItemList& l, ItemVector& v, const ItemVector& p) {
             // Swaps a list of six with a list of one, so the two ways of holding items trade
             // places. The copy in many keeps its own six until the end of the change.
             FTItemList many(p), one{p[1]};
             l = many;
             l.swap(one);
             EXPECT_EQ(ItemVector(one), p);
             v = {p[1]};
         }},
    };
    for (const auto& c : cases) {
        {
            // This scope ends before the counts are read, as list and expected each hold
            // references of their own while they live.
            FTItemList list;
            ItemVector expected;
            c.change(list, expected, pool);
            expectSameItems(list, expected, c.name);
        }
        for (const auto& item : pool) EXPECT_EQ(item.use_count(), 1) << c.name << ": an item is still held";
    }
}

TEST_F(FTFixture, ItemListMatchesAVectorUnderRandomChanges) {
    ItemVector pool;
    for (int i = 0; i < 8; ++i) pool.push_back(std::make_shared<FTObject>(&mControl, true));
    // The fixed seed gives the same sequence on every run, so a failing step number can be
    // reproduced.
    std::mt19937 random(49);
    {
        FTItemList list;
        ItemVector expected;
        for (int step = 0; step < 4000; ++step) {
            const ListItem& item = pool[random() % pool.size()];
            // A position from 0 up to and including the size. The size itself is valid for an
            // insert, which then appends, but not for an erase.
            const size_t at = expected.empty() ? 0 : random() % (expected.size() + 1);
            switch (random() % 5) {
            // Two of the five draws insert and one pushes, against one that erases, so the list
            // tends to grow until the default branch cuts it back.
            case 0:
            case 1:
                list.insert(list.begin() + at, item);
                expected.insert(expected.begin() + at, item);
                break;
            case 2:
                list.push_back(item);
                expected.push_back(item);
                break;
            case 3:
                if (at < expected.size()) {
                    list.erase(list.begin() + at);
                    expected.erase(expected.begin() + at);
                }
                break;
            default:
                // Past twelve items the list is cut to one, so the run keeps crossing between one
                // item and many instead of only growing.
                if (expected.size() > 12) {
                    list.resize(1);
                    expected.resize(1);
                }
            }
            // Fatal, because after the first difference every later step would start from unequal
            // lists.
            ASSERT_EQ(ItemVector(list), expected) << "step " << step;
        }
    }
    for (const auto& item : pool) EXPECT_EQ(item.use_count(), 1);
}

// Runs keep their drawn place nowhere (text is found by position); pictures keep theirs,
// and a copy keeps its own.
TEST_F(FTFixture, OnlyPicturesRememberWhereTheyWereDrawn) {
    QImage canvasImage(200, 100, QImage::Format_ARGB32);
    FTGraphics g(canvasImage);
    FTStyleRun run(&mControl, QStringLiteral("word"), true, -1);
    run.drawForeground(g, 2, 30, 40, 0, 200, 0, 0, false, 1.0);
    FTInt page = 0, x = 0, y = 0;
    run.getLastDrawnCoordinates(page, x, y);
    // The run was drawn on page 2 at 30, 40, yet it reports the same values as a picture that has
    // not been drawn, as the copy below shows.
    EXPECT_EQ((std::array<FTInt, 3>{page, x, y}), (std::array<FTInt, 3>{0, -11, 0}));
    EXPECT_EQ(run.extras(), FTObject::Extras()) << "a drawn run keeps no extras";

    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::red);
    FTPicture picture(&mControl, image, true, false);
    picture.drawForeground(g, 2, 30, 40, 0, 200, 0, 0, false, 1.0);
    picture.getLastDrawnCoordinates(page, x, y);
    EXPECT_EQ((std::array<FTInt, 3>{page, x, y}), (std::array<FTInt, 3>{2, 30, 40}));
    const auto copy = std::dynamic_pointer_cast<FTPicture>(picture.clone());
    ASSERT_TRUE(copy);
    copy->getLastDrawnCoordinates(page, x, y);
    // The clone starts as undrawn and does not take over the 2, 30, 40 of its source.
    EXPECT_EQ((std::array<FTInt, 3>{page, x, y}), (std::array<FTInt, 3>{0, -11, 0}));
}

// Font names are numbered once for the program: equal names share a number, each run
// keeps its own after another run changes font, and a run's saved named style stays its own.
TEST_F(FTFixture, RunsSharingAFontNameStayApartWhenOneChanges) {
    FTStyleRun a(&mControl, QStringLiteral("a"), true, -1), b(&mControl, QStringLiteral("b"), true, -1);
    a.setFont(QStringLiteral("Courier New"));
    b.setFont(QStringLiteral("Courier New"));
    // Compares the stored font numbers, not the names: two runs given the same name separately
    // must get the same number.
    EXPECT_TRUE(a.mfont == b.mfont);
    b.setFont(QStringLiteral("Times New Roman"));
    EXPECT_EQ(a.font(), QStringLiteral("Courier New"));
    EXPECT_EQ(b.font(), QStringLiteral("Times New Roman"));
    a.setFont(QStringLiteral("Times New Roman"));
    EXPECT_TRUE(a.mfont == b.mfont);
    // A name of blanks only falls back to Arial, and b, which shared a's number until now, keeps
    // its font.
    a.changeFont(QStringLiteral("  "));
    EXPECT_EQ(a.font(), QStringLiteral("Arial"));
    EXPECT_EQ(b.font(), QStringLiteral("Times New Roman"));

    a.setFontSize(14);
    a.saveDefaultCharacterStyle();
    a.setText(QStringLiteral("new text"), -1);  // the text's caches go, the saved style stays
    ASSERT_TRUE(a.defaultCharacterStyle());
    EXPECT_EQ(a.defaultCharacterStyle()->getFontSize(), 14);
    EXPECT_EQ(b.defaultCharacterStyle(), nullptr);
}

// The run's flags and script level share one byte and the colour's transparency lives with
// the extras: each reads back as set, a clone keeps them, and none disturbs another.
TEST_F(FTFixture, PackedRunFieldsReadBackAndCopyAsSet) {
    struct Case {
        const char* name;
        std::int8_t script;
        bool bold, italic, misspelled, underline, strikeThrough;
        double opacity;
    };
    const std::vector<Case> cases = {
        {"plain", 0, false, false, false, false, false, 0.0},
        {"lowered, bold", -1, true, false, false, false, false, 0.0},
        {"raised, italic, underlined", 1, false, true, false, true, false, 12.5},
        {"lowered, everything", -1, true, true, true, true, true, 100.0},
    };
    for (const auto& c : cases) {
        FTStyleRun run(&mControl, QStringLiteral("x"), true, -1);
        // All the fields are set before any is read, so a write that spilled into a neighbouring
        // flag would show in the checks below.
        run.scriptLevel = c.script;
        run.bold = c.bold;
        run.italic = c.italic;
        run.misspelled = c.misspelled;
        run.underline = c.underline;
        run.strikeThrough = c.strikeThrough;
        run.changeOpacity(c.opacity);
        const auto copy = std::dynamic_pointer_cast<FTStyleRun>(run.clone());
        ASSERT_TRUE(copy);
        for (const FTStyleRun* r : {&run, copy.get()}) {
            EXPECT_EQ(r->scriptLevel, c.script) << c.name;
            EXPECT_EQ(r->bold, c.bold) << c.name;
            EXPECT_EQ(r->italic, c.italic) << c.name;
            EXPECT_EQ(r->underline, c.underline) << c.name;
            EXPECT_EQ(r->strikeThrough, c.strikeThrough) << c.name;
            EXPECT_EQ(r->colorOpacity(), c.opacity) << c.name;
            EXPECT_EQ(r->getText(false), QStringLiteral("x")) << c.name;
        }
        // Checked on the run alone, outside the loop over run and clone.
        EXPECT_EQ(run.misspelled, c.misspelled) << c.name;
        // The extras must equal the default ones exactly when the opacity is 0.0; 12.5 and 100.0
        // both need them.
        EXPECT_EQ(run.extras() == FTObject::Extras(), c.opacity == 0.0) << c.name << ": extras only when transparent";
    }
}

// The marks of paragraphs waiting for layout move with the list: put in before, taken out
// before or among them, set aside and listed again; a move past the highest one changes
// nothing.
TEST(IndexSet, IndexesMoveWithTheParagraphsTheyName) {
    const auto of = [](std::initializer_list<FTInt> indexes) {
        FTIndexSet set;
        for (const FTInt i : indexes) set.insert(i);
        return set;
    };
    // Every case starts from 0, 2, 3, 7, 9. An insertion moves the index at its position too: two
    // at 3 turn 3, 7, 9 into 5, 9, 11. A removal drops the indexes it covers and lowers those
    // after it: one at 3 drops 3 and gives 6, 8, while three at 4 cover no listed index and turn
    // 7, 9 into 4, 6.
    const struct {
        const char* name;
        std::function<void(FTIndexSet&)> change;
        std::vector<FTInt> expected;
    } cases[] = {
        {"two put in at 3", [](FTIndexSet& s) { s.insertedAt(3, 2); }, {0, 2, 5, 9, 11}},
        {"one put in at the start", [](FTIndexSet& s) { s.insertedAt(0, 1); }, {1, 3, 4, 8, 10}},
        {"put in past the highest", [](FTIndexSet& s) { s.insertedAt(10, 5); }, {0, 2, 3, 7, 9}},
        {"one taken out among them", [](FTIndexSet& s) { s.removedAt(3, 1); }, {0, 2, 6, 8}},
        {"three taken out before two", [](FTIndexSet& s) { s.removedAt(4, 3); }, {0, 2, 3, 4, 6}},
        {"taken out past the highest", [](FTIndexSet& s) { s.removedAt(10, 2); }, {0, 2, 3, 7, 9}},
        {"set aside from 3 and listed again 4 on",
         [](FTIndexSet& s) {
             // takeFrom removes the indexes from 3 up and returns them in ascending order. The
             // check for 7 has to come before the loop, which lists 7 again as 3 + 4.
             const std::vector<FTInt> taken = s.takeFrom(3);
             EXPECT_EQ(taken, (std::vector<FTInt>{3, 7, 9}));
             EXPECT_FALSE(s.contains(7));
             for (const FTInt i : taken) s.insert(i + 4);
         },
         {0, 2, 7, 11, 13}},
    };
    for (const auto& c : cases) {
        // The indexes are given out of order, so the order of ascending() must come from the set.
        FTIndexSet set = of({9, 2, 7, 0, 3});
        c.change(set);
        EXPECT_EQ(set.ascending(), c.expected) << c.name;
        for (const FTInt i : c.expected) EXPECT_TRUE(set.contains(i)) << c.name << " " << i;
        // contains() above finds only missing indexes; the size also catches one left over.
        EXPECT_EQ(set.size(), c.expected.size()) << c.name;
    }
}

// Copies of a list share its vector until one of them changes: the others keep reading it.
TEST(LazyList, CopiesShareTheVectorUntilOneChanges) {
    FTLazyList<int> a{1, 2, 3};
    FTLazyList<int> b = a;
    EXPECT_TRUE(b.shares(a));
    EXPECT_EQ(&b.get(), &a.get());
    b.push_back(4);
    EXPECT_FALSE(b.shares(a));
    EXPECT_EQ(a.get(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(b.get(), (std::vector<int>{1, 2, 3, 4}));
    FTLazyList<int> c = a;
    c.clear();  // lets go of the shared vector, which stays whole for a
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(a.size(), 3u);
    FTLazyList<int> d = a;
    // d shares a's vector when this statement begins, so the erase has to land at the same place
    // in a copy of d's own: d becomes 1, 3 and a keeps all three.
    d.erase(d.begin() + 1);
    EXPECT_EQ(d.get(), (std::vector<int>{1, 3}));
    EXPECT_EQ(a.get(), (std::vector<int>{1, 2, 3}));
    d.insert(d.begin() + 1, 5);
    EXPECT_EQ(d.get(), (std::vector<int>{1, 5, 3}));
    // Its own vector stays the same object when cleared: references to it hold.
    const std::vector<int>& own = d.get();
    // Unlike c above, d is here the sole owner of its vector, so it is emptied in place and not
    // let go.
    d.clear();
    EXPECT_EQ(&d.get(), &own);
}
