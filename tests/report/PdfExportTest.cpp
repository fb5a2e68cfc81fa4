// The PDF export filter: which pages go into which file, how each element kind is drawn,
// where files land (never outside the target folder), the metadata file, the outcome and the
// closing message.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "PdfExportSupport.h"
#include "platform/db/OpenDatabases.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/SqliteTool.h"
#include "app/core/StartUp.h"
#include <QRegularExpression>
#include "report/charts/BarChart.h"
#include "report/elements/CheckboxElement.h"
#include "report/elements/ImageElement.h"
#include "report/elements/LineElement.h"
#include "report/elements/OvalElement.h"
#include "report/elements/RectangleElement.h"
#include "report/elements/TriangleElement.h"
#include "report/pages/ReportGroup.h"

namespace {

// Drives the export filter inside the test process and checks what it leaves behind: the bytes of
// the files, the folder tree, the lists of created and replaced names, the outcome and the
// messages shown. Most tests build pages, set the filter's options and hand both to the export
// walk, which calls the filter page by page. Drawing is judged by counting operators in the raw
// file, which relies on uncompressed content streams. The save dialog has to be switched off
// before the walk starts, except where the dialog itself is tested.
std::shared_ptr<RectangleElement> exportRect(double border, bool fill, double radius = 0) {
    auto r = std::make_shared<RectangleElement>();
    r->Left_Pixel = 10;
    r->Top_Pixel = 10;
    r->Width_Pixel = 50;
    r->Height_Pixel = 30;
    r->BorderThickness_Pixel = border;
    r->FillRectangle = fill;
    r->FillColor = Color(0, 128, 0);
    r->RoundCornerRadius_Pixel = radius;
    return r;
}

// One page exported into a single file; the file's bytes.
QByteArray exportOnePage(const std::vector<std::shared_ptr<ReportItem>>& elements, const QString& folder) {
    // The name is fixed, so a second call with the same folder writes over the first file. Callers
    // work on the returned bytes and are not affected.
    const QString path = folder + "/one.pdf";
    PdfExportFilter filter(FolderItem::fromNative(path));
    filter.PDF_ShowSaveDialog = false;
    ReportExportWalk::exportPages({pdfExportPage(QString(), elements)}, &filter);
    // An EXPECT and not an ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns one.
    EXPECT_TRUE(filter.Outcome().isDone()) << filter.Outcome().message.toStdString();
    return readBytes(path);
}

}  // namespace

// Each row exports one element alone on a page, so every operator counted in the file belongs to
// that element.
TEST_F(PdfExportTest, ElementKindsBecomeTheirDrawingOperators) {
    QTemporaryDir dir;
    struct Case {
        const char* what;
        // A function instead of a finished element, so that each element is built only when its
        // row runs.
        std::function<std::shared_ptr<ReportItem>()> make;
        // Expected counts. A negative number of fills means that the exact count is left open and
        // only more than two are required.
        int strokes, fills, pictures;
    };
    const std::vector<Case> cases = {
        {"rectangle without border or fill draws nothing", [] { return exportRect(0, false); }, 0, 0, 0},
        {"framed rectangle is stroked", [] { return exportRect(1, false); }, 1, 0, 0},
        {"filled rectangle without border is filled", [] { return exportRect(0, true); }, 0, 1, 0},
        {"round framed rectangle is stroked", [] { return exportRect(2, false, 10); }, 1, 0, 0},
        {"oval filled", [] {
             // Neither border nor fill is set here, so the row also pins the defaults of an oval:
             // one fill and no stroke.
             auto o = std::make_shared<OvalElement>();
             o->Width_Pixel = 20;
             o->Height_Pixel = 10;
             return o;
         }, 0, 1, 0},
        {"check box without border, ticked: the cross only", [] {
             // The cross consists of two lines and therefore two strokes. Without a border nothing
             // else is drawn, which the unticked box in the next row confirms with zero.
             auto c = std::make_shared<CheckboxElement>(10, 10, 5, 5);
             c->BorderThickness_Pixel = 0;
             c->setValue(true);
             return c;
         }, 2, 0, 0},
        {"check box without border, not ticked: nothing", [] {
             auto c = std::make_shared<CheckboxElement>(10, 10, 5, 5);
             c->BorderThickness_Pixel = 0;
             c->setValue(false);
             return c;
         }, 0, 0, 0},
        {"solid line", [] { return std::make_shared<LineElement>(10, 10, 50, 0.5); }, 1, 0, 0},
        {"dotted line: one filled dot per step", [] {
             // The dots are filled shapes and not a dashed stroke, hence no strokes and an open
             // number of fills.
             auto l = std::make_shared<LineElement>(10, 10, 10, 0.5);
             l->Straight = "horizontal";
             l->LineStyle = 2;
             return l;
         }, 0, -1, 0},
        {"triangle outlined in its border colour", [] {
             auto t = std::make_shared<TriangleElement>();
             // Even with a border thickness of 0 an unfilled triangle keeps one stroke, unlike the
             // rectangle in the first row, which disappears.
             t->setPoints_Pixel(0, 0, 20, 0, 10, 10);
             t->FillTriangle = false;
             t->BorderThickness_Pixel = 0;
             return t;
         }, 1, 0, 0},
        {"picture", [] {
             auto i = std::make_shared<ImageElement>();
             QImage pixels(4, 4, QImage::Format_RGB32);
             pixels.fill(Qt::red);
             auto picture = std::make_shared<ReportPicture>();
             picture->image = pixels;
             i->Picture = picture;
             i->ScaleTo(10, 10);
             return i;
         }, 0, 0, 1},
    };
    for (const Case& c : cases) {
        const QByteArray file = exportOnePage({c.make()}, dir.path());
        const PdfExportOps ops = PdfExportOps::of(file);
        EXPECT_EQ(ops.strokes, c.strokes) << c.what;
        // The dotted line has -1 here and goes to the else branch, which asks for at least three
        // dots.
        if (c.fills >= 0) EXPECT_EQ(ops.fills, c.fills) << c.what;
        else EXPECT_GT(ops.fills, 2) << c.what;
        EXPECT_EQ(ops.pictures, c.pictures) << c.what;
        // The counter looks for "/Type /Page " with a space at the end, so the page tree's "/Type
        // /Pages" is not counted as a page.
        EXPECT_EQ(ops.pages, 1) << c.what;
    }
}

// At 100 the group's two rectangles reach the file as their own operators, one stroke and one
// fill. At any other scale, here 50, the whole group is drawn into an image first and arrives as a
// single picture.
TEST_F(PdfExportTest, GroupAtFullScaleStaysVectorAndScaledGroupBecomesOnePicture) {
    QTemporaryDir dir;
    for (double scale : {100.0, 50.0}) {
        auto group = std::make_shared<ReportGroup>(20, 20);
        group->Element_Add(exportRect(1, false));
        group->Element_Add(exportRect(0, true));
        group->Scale = scale;
        // The resolution is global state and the position belongs to the caller's group. Both are
        // noted before the export, because a value left changed would affect whatever is printed
        // or exported next.
        const qint64 dpiBefore = PrintGlobals::instance().mPrintDpi;
        const double left = group->Left_Pixel();
        const PdfExportOps ops = PdfExportOps::of(exportOnePage({group}, dir.path()));
        EXPECT_EQ(PrintGlobals::instance().mPrintDpi, dpiBefore);
        EXPECT_DOUBLE_EQ(group->Left_Pixel(), left) << "the group is back at its place";
        if (scale == 100) {
            EXPECT_EQ(ops.strokes, 1);
            EXPECT_EQ(ops.fills, 1);
            EXPECT_EQ(ops.pictures, 0);
        } else {
            // The sum must be zero: an element drawn directly in addition to the picture would
            // appear twice on the page.
            EXPECT_EQ(ops.strokes + ops.fills, 0);
            EXPECT_EQ(ops.pictures, 1);
        }
    }
}

// Calls the filter's steps by hand instead of using the walk, because the answer of onBeginPage
// for each page is what is being tested. The order is begin document, then the pages, then end
// document, which writes the file.
TEST_F(PdfExportTest, OnlyCurrentPageTakesThatPageAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath("second.pdf");
    PdfExportFilter filter(FolderItem::fromNative(path));
    filter.PDF_ShowSaveDialog = false;
    // Counted from 1, so 2 takes the middle one of the three pages.
    filter.PDF_OnlyCurrentPage = 2;
    std::vector<bool> taken;
    filter.onBeginDoc();
    // The page lives only until the end of this statement, so the pointer is good for this one
    // call.
    for (int i = 0; i < 3; ++i) taken.push_back(filter.onBeginPage(pdfExportPage(QString()).get()));
    filter.onEndDoc();
    EXPECT_EQ(taken, (std::vector<bool>{false, true, false}));
    // pageNumber counts every page offered, including the refused ones, while addedPageCount
    // counts those that went into the file.
    EXPECT_EQ(filter.pageNumber(), 3);
    EXPECT_EQ(filter.addedPageCount(), 1);
    EXPECT_EQ(PdfExportOps::of(readBytes(path)).pages, 1);
    EXPECT_EQ(filter.PDF_FilenamesCreated(), QStringList{"second.pdf"});
}

TEST_F(PdfExportTest, PageNamesGiveOneFileEachWithItsPagesInOrder) {
    struct Case {
        QStringList names;
        QStringList files;          // file:pages
        QStringList progress;
    };
    // In the third row page 1 has no name yet and its file becomes A when page 2 brings that name.
    // Page 3 has none either and stays with A, b opens its own file, and the last page's a matches
    // A regardless of case: four pages in A, one in b. In the fourth row x/y is cleaned to x_y and
    // so meets the other two names, but the progress text keeps the first name as it was given.
    const std::vector<Case> cases = {
        {{"A", "A", "B"}, {"A:2", "B:1"}, {"A, Seite 1", "A, Seite 2", "B, Seite 1"}},
        {{"A", "B", "A"}, {"A:2", "B:1"}, {"A, Seite 1", "B, Seite 1", "A, Seite 2"}},
        {{"", "A", "", "b", "a"}, {"A:4", "b:1"}, {", Seite 1", "A, Seite 2", "A, Seite 3", "b, Seite 1", "A, Seite 4"}},
        {{"x/y", "x_y", "X_Y"}, {"x_y:3"}, {"x/y, Seite 1", "x/y, Seite 2", "x/y, Seite 3"}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        PdfExportFilter filter(FolderItem::fromNative(dir.path()));
        filter.PDF_ShowSaveDialog = false;
        filter.PDF_UsePageNameAsFileName = true;
        auto receiver = std::make_shared<PdfExportReceiver>();
        // The same receiver serves both roles. The checks on its texts and counts therefore also
        // show that each page is reported once and not once per receiver.
        filter.MessageReceiver = receiver;
        filter.MessageReceiver_Export = receiver;
        std::vector<std::shared_ptr<ReportPage>> pages;
        for (int i = 0; i < c.names.size(); ++i) {
            auto text = std::make_shared<RectangleElement>();
            text->Text = QString("page %1").arg(i + 1);
            pages.push_back(pdfExportPage(c.names[i], {text}));
        }
        ReportExportWalk::exportPages(pages, &filter);
        const QString what = c.names.join(',');
        EXPECT_TRUE(filter.Outcome().isDone()) << what.toStdString();
        QStringList files;
        // The tree is sorted by name, so the expected files stand in name order and not in page
        // order. An unexpected folder would show up here with a slash.
        for (const QString& name : pdfExportTree(dir.path()))
            files << name + ":" + QString::number(PdfExportOps::of(readBytes(dir.filePath(name))).pages);
        EXPECT_EQ(files, c.files) << what.toStdString();
        // A file that is returned to later, like A in A, B, A, must not be listed a second time.
        EXPECT_EQ(filter.PDF_FilenamesCreated().size(), c.files.size()) << "each file once";
        EXPECT_TRUE(filter.PDF_FileNamesReplaced().isEmpty());
        EXPECT_EQ(receiver->texts, c.progress) << what.toStdString();
        EXPECT_EQ(qint64(receiver->counts.size()), qint64(c.names.size()));
    }
    // A, B, A: the A file holds pages 1 and 3 in that order.
    QTemporaryDir dir;
    PdfExportFilter filter(FolderItem::fromNative(dir.path()));
    filter.PDF_ShowSaveDialog = false;
    filter.PDF_UsePageNameAsFileName = true;
    std::vector<std::shared_ptr<ReportPage>> pages;
    for (const char* name : {"A", "B", "A"}) {
        auto r = std::make_shared<RectangleElement>();
        // The size is read before the page is appended, so the texts are numbered 1, 2 and 3.
        r->Text = QString("text of page %1").arg(pages.size() + 1);
        pages.push_back(pdfExportPage(name, {r}));
    }
    ReportExportWalk::exportPages(pages, &filter);
    const QByteArray a = readBytes(dir.filePath("A"));
    // Must hold before the order is compared: a missing page 1 has index -1 and would make the
    // next check pass for any hit.
    ASSERT_GT(a.indexOf("text of page 1"), 0);
    EXPECT_GT(a.indexOf("text of page 3"), a.indexOf("text of page 1"));
    EXPECT_EQ(a.indexOf("text of page 2"), -1);
    // Exported again over the same folder, both count as replaced.
    PdfExportFilter again(FolderItem::fromNative(dir.path()));
    // A new filter with empty lists, so that what it reports comes from this second export alone.
    again.PDF_ShowSaveDialog = false;
    again.PDF_UsePageNameAsFileName = true;
    ReportExportWalk::exportPages(pages, &again);
    EXPECT_TRUE(again.PDF_FilenamesCreated().isEmpty());
    // Names are listed in the order of their first use, and A appears once although two pages went
    // into it.
    EXPECT_EQ(again.PDF_FileNamesReplaced(), (QStringList{"A", "B"}));
}

TEST_F(PdfExportTest, PageFileNamesStayInsideTheTargetFolder) {
    struct Case {
        QString name;
        bool ignoreSubFolders;
        QStringList tree;     // what the target holds afterwards
        QString used;         // the name in the created list
    };
    // A part that is .. becomes one underscore and a separator that opens no folder becomes
    // another, so ../e.pdf turns into __e.pdf. With subfolders allowed, only the first backslash
    // opens a folder: A\B\C.pdf gives folder A and file B_C.pdf. A leading dot and a null
    // character are replaced by an underscore as well. The created list keeps the backslash
    // between folder and file.
    const std::vector<Case> cases = {
        {"../e.pdf", true, {"__e.pdf"}, "__e.pdf"},
        {"/e.pdf", true, {"_e.pdf"}, "_e.pdf"},
        {"A\\B\\C.pdf", false, {"A/", "A/B_C.pdf"}, "A\\B_C.pdf"},
        {"Sub\\Name.pdf", true, {"Sub_Name.pdf"}, "Sub_Name.pdf"},
        {"..\\x.pdf", false, {"_/", "_/x.pdf"}, "_\\x.pdf"},
        {".hidden.pdf", true, {"_hidden.pdf"}, "_hidden.pdf"},
        {QString("a") + QChar(0) + "b.pdf", true, {"a_b.pdf"}, "a_b.pdf"},
    };
    for (const Case& c : cases) {
        // The target is one level below the temporary folder, so that a file written beside it can
        // be seen.
        QTemporaryDir outer;
        const QString target = outer.filePath("target");
        ASSERT_TRUE(QDir().mkpath(target));
        PdfExportFilter filter(FolderItem::fromNative(target));
        filter.PDF_ShowSaveDialog = false;
        filter.PDF_UsePageNameAsFileName = true;
        filter.PDF_IgnoreSubFolders = c.ignoreSubFolders;
        ReportExportWalk::exportPages({pdfExportPage(c.name)}, &filter);
        // The pattern keeps entries without a slash inside, which are those directly in the outer
        // folder. target/ passes, target/__e.pdf is dropped.
        EXPECT_EQ(pdfExportTree(outer.path()).filter(QRegularExpression("^[^/]*/?$")), QStringList{"target/"})
            << "nothing beside the target for " << c.name.toStdString();
        EXPECT_EQ(pdfExportTree(target), c.tree) << c.name.toStdString();
        EXPECT_EQ(filter.PDF_FilenamesCreated(), QStringList{c.used}) << c.name.toStdString();
    }
}

// Both ways out through a link are tried: a linked folder inside the target, and a link that bears
// the very name of the file to write. Cleaning the name does not help here, as both names are
// harmless in themselves.
TEST_F(PdfExportTest, AFolderLinkOutOfTheTargetIsRefusedBeforeWriting) {
    QTemporaryDir outer;
    const QString target = outer.filePath("target");
    const QString elsewhere = outer.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, target + "/L"));
    ASSERT_TRUE(QFile::link(elsewhere + "/victim.pdf", target + "/v.pdf"));
    // Written after the link that points to it. Its content shows later whether anything was
    // written through v.pdf.
    writeBytes(elsewhere + "/victim.pdf", "old");
    for (const QString& name : {QString("L\\x.pdf"), QString("v.pdf")}) {
        PdfExportFilter filter(FolderItem::fromNative(target));
        filter.PDF_ShowSaveDialog = false;
        filter.PDF_UsePageNameAsFileName = true;
        // Subfolders must be allowed, otherwise L\x.pdf would become the plain file name L_x.pdf
        // and never touch the link.
        filter.PDF_IgnoreSubFolders = false;
        filter.ShowMessageAfterExport = true;
        ReportExportWalk::exportPages({pdfExportPage(name)}, &filter);
        EXPECT_TRUE(filter.Outcome().isFailed()) << name.toStdString();
        EXPECT_TRUE(filter.PDF_FilenamesCreated().isEmpty());
    }
    // The folder behind the links must hold no x.pdf, and the old file must still have its bytes.
    EXPECT_EQ(pdfExportTree(elsewhere), QStringList{"victim.pdf"});
    EXPECT_EQ(readBytes(elsewhere + "/victim.pdf"), QByteArray("old"));
    // mUi lives through the whole loop, so the two refused exports add up to two messages. The
    // ASSERT protects the access to the first entry below.
    ASSERT_EQ(mUi.askedOf("message").size(), 2u);
    EXPECT_EQ(mUi.askedOf("message")[0].request.icon, MessageBoxRequest::Warning);
}

TEST_F(PdfExportTest, MetadataFileHoldsTheLastPagesTextWithLineEnds) {
    struct Case {
        bool archive;
        QString metadata;
        QByteArray expected;   // empty: no file
    };
    // The text arrives percent-encoded, so %0D%0A has to come out as a real line end, and
    // characters beyond ASCII are written as UTF-8. The last two rows show that both the archive
    // option and a text are needed before a file appears.
    const std::vector<Case> cases = {
        {true, "a%0D%0Ab", QByteArray("a\r\nb")},
        {true, QString::fromUtf8("<x>\xc3\xa4</x>"), QByteArray("<x>\xc3\xa4</x>")},
        {false, "a%0D%0Ab", QByteArray()},
        {true, "", QByteArray()},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        PdfExportFilter filter(FolderItem::fromNative(dir.filePath("Bericht.pdf")));
        filter.PDF_ShowSaveDialog = false;
        filter.PDF_IsArchive = c.archive;
        auto page = pdfExportPage(QString());
        page->PDF_XMLMetadata = c.metadata;
        ReportExportWalk::exportPages({page}, &filter);
        // Checked in both directions: the file must exist when content is expected and must be
        // absent otherwise.
        EXPECT_EQ(QFile::exists(dir.filePath("Bericht.xml")), !c.expected.isEmpty()) << c.metadata.toStdString();
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(readBytes(dir.filePath("Bericht.xml")), c.expected);
        }
    }
}

// The metadata file beside an archived PDF is never written over a database the program
// holds: the PDF is saved, the database stays and the outcome says why the metadata is not.
TEST_F(PdfExportTest, AMetadataFileIsNotWrittenOverADatabaseTheProgramHolds) {
    QTemporaryDir dir;
    const QString xml = dir.filePath("Bericht.xml");
    // A real database under exactly the name the metadata file of Bericht.pdf would take.
    SqliteTool::run(xml, "CREATE TABLE t(a); INSERT INTO t VALUES (1);");
    SQLite3Database db(xml);
    // The connection has to be open during the export, as it is what makes the program hold the
    // file.
    ASSERT_TRUE(db.Connect());
    // Compares the content before and after, so a damaged or replaced database is noticed and not
    // just a deleted one.
    const QString dump = SqliteTool::dump(xml);
    PdfExportFilter filter(FolderItem::fromNative(dir.filePath("Bericht.pdf")));
    filter.PDF_ShowSaveDialog = false;
    filter.PDF_IsArchive = true;
    auto page = pdfExportPage(QString());
    page->PDF_XMLMetadata = "<x/>";
    ReportExportWalk::exportPages({page}, &filter);
    EXPECT_TRUE(QFile::exists(dir.filePath("Bericht.pdf")));
    EXPECT_EQ(SqliteTool::dump(xml), dump);
    // The outcome is failed although the PDF exists. A failed outcome therefore does not mean that
    // nothing was written.
    EXPECT_TRUE(filter.Outcome().isFailed());
    EXPECT_TRUE(filter.Outcome().message.contains("not its metadata file")) << filter.Outcome().message.toStdString();
    // Asked while the database is still connected, so the reason is the same one the export met.
    EXPECT_TRUE(filter.Outcome().message.contains(OpenDatabases::WriteRefusal(xml))) << filter.Outcome().message.toStdString();
}

TEST_F(PdfExportTest, OutcomeAndClosingMessage) {
    QTemporaryDir dir;
    {   // written: the closing message names the file
        PdfExportFilter filter(FolderItem::fromNative(dir.filePath("ok.pdf")));
        filter.PDF_ShowSaveDialog = false;
        filter.ShowMessageAfterExport = true;
        ReportExportWalk::exportPages({pdfExportPage(QString())}, &filter);
        EXPECT_TRUE(filter.Outcome().isDone());
        // An ASSERT, because the next lines read the first message and there must be one.
        ASSERT_EQ(mUi.askedOf("message").size(), 1u);
        EXPECT_TRUE(mUi.askedOf("message")[0].text.contains(QDir::toNativeSeparators(dir.filePath("ok.pdf"))));
        EXPECT_TRUE(mUi.askedOf("message")[0].text.startsWith("Das Dokument wurde erfolgreich unter"));
    }
    // Clears the recorded questions so that the next block counts its own messages from zero.
    mUi.asked.clear();
    {   // a folder that is not there: failed, said as a warning, nothing written
        PdfExportFilter filter(FolderItem::fromNative(dir.filePath("missing/x.pdf")));
        filter.PDF_ShowSaveDialog = false;
        filter.ShowMessageAfterExport = true;
        ReportExportWalk::exportPages({pdfExportPage(QString())}, &filter);
        EXPECT_TRUE(filter.Outcome().isFailed());
        EXPECT_FALSE(filter.Outcome().message.isEmpty());
        ASSERT_EQ(mUi.askedOf("message").size(), 1u);
        EXPECT_EQ(mUi.askedOf("message")[0].request.icon, MessageBoxRequest::Warning);
        // The missing folder is not created for the caller, and a file that could not be written
        // must not be reported as created.
        EXPECT_TRUE(filter.PDF_FilenamesCreated().isEmpty());
    }
    mUi.asked.clear();
    {   // the save dialog closed: cancelled, no message, no file
        PdfExportFilter filter(FolderItem::fromNative(dir.filePath("asked.pdf")));
        // The save dialog stays switched on here, as it is by default. The test gives the UI no
        // file to answer with, which has to end as cancelled and not as failed.
        filter.ShowMessageAfterExport = true;
        ReportExportWalk::exportPages({pdfExportPage(QString())}, &filter);
        EXPECT_TRUE(filter.Outcome().isCancelled());
        EXPECT_EQ(mUi.askedOf("save").size(), 1u);
        EXPECT_TRUE(mUi.askedOf("message").empty());
        EXPECT_FALSE(QFile::exists(dir.filePath("asked.pdf")));
    }
}

TEST_F(PdfExportTest, DocumentInformationComesFromTheOptionsAndTheLastPage) {
    QTemporaryDir dir;
    // The author is taken from this variable. The brackets are in the name because they delimit
    // strings in a PDF and must be escaped inside one.
    qputenv("USERNAME", "Erika (Muster)");
    PdfExportFilter filter(FolderItem::fromNative(dir.filePath("info.pdf")));
    filter.PDF_ShowSaveDialog = false;
    filter.PDF_Title = "Titel";
    filter.PDF_Subject = "Thema";
    filter.PDF_Creator = "Ersteller";
    auto first = pdfExportPage(QString());
    first->PDF_KeyWords = "eins";
    auto second = pdfExportPage(QString());
    // Both pages carry key words, and those of the page exported last go into the document.
    second->PDF_KeyWords = "zwei";
    ReportExportWalk::exportPages({first, second}, &filter);
    // Removed right after the export, since the check on getAuthorName below expects an empty name
    // once the variable is gone.
    qunsetenv("USERNAME");
    const QByteArray file = readBytes(dir.filePath("info.pdf"));
    EXPECT_TRUE(file.contains("(Titel)"));
    EXPECT_TRUE(file.contains("(Thema)"));
    EXPECT_TRUE(file.contains("(Ersteller)"));
    EXPECT_TRUE(file.contains("(zwei)"));
    // The file must hold a backslash before each bracket of the name; the outer brackets are the
    // string's own.
    EXPECT_TRUE(file.contains("(Erika \\(Muster\\))"));
    EXPECT_EQ(PdfExportFilter::getAuthorName(), QString());
    EXPECT_TRUE(filter.getProducer().endsWith(" " + StartUp::LongVersion()));
}

TEST_F(PdfExportTest, TheExportReceiverStopsTheWalkAndNothingIsWritten) {
    // Without a hook of the caller's, the walk asks the filter's export receiver. A stopped
    // save leaves the old target as it was and nothing beside it, in either mode.
    for (const bool pageNames : {false, true}) {
        SCOPED_TRACE(pageNames ? "page names" : "one file");
        QTemporaryDir dir;
        const QString target = dir.filePath("stop.pdf");
        // Both modes aim at this one file: directly in the first, through the page name stop.pdf
        // in the second. An early write would therefore replace the old content in either case.
        writeBytes(target, "old");
        PdfExportFilter filter(FolderItem::fromNative(pageNames ? dir.path() : target));
        filter.PDF_ShowSaveDialog = false;
        filter.PDF_UsePageNameAsFileName = pageNames;
        auto receiver = std::make_shared<PdfExportReceiver>();
        // The receiver compares its call counter, starting at 0, with this value. Calls 0 and 1
        // answer no, call 2 answers yes, so the stop comes while pages have already been taken.
        receiver->abortAfter = 2;   // the questions before the document and after page 1 say go on
        filter.MessageReceiver_Export = receiver;
        ReportExportWalk::exportPages({pdfExportPage("stop.pdf", {exportRect(1, false)}), pdfExportPage("other.pdf"),
                                       pdfExportPage("stop.pdf")},
                                      &filter);
        EXPECT_TRUE(filter.Outcome().isCancelled());
        EXPECT_TRUE(filter.PDF_FilenamesCreated().isEmpty());
        EXPECT_TRUE(filter.PDF_FileNamesReplaced().isEmpty());
        EXPECT_EQ(readBytes(target), QByteArray("old"));
        // The listing includes hidden files, so a temporary file left behind by the stopped save
        // would be found, as would other.pdf.
        EXPECT_EQ(pdfExportTree(dir.path()), QStringList{"stop.pdf"});
    }
}

TEST_F(PdfExportTest, NumbersStayInTheCLocaleUnderAGermanOne) {
    GermanRun german;
    // Holds the default locale from before the change, so it must be created ahead of setDefault.
    const QLocale before;
    // German writes a decimal comma. A number formatted with the default locale would read 1,5,
    // which is no valid number in a PDF.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTemporaryDir dir;
    auto r = exportRect(1.5, false);
    r->Left_Pixel = 10.25;
    const QByteArray file = exportOnePage({r}, dir.path());
    // The default locale applies to the whole process and has to be put back before other tests
    // run. exportOnePage has no ASSERT that could leave early, so this line is reached after a
    // failed export too.
    QLocale::setDefault(before);
    // w is the operator that sets the line width, here from the border of 1.5.
    EXPECT_TRUE(file.contains("1.5 w")) << file.toStdString();
    EXPECT_TRUE(file.contains("52.77")) << "10.25 plus the border 42.52";
}

TEST_F(PdfExportTest, ChartsAtFullScaleStayVectorOtherwiseOnePictureAndThePlaceComesBack) {
    QTemporaryDir dir;
    for (double scale : {100.0, 50.0}) {
        auto chart = std::make_shared<BarChart>();
        chart->Width_Pixel = 300;
        chart->Height_Pixel = 200;
        chart->Left_Pixel = 30;
        chart->Top_Pixel = 40;
        // The X points carry labels and the Y points the values; three of each give the chart
        // enough content to draw.
        for (int v : {1, 2, 3}) chart->AxisX_Points_Append(v, QString("x%1").arg(v));
        for (int v : {10, 20, 30}) chart->AxisY_Points_Append(v, QString::number(v));
        chart->Scale = scale;
        const PdfExportOps ops = PdfExportOps::of(exportOnePage({chart}, dir.path()));
        // The chart belongs to the caller, who may export or print it again, so its position must
        // be the same after either scale.
        EXPECT_EQ(chart->Left_Pixel, 30);
        EXPECT_EQ(chart->Top_Pixel, 40);
        // The resolution is shared by everything printed in the process and must be back at its
        // value after the picture route as well.
        EXPECT_EQ(PrintGlobals::instance().mPrintDpi, 288);
        if (scale == 100) {
            EXPECT_EQ(ops.pictures, 0);
            // A lower bound, since the exact number depends on how the chart draws its parts. It
            // is enough to tell a drawn chart from an empty page.
            EXPECT_GT(ops.strokes + ops.fills, 3);
        } else {
            EXPECT_EQ(ops.pictures, 1);
            EXPECT_EQ(ops.strokes + ops.fills, 0);
        }
    }
}
