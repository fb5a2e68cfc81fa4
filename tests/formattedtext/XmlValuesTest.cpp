// The value encodings of the XML format: colours, booleans, integers, reals and Base64,
// in the C locale and with a decimal comma.

#include "XmlSupport.h"

#include <cmath>
#include <limits>

using namespace FTUtilities;

// Pins the text form of single values: writers are compared with exact strings, while readers are
// fed malformed text and must give a defined value instead of failing. Each test is a TEST_P, so
// its expectations must hold unchanged under whichever locale the parameter selects.
class XmlValues : public XmlFixture {};
XML_LOCALES(XmlValues);

TEST_P(XmlValues, ColourText) {
    EXPECT_EQ(colorToString(Colors::White), QStringLiteral("255 255 255"));
    EXPECT_EQ(colorToString(Colors::Black), QStringLiteral("0 0 0"));
    EXPECT_EQ(colorToString(Color(1, 20, 255, 128)), QStringLiteral("1 20 255"));  // no transparency
    const Color fallback(9, 8, 7);
    struct Case {
        QString text;
        Color expected;
    };
    // Missing, empty or non-numeric parts count as 0 and numbers are clamped to 0..255, so "1  2"
    // gives 1, 0, 2 and 300 gives 255. The fallback is for a text that is empty or starts with a
    // blank.
    const Case cases[] = {
        {"255 0", Color(255, 0, 0)},
        {"1 2 3", Color(1, 2, 3)},
        {" 1 2 3", fallback},
        {"", fallback},
        {"12.9 0 0", Color(12, 0, 0)},
        {"1  2", Color(1, 0, 2)},
        {"300 -5 7", Color(255, 0, 7)},
        {"red green blue", Color(0, 0, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(stringToColor(c.text, fallback), c.expected) << c.text.toStdString();
}

TEST_P(XmlValues, BooleanText) {
    EXPECT_EQ(booleanToString(true), QStringLiteral("true"));
    EXPECT_EQ(booleanToString(false), QStringLiteral("false"));
    for (const char* yes : {"true", "TRUE", "True"}) EXPECT_TRUE(stringToBoolean(yes)) << yes;
    for (const char* no : {"1", "yes", "", "false", " true"}) EXPECT_FALSE(stringToBoolean(no)) << no;
}

TEST_P(XmlValues, NumbersReadInTheCLocaleWhateverTheUsersLocale) {
    struct Case {
        QString text;
        double real;
        FTInt integer;
    };
    // The longest numeric start counts, and the integer is cut towards zero: "-2.5" gives -2.
    // "1,5" stops at the comma even where the comma is the decimal sign.
    const Case cases[] = {
        {"12.9", 12.9, 12}, {"-2.5", -2.5, -2}, {"", 0, 0},        {"abc", 0, 0},
        {"1e3", 1000, 1000}, {"  4 ", 4, 4},    {"3.5cm", 3.5, 3}, {"+7", 7, 7},
        {"1,5", 1, 1},       {"nan", 0, 0},     {"inf", 0, 0},     {"1e999", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FTXml::readReal(c.text), c.real) << c.text.toStdString();
        EXPECT_EQ(FTXml::readInteger(c.text), c.integer) << c.text.toStdString();
    }
}

TEST_P(XmlValues, RealsAreWrittenShortestAndReadBackExactly) {
    EXPECT_EQ(FTXml::realText(8.5), QStringLiteral("8.5"));
    EXPECT_EQ(FTXml::realText(1.0), QStringLiteral("1"));
    EXPECT_EQ(FTXml::realText(0.15), QStringLiteral("0.15"));
    EXPECT_EQ(FTXml::realText(-0.0), QStringLiteral("0"));
    EXPECT_EQ(FTXml::realText(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("0"));
    for (double v : {0.1, 1.0 / 3.0, 1e-300, 123456789.125, -0.15, 2.0 / 7.0 * 1e20, 5e-324})
        EXPECT_EQ(FTXml::readReal(FTXml::realText(v)), v) << FTXml::realText(v).toStdString();
    EXPECT_EQ(FTXml::integerText(-42), QStringLiteral("-42"));
    // This is 2^53 + 1, which a double cannot hold; a detour through one would end in 992.
    EXPECT_EQ(FTXml::integerText(9007199254740993LL), QStringLiteral("9007199254740993"));
}

TEST_P(XmlValues, Base64IsOneLine) {
    const QByteArray bytes(5000, 'x');
    const QString text = FTXml::base64(bytes);
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    EXPECT_EQ(FTXml::fromBase64(text), bytes);
}
