// Speed of opening the default project of the shipped data.
// - BM_ApriProgettoPrimaVolta: the open command on default.pdv as the first action of a
//   program just started (a fresh process per iteration, on its own copy of the built program
//   folder, showing the default project): from the command, the file chosen in the dialog, to
//   the map and the legend drawn anew, on the clock, the CPU of every thread beside it. The
//   shapes the start kept are dropped first, so that every shape is read from its file.
// - BM_ApriProgettoPrimaVoltaFormeInCache: the same with the shapes the start read still kept
//   (a cache: what opening the project shown costs), beside the figure above.
// - BM_CaricaProgettoDefaultACaldo: loading it into an empty map, as start-up does, every shape
//   read from its file, again and again in one process (warm: its heap and caches used).
// - BM_ApriProgettoDefaultACaldo: the whole open command on default.pdv over the project shown
//   (the pristine tables and settings files copied back, then the project loaded), every shape
//   read from its file, again and again in one process (warm).
// The warm ones work on a copy of data/ in a temporary folder.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/SingleInstance.h"
#include "app/frmMain.h"

#include "platform/base/AppPath.h"
#include "platform/base/ProfileFile.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "platform/map/ShapefileReader.h"
#include "platform/win/DialogHost.h"
#include "platform/win/QtSettings.h"
#include "platform/win/ScriptedDialogHost.h"
#include "services/FileProgetto.h"
#include "services/FinestraPrincipale.h"
#include "services/TabelleTema.h"
#include "services/Utility.h"
#include "support/BoundsReporter.h"
#include "support/FreshProgram.h"
#include "support/JoinSetup.h"
#include "support/ProgramFolder.h"

using namespace pdv;

namespace {

// A main window with a map and a legend, and commands that are always enabled.
using Window = benchdata::MainWindow;

Window* g_window = nullptr;

void clear() {
    while (g_window->map->Layers().Count() > 0)
        g_window->map->Layers().Remove(0);
}

// The layers default.pdv names, in the map's order (top first).
QStringList projectLayers() {
    const base::ProfileFile project =
        base::ProfileFile::load(ResolveAppPath(QStringLiteral("Supporto/default.pdv")));
    QStringList names;
    for (const QString& section : project.sections()) {
        const QString base = project.value(section, QStringLiteral("BASE"));
        if (!base.isEmpty())
            names.prepend(base.section('^', 1, 1));
    }
    return names;
}

// Empty when the map `m` shows every layer of the project with its shapes; what is wrong
// otherwise.
std::string checkLoaded(const QStringList& expected, const map::MapControl& m) {
    QStringList shown;
    for (int i = 0; i < m.Layers().Count(); ++i) {
        if (!m.Layers(i).geometry() || m.Layers(i).geometry()->shapeCount() == 0)
            return "layer " + m.Layers(i).Name().toStdString() + " has no shapes";
        shown << m.Layers(i).Name();
    }
    if (shown != expected)
        return "the map shows " + shown.join(',').toStdString() + " instead of " +
               expected.join(',').toStdString();
    return {};
}

// From an empty map and a fresh start's state, every shape read from its file.
void BM_CaricaProgettoDefaultACaldo(benchmark::State& state) {
    const QStringList expected = projectLayers();
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        ResetSharedState();
        map::ForgetReadShapes();
        state.ResumeTiming();
        CaricaProgettoDefault();
        state.PauseTiming();
        const std::string wrong = checkLoaded(expected, *g_window->map);
        if (!wrong.empty()) {
            benchdata::Fail(state, wrong.c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.counters["layers"] = double(expected.size());
}

// The open command as the user gives it after start-up: the default project shown, the file
// chosen in the dialog, every shape read from its file.
void BM_ApriProgettoDefaultACaldo(benchmark::State& state) {
    win::ScriptedDialogHost host;
    win::ScopedDialogHost scope(host);
    const QString file = ResolveAppPath(QStringLiteral("Supporto/default.pdv"));
    const QStringList expected = projectLayers();
    clear();
    ResetSharedState();
    RipristinaOriginali(); // as start-up does
    CaricaProgettoDefault();
    for (auto _ : state) {
        state.PauseTiming();
        ResetSharedState();
        map::ForgetReadShapes();
        host.answerFile(file);
        state.ResumeTiming();
        ApriProgetto();
        state.PauseTiming();
        std::string wrong = checkLoaded(expected, *g_window->map);
        if (wrong.empty() && !host.failures().isEmpty())
            wrong = host.failures().join(' ').toStdString();
        if (!wrong.empty()) {
            benchdata::Fail(state, wrong.c_str());
            break;
        }
        state.ResumeTiming();
    }
}

// --- the first open of a program just started ---------------------------------------------

constexpr const char* kChild = "--apri-progetto";
QString g_installed; // the built program folder, its first start done, every process copies

// The child: the program started on `folder`, idle, then the open command on default.pdv,
// the shapes read at the start dropped unless `keepShapes`. Prints "ok", the milliseconds on
// the clock and of CPU (every thread); or "errore" and why.
int openOnce(int argc, char** argv, const QString& folder, bool keepShapes) {
    const auto app = benchdata::StartProgram(argc, argv, folder);
    class frmMain& main = frmMain();
    win::ScriptedDialogHost host;
    win::SetDialogHost(&host);
    const QStringList expected = projectLayers();
    if (!keepShapes)
        map::ForgetReadShapes();
    benchdata::Settle(300);
    host.answerFile(ResolveAppPath(QStringLiteral("Supporto/default.pdv")));
    benchdata::Painted painted;
    painted.mapWidget = main.MapMain;
    painted.legendWidget = main.MapLegend1->viewport(); // where its entries are drawn
    qApp->installEventFilter(&painted);
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = benchdata::ProcessCpuMs();
    main.mnuApriProgetto->trigger();
    const bool drawn = benchdata::WaitFor([&] { return painted.map && painted.legend; }, 10000);
    const double ms = double(wall.nsecsElapsed()) / 1e6;
    const double cpu = benchdata::ProcessCpuMs() - cpu0;
    qApp->removeEventFilter(&painted);
    std::string wrong = drawn ? checkLoaded(expected, *main.MapMain)
                              : std::string("the map and the legend were not drawn within 10 s (") +
                                    (painted.map ? "map drawn" : "map not drawn") + ", " +
                                    (painted.legend ? "legend drawn" : "legend not drawn") + ") " +
                                    host.failures().join(' ').toStdString();
    if (wrong.empty() && !host.failures().isEmpty())
        wrong = host.failures().join(' ').toStdString();
    if (wrong.empty())
        std::printf("ok %.4f %.4f\n", ms, cpu);
    else
        std::printf("errore %s\n", wrong.c_str());
    std::fflush(stdout);
    app::RilasciaCopia(); // the next start finds no lock
    std::_Exit(wrong.empty() ? 0 : 2);
}

void openInProcesses(benchmark::State& state, bool keepShapes) {
    for (auto _ : state) {
        QTemporaryDir dir;
        if (!benchdata::CopyTree(g_installed, dir.path())) {
            benchdata::Fail(state, "cannot copy the program folder");
            return;
        }
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kChild), dir.path(),
                     keepShapes ? QStringLiteral("cache") : QStringLiteral("file")});
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished();
        }
        const QByteArray out = child.readAllStandardOutput().trimmed();
        const QList<QByteArray> answer = out.mid(out.lastIndexOf('\n') + 1).split(' ');
        if (answer.value(0) != "ok" || answer.size() < 3 || child.exitCode() != 0) {
            std::fprintf(stderr, "%s\n", child.readAllStandardError().constData());
            benchdata::Fail(state, ("the project was not opened: " +
                                    (out.isEmpty() ? QByteArray("no answer") : out).toStdString())
                                       .c_str());
            return;
        }
        state.SetIterationTime(answer[1].toDouble() / 1000);
        state.counters["cpu_ms"] = answer[2].toDouble();
    }
}

void BM_ApriProgettoPrimaVolta(benchmark::State& state) {
    openInProcesses(state, false);
}

void BM_ApriProgettoPrimaVoltaFormeInCache(benchmark::State& state) {
    openInProcesses(state, true);
}

BENCHMARK(BM_ApriProgettoPrimaVolta)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ApriProgettoPrimaVoltaFormeInCache)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_CaricaProgettoDefaultACaldo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ApriProgettoDefaultACaldo)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 4 && std::strcmp(argv[1], kChild) == 0)
        return openOnce(1, argv, QString::fromLocal8Bit(argv[2]),
                        std::strcmp(argv[3], "cache") == 0);
    // The built program folder, without the program itself (the child is this benchmark) or a
    // lock a running program left; its first start writes the default settings, done once.
    QTemporaryDir installed;
    {
        QCoreApplication probe(argc, argv);
        const QString shipped = QCoreApplication::applicationDirPath() + "/../pendova";
        if (!benchdata::CopyTree(shipped, installed.path(),
                                 {QStringLiteral("pendova"), QStringLiteral("pendova.lock")})) {
            std::fprintf(stderr, "cannot copy the program folder %s\n", qPrintable(shipped));
            return 1;
        }
        g_installed = installed.path();
        QProcess first;
        first.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kChild), g_installed, QStringLiteral("file")});
        if (!first.waitForFinished(120000) || first.exitCode() != 0) {
            std::fprintf(stderr, "the program did not open its project: %s\n%s\n",
                         first.readAllStandardOutput().constData(),
                         first.readAllStandardError().constData());
            return 1;
        }
    }
    QApplication app(argc, argv);
    pdv::win::ImpostaQt(); // as the program does at start
    SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
    std::vector<char*> args = benchdata::WithDefaultRepetitions(argc, argv, 5);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    benchdata::ProgramFolder folder;
    Window window(1600, 1000, 300);
    g_window = &window;
    benchdata::BoundsReporter reporter(
        {{"BM_ApriProgettoPrimaVolta", 15, "open command on default.pdv, fresh program"},
         {"BM_ApriProgettoPrimaVoltaFormeInCache", 15, "open default.pdv, fresh, shapes cached"},
         {"BM_CaricaProgettoDefaultACaldo", 15, "load default.pdv into an empty map (warm)"},
         {"BM_ApriProgettoDefaultACaldo", 15, "open command on default.pdv (warm)"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
