// The form file report: a form file or text built through the report document, its page
// setup, bounded page counts, condition terms, saving back through saveAsText and the
// saving of inputs.

#include <QDir>
#include <QTemporaryDir>

#include <QImage>

#include "report/elements/CheckboxElement.h"
#include "report/elements/ImageElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportPicture.h"
#include "report/elements/ReportUnits.h"
#include "report/elements/TextElement.h"
#include "report/forms/FormFileReport.h"
#include "report/pages/ReportPage.h"
#include "report/settings/NamedValues.h"
#include "report/settings/IniText.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

QString dvfFixture(const char* name) { return TestSupport::dataPath(TABLORIA_TEST_DATA, QString::fromUtf8(name)); }

// A form file report whose input store answers as the test says.
class StoringFormReport : public FormFileReport {
public:
    // The answer given for each page but page 2, which is refused whatever stands here.
    bool storeAnswer = true;
    // The pages offered for storing, in the order of the calls, refused ones included.
    std::vector<qint64> storedPages;

protected:
    bool OnSaveValues(qint64, qint64 pageId, const NamedValues&) override {
        // Recorded before the answer is given, so a refused page shows up too.
        storedPages.push_back(pageId);
        return storeAnswer && pageId != 2;
    }
};

}  // namespace

// Executing twice and then checking the counts shows that a second build replaces the first:
// appended pages would give 4 instead of 2. The global print state is reset at both ends, as the
// whole test program shares it.
TEST(FormFileReport, TheKindsFormBuildsOnceAtA3LandscapeAndSavesBackTheSame) {
    PrintGlobals::instance().reset();
    QTemporaryDir dir;
    FormFileReport report;
    ASSERT_TRUE(report.Load(dvfFixture("form-kinds.dvf")));
    ASSERT_TRUE(report.Execute().isDone());
    ASSERT_TRUE(report.Execute().isDone());
    EXPECT_EQ(report.Page_Count, 2);
    EXPECT_EQ(report.Get_PaperFormat(), 3);
    EXPECT_EQ(report.Get_PageOrientation(), 1);
    EXPECT_EQ(report.Title, QString::fromUtf8("Rechnung März"));
    EXPECT_EQ(report.Page_Get(1)->Element_Count(), 7);
    // Orientation 1 is landscape: the global page size must have its sides swapped too, not just
    // the report's own setting.
    EXPECT_GT(PrintGlobals::instance().mPageWidth, PrintGlobals::instance().mPageHeight);
    // The build ran at 300 dpi and put the earlier resolution back.
    EXPECT_EQ(PrintGlobals::instance().mPrintDpi, 288);

    // The two saves are compared with each other, not with the fixture, whose key order and
    // omitted defaults need not be the writer's.
    const QString a = dir.filePath("a.dvf");
    ASSERT_TRUE(report.saveAsText(FolderItem::fromNative(a), 0, false).isDone());
    FormFileReport again;
    ASSERT_TRUE(again.Load(a));
    ASSERT_TRUE(again.Execute().isDone());
    const QString b = dir.filePath("b.dvf");
    ASSERT_TRUE(again.saveAsText(FolderItem::fromNative(b), 0, false).isDone());
    EXPECT_EQ(readBytes(a), readBytes(b));
    // The calculated text showed its result and keeps its formula.
    EXPECT_EQ(std::dynamic_pointer_cast<TextElement>(report.Page_Get(1)->Element(2))->Text(), QStringLiteral("5"));
    // The saved text must be the formula. Storing the shown 5 would turn the field into fixed text
    // on the next load.
    EXPECT_TRUE(readBytes(a).contains("text=\"[=summe(abs(-2);3)]\"\r\n"));
    EXPECT_TRUE(readBytes(a).contains("pageformat=3\r\npageorientation=1\r\n"));
    PrintGlobals::instance().reset();
}

TEST(FormFileReport, OnlyFormsAreLoadedAndPageCountsAreBoundedByTheRecords) {
    QTemporaryDir dir;
    // A single space before [report] is enough for the file to be refused.
    writeBytes(dir.filePath("no.dvf"), " [report]\r\npagecount=1\r\n");
    writeBytes(dir.filePath("reports.dvf"), "[reports]\r\npagecount=1\r\n");
    FormFileReport report;
    EXPECT_FALSE(report.Load(dir.filePath("no.dvf")));
    EXPECT_FALSE(report.IsLoaded());
    EXPECT_FALSE(report.Load(dir.filePath("missing.dvf")));
    EXPECT_FALSE(report.Load(dir.path()));
    EXPECT_FALSE(report.Load(dir.filePath("reports.dvf")));
    // Load answered false for [reports], yet IsLoaded is true. The two differ, so whether a file
    // is a form has to be taken from Load's answer.
    EXPECT_TRUE(report.IsLoaded());
    // Text given directly is held to the same rule: [report] further along does not make it a
    // form.
    EXPECT_FALSE(report.LoadStream("x[report]"));
    ASSERT_TRUE(report.Load(dvfFixture("form-hostile.dvf")));
    // The property already holds the bounded count, 3 for the page records present, and not the
    // huge number in the file.
    EXPECT_EQ(report.PropertyOfReport("pagecount", "0"), QStringLiteral("3"));
    ASSERT_TRUE(report.Execute().isDone());
    EXPECT_EQ(report.Page_Count, 2);
    // Page_Get counts built pages, while CurrentPageID keeps the number of the record. With two of
    // three records built, the second page is record 3.
    EXPECT_EQ(report.Page_Get(2)->CurrentPageID(), 3);
    PrintGlobals::instance().reset();
}

// A form of many tiny element records is refused before it is read, and says why; the
// report builds nothing of it.
TEST(FormFileReport, AFormTooLargeToHoldIsRefusedWithItsReason) {
    QTemporaryDir dir;
    QByteArray text = "[report]\r\npagecount=1\r\n[pg1]\r\nvisible=1\r\n";
    // Every record costs at least one section and one item, so the limit divided by that cost is
    // the largest number that fits. The 1000 on top puts the form clearly over it.
    const qint64 records = IniText::kMaxHeldBytes / (IniText::kSectionBytes + IniText::kItemBytes) + 1000;
    // Room for about 16 bytes a record, which saves repeated growing. A record with a five-digit
    // number is exactly that long.
    text.reserve(int(records * 16));
    // A key without a value is about the smallest record with content: few bytes in the file, but
    // the full cost in memory.
    for (qint64 n = 1; n <= records; ++n) text += "[pg1." + QByteArray::number(n) + "]\r\nk\r\n";
    writeBytes(dir.filePath("tiny-records.dvf"), text);
    FormFileReport report;
    EXPECT_FALSE(report.Load(dir.filePath("tiny-records.dvf")));
    // Only the start is compared, since the estimated size that follows depends on the limits and
    // costs set in IniText.
    EXPECT_TRUE(report.LoadError().startsWith("The file \"tiny-records.dvf\" would take about "))
        << qPrintable(report.LoadError());
    // The default "0" comes back because nothing of the refused form was kept, not even its
    // pagecount=1.
    EXPECT_EQ(report.PropertyOfReport("pagecount", "0"), QStringLiteral("0"));

    // A form that is read leaves no reason behind.
    ASSERT_TRUE(report.Load(dvfFixture("form-hostile.dvf")));
    EXPECT_TRUE(report.LoadError().isEmpty());
    PrintGlobals::instance().reset();
}

// Answers are the texts "1" and "0". The table fixes the less obvious rules: 5 equals 05 and a
// equals A, 0 equals an empty side but x does not, one matching alternative on either side is
// enough, and a term without an operator comes back unchanged.
TEST(FormFileReport, ConditionTermsCompareAValueWithItsAlternatives) {
    FormFileReport report;
    const struct {
        const char* term;
        const char* answer;
    } cases[] = {
        {"5=05", "1"},      {"a=A", "1"},       {"0=", "1"},         {"x=", "0"},      {"3>2", "1"},
        {"2>=2", "1"},      {"1<=0", "0"},      {"a<>b", "1"},       {"a!=a", "0"},    {"b=a;b;c", "1"},
        {"a;b;c=b", "1"},   {"a=b>c", "0"},     {"plain", "plain"},  {"4==4", "1"},    {"abc<1", "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(report.OnGetValueAsBoolean(QString::fromUtf8(c.term)), QString::fromUtf8(c.answer)) << c.term;
    }
}

TEST(FormFileReport, InputsAreMarkedSavedOnlyWhenTheHookStoredThem) {
    // Two pages with one editable checkbox each, so both have an input to store. The hook then
    // takes page 1 and refuses page 2.
    const QString form = QStringLiteral(
        "[report]\r\npagecount=2\r\n[pg1]\r\npageformat=4\r\n[pg1.elements]\r\ncount=1\r\n[pg1.1]\r\nelement=Checkbox\r\n"
        "editable=1\r\n[pg2]\r\npageformat=4\r\n[pg2.elements]\r\ncount=1\r\n[pg2.1]\r\nelement=Checkbox\r\neditable=1\r\n");
    StoringFormReport report;
    ASSERT_TRUE(report.LoadStream(form));
    ASSERT_TRUE(report.Execute().isDone());
    ASSERT_EQ(report.Page_Count, 2);
    report.Current_StoreID = 7;
    const ReportOutcome outcome = report.UserInputs_Save(true);
    // One refused page makes the whole outcome a failure, although page 1 was stored.
    EXPECT_TRUE(outcome.isFailed());
    // Both pages were offered, in page order, so the failure comes from the hook's answer and not
    // from a page left out.
    EXPECT_EQ(report.storedPages, std::vector<qint64>({1, 2}));
    EXPECT_FALSE(report.Page_Get(1)->storeNewPage());
    // Page 2's inputs were not stored: they still wait to be saved.
    EXPECT_TRUE(report.Page_Get(2)->storeNewPage());
    PrintGlobals::instance().reset();
}

namespace {

// A report whose picture hook supplies the logo, shifted by 5 mm each way.
class LogoFormReport : public FormFileReport {
protected:
    ReportPictureRef OnGetPicture(const QString& reference, double&, double& left, double& top) override {
        // Answering null for other names leaves them to the report, which then treats them as
        // symbol names or files.
        if (reference != QLatin1String("[logo.firma]")) return nullptr;
        auto picture = std::make_shared<ReportPicture>();
        picture->image = QImage(8, 8, QImage::Format_RGB32);
        picture->image.fill(Qt::blue);
        // The shift is added to the element's own place: 10 and 20 mm in the form below become 15
        // and 25.
        left = 5;
        top = 5;
        return picture;
    }
};

}  // namespace

TEST(FormFileReport, ThePictureHookSuppliesLogosAndOtherNamesComeFromThePictureFolder) {
    // The three names take three ways: the hook supplies the first, the second is a bracketed name
    // the hook does not know, and the third is a file path with folders in it.
    const QString form = QStringLiteral(
        "[report]\r\npagecount=1\r\n[pg1]\r\npageformat=4\r\n[pg1.elements]\r\ncount=3\r\n"
        "[pg1.1]\r\nelement=Image\r\nleft_mm=10\r\ntop_mm=20\r\nfilepath=[logo.firma]\r\n"
        "[pg1.2]\r\nelement=Image\r\nfilepath=[symbol.pfeil.rechts]\r\n"
        "[pg1.3]\r\nelement=Image\r\nfilepath=C:\\bilder\\..\\foto.png\r\n");
    LogoFormReport report;
    report.setPictFolder(QStringLiteral("/forms/pictures"));
    ASSERT_TRUE(report.LoadStream(form));
    ASSERT_TRUE(report.Execute().isDone());
    const auto page = report.Page_Get(1);
    ASSERT_EQ(page->Element_Count(), 3);
    const auto logo = std::dynamic_pointer_cast<ImageElement>(page->Element(1));
    ASSERT_TRUE(logo && logo->Picture);
    // A picture from the hook has no file behind it, so the path stays empty.
    EXPECT_TRUE(logo->PictureFilePath().isEmpty());
    EXPECT_NEAR(logo->Left_MM(), 15, 1e-9);
    EXPECT_NEAR(logo->Top_MM(), 25, 1e-9);
    // A bracketed name is kept as it stands and not joined to the picture folder.
    EXPECT_EQ(std::dynamic_pointer_cast<ImageElement>(page->Element(2))->PictureFilePath(),
              QStringLiteral("[symbol.pfeil.rechts]"));
    // Of the path only foto.png is kept, though its separators are backslashes. The drive and the
    // ".." cannot lead out of the picture folder.
    EXPECT_EQ(std::dynamic_pointer_cast<ImageElement>(page->Element(3))->PictureFilePath(),
              QStringLiteral("/forms/pictures/foto.png"));
    PrintGlobals::instance().reset();
}

// A logo saved while its element showed the placeholder stored the placeholder's size as
// its box; the supplied logo then keeps its own size instead of being fitted to that box.
TEST(FormFileReport, ALogoBoxOfThePlaceholdersSizeIsDropped) {
    const ReportPictureRef placeholder = ReportPictures::builtIn(ReportPictures::BuiltIn::Placeholder);
    ASSERT_TRUE(placeholder);
    // The size goes through text with six decimals, as a form stores it, so the comparison in the
    // report has to allow for that rounding.
    const QString w = QString::number(ReportUnits::PixelToMM(placeholder->image.width()), 'f', 6);
    const QString h = QString::number(ReportUnits::PixelToMM(placeholder->image.height()), 'f', 6);
    // width and height are the stored natural size, boxWidth and boxHeight the stored scaled one.
    // fitted says whether the box is kept.
    struct Row {
        const char* what;
        QString width, height, boxWidth, boxHeight;
        bool fitted;
    };
    // Only the first row drops its box: natural size and box both have to be the placeholder's. A
    // box changed by hand, a different natural size or a match in width alone all keep it.
    const Row rows[] = {
        {"the placeholder's size", w, h, w, h, false},
        {"a box of its own", w, h, "30", "20", true},
        {"another natural size", "30", "20", "30", "20", true},
        {"only the width matches", w, "20", w, "20", true},
    };
    for (const Row& row : rows) {
        const QString form = QStringLiteral(
                                 "[report]\r\npagecount=1\r\n[pg1]\r\npageformat=4\r\n[pg1.elements]\r\ncount=1\r\n"
                                 "[pg1.1]\r\nelement=Image\r\nfilepath=[logo.firma]\r\nscalefactor=100\r\n"
                                 "width_mm=%1\r\nheight_mm=%2\r\nwidth_mm_scaled=%3\r\nheight_mm_scaled=%4\r\n")
                                 .arg(row.width, row.height, row.boxWidth, row.boxHeight);
        LogoFormReport report;
        ASSERT_TRUE(report.LoadStream(form)) << row.what;
        ASSERT_TRUE(report.Execute().isDone()) << row.what;
        const auto logo = std::dynamic_pointer_cast<ImageElement>(report.Page_Get(1)->Element(1));
        ASSERT_TRUE(logo && logo->Picture) << row.what;
        // Fitted, the logo takes the box; else its own size at the stored 100 %.
        const double expected =
            row.fitted ? ReportUnits::MMToPixel(row.boxWidth.toDouble()) : logo->Width_Pixel();
        // The supplied logo is square, yet in a 30 x 20 mm box it becomes 30 mm wide: the width
        // follows the box and not the picture's proportions.
        EXPECT_NEAR(logo->Width_Pixel_Scaled(), expected, 0.01) << row.what;
        EXPECT_EQ(logo->ScaleFactor, 100) << row.what;
        PrintGlobals::instance().reset();
    }
}

TEST(FormFileReport, SaveAsTextAnswersFailuresAndLostCharacters) {
    QTemporaryDir dir;
    FormFileReport report;
    ASSERT_TRUE(report.LoadStream(QStringLiteral("[report]\r\ntitle=x\r\npagecount=1\r\n[pg1]\r\npageformat=4\r\n")));
    ASSERT_TRUE(report.Execute().isDone());
    // An empty target is answered as done, not as a failure.
    EXPECT_TRUE(report.saveAsText(FolderItem(), 0, false).isDone());
    // The folder "none" does not exist, so the file cannot be created there.
    const ReportOutcome failed = report.saveAsText(FolderItem::fromNative(dir.filePath("none/x.dvf")), 0, false);
    EXPECT_TRUE(failed.isFailed());
    EXPECT_FALSE(failed.message.isEmpty());
    report.Title = QString::fromUtf8("Ω");
    const ReportOutcome lost = report.saveAsText(FolderItem::fromNative(dir.filePath("x.dvf")), 0, false);
    // A lost character is no failure: the file is written, and the message only tells how many
    // there were.
    EXPECT_TRUE(lost.isDone());
    EXPECT_TRUE(lost.message.startsWith("1 ")) << lost.message.toStdString();
    EXPECT_TRUE(readBytes(dir.filePath("x.dvf")).contains("title=?\r\n"));
    PrintGlobals::instance().reset();
}
