#include <gtest/gtest.h>

#include "printing/PrintOptions.h"

// The paper sizes the reports lay out on, orientation applied.
TEST(PrintOptionsTest, PaperSizesInPoints) {
    struct Case {
        bool a4;
        bool landscape;
        double width;
        double height;
    };
    const Case cases[] = {
        {true, false, 595, 842}, {true, true, 842, 595}, {false, false, 612, 792}, {false, true, 792, 612}};
    for (const Case& c : cases) {
        PrintOptionValues v;
        v.paperA4 = c.a4;
        v.landscape = c.landscape;
        EXPECT_EQ(v.pageWidthPoints(), c.width) << c.a4 << c.landscape;
        EXPECT_EQ(v.pageHeightPoints(), c.height) << c.a4 << c.landscape;
    }
}

// A build takes one copy; what is registered later is not seen by it, and with nothing
// registered the window's defaults are read.
TEST(PrintOptionsTest, TakenOnceFromTheRegisteredSource) {
    EXPECT_EQ(PrintOptionsSource::current(), nullptr);
    const PrintOptionValues defaults = PrintOptionsSource::take();
    EXPECT_TRUE(defaults.paperA4);
    EXPECT_TRUE(defaults.printSQL);
    EXPECT_EQ(defaults.colours[1].toInteger(), 0xC3E7FFu);
    EXPECT_EQ(defaults.effectiveFontFamily(), QStringLiteral("Arial"));

    PlainPrintOptions plain;
    plain.options.changeFont = true;
    plain.options.fontFamily = QStringLiteral("DejaVu Serif");
    plain.options.fontPoints = 20;
    PrintOptionsSource::setCurrent(&plain);
    const PrintOptionValues taken = PrintOptionsSource::take();
    plain.options.fontPoints = 8;
    PrintOptionsSource::setCurrent(nullptr);
    EXPECT_EQ(taken.effectiveFontFamily(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(taken.effectiveFontPoints(), 20);
}
