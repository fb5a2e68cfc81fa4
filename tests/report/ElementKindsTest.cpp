// Every report element kind on every path that treats elements by kind: its stored word, a
// group filing it, the page's drawing, the PDF export and the form file written and read
// back. The elements are made by a switch over the kinds without a default, so a new kind
// does not compile here until the test knows how to make one.

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "PdfExportSupport.h"
#include "report/charts/BarChart.h"
#include "report/charts/HorizontalBarChart.h"
#include "report/elements/CheckboxElement.h"
#include "report/elements/ImageElement.h"
#include "report/elements/LineElement.h"
#include "report/elements/OvalElement.h"
#include "report/elements/RectangleElement.h"
#include "report/elements/ReportElementKind.h"
#include "report/elements/ShapeRenderer.h"
#include "report/elements/Shapes2D.h"
#include "report/elements/StyledTextElement.h"
#include "report/elements/TextElement.h"
#include "report/elements/TriangleElement.h"
#include "report/elements/ReportUnits.h"
#include "report/forms/FormFileReport.h"
#include "report/forms/FormReportData.h"
#include "report/forms/FormFileWriter.h"
#include "report/pages/ReportGroup.h"

namespace {

std::shared_ptr<RectangleElement> kindsRectangle() {
    auto r = std::make_shared<RectangleElement>();
    r->Left_Pixel = 20;
    r->Top_Pixel = 20;
    r->Width_Pixel = 60;
    r->Height_Pixel = 40;
    r->BorderThickness_Pixel = 2;
    return r;
}

// One element of the kind, made so that it shows on a page; null for None.
std::shared_ptr<ReportItem> kindsElement(ElementKind kind) {
    switch (kind) {
    case ElementKind::None: return nullptr;
    case ElementKind::Checkbox: {
        auto box = std::make_shared<CheckboxElement>(10, 10, 5, 5);
        box->setValue(true);
        return box;
    }
    case ElementKind::Group: {
        auto group = std::make_shared<ReportGroup>(10, 10);
        group->Element_Add(kindsRectangle());
        return group;
    }
    case ElementKind::Image: {
        auto image = std::make_shared<ImageElement>();
        QImage pixels(4, 4, QImage::Format_RGB32);
        pixels.fill(Qt::red);
        auto picture = std::make_shared<ReportPicture>();
        picture->image = pixels;
        image->Picture = picture;
        image->Left_Pixel = 20;
        image->Top_Pixel = 20;
        image->ScaleTo(10, 10);
        return image;
    }
    case ElementKind::Line: return std::make_shared<LineElement>(10, 10, 50, 0.5);
    case ElementKind::Rectangle: return kindsRectangle();
    case ElementKind::Text:
        return std::make_shared<TextElement>(10, 10, QStringLiteral("Kind"), 12, QStringLiteral("Arial"));
    case ElementKind::Oval: {
        auto oval = std::make_shared<OvalElement>();
        oval->Left_Pixel = 20;
        oval->Top_Pixel = 20;
        oval->Width_Pixel = 40;
        oval->Height_Pixel = 20;
        return oval;
    }
    case ElementKind::Chart: {
        auto chart = std::make_shared<BarChart>();
        chart->Left_Pixel = 30;
        chart->Top_Pixel = 40;
        chart->Width_Pixel = 300;
        chart->Height_Pixel = 200;
        for (int v : {1, 2, 3}) chart->AxisX_Points_Append(v, QString("x%1").arg(v));
        for (int v : {10, 20, 30}) chart->AxisY_Points_Append(v, QString::number(v));
        return chart;
    }
    case ElementKind::Triangle: {
        auto triangle = std::make_shared<TriangleElement>();
        triangle->Left_Pixel = 20;
        triangle->Top_Pixel = 20;
        triangle->setPoints_Pixel(0, 0, 40, 0, 20, 20);
        triangle->BorderThickness_Pixel = 1;
        return triangle;
    }
    case ElementKind::Rtf:
        return std::make_shared<StyledTextElement>(10, 10, QStringLiteral("{\\rtf1\\ansi {\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Kind}"));
    case ElementKind::Chart_Horizontal: {
        auto chart = std::make_shared<HorizontalBarChart>();
        chart->Left_Pixel = 30;
        chart->Top_Pixel = 40;
        chart->AddBar(QStringLiteral("a"), 10, Color(0, 0, 255));
        chart->AddBar(QStringLiteral("b"), 20, Color(0, 128, 0));
        return chart;
    }
    }
    return nullptr;
}

// What a form file keeps of a kind, and a key that only the kind's own writer writes.
enum class FormKeeps {
    Element,        // written and built again when read
    Record,         // written with its keys, not read back
    KindWordOnly,   // only its kind word is written
};

struct FormStorage {
    FormKeeps keeps;
    const char* key;   // a line start of the kind's record; empty for none
};

FormStorage kindsFormStorage(ElementKind kind) {
    switch (kind) {
    case ElementKind::Checkbox: return {FormKeeps::Element, "checklinethickness_px="};
    case ElementKind::Image: return {FormKeeps::Element, "scalefactor="};
    case ElementKind::Line: return {FormKeeps::Element, "lenght_mm="};
    case ElementKind::Rectangle: return {FormKeeps::Element, "cornerradius_mm="};
    case ElementKind::Text: return {FormKeeps::Element, "textheight_mm="};
    case ElementKind::Oval: return {FormKeeps::Element, "width_mm="};
    case ElementKind::Group: return {FormKeeps::Record, "elementcount="};
    case ElementKind::Chart: return {FormKeeps::Record, "type=CQULChart_Bars"};
    case ElementKind::Triangle: return {FormKeeps::Record, "width_mm="};
    case ElementKind::Rtf: return {FormKeeps::Record, "rtfdata="};
    case ElementKind::Chart_Horizontal:
    case ElementKind::None: return {FormKeeps::KindWordOnly, ""};
    }
    return {FormKeeps::KindWordOnly, ""};
}

// The page's drawing of the elements, painted on white.
QImage kindsPagePicture(const std::vector<std::shared_ptr<ReportItem>>& elements, const QString& folder) {
    auto page = pdfExportPage(folder, elements);
    QImage picture(800, 800, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    if (const std::shared_ptr<Group2D> drawing = page->GetDrawPageObject(true)) {
        QPainter painter(&picture);
        ShapeRenderer::draw(painter, *drawing);
    }
    return picture;
}

QByteArray kindsPdf(const std::vector<std::shared_ptr<ReportItem>>& elements, const QString& folder) {
    const QString path = folder + "/kind.pdf";
    QFile::remove(path);
    PdfExportFilter filter(FolderItem::fromNative(path));
    filter.PDF_ShowSaveDialog = false;
    ReportExportWalk::exportPages({pdfExportPage(QString(), elements)}, &filter);
    EXPECT_TRUE(filter.Outcome().isDone()) << filter.Outcome().message.toStdString();
    return readBytes(path);
}

int kindsMarks(const QByteArray& pdf) {
    const PdfExportOps ops = PdfExportOps::of(pdf);
    return ops.strokes + ops.fills + ops.pictures + ops.texts;
}

std::string kindsWhat(ElementKind kind) { return elementKindName(kind).toStdString(); }

// One kind through every path; an assertion ends only this kind's walk.
void kindsWalk(ElementKind kind, const QString& folder, const QImage& emptyPicture, int emptyMarks) {
    const QString word = elementKindName(kind);
    SCOPED_TRACE(kindsWhat(kind));

    // A group files every kind.
    ReportGroup group(0, 0);
    EXPECT_GT(group.Element_Add(kindsElement(kind)), 0);
    ASSERT_EQ(group.Element_Count(), 1);
    EXPECT_EQ(group.Element(1)->reportKind(), kind);

    // The page draws it.
    EXPECT_NE(kindsPagePicture({kindsElement(kind)}, folder), emptyPicture);

    // The PDF export draws it.
    EXPECT_GT(kindsMarks(kindsPdf({kindsElement(kind)}, folder)), emptyMarks);

    // The form file writes it under its word and reads back what it keeps.
    auto page = std::make_shared<ReportPage>();
    page->Element_Add(kindsElement(kind));
    FormReportData report;
    report.PictureInFolder = false;
    report.Pages.push_back(page);
    const QString path = folder + "/" + word + ".dvf";
    ASSERT_TRUE(FormFileWriter::ReportAsTextFile(path, report, 0, true).ok);
    const QString text = QString::fromLatin1(readBytes(path));
    const QString record = "[pg1.1]\r\nelement=" + word + "\r\n";
    ASSERT_TRUE(text.contains(record)) << text.toStdString();
    // The record's lines after its word, up to the next record.
    QString body = "\r\n" + text.mid(text.indexOf(record) + record.size());
    if (const qsizetype next = body.indexOf("\r\n["); next >= 0) body.truncate(next);
    const FormStorage storage = kindsFormStorage(kind);
    if (*storage.key) EXPECT_TRUE(body.contains("\r\n" + QString::fromLatin1(storage.key))) << body.toStdString();
    else EXPECT_TRUE(body.trimmed().isEmpty()) << body.toStdString();
    PrintGlobals::instance().reset();
    FormFileReport back;
    ASSERT_TRUE(back.Load(path));
    ASSERT_TRUE(back.Execute().isDone());
    ASSERT_GE(back.Page_Count, 1);
    const auto read = back.Page_Get(1);
    if (storage.keeps == FormKeeps::Element) {
        ASSERT_EQ(read->Element_Count(), 1);
        EXPECT_EQ(read->Element(1)->reportKind(), kind);
    } else {
        EXPECT_EQ(read->Element_Count(), 0);
    }
}

}  // namespace

TEST(ElementKinds, EveryKindHasOneStoredWordAndTheListEndsAtTheLastKind) {
    QStringList words;
    for (const ElementKind kind : allElementKinds()) {
        const QString word = elementKindName(kind);
        ASSERT_FALSE(word.isEmpty()) << int(kind);
        EXPECT_FALSE(words.contains(word)) << kindsWhat(kind);
        words << word;
        EXPECT_EQ(elementKindOf(word), kind) << kindsWhat(kind);
        EXPECT_EQ(elementKindOf(word.toUpper(), Qt::CaseInsensitive), kind) << kindsWhat(kind);
        EXPECT_EQ(elementKindOf(word.toUpper()), ElementKind::None) << kindsWhat(kind);
        const auto element = kindsElement(kind);
        ASSERT_TRUE(element) << kindsWhat(kind);
        EXPECT_EQ(element->reportKind(), kind);
        EXPECT_EQ(ReportUnits::ElementType(element.get()), word);
    }
    // The words files hold; a kind after the last one would have a word here.
    EXPECT_EQ(words, QStringList({"Checkbox", "Group", "Image", "Line", "Rectangle", "Text", "Oval", "Chart",
                                  "Triangle", "Rtf", "Chart_Horizontal"}));
    EXPECT_TRUE(elementKindName(ElementKind(int(kLastElementKind) + 1)).isEmpty());
    EXPECT_EQ(elementKindOf(u""), ElementKind::None);
    EXPECT_EQ(elementKindOf(u"Chart_Bars"), ElementKind::None);
    EXPECT_EQ(elementKindOf(QStringView(u"Text\0", 5)), ElementKind::None);
}

TEST_F(PdfExportTest, EveryElementKindIsFiledDrawnExportedAndStored) {
    QTemporaryDir dir;
    const QImage emptyPicture = kindsPagePicture({}, dir.path());
    const int emptyMarks = kindsMarks(kindsPdf({}, dir.path()));
    for (const ElementKind kind : allElementKinds()) kindsWalk(kind, dir.path(), emptyPicture, emptyMarks);
}
