// Elapsed times as the pages show them, counted on the clock tests can move.

#include <gtest/gtest.h>

#include "app/util/ElapsedText.h"
#include "platform/Clock.h"

TEST(ElapsedText, TimesAreReadFromTheInstalledClock) {
    ManualClock clock;
    ScopedClock scope(clock);
    const qint64 start = ElapsedText::nowMicroseconds();
    clock.advance(42);
    const qint64 passed = ElapsedText::nowMicroseconds() - start;
    EXPECT_EQ(passed, 42'000);
    EXPECT_EQ(ElapsedText::seconds(passed), "0.042");
}
