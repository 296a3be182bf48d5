#include <gtest/gtest.h>

#include "FakeMainWindow.h"
#include "platform/map/BreaksRenderer.h"
#include "platform/map/ValuesRenderer.h"
#include "platform/base/AppError.h"
#include "services/DisegnoTema.h"
#include "services/GestionePrj.h"
#include "services/IniTema.h"
#include "services/Utility.h"
#include "support/TempProgramFolder.h"

using namespace pdv;

namespace {

// The shipped polygon, line and point layers on a map.
class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        for (const char* name : {"laghi", "fiumi", "citta"}) {
            auto layer = std::make_shared<map::LayerObj>();
            layer->setFile(folder.file(QString("Italia/") + name));
            window.map->Layers().Add(layer);
        }
    }
    map::LayerObj& layer(const char* name) { return window.map->Layers(name); }

    static DisegnoTema request(const char* name, int type, int symbolType, const QString& classes,
                               const QString& labels = "*^") {
        DisegnoTema d;
        d.nomeTema = name;
        d.tipoSimbolo = symbolType;
        d.dimensione = 3;
        d.stile = 2;
        d.colore = 255;
        d.coloreContorno = 65280;
        d.tipoClassificazione = type;
        d.campo = "AREA";
        d.tipoCampo = 7;
        d.contorno = 1;
        d.etichette = DividiCaret(labels);
        d.classi = DividiPipe(classes);
        return d;
    }

    pdvtest::TempProgramFolder folder{PENDOVA_SOURCE_DIR "/data"};
    pdvtest::FakeMainWindow window;
};

const QString kLabels = "Arial^15^900^255^LABEL^";

} // namespace

TEST_F(Drawing, SingleSymbol) {
    map::LayerObj& laghi = layer("laghi");
    laghi.setRenderer(std::make_shared<map::BreaksRenderer>());
    laghi.Symbol().Size = 1;
    laghi.Symbol().Outline = true;
    ApplicaClassificazione(request("laghi", 0, 2, ""));
    EXPECT_EQ(laghi.Renderer(), nullptr);
    EXPECT_EQ(laghi.Symbol().Style, 2);
    EXPECT_EQ(laghi.Symbol().Color, 255);
    EXPECT_EQ(laghi.Symbol().OutlineColor, 65280);
    EXPECT_EQ(laghi.Symbol().Size, 1) << "a polygon's size is left alone";
    EXPECT_TRUE(laghi.Symbol().Outline) << "flag 1 keeps the outline it had";

    DisegnoTema noOutline = request("laghi", 0, 2, "");
    noOutline.contorno = 0;
    ApplicaClassificazione(noOutline);
    EXPECT_FALSE(laghi.Symbol().Outline);

    map::LayerObj& fiumi = layer("fiumi");
    const long outline = fiumi.Symbol().OutlineColor;
    ApplicaClassificazione(request("fiumi", 0, 1, ""));
    EXPECT_EQ(fiumi.Symbol().Size, 3);
    EXPECT_EQ(fiumi.Symbol().OutlineColor, outline);
}

TEST_F(Drawing, ClassBreaksFromStoredRows) {
    const QString rows = "Basso^1^0^0^255^10,5^111^0 - 10,5|Medio^1^3^^65280^20^222^10,5 - 20|"
                         "Alto^1^0^2^16711680^30^333^20 - 30|";
    ApplicaClassificazione(request("laghi", 2, 2, rows, kLabels));
    auto r = std::dynamic_pointer_cast<map::BreaksRenderer>(layer("laghi").Renderer());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->field(), "AREA");
    ASSERT_EQ(r->BreakCount(), 3);
    EXPECT_EQ(r->BreakValue(0), 10.5);
    EXPECT_EQ(r->BreakValue(2), 30);
    EXPECT_EQ(r->ClassSymbol(1).Color, 65280);
    EXPECT_EQ(r->ClassSymbol(1).Style, 3);
    EXPECT_EQ(r->ClassSymbol(2).OutlineColor, 333);
    // Only "0" takes the outline away; "", "1" or "2" keep it.
    EXPECT_FALSE(r->ClassSymbol(0).Outline);
    EXPECT_TRUE(r->ClassSymbol(1).Outline);
    EXPECT_TRUE(r->ClassSymbol(2).Outline);
    EXPECT_EQ(layer("laghi").LabelField(), "LABEL");
    EXPECT_EQ(layer("laghi").LabelHeight(), 900);
    EXPECT_EQ(layer("laghi").LabelRotation(), 15);
    EXPECT_EQ(layer("laghi").LabelColor(), 255);

    // A line layer's classes take their size, never an outline colour.
    ApplicaClassificazione(request("fiumi", 3, 1, "a^4^1^1^255^5^99^x|"));
    auto lines = std::dynamic_pointer_cast<map::BreaksRenderer>(layer("fiumi").Renderer());
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->ClassSymbol(0).Size, 4);
    EXPECT_NE(lines->ClassSymbol(0).OutlineColor, 99);
}

TEST_F(Drawing, UniqueValuesChooseTheirRendererByFieldType) {
    DisegnoTema text =
        request("laghi", 1, 2, "Garda^1^0^1^255^GARDA^0^GARDA|Como^1^0^1^65280^COMO^0^COMO|");
    text.tipoCampo = 10;
    ApplicaClassificazione(text);
    auto values = std::dynamic_pointer_cast<map::ValuesRenderer>(layer("laghi").Renderer());
    ASSERT_TRUE(values);
    ASSERT_EQ(values->ValueCount(), 2);
    EXPECT_EQ(values->ValueItem(1), "COMO");
    EXPECT_EQ(values->ValueSymbol(1).Color, 65280);

    DisegnoTema numeric = request("laghi", 5, 2, "x^1^0^1^255^3^0^3|");
    numeric.tipoCampo = 3;
    ApplicaClassificazione(numeric);
    auto breaks = std::dynamic_pointer_cast<map::BreaksRenderer>(layer("laghi").Renderer());
    ASSERT_TRUE(breaks);
    EXPECT_EQ(breaks->BreakValue(0), 3);
}

TEST_F(Drawing, UnknownTypesAndEmptyClassLists) {
    map::LayerObj& laghi = layer("laghi");
    const map::SymbolObj before = laghi.Symbol();
    for (int type : {7, -1})
        ApplicaClassificazione(request("laghi", type, 2, "", kLabels));
    EXPECT_EQ(laghi.Symbol(), before);
    EXPECT_EQ(laghi.Renderer(), nullptr);
    EXPECT_TRUE(laghi.LabelField().isEmpty());

    ApplicaClassificazione(request("laghi", 2, 2, "0", kLabels)); // "0": no class rows
    auto r = std::dynamic_pointer_cast<map::BreaksRenderer>(laghi.Renderer());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->BreakCount(), 0);
    EXPECT_EQ(laghi.LabelField(), "LABEL");
}

TEST_F(Drawing, FaultyRows) {
    // Unique values of a text field stop quietly: three classes set, no labels.
    DisegnoTema text = request(
        "laghi", 1, 2, "a^1^0^1^1^A^0^A|b^1^0^1^2^B^0^B|c^1^0^1^3^C^0^C|d^1^0^1^x^D^0^D|", kLabels);
    text.tipoCampo = 10;
    ApplicaClassificazione(text);
    auto values = std::dynamic_pointer_cast<map::ValuesRenderer>(layer("laghi").Renderer());
    ASSERT_TRUE(values);
    EXPECT_EQ(values->ValueItem(2), "C");
    EXPECT_EQ(values->ValueItem(3), "");
    EXPECT_TRUE(layer("laghi").LabelField().isEmpty());

    // Class breaks pass the fault on; so does a row that lacks items.
    EXPECT_THROW(ApplicaClassificazione(request("fiumi", 2, 1, "a^1^0^1^1^dieci^0^A|")), AppError);
    EXPECT_THROW(ApplicaClassificazione(request("fiumi", 2, 1, "a^1^0^1^1|")), AppError);
    EXPECT_THROW(ApplicaClassificazione(request("nessuno", 0, 2, "")), AppError);
}

TEST_F(Drawing, RowParsers) {
    LeggiRigaClasseNumerica("Alto^2^0^1^255^100,25^7^50 - 100^");
    const SimboloClasseRec& s = GestionePrj::get().SimboloClasse;
    EXPECT_EQ(s.Etichetta, "Alto");
    EXPECT_EQ(s.Dimensione, 2);
    EXPECT_EQ(s.Contorno, "1");
    EXPECT_EQ(s.Colore, 255);
    EXPECT_EQ(s.Valore, 100.25);
    EXPECT_EQ(s.ColoreContorno, 7);
    EXPECT_EQ(s.DescrizioneValore, "50 - 100");
    LeggiRigaClasse("Garda^1^4^0^9^GARDA^0^GARDA^");
    EXPECT_EQ(s.ValoreTesto, "GARDA");
    EXPECT_EQ(s.Valore, 0) << "each parse starts from the defaults";
    EXPECT_EQ(s.Stile, 4);
}

TEST_F(Drawing, LabelledLayersAreRecordedWhileAProjectLoads) {
    ApplicaEtichette("laghi", DividiCaret(kLabels));
    EXPECT_EQ(Utility::get().colTemiLabel.Count(), 0) << "outside project loading";

    Utility::get().intChiaveEtichetta = 4;
    GestionePrj::get().bolCaricamentoProgetto = true;
    ApplicaEtichette("laghi", DividiCaret(kLabels));
    ApplicaEtichette("fiumi", DividiCaret(kLabels));
    ApplicaEtichette("citta", DividiCaret("*^"));
    GestionePrj::get().bolCaricamentoProgetto = false;
    const auto& labels = Utility::get().colTemiLabel;
    ASSERT_EQ(labels.Count(), 2);
    EXPECT_EQ(labels.Key(1), "5");
    EXPECT_EQ(labels.Item(2).NomeTemaLabel, "fiumi");
    EXPECT_EQ(labels.Key(2), "6");

    EXPECT_THROW(ApplicaEtichette("laghi", DividiCaret("Arial^0^")), AppError);
}
