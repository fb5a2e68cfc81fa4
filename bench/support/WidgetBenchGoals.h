#pragma once
// runWidgetBenchmarks (WidgetBenchMain.h) with goals: the runs go through a GoalReporter,
// then `goals` judges them from its figures (BenchGoals.h) and the summary line follows.

#include "bench/support/BenchGoals.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

template <typename Fixture>
int runWidgetBenchmarksWithGoals(int argc, char** argv, Fixture*& global,
                                 const std::function<void(const GoalReporter&, BenchGoals&)>& goals) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::registerSubstitutions();
    Fixture fixture;
    global = &fixture;
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    BenchGoals judged;
    goals(reporter, judged);
    judged.summary();
    benchmark::Shutdown();
    global = nullptr;
    return 0;
}
