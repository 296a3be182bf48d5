// Speed of reading an outside Access table as the link wizard and a project's link do: open
// the file (its tables and their fields), then read one table's rows into the engine. Every
// iteration starts from a closed file. The Access file is one of the shared test files; the
// benchmark says so and stops where they are absent.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "platform/base/AppPath.h"
#include "platform/data/Database.h"
#include "support/BoundsReporter.h"

using namespace pdv;

namespace {

QString accessFile(const QString& name) {
    const QString shared = qEnvironmentVariableIsSet("PENDOVA_SHARED_FIXTURES")
                               ? qEnvironmentVariable("PENDOVA_SHARED_FIXTURES")
                               : QStringLiteral(PENDOVA_SOURCE_DIR "/../shared/fixtures");
    const QString path = shared + QStringLiteral("/access/") + name;
    return QFileInfo::exists(path) ? path : QString();
}

// `again`: the same file each time, as the wizard's steps and a project's links open it;
// otherwise a file the program has not read yet.
void leggi(benchmark::State& state, bool again) {
    const QString good = accessFile("indexTestV2003.mdb");
    if (good.isEmpty()) {
        benchdata::Fail(state, "the shared Access files are absent");
        return;
    }
    QTemporaryDir folder;
    int copies = 0;
    QString file = folder.path() + "/fonte.mdb";
    if (!QFile::copy(good, file)) {
        benchdata::Fail(state, "the Access file could not be copied");
        return;
    }
    for (auto _ : state) {
        if (!again) {
            state.PauseTiming();
            file = folder.path() + QStringLiteral("/fonte%1.mdb").arg(++copies);
            QFile::copy(good, file);
            state.ResumeTiming();
        }
        auto db = data::Database::open(file, "Microsoft Access");
        const std::vector<QVariantList> rows =
            db->openRecordset("SELECT data FROM Table2 ORDER BY id").rows();
        if (rows.size() != 3 || rows[0][0] != QVariant("foo0")) {
            benchdata::Fail(state, "the table was not read whole");
            break;
        }
    }
}

void BM_LeggiTabellaAccess(benchmark::State& state) {
    leggi(state, false);
}
BENCHMARK(BM_LeggiTabellaAccess)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RileggiTabellaAccess(benchmark::State& state) {
    leggi(state, true);
}
BENCHMARK(BM_RileggiTabellaAccess)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A program folder with the reader of Access files beside the program, as installed.
    QTemporaryDir program;
    QFile::copy(QCoreApplication::applicationDirPath() + "/../pendova/pendova-mdb",
                program.path() + "/pendova-mdb");
    SetAppPathForTests(program.path());
    benchmark::Initialize(&argc, argv);
    benchdata::BoundsReporter reporter(
        {{"BM_LeggiTabellaAccess", 100,
          "a new Access file opened and one of its tables read (warm)"},
         {"BM_RileggiTabellaAccess", 20,
          "the same, for a file the program has read before (warm)"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
