// A report page with a group holding a nested group at Scale 50, a bar chart, a line chart
// and a horizontal bar chart (RenderPageGroups::groupsPage), drawn through the page's own
// drawing as the preview shows it and as it prints.
#include "Gallery.h"

#include <QPainter>
#include <QWidget>

#include "report/elements/PrintGlobals.h"
#include "report/elements/ShapeRenderer.h"
#include "report/elements/Shapes2D.h"
#include "report/pages/ReportPage.h"
#include "tests/tools/reportcli/RenderPageGroups.h"

namespace {

class ReportPagesPage : public QWidget {
public:
    ReportPagesPage(QWidget* host, bool preview) : QWidget(host), mPreview(preview) {
        PrintGlobals::instance().reset();
        mPage = RenderPageGroups::build(RenderPageGroups::groupsPage()).page;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const PrintGlobals& g = PrintGlobals::instance();
        const auto drawing = mPage->GetDrawPageObject(mPreview);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(width() / (double(g.mPageWidth) * printScale()), height() / (double(g.mPageHeight) * printScale()));
        ShapeRenderer::draw(p, *drawing);
    }

private:
    bool mPreview;
    std::shared_ptr<ReportPage> mPage;
};

GalleryRegistration reportPagesPages("ReportPages", [] {
    return std::vector<GalleryState>{
        {QStringLiteral("preview"), QSize(842, 595), [](QWidget* host) { return new ReportPagesPage(host, true); }},
        {QStringLiteral("print"), QSize(842, 595), [](QWidget* host) { return new ReportPagesPage(host, false); }},
    };
});

}  // namespace
