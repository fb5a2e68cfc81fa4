// The check box and picture elements: the cross inside the box, the export of a check box
// with its label, built-in and file pictures, fitting into a box, and copies.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <optional>
#include <vector>
#include <sys/stat.h>

#include "report/elements/CheckboxElement.h"
#include "report/elements/ImageElement.h"
#include "report/elements/LineElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/RecordingFilter.h"
#include "report/elements/Shapes2D.h"
#include "report/elements/ReportUnits.h"
#include "tests/support/ElementsTestSupport.h"

using namespace ReportUnits;

namespace {
class ElementsCheckbox : public PrintGlobalsTest {};
class ElementsImage : public PrintGlobalsTest {
protected:
    QTemporaryDir mDir;
    // A picture file of w x h pixels; resolution in dpi, or 0 for none stored.
    QString pictureFile(const QString& name, int w, int h, double dpi) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::red);
        if (dpi > 0) {
            image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
            image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
        }
        const QString path = mDir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
};

}  // namespace

TEST_F(ElementsCheckbox, NewBoxesAreTickedWithACrossInsideTheBox) {
    struct Row {
        double width, height;
    } rows[] = {{20, 20}, {40, 20}, {20, 40}};
    for (const Row& row : rows) {
        CheckboxElement box;
        box.Left_Pixel = 10;
        box.Top_Pixel = 10;
        box.Width_Pixel = row.width;
        box.Height_Pixel = row.height;
        EXPECT_TRUE(box.Value());
        EXPECT_EQ(box.ValueAsString, "1");
        EXPECT_EQ(box.AllowUserEditAsString, "0");
        box.Refresh(true);
        const auto lines = shapesOf<LineElement>(box);
        ASSERT_EQ(lines.size(), 2u);
        // Each line joins opposite corners of the drawn box, inset by half its width, so
        // its ends stay inside the box.
        const double L = 52.52, T = 52.52, h = 1;   // CheckLineThickness 2
        const auto first = shapesOf<CurveShape>(*lines[0]).at(0);
        const auto second = shapesOf<CurveShape>(*lines[1]).at(0);
        EXPECT_NEAR(first->X / 4, L + h, 1e-9);
        EXPECT_NEAR(first->Y / 4, T + h, 1e-9);
        EXPECT_NEAR(first->X2 / 4, L + row.width - h, 1e-9);
        EXPECT_NEAR(first->Y2 / 4, T + row.height - h, 1e-9);
        EXPECT_NEAR(second->X / 4, L + row.width - h, 1e-9);
        EXPECT_NEAR(second->Y2 / 4, T + row.height - h, 1e-9);
        EXPECT_NEAR(second->X2 / 4, L + h, 1e-9);
        EXPECT_EQ(first->BorderWidth, 8);
    }
}

TEST_F(ElementsCheckbox, ValueTextsHighlightAndUserValues) {
    const struct {
        const char* text;
        bool ticked;
    } texts[] = {{"ja", true}, {" true ", true}, {"1", true}, {"", false}, {"nein", false}};
    for (const auto& t : texts) {
        CheckboxElement box;
        box.ValueAsString = t.text;
        EXPECT_EQ(box.Value(), t.ticked) << t.text;
    }
    CheckboxElement box;
    box.Width_Pixel = 20;
    box.Height_Pixel = 20;
    box.setValue(false);
    EXPECT_EQ(box.ValueAsString, "0");
    box.Refresh(true);
    EXPECT_EQ(box.Count(), 1);   // the box alone
    box.setAllowUserEdit(true);
    box.UserEditEnabled = true;
    box.Refresh(true);
    auto boxes = shapesOf<RoundRectShape>(box);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1]->FillColor, Color(190, 226, 255));
    box.Refresh(false);
    EXPECT_EQ(shapesOf<RoundRectShape>(box).size(), 1u);   // never printed
    box.SetUserValue(true);
    EXPECT_TRUE(box.Value());
    EXPECT_TRUE(box.HasUserchanged());
    EXPECT_TRUE(box.UserInput_Available());
    box.setCheckGroup("g");
    box.CheckColor = Color(255, 0, 0);
    box.Value_Initial = true;
    CheckboxElement copy(&box);
    EXPECT_EQ(copy.CheckGroup(), "g");
    EXPECT_EQ(copy.CheckColor, Color(255, 0, 0));
    EXPECT_TRUE(copy.AllowUserEdit());
    EXPECT_TRUE(copy.Value());
    EXPECT_FALSE(copy.Value_Initial);
    EXPECT_FALSE(copy.HasUserchanged());
    EXPECT_FALSE(copy.UserInput_Available());
    CheckboxElement none(nullptr);
    EXPECT_TRUE(none.AllowUserEditAsString.isEmpty());
    EXPECT_EQ(ElementType(&copy), "Checkbox");
}

TEST_F(ElementsCheckbox, ExportSendsTheCrossOnceAndTheLabelStillReachesOnText) {
    CheckboxElement box;
    box.Width_Pixel = 40;
    box.Height_Pixel = 20;
    box.Text = "Paid";
    RecordingFilter filter;
    filter.dataHook = [&](ReportItem* item, double, double) {
        if (auto* b = dynamic_cast<CheckboxElement*>(item)) b->ExportValueTo(&filter);
    };
    globals().mPrintDpi = 600;
    box.ExportTo(&filter);
    const auto data = filter.callsOf("onData");
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[0].kind, "Checkbox");
    EXPECT_EQ(data[1].kind, "Line");
    EXPECT_EQ(data[2].kind, "Line");
    const auto texts = filter.callsOf("onText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Paid");
    EXPECT_EQ(globals().mPrintDpi, 600);
    EXPECT_FALSE(box.isExporting());
    EXPECT_EQ(box.currentFilter(), nullptr);
    // The preview afterwards: box, text, the two lines.
    EXPECT_EQ(box.Count(), 4);
}

TEST_F(ElementsCheckbox, ExportValueToGivesBackTheStateItFound) {
    CheckboxElement box;
    box.Width_Pixel = 20;
    box.Height_Pixel = 20;
    box.ExportValueTo(nullptr);
    RecordingFilter filter;
    box.ExportValueTo(&filter);
    EXPECT_EQ(filter.callsOf("onData").size(), 2u);
    EXPECT_FALSE(box.isExporting());
    EXPECT_EQ(box.currentFilter(), nullptr);
    EXPECT_EQ(globals().mPrintDpi, 288);
    box.setValue(false);
    RecordingFilter empty;
    box.ExportValueTo(&empty);
    EXPECT_TRUE(empty.calls.empty());
}

TEST_F(ElementsImage, SymbolsAndPlaceholder) {
    using ReportPictures::BuiltIn;
    struct Row {
        const char* path;
        BuiltIn picture;
    } rows[] = {
        {"[symbol.pfeil.rechts]", BuiltIn::ArrowRight}, {"symbol.pfeil.rechts", BuiltIn::ArrowRight},
        {"symbol.pfeil.links", BuiltIn::ArrowLeft},      {"symbol.pfeil.oben", BuiltIn::ArrowUp},
        {"symbol.pfeil.unten", BuiltIn::ArrowDown},      {"[symbol.schere.rechts]", BuiltIn::ScissorsRight},
        {"symbol.schere.links", BuiltIn::ScissorsLeft},  {"symbol.schere.oben", BuiltIn::Placeholder},
        {"[Symbol.PFEIL.Links]", BuiltIn::ArrowLeft},
        {"bild.pfeil.rechts", BuiltIn::Placeholder},     {"", BuiltIn::Placeholder},
    };
    for (const Row& row : rows) {
        ImageElement image;
        image.setPictureFilePath(row.path);
        EXPECT_EQ(image.Picture, ReportPictures::builtIn(row.picture)) << row.path;
        EXPECT_EQ(image.PictureFilePath(), row.path);
        EXPECT_FALSE(image.IsRealPicture());
        ASSERT_FALSE(image.Picture->image.isNull()) << row.path;
    }
    // The placeholder shows in the preview only.
    ImageElement fresh;
    fresh.Refresh(true);
    EXPECT_EQ(fresh.Count(), 1);
    fresh.Refresh(false);
    EXPECT_EQ(fresh.Count(), 0);
    RecordingFilter filter;
    fresh.ExportTo(&filter);
    EXPECT_TRUE(filter.calls.empty());
    EXPECT_EQ(ElementType(&fresh), "Image");
}

TEST_F(ElementsImage, AHandedOverPictureFitsItsBox) {
    auto picture = std::make_shared<ReportPicture>();
    picture->image = QImage(100, 50, QImage::Format_ARGB32);
    picture->image.fill(Qt::blue);
    ImageElement image;
    image.Picture = picture;
    image.ScaleTo(PixelToMM(60), PixelToMM(60));
    image.setAlign_Horizontal("center");
    image.setAlign_Vertical("middle");
    EXPECT_NEAR(image.Width_Pixel_Scaled(), 60, 1e-9);
    EXPECT_NEAR(image.Height_Pixel_Scaled(), 60, 1e-9);
    RecordingFilter filter;
    double wDuring = 0, hDuring = 0;
    filter.dataHook = [&](ReportItem* item, double, double) {
        auto* i = dynamic_cast<ImageElement*>(item);
        wDuring = i->Width_Pixel_Scaled();
        hDuring = i->Height_Pixel_Scaled();
    };
    image.ExportTo(&filter);
    ASSERT_EQ(filter.calls.size(), 1u);
    EXPECT_NEAR(wDuring, 60, 1e-9);   // 0.6 of 100 x 50: the height ratio 1.2 would overflow
    EXPECT_NEAR(hDuring, 30, 1e-9);
    EXPECT_NEAR(filter.calls[0].x, 42.52, 1e-9);
    EXPECT_NEAR(filter.calls[0].y, 42.52 + 15, 1e-9);
    // The preview at 288: re-sampled at 0.6 x 4.
    image.Refresh(true);
    auto shape = shapesOf<PixmapShape>(image).at(0);
    EXPECT_EQ(shape->Image.width(), 240);
    EXPECT_EQ(shape->Image.height(), 120);
    // A copy keeps the handed-over picture.
    ImageElement copy(&image);
    EXPECT_EQ(copy.Picture, picture);
    RecordingFilter copyFilter;
    copy.ExportTo(&copyFilter);
    EXPECT_EQ(copyFilter.calls.size(), 1u);
    // ScaleTo(0, 0): a zero box, ignored by the re-sampling.
    ImageElement zero;
    zero.Picture = picture;
    zero.ScaleTo(0, 0);
    EXPECT_EQ(zero.Width_Pixel_Scaled(), 0);
    zero.Refresh(true);
    EXPECT_EQ(shapesOf<PixmapShape>(zero).at(0)->Image.width(), 400);
    zero.ScaleTo(-1, -1);
    EXPECT_EQ(zero.boxWidth(), 0);
}

TEST_F(ElementsImage, FilePicturesScaleByTheirFactor) {
    const QString path = pictureFile("wide.png", 144, 72, 0);   // no resolution stored: 72 dpi
    ImageElement image;
    image.setPictureFilePath(path);
    EXPECT_TRUE(image.IsRealPicture());
    image.ScaleFactor = 50;
    image.Refresh(true);   // reads the file
    EXPECT_EQ(image.Width_Pixel(), 144);
    EXPECT_EQ(image.Width_Pixel_Scaled(), 72);
    EXPECT_EQ(image.Height_Pixel_Scaled(), 36);
    auto shape = shapesOf<PixmapShape>(image).at(0);
    EXPECT_EQ(shape->Image.width(), 288);
    EXPECT_EQ(shape->Image.height(), 144);
    image.ScaleTo(-1, -1);
    EXPECT_EQ(image.ScaleFactor, 100);
    image.ScaleTo(PixelToMM(72), -1);
    EXPECT_NEAR(image.ScaleFactor, 50, 1e-9);
    // 144 dpi stored: half the natural size.
    ImageElement dense;
    dense.setPictureFilePath(pictureFile("dense.png", 144, 72, 144));
    dense.Refresh(true);
    EXPECT_NEAR(dense.Width_Pixel(), 72, 0.1);
    qint64 corner = 0;
    EXPECT_TRUE(image.InResizeCoordinates(42.52 + 72 + 2, 42.52 + 36 + 2, corner));
    EXPECT_FALSE(image.InResizeCoordinates(42.52 + 72 + 2.01, 42.52 + 36, corner));
}

TEST_F(ElementsImage, OnlyRegularFilesWithinTheLimitsAreRead) {
    const QString folder = mDir.filePath("folder");
    QDir().mkpath(folder);
    const QString fifo = mDir.filePath("fifo.png");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString huge = pictureFile("huge.png", ReportPictures::kMaxSide + 1, 1, 0);
    const QString notPicture = mDir.filePath("text.png");
    {
        QFile f(notPicture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    struct Row {
        QString path;
        bool real;
        bool picture;   // a picture after the first draw (the placeholder stays otherwise)
    } rows[] = {{folder, false, true}, {fifo, false, true}, {mDir.filePath("missing.png"), false, true},
                {huge, true, false}, {notPicture, true, false}};
    for (const Row& row : rows) {
        ImageElement image;
        image.setPictureFilePath(row.path);
        EXPECT_EQ(image.IsRealPicture(), row.real) << row.path.toStdString();
        image.Refresh(false);   // must not block on the pipe
        EXPECT_EQ(bool(image.Picture), row.picture) << row.path.toStdString();
        EXPECT_EQ(image.Count(), 0);
    }
    EXPECT_TRUE(ReportPictures::newTransparent(4, 4).pixelColor(1, 1).alpha() == 0);
    EXPECT_TRUE(ReportPictures::newTransparent(ReportPictures::kMaxSide, ReportPictures::kMaxSide).isNull());
}

// A report that shows one file on every page decodes it once and re-samples it once for
// every size, and a changed file is read again.
TEST_F(ElementsImage, ElementsShowingOneFileShareItsPictures) {
    const QString path = pictureFile("logo.bmp", 40, 20, 0);   // a changed picture keeps the length
    auto shown = [&path] {
        auto image = std::make_shared<ImageElement>();
        image->setPictureFilePath(path);
        image->Refresh(true);
        return image;
    };
    auto pixmapOf = [](const ImageElement& image) { return shapesOf<PixmapShape>(image).at(0)->Image; };
    const auto first = shown();
    const auto second = shown();
    ASSERT_TRUE(first->Picture);
    EXPECT_EQ(first->Picture, second->Picture);
    EXPECT_EQ(pixmapOf(*first).cacheKey(), pixmapOf(*second).cacheKey());
    // Another size is another picture, made from the same decoded one.
    second->ScaleFactor = 50;
    second->Refresh(true);
    EXPECT_EQ(pixmapOf(*second).width(), 80);
    EXPECT_NE(pixmapOf(*first).cacheKey(), pixmapOf(*second).cacheKey());

    // The same size and length, another picture, a later time: the file is read again.
    {
        QImage blue(40, 20, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        const qint64 length = QFileInfo(path).size();
        ASSERT_TRUE(blue.save(path));
        ASSERT_EQ(QFileInfo(path).size(), length);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }
    const auto changed = shown();
    ASSERT_TRUE(changed->Picture);
    EXPECT_NE(changed->Picture, first->Picture);
    EXPECT_EQ(changed->Picture->image.pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(pixmapOf(*changed).pixelColor(40, 20), QColor(Qt::blue));
    EXPECT_EQ(pixmapOf(*first).pixelColor(40, 20), QColor(Qt::red));

    // A reset forgets the shared pictures, even those elements still hold.
    const auto held = shown();
    EXPECT_EQ(held->Picture, changed->Picture);
    PrintGlobals::instance().reset();
    EXPECT_NE(shown()->Picture, held->Picture);
}

// The PDF export reads the file at the path as written; during a drawing the element's own
// look answers for it only where that look was at the very same path.
TEST_F(ElementsImage, ThePathAsWrittenNamesAPictureFileOrNot) {
    const QString file = pictureFile("logo.png", 8, 8, 0);
    QDir().mkpath(mDir.filePath("sub"));
    QDir().mkpath(mDir.filePath("folder.png"));
    const struct {
        QString path;
        bool isFile;
    } rows[] = {
        {file, true},
        {mDir.filePath("sub/../logo.png"), true},                      // looked at through "sub"
        {mDir.filePath("sub") + QStringLiteral("\\..\\logo.png"), false},   // backslashes are no separators here
        {mDir.filePath("folder.png"), false},
        {mDir.filePath("missing.png"), false},
        {QStringLiteral("logo.png"), false},                          // relative
        {QString(), false},
    };
    for (const auto& row : rows) {
        ImageElement image;
        image.setPictureFilePath(row.path);
        EXPECT_EQ(image.PathIsPictureFile(), row.isFile) << row.path.toStdString();
        std::optional<bool> during;
        RecordingFilter filter;
        filter.dataHook = [&](ReportItem* item, double, double) {
            during = dynamic_cast<ImageElement&>(*item).PathIsPictureFile();
        };
        // A picture of its own, so an element whose path names no file is exported too.
        auto picture = std::make_shared<ReportPicture>();
        picture->image = QImage(4, 4, QImage::Format_RGB32);
        image.Picture = picture;
        image.ExportTo(&filter);
        ASSERT_TRUE(during.has_value()) << row.path.toStdString();
        EXPECT_EQ(*during, row.isFile) << row.path.toStdString();
    }
}

namespace {
// A picture element that notes, at the end of each drawing, whether it took its path for a
// picture file.
class ImageLookRecorder : public ImageElement {
public:
    std::vector<bool> looks;

protected:
    void imageDrawSelf() override { looks.push_back(IsRealPicture()); }
};
}  // namespace

// An export draws the element twice, for the filter and for the preview; one look at the
// file serves both, and never a drawing after that export.
TEST_F(ElementsImage, OneLookAtTheFileServesBothDrawingsOfAnExport) {
    const QString path = pictureFile("logo.png", 8, 8, 0);
    ImageLookRecorder image;
    image.setPictureFilePath(path);
    RecordingFilter filter;
    filter.dataHook = [&](ReportItem*, double, double) { QFile::remove(path); };
    image.ExportTo(&filter);
    EXPECT_EQ(image.looks, (std::vector<bool>{true, true}));
    image.Refresh(true);
    EXPECT_EQ(image.looks.back(), false);

    // A look kept by an export whose preview drawing did not happen serves no later export.
    pictureFile("logo.png", 8, 8, 0);
    filter.dataHook = nullptr;
    image.looks.clear();
    image.setVisibleByPreview(false);
    image.ExportTo(&filter);
    EXPECT_EQ(image.looks, (std::vector<bool>{true}));
    QFile::remove(path);
    image.setVisibleByPreview(true);
    image.setVisibleByPrinting(false);
    image.ExportTo(&filter);
    EXPECT_EQ(image.looks, (std::vector<bool>{true, false}));
}
