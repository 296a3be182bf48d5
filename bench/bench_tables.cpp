// What the user waits for in the table window on the 7,904 municipalities: the window opened
// until its first screen of rows is drawn, a sort by population, a filter that keeps about
// half the rows, and on the mountain communities the switch to another indicator category.
// Every figure here is warm: the process has done the same work before, on a heap already
// touched (bench_firstaction times the first action of a fresh process). Every iteration does
// the whole work from the state the user meets it in. "Warm" figures read a table whose file
// was rewritten since it was last read (as after a join or an edit), so it is decoded again
// and no rows kept by the engine serve it; "KeptWarm" and "DiNuovoWarm" ones work again on a
// file the program read before.
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

#include "platform/base/AppPath.h"
#include "platform/data/Database.h"
#include "platform/data/SharedTables.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/LayerObj.h"
#include "platform/map/MapControl.h"
#include "platform/win/QtSettings.h"
#include "services/DatabaseAppoggio.h"
#include "services/FinestraPrincipale.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/ini.h"
#include "support/BoundsReporter.h"
#include "support/ProgramFolder.h"
#include "support/TableWindow.h"
#include "tables/frmDbf.h"
#include "tables/modTabelle.h"
#include "tables/queryDbf.h"

using namespace pdv;

namespace {

// The main window as the table window sees it: a map with the layer and its legend.
class MainWindow : public benchdata::MainWindow {
public:
    MainWindow() : benchdata::MainWindow(600, 600, 200, {}) {}

    void show(const QString& layerName) {
        while (map->Layers().Count() > 0)
            map->Layers().Remove(0);
        auto layer = std::make_shared<map::LayerObj>();
        layer->setFile(AppPath() + "/Italia/" + layerName);
        map->Layers().Add(layer);
        legend->AttachMap(map);
        legend->RebuildEntries(QString(), nullptr, DatabaseAppoggio::Percorso(), QString(),
                               AppPath());
        legend->setEntryActive(0, true);
        Legenda::get().TemaAttivo = layerName;
        ini::get().strTabella = layerName;
    }
};

MainWindow& mainWindow() {
    static MainWindow* window = [] {
        // A copy of the program folder: the benchmarks change its tables' time stamps.
        static benchdata::ProgramFolder folder;
        ModPendova& m = ModPendova::get();
        m.strCodiceCategoria = "00";
        auto db = data::Database::open(DatabaseAppoggio::Percorso(), QString(), true);
        data::Recordset rs =
            db->openRecordset("Select Label,Alias,Tabella,Tematizza,Fieldjoin from STRUTTURE");
        for (; !rs.eof(); rs.moveNext())
            m.arrStrutture.push_back({rs.text(0), rs.text(1), rs.text(2), rs.text(3), rs.text(4)});
        m.bolStruttureCaricate = true;
        return new MainWindow;
    }();
    return *window;
}

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Gives the layer's table a new modification time, its bytes unchanged: to the program it is
// a table rewritten since it was last read, and nothing kept of it serves any more.
void rewriteStamp(const QString& layer) {
    static long tick = 0;
    const QByteArray path = QFile::encodeName(AppPath() + "/Italia/" + layer + ".dbf");
    const timespec times[2] = {{0, UTIME_OMIT}, {1700000000 + ++tick, 0}};
    if (utimensat(AT_FDCWD, path.constData(), times, 0) != 0)
        std::abort();
    data::SharedTables::instance().clear();
}

// Opens the table window and draws its first screen of rows.
class frmDbf& openAndDraw() {
    class frmDbf& w = frmDbf();
    w.show();
    w.grdDbf->viewport()->repaint();
    return w;
}

void closeWindows() {
    Unload_queryDbf();
    Unload_frmDbf();
    settle();
}

void apriTabella(benchmark::State& state, bool cold) {
    mainWindow().show("comuni");
    closeWindows();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            rewriteStamp("comuni");
            state.ResumeTiming();
        }
        class frmDbf& w = openAndDraw();
        state.PauseTiming();
        if (!benchdata::ShowsTheMunicipalities(w)) {
            benchdata::Fail(state, "the table window did not show the municipalities");
            break;
        }
        closeWindows();
        state.ResumeTiming();
    }
}

void BM_ApriTabellaComuniWarm(benchmark::State& state) {
    apriTabella(state, true);
}
void BM_ApriTabellaComuniKeptWarm(benchmark::State& state) {
    apriTabella(state, false);
}
BENCHMARK(BM_ApriTabellaComuniWarm)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ApriTabellaComuniKeptWarm)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The population column of the shown rows in the order asked, and the grid's first row is
// the first of them.
bool sortedByPopulation(class frmDbf& w, bool ascending) {
    const data::Recordset* rs = w.dataDbf->Recordset();
    const int field = rs ? rs->fieldIndex("POP2011") : -1;
    if (field < 0 || rs->recordCount() != 7904)
        return false;
    for (long r = 1; r < rs->recordCount(); ++r) {
        const double before = rs->at(r - 1, field).toDouble();
        const double now = rs->at(r, field).toDouble();
        if (ascending ? now < before : now > before)
            return false;
    }
    const QString first =
        w.grdDbf->model()->index(0, benchdata::ColumnOf(w, "POP2011")).data().toString();
    return first == rs->at(0, field).toString();
}

void sortByPopulation(class frmDbf& w, bool ascending) {
    w.grdDbf_HeadClick(benchdata::ColumnOf(w, "POP2011"));
    w.ToolbarDbf->click(ascending ? "sortAsc" : "sortDec");
    w.grdDbf->viewport()->repaint();
}

// Times `act` on a window opened anew each iteration on the table read from its file (the
// opening and `prepare` untimed), then checks it with `done`.
template <typename Prepare, typename Act, typename Done>
void firstInAFreshWindow(benchmark::State& state, Prepare prepare, Act act, Done done,
                         const char* wrong) {
    mainWindow().show("comuni");
    closeWindows();
    for (auto _ : state) {
        state.PauseTiming();
        rewriteStamp("comuni");
        class frmDbf& w = openAndDraw();
        auto prepared = prepare(w);
        state.ResumeTiming();
        act(w, prepared);
        state.PauseTiming();
        if (!done(w, prepared)) {
            benchdata::Fail(state, wrong);
            break;
        }
        closeWindows();
        state.ResumeTiming();
    }
}

// The first sort after the window opened on the table read from its file.
void BM_OrdinaPerPopolazioneWarm(benchmark::State& state) {
    bool ascending = false;
    firstInAFreshWindow(
        state, [&](class frmDbf&) { return ascending = !ascending; },
        [](class frmDbf& w, bool up) { sortByPopulation(w, up); },
        [](class frmDbf& w, bool up) { return sortedByPopulation(w, up); },
        "the municipalities were not sorted by population");
}
BENCHMARK(BM_OrdinaPerPopolazioneWarm)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Sorting again in the open window, one way then the other.
void BM_OrdinaDiNuovoWarm(benchmark::State& state) {
    mainWindow().show("comuni");
    closeWindows();
    class frmDbf& w = openAndDraw();
    bool ascending = false;
    for (auto _ : state) {
        ascending = !ascending;
        sortByPopulation(w, ascending);
        state.PauseTiming();
        if (!sortedByPopulation(w, ascending)) {
            benchdata::Fail(state, "the municipalities were not sorted by population");
            break;
        }
        state.ResumeTiming();
    }
    closeWindows();
}
BENCHMARK(BM_OrdinaDiNuovoWarm)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The filter window's "Esegui" on a condition that keeps about half the rows.
class queryDbf& typeFilter() {
    class queryDbf& q = queryDbf();
    q.txt_query->setText(benchdata::kHalfFilter);
    return q;
}

// The first filter on the window opened on the table read from its file: the window and the
// filter window are opened anew each time.
void BM_FiltraMetaDeiComuniWarm(benchmark::State& state) {
    firstInAFreshWindow(
        state, [](class frmDbf&) { return &typeFilter(); },
        [](class frmDbf& w, class queryDbf* q) {
            q->cmd_esegui_Click();
            w.grdDbf->viewport()->repaint();
        },
        [](class frmDbf& w, class queryDbf*) { return benchdata::FilterKeptHalf(w); },
        "the filter did not keep about half the rows");
}
BENCHMARK(BM_FiltraMetaDeiComuniWarm)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Filtering again in the same window.
void BM_FiltraDiNuovoWarm(benchmark::State& state) {
    mainWindow().show("comuni");
    closeWindows();
    class frmDbf& w = openAndDraw();
    for (auto _ : state) {
        state.PauseTiming();
        class queryDbf& q = typeFilter();
        state.ResumeTiming();
        q.cmd_esegui_Click();
        w.grdDbf->viewport()->repaint();
        state.PauseTiming();
        if (!benchdata::FilterKeptHalf(w)) {
            benchdata::Fail(state, "the filter did not keep about half the rows");
            break;
        }
        settle();
        state.ResumeTiming();
    }
    closeWindows();
}
BENCHMARK(BM_FiltraDiNuovoWarm)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CambiaCategoriaWarm(benchmark::State& state) {
    mainWindow().show("commont");
    class frmDbf& w = openAndDraw();
    int item = 1;
    for (auto _ : state) {
        w.cboCategorieFormDbf->setCurrentIndex(item);
        w.cboCategorieFormDbf_Click();
        w.grdDbf->viewport()->repaint();
        item = item % (w.cboCategorieFormDbf->count() - 1) + 1;
    }
    Unload_frmDbf();
    settle();
}
BENCHMARK(BM_CambiaCategoriaWarm)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    pdv::win::ImpostaQt(); // as the program does at start
    SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
    benchmark::Initialize(&argc, argv);
    benchdata::BoundsReporter reporter({
        {"BM_ApriTabellaComuniWarm", 15, "table window, file decoded, warm"},
        {"BM_ApriTabellaComuniKeptWarm", 15, "table window, file kept, warm"},
        {"BM_OrdinaPerPopolazioneWarm", 15, "first sort after opening, warm"},
        {"BM_OrdinaDiNuovoWarm", 15, "sort by population again, warm"},
        {"BM_FiltraMetaDeiComuniWarm", 15, "first filter, new window, warm"},
        {"BM_FiltraDiNuovoWarm", 15, "filter again, same window, warm"},
        {"BM_CambiaCategoriaWarm", 15, "mountain-community category, warm"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
