// The pages of a sample report form file, built by the form file report as the preview gets
// them and drawn as the preview shows them: an A4 landscape page of texts, shapes, a check box
// and a text repeated over the rows of a data section, and a second page.
#include "Gallery.h"

#include <QPainter>
#include <QWidget>

#include "report/elements/PrintGlobals.h"
#include "report/elements/ShapeRenderer.h"
#include "report/elements/Shapes2D.h"
#include "report/forms/FormFileReport.h"
#include "report/pages/ReportPage.h"

namespace {

// Draws the pages of a form whose text is held here, so no form file is read from disk.
// ReportFormPage resets the shared PrintGlobals, loads the text, runs the report and keeps one
// page, in that order. Its paintEvent later takes the page size from the same PrintGlobals to
// scale the drawing to the widget. SampleFormReport supplies the rows for the form's data section.
const char* const kSampleForm =
    "[report]\r\nname=Muster\r\ntitle=Lieferschein\r\npagecount=2\r\n"
    "[section]\r\ncount=1\r\n[section1]\r\nname=posten\r\ndatasource=artikel\r\nrepetitions=4\r\nverticalshift=8\r\n"
    "[pg1]\r\npageformat=4\r\npageorientation=1\r\nleftborder_mm=15\r\ntopborder_mm=15\r\n"
    "[pg1.elements]\r\ncount=7\r\n"
    "[pg1.1]\r\nelement=Text\r\nleft_mm=0\r\ntop_mm=10\r\nwidth_mm=180\r\ntext=\"Lieferschein Nr. 4711\"\r\n"
    "fontsize=20\r\nfontbold=1\r\nfontcolor=1F3A7C\r\n"
    "[pg1.2]\r\nelement=Line\r\nleft_mm=0\r\ntop_mm=19\r\nlenght_mm=260\r\nthickness_px=1.5\r\n"
    "[pg1.3]\r\nelement=Rectangle\r\nleft_mm=0\r\ntop_mm=25\r\nwidth_mm=120\r\nheight_mm=45\r\n"
    "cornerradius_mm=3\r\nfill=1\r\nfillcolor=EEF2FA\r\nbordercolor=1F3A7C\r\n"
    "[pg1.4]\r\nelement=Text\r\nleft_mm=5\r\ntop_mm=35\r\nname=Posten\r\nsection=posten\r\ntext=\"Artikel\"\r\n"
    "[pg1.5]\r\nelement=Oval\r\nleft_mm=200\r\ntop_mm=25\r\nwidth_mm=40\r\nheight_mm=25\r\nfillcolor=00C000\r\n"
    "bordercolor=006000\r\n"
    "[pg1.6]\r\nelement=Checkbox\r\nleft_mm=140\r\ntop_mm=30\r\nwidth_mm=6\r\nheight_mm=6\r\nvalue=1\r\n"
    "[pg1.7]\r\nelement=Text\r\nleft_mm=148\r\ntop_mm=35\r\ntext=\"Vollständig geliefert\"\r\n"
    "[pg2]\r\npageformat=4\r\npageorientation=1\r\n[pg2.elements]\r\ncount=1\r\n"
    "[pg2.1]\r\nelement=Text\r\nleft_mm=0\r\ntop_mm=10\r\ntext=\"Seite 2\"\r\nfontsize=16\r\n";

// Takes the place of a data source: it makes up row keys and accepts each one, so the section can
// repeat without a database.
class SampleFormReport : public FormFileReport {
protected:
    // Returns the keys 1 to rows, for example 1, 2, 3, 4 for four rows, and an empty list for zero
    // or less.
    std::vector<ReportValue> OnSection_LoadDataSet(const QString&, qint64 rows) override {
        std::vector<ReportValue> keys;
        for (qint64 i = 1; i <= rows; ++i) keys.emplace_back(i);
        return keys;
    }
    bool OnSection_SelectRow(const QString&, const ReportValue&) override { return true; }
};

class ReportFormPage : public QWidget {
public:
    ReportFormPage(QWidget* host, qint64 number) : QWidget(host) {
        // PrintGlobals is one object shared with the other report pages, so what they left is
        // dropped before the form is loaded.
        PrintGlobals::instance().reset();
        // The form text holds an umlaut, so it is decoded as UTF-8.
        mReport.LoadStream(QString::fromUtf8(kSampleForm));
        mReport.Execute();
        mPage = mReport.Page_Get(number);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // Without a page the widget stays white.
        if (!mPage) return;
        const PrintGlobals& g = PrintGlobals::instance();
        const auto drawing = mPage->GetDrawPageObject(true);
        p.setRenderHint(QPainter::Antialiasing);
        // The page size times printScale() is the size of the drawing, and dividing the widget's
        // size by it makes the page fill the widget. The casts keep the arithmetic in floating
        // point. At 842 x 595 the ratio is about 1.415, close to 1.414 for A4 landscape, so both
        // factors are nearly equal.
        p.scale(width() / (double(g.mPageWidth) * printScale()), height() / (double(g.mPageHeight) * printScale()));
        ShapeRenderer::draw(p, *drawing);
    }

private:
    // Declared before mPage, so the report is destroyed after this widget has let go of the page.
    SampleFormReport mReport;
    std::shared_ptr<ReportPage> mPage;
};

GalleryRegistration reportFormPages("ReportForm", [] {
    return std::vector<GalleryState>{
        {QStringLiteral("page1"), QSize(842, 595), [](QWidget* host) { return new ReportFormPage(host, 1); }},
        {QStringLiteral("page2"), QSize(842, 595), [](QWidget* host) { return new ReportFormPage(host, 2); }},
    };
});

}  // namespace
