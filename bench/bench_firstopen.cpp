// The first click that opens a window, the first time after the program starts: a fresh
// process of the program starts on a copy of the shipped folder and shows its default
// project; once the map is drawn and the program is idle, the command is clicked and the
// CPU the process spends (every thread) is counted until the window is shown and painted.
// - BM_PrimaAperturaLegenda: "Legenda" opens the legend editor on the active layer.
// - BM_PrimaAperturaSceltaTemi: "Stampa mappa" opens the choice of the layers to print.
// - BM_PrimaAperturaAnteprima: the choice's "Stampa" opens the print preview of the map.
// - BM_PrimaAperturaTabella: "Apri tabella" opens the table window on the active layer.
// Each iteration is a new process; the figure is CPU time, which a busy machine does not
// inflate the way it does the time on the wall.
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
// drawn. Prints the milliseconds of CPU from the click to the window painted.
int openOnce(int argc, char** argv, const QString& folder, const QString& what) {
    const auto app = benchdata::StartProgram(argc, argv, folder);
    class pdv::frmMain& main = pdv::frmMain();
    if (what == QLatin1String("anteprima")) {
        // The choice of layers open, as the user has it before clicking "Stampa".
        main.mnuStampaMappa->trigger();
        if (!benchdata::WaitShown(layerChoice))
            return 3;
    }
    benchdata::Settle(300);

    rusage r0{}, r1{};
    getrusage(RUSAGE_SELF, &r0);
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
    const double cpu = benchdata::ProcessCpuMs() - before;
    if (shown && what == QLatin1String("tabella")) {
        // The rows of the active layer in the grid, not an empty window.
        const QAbstractItemModel* rows = pdv::frmDbfIfLoaded()->grdDbf->model();
        shown = rows && rows->rowCount() > 0 && !rows->index(0, 0).data().toString().isEmpty();
    }
    getrusage(RUSAGE_SELF, &r1);
    const auto ms = [](const timeval& a, const timeval& b) {
        return double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_usec - a.tv_usec) / 1e3;
    };
    // The CPU in all, then the program's own and the system's work for it (pages mapped,
    // files read), and the page faults.
    std::printf("%s %.3f %.3f %.3f %ld\n", shown ? "shown" : "missing", cpu,
                ms(r0.ru_utime, r1.ru_utime), ms(r0.ru_stime, r1.ru_stime),
                r1.ru_minflt - r0.ru_minflt);
    std::fflush(stdout);
    pdv::app::RilasciaCopia(); // the next start finds no lock
    std::_Exit(shown ? 0 : 2);
}

// One click in a new process on a fresh copy of the program folder (a first open leaves
// files behind, such as the legend's settings); the CPU milliseconds, or a negative number
// with `error` set.
double openInProcess(const QString& what, std::string& error, bool copy = true) {
    QTemporaryDir dir;
    if (copy && !benchdata::CopyTree(g_folder, dir.path())) {
        error = "cannot copy the program folder";
        return -1;
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kChild), copy ? dir.path() : g_folder, what});
    child.waitForFinished(60000);
    const QByteArray out = child.readAllStandardOutput();
    double cpu = 0;
    char word[16] = {};
    if (std::sscanf(out.constData(), "%15s %lf", word, &cpu) != 2 ||
        std::strcmp(word, "shown") != 0 || child.exitCode() != 0) {
        error = "the window was not shown (" + out.trimmed().toStdString() + ")";
        return -1;
    }
    return cpu;
}

void runClicks(benchmark::State& state, const char* what) {
    for (auto _ : state) {
        std::string error;
        const double ms = openInProcess(QString::fromLatin1(what), error);
        if (ms < 0) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(ms / 1000);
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
    if (openInProcess(QStringLiteral("scelta"), error, false) < 0) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    std::vector<char*> args = benchdata::WithDefaultRepetitions(argc, argv, 5);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    benchdata::BoundsReporter reporter(
        {{"BM_PrimaAperturaLegenda", 30, "first click: legend editor shown (CPU)"},
         {"BM_PrimaAperturaSceltaTemi", 30, "first click: layers to print shown (CPU)"},
         {"BM_PrimaAperturaAnteprima", 30, "first click: print preview shown (CPU)"},
         {"BM_PrimaAperturaTabella", 30, "first click: table window shown (CPU)"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
