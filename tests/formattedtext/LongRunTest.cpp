// Long runs: a paragraph of one unbroken word (a hex literal of a dump) is laid out in
// time linear in its length and breaks exactly where measuring every line's rest
// directly breaks it; long texts with characters outside the Basic Multilingual Plane
// are cut and read by code point.

#include "LayoutSupport.h"

#include "formattedtext/FTUtilities.h"
#include "platform/Text.h"

namespace {

QString repeated(const QString& pattern, int count) {
    QString s;
    const int step = CodePoints::length(pattern);
    for (int n = 0; n < count; n += step) s += pattern;
    return CodePoints::left(s, count);
}

// Where line fitting breaks a single word when the width to the run's end is measured
// directly on every line (what composition did before long runs were summed): the line
// lengths, first to last.
std::vector<FTInt> directBreaks(FTStyleRun& r, double wrapWidth) {
    const FTInt available = FTUtilities::toInt(wrapWidth);
    std::vector<FTInt> lengths;
    const FTInt length = r.getLength();
    for (FTInt first = 1; first <= length;) {
        const auto width = [&](FTInt last) { return r.getWidth(first, last, 1.0, 0.0); };
        const double rest = width(length);
        FTInt end = length;
        if (rest >= wrapWidth) {
            FTInt i = first + FTUtilities::roundToInt(double(available) / rest * double(length - first));
            i = std::clamp(i, first, length);
            const double f = width(i);
            if (f < double(available)) {
                FTInt j = i + 1;
                while (j <= length && width(j) < double(available)) ++j;
                i = j - 1;
            } else if (f > double(available)) {
                FTInt j = i - 1;
                while (j >= first && width(j) > double(available)) --j;
                i = j;
            }
            while (i > first && i < length && QChar::isMark(CodePoints::at(r.getCharacter(i + 1), 0))) --i;
            end = std::max(i, first);
        }
        lengths.push_back(end - first + 1);
        first = end + 1;
    }
    return lengths;
}

}  // namespace

TEST_F(LayoutFixture, ALongWordBreaksWhereDirectMeasuringBreaksIt) {
    struct Case {
        const char* name;
        QString text;
        QString font;
        FTInt size;
    };
    const Case cases[] = {
        {"hex literal", repeated(QStringLiteral("0123456789ABCDEF"), 9000), QStringLiteral("Arial"), 12},
        {"kerning pairs", repeated(QStringLiteral("AVATAR.To.Wa"), 7000), QStringLiteral("Arial"), 12},
        {"ligatures", repeated(QStringLiteral("LTAVyTfifl"), 6000), QStringLiteral("DejaVu Sans"), 10},
        {"combining marks", repeated(QStringLiteral("e\u0301a\u0300o"), 5000), QStringLiteral("DejaVu Sans"), 12},
        {"emoji", repeated(QString::fromUcs4(U"x\U0001F600y"), 4500), QStringLiteral("DejaVu Sans"), 11},
        {"mono", repeated(QStringLiteral("f00d"), 3000), QStringLiteral("Liberation Mono"), 10},
    };
    for (const auto& c : cases) {
        mDoc->deleteAll();
        mDoc->insertString(c.text);
        const auto p = para(0);
        p->changeFont(c.font);
        p->changeSize(c.size);
        mDoc->compose();
        auto reference = std::static_pointer_cast<FTStyleRun>(p->getItem(0)->clone());
        ASSERT_GT(reference->getLength(), FTStyleRun::kExactSpan) << c.name;  // the summed path is taken
        const auto expected = directBreaks(*reference, p->getWrapWidth());
        std::vector<FTInt> actual;
        for (const auto& line : p->lines()) actual.push_back(line->getLength());
        EXPECT_EQ(actual, expected) << c.name;
    }
}

TEST_F(LayoutFixture, ATwoHundredThousandCharacterWordFillsEveryLine) {
    // Liberation Mono: every character 6 points wide, 78 to a line of 468 points.
    mDoc->deleteAll();
    mDoc->insertString(repeated(QStringLiteral("0123456789abcdef"), 200000));
    const auto p = para(0);
    p->changeFont(QStringLiteral("Liberation Mono"));
    p->changeSize(10);
    mDoc->compose();
    ASSERT_EQ(p->getLineCount(), (200000 + 77) / 78);
    for (FTInt i = 0; i + 1 < p->getLineCount(); ++i) ASSERT_EQ(p->getLine(i)->getLength(), 78) << i;
    EXPECT_EQ(p->getLine(p->getLineCount() - 1)->getLength(), 200000 % 78);
    EXPECT_EQ(p->getLine(1000)->getText(), p->getText(78001, 78078));
}

TEST_F(FTFixture, ALongRunOfPairsIsCutAndReadByCodePoint) {
    const QString grin = QString::fromUcs4(U"\U0001F600");
    auto r = run(repeated(QStringLiteral("ab") + grin, 3000));
    ASSERT_EQ(r->getLength(), 3000);
    EXPECT_EQ(r->getCharacter(3), grin);
    EXPECT_EQ(r->getCharacter(2999), QStringLiteral("b"));
    EXPECT_EQ(r->getCharacter(3000), grin);
    EXPECT_EQ(r->getText(2998, 3000), QStringLiteral("ab") + grin);
    EXPECT_EQ(r->getText(1000, 999), QString());
    r->deleteLeft(1001);  // characters 1001.. remain: "b", then the face
    EXPECT_EQ(r->getLength(), 2000);
    EXPECT_EQ(r->getText(1, 2), QStringLiteral("b") + grin);
    r->deleteRight(1998);
    EXPECT_EQ(r->getText(1997, 1998), grin + QStringLiteral("a"));
    r->keepRange(2, 4);
    EXPECT_EQ(r->getText(false), grin + QStringLiteral("ab"));
    EXPECT_EQ(r->getLength(), 3);
    r->deleteMid(2, 2);
    EXPECT_EQ(r->getText(false), grin + QStringLiteral("b"));
}
