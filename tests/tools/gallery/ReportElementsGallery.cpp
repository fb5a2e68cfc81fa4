// A page of every report element kind (RenderPage::kindsPage), drawn through the shape
// renderer as the preview shows it and as it prints: the placeholder picture and the
// check box's highlight appear in the preview only.
#include "Gallery.h"

#include <QPainter>
#include <QWidget>

#include "report/elements/PrintGlobals.h"
#include "tests/tools/reportcli/RenderPage.h"

namespace {

class ReportElementsPage : public QWidget {
public:
    ReportElementsPage(QWidget* host, bool preview) : QWidget(host), mPreview(preview) {
        PrintGlobals::instance().reset();
        mPage = RenderPage::build(RenderPage::kindsPage());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const PrintGlobals& g = PrintGlobals::instance();
        // The page at 288 dpi, scaled to the widget.
        RenderPage::refresh(mPage, mPreview);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(width() / (double(g.mPageWidth) * printScale()), height() / (double(g.mPageHeight) * printScale()));
        RenderPage::paint(p, mPage);
    }

private:
    bool mPreview;
    RenderPage::Page mPage;
};

GalleryRegistration reportElementsPages("ReportElements", [] {
    return std::vector<GalleryState>{
        {QStringLiteral("preview"), QSize(842, 595), [](QWidget* host) { return new ReportElementsPage(host, true); }},
        {QStringLiteral("print"), QSize(842, 595), [](QWidget* host) { return new ReportElementsPage(host, false); }},
    };
});

}  // namespace
