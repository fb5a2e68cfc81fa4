#pragma once
// Goals a benchmark holds itself to, printed after its cases have run: one line per goal,
//
//   goal <name>: <figure> <unit> against <limit> (<relation>) met
//   goal <name>: <figure> <unit> against <limit> (<relation>) missed
//
// so that a script can grep " met$" / " missed$", and a summary line counting both. The
// figures come from the runs themselves: GoalReporter keeps each run's mean time per
// iteration (paused parts left out, as the console shows them) and its counters, by the
// benchmark's full name ("BM_SqlKeystroke/small:0"). Time goals read the processor time:
// the cases run on one thread, and on a shared machine the real time swings with the
// load of others (both are in the console's table).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

class GoalReporter : public benchmark::ConsoleReporter {
public:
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
        add(name, figure, limit, unit, figure <= limit, "at most");
    }
    // A figure that must reach the limit.
    void atLeast(const std::string& name, double figure, double limit, const std::string& unit) {
        add(name, figure, limit, unit, figure >= limit, "at least");
    }
    // A goal whose figures are missing (its benchmarks were filtered out): said, not judged.
    void notMeasured(const std::string& name) { std::printf("goal %s: not measured\n", name.c_str()); }

    // The summary line; answers the number of goals missed.
    int summary() const {
        std::printf("goals: %d met, %d missed\n", met, missed);
        std::fflush(stdout);
        return missed;
    }

private:
    void add(const std::string& name, double figure, double limit, const std::string& unit, bool ok,
             const char* relation) {
        std::printf("goal %s: %.4g %s against %.4g (%s) %s\n", name.c_str(), figure, unit.c_str(), limit, relation,
                    ok ? "met" : "missed");
        ++(ok ? met : missed);
    }
    int met = 0;
    int missed = 0;
};

// A ratio goal between two benchmarks' mean times: name, the measured case, the case it is
// compared with, the highest ratio allowed. Skipped (said so) when either did not run.
inline void ratioGoal(BenchGoals& goals, const GoalReporter& r, const std::string& name, const std::string& measured,
                      const std::string& baseline, double limit) {
    if (!r.has(measured) || !r.has(baseline) || r.seconds(baseline) <= 0.0) return goals.notMeasured(name);
    goals.atMost(name, r.seconds(measured) / r.seconds(baseline), limit, "x");
}

// A time goal against a fixed figure in seconds (a figure measured outside this run, kept
// with its source where the goal is defined).
inline void timeGoal(BenchGoals& goals, const GoalReporter& r, const std::string& name, const std::string& measured,
                     double limitSeconds) {
    if (!r.has(measured)) return goals.notMeasured(name);
    goals.atMost(name, r.seconds(measured), limitSeconds, "s");
}
