// The reader's state records: fresh values and resets.

#include "rtf/RTFAttributes.h"

#include <gtest/gtest.h>

// A fresh record and a reset one are not alike: the background starts Black and turns White, and
// the skip count outlives the reset. The two use flags, both off at first, tell whether the
// colours apply at all.
TEST(RTFAttributes, CharacterRecord) {
    RTFStyleAttributes s;
    EXPECT_EQ(s.unicodeSkipCount, 1);
    EXPECT_TRUE(s.font.font.isEmpty());
    EXPECT_FALSE(s.font.hasCharSet());
    EXPECT_EQ(s.textColor, Colors::Black);
    EXPECT_EQ(s.backgroundColor, Colors::Black);
    EXPECT_FALSE(s.useForegroundColor || s.useBackgroundColor);

    s.unicodeSkipCount = 2;
    s.scriptLevel = 1;
    s.bold = true;
    s.hyperlink = "x";
    s.font.font = "Arial";
    s.font.characterSet = 0;
    EXPECT_TRUE(s.font.hasCharSet());
    // The copy is taken before the reset, so the later checks on it fail if it followed the
    // source.
    const RTFStyleAttributes copy(&s);
    s.reset();
    EXPECT_EQ(s.unicodeSkipCount, 2);  // kept
    EXPECT_EQ(s.scriptLevel, 0);
    EXPECT_FALSE(s.bold);
    EXPECT_TRUE(s.hyperlink.isEmpty());
    EXPECT_TRUE(s.font.font.isEmpty());
    EXPECT_EQ(s.backgroundColor, Colors::White);
    EXPECT_EQ(copy.font.font, QStringLiteral("Arial"));  // a copy shares nothing
    EXPECT_TRUE(copy.bold);
    EXPECT_EQ(RTFStyleAttributes(nullptr).unicodeSkipCount, 1);
}

TEST(RTFAttributes, ParagraphAndDocumentRecords) {
    RTFParagraphAttributes p;
    EXPECT_EQ(p.alignment, RTFUtilities::Left);
    EXPECT_EQ(p.backgroundColor, Colors::White);
    EXPECT_TRUE(p.tabStops.isEmpty());
    p.tabStops << 720;
    p.pageBreak = true;
    p.lineSpacing = 360;
    p.reset();
    // Reset does not bring back the fresh alignment: Left becomes NoAlignment.
    EXPECT_EQ(p.alignment, RTFUtilities::NoAlignment);
    EXPECT_TRUE(p.tabStops.isEmpty());
    EXPECT_FALSE(p.pageBreak);
    EXPECT_EQ(p.lineSpacing, 0);
    EXPECT_EQ(p.backgroundColor, Colors::White);

    const RTFDocumentAttributes d;
    // Sizes are in twips, 1440 to the inch: 12240 by 15840 is 8.5 by 11 inches, with one-inch
    // margins.
    EXPECT_EQ(d.pageWidth, 12240);
    EXPECT_EQ(d.pageHeight, 15840);
    for (const qint64 margin : {d.leftMargin, d.rightMargin, d.topMargin, d.bottomMargin}) EXPECT_EQ(margin, 1440);
}
