// What the table window's actions on its rows cost: the statistics window's figures from the
// shown rows to its filled grid, the export of the whole municipalities' table to a new dBase
// file, and a chart of ten rows.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/base/AppPath.h"
#include "platform/chart/ChartControl.h"
#include "platform/data/Database.h"
#include "platform/data/DbfHeader.h"
#include "platform/data/SharedTables.h"
#include "platform/grid/FlexGrid.h"
#include "platform/win/QtSettings.h"
#include "support/BoundsReporter.h"
#include "support/MunicipalTable.h"
#include "tables/EsportaDbf.h"
#include "tables/StatisticheDescrittive.h"
#include "tables/frmChart.h"
#include "tables/frmStatistiche.h"

using namespace pdv;

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    static const bool made = [] {
        benchdata::MakeMunicipalTable(dir.path() + "/comuni.dbf");
        return true;
    }();
    (void)made;
    return dir;
}

const data::Recordset& shownRows(bool filtered) {
    static const data::Recordset all =
        data::Database::open(folder().path(), "dBase IV")->openRecordset("SELECT * FROM comuni");
    static const data::Recordset some =
        data::Database::open(folder().path(), "dBase IV")
            ->openRecordset("SELECT * FROM comuni WHERE COD_REG = 3");
    return filtered ? some : all;
}

// From the chosen column of the shown rows to the filled statistics grid, as the window
// computes and fills it (the progress window's wait is not part of it).
void statistics(benchmark::State& state, bool filtered) {
    const data::Recordset& rs = shownRows(filtered);
    grid::FlexGrid grid;
    grid.resize(320, 180);
    for (auto _ : state) {
        const int field = rs.fieldIndex("POP2011");
        if (field < 0 || !TipoNumerico(int(rs.field(field).type))) {
            benchdata::Fail(state, "POP2011 is not a numeric column");
            break;
        }
        std::vector<frmStatistiche::Colonna> colonne{
            {QStringLiteral("POPOLAZIONE LEGALE 2011"), CalcolaStatistiche(rs, field)}};
        benchmark::DoNotOptimize(frmStatistiche::RiempiGriglia(grid, colonne));
    }
    state.counters["rows"] = double(rs.recordCount());
}

void BM_StatisticheTutte(benchmark::State& state) {
    statistics(state, false);
}
BENCHMARK(BM_StatisticheTutte)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_StatisticheFiltro(benchmark::State& state) {
    statistics(state, true);
}
BENCHMARK(BM_StatisticheFiltro)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Gives the table a new modification time, its bytes unchanged: to the program it is a table
// rewritten since it was last read, and nothing kept of it serves any more.
void rewriteStamp() {
    static long tick = 0;
    const QByteArray path = QFile::encodeName(folder().path() + "/comuni.dbf");
    const timespec times[2] = {{0, UTIME_OMIT}, {1700000000 + ++tick, 0}};
    if (utimensat(AT_FDCWD, path.constData(), times, 0) != 0)
        std::abort();
    data::SharedTables::instance().clear();
}

// Every record and field of the source is in the exported file.
bool exportedWhole(const QString& path) {
    const data::DbfHeader h = data::ReadDbfHeaderOf(path);
    return h.records == 7904 && h.fields.size() == 12;
}

// The whole table to a new dBase file, the folder opened and the file written each time; the
// plain figure reads a table rewritten since it was last read, the "Warm" one a table the
// engine read before.
void esporta(benchmark::State& state, bool cold) {
    QTemporaryDir out;
    const QString path = out.path() + "/esportati.dbf";
    rusage r0{}, r1{};
    getrusage(RUSAGE_SELF, &r0);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        if (cold)
            rewriteStamp();
        state.ResumeTiming();
        EsportaTabellaDbf(folder().path(), "comuni", QString(), path);
        state.PauseTiming();
        if (!exportedWhole(path)) {
            benchdata::Fail(state, "the export is not the whole table");
            break;
        }
        state.ResumeTiming();
    }
    getrusage(RUSAGE_SELF, &r1);
    state.counters["page_faults"] =
        double(r1.ru_minflt - r0.ru_minflt) / double(state.iterations());
}
void BM_EsportaDbf(benchmark::State& state) {
    esporta(state, true);
}
void BM_EsportaDbfWarm(benchmark::State& state) {
    esporta(state, false);
}
BENCHMARK(BM_EsportaDbf)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EsportaDbfWarm)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// As the table window exports: through its database, whose shown table is read in already.
void BM_FinestraEsportaDbf(benchmark::State& state) {
    QTemporaryDir out;
    const QString path = out.path() + "/esportati.dbf";
    auto db = data::Database::open(folder().path(), "DBASE IV");
    benchmark::DoNotOptimize(db->openRecordset("SELECT * FROM comuni").recordCount());
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
        EsportaTabellaDbf(*db, "comuni", QString(), path);
    }
    state.counters["bytes"] = double(QFile(path).size());
}
BENCHMARK(BM_FinestraEsportaDbf)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A pie-styled chart of ten rows in a new control, drawn once.
void BM_GraficoDieciRighe(benchmark::State& state) {
    const data::Recordset& rs = shownRows(false);
    const int value = rs.fieldIndex("POP2011"), label = rs.fieldIndex("LABEL");
    for (auto _ : state) {
        chart::ChartControl c;
        c.resize(560, 330);
        c.setShowLegend(true);
        c.setChartType(chart::ChartControl::Bar2d);
        c.setSeriesInRows(true);
        c.setColumnCount(1);
        c.setRowCount(10);
        double sum = 0;
        for (int i = 1; i <= 10; ++i) {
            const QVariantList& row = rs.rows()[size_t(i * 700)];
            const double v = row[value].isNull() ? 0.0 : row[value].toDouble();
            c.SetValue(i, 1, v);
            sum += v;
            c.setRow(i);
            c.setColumn(1);
            c.setRowLabel(row[label].toString());
            c.setColumnLabel(QString());
            c.SetSeriesDataPointLabel(i, frmChart::StileEtichettaTorta(false));
        }
        c.setLegendLocation(6);
        c.setLegendFontSize(8);
        benchmark::DoNotOptimize(c.Picture(1.0).constBits());
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_GraficoDieciRighe)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    pdv::win::ImpostaQt(); // as the program does at start
    SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
    benchmark::Initialize(&argc, argv);
    benchdata::BoundsReporter reporter(
        {{"BM_StatisticheTutte", 5, "statistics of POP2011 to the grid, 7,904 rows (warm)"},
         {"BM_StatisticheFiltro", 5, "statistics of POP2011 to the grid, filtered (warm)"},
         {"BM_EsportaDbf/", 30, "export of 7,904 rows, table rewritten since read (warm)"},
         {"BM_EsportaDbfWarm", 30, "export of 7,904 rows, table read before (warm)"},
         {"BM_FinestraEsportaDbf", 30, "export of 7,904 rows from the table window (warm)"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
