// Speed of classing the municipalities by their 2011 population (POP2011 of the 7,904 rows of
// the shipped comuni.dbf) in 5 and 32 classes, by quantiles and by regular intervals: the
// column read from the file and the class bounds computed, every iteration. The
// legend editor's grid, renderer, ramp and redraw come on top of this figure.
//   FromFile: the table's file is touched before each iteration, so the engine reads and
//             decodes it afresh, as on the first classification of a layer;
//   Warm: the file is unchanged since it was last read, as on every further classification
//         of the same layer from its file;
//   Compute: the arithmetic alone, on values read once.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

#include "classification/ClassBreaks.h"
#include "classification/ClassBreaksIo.h"
#include "platform/base/AppPath.h"
#include "support/BoundsReporter.h"

using namespace pdv;
using namespace pdv::classify;

namespace {

QString g_folder; // the folder of comuni.dbf

const QString kTable = QStringLiteral("comuni");
const QString kField = QStringLiteral("POP2011");

// Gives the table a new modification time, its bytes unchanged.
void touchTable() {
    static long tick = 0;
    const QByteArray path = QFile::encodeName(g_folder + QStringLiteral("/comuni.dbf"));
    const timespec times[2] = {{0, UTIME_OMIT}, {1700000000 + ++tick, 0}};
    if (utimensat(AT_FDCWD, path.constData(), times, 0) != 0)
        std::abort();
}

template <typename Method> void classify(benchmark::State& state, bool fresh) {
    const int classes = int(state.range(0));
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            touchTable();
            state.ResumeTiming();
        }
        const ClassValues values = ReadFieldValues(g_folder, kTable, kField);
        const ClassBreaksResult r = Method::calculateBreaks(values, classes);
        if (!r.ok() || int(r.classes.size()) != classes ||
            values.numbers.size() + size_t(values.nulls) != 7904) {
            benchdata::Fail(state, r.message.toUtf8().constData());
            break;
        }
        benchmark::DoNotOptimize(r.classes.data());
    }
}

template <typename Method> void computeOnly(benchmark::State& state) {
    const ClassValues values = ReadFieldValues(g_folder, kTable, kField);
    if (!values.ok() || values.numbers.size() < 7000) {
        benchdata::Fail(state, "the population column could not be read");
        return;
    }
    const int classes = int(state.range(0));
    for (auto _ : state) {
        const ClassBreaksResult r = Method::calculateBreaks(values, classes);
        benchmark::DoNotOptimize(r.classes.data());
    }
    state.counters["rows"] = double(values.numbers.size() + size_t(values.nulls));
}

void BM_QuantileFromFile(benchmark::State& s) {
    classify<QuantileBreaks>(s, true);
}
void BM_IntervalsFromFile(benchmark::State& s) {
    classify<RegularIntervalBreaks>(s, true);
}
void BM_QuantileWarm(benchmark::State& s) {
    classify<QuantileBreaks>(s, false);
}
void BM_IntervalsWarm(benchmark::State& s) {
    classify<RegularIntervalBreaks>(s, false);
}
void BM_QuantileCompute(benchmark::State& s) {
    computeOnly<QuantileBreaks>(s);
}
void BM_IntervalsCompute(benchmark::State& s) {
    computeOnly<RegularIntervalBreaks>(s);
}

constexpr int kReps = 9;
BENCHMARK(BM_QuantileFromFile)
    ->Arg(5)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(kReps)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_IntervalsFromFile)
    ->Arg(5)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(kReps)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_QuantileWarm)
    ->Arg(5)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(kReps)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_IntervalsWarm)
    ->Arg(5)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(kReps)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_QuantileCompute)
    ->Arg(5)
    ->Arg(32)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kReps)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_IntervalsCompute)
    ->Arg(5)
    ->Arg(32)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kReps)
    ->ReportAggregatesOnly(true);

// The shipped table: the program folder beside the benchmarks (build/pendova), else the
// source tree's data folder. The benchmarks read a copy, whose time stamps they change.
QString findTable(int argc, char** argv) {
    if (argc > 1)
        return QString::fromLocal8Bit(argv[1]);
    const QString candidates[] = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/../pendova/Italia"),
        QStringLiteral(PENDOVA_SOURCE_DIR "/data/Italia"),
    };
    for (const QString& c : candidates)
        if (QFileInfo::exists(c + QStringLiteral("/comuni.dbf")))
            return QFileInfo(c + QStringLiteral("/comuni.dbf")).canonicalFilePath();
    return {};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
    benchmark::Initialize(&argc, argv);
    const QString source = findTable(argc, argv);
    QTemporaryDir tmp;
    if (source.isEmpty() || !tmp.isValid() ||
        !QFile::copy(source, tmp.filePath(QStringLiteral("comuni.dbf")))) {
        std::fprintf(stderr, "comuni.dbf not found: build the program folder first\n");
        return 1;
    }
    const QString cpg = QFileInfo(source).absolutePath() + QStringLiteral("/comuni.cpg");
    if (QFile::exists(cpg))
        QFile::copy(cpg, tmp.filePath(QStringLiteral("comuni.cpg")));
    g_folder = tmp.path();
    std::printf("Table: %s, field POP2011\n", source.toUtf8().constData());
    benchdata::BoundsReporter reporter({
        {"BM_QuantileFromFile/5/", 15, "quantiles, 5 classes, file read (warm)"},
        {"BM_QuantileFromFile/32/", 15, "quantiles, 32 classes, file read (warm)"},
        {"BM_IntervalsFromFile/5/", 15, "intervals, 5 classes, file read (warm)"},
        {"BM_IntervalsFromFile/32/", 15, "intervals, 32 classes, file read (warm)"},
        {"BM_QuantileWarm/5/", 15, "quantiles, 5 classes, warm"},
        {"BM_QuantileWarm/32/", 15, "quantiles, 32 classes, warm"},
        {"BM_IntervalsWarm/5/", 15, "intervals, 5 classes, warm"},
        {"BM_IntervalsWarm/32/", 15, "intervals, 32 classes, warm"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
