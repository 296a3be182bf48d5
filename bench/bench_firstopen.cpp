// The first click that opens a window, the first time after the program starts: a fresh
// process of the program starts on a copy of the shipped folder and shows its default
// project; once the map is drawn and the program is idle, the command is clicked and timed,
// on the clock and in the CPU of every thread of the process, until the window is shown and
// painted.
// - BM_PrimaAperturaLegenda: "Legenda" opens the legend editor on the active layer.
// - BM_PrimaAperturaSceltaTemi: "Stampa mappa" opens the choice of the layers to print.
// - BM_PrimaAperturaAnteprima: the choice's "Stampa" opens the print preview of the map.
// - BM_PrimaAperturaTabella: "Apri tabella" opens the table window on the municipalities,
//   made the active layer before by a click on their legend entry, as a user does: the
//   7,904 rows of comuni.dbf, the table a user opens.
// Each iteration is a new process; the figure is the time on the clock, its CPU beside it.
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

#include "app/Main.h"
#include "app/SingleInstance.h"
#include "app/frmMain.h"
#include "classification/frmClassificazione.h"
#include "platform/map/MapControl.h"
#include "printing/frmSelTemi.h"
#include "printing/frmStampaNew.h"
#include "support/BoundsReporter.h"
#include "support/FreshProgram.h"
#include "support/TableWindow.h"
#include "tables/frmDbf.h"

namespace {

constexpr const char* kChild = "--apri";
QString g_folder; // the program folder every start copies

QWidget* legendEditor() {
    return pdv::frmClassificazioneLoaded() ? &pdv::frmClassificazione() : nullptr;
}
QWidget* layerChoice() {
    return pdv::frmSelTemiLoaded();
}
QWidget* printPreview() {
    return pdv::frmStampaNewLoaded();
}
QWidget* tableWindow() {
    return pdv::frmDbfIfLoaded();
}

// The child: the program started on `folder`; the command `what` clicked once the map is
// drawn. Prints the milliseconds on the clock and of CPU (every thread) from the click to the
// window painted, the CPU's part in the program and in the system, and the page faults.
int openOnce(int argc, char** argv, const QString& folder, const QString& what) {
    const auto app = benchdata::StartProgram(argc, argv, folder);
    class pdv::frmMain& main = pdv::frmMain();
    if (what == QLatin1String("anteprima")) {
        // The choice of layers open, as the user has it before clicking "Stampa".
        main.mnuStampaMappa->trigger();
        if (!benchdata::WaitShown(layerChoice))
            return 3;
    } else if (what == QLatin1String("tabella") && !benchdata::MakeComuniActive(main)) {
        std::printf("missing: the municipalities could not be made the active layer\n");
        std::fflush(stdout);
        pdv::app::RilasciaCopia();
        std::_Exit(2);
    }
    benchdata::Settle(300);

    rusage r0{}, r1{};
    getrusage(RUSAGE_SELF, &r0);
    QElapsedTimer wall;
    wall.start();
    const double before = benchdata::ProcessCpuMs();
    bool shown = false;
    if (what == QLatin1String("legenda")) {
        main.mnulegenda->trigger();
        shown = benchdata::WaitShown(legendEditor);
    } else if (what == QLatin1String("scelta")) {
        main.mnuStampaMappa->trigger();
        shown = benchdata::WaitShown(layerChoice);
    } else if (what == QLatin1String("anteprima")) {
        pdv::frmSelTemi().cmdStampa->click();
        shown = benchdata::WaitShown(printPreview);
    } else if (what == QLatin1String("tabella")) {
        main.mnuApriTabella->trigger();
        shown = benchdata::WaitShown(tableWindow);
    }
    const double wallMs = double(wall.nsecsElapsed()) / 1e6;
    const double cpu = benchdata::ProcessCpuMs() - before;
    getrusage(RUSAGE_SELF, &r1);
    if (shown && what == QLatin1String("tabella"))
        // Every municipality in the grid, not an empty window nor another layer's table.
        shown = benchdata::ShowsTheMunicipalities(*pdv::frmDbfIfLoaded());
    const auto ms = [](const timeval& a, const timeval& b) {
        return double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_usec - a.tv_usec) / 1e3;
    };
    // The clock, the CPU in all, then the program's own and the system's work for it (pages
    // mapped, files read), and the page faults.
    std::printf("%s %.3f %.3f %.3f %.3f %ld\n", shown ? "shown" : "missing", wallMs, cpu,
                ms(r0.ru_utime, r1.ru_utime), ms(r0.ru_stime, r1.ru_stime),
                r1.ru_minflt - r0.ru_minflt);
    std::fflush(stdout);
    pdv::app::RilasciaCopia(); // the next start finds no lock
    std::_Exit(shown ? 0 : 2);
}

struct Click {
    double wallMs = -1, cpuMs = 0;
};

// One click in a new process on a fresh copy of the program folder (a first open leaves
// files behind, such as the legend's settings); its milliseconds, or a negative time with
// `error` set.
Click openInProcess(const QString& what, std::string& error, bool copy = true) {
    QTemporaryDir dir;
    if (copy && !benchdata::CopyTree(g_folder, dir.path())) {
        error = "cannot copy the program folder";
        return {};
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kChild), copy ? dir.path() : g_folder, what});
    child.waitForFinished(60000);
    const QByteArray out = child.readAllStandardOutput();
    Click click;
    char word[16] = {};
    if (std::sscanf(out.constData(), "%15s %lf %lf", word, &click.wallMs, &click.cpuMs) != 3 ||
        std::strcmp(word, "shown") != 0 || child.exitCode() != 0) {
        error = "the window was not shown (" + out.trimmed().toStdString() + ")";
        return {};
    }
    return click;
}

void runClicks(benchmark::State& state, const char* what) {
    for (auto _ : state) {
        std::string error;
        const Click click = openInProcess(QString::fromLatin1(what), error);
        if (click.wallMs < 0) {
            benchdata::Fail(state, error.c_str());
            break;
        }
        state.SetIterationTime(click.wallMs / 1000);
        state.counters["cpu_ms"] = click.cpuMs;
    }
}

void BM_PrimaAperturaLegenda(benchmark::State& state) {
    runClicks(state, "legenda");
}
void BM_PrimaAperturaSceltaTemi(benchmark::State& state) {
    runClicks(state, "scelta");
}
void BM_PrimaAperturaAnteprima(benchmark::State& state) {
    runClicks(state, "anteprima");
}
void BM_PrimaAperturaTabella(benchmark::State& state) {
    runClicks(state, "tabella");
}
BENCHMARK(BM_PrimaAperturaLegenda)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PrimaAperturaSceltaTemi)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_PrimaAperturaAnteprima)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PrimaAperturaTabella)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (argc >= 4 && std::strcmp(argv[1], kChild) == 0)
        return openOnce(1, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QCoreApplication app(argc, argv);
    g_folder = QCoreApplication::applicationDirPath() + "/../pendova";
    // The first start of an installation writes the default settings files: done once, in
    // a folder the clicks then copy.
    QTemporaryDir installed;
    if (!benchdata::CopyTree(g_folder, installed.path())) {
        std::fprintf(stderr, "cannot copy the program folder %s\n", qPrintable(g_folder));
        return 1;
    }
    g_folder = installed.path();
    std::string error;
    if (openInProcess(QStringLiteral("scelta"), error, false).wallMs < 0) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    std::vector<char*> args = benchdata::WithDefaultRepetitions(argc, argv, 5);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    benchdata::BoundsReporter reporter(
        {{"BM_PrimaAperturaLegenda", 30, "first click: legend editor shown"},
         {"BM_PrimaAperturaSceltaTemi", 30, "first click: layers to print shown"},
         {"BM_PrimaAperturaAnteprima", 30, "first click: print preview shown"},
         {"BM_PrimaAperturaTabella", 30, "first click: COMUNI table shown"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
