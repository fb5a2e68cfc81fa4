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
            if (tabs && i % 7 == 3) items.push_back(std::make_shared<FTTab>(&control, true));
        }
        setParagraphs({items});
        para(0)->setAlignment(alignment);
        doc->compose();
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
        for (const auto& line : para(0)->lines) {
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
        doc->compose();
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
        const auto before = para(0)->lines;
        const FTInt length = para(0)->getLength();
        doc->setInsertionPoint(0, FTInt(double(length) * c.at) + 1, true);
        c.key(*doc);
        doc->compose();
        const auto after = para(0)->lines;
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
    doc->setInsertionPoint(0, 30, true);
    doc->insertString(QStringLiteral("abc"));
    doc->setInsertionPoint(0, length - 30, true);
    doc->insertString(QStringLiteral("defghijklmnop"));
    doc->compose();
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
    const auto marker = [&] { return std::make_shared<FTMarker>(&control, true); };
    const auto tab = [&] { return std::make_shared<FTTab>(&control, true); };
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
