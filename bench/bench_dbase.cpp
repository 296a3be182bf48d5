// Reading a municipalities-sized dBase table and writing it back: what the user waits for when
// a layer table is opened, queried or rewritten by a join. Every figure but the one named
// "Kept" reads a file rewritten since it was last read (its time stamp moved), as after a
// join or an edit.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/data/Database.h"
#include "platform/data/DbfColumns.h"
#include "platform/data/TableFiles.h"
#include "support/BoundsReporter.h"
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

// Straight into columns, as the map and the legend editor read a layer's table.
void BM_ReadIntoColumns(benchmark::State& state) {
    const QString path = folder().path() + "/comuni.dbf";
    for (auto _ : state) {
        state.PauseTiming();
        touchTable();
        state.ResumeTiming();
        const pdv::data::DbfColumns table = pdv::data::ReadDbfColumns(path);
        if (table.columns.size() != 12 || table.columns[8].numbers.size() != 7904 ||
            table.columns[8].numbers[7903] != 100 + (7903 * 37) % 100000) {
            benchdata::Fail(state, "the population column was not read");
            break;
        }
    }
}
BENCHMARK(BM_ReadIntoColumns)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A statement that names the table twice has its records stored in the engine's tables, as
// a statement pairing two tables or changing one does.
const char* const kStoredCount =
    "SELECT count(*) FROM comuni WHERE rowid IN (SELECT rowid FROM comuni)";

bool storedAndCounted(pdv::data::Database& db) {
    return db.openRecordset(kStoredCount).value(0).toInt() == 7904;
}

// A statement that reads one table reads its records in place: here every column of every
// record, as a copy of the table does.
bool everyColumnRead(pdv::data::Database& db) {
    const pdv::data::Recordset rs = db.openRecordset(
        "SELECT count(*), sum(length(LABEL)), sum(POP2011), count(SIGLA) FROM comuni "
        "WHERE AREA IS NOT NULL OR PERIMETER IS NOT NULL OR PRO_COM IS NOT NULL OR "
        "COD_REG IS NOT NULL OR COD_PRO IS NOT NULL OR NOME_BIL IS NOT NULL OR "
        "ALTITUD IS NOT NULL OR DENSITA IS NOT NULL OR PROG_MONT IS NOT NULL");
    return rs.value(0).toInt() == 7904 && rs.value(2).toLongLong() > 0;
}

// Straight into the rows of the whole table, as the table window shows it: the rows are
// read on demand, and every value of every row is read as the window reads a cell (as
// scrolling from the first row to the last would).
bool wholeTableRead(pdv::data::Database& db) {
    const pdv::data::Recordset rs = db.openRecordset("select *  from [comuni]");
    if (rs.recordCount() != 7904 || rs.fieldCount() != 12)
        return false;
    long texts = 0;
    for (long r = 0; r < rs.recordCount(); ++r)
        for (int f = 0; f < rs.fieldCount(); ++f)
            texts += rs.at(r, f).typeId() == QMetaType::QString;
    // LABEL, SIGLA and NOME_BIL in every row, PROG_MONT in every third.
    return texts == 3 * 7904 + 2635 && rs.at(7903, 2).toString() == "Comune numero 7903 di Forlì";
}

// Opens the folder afresh and runs `read` on it, each iteration; with `rewritten` the table
// is given a new time stamp first (untimed), so that nothing the engine kept of it serves.
void openAndRead(benchmark::State& state, bool rewritten, bool (*read)(pdv::data::Database&),
                 const char* wrong) {
    const QString path = folder().path();
    for (auto _ : state) {
        if (rewritten) {
            state.PauseTiming();
            touchTable();
            state.ResumeTiming();
        }
        auto db = pdv::data::Database::open(path, "dBase IV");
        if (!read(*db)) {
            benchdata::Fail(state, wrong);
            break;
        }
    }
}

void BM_ReadWholeTable(benchmark::State& state) {
    openAndRead(state, true, wholeTableRead, "the table was not read whole");
}
BENCHMARK(BM_ReadWholeTable)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same table unchanged since the engine last read it: the records its store holds fill
// the window.
void BM_ReadWholeTableKept(benchmark::State& state) {
    openAndRead(state, false, wholeTableRead, "the table was not read whole");
}
BENCHMARK(BM_ReadWholeTableKept)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One column of numbers of every record, as the legend editor reads the field it classifies:
// straight from the folder, with no database opened; with `rewritten` as above.
void populationRead(benchmark::State& state, bool rewritten) {
    for (auto _ : state) {
        if (rewritten) {
            state.PauseTiming();
            touchTable();
            state.ResumeTiming();
        }
        const QVariantList values =
            pdv::data::DbfColumnValues(folder().path(), QStringLiteral("comuni"), "POP2011");
        if (values.size() != 7904 || values[7903].toInt() != 100 + (7903 * 37) % 100000) {
            benchdata::Fail(state, "the population column was not read");
            break;
        }
    }
}

// The column of a table rewritten since: nothing held serves.
void BM_ColumnValues(benchmark::State& state) {
    populationRead(state, true);
}
BENCHMARK(BM_ColumnValues)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The column of the table unchanged since: the records held serve.
void BM_ColumnValuesKept(benchmark::State& state) {
    populationRead(state, false);
}
BENCHMARK(BM_ColumnValuesKept)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LoadIntoSqlite(benchmark::State& state) {
    openAndRead(state, true, storedAndCounted, "the table was not loaded");
}
BENCHMARK(BM_LoadIntoSqlite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same table unchanged since the engine last loaded it: its kept rows are copied.
void BM_LoadKeptTable(benchmark::State& state) {
    openAndRead(state, false, storedAndCounted, "the table was not loaded");
}
BENCHMARK(BM_LoadKeptTable)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadInPlace(benchmark::State& state) {
    openAndRead(state, true, everyColumnRead, "the table was not read");
}
BENCHMARK(BM_ReadInPlace)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same table unchanged since the engine last read it: its decoded records are read.
void BM_ReadInPlaceKept(benchmark::State& state) {
    openAndRead(state, false, everyColumnRead, "the table was not read");
}
BENCHMARK(BM_ReadInPlaceKept)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WriteBack(benchmark::State& state) {
    auto db = pdv::data::Database::open(folder().path(), "dBase IV");
    db->openRecordset(kStoredCount);
    for (auto _ : state) {
        if (db->execute("UPDATE comuni SET ALTITUD = ALTITUD WHERE rowid = 1") != 1) {
            benchdata::Fail(state, "the record was not written");
            break;
        }
    }
}
BENCHMARK(BM_WriteBack)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchdata::BoundsReporter reporter({
        {"BM_ReadIntoColumns", 10, "7,904 records into columns (warm)"},
        {"BM_ReadWholeTable", 10, "7,904 records into the rows of the whole table (warm)"},
        {"BM_ReadWholeTableKept", 10, "the same, records held by the engine (warm)"},
        {"BM_ColumnValues/", 10, "7,904 numbers of one column for the legend editor (warm)"},
        {"BM_ColumnValuesKept", 10, "the same, records held by the engine (warm)"},
        {"BM_LoadIntoSqlite", 50, "7,904 records stored in the engine's tables (warm)"},
        {"BM_LoadKeptTable", 50, "the same, rows kept by the engine (warm)"},
        {"BM_ReadInPlace/", 15, "7,904 records, every column, read in place by a query (warm)"},
        {"BM_ReadInPlaceKept", 15, "the same, records decoded before (warm)"},
        {"BM_WriteBack", 100, "7,904 records written back after an update (warm)"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
