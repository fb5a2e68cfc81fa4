// Storage forms: what one function writes its partner reads back, whatever the locale.

#include <QStringList>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "report/util/ReportValue.h"
#include "report/util/ReportConvert.h"
#include "report/util/ReportExtensions.h"
#include "tests/support/ReportTestSupport.h"

using namespace ReportConvert;

TEST(ReportConvert, BooleansAndColours) {
    EXPECT_EQ(BooleanToAlpha(true), "1");
    EXPECT_EQ(BooleanToAlpha(false), "0");
    const struct {
        const char* text;
        bool value;
    } booleans[] = {{" JA ", true}, {"true", true}, {"1", true}, {"TRUE", true}, {"yes", false}, {"", false},
                    {"0", false}, {"false", false}, {"nein", false}, {"-1", false}};
    // In this table the words read as true are ja, true and 1, with surrounding blanks and letter
    // case ignored. The other texts read as false, "yes" and "-1" among them, so a number other
    // than 0 does not count as true by itself.
    for (const auto& c : booleans) EXPECT_EQ(AlphaToBoolean(c.text), c.value) << c.text;

    EXPECT_EQ(ColorToAlpha(Color(10, 0, 255)), "0A00FF");
    // Six digits hold red, green and blue only. The fourth component is dropped, so a colour
    // written with 200 there reads back with the default one.
    EXPECT_EQ(ColorToAlpha(Color(255, 255, 255, 200)), "FFFFFF");
    EXPECT_EQ(AlphaToColor("0A00FF"), Color(10, 0, 255));
    // Six hex digits in either case, and six characters some of which are no hex digits:
    // each channel reads the hex digits its pair starts with.
    const struct {
        const char* text;
        Color colour;
    } colours[] = {{"0a0b0c", Color(10, 11, 12)}, {"fFfF00", Color(255, 255, 0)}, {"1Z2Y3X", Color(1, 2, 3)},
                   {" A00FF", Color(0, 0, 255)}, {"00FFg0", Color(0, 255, 0)}};
    // "1Z2Y3X" splits into 1Z, 2Y and 3X, and each pair stops at its letter, giving 1, 2 and 3. In
    // " A00FF" the first pair starts with a blank, so red is 0 although an A follows.
    for (const auto& c : colours) EXPECT_EQ(AlphaToColor(c.text), c.colour) << c.text;
    // A text that is not six characters long is black as a whole: "#0A00FF" has seven, and the
    // leading sign is not skipped. "zzzzzz" has the right length but no pair that starts with a
    // hex digit.
    for (const char* black : {"0A00F", "#0A00FF", "", "zzzzzz"}) EXPECT_EQ(AlphaToColor(black), Color(0, 0, 0)) << black;
}

TEST(ReportConvert, DatesInStorageForm) {
    // A time of midnight is left out, so a date alone takes 8 characters and a date with a time
    // 15.
    EXPECT_EQ(DateTimeToAlpha(ReportDate::fromFields(2024, 2, 29)), "20240229");
    EXPECT_EQ(DateTimeToAlpha(ReportDate::fromFields(2024, 2, 29, 7, 5, 9)), "20240229 070509");
    EXPECT_EQ(DateTimeToAlpha(std::nullopt), "");
    EXPECT_EQ(DateTimeToAlpha(ReportDate()), "");
    // The first of January 1900 writes the same empty text as no date at all, so the stored form
    // cannot keep the two apart.
    EXPECT_EQ(DateTimeToAlpha(ReportDate::fromFields(1900, 1, 1)), "");
    EXPECT_EQ(DateTimeToAlpha(ReportDate::fromFields(9999, 12, 31, 23, 59, 59)), "99991231 235959");

    const struct {
        const char* text;
        ReportDate date;
    } reads[] = {
        {"20240229 070509", ReportDate::fromFields(2024, 2, 29, 7, 5, 9)},
        {"20240229", ReportDate::fromFields(2024, 2, 29)},
        {"2024022", ReportDate()},
        {"", ReportDate()},
        {"20240229T0705", ReportDate::fromFields(2024, 2, 29, 7, 5)},
        // Out-of-range parts roll over as a calendar does.
        {"20231301", ReportDate::fromFields(2024, 1, 1)},
        {"20230431", ReportDate::fromFields(2023, 5, 1)},
    };
    // Both sides are compared as stored text. "2024022" is one digit short and counts as no date,
    // while "20240229T0705" shows that the ninth character need not be a blank and that missing
    // seconds are 0. Month 13 of 2023 becomes January 2024, and 31 April becomes 1 May.
    for (const auto& c : reads) EXPECT_EQ(DateTimeToAlpha(AlphaToDateTime(c.text)), DateTimeToAlpha(c.date)) << c.text;
    // The text comparison above cannot tell an empty date from 1 January 1900, since both write
    // "", so the seconds are checked directly.
    EXPECT_EQ(AlphaToDateTime("").TotalSeconds(), 0);
}

TEST(ReportConvert, IntegersAndTheNumberReading) {
    for (qint64 v : {59LL, 60LL, -2LL, -3LL, 2020LL, 2021LL, 0LL, 1000000LL}) EXPECT_EQ(IntToAlpha(v), QString::number(v));
    const struct {
        const char* text;
        qint64 value;
    } ints[] = {{"", 0}, {"7.9", 7}, {"12.9", 12}, {"-12.9", -12}, {"&h1F", 31}, {"&hFF", 255}, {"abc", 0},
                {"  42x", 42}, {"1e3", 1000}, {"9223372036854775807", std::numeric_limits<qint64>::max()},
                {"99999999999999999999", std::numeric_limits<qint64>::max()},
                {"-99999999999999999999", std::numeric_limits<qint64>::min()}, {"1e400", std::numeric_limits<qint64>::max()},
                {"inf", 0}, {"nan", 0}, {".5", 0}};
    // Reading takes the longest number at the start and cuts its fraction towards zero: "-12.9"
    // gives -12 and "1e3" gives 1000. Values beyond 64 bits stop at the nearest limit instead of
    // wrapping, whereas the words inf and nan are no numbers and give 0.
    for (const auto& c : ints) EXPECT_EQ(AlphaToInt(c.text), c.value) << c.text;
    EXPECT_EQ(AlphaToFloat("2.5"), 2.5);
    EXPECT_EQ(AlphaToFloat("abc"), 0);
    EXPECT_EQ(AlphaToFloat("1.5e-7"), 1.5e-7);
    EXPECT_EQ(AlphaToFloat(""), 0);
    EXPECT_EQ(FloatToInt64(std::nan("")), 0);
    EXPECT_EQ(FloatToInt64(-std::numeric_limits<double>::infinity()), std::numeric_limits<qint64>::min());
}

TEST(ReportConvert, FloatsWriteTheShortestTextThatReadsBack) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{4.0, "4"}, {-0.0, "0"}, {3.25, "3.25"}, {0.25, "0.25"}, {-250, "-250"}, {1e15, "1000000000000000"},
                 {0.1, "0.1"}, {1.0 / 3, "0.3333333333333333"}, {1e20, "100000000000000000000"}};
    // Whole numbers are written with all their digits and without an exponent, as 1e20 shows.
    // Negative zero loses its sign.
    for (const auto& c : cases) EXPECT_EQ(FloatToAlpha(c.value), c.text) << c.value;
    EXPECT_EQ(FloatToAlpha(std::nan("")), "NaN");

    // The fixed seed makes every run test the same values, so a failure can be repeated.
    std::mt19937_64 random(52);
    std::uniform_int_distribution<quint64> bits;
    for (int i = 0; i < 20000; ++i) {
        double v;
        const quint64 b = bits(random);
        // Random bits, not random numbers, reach every size of double, including the very small
        // ones. Copying the bytes is the defined way to view the bits as a double.
        std::memcpy(&v, &b, sizeof v);
        // NaN is not equal to itself, so it could never pass the comparison below.
        if (!std::isfinite(v)) continue;
        const QString text = FloatToAlpha(v);
        EXPECT_EQ(AlphaToFloat(text), v) << text.toStdString();
        // Nearly half of the patterns come here, because a double of 2^52 or more has no fraction
        // bits left.
        if (v == std::floor(v)) {
            EXPECT_FALSE(text.contains('.') || text.contains('e')) << text.toStdString();
        }
    }
}

TEST(ReportConvert, HexStrings) {
    // Built from single characters because a C string literal would end at the character 0.
    const QString three = QString(QChar(0)) + QChar(10) + QChar(255);
    EXPECT_EQ(BinaryToHexString(three, false), "000AFF");
    EXPECT_EQ(BinaryToHexString(three, true), "00 0A FF");
    EXPECT_EQ(BinaryToHexString("AB", true), "41 42");
    // A character code above 255 takes four digits instead of two.
    EXPECT_EQ(BinaryToHexString(QString(QChar(0x20AC)), false), "20AC");
    EXPECT_EQ(HexStringToBinary("00 0A FF"), three);
    EXPECT_EQ(HexStringToBinary("000AFF"), three);
    // Pairs are taken from the left, so an odd last digit stands alone: AB, then C as 0x0C.
    EXPECT_EQ(HexStringToBinary("ABC"), QString(QChar(0xAB)) + QChar(0xC));
    // A pair without hex digits still yields one character, with code 0; the length of the result
    // follows from the pairs.
    EXPECT_EQ(HexStringToBinary("ZZ"), QString(QChar(0)));
    EXPECT_EQ(HexStringToBinary(""), "");
}

TEST(ReportConvert, StorageFormsIgnoreTheLocale) {
    // Held to the end of the body so that the conversions below run while it is in force.
    GermanRun german;
    EXPECT_EQ(FloatToAlpha(2.5), "2.5");
    EXPECT_EQ(FloatToAlpha(1234.125), "1234.125");
    EXPECT_EQ(AlphaToFloat("2.5"), 2.5);
    // The comma is no decimal sign in storage form, so reading stops there and keeps the 2.
    EXPECT_EQ(AlphaToFloat("2,5"), 2);
    EXPECT_EQ(IntToAlpha(1234567), "1234567");
    EXPECT_EQ(DateTimeToAlpha(ReportDate::fromFields(2024, 3, 5, 14, 7, 9)), "20240305 140709");
}

TEST(ReportExtends, DatesAndComparison) {
    ReportDate d = ReportDate::fromFields(2024, 5, 17, 13, 45, 10);
    ReportExtensions::ClearTime(d);
    EXPECT_EQ(DateTimeToAlpha(d), "20240517");
    ReportExtensions::Clear(d);
    EXPECT_EQ(d.TotalSeconds(), 0);
    // No date and an empty date both count as having no time, so callers need not test for them
    // first.
    EXPECT_TRUE(ReportExtensions::TimeIsZero(std::nullopt));
    EXPECT_TRUE(ReportExtensions::TimeIsZero(ReportDate()));
    EXPECT_TRUE(ReportExtensions::TimeIsZero(ReportDate::fromFields(2024, 1, 1)));
    EXPECT_FALSE(ReportExtensions::TimeIsZero(ReportDate::fromFields(2024, 1, 1, 0, 0, 1)));
    EXPECT_FALSE(ReportExtensions::TimeIsZero(ReportDate::fromFields(2024, 1, 1, 12)));

    const struct {
        ReportValue a, b;
        qint64 result;
    } cases[] = {{"abc", "ABC", 1}, {"", "", 0}, {"12", qint64(12), 0}, {true, false, 1}, {false, false, 0},
                 {"M\u00fcller", QString::fromUtf8("M\xc3\xbcller"), 0}, {qint64(3), 3.0, 0}, {ReportValue(), "", 1}};
    // Zero means equal. The text "12" equals the integer 12 and 3 equals 3.0, so the types need
    // not match, but letter case counts, and an unset value differs from an empty text.
    for (const auto& c : cases) EXPECT_EQ(ReportExtensions::Compare(c.a, c.b), c.result) << c.a.toText().toStdString();
}
