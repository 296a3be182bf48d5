#include <gtest/gtest.h>

#include "platform/base/AppError.h"
#include "services/DatabaseAppoggio.h"
#include "services/ModPendova.h"
#include "services/Utility.h"
#include "support/SqliteFixture.h"
#include "support/TempProgramFolder.h"

using namespace pdv;

namespace {

class CaptionLookup : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        ModPendova::get().strCodiceCategoria = "00";
        pdvtest::CreateSmallSupportDatabase(folder.path());
        table = {{"PROG_MONT", "Codice comunità", "COMMONT", "0", "-1"},
                 {"POP2011", "Popolazione 2011", "COMMONT", "-1", "0"},
                 {"POP2011", "Abitanti", "COMUNI", "-1", "0"},
                 {"SHAPE_LEN", "DUMMY", "COMUNI", "0", "0"},
                 {"NOTE", "Nomatch", "COMUNI", "0", "0"}};
    }
    pdvtest::TempProgramFolder folder;
    TabellaStrutture table;
};

} // namespace

TEST_F(CaptionLookup, DescrizioneCampoPrefersTheCacheThenIndicators) {
    EXPECT_EQ(DescrizioneCampo("prog_mont", "commont", table), "CODICE COMUNITÀ");
    EXPECT_EQ(DescrizioneCampo("POP2011", "COMUNI", table), "ABITANTI");
    // Not cached and not an indicator: the field comes back in its own case.
    EXPECT_EQ(DescrizioneCampo("Sup_Kmq", "COMMONT", table), "Sup_Kmq");
    // An indicator column: "_" and the code's last five characters.
    EXPECT_EQ(DescrizioneCampo("_01001", "COMMONT", table), "SUPERFICIE IN KM²");
    // The reserved captions come back as the table holds them, for the callers to test.
    EXPECT_EQ(DescrizioneCampo("shape_len", "COMUNI", table), "DUMMY");
    EXPECT_EQ(DescrizioneCampo("NOTE", "COMUNI", table), "NOMATCH");
    // What the field lists show: the field's own name in place of "NOMATCH".
    EXPECT_EQ(DidascaliaCampo("NOTE", "COMUNI", table), "NOTE");
    EXPECT_EQ(DidascaliaCampo("_01001", "COMMONT", table), "SUPERFICIE IN KM²");
    // An apostrophe in a name goes to the database as a value, not as SQL.
    EXPECT_EQ(DescrizioneCampo("D'ALT", "COMUNI", table), "D'ALT");
}

TEST_F(CaptionLookup, DescrizioneCampoOfAnIColumnUsesTheCategory) {
    EXPECT_EQ(DescrizioneCampo("I010", "COMMONT", table, "03"), "LOCALITÀ ABITATE PER KM²");
    EXPECT_EQ(DescrizioneCampo("I010", "COMMONT", table, "00"), "QUOTA DELL'ENTE");
    // The empty category means the current one.
    ModPendova::get().strCodiceCategoria = "03";
    EXPECT_EQ(DescrizioneCampo("I010", "COMMONT", table), "LOCALITÀ ABITATE PER KM²");
    // Only a capital I marks such a column.
    EXPECT_EQ(DescrizioneCampo("i010", "COMMONT", table), "i010");
}

TEST_F(CaptionLookup, CodiceCampo) {
    EXPECT_EQ(CodiceCampo("codice COMUNITÀ", "COMMONT", table), "PROG_MONT");
    EXPECT_EQ(CodiceCampo("Nessuna", "COMMONT", table, "00"), "Nessuna");
    // A caption returned by DescrizioneCampo is in capitals and still finds its indicator.
    EXPECT_EQ(CodiceCampo("LOCALITÀ ABITATE PER KM²", "COMMONT", table, "03"), "_03010");
    EXPECT_EQ(CodiceCampo("Località abitate per km²", "COMMONT", table, "01"),
              "Località abitate per km²");
    EXPECT_EQ(CodiceCampo("Quota dell'ente", "COMMONT", table, "99"), "Quota dell'ente");
    EXPECT_EQ(CodiceCampo("QUOTA DELL'ENTE", "COMMONT", table, "01"), "_00010");
}

TEST_F(CaptionLookup, CodiceCampoWithoutCategoryNeverOpensTheDatabase) {
    pdvtest::TempProgramFolder empty; // no database at all
    EXPECT_EQ(CodiceCampo("Abitanti", "COMUNI", table, "00"), "POP2011");
    EXPECT_EQ(CodiceCampo("Sconosciuto", "COMUNI", table, "00"), "Sconosciuto");
    EXPECT_THROW(CodiceCampo("Sconosciuto", "COMUNI", table, "01"), AppError);
}

TEST_F(CaptionLookup, NomeTemaOriginale) {
    const QString db = DatabaseAppoggio::Percorso();
    EXPECT_EQ(NomeTemaOriginale("Comuni (7904 elementi)", db), "comuni");
    EXPECT_EQ(NomeTemaOriginale("COMUNI - VALLE D'AOSTA (74)", db), "comu_02");
    EXPECT_EQ(NomeTemaOriginale("comunità montane (282)", db), "commont");
    EXPECT_EQ(NomeTemaOriginale("Sconosciuto (1)", db), "");
    EXPECT_EQ(NomeTemaOriginale("(note)", db), "");
}
