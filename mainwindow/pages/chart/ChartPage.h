#pragma once
// The Chart page of a main window (page 5): a query (ChartEditField), a chart type and
// sub-type, the chart settings (WChartSettings) and Generate, which runs the query, builds
// the chart request (ChartParameters, ChartRequest.h) and draws the picture the chart server sends
// back, fitted and centred in ChartCanvas. The canvas's context menu copies the picture or
// saves it as PNG.
//
// States: Idle -> Waiting (a request is out; Generate disabled) -> Idle. mChart is the last
// picture received; it is dropped at the start of every generation, so after a failure the
// canvas shows its empty frame and its menu offers nothing. A window that closes while a
// request waits drops the request with its canvas.
//
// Nothing is sent while no chart server is set (ChartRequest::Server); the status line then
// says where to set it.

#include <QImage>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "mainwindow/pages/DBPage.h"
#include "mainwindow/pages/chart/ChartRequest.h"

class QObject;
class QPainter;

class ChartPage : public DBPage {
public:
    explicit ChartPage(WDatabase& window);
    ~ChartPage() override;

    void AttachHandlers() override;
    void Open() override;
    FormattedText* Editor() const override;

    void ChartTypeButton_Change();
    void ChartSettingsButton_Action();
    void DoGenerateChart();
    void ChartEditField_TextChanged();
    void ChartCanvas_Paint(QPainter& g, int width, int height) const;
    // The context menu at a point of the canvas (screen coordinates).
    void ChartCanvas_ContextMenu(const QPoint& globalPos);

    // The last picture received; null while there is none.
    QImage mChart;
    // The last request sent (tests read it).
    QUrl mLastRequest;
    bool waiting() const;
    ChartFetcher* fetcher() const { return mFetcher; }

    static constexpr const char* kNoServer =
        "No chart server is set. Set TABLORIA_CHART_SERVER or the preference CHART_SERVER to its https:// address.";

private:
    void replyArrived(const QByteArray& body, int status);

    QPointer<ChartFetcher> mFetcher;
    QObject* mCanvasFilter = nullptr;
};
