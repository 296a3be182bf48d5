// Speed of the table report: the report of all 7,904 municipalities with every column of
// the shipped table, rendered into the print preview. Every iteration reads the definition
// and TempRpt, lays out all pages and puts them in the preview; "first page" then paints the
// page the window shows first, "all pages" paints every page as paging through them would.
// TempRpt and the definition are written once, before: that is the report export's work.
// Works on a copy of data/ in a temporary folder.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <filesystem>

#include "platform/preview/PreviewPainter.h"
#include "platform/preview/ReportEngine.h"
#include "platform/preview/VSPrinter.h"
#include "platform/win/AppPath.h"
#include "platform/win/Memory.h"
#include "services/DefinizioneReport.h"
#include "services/NomiPercorsi.h"
#include "support/BoundsReporter.h"
#include "support/ProgramFolder.h"

using namespace pdv;

namespace {

// Paints a page as the preview shows it at its fitted zoom on a full-HD screen.
void paintPage(const preview::PreviewDocument& doc, int index) {
    const QImage image = preview::RenderPage(doc, index, 77);
    benchmark::DoNotOptimize(image.constBits());
}

preview::VSPrinter& render(preview::VSPrinter& vs) {
    preview::ReportEngine engine;
    engine.ResolveDatabase = [](const QString& stored) { return PercorsoSalvato(stored); };
    engine.RenderReport(ResolveAppPath("dati/TempRpt.vrd"), vs);
    return vs;
}

void BM_ReportPrimaPagina(benchmark::State& state) {
    preview::VSPrinter vs;
    preview::ReportEngine engine;
    engine.ResolveDatabase = [](const QString& stored) { return PercorsoSalvato(stored); };
    double msRead = 0, msLayout = 0, msPaint = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        // The engine's own steps, timed apart: what RenderReport does in one call.
        clock.start();
        const preview::ReportDefinition d =
            preview::ReadReportDefinition(ResolveAppPath("dati/TempRpt.vrd"));
        const preview::ReportData data = engine.ReadData(d);
        msRead += clock.nsecsElapsed() / 1e6;
        clock.start();
        preview::ReportEngine::Render(d, data, vs);
        msLayout += clock.nsecsElapsed() / 1e6;
        clock.start();
        paintPage(vs.Document(), 0);
        msPaint += clock.nsecsElapsed() / 1e6;
    }
    const double n = std::max<double>(1, double(state.iterations()));
    state.counters["read_ms"] = msRead / n;
    state.counters["layout_ms"] = msLayout / n;
    state.counters["paint_ms"] = msPaint / n;
    state.counters["pages"] = vs.PageCount();
    if (vs.PageCount() < 100)
        state.SkipWithError("the report was not rendered");
}

void BM_ReportTutteLePagine(benchmark::State& state) {
    preview::VSPrinter vs;
    for (auto _ : state) {
        render(vs);
        for (int p = 0; p < vs.PageCount(); ++p)
            paintPage(vs.Document(), p);
    }
    state.counters["pages"] = vs.PageCount();
}

BENCHMARK(BM_ReportPrimaPagina)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ReportTutteLePagine)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    pdv::win::KeepFreedMemory(); // as the program does at start
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
    benchmark::Initialize(&argc, argv);
    benchdata::ProgramFolder folder;
    CreaTempRpt(ResolveAppPath("Italia"), "comuni.dbf",
                "SELECT AREA, PERIMETER, LABEL, PRO_COM, COD_REG, COD_PRO, SIGLA, NOME_BIL, "
                "POP2011, ALTITUD, CAPOLUOGO, PROG_MONT FROM comuni");
    ScriviTempRptVrd();
    benchdata::BoundsReporter reporter(
        {{"BM_ReportPrimaPagina", 100, "report of 7,904 municipalities: first page shown"},
         {"BM_ReportTutteLePagine", 1000, "report of 7,904 municipalities: all pages"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
