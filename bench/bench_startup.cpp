// Start-up as the user waits for it, the splash's pause left out: from the start procedure
// to the main window shown with the default project drawn in the map and the legend.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "app/Main.h"
#include "app/SingleInstance.h"
#include "app/frmBanner.h"
#include "app/frmMain.h"
#include "platform/map/ShapefileReader.h"
#include "platform/win/AppPath.h"
#include "platform/win/Memory.h"
#include "platform/win/Pointer.h"
#include "services/Utility.h"

namespace {

bool copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

// One start: the splash, its timer at once, the main window loaded and shown.
double startOnce() {
    pdv::ResetSharedState();
    pdv::map::ForgetReadShapes(); // a fresh start reads every shape from its file
    QElapsedTimer t;
    t.start();
    pdv::Main();
    while (!(pdv::frmMainLoaded() && pdv::frmMain().isVisible()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    pdv::frmMain().MapMain->repaint(); // the map drawn, not only laid out
    const double ms = double(t.nsecsElapsed()) / 1e6;
    QCoreApplication::processEvents();
    pdv::Unload_frmBanner();
    pdv::Unload_frmMain();
    pdv::app::RilasciaCopia();
    pdv::win::SetDefaultPointer();
    return ms;
}

void BM_Startup(benchmark::State& state) {
    double total = 0;
    long runs = 0;
    for (auto _ : state) {
        const double ms = startOnce();
        state.SetIterationTime(ms / 1000);
        total += ms;
        ++runs;
    }
    const double mean = runs ? total / runs : 0;
    state.counters["ms"] = mean;
    std::printf("start-up without the splash wait: %.0f ms (bound 1000 ms, %.2f of it)\n", mean,
                mean / 1000);
}
BENCHMARK(BM_Startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    pdv::win::KeepFreedMemory(); // as the program does at start
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    pdv::SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
    QTemporaryDir dir;
    const QString shipped = QCoreApplication::applicationDirPath() + "/../pendova";
    if (!copyTree(shipped, dir.path())) {
        std::fprintf(stderr, "cannot copy the program folder %s\n", qPrintable(shipped));
        return 1;
    }
    pdv::SetAppPathForTests(dir.path());
    pdv::frmBanner::setDelayForTests(0);
    pdv::app::SetEndProgramHandler([] {});
    // The first start of an installation writes the default settings files; time it apart.
    std::printf("first start (default settings files written): %.0f ms\n", startOnce());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
