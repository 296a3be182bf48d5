// Statistics of a municipalities-sized column and a chart of ten rows: what the user waits
// for after asking the table window for its statistics or its chart.
//
// The statistics run over the rows the table window already shows (its filter applied),
// from the column's values to the texts of the filled grid. For comparison, the same figures
// read afresh from the dBase folder through the engine's aggregates, as a window that opens
// the table again would get them.
#include <QApplication>
#include <QTableWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "platform/chart/ChartControl.h"
#include "platform/data/Database.h"
#include "platform/win/AppPath.h"
#include "platform/win/Memory.h"
#include "support/BoundsReporter.h"
#include "support/MunicipalTable.h"
#include "tables/StatisticheDescrittive.h"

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

// The rows the table window shows: the whole table or what its filter leaves.
const data::Recordset& shownRows(bool filtered) {
    static const data::Recordset all =
        data::Database::open(folder().path(), "dBase IV")->openRecordset("SELECT * FROM comuni");
    static const data::Recordset some =
        data::Database::open(folder().path(), "dBase IV")
            ->openRecordset("SELECT * FROM comuni WHERE COD_REG = 3");
    return filtered ? some : all;
}

// The statistics grid: captions in the first column, values in the second.
void fillGrid(QTableWidget& grid, const QString& caption, const QStringList& texts) {
    grid.setItem(0, 1, new QTableWidgetItem(caption));
    const QStringList names = NomiStatistiche();
    for (int r = 0; r < 8; ++r) {
        grid.setItem(r + 1, 0, new QTableWidgetItem(names[r]));
        grid.setItem(r + 1, 1, new QTableWidgetItem(texts[r]));
    }
}

void statistics(benchmark::State& state, bool filtered) {
    const data::Recordset& rs = shownRows(filtered);
    QTableWidget grid(9, 2);
    for (auto _ : state) {
        const int field = rs.fieldIndex("POP2011");
        if (field < 0 || !TipoNumerico(int(rs.field(field).type))) {
            state.SkipWithError("POP2011 is not a numeric column");
            break;
        }
        const Statistiche s = CalcolaStatistiche(rs, field);
        fillGrid(grid, QStringLiteral("POP2011"), TestiStatistiche(s));
        benchmark::DoNotOptimize(s.somma);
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

// The same figures through the engine, the folder opened afresh each time.
void BM_StatisticheRilette(benchmark::State& state) {
    const QString path = folder().path();
    for (auto _ : state) {
        auto db = data::Database::open(path, "DBASE IV");
        const data::Recordset count = db->openRecordset("SELECT Count (*) AS records From comuni");
        const data::Recordset rs = db->openRecordset(
            "SELECT sum([POP2011]) AS somma,min([POP2011]) AS minimo,max([POP2011]) AS "
            "massimo,avg([POP2011]) AS medio,var([POP2011]) AS varianza,stdev([POP2011]) AS "
            "deviazione From comuni");
        benchmark::DoNotOptimize(rs.value(0));
        benchmark::DoNotOptimize(count.value(0));
    }
}
BENCHMARK(BM_StatisticheRilette)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A new chart of ten municipalities' populations, filled as the table window fills it and
// drawn once.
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
            c.setColumn(1);
            c.setRow(i);
            c.setData(row[value].isNull() ? QStringLiteral("0") : row[value].toString());
            sum += c.Value(i, 1);
            c.setRowLabel(row[label].toString());
            c.setColumnLabel(QString());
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
    pdv::win::KeepFreedMemory(); // as the program does at start
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
    benchmark::Initialize(&argc, argv);
    benchdata::BoundsReporter reporter(
        {{"BM_StatisticheTutte", 5, "statistics of POP2011, 7,904 rows"},
         {"BM_StatisticheFiltro", 5, "statistics of POP2011, filtered"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
