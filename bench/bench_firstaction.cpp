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
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

#include "app/SingleInstance.h"
#include "app/frmMain.h"
#include "links/ListMdb.h"
#include "platform/data/Database.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppPath.h"
#include "platform/win/ScriptedDialogHost.h"
#include "services/DatabaseAppoggio.h"
#include "services/GestioneJoin.h"
#include "services/IniTema.h"
#include "services/Legenda.h"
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
QString g_folder;  // the installed program folder each process copies
QString g_sources; // the outside tables the wizard links

// --- the child: one action in a fresh program -------------------------------------------------

QWidget* tableWindow() {
    return pdv::frmDbfIfLoaded();
}

// Clicks the municipalities' check box on (when off) and their caption in the legend, as a
// user makes them the active layer. False when the program did not follow.
bool makeComuniActive(class pdv::frmMain& main) {
    pdv::legend::LegendControl& legend = *main.MapLegend1;
    for (int i = 0; i < legend.entryCount(); ++i) {
        if (pdv::NomeTemaOriginale(legend.EntryCaption(i), pdv::DatabaseAppoggio::Percorso())
                .compare(QLatin1String("comuni"), Qt::CaseInsensitive) != 0)
            continue;
        if (!legend.EntryVisible(i))
            QTest::mouseClick(legend.viewport(), Qt::LeftButton, {},
                              legend.checkBoxRect(i).center());
        QTest::mouseClick(legend.viewport(), Qt::LeftButton, {}, legend.captionRect(i).center());
        return pdv::Legenda::get().TemaAttivo.compare(QLatin1String("comuni"),
                                                      Qt::CaseInsensitive) == 0 &&
               main.MapMain->Layers(QStringLiteral("comuni")).Visible();
    }
    return false;
}

struct Outcome {
    bool ok = false;
    QString why; // what went wrong, when not ok
};

// The outside table's fields in the joined table, and every municipality with its row.
Outcome joinedTableShown(class pdv::frmDbf* shown) {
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
    if (rs->recordCount() != benchdata::kMunicipalities ||
        benchdata::JoinedRows(*rs) != benchdata::kMunicipalities)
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

// The child: the program started on `folder`, the municipalities active, the state before
// `what` prepared untimed, then `what` timed. Prints "ok", the milliseconds on the clock and
// of CPU and the page faults, or "errore" and why.
int actOnce(int argc, char** argv, const QString& folder, const QString& what,
            const QString& sources) {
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
    if (!makeComuniActive(main))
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
            !benchdata::ShowsTheMunicipalities(*table))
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
    painted.legendWidget = main.MapLegend1;
    qApp->installEventFilter(&painted);
    rusage r0{}, r1{};
    getrusage(RUSAGE_SELF, &r0);
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = benchdata::ProcessCpuMs();
    Outcome outcome{timedAction(what, main, table, filter, wizard, painted), {}};
    const qint64 wallNs = wall.nsecsElapsed();
    const double cpu = benchdata::ProcessCpuMs() - cpu0;
    getrusage(RUSAGE_SELF, &r1);
    qApp->removeEventFilter(&painted);

    if (!outcome.ok)
        fail("the result was not drawn within 10 s");
    if (!dialogs.failures().isEmpty())
        fail("unexpected dialog: " + dialogs.failures().join("; "));
    if (what == QLatin1String("tabella")) {
        table = pdv::frmDbfIfLoaded();
        if (!table || !benchdata::ShowsTheMunicipalities(*table))
            fail("the table window did not show the municipalities");
    } else if (what == QLatin1String("filtro")) {
        if (!benchdata::FilterKeptHalf(*table))
            fail("the filter did not keep about half the rows");
    } else if (what == QLatin1String("esporta")) {
        outcome = exported(out, dialogs);
    } else {
        outcome = joinedTableShown(pdv::frmDbfIfLoaded());
    }
    if (!outcome.ok)
        fail(outcome.why);
    std::printf("ok %.3f %.3f %ld\n", double(wallNs) / 1e6, cpu, r1.ru_minflt - r0.ru_minflt);
    std::fflush(stdout);
    pdv::app::RilasciaCopia(); // the next start finds no lock
    std::_Exit(0);
}

// --- the parent: the median over fresh processes -------------------------------------------

struct Figure {
    double wallMs = 0, cpuMs = 0, faults = 0;
};

// One action in a new process on a fresh copy of the program folder.
bool actInProcess(const QString& what, Figure& figure, std::string& error) {
    QTemporaryDir dir;
    if (!benchdata::CopyTree(g_folder, dir.path())) {
        error = "cannot copy the program folder";
        return false;
    }
    // The program's warnings (the offscreen platform's, mostly) are shown only when it fails.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kChild), dir.path(), what, g_sources});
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
    if (std::sscanf(last.constData(), "%7s %lf %lf %ld", word, &figure.wallMs, &figure.cpuMs,
                    &faults) != 4 ||
        std::strcmp(word, "ok") != 0 || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        std::fprintf(stderr, "%s\n", child.readAllStandardError().constData());
        error =
            "the action failed: " + (last.isEmpty() ? QByteArray("no answer") : last).toStdString();
        return false;
    }
    figure.faults = double(faults);
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void firstAction(benchmark::State& state, const char* what, double boundMs) {
    for (auto _ : state) {
        std::vector<double> wall, cpu, faults;
        for (int i = 0; i < kProcesses; ++i) {
            Figure f;
            std::string error;
            if (!actInProcess(QString::fromLatin1(what), f, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            wall.push_back(f.wallMs);
            cpu.push_back(f.cpuMs);
            faults.push_back(f.faults);
        }
        const double wallMs = median(wall);
        state.SetIterationTime(wallMs / 1000);
        state.counters["cpu_ms"] = median(cpu);
        state.counters["wall_max_ms"] = *std::max_element(wall.begin(), wall.end());
        state.counters["page_faults"] = median(faults);
        state.counters["processes"] = kProcesses;
        if (wallMs > boundMs) {
            const std::string over =
                "median " + std::to_string(wallMs) + " ms on the clock, over the bound of " +
                std::to_string(boundMs) + " ms (CPU " + std::to_string(median(cpu)) + " ms)";
            state.SkipWithError(over.c_str());
        }
    }
}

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
#define FIRST_ACTION(name)                                                                         \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1)
FIRST_ACTION(BM_PrimaAzioneApriTabella);
FIRST_ACTION(BM_PrimaAzioneFiltro);
FIRST_ACTION(BM_PrimaAzioneEsporta);
FIRST_ACTION(BM_PrimaAzioneFineDbase);
FIRST_ACTION(BM_PrimaAzioneFineTesto);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (argc >= 5 && std::strcmp(argv[1], kChild) == 0)
        return actOnce(1, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QString::fromLocal8Bit(argv[4]));

    QCoreApplication app(argc, argv);
    // The program folder the build makes, without the program itself (the child is this
    // benchmark) or a lock a running program left.
    const QString shipped = QCoreApplication::applicationDirPath() + "/../pendova";
    const QStringList leaveOut{QStringLiteral("pendova"), QStringLiteral("pendova.lock")};
    // The first start of an installation writes the default settings files: done once, in a
    // folder each process then copies.
    QTemporaryDir installed, sources;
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
                    {QString::fromLatin1(kChild), g_folder, QStringLiteral("tabella"), g_sources});
        if (!first.waitForFinished(120000) || first.exitCode() != 0) {
            std::fprintf(stderr, "the program did not start: %s\n%s\n",
                         first.readAllStandardOutput().constData(),
                         first.readAllStandardError().constData());
            return 1;
        }
    }

    benchmark::Initialize(&argc, argv);
    benchdata::BoundsReporter reporter(
        {{"BM_PrimaAzioneApriTabella", kBoundTable, "first: table window, 7,904 rows"},
         {"BM_PrimaAzioneFiltro", kBoundFilter, "first: filter keeping half the rows"},
         {"BM_PrimaAzioneEsporta", kBoundExport, "first: export of 7,904 rows"},
         {"BM_PrimaAzioneFineDbase", kBoundFine, "first: Fine, dBase, table shown"},
         {"BM_PrimaAzioneFineTesto", kBoundFine, "first: Fine, text, table shown"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
