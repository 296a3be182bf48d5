#include <gtest/gtest.h>

#include <QTreeWidget>

#include "FakeMainWindow.h"
#include "platform/win/LineWriter.h"
#include "platform/win/ProfileFile.h"
#include "services/DatabaseAppoggio.h"
#include "services/GestioneJoin.h"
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
    win::WriteTextLines(folder.file("Supporto/laghi.ini"), {"[laghi]", "BASE=laghi.shp^laghi^"});
    ImpostaAttesaJoinMs(0);
    SalvaJoinIni("laghi", map::StringList());
    ImpostaAttesaJoinMs(5000);
    EXPECT_EQ(win::ReadTextLines(folder.file("Supporto/laghi.ini")),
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
