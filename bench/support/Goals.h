#pragma once
// The goals of a benchmark, and whether this run met them. Each goal is one line of the
// output, in a form a script can read:
//
//   GOAL met     <what>: <figure> <unit> (goal <= <limit> <unit>)
//   GOAL missed  <what>: <figure> <unit> (goal <= <limit> <unit>)
//   GOAL skipped <what>: not measured in this run
//   GOAL figure  <what>: <figure> <unit> (not judged: <why>)
//
// and once the benchmark's goals are all given, one tally line:
//
//   GOALS met <n> missed <n> skipped <n> figures <n>
//
// "skipped" is a goal whose figure this run did not measure (a case left out by
// --benchmark_filter); a case that ran and failed (SkipWithError) is "missed". A "figure"
// is shown for comparison and judged by no limit: what it would be held to can only be
// measured outside this process (another program on another day), so it is neither met nor
// missed. So `grep '^GOAL missed'` lists what to mend, and a run with no such line met
// every goal it measured.
//
// The figures of Google Benchmark's cases are collected while the runs are reported (the
// runners below install a reporter that passes everything on to the usual display): for
// each case, named as in the output without its run options ("BM_ListBoxFill/lookups:0",
// "writerPages/Text"), the lowest real time per iteration over its repetitions (manual time
// where the case sets it), the lowest processor time likewise, and the counters of its last
// run.
//
// Use: give the goals in the function the runner calls after the runs,
//
//   Goals::ratioAtMost("list box fill / bare model fill", "BM_ListBoxFill/lookups:0",
//                      "BM_BareModelFill", 3);
//   Goals::atMost("memory after every row id", mb, 100, "MB");
//
// with runWidgetBenchmarks (WidgetBenchMain.h) or Goals::runBenchmarks (no application).

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace Goals {

// A figure that was not measured.
inline constexpr double kNotMeasured = std::numeric_limits<double>::quiet_NaN();

// The middle of figures taken by turns (the upper of the two middle ones of an even count):
// what a quiet and a busy machine agree on, where the best of each side need not meet.
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? kNotMeasured : v[v.size() / 2];
}

// Processor time of this process so far, in seconds: what one side of a round costs,
// whatever else the machine runs meanwhile.
inline double processorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1.0e9;
}

// Two sides timed by turns, a round at a time (the baseline first): their medians and the
// median of the rounds' ratios, each taken over the baseline or over floor where that is
// less.
struct ByTurns {
    std::vector<double> baseline, measured, ratios;
    void add(double baselineFigure, double measuredFigure, double floor = 1e-9) {
        baseline.push_back(baselineFigure);
        measured.push_back(measuredFigure);
        ratios.push_back(measuredFigure / std::max(baselineFigure, floor));
    }
    double ratio() const { return median(ratios); }
};

// What was seen of one case.
struct CaseFigures {
    double seconds = kNotMeasured;     // lowest real time per iteration
    double cpuSeconds = kNotMeasured;  // lowest processor time per iteration
    bool failed = false;
    std::string error;
    std::map<std::string, double> counters;  // of the last run
};

inline std::map<std::string, CaseFigures>& cases() {
    static std::map<std::string, CaseFigures> all;
    return all;
}

struct Tally {
    int met = 0;
    int missed = 0;
    int skipped = 0;
    int figures = 0;
    int total() const { return met + missed + skipped + figures; }
};

inline Tally& tally() {
    static Tally t;
    return t;
}

// A case's name as the goals give it: the function (with its capture's name) and its
// arguments, without iterations, repetitions, time kind or threads.
inline std::string caseName(const benchmark::BenchmarkReporter::Run& run) {
    return run.run_name.args.empty() ? run.run_name.function_name
                                     : run.run_name.function_name + "/" + run.run_name.args;
}

// Passes every report on to the display and keeps each case's figures.
class CollectingReporter : public benchmark::BenchmarkReporter {
public:
    explicit CollectingReporter(benchmark::BenchmarkReporter* display) : mDisplay(display) {}
    bool ReportContext(const Context& context) override { return mDisplay->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            CaseFigures& f = cases()[caseName(run)];
            if (run.error_occurred) {
                f.failed = true;
                f.error = run.error_message;
                continue;
            }
            const double n = run.iterations > 0 ? double(run.iterations) : 1.0;
            const double real = run.real_accumulated_time / n, cpu = run.cpu_accumulated_time / n;
            if (std::isnan(f.seconds) || real < f.seconds) f.seconds = real;
            if (std::isnan(f.cpuSeconds) || cpu < f.cpuSeconds) f.cpuSeconds = cpu;
            f.counters.clear();
            for (const auto& [name, counter] : run.counters) f.counters[name] = counter.value;
        }
        mDisplay->ReportRuns(runs);
    }
    void Finalize() override { mDisplay->Finalize(); }

private:
    benchmark::BenchmarkReporter* mDisplay;
};

// ---- figures of the cases --------------------------------------------------------------

// Seconds per iteration of a case (its best run), or kNotMeasured.
inline double seconds(const std::string& name) {
    const auto it = cases().find(name);
    return it == cases().end() || it->second.failed ? kNotMeasured : it->second.seconds;
}

inline double cpuSeconds(const std::string& name) {
    const auto it = cases().find(name);
    return it == cases().end() || it->second.failed ? kNotMeasured : it->second.cpuSeconds;
}

// A counter of a case's last run, or kNotMeasured.
inline double counter(const std::string& name, const std::string& counterName) {
    const auto it = cases().find(name);
    if (it == cases().end() || it->second.failed) return kNotMeasured;
    const auto c = it->second.counters.find(counterName);
    return c == it->second.counters.end() ? kNotMeasured : c->second;
}

inline bool failed(const std::string& name) {
    const auto it = cases().find(name);
    return it != cases().end() && it->second.failed;
}

// ---- goals -----------------------------------------------------------------------------

enum class Bound { AtMost, Below, AtLeast };

// Reports one goal: figure against limit. A figure that is NaN was not measured (skipped),
// unless failedCase names a case that ran and failed (missed).
inline bool check(const std::string& what, double figure, Bound bound, double limit, const std::string& unit = "",
                  const std::string& failedCase = "") {
    const std::string u = unit.empty() ? "" : " " + unit;
    const char* op = bound == Bound::AtMost ? "<=" : bound == Bound::Below ? "<" : ">=";
    if (std::isnan(figure)) {
        if (!failedCase.empty()) {
            ++tally().missed;
            std::printf("GOAL missed  %s: %s failed (goal %s %g%s)\n", what.c_str(), failedCase.c_str(), op, limit,
                        u.c_str());
        } else {
            ++tally().skipped;
            std::printf("GOAL skipped %s: not measured in this run\n", what.c_str());
        }
        std::fflush(stdout);
        return false;
    }
    const bool met = bound == Bound::AtMost ? figure <= limit : bound == Bound::Below ? figure < limit : figure >= limit;
    ++(met ? tally().met : tally().missed);
    std::printf("GOAL %-7s %s: %.4g%s (goal %s %g%s)\n", met ? "met" : "missed", what.c_str(), figure, u.c_str(), op,
                limit, u.c_str());
    std::fflush(stdout);
    return met;
}

inline bool atMost(const std::string& what, double figure, double limit, const std::string& unit = "") {
    return check(what, figure, Bound::AtMost, limit, unit);
}
inline bool below(const std::string& what, double figure, double limit, const std::string& unit = "") {
    return check(what, figure, Bound::Below, limit, unit);
}
inline bool atLeast(const std::string& what, double figure, double limit, const std::string& unit = "") {
    return check(what, figure, Bound::AtLeast, limit, unit);
}

// A goal whose figure this run did not measure.
inline void notMeasured(const std::string& what) { check(what, kNotMeasured, Bound::AtMost, 0); }

// A figure shown and not judged (see the top of this file): why says what it would be
// compared with and why this run cannot. A NaN figure was not measured.
inline void figure(const std::string& what, double value, const std::string& unit, const std::string& why) {
    if (std::isnan(value)) return notMeasured(what);
    ++tally().figures;
    std::printf("GOAL figure  %s: %.4g%s (not judged: %s)\n", what.c_str(), value,
                unit.empty() ? "" : (" " + unit).c_str(), why.c_str());
    std::fflush(stdout);
}

// The name of the first of the cases that ran and failed, or "".
inline std::string failedOf(const std::string& a, const std::string& b = "") {
    if (failed(a)) return a;
    if (!b.empty() && failed(b)) return b;
    return "";
}

// Which time of the cases a ratio compares: the real time the user waits (the default), or
// the processor time of the benchmark's thread, which other processes' load on a shared
// machine does not inflate (for work that neither waits nor runs other processes).
enum class Time { Real, Cpu };

// The time per iteration of case over that of baseline, at most limit ("x").
inline bool ratioAtMost(const std::string& what, const std::string& caseName, const std::string& baseline,
                        double limit, Time time = Time::Real) {
    const auto of = [time](const std::string& name) { return time == Time::Cpu ? cpuSeconds(name) : seconds(name); };
    const double a = of(caseName), b = of(baseline);
    const double ratio = std::isnan(a) || std::isnan(b) || b <= 0 ? kNotMeasured : a / b;
    return check(time == Time::Cpu ? what + " (processor time)" : what, ratio, Bound::AtMost, limit, "x",
                 failedOf(caseName, baseline));
}

// The time per iteration of a case, at most limit seconds.
inline bool secondsAtMost(const std::string& what, const std::string& caseName, double limit) {
    return check(what, seconds(caseName), Bound::AtMost, limit, "s", failedOf(caseName));
}

// A counter of a case within a bound.
inline bool counterAtMost(const std::string& what, const std::string& caseName, const std::string& counterName,
                          double limit, const std::string& unit = "") {
    return check(what, counter(caseName, counterName), Bound::AtMost, limit, unit, failedOf(caseName));
}
inline bool counterAtLeast(const std::string& what, const std::string& caseName, const std::string& counterName,
                           double limit, const std::string& unit = "") {
    return check(what, counter(caseName, counterName), Bound::AtLeast, limit, unit, failedOf(caseName));
}

// The tally line, when any goal was given.
inline void printTally() {
    const Tally& t = tally();
    if (t.total() == 0) return;
    std::printf("GOALS met %d missed %d skipped %d figures %d\n", t.met, t.missed, t.skipped, t.figures);
    std::fflush(stdout);
}

// ---- runners ---------------------------------------------------------------------------

// Runs the cases the command line asks for, collecting their figures. Call after
// benchmark::Initialize.
inline void runSpecified() {
    CollectingReporter reporter(benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

// The main of a benchmark without widgets: the runs, then goals (when given) and the tally.
inline int runBenchmarks(int argc, char** argv, const std::function<void()>& goals = {}) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    runSpecified();
    // Nothing ran (a listing, a filter that matched nothing): no goals to speak of.
    if (goals && !cases().empty()) goals();
    printTally();
    benchmark::Shutdown();
    return 0;
}

}  // namespace Goals
