// Speed of the legend editor on the municipalities of Italy (7,904 features): opening the
// editor on a layer drawn with a stored unique-value legend; "Valori unici" on the region code
// (20 values) with the grid and the renderer filled and the map redrawn; the same on the
// municipalities' names (7,904 values), which the editor refuses; quantiles and regular
// intervals of the 2011 population in 5 and 32 classes, from the handler's start to the grid
// filled, the renderer attached, the ramp applied and the map redrawn. Runs on a copy of the
// program folder the build makes (build/pendova), with the program's own main window.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "app/Main.h"
#include "app/SingleInstance.h"
#include "app/frmBanner.h"
#include "app/frmMain.h"
#include "classification/frmClassificazione.h"
#include "platform/grid/FlexGrid.h"
#include "platform/map/MapControl.h"
#include "platform/win/AppPath.h"
#include "platform/win/ListComboBox.h"
#include "platform/win/Memory.h"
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

void BM_AperturaEditoreClassificato(benchmark::State& state) {
    for (auto _ : state) {
        Editor& e = openEditor();
        benchmark::DoNotOptimize(e.flxSimboli->Rows());
        state.PauseTiming();
        if (e.flxSimboli->Rows() != 42)
            state.SkipWithError("the stored legend did not come back");
        closeEditor(e);
        state.ResumeTiming();
    }
}

void BM_ValoriUniciCodiceRegione(benchmark::State& state) {
    Editor& e = openEditor();
    e.cboTipoLegenda->setListIndex(1);
    for (auto _ : state) {
        state.PauseTiming();
        e.cboCampo->setListIndex(0);
        state.ResumeTiming();
        chooseField(e, QStringLiteral("CODICE DELLA REGIONE"));
        g_main->MapMain->Refresh();
    }
    if (e.flxSimboli->Rows() != 42)
        state.SkipWithError("the classes are not in the grid");
    closeEditor(e);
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
        state.SkipWithError("the refusal was not shown");
    closeEditor(e);
}

// "Colori graduati" on POP2011 (the municipalities shown) through the class-method handlers, the
// ramp "Rosso monocromatico" applied, the map redrawn; the grid is emptied to its header first, as
// the class-method dialog does, outside the timing.
template <bool quantiles> void graduati(benchmark::State& state) {
    // The municipalities shown, as the user ticks them in the legend, so the redraw draws them.
    const int entry = entryOf(QStringLiteral("comuni"));
    g_main->MapLegend1->setEntryVisible(entry, true);
    g_main->MapLegend1_VisibilityChanged(entry, true);
    Editor& e = openEditor();
    if (!g_main->MapMain->Layers(QStringLiteral("comuni")).Visible())
        state.SkipWithError("the municipalities are not shown");
    e.cboTipoLegenda->setListIndex(2);
    const long classes = long(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        e.flxSimboli->setRows(2);
        state.ResumeTiming();
        const bool ok =
            quantiles ? e.Quantile(QStringLiteral("comuni"), QStringLiteral("POP2011"), classes)
                      : e.IntervalliRegolari(QStringLiteral("comuni"), QStringLiteral("POP2011"),
                                             classes);
        g_main->MapMain->Refresh();
        if (!ok) {
            state.SkipWithError("the population could not be classed");
            break;
        }
    }
    if (e.flxSimboli->Rows() != 2 + 2 * int(classes))
        state.SkipWithError("the classes are not in the grid");
    closeEditor(e);
}

void BM_QuantilePopolazione(benchmark::State& state) {
    graduati<true>(state);
}
void BM_IntervalliRegolariPopolazione(benchmark::State& state) {
    graduati<false>(state);
}

// For reference: the map redraw alone, which the classification includes.
void BM_RidisegnoMappa(benchmark::State& state) {
    for (auto _ : state)
        g_main->MapMain->Refresh();
}

BENCHMARK(BM_RidisegnoMappa)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_AperturaEditoreClassificato)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ValoriUniciCodiceRegione)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ValoriUniciNomeRifiutati)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_QuantilePopolazione)->Arg(5)->Arg(32)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_IntervalliRegolariPopolazione)
    ->Arg(5)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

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
        {"BM_ValoriUniciCodiceRegione", 10,
         "\"Valori unici\" on the region code, 20 classes, map redrawn"},
        {"BM_QuantilePopolazione/5", 25, "Quantiles of POP2011, 5 classes, ramp, map redrawn"},
        {"BM_QuantilePopolazione/32", 25, "Quantiles of POP2011, 32 classes, ramp, map redrawn"},
        {"BM_IntervalliRegolariPopolazione/5", 25,
         "Regular intervals of POP2011, 5 classes, ramp, map redrawn"},
        {"BM_IntervalliRegolariPopolazione/32", 25,
         "Regular intervals of POP2011, 32 classes, ramp, map redrawn"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    pdv::Unload_frmMain();
    pdv::app::RilasciaCopia();
    return 0;
}
