// Speed of printing the map. The map of the whole of Italy with three layers (the rivers,
// the regions and the municipalities in 5 classes) is set up once, as the user has it when
// they print.
// - BM_StampaMappaPdf: the landscape A4 map page with the three legends, composed in the
//   print preview (reading the map picture, the layers' settings and captions) and written
//   to a PDF file through Qt's PDF engine. The map picture is written once, before: that is
//   the layer choice's work, timed in the next benchmark.
// - BM_AperturaAnteprimaMappa: from "Stampa" in the layer choice to the preview window shown
//   with its page painted: the printer asked for, the map picture written, the page window
//   loaded and composed, shown and painted.
// Works on a copy of data/ in a temporary folder.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include "platform/legend/LegendControl.h"
#include "platform/map/LayerObj.h"
#include "platform/map/MapControl.h"
#include "platform/preview/PreviewPainter.h"
#include "platform/preview/VSPrinter.h"
#include "platform/base/AppPath.h"
#include "platform/win/QtSettings.h"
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

// The three layers on the map and in the legend, the whole of Italy shown.
void setUpMap() {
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
}

// The page holds the map picture, the frames and the legends of the three layers.
bool composed(const preview::PreviewDocument& doc) {
    if (doc.pages.size() != 1)
        return false;
    const preview::PreviewPage& p = doc.pages.front();
    return !p.pictures().empty() && p.boxes().size() >= 7 && p.findText("COMUNI") &&
           p.findText("REGIONI") && p.findText("FIUMI");
}

void BM_StampaMappaPdf(benchmark::State& state) {
    frmSelTemi();
    g_window->map->SaveMapPicture(0, AppPath() + "/Supporto/temp.emf", 1);
    class frmStampaNew& page = frmStampaNew();
    page.VSPrinter->setPageOrientation(1);
    const QString pdf = AppPath() + "/mappa.pdf";
    double msPage = 0, msPdf = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        QFile::remove(pdf);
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
    QFile file(pdf);
    const bool pdfWritten = file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
    if (!composed(page.VSPrinter->Document()) || !pdfWritten)
        state.SkipWithError("the page was not composed or not written");
    state.counters["pdf_kB"] = double(QFileInfo(pdf).size()) / 1024.0;
    if (qEnvironmentVariableIsSet("PENDOVA_KEEP_PDF")) // to look at the page
        QFile::copy(pdf, qEnvironmentVariable("PENDOVA_KEEP_PDF"));
    Unload_frmStampaNew();
    Unload_frmSelTemi();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_AperturaAnteprimaMappa(benchmark::State& state) {
    QElapsedTimer clock;
    double msPaint = 0;
    bool ok = true;
    for (auto _ : state) {
        // The layer choice as the user opens it; not part of the time.
        state.PauseTiming();
        Unload_frmStampaNew();
        Unload_frmSelTemi();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        class frmSelTemi& choice = frmSelTemi();
        choice.show();
        QApplication::processEvents();
        state.ResumeTiming();

        choice.cmdStampa_Click();
        class frmStampaNew* page = frmStampaNewLoaded();
        if (!page || !page->isVisible()) {
            ok = false;
            break;
        }
        // The window shown and its page painted, as the event loop would paint them.
        clock.start();
        QApplication::processEvents();
        const QPixmap shown = page->grab();
        msPaint += clock.nsecsElapsed() / 1e6;
        ok = ok && !shown.isNull();
        ok = ok && composed(page->VSPrinter->Document());
    }
    const double n = std::max<double>(1, double(state.iterations()));
    state.counters["paint_ms"] = msPaint / n;
    if (!ok)
        state.SkipWithError("the preview did not open on the composed page");
    Unload_frmStampaNew();
    Unload_frmSelTemi();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

BENCHMARK(BM_StampaMappaPdf)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_AperturaAnteprimaMappa)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pdv::win::ImpostaQt(); // as the program does at start
    SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
    benchmark::Initialize(&argc, argv);
    benchdata::ProgramFolder folder;
    Window window(1200, 860, 300);
    g_window = &window;
    setUpMap();
    benchdata::BoundsReporter reporter(
        // Qt's PDF engine compresses at zlib's own level; QGIS takes about 150 ms for this page.
        {{"BM_StampaMappaPdf", 100, "landscape A4 map page of Italy with three legends to PDF"},
         {"BM_AperturaAnteprimaMappa", 30, "map page preview: from \"Stampa\" to the page shown"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
