#pragma once

#include <QString>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace benchdata {

// A time the user waits for and the most it may take.
struct Bound {
    const char* prefix; // the benchmark's name begins with it
    double limitMs;
    const char* what; // what the user waits for, as the summary shows it
};

// The usual console output, then one summary line per bounded figure: its median (or its
// only run) against its bound, OK or OVER.
class BoundsReporter : public benchmark::ConsoleReporter {
public:
    explicit BoundsReporter(std::vector<Bound> bounds);
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

protected:
    // A summary line of a figure other than time; called for every median or single run.
    virtual void reportOther(const Run& run) { (void)run; }
    void addLine(const QString& line) { lines_.push_back(line); }

private:
    std::vector<Bound> bounds_;
    std::vector<QString> lines_;
};

} // namespace benchdata
