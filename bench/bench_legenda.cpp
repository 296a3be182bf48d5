// Speed of the legend editor on the municipalities of Italy (7,904 features): opening the
// editor on a layer drawn with a stored unique-value legend; "Valori unici" on the region code
// (20 values) with the grid and the renderer filled and the map redrawn; the same on the
// municipalities' names (7,904 values), which the editor refuses; quantiles and regular
// intervals of the 2011 population in 5 and 32 classes, from the handler's start to the grid
// filled, the renderer attached, the ramp applied and the map redrawn, the municipalities
// shown. The plain figures are the first time after the program starts: the layer's table not
// yet read, its file rewritten since it was last read. The "Warm" figures are the same work
// with the table already read. Runs on a copy of the program folder the build makes
// (build/pendova), with the program's own main window.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

#include "app/Main.h"
#include "app/SingleInstance.h"
#include "app/frmBanner.h"
#include "app/frmMain.h"
#include "classification/frmClassificazione.h"
#include "platform/base/AppPath.h"
#include "platform/data/SharedTables.h"
#include "platform/grid/FlexGrid.h"
#include "platform/map/MapControl.h"
#include "platform/win/ListComboBox.h"
#include "platform/win/QtSettings.h"
#include "platform/win/ScriptedDialogHost.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "support/BoundsReporter.h"

namespace {

using Editor = class pdv::frmClassificazione;

bool copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

class pdv::frmMain* g_main = nullptr;

int entryOf(const QString& layer) {
    for (int i = 0; i < g_main->MapMain->Layers().Count(); ++i)
        if (g_main->MapMain->Layers(i).Name() == layer)
            return i;
    return -1;
}

// The legend's double-click on the municipalities: the editor opens and shows itself.
Editor& openEditor() {
    const int i = entryOf(QStringLiteral("comuni"));
    g_main->MapLegend1->setEntryActive(i, true);
    g_main->MapLegend1_DblClick(i);
    return pdv::frmClassificazione();
}

void closeEditor(Editor& e) {
    e.cmdApply->click();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void chooseField(Editor& e, const QString& caption) {
    e.cboCampo->setListIndex(e.cboCampo->findText(caption));
}

pdv::map::LayerObj& comuni() {
    return g_main->MapMain->Layers(QStringLiteral("comuni"));
}

// The state after the program starts: the municipalities' table not read, and its file
// rewritten since anything of it was kept.
void forgetTable() {
    static long tick = 0;
    comuni().forgetAttributes();
    const QByteArray path = QFile::encodeName(pdv::AppPath() + "/Italia/comuni.dbf");
    const timespec times[2] = {{0, UTIME_OMIT}, {1700000000 + ++tick, 0}};
    if (utimensat(AT_FDCWD, path.constData(), times, 0) != 0)
        std::abort();
    pdv::data::SharedTables::instance().clear();
}

// The municipalities shown, as the user ticks them in the legend, so the redraw draws them.
bool showMunicipalities() {
    const int entry = entryOf(QStringLiteral("comuni"));
    g_main->MapLegend1->setEntryVisible(entry, true);
    g_main->MapLegend1_VisibilityChanged(entry, true);
    if (!comuni().Visible())
        comuni().setVisible(true);
    return comuni().Visible();
}

void apertura(benchmark::State& state, bool cold) {
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            forgetTable();
            state.ResumeTiming();
        }
        Editor& e = openEditor();
        benchmark::DoNotOptimize(e.flxSimboli->Rows());
        state.PauseTiming();
        if (e.flxSimboli->Rows() != 42) {
            benchdata::Fail(state, "the stored legend did not come back");
            break;
        }
        closeEditor(e);
        state.ResumeTiming();
    }
}
void BM_AperturaEditoreClassificato(benchmark::State& state) {
    apertura(state, true);
}
void BM_AperturaEditoreClassificatoWarm(benchmark::State& state) {
    apertura(state, false);
}

// Twenty classes in the grid (two rows each past the header), and a renderer of the region
// code on the municipalities.
bool regionsClassed(Editor& e) {
    return e.flxSimboli->Rows() == 42 && comuni().Visible() && comuni().attributesOrNull();
}

void valoriUnici(benchmark::State& state, bool cold) {
    if (!showMunicipalities()) {
        benchdata::Fail(state, "the municipalities are not shown");
        return;
    }
    Editor& e = openEditor();
    e.cboTipoLegenda->setListIndex(1);
    for (auto _ : state) {
        state.PauseTiming();
        e.cboCampo->setListIndex(0);
        if (cold)
            forgetTable();
        state.ResumeTiming();
        chooseField(e, QStringLiteral("CODICE DELLA REGIONE"));
        g_main->MapMain->Refresh();
        state.PauseTiming();
        if (!regionsClassed(e)) {
            benchdata::Fail(state, "the classes are not in the grid");
            break;
        }
        state.ResumeTiming();
    }
    closeEditor(e);
}
void BM_ValoriUniciCodiceRegione(benchmark::State& state) {
    valoriUnici(state, true);
}
void BM_ValoriUniciCodiceRegioneWarm(benchmark::State& state) {
    valoriUnici(state, false);
}

void BM_ValoriUniciNomeRifiutati(benchmark::State& state) {
    Editor& e = openEditor();
    e.cboTipoLegenda->setListIndex(1);
    pdv::win::ScriptedDialogHost host;
    pdv::win::ScopedDialogHost scope(host);
    for (auto _ : state) {
        state.PauseTiming();
        chooseField(e, QStringLiteral("CODICE DELLA REGIONE"));
        host.answerMsgBox(pdv::win::MsgBoxResult::Ok);
        state.ResumeTiming();
        chooseField(e, QStringLiteral("COMUNE"));
    }
    if (host.calls().size() != qsizetype(state.iterations()))
        benchdata::Fail(state, "the refusal was not shown");
    closeEditor(e);
}

// "Colori graduati" on POP2011 (the municipalities shown) through the class-method handlers, the
// ramp "Rosso monocromatico" applied, the map redrawn; the grid is emptied to its header first, as
// the class-method dialog does, outside the timing.
template <bool quantiles> void graduati(benchmark::State& state, bool cold) {
    if (!showMunicipalities()) {
        benchdata::Fail(state, "the municipalities are not shown");
        return;
    }
    Editor& e = openEditor();
    e.cboTipoLegenda->setListIndex(2);
    const long classes = long(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        e.flxSimboli->setRows(2);
        if (cold)
            forgetTable();
        state.ResumeTiming();
        const bool ok =
            quantiles ? e.Quantile(QStringLiteral("comuni"), QStringLiteral("POP2011"), classes)
                      : e.IntervalliRegolari(QStringLiteral("comuni"), QStringLiteral("POP2011"),
                                             classes);
        g_main->MapMain->Refresh();
        state.PauseTiming();
        if (!ok || e.flxSimboli->Rows() != 2 + 2 * int(classes)) {
            benchdata::Fail(state, "the classes are not in the grid");
            break;
        }
        state.ResumeTiming();
    }
    closeEditor(e);
}

void BM_QuantilePopolazione(benchmark::State& state) {
    graduati<true>(state, true);
}
void BM_QuantilePopolazioneWarm(benchmark::State& state) {
    graduati<true>(state, false);
}
void BM_IntervalliRegolariPopolazione(benchmark::State& state) {
    graduati<false>(state, true);
}
void BM_IntervalliRegolariPopolazioneWarm(benchmark::State& state) {
    graduati<false>(state, false);
}

// For reference: the map redraw alone, which the classification includes.
void BM_RidisegnoMappa(benchmark::State& state) {
    if (!showMunicipalities())
        benchdata::Fail(state, "the municipalities are not shown");
    for (auto _ : state)
        g_main->MapMain->Refresh();
}

BENCHMARK(BM_RidisegnoMappa)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_AperturaEditoreClassificato)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_AperturaEditoreClassificatoWarm)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ValoriUniciCodiceRegione)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ValoriUniciCodiceRegioneWarm)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ValoriUniciNomeRifiutati)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_QuantilePopolazione)->Arg(5)->Arg(32)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_QuantilePopolazioneWarm)->Arg(5)->Arg(32)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_IntervalliRegolariPopolazione)
    ->Arg(5)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_IntervalliRegolariPopolazioneWarm)
    ->Arg(5)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    pdv::win::ImpostaQt(); // as the program does at start
    pdv::SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
    QTemporaryDir dir;
    const QString shipped = QCoreApplication::applicationDirPath() + "/../pendova";
    if (!copyTree(shipped, dir.path())) {
        std::fprintf(stderr, "cannot copy the program folder %s\n", qPrintable(shipped));
        return 1;
    }
    pdv::SetAppPathForTests(dir.path());
    pdv::app::SetEndProgramHandler([] {});
    g_main = &pdv::frmMain();
    g_main->setWindowState(Qt::WindowNoState);
    g_main->setGeometry(0, 0, 1200, 800);
    g_main->show();

    // The municipalities drawn with a stored unique-value legend of their region code.
    {
        Editor& e = openEditor();
        e.cboTipoLegenda->setListIndex(1);
        chooseField(e, QStringLiteral("CODICE DELLA REGIONE"));
        e.cmdOk->click();
        closeEditor(e);
    }

    benchmark::Initialize(&argc, argv);
    benchdata::BoundsReporter reporter({
        {"BM_AperturaEditoreClassificato/", 30, "legend editor opened, table not read (warm)"},
        {"BM_AperturaEditoreClassificatoWarm", 30, "legend editor opened, warm"},
        {"BM_ValoriUniciCodiceRegione/", 15, "\"Valori unici\", 20 classes, table not read (warm)"},
        {"BM_ValoriUniciCodiceRegioneWarm", 10, "\"Valori unici\", 20 classes, warm"},
        {"BM_QuantilePopolazione/5/", 15, "Quantiles, 5 classes, table not read (warm)"},
        {"BM_QuantilePopolazione/32/", 15, "Quantiles, 32 classes, table not read (warm)"},
        {"BM_QuantilePopolazioneWarm/5/", 15, "Quantiles, 5 classes, warm"},
        {"BM_QuantilePopolazioneWarm/32/", 15, "Quantiles, 32 classes, warm"},
        {"BM_IntervalliRegolariPopolazione/5/", 15, "Regular intervals, 5, table not read (warm)"},
        {"BM_IntervalliRegolariPopolazione/32/", 15,
         "Regular intervals, 32, table not read (warm)"},
        {"BM_IntervalliRegolariPopolazioneWarm/5/", 15, "Regular intervals, 5 classes, warm"},
        {"BM_IntervalliRegolariPopolazioneWarm/32/", 15, "Regular intervals, 32 classes, warm"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    pdv::Unload_frmMain();
    pdv::app::RilasciaCopia();
    return 0;
}
