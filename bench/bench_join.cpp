// Speed of replaying a saved link as a project opens: a municipalities-sized layer table
// (7,904 records) joined with an outside text table of as many rows, through the whole
// replay (copy of the source, work table, join, backup, link rows and the swap).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <sqlite3.h>

#include "platform/win/AppPath.h"
#include "services/DatabaseAppoggio.h"
#include "services/GestioneJoin.h"
#include "services/GestionePrj.h"
#include "services/Utility.h"

using namespace pdv;

namespace {

constexpr int kRows = 7904;

// Italia/comuni.dbf as the shipped data has it: 12 fields of text, whole numbers and decimals.
void makeLayerTable(const QString& path) {
    RegisterOGRShape();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDataset* ds = driver->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr);
    char* options[] = {const_cast<char*>("ENCODING=CP1252"), nullptr};
    OGRLayer* layer = ds->CreateLayer("comuni", nullptr, wkbNone, options);
    struct Spec {
        const char* name;
        OGRFieldType type;
        int width, decimals;
    } specs[] = {{"AREA", OFTReal, 19, 11},     {"PERIMETER", OFTReal, 19, 11},
                 {"LABEL", OFTString, 40, 0},   {"PRO_COM", OFTInteger, 6, 0},
                 {"COD_REG", OFTInteger, 2, 0}, {"COD_PRO", OFTInteger, 3, 0},
                 {"SIGLA", OFTString, 2, 0},    {"NOME_BIL", OFTString, 60, 0},
                 {"POP2011", OFTInteger, 9, 0}, {"ALTITUD", OFTInteger, 5, 0},
                 {"DENSITA", OFTReal, 12, 3},   {"PROG_MONT", OFTString, 5, 0}};
    for (const Spec& s : specs) {
        OGRFieldDefn d(s.name, s.type);
        d.SetWidth(s.width);
        d.SetPrecision(s.decimals);
        if (layer->CreateField(&d) != OGRERR_NONE)
            std::abort();
    }
    for (int i = 0; i < kRows; ++i) {
        OGRFeature f(layer->GetLayerDefn());
        f.SetField(0, 1.0e5 + i * 12.3456789);
        f.SetField(1, 5.0e3 + i * 3.21);
        f.SetField(2, QStringLiteral("Comune numero %1 di Forlì").arg(i).toUtf8().constData());
        f.SetField(3, 1000 + (i * 7919) % kRows); // codes in no particular order
        f.SetField(4, 1 + i % 20);
        f.SetField(5, 1 + i % 110);
        f.SetField(6, "FC");
        f.SetField(7, QStringLiteral("Città %1 / Stadt %1").arg(i).toUtf8().constData());
        f.SetField(8, 100 + (i * 37) % 100000);
        f.SetField(9, (i * 13) % 3000);
        f.SetField(10, (i % 997) / 7.0);
        if (layer->CreateFeature(&f) != OGRERR_NONE)
            std::abort();
    }
    GDALClose(ds);
}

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
        makeLayerTable(pristine);
        makeTextSource(outside.path() + "/fonte.txt");
        SetAppPathForTests(program.path());
    }
};

void prepare(const Folders& f) {
    const QString table = f.program.path() + "/Italia/comuni.dbf";
    QFile::remove(table);
    if (!QFile::copy(f.pristine, table))
        std::abort();
    QFile(table).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    SvuotaTabelleJoin();
    map::StringList rows;
    for (const char* field : {"CODICE", "DENOM", "ABITANTI", "RAPPORTO"})
        rows.AddString(
            RigaStructJoin({-1, field, field, 10, "Alfanumerico", 0, "no", f.outside.path(),
                            "fonte.txt", "Text;", f.program.path() + "/Italia", "comuni"}));
    GestionePrj::get().colStructJoin = rows;
}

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
            state.SkipWithError("the replay did not join the tables");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["rows"] = kRows;
    state.counters["target_ms"] = 300;
}
BENCHMARK(BM_EseguiJoinProgetto)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
