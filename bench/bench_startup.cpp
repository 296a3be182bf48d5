// Start-up as the user waits for it, the splash's pause left out: a fresh process of the
// program, from its launch to the main window shown with the default project drawn in the map
// and the legend. Each run is a new process (libraries loaded, Qt started, every file read),
// timed by this one from the launch to the child's word that the map is drawn; beside it, the
// CPU the child spent until then, every thread of it.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

#include "app/Main.h"
#include "app/SingleInstance.h"
#include "app/frmMain.h"
#include "platform/map/MapControl.h"
#include "support/BoundsReporter.h"
#include "support/FreshProgram.h"

namespace {

constexpr const char* kChild = "--start-once";
QString g_folder; // the program folder every start uses

// The child: the program started on `folder`; once the main window shows the default
// project drawn it says so on its output, with the CPU it spent, and leaves at once.
int startOnce(int argc, char** argv, const QString& folder) {
    const auto app = benchdata::StartProgram(argc, argv, folder);
    pdv::map::MapControl& map = *pdv::frmMain().MapMain;
    const int layers = map.Layers().Count();
    std::printf("drawn %d %.3f\n", layers, benchdata::ProcessCpuMs());
    std::fflush(stdout);
    pdv::app::RilasciaCopia(); // as the program's end does: the next start finds no lock
    std::_Exit(layers > 0 ? 0 : 2);
}

// One start in a new process; the milliseconds to the map drawn (and in `cpuMs` the CPU the
// process spent), or a negative number with `error` set.
double startProcess(const QString& self, std::string& error, double* cpuMs = nullptr) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    child.start(self, {QString::fromLatin1(kChild), g_folder});
    QByteArray out;
    while (!out.contains('\n') && child.waitForReadyRead(30000))
        out += child.readAllStandardOutput();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    child.waitForFinished(30000);
    int layers = 0;
    double cpu = 0;
    if (std::sscanf(out.constData(), "drawn %d %lf", &layers, &cpu) != 2 || layers <= 0 ||
        child.exitCode() != 0) {
        error =
            "the program did not show the default project (" + out.trimmed().toStdString() + ")";
        return -1;
    }
    if (cpuMs)
        *cpuMs = cpu;
    return ms;
}

void BM_StartupFreshProcess(benchmark::State& state) {
    const QString self = QCoreApplication::applicationFilePath();
    for (auto _ : state) {
        std::string error;
        double cpu = 0;
        const double ms = startProcess(self, error, &cpu);
        if (ms < 0) {
            benchdata::Fail(state, error.c_str());
            break;
        }
        state.SetIterationTime(ms / 1000);
        state.counters["cpu_ms"] = cpu;
    }
}
BENCHMARK(BM_StartupFreshProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (argc >= 3 && std::strcmp(argv[1], kChild) == 0)
        return startOnce(1, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString shipped = QCoreApplication::applicationDirPath() + "/../pendova";
    if (!benchdata::CopyTree(shipped, dir.path())) {
        std::fprintf(stderr, "cannot copy the program folder %s\n", qPrintable(shipped));
        return 1;
    }
    g_folder = dir.path();
    // The first start of an installation writes the default settings files; timed apart.
    std::string error;
    const double first = startProcess(QCoreApplication::applicationFilePath(), error);
    if (first < 0) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("first start of an installation (default settings written): %.0f ms\n", first);

    std::vector<char*> args = benchdata::WithDefaultRepetitions(argc, argv, 7);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    benchdata::BoundsReporter reporter(
        {{"BM_StartupFreshProcess", 1000, "start-up to the map drawn"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
