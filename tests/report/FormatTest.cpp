// Dates and numbers as the input fields show them, and typed input read back, under a
// German locale and a fixed clock (2024-03-05 14:07:09).

#include <QGuiApplication>

#include "report/util/ReportControlColors.h"
#include "report/util/ReportConvert.h"
#include "report/util/ReportFormat.h"
#include "report/util/ReportRandomizer.h"
#include "report/util/ReportSystem.h"
#include "tests/support/ReportTestSupport.h"

using namespace ReportFormat;

// Each block builds its own GermanRun, so the locale handed to one is gone before the next block
// starts. The separators are read fresh in every block; nothing is carried over from the previous
// locale.
TEST(ReportFormat, SeparatorsFollowTheLocale) {
    {
        GermanRun german;
        EXPECT_EQ(Format_Separator_Date(), ".");
        EXPECT_EQ(Format_Separator_Time(), ":");
        EXPECT_EQ(Format_Separator_Decimal(), ",");
        EXPECT_EQ(Format_Separator_Thousand(), ".");
    }
    {
        GermanRun us(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(Format_Separator_Date(), "/");
        EXPECT_EQ(Format_Separator_Decimal(), ".");
        EXPECT_EQ(Format_Separator_Thousand(), ",");
    }
    {
        // With grouping switched off in the locale, the thousands separator is an apostrophe, not
        // the German dot and not an empty string.
        QLocale noGroups(QLocale::German, QLocale::Germany);
        noGroups.setNumberOptions(QLocale::OmitGroupSeparator);
        GermanRun plain(noGroups);
        EXPECT_EQ(Format_Separator_Thousand(), "'");
    }
}

TEST(ReportFormat, DateKeywords) {
    GermanRun german;
    const ReportDate d = ReportDate::fromFields(2024, 3, 5, 14, 7, 9);
    // Single D or M prints without padding, doubled letters pad: 5.3 against 05.03. J stands for
    // the year just as Y does, and lower case works too. An unknown or empty keyword falls back to
    // the padded form with a two-digit year, 05.03.24.
    const struct {
        const char *keyword, *text;
    } cases[] = {{"DM", "5.3"}, {"DMYY", "5.3.24"}, {"dmjj", "5.3.24"}, {"DMJJ", "5.3.24"}, {"DMYYYY", "5.3.2024"},
                 {"SHORT", "5.3.2024"}, {"DDMMYYYY", "05.03.2024"}, {"DMMM", "5. Mrz."}, {"DMMMYY", "5. Mrz. 24"},
                 {"DMMMMYYYY", "5. M\u00e4rz 2024"}, {"WOCHE", "10"}, {"TAG", "5"}, {"M", "3"}, {"MONAT", "M\u00e4rz"},
                 {"YYYYMMDD", "2024-03-05"}, {"JJJJMMDD", "2024-03-05"}, {"SORT", "2024-03-05"},
                 {"YYYYMMDD HHMMSS", "20240305 140709"}, {"MMDDYYYY", "03-05-2024"}, {"JAHR", "2024"},
                 {"MONATJAHR", "M\u00e4rz 2024"}, {"XYZ", "05.03.24"}, {"", "05.03.24"}};
    for (const auto& c : cases) EXPECT_EQ(Format_Date(d, c.keyword, 0), QString::fromUtf8(c.text)) << c.keyword;
    // The year difference to the fixed clock is 2024 - 2000 = 24, and the text expected here is
    // one more.
    EXPECT_EQ(Format_Date(ReportDate::fromFields(2000, 6, 1), "ALTER", 1), "25");
    // ISO weeks: 2021-01-03 belongs to week 53 of 2020.
    EXPECT_EQ(Format_Date(ReportDate::fromFields(2021, 1, 3), "WOCHE", 0), "53");
    // No value, a default-constructed date and the year 2738 all give empty text. The empty
    // keyword is included because its fallback format must not apply when there is no date.
    for (const char* keyword : {"DM", "", "JAHR"}) {
        EXPECT_EQ(Format_Date(std::nullopt, keyword, 0), "");
        EXPECT_EQ(Format_Date(ReportDate(), keyword, 0), "");
        EXPECT_EQ(Format_Date(ReportDate::fromFields(2738, 6, 1), keyword, 0), "");
    }
    // One second past midnight on 1 January 1904 already counts as a date, unlike the
    // default-constructed value above.
    EXPECT_EQ(Format_Date(ReportDate::fromFields(1904, 1, 1, 0, 0, 1), "JAHR", 0), "1904");
    // The year 2000 is written in full even though the keyword asks for two digits, while 1999
    // becomes 99.
    EXPECT_EQ(Format_Date(ReportDate::fromFields(2000, 1, 1), "DMYY", 0), "1.1.2000");
    EXPECT_EQ(Format_Date(ReportDate::fromFields(1999, 12, 31), "DMYY", 0), "31.12.99");
    // For 2100 the short year is 2100 - 2000 = 100, padded to four digits here but left as 100 in
    // the text form below. That form pads 2005 to 05.
    EXPECT_EQ(Format_DateShort(ReportDate::fromFields(2100, 1, 1), true, false), "1.1.0100");
    // The dot after the month comes from the text format: Format_DateMonth itself returns Mai and
    // Mrz without one.
    EXPECT_EQ(Format_DateText(ReportDate::fromFields(2005, 5, 1), true), "1. Mai. 05");
    EXPECT_EQ(Format_DateText(ReportDate::fromFields(2100, 5, 1), true), "1. Mai. 100");
    EXPECT_EQ(Format_DateLong(ReportDate::fromFields(2024, 3, 5, 14, 7, 9), true), "5. M\u00e4rz 2024, 14:07:09");
    // The flag that adds the time has no effect on a date built without one.
    EXPECT_EQ(Format_DateLong(ReportDate::fromFields(2024, 3, 5), true), "5. M\u00e4rz 2024");
    EXPECT_EQ(Format_DateMonth(13, false), "");
    EXPECT_EQ(Format_DateMonth(0, false), "");
    EXPECT_EQ(Format_DateMonth(5, true), "Mai");
    EXPECT_EQ(Format_DateMonth(3, true), "Mrz");
}

TEST(ReportFormat, NumbersWithDecimals) {
    GermanRun german;
    // A count of 2 always shows two places, while -2 shows at most two and drops trailing zeros.
    // 10 and 12 are not counts: both round to one place, 10 dropping a zero decimal and 12 keeping
    // it, whereas 11 really gives eleven places. Negative numbers get no thousands separator, nor
    // does 999.996, which reaches 1000 only by rounding. A value that rounds to zero loses its
    // minus sign.
    const struct {
        double value;
        qint64 decimals;
        const char* text;
    } cases[] = {{1234.5, 2, "1.234,50"}, {1234.5, -2, "1.234,5"}, {-1234.5, 2, "-1234,50"}, {2.6, 0, "3"},
                 {5, 12, "5,0"}, {5.26, 10, "5,3"}, {5, 10, "5"}, {5, 11, "5,00000000000"}, {2.5, -2, "2,5"},
                 {2.25, -2, "2,25"}, {3, -2, "3"}, {100, -2, "100"}, {999.996, 2, "1000,00"}, {1234567, 0, "1.234.567"},
                 {-0.001, 2, "0,00"}};
    for (const auto& c : cases) EXPECT_EQ(Format_Float(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

TEST(ReportInput, NumbersAsTyped) {
    GermanRun german;
    using namespace ReportConvert;
    // Only certain spellings count as zero: three decimals pass with a comma, but four decimals, a
    // sign, a leading space or empty text do not.
    for (const char* zero : {"0,00", "(0.0)", "0", "0,000"}) EXPECT_TRUE(StrIsZero(zero)) << zero;
    for (const char* notZero : {"", "0.0000", "-0", " 0", "()"}) EXPECT_FALSE(StrIsZero(notZero)) << notZero;
    EXPECT_EQ(StrToInt(" 1.234 ", 0), 1234);
    // The second argument is returned for empty text only; text that is no number gives 0 instead.
    EXPECT_EQ(StrToInt("", 7), 7);
    EXPECT_EQ(StrToInt("abc", 7), 0);
    // Decimals are cut off, not rounded, so 12,7 gives 12.
    EXPECT_EQ(StrToInt("12,7", 0), 12);
    // A range reads as its middle: 2-3 gives (2 + 3) / 2 = 2.5. Parentheses are dropped and do not
    // make the number negative. A single dot is a decimal point in 2.5 but a thousands separator
    // before three digits, as in 1.234. Several dots without a comma give 0, which keeps a date
    // from reading as a number.
    const struct {
        const char* text;
        double value;
    } floats[] = {{"2-3", 2.5}, {"(12,5)", 12.5}, {"7*", 7}, {"2.5", 2.5}, {"1.234", 1234}, {"01.02.2024", 0},
                  {"1.234.567", 0}, {"", 0}, {"abc", 0}, {"1.234,5", 1234.5}};
    for (const auto& c : floats) EXPECT_EQ(StrToFloat(c.text), c.value) << c.text;
}

TEST(ReportInput, NumbersAsTypedElsewhere) {
    {
        QLocale noGroups(QLocale::English, QLocale::UnitedStates);
        noGroups.setNumberOptions(QLocale::OmitGroupSeparator);
        GermanRun run(noGroups);
        // The next expectation depends on this, hence ASSERT: because the comma is not the
        // grouping character here, 2,5 can read as a decimal number even under an English locale.
        ASSERT_EQ(ReportFormat::Format_Separator_Thousand(), "'");
        EXPECT_EQ(ReportConvert::StrToFloat("2,5"), 2.5);
    }
    GermanRun us(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ReportConvert::StrToFloat("1,234"), 1234);
    EXPECT_EQ(ReportConvert::StrToFloat("2.5"), 2.5);
}

TEST(ReportInput, DatesAsTyped) {
    GermanRun german;
    // Missing parts come from the fixed clock, so 15 means 15 March 2024. Of the two-digit years,
    // 24 lands in 2024 and 75 in 1975; three digits are added to 2000, so 123 gives 2123. Month
    // names may be shortened and in lower case. A day the month lacks, such as 31.2., yields the
    // default date and does not roll over into March.
    const struct {
        const char* text;
        ReportDate date;
    } cases[] = {{"", ReportDate()},
                 {"15", ReportDate::fromFields(2024, 3, 15)},
                 {"15.3.", ReportDate::fromFields(2024, 3, 15)},
                 {"15.3", ReportDate::fromFields(2024, 3, 15)},
                 {"1.2.24", ReportDate::fromFields(2024, 2, 1)},
                 {"1.2.75", ReportDate::fromFields(1975, 2, 1)},
                 {"1.2.123", ReportDate::fromFields(2123, 2, 1)},
                 {"1. M\u00e4rz 2024", ReportDate::fromFields(2024, 3, 1)},
                 {"3. dez", ReportDate::fromFields(2024, 12, 3)},
                 {"1. Foo 2024", ReportDate()},
                 {"31.2.2024", ReportDate()}};
    // Both sides are compared in their storage form, so an unreadable input matches the default
    // date.
    for (const auto& c : cases)
        EXPECT_EQ(ReportConvert::DateTimeToAlpha(ReportConvert::StrToDateTime(QString::fromUtf8(c.text))),
                  ReportConvert::DateTimeToAlpha(c.date)) << c.text;
}

// A date followed by a time keeps its time: the long storage form shows it, and a time of
// 00:00:00 gives the short one. A time that is none, or anything else after the date,
// does not read.
TEST(ReportInput, DatesWithTimesAsTyped) {
    const QLocale german(QLocale::German, QLocale::Germany), us(QLocale::English, QLocale::UnitedStates);
    // With AM or PM the hour must lie between 1 and 12: 12:30 AM is 00:30, 12:00 PM stays 12:00,
    // and 13:00 PM or 0:30 AM does not read. Without a marker the US locale accepts 24-hour times
    // as well. A date with a written month name takes no time at all.
    const struct {
        // A reference, so the locales declared above must outlive the table.
        const QLocale& locale;
        const char* text;
        const char* stored;
    } cases[] = {{german, "05.03.2024 10:00", "20240305 100000"},
                 {german, "5.3.2024 14:07:09", "20240305 140709"},
                 {german, "31.12.2024  23:59:59", "20241231 235959"},
                 {german, "29.02.2024 7:05", "20240229 070500"},
                 {german, "05.03.2024 00:00", "20240305"},
                 {german, "05.03.2024 0:00:00", "20240305"},
                 {german, "05.03.2024 00:00:01", "20240305 000001"},
                 {german, "05.03.2024 24:00", ""},
                 {german, "05.03.2024 10:60", ""},
                 {german, "05.03.2024 10:00:60", ""},
                 {german, "05.03.2024 10", ""},
                 {german, "05.03.2024 10:00:00:00", ""},
                 {german, "05.03.2024 10:00 morgen", ""},
                 {german, "05.03.2024 1a:00", ""},
                 {german, "1. M\u00e4rz 2024 10:00", ""},
                 {us, "3/5/2024 2:07 PM", "20240305 140700"},
                 {us, "3/5/2024 2:07:09 pm", "20240305 140709"},
                 {us, "3/5/2024 12:30 AM", "20240305 003000"},
                 {us, "3/5/2024 12:00 AM", "20240305"},
                 {us, "3/5/2024 12:00 PM", "20240305 120000"},
                 {us, "3/5/2024 14:07", "20240305 140700"},
                 {us, "3/5/2024 13:00 PM", ""},
                 {us, "3/5/2024 0:30 AM", ""}};
    for (const auto& c : cases) {
        // Built per row and before parsing, because the row's locale decides the order of day and
        // month.
        GermanRun run(c.locale);
        const ReportDate read = ReportConvert::StrToDateTime(QString::fromUtf8(c.text));
        EXPECT_EQ(ReportConvert::DateTimeToAlpha(read).toStdString(), c.stored) << c.text;
    }
}

TEST(ReportSystem, TextsUserAndRandom) {
    EXPECT_EQ(ReportSystem::System_Text("Kopieren"), "Kopieren");
    // The part after the first bar is used, up to the next one, even when it is empty. Text
    // without a bar comes back whole.
    EXPECT_EQ(ReportSystem::System_Text("A|B|C"), "B");
    EXPECT_EQ(ReportSystem::System_Text("A|"), "");
    EXPECT_EQ(ReportSystem::System_Text("E&insetzen|E&inf\u00fcgen"), QString::fromUtf8("E&inf\u00fcgen"));
    // Environment variables belong to the whole process, so the old values are kept for later
    // tests.
    const QByteArray oldName = qgetenv("USERNAME"), oldUser = qgetenv("USER");
    // USERNAME has to be absent for USER to be consulted; once both are set, USERNAME wins.
    qunsetenv("USERNAME");
    qputenv("USER", "erika");
    EXPECT_EQ(ReportSystem::User_Name(), "erika");
    qputenv("USERNAME", "max");
    EXPECT_EQ(ReportSystem::User_Name(), "max");
    // A null array means the variable did not exist, which differs from one holding empty text.
    if (oldName.isNull()) qunsetenv("USERNAME"); else qputenv("USERNAME", oldName);
    qputenv("USER", oldUser);

    ReportRun::instance().reset();
    // Both calls must return the same object, not two equal ones.
    EXPECT_EQ(ReportRandomizer::Randomizer(), ReportRandomizer::Randomizer());
    for (int i = 0; i < 1000; ++i) {
        // Both ends of the range are allowed results.
        const qint64 v = ReportRandomizer::Randomizer()->InRange(1000, 9999);
        EXPECT_TRUE(v >= 1000 && v <= 9999);
    }
    EXPECT_GE(ReportSystem::System_Screen_DPI(), 1);
    ReportSystem::Clipboard_WriteText("Zeile 1\nZeile 2");
    EXPECT_EQ(ReportSystem::Clipboard_ReadText(), "Zeile 1\nZeile 2");
    ReportSystem::WaitCursor_Start();
    ReportSystem::WaitCursor_Start();
    // Qt stacks override cursors, yet a single stop after two starts must leave none. Starts are
    // therefore not counted, and a surplus stop does no harm.
    ReportSystem::WaitCursor_Stop();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ReportSystem::WaitCursor_Stop();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The percentage runs from light to dark and the result is truncated: 2.55 x 50 = 127.5 gives
    // 127. The value -1 is no percentage but selects a fixed gray of 96.
    EXPECT_EQ(ReportControls::Color_Gray(50), Color(127, 127, 127));
    EXPECT_EQ(ReportControls::Color_Gray(-1), Color(96, 96, 96));
    // 2.55 x 100 is just under 255.
    EXPECT_EQ(ReportControls::Color_Gray(0), Color(254, 254, 254));
}
