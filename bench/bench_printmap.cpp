// Speed of printing the map: the landscape A4 map page of the whole of Italy with the legends
// of three layers (the municipalities in 5 classes among them), composed from the map picture
// and written to a PDF file. Every iteration composes the page in the print preview (reading
// the map picture, the layers' settings and captions) and writes the PDF. The map picture is
// written once, before: that is the map export's work, not the page's. Works on a copy of
// data/ in a temporary folder.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <filesystem>

#include "platform/legend/LegendControl.h"
#include "platform/map/LayerObj.h"
#include "platform/map/MapControl.h"
#include "platform/preview/PreviewPainter.h"
#include "platform/preview/VSPrinter.h"
#include "platform/win/AppPath.h"
#include "platform/win/Memory.h"
#include "printing/frmSelTemi.h"
#include "printing/frmStampaNew.h"
#include "services/DatabaseAppoggio.h"
#include "services/FinestraPrincipale.h"
#include "support/BoundsReporter.h"
#include "support/ProgramFolder.h"

using namespace pdv;

namespace {

// A main window with a map as large as it is on a full-HD screen and its legend.
using Window = benchdata::MainWindow;

Window* g_window = nullptr;

void writeIni(const QString& layer, const QString& lines) {
    QFile file(ResolveAppPath("Supporto/" + layer + ".ini"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(("[" + layer + "]\r\n" + lines).toLatin1());
}

void BM_StampaMappaPdf(benchmark::State& state) {
    for (const QString& name :
         {QStringLiteral("fiumi"), QStringLiteral("regioni"), QStringLiteral("comuni")}) {
        auto layer = std::make_shared<map::LayerObj>();
        layer->setFile(ResolveAppPath("Italia/" + name));
        g_window->map->Layers().Add(layer);
    }
    writeIni("comuni", "TIPOCLASSIFICAZIONE=1\r\nCLASSIFICAZIONE="
                       "fino a 1.000^0^0^0^16777164^0^0^0|da 1.000 a 5.000^0^0^0^13434828^0^0^0|"
                       "da 5.000 a 20.000^0^0^0^10092441^0^0^0|"
                       "da 20.000 a 100.000^0^0^0^6750054^0^0^0|"
                       "oltre 100.000^0^0^0^3407718^0^0^0|\r\n");
    writeIni("regioni", "TIPOCLASSIFICAZIONE=0\r\nSIMBOLO=2^1^1^33554432^0^\r\n");
    writeIni("fiumi", "TIPOCLASSIFICAZIONE=0\r\nSIMBOLO=1^1^0^16711680^0^\r\n");
    g_window->legend->AttachMap(g_window->map);
    g_window->legend->RebuildEntries(QString(), nullptr, DatabaseAppoggio::Percorso(), QString(),
                                     AppPath());
    g_window->map->setExtent(g_window->map->WholeExtent());
    g_window->map->Refresh();

    frmSelTemi();
    g_window->map->SaveMapPicture(0, AppPath() + "/Supporto/temp.emf", 1);
    class frmStampaNew& page = frmStampaNew();
    page.VSPrinter->setPageOrientation(1);
    const QString pdf = AppPath() + "/mappa.pdf";
    double msPage = 0, msPdf = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        page.DoGraphics();
        msPage += clock.nsecsElapsed() / 1e6;
        clock.start();
        preview::WritePdf(page.VSPrinter->Document(), pdf);
        msPdf += clock.nsecsElapsed() / 1e6;
    }
    // Where the time goes: the page, the PDF file.
    const double n = std::max<double>(1, double(state.iterations()));
    state.counters["page_ms"] = msPage / n;
    state.counters["pdf_ms"] = msPdf / n;
    const preview::PreviewPage& p = page.VSPrinter->Document().pages.at(0);
    if (p.pictures().empty() || p.boxes().size() < 7 || QFileInfo(pdf).size() <= 0)
        state.SkipWithError("the page was not composed");
    state.counters["pdf_kB"] = double(QFileInfo(pdf).size()) / 1024.0;
    Unload_frmStampaNew();
}

BENCHMARK(BM_StampaMappaPdf)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    pdv::win::KeepFreedMemory(); // as the program does at start
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
    benchmark::Initialize(&argc, argv);
    benchdata::ProgramFolder folder;
    Window window(1200, 860, 300);
    g_window = &window;
    benchdata::BoundsReporter reporter(
        {{"BM_StampaMappaPdf", 33, "landscape A4 map page of Italy with three legends to PDF"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
