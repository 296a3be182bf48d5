// What the user waits for in the table window on the 7,904 municipalities: the window opened
// until its first screen of rows is drawn, a sort by population, a filter that keeps about
// half the rows, and on the mountain communities the switch to another indicator category.
// Every iteration does the whole work: the window is opened anew, the table read again.
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <memory>

#include "platform/data/Database.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/LayerObj.h"
#include "platform/map/MapControl.h"
#include "platform/win/AppPath.h"
#include "platform/win/Memory.h"
#include "services/DatabaseAppoggio.h"
#include "services/FinestraPrincipale.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/ini.h"
#include "support/BoundsReporter.h"
#include "support/ProgramFolder.h"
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
        // The program folder the build lays out beside the program; the window only reads it.
        SetAppPathForTests(
            QDir(QCoreApplication::applicationDirPath() + "/../pendova").absolutePath());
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

// Opens the table window and draws its first screen of rows.
class frmDbf& openAndDraw() {
    class frmDbf& w = frmDbf();
    w.show();
    w.grdDbf->viewport()->repaint();
    return w;
}

int columnOf(class frmDbf& w, const QString& field) {
    for (int i = 0; i < w.grdDbf->ColumnCount(); ++i)
        if (w.grdDbf->Columns(i).DataField() == field)
            return i;
    return -1;
}

void BM_ApriTabellaComuni(benchmark::State& state) {
    mainWindow().show("comuni");
    for (auto _ : state) {
        class frmDbf& w = openAndDraw();
        state.PauseTiming();
        if (w.dataDbf->Recordset() == nullptr || w.dataDbf->Recordset()->recordCount() != 7904) {
            state.SkipWithError("the table window did not show the municipalities");
            break;
        }
        Unload_frmDbf();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApriTabellaComuni)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OrdinaPerPopolazione(benchmark::State& state) {
    mainWindow().show("comuni");
    class frmDbf& w = openAndDraw();
    const int column = columnOf(w, "POP2011");
    bool ascending = true;
    for (auto _ : state) {
        w.grdDbf_HeadClick(column);
        w.ToolbarDbf->click(ascending ? "sortAsc" : "sortDec");
        w.grdDbf->viewport()->repaint();
        ascending = !ascending;
    }
    Unload_frmDbf();
    settle();
}
BENCHMARK(BM_OrdinaPerPopolazione)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FiltraMetaDeiComuni(benchmark::State& state) {
    mainWindow().show("comuni");
    class frmDbf& w = openAndDraw();
    for (auto _ : state) {
        state.PauseTiming();
        class queryDbf& q = queryDbf();
        q.txt_query->setText("POP2011 > 2530");
        state.ResumeTiming();
        q.cmd_esegui_Click();
        w.grdDbf->viewport()->repaint();
        state.PauseTiming();
        const long rows = w.dataDbf->Recordset()->recordCount();
        if (rows < 3000 || rows > 5000) {
            state.SkipWithError("the filter did not keep about half the rows");
            break;
        }
        settle();
        state.ResumeTiming();
    }
    Unload_frmDbf();
    settle();
}
BENCHMARK(BM_FiltraMetaDeiComuni)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CambiaCategoria(benchmark::State& state) {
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
BENCHMARK(BM_CambiaCategoria)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    pdv::win::KeepFreedMemory(); // as the program does at start
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
    benchmark::Initialize(&argc, argv);
    benchdata::BoundsReporter reporter({
        {"BM_ApriTabellaComuni", 15, "table window on 7,904 municipalities, first screen"},
        {"BM_OrdinaPerPopolazione", 15, "sort of the municipalities by population"},
        {"BM_FiltraMetaDeiComuni", 15, "filter keeping about half the municipalities"},
        {"BM_CambiaCategoria", 15, "switch of a mountain-community category"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
