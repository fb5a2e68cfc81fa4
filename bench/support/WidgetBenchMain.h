#pragma once
// The main of a benchmark of widgets: an offscreen application with the pinned fonts, one
// fixture built after it (widgets need the application) and reached through global while
// the benchmarks run; after, when given, reports on the fixture once they have run, and
// gives the goals (Goals.h), whose tally ends the output.

#include "bench/support/Goals.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

template <typename Fixture>
int runWidgetBenchmarks(int argc, char** argv, Fixture*& global,
                        const std::function<void(const Fixture&)>& after = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::registerSubstitutions();
    Fixture fixture;
    global = &fixture;
    benchmark::Initialize(&argc, argv);
    Goals::runSpecified();
    // Nothing ran (a listing, a filter that matched nothing): nothing to report on.
    if (after && !Goals::cases().empty()) after(fixture);
    Goals::printTally();
    benchmark::Shutdown();
    global = nullptr;
    return 0;
}
