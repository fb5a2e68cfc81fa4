#pragma once
// Goals of the editor's benchmarks, judged from each case's mean processor time per
// iteration (paused parts left out, as the console shows them) and its counters, by the
// case's full name ("BM_SqlKeystroke/small:0"): the cases run on one thread, and on a shared
// machine the real time swings with the load of others. The lines and the tally are those of
// every benchmark (Goals.h): "GOAL met|missed|skipped|figure ..." and
// "GOALS met n missed n skipped n figures n".

#include "bench/support/Goals.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

class GoalReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: piped output keeps each goal line starting with "GOAL".
    GoalReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    struct Figures {
        double seconds = 0.0;      // mean processor time per iteration
        double realSeconds = 0.0;  // mean real time per iteration
        std::map<std::string, double> counters;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0) continue;
            Figures f;
            f.seconds = run.cpu_accumulated_time / double(run.iterations);
            f.realSeconds = run.real_accumulated_time / double(run.iterations);
            for (const auto& [name, counter] : run.counters) f.counters[name] = counter.value;
            figures[run.benchmark_name()] = f;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    bool has(const std::string& name) const { return figures.count(name) != 0; }
    // Mean processor seconds per iteration; 0 for a benchmark that did not run (filtered out).
    double seconds(const std::string& name) const {
        const auto it = figures.find(name);
        return it == figures.end() ? 0.0 : it->second.seconds;
    }
    double counter(const std::string& name, const std::string& counterName) const {
        const auto it = figures.find(name);
        if (it == figures.end()) return 0.0;
        const auto c = it->second.counters.find(counterName);
        return c == it->second.counters.end() ? 0.0 : c->second;
    }

    std::map<std::string, Figures> figures;
};

class BenchGoals {
public:
    // A figure that must stay at or below the limit.
    void atMost(const std::string& name, double figure, double limit, const std::string& unit) {
        Goals::atMost(name, figure, limit, unit);
    }
    // A figure that must reach the limit.
    void atLeast(const std::string& name, double figure, double limit, const std::string& unit) {
        Goals::atLeast(name, figure, limit, unit);
    }
    // A goal whose figures are missing (its benchmarks were filtered out): said, not judged.
    void notMeasured(const std::string& name) { Goals::notMeasured(name); }
    // A figure shown for comparison, judged by no limit (Goals::figure).
    void figure(const std::string& name, double value, const std::string& unit, const std::string& why) {
        Goals::figure(name, value, unit, why);
    }

    // The tally line; answers the number of goals missed.
    int summary() const {
        Goals::printTally();
        return Goals::tally().missed;
    }
};

// A ratio goal between two benchmarks' mean times: name, the measured case, the case it is
// compared with, the highest ratio allowed. Skipped (said so) when either did not run.
inline void ratioGoal(BenchGoals& goals, const GoalReporter& r, const std::string& name, const std::string& measured,
                      const std::string& baseline, double limit) {
    if (!r.has(measured) || !r.has(baseline) || r.seconds(baseline) <= 0.0) return goals.notMeasured(name);
    goals.atMost(name, r.seconds(measured) / r.seconds(baseline), limit, "x");
}

// A time goal against a fixed bound in seconds that holds whatever the machine (a wait the
// user would notice); a figure another program gave on another day is shown with figure()
// instead.
inline void timeGoal(BenchGoals& goals, const GoalReporter& r, const std::string& name, const std::string& measured,
                     double limitSeconds) {
    if (!r.has(measured)) return goals.notMeasured(name);
    goals.atMost(name, r.seconds(measured), limitSeconds, "s");
}
