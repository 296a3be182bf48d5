// Speed of the table report: the report of all 7,904 municipalities with every column of
// the shipped table, from the "Stampa" click of the table window to the print preview: the
// rows written into the support database's TempRpt and the report's definition (what the
// click does first), then the report read, laid out and painted.
// - BM_ReportPrimaPagina: the first page shown the first time in a fresh program: a new
//   process (started and with its fonts in use, as a running program has them) writes the
//   rows and the definition, reads them back, lays the report out and paints page 1 as the
//   preview shows it, on the pixels of the preview's window, which the program shows once
//   the report is laid out: the window's new pixels are part of the figure. Each iteration
//   is such a process; the time is the one it measures itself, on the clock, with the CPU of
//   every thread of the process beside it (the report's cells are measured on Qt's threads).
// - BM_ReportPrimaPaginaACaldo: the same again in a process that has shown a report before
//   (warm: its heap and caches already used), beside the fresh figure.
// - BM_ReportTutteLePagine: the same from the click, then every page painted, as paging
//   through the whole report would, in a fresh process; BM_ReportTutteLePagineACaldo: the
//   same again in one process (warm).
// Works on a copy of data/ in a temporary folder.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegion>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>

#include "platform/base/AppPath.h"
#include "platform/preview/PreviewPainter.h"
#include "platform/preview/ReportEngine.h"
#include "platform/preview/VSPrinter.h"
#include "platform/win/QtSettings.h"
#include "services/DefinizioneReport.h"
#include "services/NomiPercorsi.h"
#include "support/BoundsReporter.h"
#include "support/FreshProgram.h"
#include "support/ProgramFolder.h"

using namespace pdv;

namespace {

QString g_self;   // this program, to start fresh copies of it
QString g_folder; // the program folder the report is made in

constexpr int kMinPages = 100; // 7,904 rows take hundreds of pages in either orientation

// Where the time of the first page goes, milliseconds.
struct Phases {
    double rows = 0, read = 0, layout = 0, paint = 0;
};

// The pixels of the preview's window on a full-HD screen, new, painted for the first time
// with the page: the window is six sevenths of the screen high and as wide as the page
// fitted to that height needs; the page is then shown at 69 dots per inch.
constexpr double kFittedDpi = 69;
QImage previewWindow() {
    return QImage(620, 925, QImage::Format_RGB32);
}

// Page `p` as the preview paints it: the page at its fitted zoom and the grey around it.
void showPage(QImage& window, const preview::PreviewDocument& document, int p) {
    constexpr double kScale = kFittedDpi / 1440;
    const QRect page(20, 20, int(std::lround(document.widthTwips * kScale)),
                     int(std::lround(document.heightTwips * kScale)));
    QPainter painter(&window);
    for (const QRect& part : QRegion(window.rect()).subtracted(QRegion(page)))
        painter.fillRect(part, Qt::gray);
    preview::ShowPage(painter, document, p, page.topLeft(), kScale);
}

// What the table window's "Stampa" writes before the report is shown: every row and field of
// the municipalities' table into TempRpt, and the report's definition. False when the rows
// were not written.
bool writeRows() {
    return CreaTempRpt(ResolveAppPath("Italia"), "comuni.dbf",
                       "SELECT AREA, PERIMETER, LABEL, PRO_COM, COD_REG, COD_PRO, SIGLA, NOME_BIL, "
                       "POP2011, ALTITUD, CAPOLUOGO, PROG_MONT from [comuni] ") &&
           (ScriviTempRptVrd(), QFile::exists(ResolveAppPath("dati/TempRpt.vrd")));
}

// From the "Stampa" click to the first page as the preview shows it at its fitted zoom on a
// full-HD screen: the rows written, the report rendered into the preview (what RenderReport
// does, its steps timed apart) and its page 1 painted on the window, then the pages up to
// `lastPage` (every page with -1), as paging through shows them. A null `window` is a new
// window, shown after the report is laid out as the program shows it. False when the rows
// were not written.
bool fromTheClick(preview::VSPrinter& vs, QImage& window, Phases* phases = nullptr,
                  int lastPage = 0) {
    QElapsedTimer clock;
    clock.start();
    if (!writeRows())
        return false;
    const double rows = double(clock.nsecsElapsed()) / 1e6;
    preview::ReportEngine engine;
    engine.ResolveDatabase = [](const QString& stored) { return PercorsoSalvato(stored); };
    const preview::ReportDefinition d =
        preview::ReadReportDefinition(ResolveAppPath("dati/TempRpt.vrd"));
    preview::ReportData data = engine.ReadData(d);
    const double read = double(clock.nsecsElapsed()) / 1e6;
    preview::ReportEngine::Render(d, std::move(data), vs);
    const double layout = double(clock.nsecsElapsed()) / 1e6;
    if (window.isNull())
        window = previewWindow();
    const int last = lastPage < 0 ? vs.PageCount() - 1 : std::min(lastPage, vs.PageCount() - 1);
    for (int p = last; p >= 0; --p) { // page 1 last, as the window ends showing it
        showPage(window, vs.Document(), p);
        benchmark::DoNotOptimize(window.constBits());
    }
    if (phases)
        *phases = {rows, read - rows, layout - read, double(clock.nsecsElapsed()) / 1e6 - layout};
    return true;
}

// The page count once page 1 shows the heading band and the first rows on white paper, grey
// around it; 0 otherwise. Checked after the clock stops: the user waits for the page, not
// for this.
int shownRight(const preview::VSPrinter& vs, const QImage& window) {
    const preview::PreviewPage& p = vs.Document().pages.at(0);
    if (window.pixel(25, 25) != qRgb(255, 255, 255) ||
        window.pixel(5, 5) != QColor(Qt::gray).rgb() || p.boxes().empty() || p.texts().size() < 100)
        return 0;
    return vs.PageCount();
}

// A fresh program's part: text drawn in the interface's font, as the main window and the
// table window have drawn theirs before the report is asked for.
void asARunningProgram() {
    QImage window(400, 100, QImage::Format_RGB32);
    QPainter painter(&window);
    painter.drawText(10, 50, QStringLiteral("Comuni d'Italia 1.234"));
}

// The faults of the process so far: memory it touches for the first time costs one each.
long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Every page of the report has its texts.
bool everyPageDrawn(const preview::VSPrinter& vs) {
    for (int p = 0; p < vs.PageCount(); ++p)
        if (vs.Document().pages.at(std::size_t(p)).texts().empty())
            return false;
    return vs.PageCount() >= kMinPages;
}

// The child process: from the click to the first page (`all`: then every page). Prints the
// page count (0 when wrong), then the milliseconds on the clock: in all, writing the rows,
// reading, laying out, painting; then the CPU of every thread of the process and its page
// faults.
int runFresh(const QString& folder, bool all) {
    SetAppPathForTests(folder);
    asARunningProgram();
    QImage window; // shown once the report is laid out
    QElapsedTimer clock;
    clock.start();
    const double cpu0 = benchdata::ProcessCpuMs();
    const long faults0 = minorFaults();
    preview::VSPrinter vs;
    Phases phases;
    const bool written = fromTheClick(vs, window, &phases, all ? -1 : 0);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const double cpu = benchdata::ProcessCpuMs() - cpu0;
    const long faults = minorFaults() - faults0;
    const int pages = !written || (all && !everyPageDrawn(vs)) ? 0 : shownRight(vs, window);
    std::printf("%d %.4f %.4f %.4f %.4f %.4f %.4f %ld\n", pages, ms, phases.rows, phases.read,
                phases.layout, phases.paint, cpu, faults);
    return 0;
}

void freshProcesses(benchmark::State& state, bool all) {
    bool ok = true;
    for (auto _ : state) {
        QProcess child;
        child.start(g_self, {QStringLiteral("--primo-avvio"), g_folder,
                             all ? QStringLiteral("tutte") : QStringLiteral("prima")});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            ok = false;
            break;
        }
        const QStringList answer =
            QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        const int pages = answer.value(0).toInt();
        const double ms = answer.value(1).toDouble();
        if (pages < kMinPages || !(ms > 0)) {
            ok = false;
            break;
        }
        state.SetIterationTime(ms / 1000);
        state.counters["pages"] = pages;
        state.counters["rows_ms"] = answer.value(2).toDouble();
        state.counters["read_ms"] = answer.value(3).toDouble();
        state.counters["layout_ms"] = answer.value(4).toDouble();
        state.counters["paint_ms"] = answer.value(5).toDouble();
        state.counters["cpu_ms"] = answer.value(6).toDouble();
        state.counters["faults"] = answer.value(7).toDouble();
    }
    if (!ok)
        benchdata::Fail(state, "the fresh program did not show the report");
}

void BM_ReportPrimaPagina(benchmark::State& state) {
    freshProcesses(state, false);
}

void BM_ReportTutteLePagine(benchmark::State& state) {
    freshProcesses(state, true);
}

// The same as the fresh figures, again and again in this process, which has shown the report
// before: warm. The CPU is the process's, every thread.
void warm(benchmark::State& state, bool all) {
    preview::VSPrinter vs;
    QImage shownBefore;
    bool ok = fromTheClick(vs, shownBefore); // the report shown once before in this process
    Phases phases, sum;
    QImage window;
    const double cpu0 = benchdata::ProcessCpuMs();
    for (auto _ : state) {
        window = QImage(); // each report in a window of its own
        ok = ok && fromTheClick(vs, window, &phases, all ? -1 : 0);
        sum.rows += phases.rows;
        sum.read += phases.read;
        sum.layout += phases.layout;
        sum.paint += phases.paint;
    }
    const int pages = ok && (!all || everyPageDrawn(vs)) ? shownRight(vs, window) : 0;
    state.counters["pages"] = pages;
    const double n = double(state.iterations());
    state.counters["cpu_ms"] = (benchdata::ProcessCpuMs() - cpu0) / n;
    state.counters["rows_ms"] = sum.rows / n;
    state.counters["read_ms"] = sum.read / n;
    state.counters["layout_ms"] = sum.layout / n;
    state.counters["paint_ms"] = sum.paint / n;
    if (pages < kMinPages)
        benchdata::Fail(state, "the report was not rendered");
}

void BM_ReportPrimaPaginaACaldo(benchmark::State& state) {
    warm(state, false);
}

void BM_ReportTutteLePagineACaldo(benchmark::State& state) {
    warm(state, true);
}

BENCHMARK(BM_ReportPrimaPagina)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ReportPrimaPaginaACaldo)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ReportTutteLePagine)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ReportTutteLePagineACaldo)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pdv::win::ImpostaQt(); // as the program does at start
    SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
    if (argc == 4 && std::strcmp(argv[1], "--primo-avvio") == 0)
        return runFresh(QString::fromLocal8Bit(argv[2]), std::strcmp(argv[3], "tutte") == 0);
    benchmark::Initialize(&argc, argv);
    benchdata::ProgramFolder folder;
    g_self = QCoreApplication::applicationFilePath();
    g_folder = folder.path();
    // The first report of an installation writes the report's files: done once, untimed.
    if (!writeRows()) {
        std::fprintf(stderr, "the report's rows could not be written\n");
        return 1;
    }
    benchdata::BoundsReporter reporter(
        {{"BM_ReportPrimaPagina", 30, "report of 7,904 rows: first page, fresh"},
         {"BM_ReportPrimaPaginaACaldo", 30, "report of 7,904 rows: first page (warm)"},
         {"BM_ReportTutteLePagine", 1000, "report of 7,904 rows: all pages, fresh"},
         {"BM_ReportTutteLePagineACaldo", 1000, "report of 7,904 rows: all pages (warm)"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
