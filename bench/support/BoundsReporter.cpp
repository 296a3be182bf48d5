#include "BoundsReporter.h"

#include <cstdio>
#include <utility>

namespace benchdata {

BoundsReporter::BoundsReporter(std::vector<Bound> bounds) : bounds_(std::move(bounds)) {}

void BoundsReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
        if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")
            continue;
        const std::string name = r.benchmark_name();
        const double ms = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMicrosecond  ? 0.001
                                                     : r.time_unit == benchmark::kNanosecond ? 1e-6
                                                     : r.time_unit == benchmark::kSecond ? 1000.0
                                                                                         : 1.0);
        for (const Bound& b : bounds_)
            if (name.rfind(b.prefix, 0) == 0)
                addLine(QString::asprintf("%-36s median %8.3f ms  (bound %g ms)  %s", b.what, ms,
                                          b.limitMs, ms <= b.limitMs ? "OK" : "OVER"));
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

} // namespace benchdata
