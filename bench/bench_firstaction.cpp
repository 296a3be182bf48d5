// The first time a user does what the table window offers, in a program just started: the
// warm benchmarks (bench_tables, bench_join, bench_tablerows) time the same work in a process
// that has done it before, on a heap already touched, and a user's first action costs more.
// Each figure here is the median over fresh processes, each started on its own copy of the
// shipped program folder, showing the default project with the municipalities made visible
// and active in the legend, as a user does first. Timed, on the clock and in CPU (every
// thread of the process), from the command to its result drawn:
// - BM_PrimaAzioneApriTabella: "Apri tabella" until the window shows the 7,904 rows.
// - BM_PrimaAzioneFiltro: the filter window's "Esegui" on a condition keeping half of them,
//   the table window opened before, until the grid shows the kept rows.
// - BM_PrimaAzioneEsporta: the tool bar's export to a new dBase file, its name given, until
//   the file is written and the message says so.
// - BM_PrimaAzioneFine*: the link wizard's "Fine" at step 3, the codes paired, until the
//   joined table, the map and the legend are drawn.
// - BM_PrimaAzione8x*: the export and "Fine" again on a program folder whose municipalities
//   are 8 times as many (every record and shape of comuni repeated 8 times, 63,232 rows):
//   bound by 9 times the median of the same action on the shipped table, and the memory the
//   action takes (the process's peak resident memory over what it held before the command),
//   beyond what the same action takes on the shipped table, by twice the bytes the table grew.
// A benchmark fails when its median on the clock exceeds its bound.
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/resource.h>

#include "app/SingleInstance.h"
#include "app/frmMain.h"
#include "links/ListMdb.h"
#include "platform/base/AppPath.h"
#include "platform/data/Database.h"
#include "platform/map/MapControl.h"
#include "platform/win/ScriptedDialogHost.h"
#include "services/GestioneJoin.h"
#include "services/IniTema.h"
#include "services/Utility.h"
#include "support/BoundsReporter.h"
#include "support/FreshProgram.h"
#include "support/JoinSetup.h"
#include "support/MunicipalTable.h"
#include "support/TableWindow.h"
#include "tables/frmDbf.h"
#include "tables/queryDbf.h"

namespace {

constexpr const char* kChild = "--prima-azione";
constexpr int kProcesses = 7;
constexpr int kTimes = 8; // the larger table: the municipalities this many times over
QString g_folder;         // the installed program folder each process copies
QString g_folder8;        // the same with the municipalities kTimes over
qint64 g_addedBytes = 0;  // the bytes the table grew by in g_folder8
QString g_sources;        // the outside tables the wizard links

// --- the child: one action in a fresh program -------------------------------------------------

QWidget* tableWindow() {
    return pdv::frmDbfIfLoaded();
}

struct Outcome {
    bool ok = false;
    QString why; // what went wrong, when not ok
};

// The outside table's fields in the joined table, and every one of the `rows` municipalities
// with its row.
Outcome joinedTableShown(class pdv::frmDbf* shown, int rows) {
    const pdv::data::Recordset* rs = shown ? shown->dataDbf->Recordset() : nullptr;
    if (!shown || !shown->isVisible() || !rs)
        return {false, "no table window after Fine"};
    QStringList columns;
    for (int c = 0; c < shown->grdDbf->ColumnCount(); ++c)
        columns << shown->grdDbf->Columns(c).DataField().toUpper();
    for (const char* field : {"PRO_COM", "LABEL", "DENOM", "ABITANTI", "RAPPORTO"})
        if (!columns.contains(QLatin1String(field)))
            return {false, "the joined table lacks " + QString::fromLatin1(field) + ": " +
                               columns.join(',')};
    if (rs->recordCount() != rows || benchdata::JoinedRows(*rs) != rows)
        return {false, QStringLiteral("%1 rows, %2 joined")
                           .arg(rs->recordCount())
                           .arg(benchdata::JoinedRows(*rs))};
    if (!pdv::EsisteJoin(QStringLiteral("comuni")))
        return {false, "no link recorded for the municipalities"};
    return {true, {}};
}

// The exported file holds every row and field of the municipalities, and the user is told.
Outcome exported(const QString& folder, const pdv::win::ScriptedDialogHost& dialogs) {
    const auto out = pdv::data::Database::open(folder, "dBase IV", true)
                         ->openRecordset("SELECT * FROM esportati");
    const auto source = pdv::data::Database::open(pdv::AppPath() + "/Italia", "dBase IV", true)
                            ->openRecordset("SELECT * FROM comuni");
    if (out.recordCount() != source.recordCount() || out.fieldCount() != source.fieldCount())
        return {false, QStringLiteral("the export has %1 rows of %2 fields")
                           .arg(out.recordCount())
                           .arg(out.fieldCount())};
    if (dialogs.calls().isEmpty() ||
        !dialogs.calls().back().text.startsWith(QLatin1String("File esportato con successo")))
        return {false, "the user was not told of the export"};
    return {true, {}};
}

// The timed action, apart so that a profiler can be pointed at it
// (valgrind --tool=callgrind --toggle-collect='*timedAction*' bench_firstaction --prima-azione
// ...). False when its result was not drawn within 10 s.
[[gnu::noinline]] bool timedAction(const QString& what, class pdv::frmMain& main,
                                   class pdv::frmDbf* table, class pdv::queryDbf* filter,
                                   pdv::ListMdb* wizard, const benchdata::Painted& painted) {
    if (what == QLatin1String("tabella")) {
        main.mnuApriTabella->trigger();
        return benchdata::WaitShown(tableWindow);
    }
    if (what == QLatin1String("filtro")) {
        filter->cmd_esegui->click();
        table->grdDbf->viewport()->repaint();
        QCoreApplication::processEvents();
        return true;
    }
    if (what == QLatin1String("esporta")) {
        table->ToolbarDbf->click(QStringLiteral("Export"));
        QCoreApplication::processEvents();
        return true;
    }
    wizard->Command4->click();
    return benchdata::WaitFor([&] { return painted.all(); }, 10000);
}

// The child: the program started on `folder`, whose table holds `rows` municipalities, made
// active, the state before `what` prepared untimed, then `what` timed. Prints "ok", the
// milliseconds on the clock and of CPU, the page faults and the bytes of memory the action
// took over what the process held before it; or "errore" and why.
int actOnce(int argc, char** argv, const QString& folder, const QString& what,
            const QString& sources, int rows) {
    const auto app = benchdata::StartProgram(argc, argv, folder);
    pdv::win::ScriptedDialogHost dialogs;
    pdv::win::SetDialogHost(&dialogs);
    // The settings file's fixed wait after a link only makes the user wait, as the splash
    // does: it is left out, the work around it is timed.
    pdv::ImpostaAttesaJoinMs(0);
    class pdv::frmMain& main = pdv::frmMain();
    const auto fail = [](const QString& why) {
        std::printf("errore %s\n", why.toUtf8().constData());
        std::fflush(stdout);
        pdv::app::RilasciaCopia();
        std::_Exit(2);
    };
    if (!benchdata::MakeComuniActive(main))
        fail("the municipalities could not be made the active layer");
    benchdata::Settle(300);

    class pdv::frmDbf* table = nullptr;
    class pdv::queryDbf* filter = nullptr;
    pdv::ListMdb* wizard = nullptr;
    // In the program folder's copy, which the benchmark removes: the child ends without
    // cleaning up.
    const QString out = folder + "/esportazione";
    QDir().mkpath(out);
    if (what != QLatin1String("tabella")) {
        main.mnuApriTabella->trigger();
        table = pdv::frmDbfIfLoaded();
        if (!benchdata::WaitShown(tableWindow) || !table ||
            !benchdata::ShowsTheMunicipalities(*table, rows))
            fail("the table window did not show the municipalities");
    }
    if (what == QLatin1String("filtro")) {
        table->ToolbarDbf->click(QStringLiteral("query"));
        filter = &pdv::queryDbf();
        if (!filter->isVisible())
            fail("the filter window is not shown");
        filter->txt_query->setText(QString::fromLatin1(benchdata::kHalfFilter));
    } else if (what == QLatin1String("esporta")) {
        dialogs.answerFile(out + "/esportati.dbf").answerMsgBox(pdv::win::MsgBoxResult::Ok);
    } else if (what.startsWith(QLatin1String("fine"))) {
        const bool dbase = what == QLatin1String("fine-dbase");
        table->ToolbarDbf->click(QStringLiteral("join"));
        wizard = pdv::ListMdbIfLoaded();
        if (!wizard)
            fail("the link wizard is not shown");
        (dbase ? wizard->rb_Dbase_3 : wizard->rb_Text)->setChecked(true);
        dialogs.answerFile(sources + (dbase ? "/fonte.dbf" : "/fonte.txt"));
        wizard->cmd_avanti->click();
        wizard->cmd_avanti->click();
        wizard->Combo_Ext->setCurrentIndex(wizard->Combo_Ext->findText(QStringLiteral("CODICE")));
        wizard->cboJoin->setCurrentIndex(
            wizard->cboJoin->findText(QStringLiteral("Codice ISTAT del comune")));
        if (wizard->bytPasso != 3 || wizard->Combo_Ext->currentIndex() < 0 ||
            wizard->cboJoin->currentIndex() < 0)
            fail("the wizard did not reach step 3 with the codes paired");
    }
    benchdata::Settle(300);

    benchdata::Painted painted;
    painted.mapWidget = main.MapMain;
    painted.legendWidget = main.MapLegend1->viewport(); // where its entries are drawn
    qApp->installEventFilter(&painted);
    // Without the kernel's peak, the memory the action took would be a figure of nothing.
    if (!benchdata::ResetPeakMemory())
        fail("the kernel does not report the process's peak memory");
    const qint64 held = benchdata::ResidentBytes();
    rusage r0{}, r1{};
    getrusage(RUSAGE_SELF, &r0);
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = benchdata::ProcessCpuMs();
    Outcome outcome{timedAction(what, main, table, filter, wizard, painted), {}};
    const qint64 wallNs = wall.nsecsElapsed();
    const double cpu = benchdata::ProcessCpuMs() - cpu0;
    getrusage(RUSAGE_SELF, &r1);
    const qint64 taken = benchdata::PeakResidentBytes() - held;
    qApp->removeEventFilter(&painted);

    if (!outcome.ok)
        fail("the result was not drawn within 10 s");
    if (!dialogs.failures().isEmpty())
        fail("unexpected dialog: " + dialogs.failures().join("; "));
    if (what == QLatin1String("tabella")) {
        table = pdv::frmDbfIfLoaded();
        if (!table || !benchdata::ShowsTheMunicipalities(*table, rows))
            fail("the table window did not show the municipalities");
    } else if (what == QLatin1String("filtro")) {
        if (!benchdata::FilterKeptHalf(*table))
            fail("the filter did not keep about half the rows");
    } else if (what == QLatin1String("esporta")) {
        outcome = exported(out, dialogs);
    } else {
        outcome = joinedTableShown(pdv::frmDbfIfLoaded(), rows);
    }
    if (!outcome.ok)
        fail(outcome.why);
    std::printf("ok %.3f %.3f %ld %lld\n", double(wallNs) / 1e6, cpu, r1.ru_minflt - r0.ru_minflt,
                static_cast<long long>(taken));
    std::fflush(stdout);
    pdv::app::RilasciaCopia(); // the next start finds no lock
    std::_Exit(0);
}

// --- the parent: the median over fresh processes -------------------------------------------

struct Figure {
    double wallMs = 0, cpuMs = 0, faults = 0, memoryBytes = 0;
};

// One action in a new process on a fresh copy of the program folder, the shipped table's or
// the one kTimes as large.
bool actInProcess(const QString& what, int times, Figure& figure, std::string& error) {
    QTemporaryDir dir;
    if (!benchdata::CopyTree(times == 1 ? g_folder : g_folder8, dir.path())) {
        error = "cannot copy the program folder";
        return false;
    }
    // The program's warnings (the offscreen platform's, mostly) are shown only when it fails.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kChild), dir.path(), what, g_sources,
                 QString::number(benchdata::kMunicipalities * times)});
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        error = "the program did not end within 2 minutes";
        return false;
    }
    const QByteArray answer = child.readAllStandardOutput().trimmed();
    const QByteArray last = answer.mid(answer.lastIndexOf('\n') + 1);
    char word[8] = {};
    long faults = 0;
    long long memory = 0;
    if (std::sscanf(last.constData(), "%7s %lf %lf %ld %lld", word, &figure.wallMs, &figure.cpuMs,
                    &faults, &memory) != 5 ||
        std::strcmp(word, "ok") != 0 || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        std::fprintf(stderr, "%s\n", child.readAllStandardError().constData());
        error =
            "the action failed: " + (last.isEmpty() ? QByteArray("no answer") : last).toStdString();
        return false;
    }
    figure.faults = double(faults);
    figure.memoryBytes = double(memory);
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The medians of an action over kProcesses fresh processes.
struct Medians {
    double wallMs = 0, wallMaxMs = 0, cpuMs = 0, faults = 0, memoryBytes = 0;
};

bool measure(const char* what, int times, Medians& m, std::string& error) {
    std::vector<double> wall, cpu, faults, memory;
    for (int i = 0; i < kProcesses; ++i) {
        Figure f;
        if (!actInProcess(QString::fromLatin1(what), times, f, error))
            return false;
        wall.push_back(f.wallMs);
        cpu.push_back(f.cpuMs);
        faults.push_back(f.faults);
        memory.push_back(f.memoryBytes);
    }
    m = {median(wall), *std::max_element(wall.begin(), wall.end()), median(cpu), median(faults),
         median(memory)};
    return true;
}

// The shipped table's medians of each action, for the larger table's bounds.
std::map<std::string, Medians> g_shipped;

void report(benchmark::State& state, const Medians& m) {
    state.SetIterationTime(m.wallMs / 1000);
    state.counters["cpu_ms"] = m.cpuMs;
    state.counters["wall_max_ms"] = m.wallMaxMs;
    state.counters["page_faults"] = m.faults;
    state.counters["memory_MB"] = m.memoryBytes / 1048576;
    state.counters["processes"] = kProcesses;
}

void firstAction(benchmark::State& state, const char* what, double boundMs) {
    for (auto _ : state) {
        Medians m;
        std::string error;
        if (!measure(what, 1, m, error)) {
            benchdata::Fail(state, error.c_str());
            return;
        }
        g_shipped[what] = m;
        report(state, m);
        if (m.wallMs > boundMs) {
            const std::string over =
                "median " + std::to_string(m.wallMs) + " ms on the clock, over the bound of " +
                std::to_string(boundMs) + " ms (CPU " + std::to_string(m.cpuMs) + " ms)";
            benchdata::Fail(state, over.c_str());
        }
    }
}

// The action on the table kTimes as large, beside the same on the shipped table (measured
// here when its own benchmark did not run).
void largerTable(benchmark::State& state, const char* what) {
    for (auto _ : state) {
        std::string error;
        if (!g_shipped.count(what)) {
            Medians shipped;
            if (!measure(what, 1, shipped, error)) {
                benchdata::Fail(state, error.c_str());
                return;
            }
            g_shipped[what] = shipped;
        }
        const Medians& one = g_shipped[what];
        Medians m;
        if (!measure(what, kTimes, m, error)) {
            benchdata::Fail(state, error.c_str());
            return;
        }
        report(state, m);
        const double boundMs = (kTimes + 1) * one.wallMs;
        const double moreMemory = m.memoryBytes - one.memoryBytes;
        const double memoryBound = 2.0 * double(g_addedBytes);
        state.counters["bound_ms"] = boundMs;
        state.counters["shipped_ms"] = one.wallMs;
        state.counters["more_memory_MB"] = moreMemory / 1048576;
        state.counters["memory_bound_MB"] = memoryBound / 1048576;
        // Over either bound, the reporter's lines say so and the run fails.
    }
}

// The larger table's figures against their bounds, which come from the run itself.
class Reporter : public benchdata::BoundsReporter {
public:
    using BoundsReporter::BoundsReporter;

protected:
    void reportOther(const Run& run) override {
        const auto bound = run.counters.find("bound_ms");
        if (bound == run.counters.end())
            return;
        const auto counter = [&](const char* name) { return double(run.counters.at(name)); };
        const double wall =
            run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMillisecond ? 1.0 : 0.001);
        const double more = counter("more_memory_MB"), limit = counter("memory_bound_MB");
        if (wall > bound->second || more > limit)
            markFailed();
        const bool fine = run.benchmark_name().find("Fine") != std::string::npos;
        addLine(QString::asprintf(
            "%-36s median %8.3f ms on the clock (%.3f ms of CPU)  (bound %d x %.3f ms = %.3f "
            "ms)  %s",
            fine ? "first, 8x: Fine, dBase, table shown" : "first, 8x: export of 63,232 rows", wall,
            counter("cpu_ms"), kTimes + 1, counter("shipped_ms"), double(bound->second),
            wall <= bound->second ? "OK" : "OVER"));
        addLine(QString::asprintf("%-36s %8.3f MB more than with 7,904 rows  (bound %.3f MB, "
                                  "twice the table's growth)  %s",
                                  fine ? "first, 8x: Fine, memory" : "first, 8x: export, memory",
                                  more, limit, more <= limit ? "OK" : "OVER"));
    }
};

// Bounds on the clock, what the user waits for.
constexpr double kBoundTable = 30, kBoundFilter = 30, kBoundExport = 60, kBoundFine = 60;

void BM_PrimaAzioneApriTabella(benchmark::State& state) {
    firstAction(state, "tabella", kBoundTable);
}
void BM_PrimaAzioneFiltro(benchmark::State& state) {
    firstAction(state, "filtro", kBoundFilter);
}
void BM_PrimaAzioneEsporta(benchmark::State& state) {
    firstAction(state, "esporta", kBoundExport);
}
void BM_PrimaAzioneFineDbase(benchmark::State& state) {
    firstAction(state, "fine-dbase", kBoundFine);
}
void BM_PrimaAzioneFineTesto(benchmark::State& state) {
    firstAction(state, "fine-testo", kBoundFine);
}
void BM_PrimaAzione8xEsporta(benchmark::State& state) {
    largerTable(state, "esporta");
}
void BM_PrimaAzione8xFineDbase(benchmark::State& state) {
    largerTable(state, "fine-dbase");
}
#define FIRST_ACTION(name)                                                                         \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1)
FIRST_ACTION(BM_PrimaAzioneApriTabella);
FIRST_ACTION(BM_PrimaAzioneFiltro);
FIRST_ACTION(BM_PrimaAzioneEsporta);
FIRST_ACTION(BM_PrimaAzioneFineDbase);
FIRST_ACTION(BM_PrimaAzioneFineTesto);
FIRST_ACTION(BM_PrimaAzione8xEsporta);
FIRST_ACTION(BM_PrimaAzione8xFineDbase);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (argc >= 6 && std::strcmp(argv[1], kChild) == 0)
        return actOnce(1, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QString::fromLocal8Bit(argv[4]), std::atoi(argv[5]));

    QCoreApplication app(argc, argv);
    // The program folder the build makes, without the program itself (the child is this
    // benchmark) or a lock a running program left.
    const QString shipped = QCoreApplication::applicationDirPath() + "/../pendova";
    const QStringList leaveOut{QStringLiteral("pendova"), QStringLiteral("pendova.lock")};
    // The first start of an installation writes the default settings files: done once, in a
    // folder each process then copies.
    QTemporaryDir installed, sources, larger;
    if (!benchdata::CopyTree(shipped, installed.path(), leaveOut)) {
        std::fprintf(stderr, "cannot copy the program folder %s\n", qPrintable(shipped));
        return 1;
    }
    g_folder = installed.path();
    g_sources = sources.path();
    benchdata::WriteOutsideSources(g_folder, g_sources);
    {
        QProcess first;
        first.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kChild), g_folder, QStringLiteral("tabella"), g_sources,
                     QString::number(benchdata::kMunicipalities)});
        if (!first.waitForFinished(120000) || first.exitCode() != 0) {
            std::fprintf(stderr, "the program did not start: %s\n%s\n",
                         first.readAllStandardOutput().constData(),
                         first.readAllStandardError().constData());
            return 1;
        }
    }
    // The installed folder with the municipalities kTimes over.
    if (!benchdata::CopyTree(g_folder, larger.path())) {
        std::fprintf(stderr, "cannot copy the program folder %s\n", qPrintable(g_folder));
        return 1;
    }
    g_folder8 = larger.path();
    g_addedBytes = benchdata::RepeatMunicipalities(g_folder8, kTimes);

    benchmark::Initialize(&argc, argv);
    Reporter reporter(
        {{"BM_PrimaAzioneApriTabella", kBoundTable, "first: table window, 7,904 rows"},
         {"BM_PrimaAzioneFiltro", kBoundFilter, "first: filter keeping half the rows"},
         {"BM_PrimaAzioneEsporta", kBoundExport, "first: export of 7,904 rows"},
         {"BM_PrimaAzioneFineDbase", kBoundFine, "first: Fine, dBase, table shown"},
         {"BM_PrimaAzioneFineTesto", kBoundFine, "first: Fine, text, table shown"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
