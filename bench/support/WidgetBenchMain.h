#pragma once
// The main of a benchmark of widgets: an offscreen application with the pinned fonts, one
// fixture built after it (widgets need the application) and reached through global while
// the benchmarks run.

#include "platform/Fonts.h"

#include <QApplication>
#include <benchmark/benchmark.h>

template <typename Fixture>
int runWidgetBenchmarks(int argc, char** argv, Fixture*& global) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::registerSubstitutions();
    Fixture fixture;
    global = &fixture;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    global = nullptr;
    return 0;
}
