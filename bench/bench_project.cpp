// Speed of opening the default project of the shipped data cold, every shape read from its
// file: loading it into an empty map, as start-up does, and the whole open command on
// default.pdv over the project shown (the pristine tables and settings files copied back,
// then the project loaded). Works on a copy of data/ in a temporary folder.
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
#include "platform/base/AppPath.h"
#include "platform/win/DialogHost.h"
#include "platform/base/ProfileFile.h"
#include "platform/win/QtSettings.h"
#include "platform/win/ScriptedDialogHost.h"
#include "services/FileProgetto.h"
#include "services/FinestraPrincipale.h"
#include "services/TabelleTema.h"
#include "services/Utility.h"
#include "support/BoundsReporter.h"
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

// Empty when the map shows every layer of the project with its shapes; what is wrong otherwise.
std::string checkLoaded(const QStringList& expected) {
    const map::MapControl& m = *g_window->map;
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
void BM_CaricaProgettoDefault(benchmark::State& state) {
    const QStringList expected = projectLayers();
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        ResetSharedState();
        map::ForgetReadShapes();
        state.ResumeTiming();
        CaricaProgettoDefault();
        state.PauseTiming();
        const std::string wrong = checkLoaded(expected);
        if (!wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.counters["layers"] = double(expected.size());
}

// The open command as the user gives it after start-up: the default project shown, the file
// chosen in the dialog, every shape read from its file.
void BM_ApriProgettoDefault(benchmark::State& state) {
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
        std::string wrong = checkLoaded(expected);
        if (wrong.empty() && !host.failures().isEmpty())
            wrong = host.failures().join(' ').toStdString();
        if (!wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            break;
        }
        state.ResumeTiming();
    }
}

BENCHMARK(BM_CaricaProgettoDefault)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ApriProgettoDefault)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
        {{"BM_CaricaProgettoDefault", 15, "load default.pdv into an empty map"},
         {"BM_ApriProgettoDefault", 15, "open command on default.pdv"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
