// Speed of joining an outside table to the municipalities (7,904 records) as the link
// wizard's "Fine" does it, with a dBase and with a text source of as many rows, and of
// replaying that link as a project opens: every iteration does the whole work (copy of the
// source, work table, join, backup, link rows and the swap; for the wizard also the layer
// taken off the map before the swap and put back at its place after it).
// BM_FineTabellaMostrata*Warm times what the user waits for after "Fine" in the running
// program: the join, the layer back on the map, the legend rebuilt and the table window
// reopened on the joined table, until the event loop has drawn the rows, the map and the
// legend. It is warm: the process has joined before (bench_firstaction times the first "Fine"
// of a fresh process).
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sqlite3.h>

#include "links/ListMdb.h"
#include "platform/base/AppPath.h"
#include "platform/data/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/map/LayerObj.h"
#include "platform/map/MapControl.h"
#include "platform/win/QtSettings.h"
#include "platform/win/ScriptedDialogHost.h"
#include "services/DatabaseAppoggio.h"
#include "services/EseguiJoinProgetto.h"
#include "services/GestioneJoin.h"
#include "services/GestionePrj.h"
#include "services/IniTema.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/TemaTolto.h"
#include "services/Utility.h"
#include "services/ini.h"
#include "support/BoundsReporter.h"
#include "support/JoinSetup.h"
#include "support/MunicipalTable.h"
#include "support/ProgramFolder.h"
#include "tables/frmDbf.h"

using namespace pdv;

namespace {

constexpr int kRows = benchdata::kMunicipalities;

// The outside table: a code, a name, a population and a decimal-comma ratio.
void makeTextSource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    f.write("CODICE,DENOM,ABITANTI,RAPPORTO\r\n");
    for (int i = 0; i < kRows; ++i)
        f.write(QStringLiteral("%1,\"Comune %2\",%3,\"%4,%5\"\r\n")
                    .arg(1000 + i)
                    .arg(i)
                    .arg(50 + (i * 131) % 90000)
                    .arg(i % 100)
                    .arg(i % 97)
                    .toLatin1());
}

void makeSupportDatabase(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        std::abort();
    const char* sql =
        "CREATE TABLE STRUCTJOIN (INCLUSO INTEGER, NOMECAMPO TEXT COLLATE NOCASE, ALIASCAMPO "
        "TEXT COLLATE NOCASE, TIPOCAMPO INTEGER, STRTIPOCAMPO TEXT COLLATE NOCASE, CONFLITTO "
        "INTEGER, NOMECONFLITTO TEXT COLLATE NOCASE, PATH TEXT COLLATE NOCASE, FILE TEXT COLLATE "
        "NOCASE, TIPOFONTE TEXT COLLATE NOCASE, COLLEGATOAPATH TEXT COLLATE NOCASE, "
        "COLLEGATOAFILE TEXT COLLATE NOCASE);"
        "CREATE TABLE CAMPIJOIN (DBF TEXT COLLATE NOCASE, CAMPOAGGIUNTO TEXT COLLATE NOCASE, "
        "INDICELAYER INTEGER, PATH TEXT COLLATE NOCASE);"
        "CREATE TABLE LISTAJOIN (PATHDB TEXT COLLATE NOCASE, NOMEDB TEXT COLLATE NOCASE, "
        "NOMETABELLA TEXT COLLATE NOCASE, CAMPOJOININT TEXT COLLATE NOCASE, CAMPOJOINEXT TEXT "
        "COLLATE NOCASE, SHPCOLLEGATO TEXT COLLATE NOCASE);";
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        std::abort();
    sqlite3_close(db);
}

struct Folders {
    QTemporaryDir program;
    QTemporaryDir outside;
    QString pristine;
    Folders() {
        QDir(program.path()).mkpath("dati");
        QDir(program.path()).mkpath("Italia");
        makeSupportDatabase(program.path() + "/dati/pendova.db");
        pristine = outside.path() + "/comuni.originale.dbf";
        benchdata::MakeMunicipalTable(pristine, benchdata::CodeOrder::Scattered);
        makeTextSource(outside.path() + "/fonte.txt");
        SetAppPathForTests(program.path());
        // The layer's shapes: the municipalities as shipped, 7,904 of them as the table has.
        const QString shipped = QStringLiteral(PENDOVA_SOURCE_DIR "/data/Italia/");
        for (const char* ext : {".shp", ".shx"})
            if (!QFile::copy(shipped + "comuni" + ext, program.path() + "/Italia/comuni" + ext))
                std::abort();
        // The dBase source: the text source's rows, as the text driver types them.
        CreaJoinMdb(outside.path(), "fonte#txt");
        if (!QFile::rename(outside.path() + "/joinmdb.dbf", outside.path() + "/fonte.dbf"))
            std::abort();
    }
};

void prepare(const Folders& f, const char* file = "fonte.txt", const char* tipo = "Text;",
             bool writeRows = false) {
    const QString table = f.program.path() + "/Italia/comuni.dbf";
    QFile::remove(table);
    if (!QFile::copy(f.pristine, table))
        std::abort();
    QFile(table).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    SvuotaTabelleJoin();
    map::StringList rows;
    for (const char* field : {"CODICE", "DENOM", "ABITANTI", "RAPPORTO"})
        rows.AddString(
            RigaStructJoin({-1, field, field, 10, "Alfanumerico", 0, "no", f.outside.path(), file,
                            tipo, f.program.path() + "/Italia", "comuni"}));
    GestionePrj::get().colStructJoin = rows;
    if (writeRows) {
        // The wizard's field table: the rows are in STRUCTJOIN when "Fine" is pressed.
        auto db = DatabaseAppoggio::Apri();
        for (const QString& row : rows.items())
            db->execute("INSERT INTO STRUCTJOIN (INCLUSO,NOMECAMPO,ALIASCAMPO,TIPOCAMPO,"
                        "STRTIPOCAMPO,CONFLITTO,NOMECONFLITTO,PATH,FILE,TIPOFONTE,COLLEGATOAPATH,"
                        "COLLEGATOAFILE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                        ValoriRigaStructJoin(row));
    }
}

// The wizard's join of a source after "Fine", with the layer on a map among others.
void collega(benchmark::State& state, const char* file, const char* tipo) {
    static Folders folders;
    static pdv::map::MapControl map;
    const QString folder = folders.program.path() + "/Italia";
    constexpr int kPosition = 2;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(folders, file, tipo, true);
        while (map.Layers().Count() < 4) {
            auto layer = std::make_shared<pdv::map::LayerObj>();
            layer->setFile(folder + "/comuni.shp");
            map.Layers().Add(layer);
        }
        state.ResumeTiming();
        ParametriCollegamento p;
        p.tipoFonte = tipo;
        p.fileFonte = folders.outside.path() + '/' + file;
        p.cartellaTema = folders.program.path() + "/Italia";
        p.tema = "comuni";
        p.campoInterno = "PRO_COM";
        p.campoEsterno = "CODICE";
        p.PATHDB = folders.outside.path();
        p.NOMEDB = p.NOMETABELLA = file;
        pdv::TemaTolto tolto(&map, nullptr, kPosition);
        p.primaDelloScambio = [&] { tolto.Togli(); };
        const EsitoCollegamento esito = CollegaFonteEsterna(p);
        tolto.Rimetti(esito.fatto, "comuni", folder, true);
        state.PauseTiming();
        if (!esito.fatto || !EsisteJoin("comuni") || map.Layers().Count() != 4 ||
            !map.Layers(kPosition).Fields().items().contains("DENOM")) {
            benchdata::Fail(state, "the join did not replace the table");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["rows"] = kRows;
}

void BM_CollegaFonteDbase(benchmark::State& state) {
    collega(state, "fonte.dbf", "Dbase IV;");
}
BENCHMARK(BM_CollegaFonteDbase)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CollegaFonteTesto(benchmark::State& state) {
    collega(state, "fonte.txt", "Text;");
}
BENCHMARK(BM_CollegaFonteTesto)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EseguiJoinProgetto(benchmark::State& state) {
    static Folders folders;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(folders);
        state.ResumeTiming();
        EseguiJoinProgetto(folders.outside.path(), "fonte.txt", "fonte.txt", "PRO_COM", "CODICE",
                           "comuni");
        state.PauseTiming();
        if (!EsisteJoin("comuni")) {
            benchdata::Fail(state, "the replay did not join the tables");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_EseguiJoinProgetto)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// --- "Fine" in the program: from the click to the joined table shown ------------------------

// The main window with the municipalities among other layers, the table window open on them.
class MainWindow : public benchdata::MainWindow {
public:
    MainWindow() : benchdata::MainWindow(600, 600, 200, {}) {}
};

struct Program {
    benchdata::ProgramFolder folder;
    QTemporaryDir outside;
    QByteArray pristine;
    MainWindow* window = nullptr;
    win::ScriptedDialogHost dialogs;
    static constexpr int kPosition = 2;

    Program() {
        win::SetDialogHost(&dialogs);
        // The settings file's fixed wait with its progress strip only makes the user wait,
        // as the splash does: it is left out, the work around it is timed.
        ImpostaAttesaJoinMs(0);
        ModPendova& m = ModPendova::get();
        m.strCodiceCategoria = "00";
        {
            auto db = data::Database::open(DatabaseAppoggio::Percorso(), QString(), true);
            data::Recordset rs =
                db->openRecordset("Select Label,Alias,Tabella,Tematizza,Fieldjoin from STRUTTURE");
            for (; !rs.eof(); rs.moveNext())
                m.arrStrutture.push_back(
                    {rs.text(0), rs.text(1), rs.text(2), rs.text(3), rs.text(4)});
            m.bolStruttureCaricate = true;
        }
        const QString table = folder.path() + "/Italia/comuni.dbf";
        QFile f(table);
        if (!f.open(QIODevice::ReadOnly))
            std::abort();
        pristine = f.readAll();
        benchdata::WriteOutsideSources(folder.path(), outside.path());
        window = new MainWindow;
        window->show();
    }

    // The state the user is in when "Fine" is pressed: a plain layer table, its table window
    // open, the wizard at step 3 with the codes paired.
    ListMdb* toStepThree(const QString& file, QRadioButton* ListMdb::*option,
                         const QString& outsideKey) {
        const QString table = folder.path() + "/Italia/comuni.dbf";
        QFile out(table);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(pristine) != pristine.size())
            std::abort();
        out.close();
        QFile::remove(folder.path() + "/Italia/comuni.bak");
        SvuotaTabelleJoin();
        map::MapControl& map = *window->map;
        while (map.Layers().Count() > 0)
            map.Layers().Remove(0);
        for (const char* name : {"province", "comuni", "fiumi", "laghi"}) {
            auto layer = std::make_shared<map::LayerObj>();
            layer->setFile(folder.path() + "/Italia/" + name + ".shp");
            // The colour its settings file gives it: the layer the join puts back has the
            // map's own, so the map is drawn again, as in the program.
            if (QLatin1String(name) == QLatin1String("comuni"))
                layer->Symbol().Color = 16776960;
            map.Layers().Add(layer);
        }
        window->legend->AttachMap(&map);
        window->legend->RebuildEntries(QString(), nullptr, DatabaseAppoggio::Percorso(), QString(),
                                       AppPath());
        window->legend->setEntryActive(kPosition, true);
        Legenda::get().TemaAttivo = "comuni";
        ini::get().strTabella = "comuni";
        ini::get().strPathDbf = folder.path() + "/Italia";
        ScriviIniTema("comuni", false);
        class frmDbf& table_window = frmDbf();
        table_window.show();
        auto* w = new ListMdb(&table_window);
        w->Form_Load();
        w->show();
        (w->*option)->setChecked(true);
        dialogs.answerFile(outside.path() + '/' + file);
        w->cmd_avanti_Click();
        w->cmd_avanti_Click();
        if (w->bytPasso != 3)
            return nullptr;
        w->Combo_Ext->setCurrentIndex(w->Combo_Ext->findText(outsideKey));
        w->cboJoin->setCurrentIndex(
            w->cboJoin->findText(QString::fromUtf8("Codice ISTAT del comune")));
        if (w->Combo_Ext->currentText() != outsideKey || w->cboJoin->currentIndex() < 0)
            return nullptr;
        QCoreApplication::processEvents();
        return w;
    }
};

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The user presses "Fine" on a program that has drawn everything: what the setup left to
// draw (a window's second pass, a late layout) is drawn before the click is timed.
void settleFully() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// What is timed, apart so that a profiler can be pointed at it
// (valgrind --tool=callgrind --toggle-collect='*pressFine*').
[[gnu::noinline]] void pressFine(ListMdb& wizard) {
    wizard.Command4_Click();
    // Back in the event loop: whatever the click left to draw is drawn, once.
    QCoreApplication::processEvents();
}

void fine(benchmark::State& state, const char* file, QRadioButton* ListMdb::*option,
          const char* outsideKey) {
    static Program program;
    static benchdata::Painted painted;
    painted.mapWidget = program.window->map;
    painted.legendWidget = program.window->legend->viewport(); // where its entries are drawn
    qApp->installEventFilter(&painted);
    for (auto _ : state) {
        state.PauseTiming();
        ListMdb* w = program.toStepThree(file, option, outsideKey);
        if (!w) {
            benchdata::Fail(state, "the wizard did not reach step 3");
            break;
        }
        settleFully();
        painted.reset();
        state.ResumeTiming();
        pressFine(*w);
        state.PauseTiming();
        class frmDbf* shown = frmDbfIfLoaded();
        // The joined table in the window, every municipality with its outside row.
        const data::Recordset* rs = shown ? shown->dataDbf->Recordset() : nullptr;
        const long matched = rs ? benchdata::JoinedRows(*rs) : 0;
        map::MapControl& map = *program.window->map;
        if (!painted.all()) {
            benchdata::Fail(state, "Fine left the table window, the map or the legend undrawn");
            break;
        }
        if (!shown || !shown->isVisible() || !rs || rs->recordCount() != kRows ||
            matched != kRows || !EsisteJoin("comuni") || map.Layers().Count() != 4 ||
            map.Layers(Program::kPosition).Name().toLower() != "comuni" ||
            program.window->legend->ActiveEntry() != Program::kPosition ||
            program.dialogs.calls().size() != 1) {
            benchdata::Fail(state, "Fine did not show the joined table");
            break;
        }
        program.dialogs.reset();
        Unload_frmDbf();
        settle();
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&painted);
    state.counters["rows"] = kRows;
}

void BM_FineTabellaMostrataDbaseWarm(benchmark::State& state) {
    fine(state, "fonte.dbf", &ListMdb::rb_Dbase_3, "CODICE");
}
BENCHMARK(BM_FineTabellaMostrataDbaseWarm)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime();

void BM_FineTabellaMostrataTestoWarm(benchmark::State& state) {
    fine(state, "fonte.txt", &ListMdb::rb_Text, "CODICE");
}
BENCHMARK(BM_FineTabellaMostrataTestoWarm)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pdv::win::ImpostaQt(); // as the program does at start
    SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
    benchmark::Initialize(&argc, argv);
    benchdata::BoundsReporter reporter(
        {{"BM_CollegaFonteDbase", 10, "join of a dBase source, 7,904 rows (warm)"},
         {"BM_CollegaFonteTesto", 10, "join of a text source, 7,904 rows (warm)"},
         {"BM_EseguiJoinProgetto", 20, "replay of a link, 7,904 rows (warm)"},
         {"BM_FineTabellaMostrataDbaseWarm", 30, "Fine to joined table, dBase, warm", true},
         {"BM_FineTabellaMostrataTestoWarm", 30, "Fine to joined table, text, warm", true}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
