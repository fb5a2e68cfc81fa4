// The normal form of a paragraph's items, fitting pictures to the page's text area, and
// splitting a paragraph at a position.

#include "LayoutSupport.h"

#include "formattedtext/FTMarker.h"

namespace {

// Builds paragraphs by hand, item by item, and checks what optimizing, picture fitting and
// splitting leave behind. Most cases are rows of a table: the row's items go into an empty
// paragraph through addObjectFast, the operation runs, and shape turns the result into a short
// string to compare. Brackets in that string keep neighbouring runs apart, so "[ab][cd]" and
// "[abcd]" differ although their text is the same. The items in a row are shared objects which the
// operations change, so each row serves for one pass only.
class NormalForm : public LayoutFixture {
protected:
    // A bold run; an empty run marked to stay.
    std::shared_ptr<FTStyleRun> bold(const QString& text) { return styled(text, true, false); }
    std::shared_ptr<FTStyleRun> saved(const QString& text) { return styled(text, false, true); }
    // The two flags are independent: bold gives a run another look than its neighbours, which
    // keeps it from being joined to them, while the save state concerns whether an empty run may
    // stay.
    std::shared_ptr<FTStyleRun> styled(const QString& text, bool isBold, bool isSaved) {
        auto r = run(text);
        r->bold = isBold;
        r->setSaveState(isSaved);
        return r;
    }
    // The items as text, kinds marked: runs as "[text]", tabs "T", pictures "P", markers "M".
    static QString shape(const FTParagraph& p) {
        QString out;
        for (const auto& item : p.items) {
            // The kind is found by dynamic cast, and whatever is neither run, tab nor picture
            // falls through to "M", so a new kind of item would read as a marker here.
            if (dynamic_cast<FTStyleRun*>(item.get())) out += QLatin1Char('[') + item->getText(false) + QLatin1Char(']');
            else if (dynamic_cast<FTTab*>(item.get())) out += QLatin1Char('T');
            else if (dynamic_cast<FTPicture*>(item.get())) out += QLatin1Char('P');
            else out += QLatin1Char('M');
        }
        return out;
    }
};

}  // namespace

TEST_F(NormalForm, Runs) {
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<FTObject>> items;
        QString shape;
    };
    const Case cases[] = {
        {"same look joins", {run(QStringLiteral("ab")), run(QString()), run(QStringLiteral("cd"))}, QStringLiteral("[abcd]")},
        {"an empty run between two looks goes", {bold(QStringLiteral("ab")), run(QString()), run(QStringLiteral("cd"))},
         QStringLiteral("[ab][cd]")},
        {"a kept empty run between a tab and another look stays", {tab(), saved(QString()), bold(QStringLiteral("x"))},
         QStringLiteral("T[][x]")},
        {"a kept empty run of the same look merges", {run(QStringLiteral("a")), saved(QString()), run(QStringLiteral("b"))},
         QStringLiteral("[ab]")},
        {"empty runs around a tab stay", {run(QString()), tab(), run(QString())}, QStringLiteral("[]T[]")},
        {"a picture gets runs on both sides", {picture()}, QStringLiteral("[]P[]")},
        {"nothing at all: one empty run", {}, QStringLiteral("[]")},
        {"a marker keeps its place", {run(QStringLiteral("a")), std::make_shared<FTMarker>(&mControl, 1), run(QStringLiteral("b"))},
         QStringLiteral("[a]M[b]")},
    };
    for (const auto& c : cases) {
        auto p = paragraphOf({});
        for (const auto& item : c.items) p->addObjectFast(item);
        // Taken before the call because optimizing may drop empty runs and move run borders but
        // must leave the characters as they were.
        const QString text = p->getText(true);
        p->optimizeParagraph();
        EXPECT_EQ(shape(*p), c.shape) << c.name;
        EXPECT_EQ(p->getText(true), text) << c.name;
        // A second pass has to find nothing left to do; a rule that undid another would show up
        // here as a changed shape.
        const QString once = shape(*p);
        p->optimizeParagraph();
        EXPECT_EQ(shape(*p), once) << c.name << " (twice)";
    }
    // Runs that differ only in the misspelling mark or the link stay apart; the first of
    // joined runs survives with its id.
    auto first = run(QStringLiteral("ab"));
    auto marked = run(QStringLiteral("cd"));
    marked->misspelled = true;
    auto linked = run(QStringLiteral("ef"));
    linked->editExtras().HyperLink = QStringLiteral("https://example.org");
    auto p = paragraphOf({first, marked, linked, run(QStringLiteral("gh"))});
    p->optimizeParagraph();
    // "gh" has the plain look of "ab" but stays separate, since only direct neighbours are joined
    // and the marked and linked runs lie between them.
    EXPECT_EQ(shape(*p), QStringLiteral("[ab][cd][ef][gh]"));
    auto head = run(QStringLiteral("ab"));
    auto q = paragraphOf({head, run(QStringLiteral("x"))});
    q->optimizeParagraph();
    EXPECT_EQ(q->getItem(0)->getId(), head->getId());
    // "ab" and "x" make one run of three characters, so an end of 3 shows that positions were
    // brought up to date after the join.
    EXPECT_EQ(q->getItem(0)->getEndPosition(), 3);
}

TEST_F(NormalForm, PicturesFitTheTextArea) {
    struct Case {
        int width, height, fittedWidth, fittedHeight;
    };
    // The default page leaves 468 by 648 points. Both sides are fitted: the smaller of the
    // two ratios scales the picture.
    for (const Case& c : {Case{1000, 500, 468, 234}, Case{400, 1000, 259, 648}, Case{300, 200, 300, 200},
                          Case{1000, 3000, 216, 648}}) {
        auto pic = picture(c.width, c.height);
        pic->setPictureSize(c.width, c.height);  // as the user sized it, past the page
        // checkPictureSizes takes no picture and goes through the document, so the picture must
        // stand in a paragraph first.
        paragraphOf({pic});
        mDoc->checkPictureSizes();
        FTInt w = 0, h = 0;
        pic->getCurrentSize(w, h);
        EXPECT_EQ(w, c.fittedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.fittedHeight) << c.width << "x" << c.height;
    }
}

TEST_F(NormalForm, Splitting) {
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<FTObject>> items;
        // Counted from 1 and naming the first character to move: 2 in "abc" keeps "a" and moves
        // "bc", and 4 is just past its end.
        FTInt position;
        QString kept, leftOver;
        bool dirty;
    };
    const Case cases[] = {
        {"at the end: an empty run of the last style", {bold(QStringLiteral("abc"))}, 4, QStringLiteral("[abc]"),
         QStringLiteral("[]"), false},
        {"at the start: the paragraph keeps its run, emptied", {run(QStringLiteral("abc"))}, 1, QStringLiteral("[]"),
         QStringLiteral("[abc]"), true},
        {"inside a run", {run(QStringLiteral("abc")), tab(), run(QStringLiteral("d"))}, 2, QStringLiteral("[a]"),
         QStringLiteral("[bc]T[d]"), true},
        {"at a run after a run: an empty copy of the previous one first",
         {bold(QStringLiteral("ab")), run(QStringLiteral("cd")), tab()}, 3, QStringLiteral("[ab][]"),
         QStringLiteral("[][cd]T"), true},
        {"at a tab", {run(QStringLiteral("ab")), tab(), run(QStringLiteral("c"))}, 3, QStringLiteral("[ab]"),
         QStringLiteral("T[c]"), true},
        {"after a closing picture", {run(QStringLiteral("ab")), picture()}, 4, QStringLiteral("[ab]P"),
         QStringLiteral("[]"), false},
    };
    for (const auto& c : cases) {
        auto p = paragraphOf({});
        for (const auto& item : c.items) p->addObjectFast(item);
        // The cut is given as a character position, so the items need their numbers before
        // getLeftOvers can look it up.
        p->updatePositions(true);
        // Cleared so that the flag read below tells only what the split did: it stays false where
        // no content leaves the paragraph.
        p->dirty = false;  // as composed
        const auto moved = p->getLeftOvers(c.position);
        // The split returns a bare list; putting it in a paragraph lets shape describe it like the
        // kept part.
        auto holder = paragraphOf({});
        for (const auto& item : moved) holder->addObjectFast(item);
        EXPECT_EQ(shape(*p), c.kept) << c.name;
        EXPECT_EQ(shape(*holder), c.leftOver) << c.name;
        EXPECT_EQ(p->isDirty(), c.dirty) << c.name;
    }
    // The split-off items after the cut are the same objects.
    auto t = tab();
    auto p = paragraphOf({run(QStringLiteral("ab")), t});
    // Position 2 lies inside "ab", so "b" comes back as a run of its own, followed by the tab,
    // which is moved and not copied.
    const auto moved = p->getLeftOvers(2);
    // Has to stop the test on failure, because the next lines index into the list.
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[1], t);
    const auto* last = dynamic_cast<FTStyleRun*>(moved.front().get());
    ASSERT_TRUE(last);
}
