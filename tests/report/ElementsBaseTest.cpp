// The report elements' ground: units, colours, the form file type, the element font, the
// element base's protocol (refresh, export, hit areas) and the text measuring.

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <cmath>
#include <limits>
#include <random>

#include "app/core/FileTypes.h"
#include "platform/Exceptions.h"
#include "report/elements/ReportExportFilter.h"
#include "report/elements/ReportFont.h"
#include "report/elements/PrintElement.h"
#include "report/elements/RecordingFilter.h"
#include "report/charts/AxisChart.h"
#include "report/charts/HorizontalBarChart.h"
#include "report/pages/ReportGroup.h"
#include "report/elements/TextMeasure.h"
#include "report/elements/ReportUnits.h"
#include "tests/support/ElementsTestSupport.h"

using namespace ReportUnits;

namespace {

// An element of no kind of its own that draws one rectangle and can be made to fail.
class ProbeElement : public PrintElement {
public:
    ProbeElement() = default;
    explicit ProbeElement(const ProbeElement* source) : PrintElement(source) {}
    int draws = 0;
    bool fail = false;
    // The values seen by the latest drawing only. An export is followed by a preview drawing that
    // overwrites them, so they cannot show the state during the export.
    qint64 dpiSeen = 0;
    bool exportingSeen = false;
    ReportExportFilter* filterSeen = nullptr;

protected:
    void drawSelf() override {
        ++draws;
        dpiSeen = PrintGlobals::instance().mPrintDpi;
        exportingSeen = mExporting;
        filterSeen = mCurrentFilter;
        // Added before the possible failure, so a drawing that fails still leaves one shape
        // behind.
        Append(std::make_shared<RectShape>());
        // Thrown before the filter is told anything, so a failing export passes on no data.
        if (fail) throw OutOfBoundsException("drawing failed");
        // The filter pointer is null outside an export, hence the test first.
        if (mExporting) mCurrentFilter->onData(this, mDrawnLeft, mDrawnTop);
    }
};

// The four classes add nothing to the common fixture; they only give each group of tests a suite
// name of its own.
class ElementsUnits : public PrintGlobalsTest {};
class ElementsColours : public PrintGlobalsTest {};
class ElementsBase : public PrintGlobalsTest {};
class ElementsMeasure : public PrintGlobalsTest {};

}  // namespace

TEST_F(ElementsUnits, ConversionsKeepTheFactorsRounding) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* what;
        double got;
        double expected;
    } rows[] = {
        {"MMToPixel 10", MMToPixel(10), 28.346456692912998},
        {"PixelToMM back", PixelToMM(MMToPixel(10)), 10},
        {"InchToPixel 1", InchToPixel(1), 71.999999999999},
        {"DTPToPixel 1", DTPToPixel(1), 0.9999999999999862},
        {"MMToPixel 15", MMToPixel(15), 42.5196850393695},
        {"MMToPixel 0", MMToPixel(0), 0},
        {"InchToMM 0", InchToMM(0), 0},
        {"DTPToPixel 0", DTPToPixel(0), 0},
        {"DTPToInch NaN", DTPToInch(nan), 0},
        {"MMToPixel -10", MMToPixel(-10), -28.346456692912998},
        {"border 42.52 in mm", PixelToMM(42.52), 15.000111111111318},
        {"PixelToDTP 72", PixelToDTP(72), InchToDTP(PixelToInch(72))},
    };
    // The factors are slightly rounded, and the expected numbers keep that: one inch is
    // 71.999999999999 pixels, not 72. Stored positions depend on these values, so exact factors
    // would fail here.
    for (const Row& r : rows) EXPECT_DOUBLE_EQ(r.got, r.expected) << r.what;
    EXPECT_EQ(InchToPixel(1), 71.999999999999);
    // NaN passes through this conversion, while DTPToInch in the table turns it into 0.
    EXPECT_TRUE(std::isnan(MMToPixel(nan)));
    setLeftBorder_MM(20);
    EXPECT_DOUBLE_EQ(globals().mLeftBorder, 56.692913385825996);
    // Setting the left border, 2 times 28.346 pixels, leaves the right one at its default.
    EXPECT_DOUBLE_EQ(globals().mRightBorder, 42.52);
}

TEST_F(ElementsColours, BrightnessTable) {
    const Color red(255, 0, 0), white(255, 255, 255), black(0, 0, 0), teal(0, 128, 128);
    struct Row {
        Color in;
        qint64 percent;
        Color expected;
    } rows[] = {
        {white, 0, white}, {black, 300, black}, {teal, 100, teal}, {teal, 0, black},
        {red, 200, Color(127, 0, 0)}, {Color(200, 100, 50), 400, Color(50, 25, 12)},
        {red, 50, Color(255, 127, 127)},    // half the saturation, same hue and value
    };
    // Above 100 each channel is divided: at 400 percent 200, 100, 50 become 50, 25 and 12, the
    // last cut from 12.5. Below 100 the colour gets paler instead, as red at 50 shows. Zero is no
    // plain end of that scale, since teal gives black there and white stays white.
    for (const Row& r : rows) {
        const Color got = getPercentageColor(r.in, r.percent, true);
        // One step of tolerance for the rounding on the way through hue, saturation and value.
        EXPECT_NEAR(got.red, r.expected.red, 1) << r.percent;
        EXPECT_NEAR(got.green, r.expected.green, 1) << r.percent;
        EXPECT_NEAR(got.blue, r.expected.blue, 1) << r.percent;
        EXPECT_EQ(got.transparency, 0);
    }
    EXPECT_EQ(getPercentageColor(red, 200, true), Color(127, 0, 0));   // exact truncation
    // A negative percentage gives a grey of the same value, never a failure.
    EXPECT_EQ(getPercentageColor(red, -50, true), Color(255, 255, 255));
}

TEST_F(ElementsColours, RandomColoursAreSeededAndNeverReach255) {
    globals().seedRandom(7);
    const Color first = RandomColor();
    // Seeding again restarts the sequence, so the next colour must equal the first one drawn.
    globals().seedRandom(7);
    EXPECT_EQ(RandomColor(), first);
    // The draws go on from the seed above, so every run checks the same 2000 colours.
    for (int i = 0; i < 2000; ++i) {
        const Color c = RandomColor();
        ASSERT_LT(c.red, 255);
        ASSERT_LT(c.green, 255);
        ASSERT_LT(c.blue, 255);
        ASSERT_EQ(c.transparency, 0);
    }
}

TEST(ElementsFileTypes, FormFilesAfterTheApplicationsOwnSets) {
    // Registering must come before InitFileTypes, which is what runs the registered step and makes
    // the types.
    FormFileTypes::registerInitializer();
    FormFileTypes::registerInitializer();   // once per process
    InitFileTypes();
    ASSERT_TRUE(FormFileTypes::dvf());
    EXPECT_EQ(FormFileTypes::dvf()->name, "Formulardatei");
    EXPECT_EQ(FormFileTypes::dvf()->extensions, ".dvf");
    EXPECT_EQ(FormFileTypes::dvf()->typeCode, "DVF");
    EXPECT_EQ(FormFileTypes::dvf()->creatorCode, "DVQL");
    EXPECT_TRUE(FormFileTypes::dvf()->mimeType.isEmpty());
    EXPECT_TRUE(FormFileTypes::dvf()->imported);
    ASSERT_EQ(FormFileTypes::All().size(), 2u);
    // The entry for all files stands last in the set, after the form file type.
    EXPECT_EQ(FormFileTypes::All()[1], FormFileTypes::Any());
    EXPECT_EQ(FormFileTypes::Any()->name, "Alle Dateien");
    EXPECT_EQ(FormFileTypes::Any()->extensions, "*.*");
    EXPECT_EQ(Extension_DVF(), "dvf");
    InitFileTypes();   // a second start makes the set again, not twice
    EXPECT_EQ(FormFileTypes::All().size(), 2u);
}

TEST(ElementsPrinter, UsableResolutionNeverBelow300AndNoneWithoutAPrinter) {
    // The smaller of the two resolutions counts, raised to 300 if it is lower: 600 and 1200 give
    // 600, while 200 and 200 give 300.
    EXPECT_EQ(usableResolution(600, 1200), 600);
    EXPECT_EQ(usableResolution(200, 200), 300);
    EXPECT_EQ(usableResolution(1200, 600), 600);
    // The test machine has no printer: nothing, and no failure.
    const auto setup = RealPrinterSetup(true, 1);
    // Where a printer does exist, only the lower limit of 300 can be checked, as the rest depends
    // on the device.
    if (setup) {
        EXPECT_GE(setup->HorizontalResolution, 300);
    }
}

TEST(ElementsFont, DefaultsAssignAndStyleRuns) {
    ReportFont font;
    EXPECT_EQ(font.FontName, "Arial");
    EXPECT_EQ(font.FontSize, 10);
    EXPECT_EQ(font.FontColor, Color(0, 0, 0));
    EXPECT_FALSE(font.Bold || font.Italic || font.Underline);

    ReportFont source;
    source.FontName = "Verdana";
    source.FontSize = 14;
    source.Bold = true;
    source.FontColor = Color(255, 0, 0);
    ReportFont copy;
    copy.Assign(&source);
    EXPECT_EQ(copy, source);
    copy.FontSize = 8;
    // The copy has its own values; changing its size does not reach the source.
    EXPECT_EQ(source.FontSize, 14);
    // A null source throws before anything is changed, as the size of 8 on the next line shows.
    EXPECT_THROW(copy.Assign(nullptr), NilObjectException);
    EXPECT_EQ(copy.FontSize, 8);

    ReportStyleRun run;
    run.Size = 12.7;
    run.Italic = true;
    run.FontName = "Times";
    run.TextColor = Color(0, 0, 255);
    copy.AssignStyle(&run);
    // Font sizes are whole numbers, and a run's size is cut, not rounded: 12.7 gives 12, and 11.99
    // further down gives 11.
    EXPECT_EQ(copy.FontSize, 12);
    EXPECT_TRUE(copy.Italic);
    // The copy was bold, taken from the source. The run is not, and its styles replace the old
    // ones instead of being added to them.
    EXPECT_FALSE(copy.Bold);
    EXPECT_EQ(copy.FontName, "Times");
    EXPECT_EQ(copy.FontColor, Color(0, 0, 255));
    const ReportFont before = copy;
    // Unlike Assign, a null run is accepted and leaves the font as it was.
    copy.AssignStyle(nullptr);
    EXPECT_EQ(copy, before);
    run.Size = 11.99;
    copy.AssignStyle(&run);
    EXPECT_EQ(copy.FontSize, 11);
}

TEST_F(ElementsBase, NewElementPositionsAndVisibility) {
    ProbeElement e;
    EXPECT_EQ(e.Left_MM(), 0);
    EXPECT_EQ(e.Top_MM(), 0);
    EXPECT_EQ(e.BrightNess, 100);
    EXPECT_TRUE(e.VisibleByPreview());
    EXPECT_TRUE(e.VisibleByPrinting());
    EXPECT_TRUE(e.isPrinting());
    EXPECT_EQ(e.Count(), 0);
    // An element without a kind of its own has the empty word.
    EXPECT_EQ(ReportUnits::ElementType(&e), "");

    e.setLeft_MM(10);
    // The position is held in pixels, and the other units are worked out from it on each call. The
    // rounded factors show on the way back: 1 inch reads as 0.9999999999999999 inch and
    // 25.399999999999995 mm.
    EXPECT_EQ(e.Left_Pixel, 28.346456692912998);
    EXPECT_DOUBLE_EQ(e.Left_Inch(), 0.3937007874015748);
    e.setLeft_Inch(1);
    EXPECT_EQ(e.Left_Pixel, 71.999999999999);
    EXPECT_DOUBLE_EQ(e.Left_Inch(), 0.9999999999999999);
    EXPECT_DOUBLE_EQ(e.Left_MM(), 25.399999999999995);

    const struct {
        const char* text;
        bool visible;
    } texts[] = {{"ja", true}, {"  true ", true}, {"1", true}, {"JA", true}, {"", false}, {"0", false}, {"false", false}};
    // Visibility is kept as text and interpreted when asked for, so a file's wording such as "
    // true " or "JA" works unchanged. An empty text means invisible.
    for (const auto& t : texts) {
        e.VisibleByPreviewAsString = t.text;
        EXPECT_EQ(e.VisibleByPreview(), t.visible) << t.text;
    }
    e.setVisibleByPreview(false);
    EXPECT_EQ(e.VisibleByPreviewAsString, "0");
}

TEST_F(ElementsBase, RefreshOfAnInvisibleElementEmptiesItWithoutDrawing) {
    ProbeElement e;
    // False refreshes for printing, true for the preview.
    e.Refresh(false);
    EXPECT_EQ(e.Count(), 1);
    e.setVisibleByPreview(false);
    e.Refresh(true);
    // The shape from the first refresh is gone although drawSelf was not called again: the list is
    // emptied before the visibility is looked at, so an element hidden later leaves nothing old on
    // the page.
    EXPECT_EQ(e.Count(), 0);
    EXPECT_FALSE(e.isPrinting());
    EXPECT_EQ(e.draws, 1);
}

TEST_F(ElementsBase, ExportRestoresStateOnEveryPathFailuresIncluded) {
    // The same checks run for a drawing that succeeds and for one that throws, since the state has
    // to be put back either way.
    for (bool fail : {false, true}) {
        ProbeElement e;
        e.fail = fail;
        RecordingFilter filter;
        // Without a filter nothing is drawn at all.
        e.ExportTo(nullptr);
        EXPECT_EQ(e.draws, 0);
        // A value other than the export's own 72, so that a missing restore would show.
        globals().mPrintDpi = 300;
        e.ExportTo(&filter);
        // One drawing for the export and one refresh for the preview after it. With fail set both
        // throw, and ExportTo lets neither exception out.
        EXPECT_EQ(e.draws, 2) << fail;
        EXPECT_FALSE(e.isExporting());
        EXPECT_EQ(e.currentFilter(), nullptr);
        EXPECT_EQ(globals().mPrintDpi, 300);
        EXPECT_FALSE(e.isPrinting());            // the last refresh was for the preview
        EXPECT_EQ(e.Count(), 1);                  // the preview's shapes
        // Recorded by the second drawing, which already runs at the restored resolution and no
        // longer as an export.
        EXPECT_EQ(e.dpiSeen, 300);
        EXPECT_FALSE(e.exportingSeen);
        // The one call comes from the export drawing; the preview drawing has no filter to report
        // to.
        EXPECT_EQ(filter.callsOf("onData").size(), fail ? 0u : 1u);
    }
}

TEST_F(ElementsBase, DuringExportTheDrawingSeesTheFilterAt72Dpi) {
    ProbeElement e;
    RecordingFilter filter;
    qint64 dpi = 0;
    bool exporting = false;
    // The hook runs from within drawSelf, while the export is going on. The state has to be copied
    // here, because it is put back before ExportTo returns.
    filter.dataHook = [&](ReportItem* item, double, double) {
        dpi = globals().mPrintDpi;
        exporting = dynamic_cast<PrintElement*>(item)->isExporting();
    };
    e.ExportTo(&filter);
    EXPECT_EQ(dpi, 72);
    EXPECT_TRUE(exporting);
}

TEST_F(ElementsBase, CopyTakesPlaceVisibilityBrightnessAndSectionOnly) {
    ProbeElement e;
    e.Name = "cell";
    e.Tag = 5;
    e.Left_Pixel = 3;
    e.Top_Pixel = 4;
    e.VisibleByPrintingAsString = "ja";
    e.BrightNess = 150;
    e.Section = "header";
    // Gives the source a shape, so that the empty count of the copy below proves that shapes are
    // not taken over.
    e.Refresh(true);
    ProbeElement copy(&e);
    EXPECT_TRUE(copy.Name.isEmpty());
    EXPECT_FALSE(copy.Tag.isValid());
    EXPECT_EQ(copy.Left_Pixel, 3);
    EXPECT_EQ(copy.Top_Pixel, 4);
    EXPECT_EQ(copy.VisibleByPrintingAsString, "ja");
    EXPECT_EQ(copy.BrightNess, 150);
    EXPECT_EQ(copy.Section, "header");
    EXPECT_EQ(copy.Count(), 0);
    // A null source is allowed and leaves the defaults.
    ProbeElement none(nullptr);
    EXPECT_EQ(none.BrightNess, 100);
}

TEST_F(ElementsBase, AreaAndBaseHitTests) {
    ProbeElement e;
    // An element at 0,0 counts as lying at the page borders of 42.52 pixels. The edge of the area
    // belongs to it, so 42.52 takes the element in and 42.5 just misses it.
    EXPECT_TRUE(e.InArea(0, 0, 42.52, 42.52));
    EXPECT_FALSE(e.InArea(0, 0, 42.5, 42.5));
    qint64 corner = 9;
    // The base element has no extent and is hit nowhere, even at its own corner.
    EXPECT_FALSE(e.InCoordinates(42.52, 42.52));
    EXPECT_FALSE(e.InResizeCoordinates(42.52, 42.52, corner));
    // A miss leaves the caller's corner value untouched, so it may be read only after a hit.
    EXPECT_EQ(corner, 9);
}

TEST_F(ElementsBase, KindsOfGroupsAndCharts) {
    ReportGroup group;
    AxisChart chart;
    HorizontalBarChart bars;
    EXPECT_EQ(ElementType(&group), "Group");
    EXPECT_EQ(ElementType(&chart), "Chart");
    EXPECT_EQ(ElementType(&bars), "Chart_Horizontal");
    // The cast chooses the overload for elements; a null element has the empty word and is not an
    // error.
    EXPECT_EQ(ElementType(static_cast<const ReportItem*>(nullptr)), "");
}

TEST_F(ElementsMeasure, EffectiveSizesAndCacheKeys) {
    ReportFont font;
    // Points times the resolution / 72, cut to a whole number: 10 at 288 dpi is 40, at 96 dpi
    // 13.33 gives 13, at 300 dpi 41.67 gives 41. The form without dpi keeps the font's own size.
    EXPECT_EQ(effectiveFontSize(font, false), 40);
    EXPECT_EQ(effectiveFontSize(font, true), 10);
    globals().mPrintDpi = 96;
    EXPECT_EQ(effectiveFontSize(font, false), 13);
    globals().mPrintDpi = 300;
    EXPECT_EQ(effectiveFontSize(font, false), 41);
    // Back to the default, because the keys checked below contain the size of 40.
    globals().mPrintDpi = 288;

    const double h = StringHeight("Hello", &font, true, false);
    EXPECT_GT(h, 0);
    StringHeight("Hello", &font, false, false);
    // The same text and font give two entries, because the third argument is part of the key.
    ASSERT_EQ(globals().mStringHeight.size(), 2);
    const MeasureKey printed{"Arial", "Hello", 40, false, false, false, true};
    EXPECT_TRUE(globals().mStringHeight.contains(printed));
    // The 72-dpi form keys with the font's own size.
    StringHeightWithoutDPI("Hello", &font, false);
    EXPECT_TRUE(globals().mStringHeight.contains(MeasureKey{"Arial", "Hello", 10, false, false, false, false}));
    // Widths are looked up but, with the default switch, never stored; ascents are.
    StringWidth("Hello", &font, false, false);
    EXPECT_EQ(globals().mStringWidth.size(), 0);
    // The lookup created the cache, but nothing was put into it.
    EXPECT_TRUE(globals().mStringWidth.exists());
    TextAscent(&font, false);
    TextAscentWithoutDPI(&font);
    // One ascent for the size of 40 and one for the size of 10.
    EXPECT_EQ(globals().mTextAscent.size(), 2);
}

TEST_F(ElementsMeasure, EmptyTextsAndMissingFontsMeasureZero) {
    ReportFont font;
    EXPECT_EQ(StringWidth("", &font, false, false), 0);
    EXPECT_EQ(StringHeight("", &font, false, false), 0);
    // An empty text is answered before the cache is touched, so the cache has not even been
    // created.
    EXPECT_FALSE(globals().mStringHeight.exists());
    EXPECT_EQ(StringWidth("abc", nullptr, false, false), 0);
    EXPECT_EQ(StringHeight("abc", nullptr, false, false), 0);
    EXPECT_EQ(TextAscent(nullptr, false), 0);
    // Without a font every text measures 0 and so fits any width; the text comes back whole.
    EXPECT_EQ(CuttingText("abcdef", 1, nullptr, true), "abcdef");
    EXPECT_EQ(globals().mStringHeight.size(), 0);
}

TEST_F(ElementsMeasure, OneCharacterIsAsHighAsWIsWideAndLinesSplitAtCrLf) {
    ReportFont font;
    const double w = StringWidth("W", &font, false, false);
    // A single character does not get a height of its own: "i" is as high as "W", namely the width
    // of W.
    EXPECT_EQ(StringHeight("i", &font, false, false), w);
    EXPECT_EQ(StringHeight("W", &font, false, false), w);
    const double wide = StringWidth("a much wider line", &font, false, false);
    // The width of a text with several lines is that of its widest line.
    EXPECT_EQ(StringWidth("short\r\na much wider line", &font, false, false), wide);
    // A line feed alone does not split, so both parts are measured as one long line.
    EXPECT_GT(StringWidth("short\na much wider line", &font, false, false), wide);
    const double one = StringHeight("ab", &font, false, false);
    EXPECT_DOUBLE_EQ(StringHeight("ab\r\ncd", &font, false, false), 2 * one);
}

// Widths are Qt's own to the bit, whichever way they are found: texts of digits and number
// signs (summed from advances), texts met again (remembered) and all others, in the pinned
// families, plain and styled, at 72 and 288 dpi and many sizes.
TEST_F(ElementsMeasure, WidthsAreQtsOwnForNumbersRepeatsAndOtherTexts) {
    const QStringList families{"Arial", "Helvetica", "Times", "Courier", "Verdana", "Tahoma"};
    const QString signs = QStringLiteral("0123456789 .,:;-+/()%'");
    QStringList texts{"0", "1", "11", "111", "1,234.50", ".50", "-1,234,567.25", "1.234,50", "12/15/2026",
                      "15.12.2026 10:30:00", "2026-12-15", "(12.5%)", "  7  ", "1 - 2 + 3", "''", "--", "//",
                      "...", "1...", "10:10:10", "1111111111111111", "Page 1/2", "Page 11/12", "(BLOB)",
                      "abcdefghijklmnopqrstuvwxyzabcd", "AVAWAYTo", "office fluff", "1st", "x1", "1x", "1.5e10",
                      QString::fromUtf8("1\u20092"), QString::fromUtf8("12\u202f345,50"), QString::fromUtf8("−12")};
    // A fixed seed, so that a text that fails turns up again on the next run.
    std::mt19937 random(59);
    for (int i = 0; i < 60; ++i) {
        QString t;
        const int length = 1 + int(random() % 24);
        for (int k = 0; k < length; ++k) t += signs[qsizetype(random() % quint32(signs.size()))];
        texts << t;
    }
    int compared = 0;
    for (const qint64 dpi : {qint64(72), qint64(288)}) {
        globals().mPrintDpi = dpi;
        for (const QString& family : families) {
            for (const int style : {0, 1, 2, 3}) {
                for (const qint64 size : {1, 5, 6, 8, 9, 10, 11, 12, 14, 17, 24, 36}) {
                    ReportFont font;
                    font.FontName = family;
                    font.FontSize = size;
                    // The style number is a pair of bits: 1 is bold, 2 is italic and 3 is both.
                    font.Bold = style & 1;
                    font.Italic = style & 2;
                    for (const bool withoutDPI : {false, true}) {
                        QFont qt(family);
                        // Qt refuses a pixel size of 0 or less, hence the lower limit of 1.
                        qt.setPixelSize(std::max(1, effectiveFontSize(font, withoutDPI)));
                        qt.setBold(font.Bold);
                        qt.setItalic(font.Italic);
                        // These settings must be the same as the measuring code's. Hinting or
                        // kerning that differs would change the advances, and the comparison below
                        // allows no difference at all.
                        qt.setHintingPreference(QFont::PreferNoHinting);
                        qt.setKerning(true);
                        const QFontMetricsF fm(qt);
                        // Twice: the second time a text may come from what the first left.
                        for (int pass = 0; pass < 2; ++pass) {
                            for (const QString& t : texts) {
                                // Compared exactly, not within a tolerance: a difference in the
                                // last bit can move a cut or a line break. The first mismatch ends
                                // the test, as thousands would follow.
                                ASSERT_EQ(StringWidth(t, &font, false, withoutDPI), fm.horizontalAdvance(t))
                                    << qPrintable(family) << " style " << style << " size " << size << " at " << dpi
                                    << (withoutDPI ? " (72)" : "") << " \"" << qPrintable(t) << "\"";
                                ++compared;
                            }
                        }
                    }
                }
            }
        }
    }
    // Guards against loops that run empty. 2 resolutions, 6 families, 4 styles, 12 sizes, 2 forms
    // and 2 passes make 2304 rounds over 94 texts, which is 216576 comparisons.
    EXPECT_GT(compared, 100000);
}

TEST_F(ElementsMeasure, CachesDropTheOldestAtAThousand) {
    ReportFont font;
    // Each text is different, so each one adds an entry, and the cache is exactly full afterwards.
    for (int i = 0; i < 1000; ++i) StringHeight(QString("text %1").arg(i), &font, false, false);
    ASSERT_EQ(globals().mStringHeight.size(), 1000);
    // Keys are listed from oldest to newest. The key is copied here because the next call removes
    // the entry.
    const MeasureKey oldest = globals().mStringHeight.keys().front();
    StringHeight("one more", &font, false, false);
    EXPECT_EQ(globals().mStringHeight.size(), 1000);
    EXPECT_FALSE(globals().mStringHeight.contains(oldest));
}

TEST_F(ElementsMeasure, KeysAreRecordsNotJoinedText) {
    // Joined into "name;size;text" these two would share one entry.
    ReportFont a, b;
    a.FontName = "Arial;40";
    b.FontName = "Arial";
    StringHeight("x;y", &a, false, true);
    StringHeight("40;x;y", &b, false, true);
    EXPECT_EQ(globals().mStringHeight.size(), 2);
}

TEST_F(ElementsMeasure, CuttingTable) {
    ReportFont font;
    const double w5 = StringWidth("abcde", &font, false, false);
    struct Row {
        QString text;
        double max;
        bool ellipsis;
        QString expected;
    } rows[] = {
        {"abcde", w5 - 5, true, "abcde"},                    // exactly max + 5: whole
        {"ab", 1, true, "..."},
        {"ab", 1, false, ""},
        {"abcde", 1, true, "..."},                           // even "..." is too wide
        {"abcde", StringWidth("abc...", &font, false, false) - 4, true, "abc..."},
        {"abcde", StringWidth("abc...", &font, false, false) - 5, true, "ab..."},   // equal is refused
    };
    // A text stays whole up to and including max + 5, but a shortened one must be narrower than
    // that. With the width of "abc..." less 4 the limit is one pixel above it and the cut fits;
    // less 5 it is equal, and "ab..." is taken instead.
    for (const Row& r : rows) EXPECT_EQ(CuttingText(r.text, r.max, &font, r.ellipsis), r.expected) << r.text.toStdString();
    // A long text: the longest fitting prefix, surrogate pairs kept whole.
    QString longText;
    // Every seventh character takes two UTF-16 units, so a cut that counts units could fall in the
    // middle of a pair.
    for (int i = 0; i < 2000; ++i) longText += (i % 7 == 0) ? QString::fromUcs4(U"\U0001F600") : QStringLiteral("m");
    const double limit = 400;
    const QString cut = CuttingText(longText, limit, &font, true);
    ASSERT_TRUE(cut.endsWith("..."));
    EXPECT_LT(StringWidth(cut, &font, false, false), limit + 5);
    const QString kept = cut.chopped(3);
    EXPECT_TRUE(longText.startsWith(kept));
    EXPECT_FALSE(kept.back().isHighSurrogate());
    // The next longer candidate: one more character, which is two units if a pair begins there. It
    // must already reach the limit, which proves that the cut is the longest one possible.
    const int keptLength = int(kept.size()) + (longText[kept.size()].isHighSurrogate() ? 2 : 1);
    EXPECT_GE(StringWidth(longText.left(keptLength) + "...", &font, false, false), limit + 5);
}

// The cut as the rule states it, one candidate after another: the reference for the quick one.
QString elementsCutByRule(const QString& text, double maxWidth, const ReportFont& font, bool ellipsis) {
    const QString suffix = ellipsis ? "..." : "";
    // Written as a negated comparison, so a width limit of NaN also returns the whole text.
    if (!(StringWidth(text, &font, false, false) > maxWidth + 5)) return text;
    // Working in code points keeps surrogate pairs whole without further checks.
    const QList<uint> points = text.toUcs4();
    QString last = suffix;
    // A candidate keeps n - 1 characters, so the first one is two shorter than the text: for
    // "abcde" n starts at 4 and gives "abc...", and "abcd..." is never tried. The lower limit of 1
    // gives a one-character text its single candidate, the bare suffix.
    for (int n = std::max(int(points.size()) - 1, 1); n >= 1; --n) {
        last = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), n - 1) + suffix;
        if (StringWidth(last, &font, false, false) < maxWidth + 5) return last;
    }
    // Reached when even the bare suffix is too wide; it is returned all the same.
    return last;
}

TEST_F(ElementsMeasure, QuickCutEqualsTheRuleOneCandidateAtATime) {
    const QStringList texts{"AVAVAVAVAV To. Ty. Wa. LTA", "Sphinx of black quartz, judge my vow",
                            QString::fromUtf8("Cre\u0301me bru\u0302le\u0301e et cafe\u0301"), "two\r\nlines of text here",
                            QString::fromUcs4(U"\U0001F600 smile \U0001F600\U0001F600 wide"), "iiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
                            "WWWWWWWWWWWWWWWWWWWW", "a", "ab", "x y", QString(300, 'm'), "1,234,567.50",
                            "111111111111", "-12.5%", "15.12.2026 10:30:00", "7",
                            // A line break past where the estimates stop, and one before a long line.
                            QString(300, 'm') + "\r\nshort", "short\r\n" + QString(300, 'm')};
    // Twice over: the second time, cuts met before may come from what the first left.
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* family : {"Arial", "Times", "Courier"}) {
            for (bool bold : {false, true}) {
                ReportFont font;
                font.FontName = family;
                font.Bold = bold;
                for (const QString& text : texts) {
                    const double whole = StringWidth(text, &font, false, false);
                    for (double fraction : {0.0, 0.05, 0.2, 0.37, 0.5, 0.73, 0.9, 0.99, 1.0, 1.2}) {
                        // Less the 5 pixels that the cut allows on top, so the limit comes out at
                        // the given fraction of the text's width. 0.0 leaves room for nothing, 1.0
                        // lies at the edge and 1.2 needs no cut.
                        const double max = whole * fraction - 5;
                        for (bool ellipsis : {true, false})
                            ASSERT_EQ(CuttingText(text, max, &font, ellipsis), elementsCutByRule(text, max, font, ellipsis))
                                << family << " " << text.toStdString() << " " << fraction;
                    }
                }
            }
        }
    }
}

TEST_F(ElementsMeasure, ReportFontsArePinnedToTheInstalledFamilies) {
    struct Row {
        const char* asked;
        const char* served;
    } rows[] = {{"Helvetica", "Liberation Sans"}, {"Times", "Liberation Serif"}, {"Courier", "Liberation Mono"},
                {"Verdana", "DejaVu Sans"}, {"Arial", "Liberation Sans"}};
    for (const Row& r : rows) {
        ReportFont asked, served;
        asked.FontName = r.asked;
        served.FontName = r.served;
        const QString text = "Sphinx of black quartz, judge my vow";
        // Asking for the replaced family and for the one that serves it must measure alike. This
        // needs the Liberation and DejaVu fonts on the machine.
        EXPECT_DOUBLE_EQ(StringWidth(text, &asked, false, false), StringWidth(text, &served, false, false)) << r.asked;
        QFont f(r.asked);
        // A plain QFont, made without the measuring code, resolves to the same family, so the
        // replacement holds for everything Qt draws.
        EXPECT_EQ(QFontInfo(f).family(), r.served) << r.asked;
    }
}

TEST_F(ElementsMeasure, StyleRunLineHeightAt72Dpi) {
    ReportStyleRun run;
    run.Size = 10;
    QFont f("Arial");
    f.setPixelSize(10);
    f.setHintingPreference(QFont::PreferNoHinting);
    // The run's size of 10 is taken as 10 pixels although the print resolution is 288 dpi. The
    // height is the full line spacing, leading included, and not just ascent plus descent.
    EXPECT_DOUBLE_EQ(TextHeight(run), QFontMetricsF(f).lineSpacing());
}
