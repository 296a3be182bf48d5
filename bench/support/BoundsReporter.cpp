#include "BoundsReporter.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

namespace benchdata {

namespace {

// The bound's benchmark: its name, or its name followed by its arguments ("/...") or an
// aggregate's name ("_median"); never another benchmark whose name only begins the same. A
// bound ending in '/' names the benchmark with any arguments.
bool boundOf(const std::string& name, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return name.rfind(prefix, 0) == 0 &&
           (name.size() == n || prefix[n - 1] == '/' || name[n] == '/' || name[n] == '_');
}

// What Fail kept since the last benchmark was reported: the runner reports a benchmark once
// all its repetitions ran, so these are the failures of the benchmark reported next.
std::vector<std::string>& pendingFailures() {
    static std::vector<std::string> failures;
    return failures;
}

std::mutex& pendingMutex() {
    static std::mutex m;
    return m;
}

} // namespace

void Fail(benchmark::State& state, const char* why) {
    {
        const std::lock_guard<std::mutex> lock(pendingMutex());
        pendingFailures().emplace_back(why);
    }
    state.SkipWithError(why);
}

BoundsReporter::BoundsReporter(std::vector<Bound> bounds) : bounds_(std::move(bounds)) {}

void BoundsReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    std::vector<std::string> pending;
    {
        const std::lock_guard<std::mutex> lock(pendingMutex());
        pending.swap(pendingFailures());
    }
    for (const Run& r : runs) {
        const std::string name = r.benchmark_name();
        if (!pending.empty() && !r.error_occurred)
            failedRepetitions_.emplace(r.run_name.str(), pending.front());
        if (r.error_occurred) {
            failed_ = true;
            bool named = false;
            for (const Bound& b : bounds_)
                if (boundOf(name, b.prefix)) {
                    addLine(QString::asprintf("%-36s FAILED: %s", b.what, r.error_message.c_str()));
                    named = true;
                }
            if (!named)
                addLine(
                    QString::asprintf("%-36s FAILED: %s", name.c_str(), r.error_message.c_str()));
            continue;
        }
        // One figure per benchmark: the median of its repetitions, or its only run.
        if (r.run_type == Run::RT_Aggregate ? r.aggregate_name != "median" : r.repetitions > 1)
            continue;
        const auto repetition = failedRepetitions_.find(r.run_name.str());
        if (repetition != failedRepetitions_.end()) {
            failed_ = true;
            for (const Bound& b : bounds_)
                if (boundOf(name, b.prefix))
                    addLine(QString::asprintf("%-36s FAILED in a repetition: %s", b.what,
                                              repetition->second.c_str()));
            continue;
        }
        const double unit = r.time_unit == benchmark::kMicrosecond  ? 0.001
                            : r.time_unit == benchmark::kNanosecond ? 1e-6
                            : r.time_unit == benchmark::kSecond     ? 1000.0
                                                                    : 1.0;
        const double wall = r.GetAdjustedRealTime() * unit;
        const double cpu = r.GetAdjustedCPUTime() * unit;
        for (const Bound& b : bounds_) {
            if (!boundOf(name, b.prefix))
                continue;
            const double ms = b.cpu ? cpu : wall;
            // A benchmark timing other processes gives their CPU as a counter.
            const auto childCpu = r.counters.find("cpu_ms");
            const QString clock =
                b.cpu ? QString::asprintf(" of CPU (%.3f ms on the clock)", wall)
                : childCpu != r.counters.end()
                    ? QString::asprintf(" on the clock (%.3f ms of CPU)", double(childCpu->second))
                    : QString();
            addLine(QString::asprintf("%-36s median %8.3f ms%s  (bound %g ms)  %s", b.what, ms,
                                      clock.toUtf8().constData(), b.limitMs,
                                      ms <= b.limitMs ? "OK" : "OVER"));
        }
        reportOther(r);
    }
}

void BoundsReporter::Finalize() {
    ConsoleReporter::Finalize();
    std::printf("\n");
    for (const QString& l : lines_)
        std::printf("%s\n", l.toUtf8().constData());
    std::fflush(stdout);
}

std::vector<char*> WithDefaultRepetitions(int argc, char** argv, int repetitions) {
    static std::vector<std::string> added;
    std::vector<char*> args(argv, argv + argc);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) {
            args.push_back(nullptr);
            return args;
        }
    added = {"--benchmark_repetitions=" + std::to_string(repetitions),
             "--benchmark_report_aggregates_only=true"};
    for (std::string& s : added)
        args.push_back(s.data());
    args.push_back(nullptr);
    return args;
}

} // namespace benchdata
