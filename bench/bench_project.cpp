// Speed of opening the default project of the shipped data: loading it into an empty map, as
// start-up does, and the whole open command on default.pdv (the pristine tables and settings
// files copied back, then the project loaded). Works on a copy of data/ in a temporary folder.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>

#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "platform/map/ShapefileReader.h"
#include "platform/win/AppPath.h"
#include "platform/win/DialogHost.h"
#include "platform/win/Memory.h"
#include "platform/win/ScriptedDialogHost.h"
#include "services/FileProgetto.h"
#include "services/FinestraPrincipale.h"
#include "services/Utility.h"
#include "support/BoundsReporter.h"
#include "support/ProgramFolder.h"

using namespace pdv;

namespace {

// A main window with a map and a legend, and commands that are always enabled.
using Window = benchdata::MainWindow;

Window* g_window = nullptr;
int g_layers = 0;

void clear() {
    while (g_window->map->Layers().Count() > 0)
        g_window->map->Layers().Remove(0);
}

void BM_CaricaProgettoDefault(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        ResetSharedState();
        map::ForgetReadShapes(); // every shape is read from its file, as at a fresh start
        state.ResumeTiming();
        CaricaProgettoDefault();
    }
    g_layers = g_window->map->Layers().Count();
    state.counters["layers"] = g_layers;
}

void BM_ApriProgettoDefault(benchmark::State& state) {
    win::ScriptedDialogHost host;
    win::ScopedDialogHost scope(host);
    const QString file = ResolveAppPath(QStringLiteral("Supporto/default.pdv"));
    for (auto _ : state) {
        state.PauseTiming();
        ResetSharedState();
        map::ForgetReadShapes();
        host.answerFile(file);
        state.ResumeTiming();
        ApriProgetto();
    }
    if (!host.failures().isEmpty() || g_window->map->Layers().Count() != g_layers)
        state.SkipWithError("the project did not open");
}

constexpr int kReps = 5;
BENCHMARK(BM_CaricaProgettoDefault)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(kReps)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ApriProgettoDefault)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(kReps)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    pdv::win::KeepFreedMemory(); // as the program does at start
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
    benchmark::Initialize(&argc, argv);
    benchdata::ProgramFolder folder;
    Window window(1600, 1000, 300);
    g_window = &window;
    benchdata::BoundsReporter reporter(
        {{"BM_CaricaProgettoDefault", 500, "load default.pdv into an empty map"},
         {"BM_ApriProgettoDefault", 500, "open command on default.pdv"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
