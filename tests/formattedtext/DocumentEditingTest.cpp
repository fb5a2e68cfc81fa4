// The document as an editing model: typing, splitting and joining paragraphs, deleting by
// character, by range and the selection, and segments.

#include "FTTestSupport.h"
#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTSegment.h"
#include "formattedtext/FTTab.h"

#include <algorithm>

namespace {
const QString kGrin = QString::fromUtf8("\xF0\x9F\x98\x80");   // outside the BMP: one character
const QString kParty = QString::fromUtf8("\xF0\x9F\x8E\x89");
}  // namespace

using Editing = DocFixture;

TEST_F(Editing, TypingSplittingJoiningSelectingAndDeleting) {
    // Typing a paragraph of mixed text: the emoji counts one character.
    mDoc->insertString(QStringLiteral("Hi ") + kGrin + QStringLiteral(" there"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Hi ") + kGrin + QStringLiteral(" there")});
    EXPECT_EQ(caretAt(), At(0, 10));
    EXPECT_EQ(mDoc->getLength(), 10);
    mDoc->insertString(QStringLiteral("!"));
    EXPECT_EQ(caretAt(), At(0, 11));

    // Enter right after the emoji splits the paragraph; the caret starts the new one.
    moveCaret(0, 4);
    mDoc->insertString(QStringLiteral("\r"));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Hi ") + kGrin, QStringLiteral(" there!")}));
    EXPECT_EQ(caretAt(), At(1, 0));
    EXPECT_FALSE(mDoc->isSelected());

    // Backspace at the start of the second paragraph joins them again.
    std::shared_ptr<FTParagraph> removed;
    EXPECT_TRUE(mDoc->deleteCharacter(false, removed));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->getLength(), 0);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Hi ") + kGrin + QStringLiteral(" there!")});
    EXPECT_EQ(caretAt(), At(0, 4));

    // More paragraphs typed at the end in one go.
    moveCaret(0, 11);
    mDoc->insertString(QStringLiteral("\r\nSecond line\nThird ") + kParty);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Hi ") + kGrin + QStringLiteral(" there!"),
                                    QStringLiteral("Second line"), QStringLiteral("Third ") + kParty}));
    EXPECT_EQ(caretAt(), At(2, 7));
    for (FTInt i = 0; i < mDoc->getParagraphCount(); ++i) EXPECT_EQ(mDoc->getParagraph(i)->getAbsoluteIndex(), i);

    // A selection across the three paragraphs.
    mDoc->selectSegment(0, 3, 2, 6);
    EXPECT_TRUE(mDoc->isSelected());
    EXPECT_EQ(selection(), (Sel{0, 3, 2, 6}));
    EXPECT_EQ(mDoc->getSelectionLength(), 8 + 11 + 6);
    EXPECT_EQ(mDoc->getSelectedParagraphs().size(), 3u);
    EXPECT_EQ(mDoc->getText(mDoc->newInsertionOffset(0, 3), mDoc->newInsertionOffset(2, 6)),
              kGrin + QStringLiteral(" there!\rSecond line\rThird "));

    mDoc->deleteSelected();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Hi ") + kParty});
    EXPECT_EQ(caretAt(), At(0, 3));
    EXPECT_FALSE(mDoc->isSelected());

    // Typing goes on at the caret; Delete takes the whole emoji.
    mDoc->insertString(QStringLiteral("x"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Hi x") + kParty});
    EXPECT_FALSE(mDoc->deleteCharacter(true, removed));
    EXPECT_FALSE(removed);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Hi x")});
    EXPECT_EQ(caretAt(), At(0, 4));
}

TEST_F(Editing, TypedTextIsCutAtParagraphBreaksAndTabs) {
    EXPECT_EQ(FTDocument::segmentString(QStringLiteral("ab\tc\rd")),
              (QStringList{QStringLiteral("ab"), QStringLiteral("\t"), QStringLiteral("c"), QStringLiteral("\r"),
                           QStringLiteral("d")}));
    EXPECT_EQ(FTDocument::splitString(QStringLiteral("\ra\r\rb\r"), QStringLiteral("\r")),
              (QStringList{QStringLiteral("\r"), QStringLiteral("a"), QStringLiteral("\r"), QStringLiteral("\r"),
                           QStringLiteral("b"), QStringLiteral("\r")}));
    EXPECT_EQ(FTDocument::splitString(QStringLiteral("abc"), QStringLiteral("\r")), QStringList{QStringLiteral("abc")});

    struct Case {
        QString typed;
        QStringList paragraphs;
        At caret;
    };
    const Case cases[] = {
        {QStringLiteral("a\r\rb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}, {2, 1}},
        {QStringLiteral("x\ty"), {QStringLiteral("x\ty")}, {0, 3}},
        {QStringLiteral("\r\n"), {QString(), QString()}, {1, 0}},
        {QStringLiteral("one\x01\x02two"), {QStringLiteral("onetwo")}, {0, 6}},
        {QStringLiteral("\t"), {QStringLiteral("\t")}, {0, 1}},
    };
    for (const auto& c : cases) {
        setText(QString());
        mDoc->insertString(c.typed);
        EXPECT_EQ(texts(), c.paragraphs) << c.typed.toStdString();
        EXPECT_EQ(caretAt(), c.caret) << c.typed.toStdString();
    }
}

// Lines typed or pasted before other paragraphs: those wait aside while the lines go in and
// come back after them, each numbered by its place.
TEST_F(Editing, LinesGoInBeforeTheParagraphsAfterTheCaret) {
    const struct Case {
        At caret;
        QStringList paragraphs;
        At after;
    } cases[] = {
        {{0, 0}, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("one"), QStringLiteral("two"),
                  QStringLiteral("three")}, {2, 0}},
        {{0, 2}, {QStringLiteral("ona"), QStringLiteral("b"), QStringLiteral("e"), QStringLiteral("two"),
                  QStringLiteral("three")}, {2, 0}},
        {{1, 3}, {QStringLiteral("one"), QStringLiteral("twoa"), QStringLiteral("b"), QString(), QStringLiteral("three")},
         {3, 0}},
        {{2, 5}, {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("threea"), QStringLiteral("b"), QString()},
         {4, 0}},
    };
    for (const auto& c : cases) {
        setText(QStringLiteral("one\rtwo\rthree"));
        moveCaret(c.caret.first, c.caret.second);
        mDoc->insertString(QStringLiteral("a\rb\r"));
        EXPECT_EQ(texts(), c.paragraphs);
        EXPECT_EQ(caretAt(), c.after);
        for (FTInt i = 0; i < mDoc->getParagraphCount(); ++i) EXPECT_EQ(mDoc->getParagraph(i)->getAbsoluteIndex(), i);
    }
}

TEST_F(Editing, EmptyTextChangesNothing) {
    mControl.SpellCheckWhileTyping = true;
    setText(QStringLiteral("abc"));
    mDoc->getParagraph(0)->spellingDirty = false;
    mDoc->dirtyIndexes.insert(0);
    mDoc->insertString(QString());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("abc")});
    EXPECT_FALSE(mDoc->getParagraph(0)->isSpellingDirty());
    mDoc->insertString(QStringLiteral("d"));
    EXPECT_TRUE(mDoc->getParagraph(0)->isSpellingDirty());
}

TEST_F(Editing, EnterKeepsAPageBreakOnTheFirstHalfOnly) {
    setText(QStringLiteral("abcd"));
    mDoc->getParagraph(0)->setPageBreak(true);
    moveCaret(0, 2);
    mDoc->insertString(QStringLiteral("\r\n"), std::make_shared<FTCharacterStyle>(&mControl, QStringLiteral("s")));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("ab"), QStringLiteral("cd")}));
    EXPECT_TRUE(mDoc->getParagraph(0)->getPageBreak());
    EXPECT_FALSE(mDoc->getParagraph(1)->getPageBreak());
    EXPECT_EQ(mDoc->getParagraph(1)->getItemCount(), 1);  // no style placed for a lone break
}

TEST_F(Editing, TypingOverASelectionOfThreeParagraphs) {
    setText(QStringLiteral("one\rtwo\rthree\rfour"));
    mDoc->selectSegment(0, 1, 2, 2);
    mDoc->insertString(QStringLiteral("X\rY"));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("oX"), QStringLiteral("Yree"), QStringLiteral("four")}));
    EXPECT_EQ(caretAt(), At(1, 1));
}

TEST_F(Editing, StyledTextTakesTheStyleAtTheCaret) {
    setText(QStringLiteral("plain"));
    auto bold = std::make_shared<FTCharacterStyle>(&mControl, QStringLiteral("bold"));
    bold->setBold(true);
    moveCaret(0, 2);
    mDoc->insertString(QStringLiteral("B"), bold);
    const auto p = mDoc->getParagraph(0);
    EXPECT_EQ(p->getText(false), QStringLiteral("plBain"));
    bool found = false;
    for (const auto& item : p->items) {
        auto* run = dynamic_cast<FTStyleRun*>(item.get());
        if (run && run->text == QStringLiteral("B")) {
            found = run->bold;
        } else if (run && run->getLength() > 0) {
            EXPECT_FALSE(run->bold);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(Editing, DeletingCharactersAndJoining) {
    setText(QStringLiteral("abc\rde"));
    mDoc->getParagraph(0)->setAlignment(2);
    mDoc->getParagraph(1)->setAlignment(3);
    std::shared_ptr<FTParagraph> removed;

    // Delete at the end of a paragraph joins the next one into it.
    moveCaret(0, 3);
    EXPECT_TRUE(mDoc->deleteCharacter(true, removed));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("abcde")});
    EXPECT_EQ(caretAt(), At(0, 3));
    EXPECT_EQ(mDoc->getParagraph(0)->getAlignment(), 2);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->getAlignment(), 3);
    EXPECT_EQ(removed->getAbsoluteIndex(), -1);

    // Backspace inside a paragraph, and the no-ops at the document's two ends.
    moveCaret(0, 2);
    EXPECT_FALSE(mDoc->deleteCharacter(false, removed));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("acde")});
    EXPECT_EQ(caretAt(), At(0, 1));
    moveCaret(0, 0);
    EXPECT_FALSE(mDoc->deleteCharacter(false, removed));
    moveCaret(0, 4);
    EXPECT_FALSE(mDoc->deleteCharacter(true, removed));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("acde")});
}

TEST_F(Editing, DeletingSegments) {
    struct Case {
        QString text;
        Sel range;
        QStringList after;
    };
    const Case cases[] = {
        // The tail of 0 goes and the whole of 1 joins it, a leading tab included.
        {QStringLiteral("abc\r\tde"), {0, 1, 1, 0}, {QStringLiteral("a\tde")}},
        // Equal positions change nothing, also between a run and a tab.
        {QStringLiteral("ab\tc"), {0, 2, 0, 2}, {QStringLiteral("ab\tc")}},
        // An end paragraph left empty is removed.
        {QStringLiteral("abc\rde\rf"), {0, 1, 1, 2}, {QStringLiteral("a"), QStringLiteral("f")}},
        // The middle paragraphs go; reversed positions are put in order.
        {QStringLiteral("abc\rx\ry\rdef"), {3, 1, 0, 2}, {QStringLiteral("abef")}},
        {QStringLiteral("ab\tcd"), {0, 2, 0, 3}, {QStringLiteral("abcd")}},
    };
    for (const auto& c : cases) {
        setText(c.text);
        mDoc->deleteSegment(mDoc->newInsertionOffset(c.range[0], c.range[1]),
                           mDoc->newInsertionOffset(c.range[2], c.range[3]));
        EXPECT_EQ(texts(), c.after) << c.text.toStdString();
        for (FTInt i = 0; i < mDoc->getParagraphCount(); ++i) EXPECT_EQ(mDoc->getParagraph(i)->getAbsoluteIndex(), i);
    }
}

// A range out of one paragraph that keeps characters changes only the items it touches:
// the runs and tabs around it stay the very same items (a word deleted from a long line
// lays out the lines around it, not the line anew), and the text, the looks and the
// paragraph's normal form come out as before once composed.
TEST_F(Editing, ARangeOutOfOneParagraphKeepsTheItemsAroundIt) {
    struct Case {
        const char* name;
        FTInt first, last;  // offsets
        QString after;
        std::vector<QString> runs;  // the style runs' texts once composed
    };
    // "one " plain, "two" bold, tab, "three " plain, "four" italic.
    const Case cases[] = {
        {"inside a run", 1, 3, QStringLiteral("o two\tthree four"), {"o ", "two", "three ", "four"}},
        {"a whole run", 4, 7, QStringLiteral("one \tthree four"), {"one ", "three ", "four"}},
        {"across runs and a tab", 2, 10, QStringLiteral("onree four"), {"onree ", "four"}},
        {"the runs between two of one look join", 4, 8, QStringLiteral("one three four"), {"one three ", "four"}},
        {"up to the end", 12, 18, QStringLiteral("one two\tthre"), {"one ", "two", "thre"}},
        {"from the start", 0, 4, QStringLiteral("two\tthree four"), {"two", "three ", "four"}},
    };
    for (const Case& c : cases) {
        mDoc->deleteAll();
        const auto p = mDoc->getParagraph(0);
        auto bold = run(QStringLiteral("two"));
        bold->bold = true;
        auto italic = run(QStringLiteral("four"));
        italic->italic = true;
        p->items.clear();
        for (const auto& item : std::vector<std::shared_ptr<FTObject>>{run(QStringLiteral("one ")), bold, tab(),
                                                                        run(QStringLiteral("three ")), italic})
            p->addObjectFast(item);
        p->updatePositions(true);
        p->makeDirty();
        mDoc->compose();
        const auto before = p->items;
        mDoc->deleteSegment(at(0, c.first), at(0, c.last));
        EXPECT_EQ(p->getText(true).replace(QChar(0), u'\t'), c.after) << c.name;
        // Every item that lies wholly outside the range is still there, itself, and a run
        // keeps what composition measured of it.
        for (const auto& item : before) {
            const bool outside = item->getEndPosition() <= c.first || item->getStartPosition() > c.last;
            if (!outside || item->getLength() == 0) continue;
            EXPECT_NE(std::find(p->items.begin(), p->items.end(), item), p->items.end())
                << c.name << ": " << item->getText(false).toStdString();
            if (const auto* r = dynamic_cast<const FTStyleRun*>(item.get())) {
                EXPECT_TRUE(r->hasMeasures()) << c.name << ": " << r->text.toStdString();
            }
        }
        mDoc->compose();
        std::vector<QString> runs;
        for (const auto& item : p->items)
            if (const auto* r = dynamic_cast<const FTStyleRun*>(item.get())) runs.push_back(r->text);
        EXPECT_EQ(runs, c.runs) << c.name;
        EXPECT_EQ(texts(), QStringList{c.after}) << c.name;
    }
}

TEST_F(Editing, DeleteAllLeavesOneEmptyParagraph) {
    setText(QStringLiteral("a\rb\rc"));
    mDoc->selectAll();
    mDoc->deleteAll();
    EXPECT_EQ(texts(), QStringList{QString()});
    EXPECT_EQ(mDoc->pages.size(), 1u);
    EXPECT_FALSE(mDoc->isSelected());
    EXPECT_EQ(caretAt(), At(0, 0));
    EXPECT_TRUE(mDoc->getInsertionPoint()->getBias());
}

TEST_F(Editing, TabsPageBreaksAndObjects) {
    setText(QStringLiteral("abcd"));
    mDoc->insertTabCharacter(mDoc->newInsertionOffset(0, 2));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("ab\tcd")});
    EXPECT_EQ(caretAt(), At(0, 3));

    mDoc->insertPageBreak(mDoc->newInsertionOffset(0, 3));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("ab\t"), QStringLiteral("cd")}));
    EXPECT_TRUE(mDoc->getParagraph(1)->getPageBreak());
    EXPECT_EQ(caretAt(), At(1, 0));

    mDoc->insertObject(std::make_shared<FTTab>(&mControl, true));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("ab\t"), QStringLiteral("\tcd")}));
    EXPECT_EQ(caretAt(), At(1, 1));
    mDoc->insertObject(nullptr);
    EXPECT_EQ(caretAt(), At(1, 1));
}

TEST_F(Editing, PicturesAdvanceTheCaretByWhatWentIn) {
    setText(QStringLiteral("ab"));
    moveCaret(0, 1);
    const QImage image = solidImage(20, 10);
    mDoc->insertPicture(image);
    EXPECT_EQ(mDoc->getParagraph(0)->getText(true), QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    EXPECT_EQ(caretAt(), At(0, 2));
    mControl.AllowPictures = false;
    mDoc->insertPicture(image);
    EXPECT_EQ(caretAt(), At(0, 2));  // nothing went in, so the caret stays
    EXPECT_EQ(mDoc->getParagraph(0)->getLength(), 3);
}

// ---- segments -------------------------------------------------------------------------------------

TEST_F(Editing, SegmentsCopyRanges) {
    setText(QStringLiteral("zero\rone\rtwo\rthree\rfour"));
    mDoc->getParagraph(2)->setAlignment(3);
    const auto at = [&](FTInt p, FTInt o) { return mDoc->newInsertionOffset(p, o); };
    EXPECT_EQ(mDoc->getSegment(at(1, 1), at(1, 1))->getNumberOfParagraphs(), 0);
    EXPECT_EQ(mDoc->getSegment(at(2, 1), at(1, 1))->getNumberOfParagraphs(), 0);

    auto inside = mDoc->getSegment(at(2, 1), at(2, 3));
    ASSERT_EQ(inside->getNumberOfParagraphs(), 1);
    EXPECT_EQ(inside->getParagraph(0)->getText(false), QStringLiteral("wo"));
    EXPECT_EQ(inside->getParagraph(0)->getAlignment(), 3);

    auto boundary = mDoc->getSegment(at(2, 3), at(3, 0));
    ASSERT_EQ(boundary->getNumberOfParagraphs(), 2);
    EXPECT_EQ(boundary->getParagraph(0)->getLength(), 0);
    EXPECT_EQ(boundary->getParagraph(0)->getAlignment(), 3);
    EXPECT_EQ(boundary->getParagraph(1)->getLength(), 0);

    auto wide = mDoc->getSegment(at(1, 1), at(4, 2));
    ASSERT_EQ(wide->getNumberOfParagraphs(), 4);
    QStringList copied;
    for (FTInt i = 0; i < 4; ++i) copied << wide->getParagraph(i)->getText(false);
    EXPECT_EQ(copied, (QStringList{QStringLiteral("ne"), QStringLiteral("two"), QStringLiteral("three"),
                                   QStringLiteral("fo")}));
    EXPECT_THROW(wide->getParagraph(4), OutOfBoundsException);
    EXPECT_EQ(texts().size(), 5);  // the document is unchanged
}

TEST_F(Editing, SegmentsGoInAtTheCaretAsCopies) {
    setText(QStringLiteral("abc\rdef"));
    mDoc->getParagraph(1)->setAlignment(2);
    auto segment = mDoc->getSegment(mDoc->newInsertionOffset(0, 1), mDoc->newInsertionOffset(1, 2));
    const auto segmentRun = segment->getParagraph(0)->getItem(0);

    // One paragraph: its text at the caret, the caret's paragraph keeps its attributes.
    auto one = mDoc->getSegment(mDoc->newInsertionOffset(0, 0), mDoc->newInsertionOffset(0, 2));
    moveCaret(1, 1);
    mDoc->insertSegment(*one);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("abc"), QStringLiteral("dabef")}));
    EXPECT_EQ(mDoc->getParagraph(1)->getAlignment(), 2);
    EXPECT_EQ(caretAt(), At(1, 3));

    // Several paragraphs merge with the two halves of the caret's paragraph.
    mDoc->insertSegment(*segment);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("abc"), QStringLiteral("dabbc"), QStringLiteral("deef")}));
    EXPECT_EQ(caretAt(), At(2, 2));
    // The caller's segment is left as it was, and the document holds copies.
    EXPECT_EQ(segment->getParagraph(0)->getText(false), QStringLiteral("bc"));
    EXPECT_EQ(segment->getParagraph(0)->getItem(0), segmentRun);
    for (const auto& p : mDoc->paragraphs)
        for (const auto& item : p->items) EXPECT_NE(item, segmentRun);

    // A selection is replaced; an empty segment only deletes it.
    mDoc->selectSegment(0, 0, 0, 3);
    mDoc->insertSegment(*one);
    EXPECT_EQ(mDoc->getParagraph(0)->getText(false), QStringLiteral("ab"));
    mDoc->selectSegment(0, 0, 0, 1);
    mDoc->insertSegment(FTSegment());
    EXPECT_EQ(mDoc->getParagraph(0)->getText(false), QStringLiteral("b"));
}

TEST_F(Editing, SelectingSegments) {
    setText(QStringLiteral("abc\rdef"));
    mDoc->selectSegment(mDoc->newInsertionOffset(1, 2), mDoc->newInsertionOffset(0, 1));
    EXPECT_EQ(selection(), (Sel{0, 1, 1, 2}));
    auto unset = mDoc->newInsertionOffset(0, 0);
    unset->clear();
    mDoc->selectSegment(unset, mDoc->newInsertionOffset(1, 1));
    EXPECT_EQ(selection(), (Sel{0, 1, 1, 2}));
    mControl.InhibitSelections = true;
    mDoc->selectSegment(0, 0, 0, 2);
    EXPECT_EQ(selection(), (Sel{0, 1, 1, 2}));
}

// Regression: each cell of pasted rows went into its run as a keystroke does, and every run
// kept a typing cache for the next key (200 bytes a cell). Text put at a run's end has no
// tail to keep; a key typed inside a run still keeps one.
TEST_F(Editing, CellsPutInAtARunsEndKeepNoTypingCache) {
    mDoc->insertString(QStringLiteral("one\ttwo\tthree\rfour\tfive"));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("one\ttwo\tthree"), QStringLiteral("four\tfive")}));
    for (FTInt i = 0; i < mDoc->getParagraphCount(); ++i)
        for (const auto& item : mDoc->getParagraph(i)->items)
            if (const auto* run = dynamic_cast<FTStyleRun*>(item.get())) {
                EXPECT_EQ(run->textCacheOffset(), -1) << run->text.toStdString();
            }
    mDoc->setInsertionPoint(0, 1, false);
    mDoc->insertString(QStringLiteral("x"));
    const auto* typed = dynamic_cast<FTStyleRun*>(mDoc->getParagraph(0)->items.front().get());
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->text, QStringLiteral("oxne"));
    EXPECT_EQ(typed->textCacheOffset(), 2);
    EXPECT_EQ(caretAt(), At(0, 2));
}

// Regression: paragraphs put in above ones waiting for layout left the marks where they
// were (a multi-line paste set the following paragraphs aside and renumbered them when
// they came back, but not their marks): a mark then named another paragraph, and an owner
// that colours the marked lines (the Lua field) coloured the wrong one and left the changed
// one as it was. Each way the list renumbers: the marks go with their paragraphs, a
// changed one ("p4") and one only listed to be coloured or placed ("p5").
TEST_F(Editing, MarksForLayoutFollowTheirParagraphsWhenTheListRenumbers) {
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 r1\\par r2\\par r3}";
    const QString xml = [&] {
        DocFixture::setText(QStringLiteral("x1\rx2\rx3"));
        return mDoc->getXML();
    }();
    const struct {
        const char* name;
        std::function<void()> above;
        bool keepsListedOnly;  // a removal reads the changed paragraphs anew
    } cases[] = {
        {"lines pasted", [&] { mDoc->insertString(QStringLiteral("a\rb\rc")); }, true},
        {"a line end typed", [&] { mDoc->insertString(QStringLiteral("\r")); }, true},
        {"RTF of paragraphs", [&] { ASSERT_TRUE(mDoc->insertRtfString(rtf)); }, true},
        {"the editor's XML", [&] { mDoc->insertXml(xml, false, false); }, true},
        {"two lines joined", [&] {
             moveCaret(2, 0);
             std::shared_ptr<FTParagraph> removed;
             mDoc->deleteCharacter(false, removed);
         }, true},
        {"kept paragraphs put back", [&] {
             std::vector<std::shared_ptr<FTParagraph>> kept{FTParagraph::create(&mControl, -1, 0),
                                                            FTParagraph::create(&mControl, -1, 0)};
             mDoc->restoreParagraphs(1, kept, FTDocument::LineLayout{});
         }, true},
        {"lines deleted", [&] { mDoc->deleteSegment(mDoc->newInsertionOffset(0, 1), mDoc->newInsertionOffset(2, 1)); },
         false},
    };
    for (const auto& c : cases) {
        DocFixture::setText(QStringLiteral("p0\rp1\rp2\rp3\rp4\rp5"));
        ASSERT_FALSE(mDoc->hasDirtyParagraphs()) << c.name;
        mDoc->getParagraph(4)->insertString(2, QStringLiteral("!"));  // changed, not laid out
        mDoc->setDirtyParagraph(5);                                   // listed alone
        moveCaret(1, 2);
        // The control lays nothing out meanwhile (it would after an RTF insertion).
        const bool inhibited = mControl.setInhibitUpdates(true);
        c.above();
        mControl.setInhibitUpdates(inhibited);
        const QStringList now = texts();
        const FTInt changed = now.indexOf(QStringLiteral("p4!")), listed = now.indexOf(QStringLiteral("p5"));
        ASSERT_GE(changed, 0) << c.name;
        ASSERT_GE(listed, 0) << c.name;
        const std::vector<FTInt> marks = mDoc->getDirtyIndexes();
        const auto marked = [&](FTInt index) { return std::count(marks.begin(), marks.end(), index) == 1; };
        EXPECT_TRUE(marked(changed)) << c.name;
        if (c.keepsListedOnly) {
            EXPECT_TRUE(marked(listed)) << c.name;
        }
        for (const FTInt index : marks) EXPECT_LT(index, mDoc->getParagraphCount()) << c.name;
        // What composition lays out is what the marks say.
        mDoc->compose();
        EXPECT_FALSE(mDoc->getParagraph(changed)->isDirty()) << c.name;
    }
}
