// A number too wide for its cell is shown whole or shortened with a mark, a real cut to its
// own leading digits with its point or its exponent:
// a table of values and the room each is given, measured in the grid's own font (the room
// is the width of a reference text, so the table holds whatever font serves the name).

#include "controls/grid/GridNumber.h"
#include "controls/grid/GridText.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

using GridText::NumberKind;

TEST(GridNumber, ANumberIsShownWholeOrMarkedAsShortenedARealByItsOwnLeadingDigits) {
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
        // A real shows its own leading digits, cut, never rounded: "142.7143\u2026" would
        // say the value goes on past 142.7143.
        {"142.714285714286", NumberKind::Real, "142.7142\u2026", "142.7142\u2026"},
        {"142.714285714286", NumberKind::Real, "142.71\u2026", "142.71\u2026"},
        {"0.666666666666667", NumberKind::Real, "0.6666\u2026", "0.6666\u2026"},
        {"-2.71828182845905", NumberKind::Real, "-2.718\u2026", "-2.718\u2026"},
        // Its whole part stays its own ("-1234568.\u2026" of -1234567.89 and "1000.\u2026" of
        // 999.9999 read as other numbers), and keeps its point: "999\u2026" would read as an
        // integer with more digits left out.
        {"-1234567.89101112", NumberKind::Real, "-1234567.\u2026", "-1234567.\u2026"},
        {"-1234567.89101112", NumberKind::Real, "-1234567.8\u2026", "-1234567.8\u2026"},
        {"999.999999999", NumberKind::Real, "999.9\u2026", "999.9\u2026"},
        {"999.999999999", NumberKind::Real, "999.\u2026", "999.\u2026"},
        {"1000.0001", NumberKind::Real, "1000.\u2026", "1000.\u2026"},
        {"142.714285714286", NumberKind::Real, "142.\u2026", "142.\u2026"},
        {"3.14159265358979", NumberKind::Real, "3.1415926\u2026", "3.1415926\u2026"},
        {"3.14159265358979", NumberKind::Real, "3.\u2026", "3.\u2026"},
        {"-0.000123456789012345", NumberKind::Real, "-0.0001\u2026", "-0.0001\u2026"},
        // Narrower than its whole part: the exponent form of its own digits.
        {"-1234567.89101112", NumberKind::Real, "-1234567\u2026", "-1.2\u2026e+06"},
        {"-1234567.89101112", NumberKind::Real, "-1\u2026e+06", "-1\u2026e+06"},
        {"123456789012345.0", NumberKind::Real, "1.23\u2026e+14", "1.23\u2026e+14"},
        // The mark goes where digits were left out, before the exponent, which always stays.
        {"1.23456789012346e+18", NumberKind::Real, "1.2345\u2026e+18", "1.2345\u2026e+18"},
        {"1.79769313486232e+308", NumberKind::Real, "1.797\u2026e+308", "1.797\u2026e+308"},
        {"1.79769313486232e+308", NumberKind::Real, "1.7976931\u2026", "1.7\u2026e+308"},
        {"1.79769313486232e+308", NumberKind::Real, "1\u2026e+308", "1\u2026e+308"},
        {"-4.94065645841247e-324", NumberKind::Real, "-4.94\u2026e-324", "-4.94\u2026e-324"},
        // Fewer digits that are still the value exactly need no mark.
        {"1250.0", NumberKind::Real, "1250", "1250"},
        {"1.0e+300", NumberKind::Real, "1e+300", "1e+300"},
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
