// A number too wide for its cell is shown whole or shortened with a mark, a real rounded:
// a table of values and the room each is given, measured in the grid's own font (the room
// is the width of a reference text, so the table holds whatever font serves the name).

#include "controls/grid/GridNumber.h"
#include "controls/grid/GridText.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

using GridText::NumberKind;

TEST(GridNumber, ANumberIsShownWholeOrMarkedAsShortenedARealRounded) {
    struct Case {
        const char* text;
        NumberKind kind;
        const char* room;  // a text whose width is the room
        const char* shown;
    };
    const Case cases[] = {
        // Fits: whole.
        {"142.714285714286", NumberKind::Real, "142.714285714286", "142.714285714286"},
        {"1234567890123456789", NumberKind::Integer, "1234567890123456789", "1234567890123456789"},
        {"-42", NumberKind::Integer, "-42", "-42"},
        // A real is rounded, never truncated (142.7142 and 0.6666 would be).
        {"142.714285714286", NumberKind::Real, "142.7143\u2026", "142.7143\u2026"},
        {"142.714285714286", NumberKind::Real, "142.71\u2026", "142.71\u2026"},
        {"0.666666666666667", NumberKind::Real, "0.6667\u2026", "0.6667\u2026"},
        {"-2.71828182845905", NumberKind::Real, "-2.718\u2026", "-2.718\u2026"},
        // Rounded to its whole part, a real keeps its point: "1000\u2026" or "-1234568\u2026"
        // would read as an integer with more digits left out.
        {"999.999999999", NumberKind::Real, "1000.\u2026", "1000.\u2026"},
        {"999.999999999", NumberKind::Real, "1000\u2026", "\u2026"},
        {"-1234567.89101112", NumberKind::Real, "-1234567.9\u2026", "-1234567.9\u2026"},
        {"-1234567.89101112", NumberKind::Real, "-1234568.\u2026", "-1234568.\u2026"},
        {"-1234567.89101112", NumberKind::Real, "-1234568\u2026", "-1.2\u2026e+06"},
        {"-1234567.89101112", NumberKind::Real, "-1\u2026e+06", "-1\u2026e+06"},
        {"1000.0001", NumberKind::Real, "1000.\u2026", "1000.\u2026"},
        {"142.714285714286", NumberKind::Real, "143.\u2026", "143.\u2026"},
        {"3.14159265358979", NumberKind::Real, "3.1415927\u2026", "3.1415927\u2026"},
        {"3.14159265358979", NumberKind::Real, "3.\u2026", "3.\u2026"},
        {"-0.000123456789012345", NumberKind::Real, "-0.0001\u2026", "-0.0001\u2026"},
        // The mark goes where digits were left out, before the exponent.
        {"1.23456789012346e+18", NumberKind::Real, "1.2346\u2026e+18", "1.2346\u2026e+18"},
        // Fewer digits that are still the value exactly need no mark.
        {"1250.0", NumberKind::Real, "1250", "1250"},
        // An integer keeps its leading digits, and says it was cut.
        {"1234567890123456789", NumberKind::Integer, "1234567\u2026", "1234567\u2026"},
        {"-1234567890", NumberKind::Integer, "-123\u2026", "-123\u2026"},
        // Room for the mark alone; for nothing. A real never shows leading characters that
        // would read as another number ("1" of 142.7).
        {"142.714285714286", NumberKind::Real, "14\u2026", "\u2026"},
        {"123456", NumberKind::Integer, "\u2026", "\u2026"},
        {"123456", NumberKind::Integer, "", ""},
        // Not a number: left to the grid's wrapping, as it is.
        {"1234567890123456789", NumberKind::None, "12", "1234567890123456789"},
    };
    const QFontMetricsF fm(GridText::controlFont(QStringLiteral("SmallSystem"), 0, false));
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString room = QString::fromUtf8(c.room);
        SCOPED_TRACE(std::string(c.text) + " in the room of \"" + c.room + "\"");
        EXPECT_EQ(GridText::fittedNumber(text, c.kind, fm.horizontalAdvance(room), fm), QString::fromUtf8(c.shown));
    }
}

TEST(GridNumber, OnlyTheEnginesNumberTextsMayBeNumbers) {
    struct Case {
        const char* text;
        bool number;
    } cases[] = {
        {"42", true},     {"-1.5e+20", true}, {"Inf", true},     {"-Inf", true},
        {"", false},      {"12 apples", false}, {"0x10", false}, {"1,5", false},
    };
    for (const Case& c : cases) EXPECT_EQ(GridText::mayBeNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}
