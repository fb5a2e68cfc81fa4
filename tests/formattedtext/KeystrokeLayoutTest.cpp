// A keystroke in a long paragraph lays out again only the lines around it: the lines
// before and after are kept (the same line records), and every line is where a layout of
// the whole paragraph puts it. Also the item lookups by position that layout leans on,
// against a plain search of the list.

#include "LayoutSupport.h"

#include "formattedtext/FTMarker.h"

namespace {

class KeystrokeLayout : public LayoutFixture {
protected:
    // One paragraph of `words` runs of one to nine letters and a space, in two colours,
    // 20 characters a line.
    void longParagraph(int words, FTInt alignment = 1, bool tabs = false) {
        setTextWidth(20 * kCharWidth);
        std::vector<std::shared_ptr<FTObject>> items;
        for (int i = 0; i < words; ++i) {
            auto r = mono(QString(1 + (i * 7) % 9, QChar(u'a' + i % 26)) + u' ');
            if (i % 2) r->textColor = Color(0xCC, 0, 0);
            items.push_back(r);
            if (tabs && i % 7 == 3) items.push_back(std::make_shared<FTTab>(&mControl, true));
        }
        setParagraphs({items});
        para(0)->setAlignment(alignment);
        mDoc->compose();
    }
    // Each line as (offset, text, item positions).
    struct LineView {
        FTInt offset;
        QString text;
        std::vector<std::pair<FTInt, FTInt>> positions;
        bool operator==(const LineView&) const = default;
    };
    std::vector<LineView> lineViews() const {
        std::vector<LineView> out;
        for (const auto& line : para(0)->lines()) {
            LineView v{line->getParagraphOffset(), line->getText(), {}};
            for (const auto& item : line->items) v.positions.emplace_back(item->getStartPosition(), item->getEndPosition());
            out.push_back(v);
        }
        return out;
    }
    // The paragraph laid out whole again.
    std::vector<LineView> wholeLayout() {
        para(0)->makeDirty();
        para(0)->makeDirty();  // a second change: nothing kept
        mDoc->compose();
        return lineViews();
    }
};

}  // namespace

TEST_F(KeystrokeLayout, AKeystrokeLaysOutOnlyTheLinesAroundIt) {
    struct Case {
        const char* name;
        FTInt alignment;
        bool tabs;
        std::function<void(FTDocument&)> key;
        // How far from the start the key lands, as a share of the paragraph.
        double at;
    };
    const auto typeAt = [](const QString& text) {
        return [text](FTDocument& d) { d.insertString(text); };
    };
    const auto backspace = [](FTDocument& d) {
        std::shared_ptr<FTParagraph> removed;
        d.deleteCharacter(false, removed);
    };
    const auto forwardDelete = [](FTDocument& d) {
        std::shared_ptr<FTParagraph> removed;
        d.deleteCharacter(true, removed);
    };
    const Case cases[] = {
        {"a letter in the middle", 1, false, typeAt(QStringLiteral("x")), 0.5},
        {"a word that pushes the rest of the line on", 1, false, typeAt(QStringLiteral("abcdefghij")), 0.5},
        {"a space", 1, false, typeAt(QStringLiteral(" ")), 0.5},
        {"backspace", 1, false, backspace, 0.5},
        {"forward delete", 1, false, forwardDelete, 0.5},
        {"near the start", 1, false, typeAt(QStringLiteral("x")), 0.001},
        {"near the end", 1, false, typeAt(QStringLiteral("x")), 0.999},
        {"centred", 2, false, typeAt(QStringLiteral("xy")), 0.5},
        {"right-aligned", 3, false, typeAt(QStringLiteral("xy")), 0.5},
        {"with tabs", 1, true, typeAt(QStringLiteral("xyz")), 0.5},
        {"backspace with tabs", 1, true, backspace, 0.5},
    };
    for (const Case& c : cases) {
        longParagraph(2000, c.alignment, c.tabs);
        const auto before = para(0)->lines();
        const FTInt length = para(0)->getLength();
        mDoc->setInsertionPoint(0, FTInt(double(length) * c.at) + 1, true);
        c.key(*mDoc);
        mDoc->compose();
        const auto after = para(0)->lines();
        const auto views = lineViews();
        // The same lines as the whole paragraph laid out again.
        EXPECT_EQ(views, wholeLayout()) << c.name;
        // Only the lines around the key are new.
        FTInt kept = 0;
        for (const auto& line : after)
            if (std::find(before.begin(), before.end(), line) != before.end()) ++kept;
        EXPECT_GE(kept, FTInt(after.size()) - 12) << c.name << ": " << after.size() << " lines";
    }
}

TEST_F(KeystrokeLayout, TwoChangesBeforeALayoutStillLayOutEverythingBetween) {
    longParagraph(400);
    const FTInt length = para(0)->getLength();
    mDoc->setInsertionPoint(0, 30, true);
    mDoc->insertString(QStringLiteral("abc"));
    mDoc->setInsertionPoint(0, length - 30, true);
    mDoc->insertString(QStringLiteral("defghijklmnop"));
    mDoc->compose();
    const auto views = lineViews();
    EXPECT_EQ(views, wholeLayout());
}

// ---- lookups by position --------------------------------------------------------------------------

namespace {

// The plain searches of the list: the highest item holding the position (or a zero-length
// item right after it), and the first item of length > 0 holding it.
bool holds(const FTObject& item, FTInt position, bool includeEmpty) {
    if (item.getStartPosition() <= position && position <= item.getEndPosition()) return true;
    return includeEmpty && item.getLength() == 0 && item.getEndPosition() == position;
}

FTInt plainFindItem(const FTParagraph& p, FTInt position, bool includeEmpty, bool reverse) {
    const auto& items = p.items;
    if (items.empty()) return -1;
    if (!reverse && position > items.back()->getEndPosition()) return p.getItemCount();
    if (reverse && position < items.front()->getStartPosition()) return 0;
    for (FTInt i = p.getItemCount() - 1; i >= 0; --i)
        if (holds(*items[size_t(i)], position, includeEmpty)) return i;
    return 0;
}

std::pair<FTInt, FTInt> plainFindRunItem(const FTParagraph& p, FTInt position) {
    if (position < 1) return {0, 0};
    if (p.items.size() == 1 && p.items.front()->getLength() == 0) return {-1, -1};
    for (FTInt i = 0; i < p.getItemCount(); ++i) {
        const auto& item = *p.items[size_t(i)];
        if (item.getStartPosition() <= position && position <= item.getEndPosition())
            return {i, position - item.getStartPosition() + 1};
    }
    return {-1, -1};
}

}  // namespace

TEST_F(KeystrokeLayout, LookupsByPositionAnswerAsAPlainSearch) {
    const auto empty = [&] { return mono(QString()); };
    const auto marker = [&] { return std::make_shared<FTMarker>(&mControl, true); };
    const auto tab = [&] { return std::make_shared<FTTab>(&mControl, true); };
    const std::vector<std::vector<std::shared_ptr<FTObject>>> paragraphs = {
        {empty()},
        {mono(QStringLiteral("abc"))},
        {empty(), mono(QStringLiteral("abc"))},
        {empty(), empty(), mono(QStringLiteral("ab")), empty()},
        {mono(QStringLiteral("ab")), empty(), empty(), mono(QStringLiteral("cd")), marker(), empty()},
        {tab(), mono(QStringLiteral("a")), tab(), tab(), empty(), mono(QStringLiteral("bcd")), marker()},
        {marker(), tab(), marker(), empty(), tab(), empty()},
        {mono(QStringLiteral("a")), mono(QStringLiteral("b")), mono(QStringLiteral("c")), mono(QStringLiteral("d")),
         mono(QStringLiteral("e")), empty(), mono(QStringLiteral("fgh")), mono(QStringLiteral("i"))},
    };
    for (size_t k = 0; k < paragraphs.size(); ++k) {
        setParagraphs({paragraphs[k]});
        // Composition tidies the items: take the list as given, numbered.
        auto p = para(0);
        p->items.clear();
        for (const auto& item : paragraphs[k]) p->addObjectFast(item);
        p->updatePositions(true);
        const FTInt length = p->getLength();
        for (FTInt position = -2; position <= length + 3; ++position) {
            for (const bool includeEmpty : {false, true}) {
                EXPECT_EQ(p->findItem(position, includeEmpty), plainFindItem(*p, position, includeEmpty, false))
                    << "paragraph " << k << " position " << position << " empty " << includeEmpty;
                EXPECT_EQ(p->findItemReverse(position, includeEmpty), plainFindItem(*p, position, includeEmpty, true))
                    << "paragraph " << k << " position " << position << " empty " << includeEmpty;
            }
            FTInt index = 0, offset = 0;
            p->findRunItem(position, index, offset);
            EXPECT_EQ(std::make_pair(index, offset), plainFindRunItem(*p, position))
                << "paragraph " << k << " position " << position;
        }
    }
}

// ---- edits that report their items ----------------------------------------------------------------

namespace {

// An item as the tests compare it: kind, text, colour and numbers.
struct ItemView {
    QString text;
    unsigned color;
    FTInt start, end;
    bool operator==(const ItemView&) const = default;
};

std::vector<ItemView> itemViews(const FTParagraph& p) {
    std::vector<ItemView> out;
    for (const auto& item : p.items) {
        const auto* r = dynamic_cast<const FTStyleRun*>(item.get());
        const unsigned color = r ? (unsigned(r->textColor.red) << 16) | (unsigned(r->textColor.green) << 8) |
                                       unsigned(r->textColor.blue)
                                 : 0xFFFFFFFFu;
        out.push_back({item->getText(false), color, item->getStartPosition(), item->getEndPosition()});
    }
    return out;
}

}  // namespace

TEST_F(KeystrokeLayout, EditsInALongParagraphLeaveTheItemsAsAWholeTidyingWould) {
    // Typing, deleting and recolouring (runs replaced by runs of the same text, sometimes in
    // the colour of a neighbour, so that they join) in a paragraph of many runs, one after
    // another, with and without a layout between: after each layout the items, their
    // numbers and the paragraph's text are those of the same items tidied whole, and the
    // lines those of a whole layout. Chinese, Arabic and a character outside the Basic
    // Multilingual Plane among the typed texts.
    longParagraph(1500);
    const QString texts[] = {QStringLiteral("x"), QStringLiteral(" "), QStringLiteral("\u540d\u524d"),
                             QStringLiteral("\u0645\u0631\u062D\u0628\u0627"), QStringLiteral("\U0001F600"),
                             QStringLiteral("abc def")};
    const Color colours[] = {Color(0, 0, 0), Color(0xCC, 0, 0), Color(0, 0x80, 0)};
    std::uint32_t seed = 12345;
    const auto random = [&seed](FTInt below) {
        seed = seed * 1103515245u + 12345u;
        return FTInt((seed >> 8) % std::uint32_t(std::max<FTInt>(below, 1)));
    };
    for (int step = 0; step < 120; ++step) {
        const auto p = para(0);
        const int edits = 1 + random(3);
        for (int e = 0; e < edits; ++e) {
            p->updatePositions(false);
            const FTInt length = p->getLength();
            const FTInt at = p->previousCaretOffset(std::min<FTInt>(random(length) + 1, length));
            switch (random(4)) {
            case 0:
            case 1:
                mDoc->setInsertionPoint(0, at, true);
                mDoc->insertString(texts[random(6)]);
                break;
            case 2: {
                mDoc->setInsertionPoint(0, std::max<FTInt>(at, 1), true);
                std::shared_ptr<FTParagraph> removed;
                mDoc->deleteCharacter(random(2) == 0, removed);
                break;
            }
            default: {
                // A recolouring of a few runs.
                const FTInt first = random(p->getItemCount());
                const FTInt last = std::min<FTInt>(first + 1 + random(3), p->getItemCount());
                std::vector<std::shared_ptr<FTObject>> fresh;
                for (FTInt k = first; k < last; ++k) {
                    auto r = std::dynamic_pointer_cast<FTStyleRun>(p->items[size_t(k)]);
                    if (!r) continue;
                    auto copy = mono(r->text);
                    copy->textColor = colours[random(3)];
                    fresh.push_back(copy);
                }
                if (FTInt(fresh.size()) == last - first) p->replaceItems(first, last, std::move(fresh));
                break;
            }
            }
        }
        if (random(3) == 0) continue;  // more edits before the next layout
        mDoc->compose();
        // The same items tidied whole.
        const auto copy = p->clone();
        copy->optimizeParagraph();
        EXPECT_EQ(itemViews(*p), itemViews(*copy)) << "step " << step;
        QString joined;
        for (const auto& item : p->items) joined += item->getText(false);
        EXPECT_EQ(p->getText(false), joined) << "step " << step;
        EXPECT_EQ(p->getLength(), copy->getLength()) << "step " << step;
        if (step % 10 == 0) {
            const auto views = lineViews();
            EXPECT_EQ(views, wholeLayout()) << "step " << step;
        }
    }
}
