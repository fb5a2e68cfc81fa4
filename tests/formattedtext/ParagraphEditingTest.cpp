// Paragraph editing: which run receives typed text, tabs and objects at a caret offset,
// deletion by position, text by range, pictures and the picture lookups.

#include "FTTestSupport.h"
#include "formattedtext/FTMarker.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTTab.h"

namespace {

// These tests edit paragraphs assembled item by item and compare the resulting item lists, so that
// they show which item took the text and where runs were split or created. Two ways of counting
// meet here. Insertions take a caret offset, the number of characters in front of the caret,
// starting at 0. Deletions, text ranges and item starts use character positions from 1, with both
// ends included. Tabs and pictures take one position each but cannot hold text, so typing beside
// them needs a neighbouring or a new run.
class ParagraphEditing : public FTFixture {
protected:
    // Bold serves as a tracer: the flag on the run that holds typed text tells which neighbour its
    // style came from.
    std::shared_ptr<FTStyleRun> boldRun(const QString& text) {
        auto r = run(text);
        r->bold = true;
        return r;
    }
    std::shared_ptr<FTStyleRun> link(const QString& text) {
        auto r = run(text);
        r->editExtras().HyperLink = QStringLiteral("https://example.org");
        return r;
    }
    // The items as texts: a run's text, "\t" for a tab, "P" for a picture, "M" a marker.
    static QStringList items(const FTParagraph& p) {
        QStringList out;
        for (const auto& item : p.items) {
            // Pictures and markers are recognised by type before getText() is asked, because a
            // picture would read as a space there and look like a run holding one.
            if (dynamic_cast<FTPicture*>(item.get())) out << QStringLiteral("P");
            else if (dynamic_cast<FTMarker*>(item.get())) out << QStringLiteral("M");
            else out << item->getText(false);
        }
        return out;
    }
    // The cast to a reference throws std::bad_cast when the item is not a run. The index is not
    // checked, so it must lie within the list.
    static FTStyleRun& runAt(const FTParagraph& p, FTInt i) { return dynamic_cast<FTStyleRun&>(*p.items[size_t(i)]); }
};

}  // namespace

// ---- typing -----------------------------------------------------------------------------------------

TEST_F(ParagraphEditing, TypingIntoAnEmptyParagraphKeepsItsRun) {
    auto p = paragraphOf({boldRun(QString())});
    const auto only = p->getItem(0);
    p->insertString(0, QStringLiteral("hello"));
    EXPECT_EQ(p->getText(false), QStringLiteral("hello"));
    // The pointer comparison shows that the text went into the existing run, which is how its bold
    // setting survives.
    EXPECT_EQ(p->getItem(0), only);
    EXPECT_TRUE(runAt(*p, 0).bold);
    EXPECT_TRUE(p->isDirty());
}

TEST_F(ParagraphEditing, TypedTextJoinsTheRunBeforeTheCaret) {
    struct Case {
        FTInt offset;
        QStringList after;
    };
    // Offset 2 lies on the border between the two runs, offset 3 behind the "c" inside the second
    // one.
    const Case cases[] = {
        {2, {QStringLiteral("abX"), QStringLiteral("cd")}},  // at the border: the first run
        {0, {QStringLiteral("Xab"), QStringLiteral("cd")}},  // at the start: the first run
        {3, {QStringLiteral("ab"), QStringLiteral("cXd")}},
    };
    for (const auto& c : cases) {
        // Built anew for each case, since the insertion changes the paragraph.
        auto p = paragraphOf({run(QStringLiteral("ab")), boldRun(QStringLiteral("cd"))});
        p->insertString(c.offset, QStringLiteral("X"));
        EXPECT_EQ(items(*p), c.after) << c.offset;
    }
    // An empty run right after the caret's character wins.
    auto p = paragraphOf({run(QStringLiteral("ab")), boldRun(QString()), run(QStringLiteral("cd"))});
    // Three runs meet at offset 2: "ab" ends there, the empty one sits there and "cd" begins
    // there. The empty one takes the text, so "X" comes out bold.
    p->insertString(2, QStringLiteral("X"));
    EXPECT_EQ(items(*p), (QStringList{QStringLiteral("ab"), QStringLiteral("X"), QStringLiteral("cd")}));
    EXPECT_TRUE(runAt(*p, 1).bold);
}

TEST_F(ParagraphEditing, TypingNextToTabsAndPictures) {
    auto trailing = paragraphOf({boldRun(QStringLiteral("ab")), tab()});
    // Offset 3 is behind "ab" and the tab. The tab cannot take text and no run follows, so one is
    // appended, and the bold of "ab" does not carry across the tab.
    trailing->insertString(3, QStringLiteral("X"));
    EXPECT_EQ(items(*trailing), (QStringList{QStringLiteral("ab"), QStringLiteral("\t"), QStringLiteral("X")}));
    EXPECT_FALSE(runAt(*trailing, 2).bold);  // a fresh run without attributes of its own

    auto twoTabs = paragraphOf({tab(), tab()});
    // Neither neighbour can hold text, so a run is created between the two tabs.
    twoTabs->insertString(1, QStringLiteral("X"));
    EXPECT_EQ(items(*twoTabs), (QStringList{QStringLiteral("\t"), QStringLiteral("X"), QStringLiteral("\t")}));

    auto afterPicture = paragraphOf({picture(), boldRun(QStringLiteral("cd"))});
    // The item before the caret is a picture, so the text goes to the front of the run behind it
    // and no new item appears.
    afterPicture->insertString(1, QStringLiteral("X"));
    EXPECT_EQ(items(*afterPicture), (QStringList{QStringLiteral("P"), QStringLiteral("Xcd")}));

    // At offset 0 in front of a leading tab the text stays in front of it.
    auto leading = paragraphOf({tab(), run(QStringLiteral("cd"))});
    leading->insertString(0, QStringLiteral("X"));
    // Just the joined text is compared, which leaves open which item holds the "X".
    EXPECT_EQ(leading->getText(false), QStringLiteral("X\tcd"));
}

TEST_F(ParagraphEditing, TypingAtTheEdgesOfAHyperlink) {
    auto followed = paragraphOf({link(QStringLiteral("abc")), boldRun(QStringLiteral("de"))});
    // Offset 3 ends the link and begins the bold run. The text joins neither: it gets a run of its
    // own that takes the bold from the following run and carries no link.
    followed->insertString(3, QStringLiteral("X"));
    EXPECT_EQ(items(*followed), (QStringList{QStringLiteral("abc"), QStringLiteral("X"), QStringLiteral("de")}));
    EXPECT_TRUE(runAt(*followed, 1).bold);
    EXPECT_FALSE(runAt(*followed, 1).isHyperlink());

    auto atEnd = paragraphOf({link(QStringLiteral("abc"))});
    // With nothing behind the link, typing at its end still leaves it: a separate run without the
    // link is appended.
    atEnd->insertString(3, QStringLiteral("X"));
    EXPECT_EQ(items(*atEnd), (QStringList{QStringLiteral("abc"), QStringLiteral("X")}));
    EXPECT_FALSE(runAt(*atEnd, 1).isHyperlink());

    // After the first character the caret is inside the link: the text joins it, where
    // the caret is.
    auto inside = paragraphOf({link(QStringLiteral("abc"))});
    inside->insertString(1, QStringLiteral("X"));
    EXPECT_EQ(items(*inside), QStringList{QStringLiteral("aXbc")});

    // In front of a link the text stays in front, without the link.
    auto before = paragraphOf({link(QStringLiteral("abc"))});
    before->insertString(0, QStringLiteral("X"));
    EXPECT_EQ(items(*before), (QStringList{QStringLiteral("X"), QStringLiteral("abc")}));
    EXPECT_FALSE(runAt(*before, 0).isHyperlink());

    auto twoLinks = paragraphOf({link(QStringLiteral("ab")), link(QStringLiteral("cd"))});
    // Between two links the ordinary border rule holds: the text joins the run before the caret,
    // and so becomes part of the first link.
    twoLinks->insertString(2, QStringLiteral("X"));
    EXPECT_EQ(items(*twoLinks), (QStringList{QStringLiteral("abX"), QStringLiteral("cd")}));
}

TEST_F(ParagraphEditing, TabsSplitRunsAndContinueTheirStyle) {
    auto p = paragraphOf({boldRun(QStringLiteral("abcd"))});
    // The bold run is cut in two and an empty bold run is placed behind the tab. Without that run,
    // text typed there would join "cd" instead of having a run of its own.
    p->insertTabCharacter(2);
    EXPECT_EQ(items(*p), (QStringList{QStringLiteral("ab"), QStringLiteral("\t"), QString(), QStringLiteral("cd")}));
    EXPECT_TRUE(runAt(*p, 2).bold);
    p->updatePositions(false);
    // Offset 3 lies behind "ab" and the tab, where the empty run and "cd" both begin; the empty
    // one wins.
    p->insertString(3, QStringLiteral("X"));  // typing after the tab lands in the empty run
    EXPECT_EQ(p->getText(false), QStringLiteral("ab\tXcd"));
    EXPECT_EQ(runAt(*p, 2).text, QStringLiteral("X"));

    auto trailing = paragraphOf({run(QStringLiteral("a")), picture()});
    // At the end of the paragraph the tab also brings an empty run with it, so that a run follows
    // for later typing.
    trailing->insertTabCharacter(2);
    EXPECT_EQ(items(*trailing), (QStringList{QStringLiteral("a"), QStringLiteral("P"), QStringLiteral("\t"), QString()}));
}

// A tab renumbers only the items it touches and moves those after it: every item's start
// and the length stay what numbering the whole paragraph gives, wherever the tab goes.
TEST_F(ParagraphEditing, TabsKeepEveryItemNumbered) {
    // Copies the start positions, so that the numbering can be compared after the items have been
    // renumbered.
    const auto starts = [](const FTParagraph& p) {
        std::vector<FTInt> out;
        for (const auto& item : p.items) out.push_back(item->getStartPosition());
        return out;
    };
    struct Case {
        const char* name;
        // An offset counts against the text as the earlier tabs left it. In "at the ends" the
        // paragraph begins with 7 characters, the first tab makes it 8, and so offset 8 is its
        // end.
        std::vector<FTInt> offsets;  // caret offsets, one tab each, in turn
        QString text;                // "abcd ef" with the picture between, and the tabs
    };
    // Traced for "inside runs": a tab at 2 gives "ab\tcd ef", one at 4 gives "ab\tc\td ef", and
    // one at 1 gives "a\tb\tc\td ef".
    const Case cases[] = {
        {"inside runs", {2, 4, 1}, QStringLiteral("a\tb\tc\td ef")},
        {"at the ends", {0, 8, 0}, QStringLiteral("\t\tabcd ef\t")},
        {"beside the picture", {4, 6}, QStringLiteral("abcd\t \tef")},
        {"tab after tab", {2, 3, 4}, QStringLiteral("ab\t\t\tcd ef")},
    };
    for (const Case& c : cases) {
        auto p = paragraphOf({run(QStringLiteral("ab")), boldRun(QStringLiteral("cd")), picture(), run(QStringLiteral("ef"))});
        // Numbering the whole paragraph once gives the first tab correct positions to build on.
        p->updatePositions(true);
        for (const FTInt offset : c.offsets) {
            p->insertTabCharacter(offset);
            p->updatePositions(false);
            // The starts and the length are saved before updatePositions(true) numbers everything
            // afresh; read later, they would be compared with themselves.
            const auto kept = starts(*p);
            const FTInt length = p->getLength();
            p->updatePositions(true);
            EXPECT_EQ(kept, starts(*p)) << c.name << " at " << offset;
            EXPECT_EQ(length, p->getLength()) << c.name << " at " << offset;
        }
        EXPECT_EQ(p->getText(false), c.text) << c.name;  // the picture reads as a space
    }
}

TEST_F(ParagraphEditing, ObjectsGoBetweenTheHalvesOfARun) {
    auto p = paragraphOf({run(QStringLiteral("abcd"))});
    // Both objects go in at the cut in the order given. "cd" follows them directly, without the
    // empty run that insertTabCharacter() adds.
    p->insertObjects(2, {tab(), picture()});
    EXPECT_EQ(items(*p), (QStringList{QStringLiteral("ab"), QStringLiteral("\t"), QStringLiteral("P"), QStringLiteral("cd")}));

    auto trailing = paragraphOf({run(QStringLiteral("ab")), tab()});
    // Behind the trailing tab there is no run to split, so an empty one is appended after the
    // picture.
    trailing->insertObjects(3, {picture()});
    EXPECT_EQ(items(*trailing), (QStringList{QStringLiteral("ab"), QStringLiteral("\t"), QStringLiteral("P"), QString()}));

    mControl.AllowPictures = false;
    auto bare = mDoc->addNewParagraph();
    bare->clearItems(-1);
    // Both pictures are refused, yet the paragraph does not end up without items: it holds one
    // empty run.
    bare->insertObjects(0, {picture(), picture()});
    EXPECT_EQ(items(*bare), QStringList{QString()});
    bare->insertObject(0, picture(), true);
    EXPECT_EQ(bare->getItemCount(), 1);
    // The first argument is an item index and not a caret offset: the paragraph has no characters,
    // but index 1 is valid behind its empty run. That run takes no position, so the tab starts at
    // 1.
    bare->insertObject(1, tab(), true);
    EXPECT_EQ(bare->getItem(1)->getStartPosition(), 1);
}

// ---- deleting and reading ----------------------------------------------------------------------------

TEST_F(ParagraphEditing, DeletingOneCharacter) {
    auto p = paragraphOf({run(QStringLiteral("a")), tab(), picture(), run(QStringLiteral("bc"))});
    // Positions are "a" 1, tab 2, picture 3 and "bc" 4 to 5. Removing the tab moves the picture to
    // 2, which is why the same call then removes the picture.
    p->deleteCharacter(2);
    EXPECT_EQ(items(*p), (QStringList{QStringLiteral("a"), QStringLiteral("P"), QStringLiteral("bc")}));
    p->deleteCharacter(2);
    EXPECT_EQ(items(*p), (QStringList{QStringLiteral("a"), QStringLiteral("bc")}));
    // A run that loses its last character stays as an empty run, while a tab or picture disappears
    // as an item. The two plain runs are not merged either.
    p->deleteCharacter(1);
    EXPECT_EQ(items(*p), (QStringList{QString(), QStringLiteral("bc")}));
    p->deleteCharacter(99);  // past the end: the last character
    EXPECT_EQ(p->getText(false), QStringLiteral("b"));
}

TEST_F(ParagraphEditing, DeletingRanges) {
    auto p = paragraphOf({run(QStringLiteral("abc")), boldRun(QStringLiteral("def")), run(QStringLiteral("ghi"))});
    // The runs cover 1 to 3, 4 to 6 and 7 to 9. Deleting 2 to 8 trims the outer two to "a" and "i"
    // and removes the middle run altogether.
    p->deleteSegment(2, 8);
    EXPECT_EQ(items(*p), (QStringList{QStringLiteral("a"), QStringLiteral("i")}));

    auto t = paragraphOf({run(QStringLiteral("ab")), tab(), run(QStringLiteral("c"))});
    // Equal ends mean one character, here the tab at position 3.
    t->deleteSegment(3, 3);
    EXPECT_EQ(items(*t), (QStringList{QStringLiteral("ab"), QStringLiteral("c")}));

    mControl.SpellCheckWhileTyping = true;
    auto all = paragraphOf({run(QStringLiteral("xyz"))});
    all->spellingDirty = true;
    // Both ends lie outside the text and are drawn in to it, so everything goes. With no text left
    // there is nothing to check, and the raised spelling flag comes down.
    all->deleteSegment(0, 9);
    EXPECT_EQ(all->getLength(), 0);
    EXPECT_FALSE(all->isSpellingDirty());
}

TEST_F(ParagraphEditing, TextWholeAndByRange) {
    auto p = paragraphOf({run(QStringLiteral("ab")), picture(), tab(), run(QStringLiteral("cd"))});
    EXPECT_EQ(p->getText(false), QStringLiteral("ab \tcd"));
    // The flag decides only how a picture reads, as a space or as a null character. Either way it
    // is one character, so the positions of the rest agree.
    EXPECT_EQ(p->getText(true), QStringLiteral("ab") + QChar(0) + QStringLiteral("\tcd"));
    p->items.front()->reset();
    dynamic_cast<FTStyleRun&>(*p->items.front()).text = QStringLiteral("zz");  // behind the cache's back
    EXPECT_EQ(p->getText(false), QStringLiteral("ab \tcd"));                     // still the cached text
    // Writing to the run's text directly does not tell the paragraph anything. Until makeDirty()
    // is called, getText() returns the text it had kept.
    p->makeDirty();
    EXPECT_EQ(p->getText(false), QStringLiteral("zz \tcd"));

    // In "zz \tcd" the picture is position 3 and the tab 4. The end at 99 is cut back to the last
    // character.
    EXPECT_EQ(p->getText(2, 99), QStringLiteral("z \tcd"));
    // A tab at either end of a range stays a tab: copying a selection keeps its text.
    EXPECT_EQ(p->getText(4, 5), QStringLiteral("\tc"));
    EXPECT_EQ(p->getText(1, 4), QStringLiteral("zz \t"));
    EXPECT_EQ(p->getText(4, 4), QStringLiteral("\t"));
}

// ---- pictures ------------------------------------------------------------------------------------------

TEST_F(ParagraphEditing, PicturesAtACaretOffset) {
    struct Case {
        // A function instead of a finished paragraph, so that each paragraph is built when its
        // case runs.
        std::function<std::shared_ptr<FTParagraph>()> make;
        FTInt offset;
        QStringList after;
    };
    // Inside a run the picture goes into the cut, and at the end of "ab" it is simply appended. At
    // offset 0 of "ab" the cut leaves an empty run in front. Where the caret touches no run, as
    // between two tabs or beside pictures, an empty run is placed behind the new picture.
    const Case cases[] = {
        {[&] { return paragraphOf({run(QStringLiteral("abcd"))}); }, 2,
         {QStringLiteral("ab"), QStringLiteral("P"), QStringLiteral("cd")}},
        {[&] { return paragraphOf({run(QStringLiteral("ab"))}); }, 2, {QStringLiteral("ab"), QStringLiteral("P")}},
        {[&] { return paragraphOf({picture(), picture()}); }, 1,
         {QStringLiteral("P"), QStringLiteral("P"), QString(), QStringLiteral("P")}},
        {[&] { return paragraphOf({tab(), tab()}); }, 1,
         {QStringLiteral("\t"), QStringLiteral("P"), QString(), QStringLiteral("\t")}},
        {[&] { return paragraphOf({run(QStringLiteral("a")), picture()}); }, 2,
         {QStringLiteral("a"), QStringLiteral("P"), QStringLiteral("P"), QString()}},
        {[&] { return paragraphOf({run(QStringLiteral("ab"))}); }, 0, {QString(), QStringLiteral("P"), QStringLiteral("ab")}},
        {[&] { return paragraphOf({picture()}); }, 0, {QStringLiteral("P"), QString(), QStringLiteral("P")}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto p = cases[i].make();
        auto pic = picture();
        p->insertPicture(cases[i].offset, pic);
        EXPECT_EQ(items(*p), cases[i].after) << i;
        EXPECT_TRUE(p->containsPicture(*pic)) << i;
        // The search starts at the caret offset so that it skips older pictures in front: with
        // pictures on both sides of offset 1, it finds the new one at index 1. Adding 1 turns the
        // index into a position.
        EXPECT_EQ(pic->getStartPosition(), p->getText(true).indexOf(QChar(0), cases[i].offset) + 1) << i;
    }
    mControl.AllowPictures = false;
    auto refused = paragraphOf({run(QStringLiteral("ab"))});
    // The refusal comes without side effects: although the caret is inside the run, "ab" is not
    // split.
    refused->insertPicture(1, picture());
    EXPECT_EQ(items(*refused), QStringList{QStringLiteral("ab")});
}

TEST_F(ParagraphEditing, FindingPictures) {
    auto pic = picture();
    auto p = paragraphOf({pic, run(QStringLiteral("ab")), picture()});
    EXPECT_TRUE(p->isOffsetPicture(0));
    EXPECT_FALSE(p->isOffsetPicture(2));
    // Despite its name, the result is a position counted from 1: the first item gives 1, whereas
    // isOffsetPicture() above takes 0 for the same picture.
    EXPECT_EQ(p->findOffsetOfPicture(*pic), 1);
    auto twin = std::static_pointer_cast<FTPicture>(pic->clone());  // same id, another object
    // containsPicture() compares ids and so accepts the clone; findOffsetOfPicture() looks for the
    // object itself and gives -1.
    EXPECT_TRUE(p->containsPicture(*twin));
    EXPECT_EQ(p->findOffsetOfPicture(*twin), -1);
    EXPECT_EQ(p->findPictureItem(1), 0);  // at the border: the earlier item
    EXPECT_EQ(p->findPictureItem(2), 1);
    // An offset beyond the text gives 3, the number of items, so the result must be checked before
    // it is used as an index.
    EXPECT_EQ(p->findPictureItem(9), 3);

    // By a display point: the last drawn place is the picture's bottom-left corner.
    pic->setLastDrawnCoordinates(pic->lastDrawnPage(), 100, 60);
    // The point lies 5 to the right of the corner and 5 above it, inside the picture; 95 in the
    // next check is left of its edge.
    EXPECT_EQ(p->findPictureItem(105, 55), pic);
    EXPECT_EQ(p->findPictureItem(95, 55), nullptr);
    mControl.yDisplayPosition = 20;
    // The view is scrolled by 20, so the display height 35 plus 20 is again 55 in the coordinates
    // the picture was drawn at.
    EXPECT_EQ(p->findPictureItem(105, 35), pic);

    auto second = std::static_pointer_cast<FTPicture>(p->getItem(2));
    pic->setResizeMode(true);
    second->setResizeMode(true);
    // With two pictures in resize mode, the first in item order is returned.
    EXPECT_EQ(p->hasResizeModePicture(), pic);
    p->deselectResizePictures();
    EXPECT_EQ(p->hasResizeModePicture(), nullptr);
    EXPECT_FALSE(second->isResizeMode());
}

TEST_F(ParagraphEditing, LeftOversOfASplit) {
    auto p = paragraphOf({boldRun(QStringLiteral("Hello"))});
    // Position 3 is the first character taken: "llo" is returned and the paragraph keeps "He".
    auto tail = p->getLeftOvers(3);
    ASSERT_EQ(tail.size(), 1u);
    EXPECT_EQ(tail[0]->getText(false), QStringLiteral("llo"));
    EXPECT_EQ(p->getText(false), QStringLiteral("He"));
    // Now nothing lies at or after position 3. The result still holds one item, an empty run with
    // the bold of the last run, so a caller can carry on in the same style.
    auto none = p->getLeftOvers(3);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0]->getLength(), 0);
    EXPECT_TRUE(dynamic_cast<FTStyleRun&>(*none[0]).bold);
    EXPECT_EQ(p->getText(false), QStringLiteral("He"));
}
