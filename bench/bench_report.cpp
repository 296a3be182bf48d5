// Speed of the table report: the report of all 7,904 municipalities with every column of
// the shipped table, rendered into the print preview, from the definition and TempRpt that
// the report export writes (that is the export's work, done once before).
// - BM_ReportPrimaPaginaAFreddo: the first page shown the first time in a fresh program: a
//   new process (started and with its fonts in use, as a running program has them) reads the
//   definition and the rows, lays the report out and paints page 1 as the preview shows it,
//   on the pixels of the preview's window, which the program shows once the report is laid
//   out: the window's new pixels are part of the figure.
//   Each iteration is such a process; the time is the one it measures itself.
// - BM_ReportPrimaPaginaACaldo: the same again in a process that has shown a report before.
// - BM_ReportTutteLePagine: every page painted, as paging through the whole report would.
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

#include "platform/preview/PreviewPainter.h"
#include "platform/preview/ReportEngine.h"
#include "platform/preview/VSPrinter.h"
#include "platform/base/AppPath.h"
#include "platform/win/QtSettings.h"
#include "services/DefinizioneReport.h"
#include "services/NomiPercorsi.h"
#include "support/BoundsReporter.h"
#include "support/ProgramFolder.h"

using namespace pdv;

namespace {

QString g_self;   // this program, to start fresh copies of it
QString g_folder; // the program folder with TempRpt written

constexpr int kMinPages = 100; // 7,904 rows take hundreds of pages in either orientation

// Where the time of the first page goes, milliseconds.
struct Phases {
    double read = 0, layout = 0, paint = 0;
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

// The first page as the preview shows it at its fitted zoom on a full-HD screen: the
// report rendered into the preview (what RenderReport does, its steps timed apart) and its
// page 1 painted on the window; a null `window` is a new window, shown after the report is
// laid out as the program shows it.
void firstPage(preview::VSPrinter& vs, QImage& window, Phases* phases = nullptr) {
    QElapsedTimer clock;
    clock.start();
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
    showPage(window, vs.Document(), 0);
    benchmark::DoNotOptimize(window.constBits());
    if (phases)
        *phases = {read, layout - read, double(clock.nsecsElapsed()) / 1e6 - layout};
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

// The child process: prints the page count, then the milliseconds of its first page: in
// all, reading, laying out, painting; then its CPU time and its page faults.
int runFresh(const QString& folder) {
    SetAppPathForTests(folder);
    asARunningProgram();
    QImage window; // shown once the report is laid out
    QElapsedTimer clock;
    clock.start();
    preview::VSPrinter vs;
    Phases phases;
    timespec cpu0{}, cpu1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
    const long faults0 = minorFaults();
    firstPage(vs, window, &phases);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const long faults = minorFaults() - faults0;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
    const int pages = shownRight(vs, window);
    const double cpu =
        double(cpu1.tv_sec - cpu0.tv_sec) * 1e3 + double(cpu1.tv_nsec - cpu0.tv_nsec) / 1e6;
    std::printf("%d %.4f %.4f %.4f %.4f %.4f %ld\n", pages, ms, phases.read, phases.layout,
                phases.paint, cpu, faults);
    return 0;
}

void BM_ReportPrimaPaginaAFreddo(benchmark::State& state) {
    bool ok = true;
    for (auto _ : state) {
        QProcess child;
        child.start(g_self, {QStringLiteral("--primo-avvio"), g_folder});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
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
        state.counters["read_ms"] = answer.value(2).toDouble();
        state.counters["layout_ms"] = answer.value(3).toDouble();
        state.counters["paint_ms"] = answer.value(4).toDouble();
        state.counters["cpu_ms"] = answer.value(5).toDouble();
        state.counters["faults"] = answer.value(6).toDouble();
    }
    if (!ok)
        state.SkipWithError("the fresh program did not show the report's first page");
}

void BM_ReportPrimaPaginaACaldo(benchmark::State& state) {
    preview::VSPrinter vs;
    QImage shownBefore;
    firstPage(vs, shownBefore); // the report shown once before in this process
    Phases phases, sum;
    QImage window;
    for (auto _ : state) {
        window = QImage(); // each report in a window of its own
        firstPage(vs, window, &phases);
        sum.read += phases.read;
        sum.layout += phases.layout;
        sum.paint += phases.paint;
    }
    const int pages = shownRight(vs, window);
    state.counters["pages"] = pages;
    const double n = double(state.iterations());
    state.counters["read_ms"] = sum.read / n;
    state.counters["layout_ms"] = sum.layout / n;
    state.counters["paint_ms"] = sum.paint / n;
    if (pages < kMinPages)
        state.SkipWithError("the report was not rendered");
}

void BM_ReportTutteLePagine(benchmark::State& state) {
    preview::VSPrinter vs;
    QImage window = previewWindow();
    int painted = 0;
    for (auto _ : state) {
        preview::ReportEngine engine;
        engine.ResolveDatabase = [](const QString& stored) { return PercorsoSalvato(stored); };
        engine.RenderReport(ResolveAppPath("dati/TempRpt.vrd"), vs);
        painted = 0;
        for (int p = 0; p < vs.PageCount(); ++p) {
            showPage(window, vs.Document(), p);
            benchmark::DoNotOptimize(window.constBits());
            painted += vs.Document().pages.at(std::size_t(p)).texts().empty() ? 0 : 1;
        }
    }
    state.counters["pages"] = vs.PageCount();
    if (vs.PageCount() < kMinPages || painted != vs.PageCount())
        state.SkipWithError("a page of the report was not drawn");
}

BENCHMARK(BM_ReportPrimaPaginaAFreddo)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ReportPrimaPaginaACaldo)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ReportTutteLePagine)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pdv::win::ImpostaQt(); // as the program does at start
    SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
    if (argc == 3 && std::strcmp(argv[1], "--primo-avvio") == 0)
        return runFresh(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchdata::ProgramFolder folder;
    g_self = QCoreApplication::applicationFilePath();
    g_folder = folder.path();
    CreaTempRpt(ResolveAppPath("Italia"), "comuni.dbf",
                "SELECT AREA, PERIMETER, LABEL, PRO_COM, COD_REG, COD_PRO, SIGLA, NOME_BIL, "
                "POP2011, ALTITUD, CAPOLUOGO, PROG_MONT FROM comuni");
    ScriviTempRptVrd();
    benchdata::BoundsReporter reporter(
        {{"BM_ReportPrimaPaginaAFreddo", 30,
          "report of 7,904 municipalities: first page, first time in a program"},
         {"BM_ReportPrimaPaginaACaldo", 30,
          "report of 7,904 municipalities: first page, shown before (warm)"},
         {"BM_ReportTutteLePagine", 1000, "report of 7,904 municipalities: all pages"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
