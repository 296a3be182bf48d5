// Speed of printing the map. The map of the whole of Italy with three layers (the rivers,
// the regions and the municipalities in 5 classes) is set up and drawn, as the user has it
// when they print, and the layer choice is open.
// - BM_StampaMappaPdf: from the choice's "Stampa" to the landscape A4 map page with the three
//   legends written to a PDF file, in a fresh process: the map picture made (the layers drawn
//   into it), the page window loaded and composed (reading the map picture, the layers'
//   settings and captions), turned to landscape and composed again, and written through Qt's
//   PDF engine. Each iteration is a new process, which times itself on the clock, the CPU of
//   all its threads beside it.
// - BM_StampaMappaPdfACaldo: the same again and again in one process (warm).
// - BM_AperturaAnteprimaMappaACaldo: from "Stampa" in the layer choice to the preview window
//   shown with its page painted, again and again in one process (warm; bench_firstopen times
//   it in a fresh program): the printer asked for, the map picture written, the page window
//   loaded and composed, shown and painted.
// Works on a copy of data/ in a temporary folder.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

#include "platform/base/AppPath.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/LayerObj.h"
#include "platform/map/MapControl.h"
#include "platform/preview/PreviewPainter.h"
#include "platform/preview/VSPrinter.h"
#include "platform/win/QtSettings.h"
#include "printing/frmSelTemi.h"
#include "printing/frmStampaNew.h"
#include "services/DatabaseAppoggio.h"
#include "services/FinestraPrincipale.h"
#include "support/BoundsReporter.h"
#include "support/FreshProgram.h"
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

// Whether a widget received a paint event since it was watched.
class PaintSeen : public QObject {
public:
    bool seen = false;
    bool eventFilter(QObject*, QEvent* event) override {
        seen = seen || event->type() == QEvent::Paint;
        return false;
    }
};

// The page window, after the event loop ran: its page was painted there, and drawn again now,
// it shows the composed page.
bool shownPage(class frmStampaNew& page, const PaintSeen& painted) {
    return painted.seen && !page.grab().isNull() && composed(page.VSPrinter->Document());
}

// Where the time of the page goes, milliseconds.
struct Phases {
    double picture = 0, page = 0, pdf = 0;
};

// From the choice's "Stampa" to the landscape page in the PDF file `pdf`: the map picture made
// as the choice makes it, the page window loaded (composed as it opens), turned to landscape
// and composed again, then written. The page window stays loaded.
void mapPageToPdf(const QString& pdf, Phases& phases) {
    QElapsedTimer clock;
    clock.start();
    g_window->map->SaveMapPicture(0, AppPath() + "/Supporto/temp.emf", 1, true);
    phases.picture = double(clock.nsecsElapsed()) / 1e6;
    class frmStampaNew& page = frmStampaNew();
    page.VSPrinter->setPageOrientation(1);
    page.DoGraphics();
    phases.page = double(clock.nsecsElapsed()) / 1e6 - phases.picture;
    preview::WritePdf(page.VSPrinter->Document(), pdf);
    phases.pdf = double(clock.nsecsElapsed()) / 1e6 - phases.picture - phases.page;
}

// The page composed with the map and the three legends, and the file a PDF; empty, or what
// is wrong.
std::string checkPdf(const QString& pdf) {
    class frmStampaNew* page = frmStampaNewLoaded();
    if (!page || !composed(page->VSPrinter->Document()))
        return "the page was not composed";
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly) || file.read(5) != "%PDF-")
        return "the PDF was not written";
    return {};
}

void unloadPage() {
    Unload_frmStampaNew();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The child: the map set up, the choice open, then the page to PDF once. Prints "ok", the
// milliseconds on the clock in all, for the picture, the page and the PDF, then the CPU of every
// thread of the process; or "errore" and why.
int pdfOnce() {
    frmSelTemi();
    const QString pdf = AppPath() + "/mappa.pdf";
    Phases phases;
    QElapsedTimer clock;
    clock.start();
    const double cpu0 = benchdata::ProcessCpuMs();
    mapPageToPdf(pdf, phases);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const double cpu = benchdata::ProcessCpuMs() - cpu0;
    const std::string wrong = checkPdf(pdf);
    if (!wrong.empty()) {
        std::printf("errore %s\n", wrong.c_str());
        return 2;
    }
    std::printf("ok %.4f %.4f %.4f %.4f %.4f %.1f\n", ms, phases.picture, phases.page, phases.pdf,
                cpu, double(QFileInfo(pdf).size()) / 1024.0);
    if (qEnvironmentVariableIsSet("PENDOVA_KEEP_PDF")) // to look at the page
        QFile::copy(pdf, qEnvironmentVariable("PENDOVA_KEEP_PDF"));
    return 0;
}

void BM_StampaMappaPdf(benchmark::State& state) {
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--primo-pdf")});
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished();
        }
        const QByteArray out = child.readAllStandardOutput().trimmed();
        const QList<QByteArray> answer = out.mid(out.lastIndexOf('\n') + 1).split(' ');
        if (answer.value(0) != "ok" || answer.size() < 7 || child.exitCode() != 0) {
            benchdata::Fail(state, ("the fresh program did not write the page: " +
                                    (out.isEmpty() ? QByteArray("no answer") : out).toStdString())
                                       .c_str());
            return;
        }
        state.SetIterationTime(answer[1].toDouble() / 1000);
        state.counters["picture_ms"] = answer[2].toDouble();
        state.counters["page_ms"] = answer[3].toDouble();
        state.counters["pdf_ms"] = answer[4].toDouble();
        state.counters["cpu_ms"] = answer[5].toDouble();
        state.counters["pdf_kB"] = answer[6].toDouble();
    }
}

void BM_StampaMappaPdfACaldo(benchmark::State& state) {
    frmSelTemi();
    const QString pdf = AppPath() + "/mappa.pdf";
    Phases phases, sum;
    mapPageToPdf(pdf, phases); // written once before in this process
    double cpu = 0;
    std::string wrong;
    for (auto _ : state) {
        // The page closed takes the choice with it: opened again, as the user does.
        state.PauseTiming();
        unloadPage();
        frmSelTemi();
        QFile::remove(pdf);
        state.ResumeTiming();
        const double cpu0 = benchdata::ProcessCpuMs();
        mapPageToPdf(pdf, phases);
        cpu += benchdata::ProcessCpuMs() - cpu0;
        sum.picture += phases.picture;
        sum.page += phases.page;
        sum.pdf += phases.pdf;
    }
    // Where the time goes: the picture, the page, the PDF file.
    const double n = std::max<double>(1, double(state.iterations()));
    state.counters["cpu_ms"] = cpu / n; // of the timed part only
    state.counters["picture_ms"] = sum.picture / n;
    state.counters["page_ms"] = sum.page / n;
    state.counters["pdf_ms"] = sum.pdf / n;
    wrong = checkPdf(pdf);
    if (!wrong.empty())
        benchdata::Fail(state, wrong.c_str());
    state.counters["pdf_kB"] = double(QFileInfo(pdf).size()) / 1024.0;
    unloadPage();
    Unload_frmSelTemi();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_AperturaAnteprimaMappaACaldo(benchmark::State& state) {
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
        // The window shown and its page painted, as the event loop paints them; what it
        // shows is read back after the clock stops.
        PaintSeen painted;
        page->VSPrinter->viewport()->installEventFilter(&painted);
        clock.start();
        QApplication::processEvents();
        msPaint += clock.nsecsElapsed() / 1e6;
        state.PauseTiming();
        ok = ok && shownPage(*page, painted);
        state.ResumeTiming();
    }
    const double n = std::max<double>(1, double(state.iterations()));
    state.counters["paint_ms"] = msPaint / n;
    if (!ok)
        benchdata::Fail(state, "the preview did not open on the composed page");
    Unload_frmStampaNew();
    Unload_frmSelTemi();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

BENCHMARK(BM_StampaMappaPdf)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StampaMappaPdfACaldo)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_AperturaAnteprimaMappaACaldo)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pdv::win::ImpostaQt(); // as the program does at start
    SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
    const bool child = argc == 2 && std::strcmp(argv[1], "--primo-pdf") == 0;
    if (!child)
        benchmark::Initialize(&argc, argv);
    benchdata::ProgramFolder folder;
    Window window(1200, 860, 300);
    g_window = &window;
    setUpMap();
    if (child)
        return pdfOnce();
    benchdata::BoundsReporter reporter(
        // Qt's PDF engine compresses at zlib's own level; QGIS takes about 150 ms for this page,
        // its map drawn inside.
        {{"BM_StampaMappaPdf", 100, "A4 map page with three legends to PDF, fresh"},
         {"BM_StampaMappaPdfACaldo", 100, "A4 map page with three legends to PDF (warm)"},
         {"BM_AperturaAnteprimaMappaACaldo", 30, "map page preview from \"Stampa\" (warm)"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
