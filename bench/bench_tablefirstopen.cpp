// The table window opened by a click for the first time after the program started: each run
// is a new process of the program, started on the shipped program folder (splash pause left
// out) and left to settle with its default project drawn; then the tool bar's "Accesso alla
// tabella" is pressed and the event queue runs until the window's grid has painted its rows.
// The figure is the CPU the process spends from the click to that paint (every thread: what
// the user's machine pays), as a running program spends it the first time: fonts, styles,
// icons, the support database and the table's file are all met for the first time there.
// The wall time of the same stretch is given beside it.
// To see where that CPU goes, run one child by hand (--open-table-once <program folder>):
// under valgrind --tool=callgrind --instr-atstart=no only the open is counted, and with
// PENDOVA_BENCH_DETAIL set the child prints its user and system CPU and page faults and
// marks the stretch for strace with two access() calls.
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else // without valgrind's headers a profile counts the whole child
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "app/Main.h"
#include "app/SingleInstance.h"
#include "app/frmBanner.h"
#include "app/frmMain.h"
#include "platform/map/MapControl.h"
#include "platform/win/AppPath.h"
#include "platform/win/Memory.h"
#include "platform/win/ToolBar.h"
#include "services/Utility.h"
#include "support/BoundsReporter.h"
#include "tables/frmDbf.h"

namespace {

constexpr const char* kChild = "--open-table-once";
QString g_folder; // the program folder every start uses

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

// User and system CPU of the process, in milliseconds.
void userSystemMs(double& user, double& system) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    user = double(u.ru_utime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec) / 1e3;
    system = double(u.ru_stime.tv_sec) * 1e3 + double(u.ru_stime.tv_usec) / 1e3;
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Counts the paints of a widget.
class PaintWatch : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The child: the program started on `folder`, settled with its default project drawn; then
// the click, timed to the grid's first paint. Prints "opened <cpu ms> <wall ms> <rows>".
int openOnce(int argc, char** argv, const QString& folder) {
    pdv::win::KeepFreedMemory(); // as the program does at start
    QApplication app(argc, argv);
    pdv::SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
    pdv::SetAppPathForTests(folder);
    pdv::frmBanner::setDelayForTests(0);
    pdv::app::SetEndProgramHandler([] {});
    pdv::Main();
    while (!(pdv::frmMainLoaded() && pdv::frmMain().isVisible()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    class pdv::frmMain& main = pdv::frmMain();
    main.MapMain->repaint();
    // The user looks at the map before clicking: whatever the start left queued has run.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    PaintWatch watch;
    double user0 = 0, system0 = 0;
    userSystemMs(user0, system0);
    const long faults0 = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return u.ru_minflt + u.ru_majflt;
    }();
    const double cpu0 = processCpuMs();
    QElapsedTimer wall;
    wall.start();
    CALLGRIND_START_INSTRUMENTATION; // a profile of the child counts the open only
    if (qEnvironmentVariableIsSet("PENDOVA_BENCH_DETAIL"))
        ::access("/pendova-click-start", F_OK); // a mark for strace
    main.tolMain->click(QStringLiteral("dbf"));
    QPointer<class pdv::frmDbf> table = pdv::frmDbfIfLoaded();
    if (table)
        table->grdDbf->viewport()->installEventFilter(&watch);
    while (table && watch.paints == 0 && wall.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double cpu = processCpuMs() - cpu0;
    CALLGRIND_STOP_INSTRUMENTATION;
    if (qEnvironmentVariableIsSet("PENDOVA_BENCH_DETAIL"))
        ::access("/pendova-click-end", F_OK);
    double user1 = 0, system1 = 0;
    userSystemMs(user1, system1);
    if (qEnvironmentVariableIsSet("PENDOVA_BENCH_DETAIL")) {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        std::fprintf(stderr, "user %.1f ms, system %.1f ms, page faults %ld\n", user1 - user0,
                     system1 - system0, u.ru_minflt + u.ru_majflt - faults0);
    }
    const double ms = double(wall.nsecsElapsed()) / 1e6;

    int rows = -1;
    if (table && table->isVisible() && watch.paints > 0 && table->grdDbf->model() &&
        !table->grdDbf->model()->index(0, 0).data().toString().isEmpty())
        rows = table->grdDbf->model()->rowCount();
    std::printf("opened %.3f %.3f %d\n", cpu, ms, rows);
    std::fflush(stdout);
    pdv::app::RilasciaCopia(); // as the program's end does: the next start finds no lock
    std::_Exit(rows > 0 ? 0 : 2);
}

// One start and click in a new process: the CPU and wall milliseconds of the open, or a
// negative CPU with `error` set.
double openInProcess(const QString& self, double& wallMs, std::string& error) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QString::fromLatin1(kChild), g_folder});
    QByteArray out;
    while (!out.contains('\n') && child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    child.waitForFinished(30000);
    double cpu = 0;
    int rows = 0;
    if (std::sscanf(out.constData(), "opened %lf %lf %d", &cpu, &wallMs, &rows) != 3 ||
        rows <= 0 || child.exitCode() != 0) {
        error = "the table window did not show the active layer's rows (" +
                out.trimmed().toStdString() + ")";
        return -1;
    }
    return cpu;
}

void BM_ApriTabellaPrimaVolta(benchmark::State& state) {
    const QString self = QCoreApplication::applicationFilePath();
    double wall = 0;
    for (auto _ : state) {
        std::string error;
        double wallMs = 0;
        const double cpu = openInProcess(self, wallMs, error);
        if (cpu < 0) {
            state.SkipWithError(error.c_str());
            break;
        }
        wall += wallMs;
        state.SetIterationTime(cpu / 1000);
    }
    if (state.iterations() > 0)
        state.counters["wall_ms"] = wall / double(state.iterations());
}
BENCHMARK(BM_ApriTabellaPrimaVolta)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (argc >= 3 && std::strcmp(argv[1], kChild) == 0)
        return openOnce(1, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString shipped = QCoreApplication::applicationDirPath() + "/../pendova";
    if (!copyTree(shipped, dir.path())) {
        std::fprintf(stderr, "cannot copy the program folder %s\n", qPrintable(shipped));
        return 1;
    }
    g_folder = dir.path();
    // The first start of an installation writes its default settings files: not timed.
    {
        std::string error;
        double wallMs = 0;
        if (openInProcess(QCoreApplication::applicationFilePath(), wallMs, error) < 0) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }

    std::vector<char*> args = benchdata::WithDefaultRepetitions(argc, argv, 7);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    benchdata::BoundsReporter reporter(
        {{"BM_ApriTabellaPrimaVolta", 30,
          "first open of the table window after the start, CPU from the click to the rows"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
