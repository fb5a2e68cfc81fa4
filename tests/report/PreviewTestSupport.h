#pragma once
// The print preview under test: a preview that counts what its build timer delivers, a host
// that hands it table reports, and a wait for the event loop to deliver.

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

#include "report/controls/ReportButtons.h"
#include "report/controls/ReportDropDown.h"
#include "report/elements/PrintGlobals.h"
#include "report/preview/DoubleClickCanvas.h"
#include "report/preview/PreviewPageSwitch.h"
#include "report/preview/PreviewWidgets.h"
#include "report/preview/PrintPreview.h"
#include "report/util/ReportSystem.h"
#include "tests/support/PreviewTablePages.h"
#include "tests/support/TestUiService.h"

class CountingPreview : public PrintPreview {
public:
    using PrintPreview::PrintPreview;
    int deliveries = 0;
    int finishes = 0;
    void ReceiveMessage(std::shared_ptr<ReportDocument> report) override {
        ++deliveries;
        PrintPreview::ReceiveMessage(std::move(report));
    }
};

// Runs events until done() or five seconds have passed; answers done().
inline bool previewWaitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A window holding a preview at the host's size (847 x 535), fed with table reports.
class PreviewHost {
public:
    explicit PreviewHost(qint64 pages = 5, const QString& name = QStringLiteral("Kunden")) : mPages(pages) {
        window = new QWidget;
        window->resize(847, 535);
        preview = new CountingPreview(window);
        preview->setGeometry(0, 0, 847, 535);
        preview->Open = [this, name] {
            preview->Choice_ClearReports();
            preview->Choice_Append(name, name);
        };
        preview->OnReportBuild = [this](const QString&) -> std::shared_ptr<ReportDocument> {
            ++builds;
            auto report = std::make_shared<PreviewTablePages>(mPages, rows);
            report->afterPage = afterPage;
            last = report;
            return report;
        };
        preview->OnReportFinish = [this] { ++preview->finishes; };
    }
    ~PreviewHost() { delete window; }

    // Shows the window and waits for the first report to be shown.
    bool showAndWait() {
        window->show();
        return previewWaitFor([this] { return builds > 0 && !preview->mFillReport && !preview->mBuildTimer; });
    }

    QPointer<QWidget> window;
    QPointer<CountingPreview> preview;
    std::shared_ptr<PreviewTablePages> last;
    std::function<void(qint64)> afterPage;
    int builds = 0;
    int rows = 4;

private:
    qint64 mPages;
};

// Every preview test starts from the print state at start and answers questions in code.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override { PrintGlobals::instance().reset(); }
    void TearDown() override {
        ReportSystem::App_ClearCursor();
        PrintGlobals::instance().reset();
    }
    TestUiService mUi;
};
