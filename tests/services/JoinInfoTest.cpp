#include <gtest/gtest.h>

#include <QTreeWidget>

#include "FakeMainWindow.h"
#include "platform/base/AppError.h"
#include "platform/base/LineWriter.h"
#include "platform/base/ProfileFile.h"
#include "services/DatabaseAppoggio.h"
#include "services/GestioneJoin.h"
#include "services/GestionePrj.h"
#include "services/IniTema.h"
#include "services/Legenda.h"
#include "services/ListaInfo.h"
#include "services/ModPendova.h"
#include "services/Utility.h"
#include "support/TempProgramFolder.h"

using namespace pdv;

namespace {

class LinkTables : public ::testing::Test {
protected:
    void SetUp() override { ResetSharedState(); }
    long rows(const char* table) {
        auto db = DatabaseAppoggio::Apri();
        return db->openRecordset(QString("SELECT * FROM ") + table).recordCount();
    }
    void insertListaJoin() {
        auto db = DatabaseAppoggio::Apri();
        db->execute("INSERT INTO LISTAJOIN (PATHDB,NOMEDB,NOMETABELLA,CAMPOJOININT,CAMPOJOINEXT,"
                    "SHPCOLLEGATO) VALUES ('/dati','ext.dbf','ext.dbf','LABEL','NOME','laghi')");
    }
    pdvtest::TempProgramFolder folder{PENDOVA_SOURCE_DIR "/data"};
};

} // namespace

TEST_F(LinkTables, SvuotaTabelleJoinEmptiesAllThree) {
    insertListaJoin();
    {
        auto db = DatabaseAppoggio::Apri();
        db->execute("INSERT INTO STRUCTJOIN (INCLUSO, NOMECAMPO, COLLEGATOAFILE) "
                    "VALUES (-1, 'NOME', 'laghi')");
    }
    ASSERT_EQ(rows("CAMPIJOIN"), 0);
    SvuotaTabelleJoin(); // an empty CAMPIJOIN does not stop the others
    EXPECT_EQ(rows("LISTAJOIN"), 0);
    EXPECT_EQ(rows("STRUCTJOIN"), 0);

    {
        auto db = DatabaseAppoggio::Apri();
        db->execute("INSERT INTO CAMPIJOIN (DBF,CAMPOAGGIUNTO,INDICELAYER,PATH) "
                    "VALUES ('LAGHI', 'NOME', 0, '/x/laghi.bak')");
    }
    insertListaJoin();
    SvuotaTabelleJoin();
    EXPECT_EQ(rows("CAMPIJOIN"), 0);
    EXPECT_EQ(rows("LISTAJOIN"), 0);

    // Without a database nothing happens, and nothing is reported.
    QFile::remove(folder.file("dati/pendova.db"));
    EXPECT_NO_THROW(SvuotaTabelleJoin());
}

TEST_F(LinkTables, SalvaJoinIniWritesTheLinkRow) {
    pdvtest::FakeMainWindow window;
    auto layer = std::make_shared<map::LayerObj>();
    layer->setFile(folder.file("Italia/laghi"));
    window.map->Layers().Add(layer);
    insertListaJoin();
    base::WriteTextLines(folder.file("Supporto/laghi.ini"), {"[laghi]", "BASE=laghi.shp^laghi^"});
    ImpostaAttesaJoinMs(0);
    SalvaJoinIni("laghi", map::StringList());
    ImpostaAttesaJoinMs(5000);
    EXPECT_EQ(base::ReadTextLines(folder.file("Supporto/laghi.ini")),
              QStringList({"[LAGHI]", "JOIN=/dati^ext.dbf^ext.dbf^LABEL^NOME^laghi^",
                           "STRUCTJOIN =", "BASE=laghi.shp^laghi^", "LABEL=*", "VISIBILE=1"}));
}

namespace {

class Infor : public FinestraInfor {
public:
    void EvidenziaRiga(int r, int c) override {
        row = r;
        colour = c;
    }
    QTreeWidget& ListView1() override { return list; }
    QTreeWidget list;
    int row = 0, colour = 0;
};

} // namespace

TEST(ListaInfo, ValuesAreCutAtTheirZeroDecimals) {
    const std::pair<const char*, const char*> cases[] = {
        {"7,000001", "7"}, {"12.000000", "12"},    {"7.5", "7.5"}, {"7,5", "7,5"},
        {"", ""},          {"1.00000,00000", "1"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ValoreInfo(in), out) << in;
}

TEST_F(LinkTables, RiempiListaInfoShowsTheIdentifiedFeature) {
    pdvtest::FakeMainWindow window;
    auto layer = std::make_shared<map::LayerObj>();
    layer->setFile(folder.file("Italia/05/cmont_05"));
    window.map->Layers().Add(layer);
    const map::StringList fields = layer->Fields();
    ASSERT_GT(fields.Count(), 5);
    ModPendova& m = ModPendova::get();
    m.strCodiceCategoria = "00";
    QStringList values;
    for (long i = 0; i < fields.Count(); ++i)
        values.append(QString("v%1,000000").arg(i));
    m.arrRsIdentificati = {map::StringList(QStringList(fields.Count(), "x")),
                           map::StringList(values)};
    Legenda::get().TemaAttivo = "CMONT_05";

    Infor infor;
    RegistraFinestraInfor(&infor);
    RiempiListaInfo("cmont_05", 2);
    RegistraFinestraInfor(nullptr);
    EXPECT_EQ(infor.row, 2);
    EXPECT_EQ(infor.colour, 244 + 244 * 256 + 40 * 65536);
    ASSERT_EQ(infor.list.topLevelItemCount(), int(fields.Count()) - 2);
    EXPECT_EQ(infor.list.topLevelItem(0)->text(1), "v2");
    EXPECT_EQ(m.varItemInfo, infor.list.topLevelItem(infor.list.topLevelItemCount() - 1));
    EXPECT_EQ(Utility::get().strProgMont, "v5,000000");
}

TEST(RigaStructJoin, WritesAndReadsTheTwelveValues) {
    struct Case {
        QVariantList values;
        QString row;
    };
    const Case cases[] = {
        {{-1, "COD", "COD", 10, "Alfanumerico", 0, "no", "/d", "", "Dbase IV;", "/x", "laghi"},
         "-1,'COD','COD',10,'Alfanumerico',0,'no','/d','','Dbase IV;','/x','laghi'"},
        {{QVariant(), "NOME", "NOME", 4, "Numerico", -1, "zNOME", "/Sant'Anna", "a,b.txt", "Text;",
          "/x", "comu_05"},
         "0,'NOME','NOME',4,'Numerico',-1,'zNOME','/Sant''Anna','a,b.txt','Text;','/x','comu_05'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RigaStructJoin(c.values), c.row);
        QVariantList back = c.values;
        back[0] = back[0].isNull() ? 0 : back[0];
        EXPECT_EQ(ValoriRigaStructJoin(c.row), back) << c.row.toStdString();
    }
    // A row saved with its apostrophe single reads the same.
    EXPECT_EQ(
        ValoriRigaStructJoin("-1,'A','A',10,'x',0,'no','/Sant'Anna','f.dbf','t','/x','l'").at(7),
        "/Sant'Anna");
    for (const char* bad : {"", "-1,'A'", "x,'A','A',10,'x',0,'no','p','f','t','c','l'",
                            "-1,'A','A',10,'x',0,'no','p','f','t','c','l',9"})
        EXPECT_THROW(ValoriRigaStructJoin(bad), AppError) << bad;
    EXPECT_THROW(RigaStructJoin({-1, "A", "A", QVariant()}), AppError); // no type code
}

TEST_F(LinkTables, EsisteJoinLeggiStructJoinAndSvuotaTabella) {
    {
        auto db = DatabaseAppoggio::Apri();
        db->execute("INSERT INTO CAMPIJOIN (DBF,CAMPOAGGIUNTO,INDICELAYER,PATH) "
                    "VALUES ('cmont_05', 'NOME', 0, '/x/cmont_05.bak')");
        db->execute("INSERT INTO STRUCTJOIN VALUES (-1,'NOME','NOME',10,'Alfanumerico',0,'no',"
                    "'/d','f.dbf','Dbase IV;','/x','laghi')");
    }
    EXPECT_TRUE(EsisteJoin("CMONT_05"));
    EXPECT_TRUE(EsisteJoin("cmont_05"));
    EXPECT_FALSE(EsisteJoin("comu_05"));

    LeggiStructJoin("laghi");
    EXPECT_EQ(GestionePrj::get().colStructJoin.items(),
              QStringList({"-1,'NOME','NOME',10,'Alfanumerico',0,'no','/d','f.dbf','Dbase "
                           "IV;','/x','laghi'"}));
    LeggiStructJoin("fiumi");
    EXPECT_EQ(GestionePrj::get().colStructJoin.Count(), 0);

    SvuotaTabella(DatabaseAppoggio::Percorso(), "STRUCTJOIN");
    EXPECT_EQ(rows("STRUCTJOIN"), 0);
    EXPECT_EQ(rows("CAMPIJOIN"), 1);
    EXPECT_NO_THROW(SvuotaTabella(folder.file("manca.db"), "STRUCTJOIN"));
}

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST_F(LinkTables, EliminaJoinPutsThePristineTableBack) {
    pdvtest::FakeMainWindow window;
    for (const char* layer : {"Italia/laghi", "Italia/05/comu_05", "Italia/05/cmont_05"}) {
        auto l = std::make_shared<map::LayerObj>();
        l->setFile(folder.file(layer));
        window.map->Layers().Add(l);
    }
    window.legend->AttachMap(window.map);
    window.legend->RebuildEntries({}, nullptr, DatabaseAppoggio::Percorso(), {}, folder.path());
    window.legend->setEntryVisible(1, false); // comu_05
    // A joined table, its backup and the link rows of two layers.
    for (const char* path :
         {"Italia/05/comu_05.dbf", "Italia/05/comu_05.bak", "Italia/05/cmont_05.dbf",
          "Italia/05/combase.dbf", "Italia/05/cmont_05.bak"}) {
        QFile f(folder.file(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("unito");
    }
    {
        auto db = DatabaseAppoggio::Apri();
        for (const char* layer : {"comu_05", "cmont_05"}) {
            db->execute("INSERT INTO CAMPIJOIN VALUES (?, 'X', 1, '/b')", {QString(layer)});
            db->execute("INSERT INTO LISTAJOIN VALUES ('/d','f.dbf','Copia','A','B',?)",
                        {QString(layer)});
            db->execute("INSERT INTO STRUCTJOIN (INCLUSO, COLLEGATOAFILE) VALUES (-1, ?)",
                        {QString(layer)});
        }
    }
    base::WriteTextLines(folder.file("Supporto/comu_05.ini"),
                        {"[comu_05]", "JOIN=/d^f.dbf^Copia^A^B^comu_05^", "STRUCTJOIN =x^"});

    EXPECT_TRUE(EliminaJoin("COMU_05"));
    EXPECT_EQ(fileBytes(folder.file("Italia/05/comu_05.dbf")),
              fileBytes(folder.file("originali/comu_05.dbf")));
    EXPECT_FALSE(QFile::exists(folder.file("Italia/05/comu_05.bak")));
    EXPECT_FALSE(EsisteJoin("comu_05"));
    EXPECT_EQ(window.map->Layers(1).Name(), "comu_05");
    EXPECT_FALSE(window.map->Layers(1).Visible());
    EXPECT_EQ(window.map->Layers(1).Symbol().Color, 13816530);
    EXPECT_EQ(window.legend->ActiveEntry(), 1);
    const base::ProfileFile ini = base::ProfileFile::load(folder.file("Supporto/comu_05.ini"));
    EXPECT_EQ(ini.value("comu_05", "JOIN"), "-1^-1^-1^-1^-1^-1^");
    EXPECT_EQ(ini.value("comu_05", "STRUCTJOIN"), "*^");
    // All three link tables forget the layer, and only that layer.
    EXPECT_EQ(rows("CAMPIJOIN"), 1);
    EXPECT_EQ(rows("LISTAJOIN"), 1);
    EXPECT_EQ(rows("STRUCTJOIN"), 1);

    // A mountain-community layer: its table and combase.dbf come back, its backup stays.
    EXPECT_TRUE(EliminaJoin("cmont_05"));
    const QByteArray original = fileBytes(folder.file("originali/cmont_05.dbf"));
    EXPECT_EQ(fileBytes(folder.file("Italia/05/cmont_05.dbf")), original);
    EXPECT_EQ(fileBytes(folder.file("Italia/05/combase.dbf")), original);
    EXPECT_EQ(fileBytes(folder.file("Italia/05/cmont_05.bak")), "unito");
    EXPECT_EQ(rows("CAMPIJOIN") + rows("LISTAJOIN") + rows("STRUCTJOIN"), 0);
    EXPECT_EQ(window.map->Layers(0).Name(), "cmont_05");
}

TEST_F(LinkTables, EliminaJoinOfALayerOffTheMapLeavesTheMapAlone) {
    pdvtest::FakeMainWindow window;
    auto l = std::make_shared<map::LayerObj>();
    l->setFile(folder.file("Italia/laghi"));
    window.map->Layers().Add(l);
    QFile joined(folder.file("Italia/fiumi.dbf"));
    ASSERT_TRUE(joined.open(QIODevice::WriteOnly));
    joined.write("unito");
    joined.close();
    base::WriteTextLines(
        folder.file("Supporto/fiumi.ini"),
        {"[fiumi]", "JOIN=/d^f.dbf^Copia^A^B^fiumi^", "STRUCTJOIN =x^", "VISIBILE=1"});
    EXPECT_TRUE(EliminaJoin("fiumi"));
    EXPECT_EQ(window.map->Layers().Count(), 1);
    EXPECT_EQ(fileBytes(folder.file("Italia/fiumi.dbf")),
              fileBytes(folder.file("originali/fiumi.dbf")));
    EXPECT_EQ(base::ReadTextLines(folder.file("Supporto/fiumi.ini")),
              QStringList({"[FIUMI]", "JOIN=-1^-1^-1^-1^-1^-1^", "STRUCTJOIN =*^", "VISIBILE=1"}));

    // Without its pristine copy nothing changes at all.
    QFile::remove(folder.file("originali/fiumi.dbf"));
    EXPECT_THROW(EliminaJoin("fiumi"), AppError);
}
