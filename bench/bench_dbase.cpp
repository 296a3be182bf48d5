// Loading a municipalities-sized dBase table into the engine and writing it back: what the
// user waits for when a layer table is opened, queried or rewritten by a join.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/data/Database.h"
#include "platform/win/Memory.h"
#include "support/MunicipalTable.h"

namespace {

QString makeTable(const QString& folder) {
    const QString path = folder + "/comuni.dbf";
    benchdata::MakeMunicipalTable(path);
    return path;
}

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    static const bool made = !makeTable(dir.path()).isEmpty();
    (void)made;
    return dir;
}

// Gives the table a new modification time, its bytes unchanged: the engine reads it afresh.
void touchTable() {
    static long tick = 0;
    const QByteArray path = QFile::encodeName(folder().path() + "/comuni.dbf");
    const timespec times[2] = {{0, UTIME_OMIT}, {1700000000 + ++tick, 0}};
    if (utimensat(AT_FDCWD, path.constData(), times, 0) != 0)
        std::abort();
}

void BM_LoadIntoSqlite(benchmark::State& state) {
    const QString path = folder().path();
    for (auto _ : state) {
        state.PauseTiming();
        touchTable();
        state.ResumeTiming();
        auto db = pdv::data::Database::open(path, "dBase IV");
        benchmark::DoNotOptimize(db->openRecordset("SELECT count(*) FROM comuni").recordCount());
    }
    state.counters["target_ms"] = 50;
}
BENCHMARK(BM_LoadIntoSqlite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same table unchanged since the engine last loaded it: its kept rows are copied.
void BM_LoadKeptTable(benchmark::State& state) {
    const QString path = folder().path();
    for (auto _ : state) {
        auto db = pdv::data::Database::open(path, "dBase IV");
        benchmark::DoNotOptimize(db->openRecordset("SELECT count(*) FROM comuni").recordCount());
    }
    state.counters["target_ms"] = 50;
}
BENCHMARK(BM_LoadKeptTable)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WriteBack(benchmark::State& state) {
    auto db = pdv::data::Database::open(folder().path(), "dBase IV");
    db->openRecordset("SELECT count(*) FROM comuni");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            db->execute("UPDATE comuni SET ALTITUD = ALTITUD WHERE rowid = 1"));
    state.counters["target_ms"] = 100;
}
BENCHMARK(BM_WriteBack)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    pdv::win::KeepFreedMemory(); // as the program does at start
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
