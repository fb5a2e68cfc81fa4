// The print preview's build: one delivery per build, cancels at any point of a long build,
// a close in the middle, the host's empty answers, the reset, refresh and the choice list.

#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "report/controls/ReportDropDown.h"
#include "report/preview/PreviewPageSwitch.h"
#include "report/util/ReportYield.h"
#include "tests/report/PreviewTestSupport.h"

namespace {

using PreviewBuild = PreviewTest;

// The counters are read as soon as the preview is up and again after a wait of 20 ms, so a second
// delivery that comes late fails the test just as an early one does.
TEST_F(PreviewBuild, OpeningBuildsTheFirstReportAndShowsPageOneOnce) {
    PreviewHost host(12);
    ASSERT_TRUE(host.showAndWait());
    CountingPreview& p = *host.preview;
    EXPECT_EQ(host.builds, 1);
    EXPECT_EQ(p.deliveries, 1);
    EXPECT_EQ(p.finishes, 1);
    EXPECT_EQ(p.CurrentPage, 1);
    EXPECT_EQ(p.PageSwitch()->Count(), 12);
    EXPECT_EQ(p.PageSwitch()->caption(), QStringLiteral("1 / 12"));
    EXPECT_EQ(p.Report_Name(), QStringLiteral("Kunden"));
    EXPECT_EQ(p.Report_Title(), QStringLiteral("Kunden"));
    EXPECT_EQ(p.mCurrentReport->Title, QStringLiteral("Kunden"));
    EXPECT_EQ(p.ZoomList()->Data_Caption(-1), QStringLiteral("100 %"));
    EXPECT_FALSE(p.mBufferImage.isNull());
    EXPECT_TRUE(p.CancelReportCreateButton()->isHidden());
    EXPECT_TRUE(p.PrintAllButton()->isEnabled());
    EXPECT_TRUE(p.PageCanvas()->isVisible());
    // The preview's own cursor depth and the application's cursor are checked separately: a build
    // that raised the depth without lowering it again would show here.
    EXPECT_EQ(p.mWaitCursorDepth, 0);
    EXPECT_FALSE(ReportSystem::App_CursorSet());
    // Nothing more arrives later.
    QTest::qWait(20);
    EXPECT_EQ(p.deliveries, 1);
    p.GoTo_LastPage();
    EXPECT_EQ(p.PageSwitch()->caption(), QStringLiteral("12 / 12"));
}

// Cancels at a share of a 1,000-page build: the build stops there, the pages made are
// shown, and the report comes exactly once.
TEST_F(PreviewBuild, ACancelDuringALongBuildStopsItAndDeliversOnce) {
    // The shares are 10, 50 and 90 percent of the 1,000 pages, so the stop is tried near the
    // start, in the middle and near the end of a build.
    for (const qint64 at : {100, 500, 900}) {
        PreviewHost host(1000);
        host.rows = 1;
        // The hook runs inside the build and gets the number of the page just made. A cancel from
        // page 100 must leave exactly 100 pages: no page 101 is made after it.
        host.afterPage = [&host, at](qint64 n) {
            if (n == at) host.preview->Report_Cancel();
        };
        ASSERT_TRUE(host.showAndWait()) << at;
        CountingPreview& p = *host.preview;
        EXPECT_EQ(p.deliveries, 1) << at;
        EXPECT_EQ(host.last->Page_Count, at);
        EXPECT_EQ(p.PageSwitch()->Count(), at);
        EXPECT_EQ(p.CurrentPage, 1);
        EXPECT_FALSE(p.mFillReport);
        EXPECT_FALSE(p.Report_IsBuilding);
        EXPECT_EQ(p.mWaitCursorDepth, 0);
        QTest::qWait(10);
        EXPECT_EQ(p.deliveries, 1) << at;
        // The flag stays until the next build starts.
        EXPECT_TRUE(PrintGlobals::instance().mCancelBuild);
        // The hook has to go before the refresh, as it would cancel the second build at the same
        // page and the count would never reach 1,000. The refresh also shows that a cancel flag
        // left set doesn't stop the next build.
        host.afterPage = nullptr;
        p.Report_Refresh(true);
        ASSERT_TRUE(previewWaitFor([&] { return !p.mFillReport; }));
        EXPECT_EQ(p.deliveries, 2);
        EXPECT_EQ(host.last->Page_Count, 1000);
    }
}

// The key isn't handled where it is posted. It waits in the event queue until the build yields, so
// this covers the whole way from the window's key press to the stop.
TEST_F(PreviewBuild, EscapeInTheWindowCancelsALongBuildThroughItsYields) {
    PreviewHost host(1000);
    host.rows = 1;
    host.afterPage = [&host](qint64 n) {
        if (n == 50) {
            QKeyEvent* press = new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // postEvent takes ownership of the event, which is why it is made with new and not
            // deleted here.
            QCoreApplication::postEvent(host.window, press);
        }
        // Each page takes a while: the yields let the key in.
        if (n > 50) QThread::msleep(1);
    };
    ASSERT_TRUE(host.showAndWait());
    EXPECT_EQ(host.preview->deliveries, 1);
    // The page at which the key gets in depends on timing, so the test holds the count between two
    // bounds. The 950 pages after the post sleep at least 950 ms in all, which leaves room for
    // many yields.
    EXPECT_LT(host.last->Page_Count, 1000);
    EXPECT_GT(host.last->Page_Count, 50);
    EXPECT_EQ(host.preview->CurrentPage, 1);
}

// The host lives on the heap because the window deletes itself in the middle of the test. The
// QPointers turn null when their objects die and so tell when that happens.
TEST_F(PreviewBuild, ClosingMidBuildCancelsAndThePreviewDiesAfterTheBuildUnwinds) {
    auto* host = new PreviewHost(1000);
    host->rows = 1;
    QPointer<CountingPreview> preview = host->preview;
    QPointer<QWidget> window = host->window;
    std::shared_ptr<PreviewTablePages> report;
    bool aliveAfterClose = false;
    host->afterPage = [&](qint64 n) {
        if (n != 300) return;
        // With this attribute close() also gets the window deleted, by a deferred delete. That
        // delete becomes due while the build is still on the stack, which is the case under test.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->close();
        // The build's next turn of the event loop may not free what it runs in.
        ReportYield::yieldNow();
        // The result is kept in a flag and checked after the wait, when the build has unwound and
        // both pointers are expected to be null.
        aliveAfterClose = preview != nullptr && window != nullptr;
    };
    host->window->show();
    // The window goes while its preview builds: the test keeps the report to look at it.
    ASSERT_TRUE(previewWaitFor([&] {
        if (host->last) report = host->last;
        return window.isNull();
    }));
    EXPECT_TRUE(aliveAfterClose);
    EXPECT_TRUE(preview.isNull());
    ASSERT_TRUE(report);
    EXPECT_LT(report->Page_Count, 1000);
    // The close comes from the hook of page 300, so that page already counts; the upper bound
    // shows that the build didn't run on to its end.
    EXPECT_GE(report->Page_Count, 300);
    EXPECT_TRUE(PrintGlobals::instance().mCancelBuild);
    QTest::qWait(10);
    EXPECT_FALSE(ReportSystem::App_CursorSet());
    // The window is already deleted here, so the host must not keep its address when its
    // destructor runs.
    host->window = nullptr;
    delete host;
}

TEST_F(PreviewBuild, ClosingWhileTheShownReportIsLetGoOfBuildsNoOtherReport) {
    auto* host = new PreviewHost(1000);
    host->rows = 1;
    ASSERT_TRUE(host->showAndWait());
    QPointer<CountingPreview> preview = host->preview;
    QPointer<QWidget> window = host->window;
    // Only the preview holds the report shown: choosing again lets go of its pages, yielding.
    std::weak_ptr<PreviewTablePages> shown = host->last;
    // Dropping the host's reference makes the preview the last owner. The weak pointer can then
    // expire during the refresh, which proves that the old report was really let go of.
    host->last = nullptr;
    const int builds = host->builds;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The close is queued before the refresh and runs at the first turn of the event loop, which
    // is the yield while the old pages are freed. The window is the timer's context, so the call
    // is dropped if the window dies first.
    QTimer::singleShot(0, window, [window] { window->close(); });
    host->preview->Report_Refresh(true);
    EXPECT_EQ(host->builds, builds) << "a window closed before the build began makes no report";
    EXPECT_TRUE(shown.expired());
    // The refresh returns before the window is gone; its deletion needs the event loop, so the
    // test waits for it.
    EXPECT_TRUE(previewWaitFor([&] { return window.isNull(); }));
    EXPECT_TRUE(preview.isNull());
    QTest::qWait(10);
    EXPECT_FALSE(ReportSystem::App_CursorSet());
    host->window = nullptr;
    delete host;
}

TEST_F(PreviewBuild, ACancelWhileTheHostMakesTheReportDeliversOnceWithoutBuilding) {
    PreviewHost host(10);
    auto build = host.preview->OnReportBuild;
    // The wrapper cancels first and then still returns a real report from the saved callback. The
    // cancel thus comes before page 1, and the preview must deliver that report with no pages
    // instead of dropping it.
    host.preview->OnReportBuild = [&host, build](const QString& name) {
        host.preview->Report_Cancel();
        return build(name);
    };
    ASSERT_TRUE(host.showAndWait());
    EXPECT_EQ(host.preview->deliveries, 1);
    EXPECT_EQ(host.last->Page_Count, 0);
    // Pages count from 1, so 0 means that no page is shown.
    EXPECT_EQ(host.preview->CurrentPage, 0);
    EXPECT_FALSE(host.preview->mFillReport);
    EXPECT_EQ(host.preview->mWaitCursorDepth, 0);
}

TEST_F(PreviewBuild, AHostWithoutAReportLeavesAnEmptyOne) {
    PreviewHost host;
    host.preview->OnReportBuild = nullptr;
    ASSERT_TRUE(previewWaitFor([&] {
        // The window is shown from inside the wait, and the check for hidden keeps later polls
        // from showing it again.
        if (host.window->isHidden()) host.window->show();
        return host.preview->deliveries == 1;
    }));
    CountingPreview& p = *host.preview;
    // Without a callback the preview still ends up with a report object that has no pages. That
    // differs from a reset, which leaves the pointer null.
    ASSERT_TRUE(p.mCurrentReport);
    EXPECT_EQ(p.mCurrentReport->Page_Count, 0);
    EXPECT_EQ(p.CurrentPage, 0);
    EXPECT_EQ(p.PageSwitch()->Count(), 0);
    EXPECT_TRUE(p.mBufferImage.isNull());
    EXPECT_TRUE(p.PrintAllButton()->isEnabled());
}

TEST_F(PreviewBuild, TheNoReportNamesReset) {
    for (const QString& name : {QStringLiteral("-"), QString()}) {
        PreviewHost host;
        ASSERT_TRUE(host.showAndWait());
        CountingPreview& p = *host.preview;
        const int finishes = p.finishes;
        // A reset finishes within this call: the finish count goes up by one without a wait for
        // the event loop.
        p.getReport(name);
        EXPECT_EQ(p.finishes, finishes + 1);
        // The name asked for is recorded as given, while Report_Name() comes back empty. For the
        // dash the two therefore differ.
        EXPECT_EQ(p.mCurrentReportName, name);
        EXPECT_EQ(p.Report_Name(), QString());
        EXPECT_FALSE(p.mCurrentReport);
        EXPECT_EQ(p.CurrentPage, 0);
        EXPECT_TRUE(p.mBufferImage.isNull());
        EXPECT_EQ(p.mWaitCursorDepth, 0);
        EXPECT_EQ(p.Report_Title(), QString());
    }
}

TEST_F(PreviewBuild, TheChoiceListBuildsOrRecordsAndRefreshBuildsWhatIsPending) {
    PreviewHost host;
    ASSERT_TRUE(host.showAndWait());
    CountingPreview& p = *host.preview;
    p.Choice_Append(QStringLiteral("Artikel"), QStringLiteral("Artikel"));
    p.Choice_AppendSeparator();
    p.Choice_AppendSeparator();
    // The count takes in separators and doesn't merge neighbours: the row present from the start,
    // Artikel and two separators make 4.
    EXPECT_EQ(p.Choice_Count(), 4);
    EXPECT_EQ(host.builds, 1);   // appending builds nothing
    // With false as the second argument the choice is recorded and marked as pending, and no build
    // starts.
    p.Choice_Sel(QStringLiteral("Artikel"), false);
    EXPECT_EQ(host.builds, 1);
    EXPECT_TRUE(p.mBuildReport);
    EXPECT_TRUE(p.Report_RefreshNeeded);
    EXPECT_EQ(p.mCurrentReportName, QStringLiteral("Artikel"));
    // An unforced refresh builds because a choice is pending, and that build clears the mark. The
    // same call further down finds nothing pending and leaves the count at 2.
    p.Report_Refresh(false);
    ASSERT_TRUE(previewWaitFor([&] { return !p.mFillReport; }));
    EXPECT_EQ(host.builds, 2);
    EXPECT_FALSE(p.Report_RefreshNeeded);
    EXPECT_EQ(p.Report_Name(), QStringLiteral("Artikel"));
    p.Report_Refresh(false);   // nothing pending
    EXPECT_EQ(host.builds, 2);
    // A name that isn't in the list falls back to the first row, and true builds it at once.
    p.Choice_Sel(QStringLiteral("unknown"), true);   // the first row
    ASSERT_TRUE(previewWaitFor([&] { return !p.mFillReport; }));
    EXPECT_EQ(host.builds, 3);
    EXPECT_EQ(p.Report_Name(), QStringLiteral("Kunden"));
    EXPECT_EQ(p.Choice_PosOfName(QStringLiteral("Artikel")), 1);
    p.Choice_DeleteReport(QStringLiteral("Artikel"));
    EXPECT_EQ(p.Choice_PosOfName(QStringLiteral("Artikel")), -1);
    EXPECT_TRUE(p.ReportChoiceList_MouseWheel(p.ReportChoiceList(), 0, 0, 0, 1));
    // A change while a build runs is refused.
    bool allow = true;
    // Setting the field by hand stands for a running build, so the refusal can be tested without
    // one. It is set back afterwards so that the preview isn't torn down in that state.
    p.mFillReport = true;
    p.ReportChoiceList_OnCanChange(p.ReportChoiceList(), ReportValue(), ReportValue(), allow);
    EXPECT_FALSE(allow);
    p.mFillReport = false;
}

TEST_F(PreviewBuild, TheHostsButtonsComeBackAfterEveryBuildAndHideMeanwhile) {
    PreviewHost host(3);
    // It starts as true so that a hook that never ran fails the test too. Each page overwrites it,
    // so the value checked is that of the last page.
    bool shownWhileBuilding = true;
    host.afterPage = [&host, &shownWhileBuilding](qint64) {
        shownWhileBuilding = !host.preview->PrintAllButton()->isHidden() || host.preview->CancelReportCreateButton()->isHidden();
    };
    host.preview->ButtonVisible_Print(true);
    // isHidden() gives the button's own setting. isVisible() would be false here in any case,
    // because the window isn't shown yet.
    EXPECT_FALSE(host.preview->PrintAllButton()->isHidden());
    ASSERT_TRUE(host.showAndWait());
    CountingPreview& p = *host.preview;
    EXPECT_FALSE(shownWhileBuilding);
    EXPECT_FALSE(p.PrintAllButton()->isHidden());
    EXPECT_TRUE(p.ModifyButton()->isHidden());
    EXPECT_TRUE(p.CancelReportCreateButton()->isHidden());
    // The canvas became visible with the first paint and has the focus with page 1.
    EXPECT_TRUE(p.PageCanvas()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(p.PageCanvas()));
    p.Report_Refresh(true);
    ASSERT_TRUE(previewWaitFor([&] { return !p.mFillReport; }));
    EXPECT_FALSE(p.PrintAllButton()->isHidden());
    EXPECT_EQ(host.builds, 2);
}

TEST_F(PreviewBuild, ARefreshDuringABuildIsIgnoredAndAForcedOneKeepsTheReportShown) {
    PreviewHost host(20);
    host.afterPage = [&host](qint64 n) {
        // This refresh is forced and still must do nothing, as it comes from inside the build at
        // page 5. One build and all 20 pages show that it neither restarted nor cut short the
        // running one.
        if (n == 5) host.preview->Report_Refresh(true);
    };
    ASSERT_TRUE(host.showAndWait());
    CountingPreview& p = *host.preview;
    EXPECT_EQ(host.builds, 1);
    EXPECT_EQ(host.last->Page_Count, 20);
    host.afterPage = nullptr;
    // Another row chosen without building; a forced refresh builds the report shown.
    p.Choice_Append(QStringLiteral("Artikel"), QStringLiteral("Artikel"));
    p.Choice_Sel(QStringLiteral("Artikel"), false);
    ASSERT_EQ(p.ReportChoiceList()->Data_Caption(-1), QStringLiteral("Artikel"));
    // The list now stands on Artikel while the recorded name is Kunden. The two are made to
    // disagree so that the name passed to the callback shows which one a forced refresh follows.
    p.mCurrentReportName = QStringLiteral("Kunden");
    QString built;
    auto build = p.OnReportBuild;
    p.OnReportBuild = [&built, build](const QString& name) {
        built = name;
        return build(name);
    };
    p.Report_Refresh(true);
    ASSERT_TRUE(previewWaitFor([&] { return !p.mFillReport; }));
    EXPECT_EQ(built, QStringLiteral("Kunden"));
    // With no rows left, a refresh resets the preview.
    p.Choice_ClearReports();
    // The reset is done when the call returns, so there is no wait before the checks.
    p.Report_Refresh(true);
    EXPECT_FALSE(p.mCurrentReport);
    EXPECT_EQ(p.CurrentPage, 0);
}

TEST_F(PreviewBuild, ClosingAndOpeningAgainBuildsAgainAndKeepsTheZoomList) {
    PreviewHost host(4);
    ASSERT_TRUE(host.showAndWait());
    CountingPreview& p = *host.preview;
    p.Zoom_Preview(QStringLiteral("75 %"), true);
    // The window is hidden, not destroyed, so the same preview lives on. It must give up its
    // report and both pictures at once and build afresh when shown again.
    host.window->hide();
    EXPECT_FALSE(p.mWindowIsOpen);
    EXPECT_TRUE(p.mIsClosing);
    EXPECT_FALSE(p.mCurrentReport);
    EXPECT_TRUE(p.mBufferImage.isNull());
    EXPECT_TRUE(p.mPreviewPicture.isNull());
    host.window->show();
    ASSERT_TRUE(previewWaitFor([&] { return p.deliveries == 2 && !p.mFillReport; }));
    EXPECT_EQ(host.builds, 2);
    // Filling the list a second time on reopening would raise this count, and it could also lose
    // the 75 % chosen before.
    EXPECT_EQ(p.ZoomList()->Data_Count(), 9);
    EXPECT_EQ(p.ZoomList()->Data_Caption(-1), QStringLiteral("75 %"));
    EXPECT_EQ(p.CurrentPage, 1);
}

TEST_F(PreviewBuild, ReportMultiPagesCountsPagesOfOnePageId) {
    PreviewHost host(3);
    ASSERT_TRUE(host.showAndWait());
    CountingPreview& p = *host.preview;
    // Pages 1 and 2 get the ID 4 and page 3 gets 9. So 4 has two pages and gives true, 9 has a
    // single page and gives false, and 1 has none and gives false.
    for (qint64 n = 1; n <= 3; ++n) p.mCurrentReport->Page_Get(n)->setCurrentPageID(n == 3 ? 9 : 4);
    EXPECT_TRUE(p.Report_MultiPages(4));
    EXPECT_FALSE(p.Report_MultiPages(9));
    EXPECT_FALSE(p.Report_MultiPages(1));
}

TEST_F(PreviewBuild, TheTimerDeliversOnceFromTheEventLoop) {
    struct Receiver : QObject, BuildReceiver {
        int count = 0;
        std::shared_ptr<ReportDocument> got;
        void ReceiveMessage(std::shared_ptr<ReportDocument> report) override {
            ++count;
            got = std::move(report);
        }
    };
    struct Row {
        // terminateBefore calls Terminate() ahead of Run(), terminateAfter between Run() and the
        // delivery; pages is the count expected in the report received.
        bool report, terminateBefore, terminateAfter;
        qint64 pages;
    };
    // The second row has no report and must still be delivered. Terminated before the run, a
    // report arrives with 0 pages; terminated after it, with all 3, because Run() made them before
    // it returned and just the delivery is left.
    const Row rows[] = {
        {true, false, false, 3}, {false, false, false, 0}, {true, true, false, 0}, {true, false, true, 3},
    };
    for (const Row& row : rows) {
        Receiver receiver;
        QPointer<PreviewBuildTimer> thread = new PreviewBuildTimer(&receiver, &receiver);
        EXPECT_EQ(thread->interval(), 1);
        EXPECT_FALSE(thread->isActive());
        if (row.report) thread->mCurrentReport = std::make_shared<PreviewTablePages>(3, 1);
        if (row.terminateBefore) thread->Terminate();
        thread->Run();
        EXPECT_EQ(receiver.count, 0);   // never inside the caller's call
        if (row.terminateAfter) thread->Terminate();
        ASSERT_TRUE(previewWaitFor([&] { return receiver.count > 0; }));
        // The wait goes on after the first delivery, so a timer that kept firing at its interval
        // of 1 ms would be caught.
        QTest::qWait(5);
        EXPECT_EQ(receiver.count, 1);
        // Without a report there is nothing to read a page count from, so that row checks the
        // delivery alone.
        if (row.report) {
            EXPECT_EQ(receiver.got->Page_Count, row.pages);
        }
        thread->deleteLater();
    }
}

TEST_F(PreviewBuild, TheYieldRunsEventsOnlyInsideALoopAndNeverNests) {
    EXPECT_TRUE(ReportYield::mayStart());
    int ran = 0;
    QTimer::singleShot(0, [&] {
        ++ran;
        // This runs inside the turn that yieldNow() makes below. mayStart() is false meanwhile and
        // true again once the turn has ended.
        EXPECT_FALSE(ReportYield::mayStart());
        ReportYield::yieldNow();   // nested: nothing
    });
    ReportYield::yield();   // outside a loop: nothing
    EXPECT_EQ(ran, 0);
    {
        // The scope marks a running loop. The same timer that stayed queued after the yield above
        // fires now, so ran goes from 0 to 1.
        ReportYield::LoopScope loop;
        ReportYield::yieldNow();
    }
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(ReportYield::mayStart());
    // A delete that comes due inside the yield waits until the loop has unwound.
    QPointer<QObject> object = new QObject;
    QTimer::singleShot(0, object, [&] { object->deleteLater(); });
    {
        ReportYield::LoopScope loop;
        ReportYield::yieldNow();
        // The first turn runs the timer, which asks for the delete; the second gives that delete a
        // chance to be carried out. The object must outlive both.
        ReportYield::yieldNow();
        EXPECT_FALSE(object.isNull());
    }
    // Deferred deletes are sent by hand here, outside the loop scope, so the object dies at a
    // known point without a wait.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(object.isNull());
}

TEST_F(PreviewBuild, TheYieldTurnsWhenThirtyMillisecondsHavePassedOnTheInstalledClock) {
    ManualClock clock;
    ScopedClock scoped(clock);
    ReportYield::LoopScope loop;
    // The counter runs on from earlier turns, so the steps compare the difference from this value.
    const quint64 before = ReportYield::turns();
    struct Step {
        qint64 advanceMs;
        quint64 turns;
    };
    // The time counts from the last turn, and turns is the running total. 29 ms isn't enough; 1
    // more makes 30 and gives the first turn; 10 after that is too little; another 45 makes 55 and
    // gives one turn, not two.
    const Step steps[] = {{29, 0}, {1, 1}, {10, 1}, {45, 2}};
    for (const Step& step : steps) {
        clock.advance(step.advanceMs);
        ReportYield::yield();
        EXPECT_EQ(ReportYield::turns() - before, step.turns) << "after " << step.advanceMs << " ms";
    }
}

}  // namespace

namespace {

// A build the user stops before its first page is said to be stopped, not to have nothing
// to print; the next build that ends by itself without pages says it has nothing again.
TEST_F(PreviewBuild, AStopBeforeTheFirstPageSaysTheBuildWasStopped) {
    // Both cases end with 0 pages, so the page count can't tell them apart and the text has to.
    const struct {
        const char* name;
        qint64 pages;
        bool stop;   // the user stops the build as it starts
        const char* said;
    } cases[] = {
        {"no pages", 0, false, "No print output possible."},
        {"stopped", 1000, true, "Print output was stopped before its first page was made."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewHost host(c.pages);
        const auto make = host.preview->OnReportBuild;
        bool stop = c.stop;
        host.preview->OnReportBuild = [&](const QString& name) {
            std::shared_ptr<ReportDocument> report = make(name);
            // The exchange hands over the old value and clears the flag, so the cancel comes with
            // the first build alone and the refresh below can run to its end.
            if (std::exchange(stop, false)) host.preview->Report_Cancel();
            return report;
        };
        ASSERT_TRUE(host.showAndWait());
        CountingPreview& p = *host.preview;
        ASSERT_TRUE(p.mCurrentReport);
        EXPECT_EQ(p.mCurrentReport->Page_Count, 0);
        EXPECT_EQ(p.NoOutputText(), QLatin1String(c.said));
        // The case without pages ends here; the rebuild matters just for the one that was stopped.
        if (!c.stop) continue;
        // Built again to its end: the stop is no longer what the preview says.
        p.Report_Refresh(true);
        ASSERT_TRUE(previewWaitFor([&] { return !p.mFillReport; }));
        EXPECT_EQ(host.last->Page_Count, 1000);
        // The preview now has 1,000 pages, yet the text is checked all the same: it must have gone
        // back to the plain wording once a build ended by itself.
        EXPECT_EQ(p.NoOutputText(), QLatin1String("No print output possible."));
    }
}

}  // namespace
