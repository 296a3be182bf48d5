#pragma once

#include <QString>
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace benchdata {

// A time the user waits for and the most it may take.
struct Bound {
    const char* prefix; // the benchmark's name, its arguments or aggregate may follow
    double limitMs;
    const char* what; // what the user waits for, as the summary shows it
    // The bound is of CPU time (over all threads where the benchmark measures the process's),
    // not of the time on the clock: work that waits on the disk for a flush is bound by what
    // it costs the machine, its clock time shown beside. A bound of the clock shows beside it
    // the run's counter "cpu_ms" where it has one (the CPU of the processes it timed).
    bool cpu = false;
};

// The usual console output, then one summary line per bounded figure: its median (or its
// only run) against its bound, OK or OVER. A benchmark that stopped with an error or was
// skipped has no figure: its line says FAILED with the reason, and failed() turns true; so
// does one of which a single repetition failed through Fail.
class BoundsReporter : public benchmark::ConsoleReporter {
public:
    explicit BoundsReporter(std::vector<Bound> bounds);
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    // Some benchmark stopped with an error or was skipped.
    bool failed() const { return failed_; }

protected:
    // A summary line of a figure other than time; called for every median or single run.
    virtual void reportOther(const Run& run) { (void)run; }
    void addLine(const QString& line) { lines_.push_back(line); }
    // A figure of reportOther's is over its bound: the run fails as one over a bound above.
    void markFailed() { failed_ = true; }

private:
    std::vector<Bound> bounds_;
    std::vector<QString> lines_;
    // Why a repetition of the benchmark (by run name) failed, where its others succeeded.
    std::map<std::string, std::string> failedRepetitions_;
    bool failed_ = false;
};

// Stops the benchmark as SkipWithError does, and keeps `why` for the summary: Google
// Benchmark leaves a repetition that failed out of the others' aggregates, so without this
// one failed repetition out of five would still show a median and "OK".
void Fail(benchmark::State& state, const char* why);
inline void Fail(benchmark::State& state, const std::string& why) {
    Fail(state, why.c_str());
}

// The command line for benchmark::Initialize with a bench's own number of repetitions (and
// only their aggregates shown) unless the command line gives one: --benchmark_repetitions
// still decides. The strings live as long as the program.
std::vector<char*> WithDefaultRepetitions(int argc, char** argv, int repetitions);

} // namespace benchdata
