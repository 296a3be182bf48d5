// A classified layer drawn from its settings file keeps the single symbol the file stores: it
// is what a classification without classes draws, and what the layer's symbol holds for the
// next "Applica" to store again.
#include <QImage>
#include <gtest/gtest.h>
#include <memory>

#include "FakeMainWindow.h"
#include "platform/map/MapColor.h"
#include "platform/map/MapControl.h"
#include "platform/base/LineWriter.h"
#include "services/IniTema.h"
#include "services/RipristinoLegenda.h"
#include "services/Utility.h"
#include "support/TempProgramFolder.h"

namespace {

class StoredSymbol : public ::testing::Test {
protected:
    void SetUp() override {
        pdv::ResetSharedState();
        auto layer = std::make_shared<pdv::map::LayerObj>();
        layer->setFile(folder.file("Italia/regioni"));
        window.map->Layers().Add(layer);
        // The colour the map gives a layer nobody has coloured yet.
        pdv::map::LayerObj fresh;
        fresh.setFile(folder.file("Italia/regioni"));
        unchosen = pdv::map::ToQColor(fresh.Symbol().Color).rgb();
    }
    pdv::map::LayerObj& regioni() { return window.map->Layers(QString("regioni")); }
    void writeIni(const QString& simbolo, const QString& tipo, const QString& campo,
                  const QString& classi, const QString& outline) {
        pdv::base::WriteTextLines(pdv::PercorsoIniTema("regioni"),
                                 {"[regioni]", "JOIN=-1^-1^-1^-1^-1^-1^", "STRUCTJOIN =*^",
                                  "WORKSPACE=" + folder.file("Italia"), "BASE=regioni.shp^regioni^",
                                  "LABEL=*", "SIMBOLO=" + simbolo, "TIPOCLASSIFICAZIONE=" + tipo,
                                  "CAMPO=" + campo, "CLASSIFICAZIONE=" + classi,
                                  "OUTLINE=" + outline, "VISIBILE=1"});
    }
    // Pixels of the map's picture in `colour`.
    int pixels(QRgb colour) {
        window.map->Refresh();
        const QImage image = window.map->picture().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    }

    pdvtest::TempProgramFolder folder{PENDOVA_SOURCE_DIR "/data"};
    pdvtest::FakeMainWindow window;
    QRgb unchosen = 0;
};

// Older files and hand edits may store a classification without a class: the regions are
// drawn with the stored symbol (solid green, or no fill at all), never in a colour of the
// map's own choosing.
TEST_F(StoredSymbol, AClassificationWithoutClassesDrawsTheStoredSymbol) {
    ASSERT_NE(unchosen, qRgb(0, 255, 0));
    const struct {
        const char* tipo;
        const char* campo;
    } types[] = {{"1", "NOME^10^0^NOME^"}, {"1", "POP2011^3^0^0^"}, {"2", "POP2011^3^0^0^"},
                 {"3", "POP2011^3^0^0^"},  {"4", "POP2011^3^0^0^"}, {"5", "NOME^10^0^NOME^"}};
    for (const auto& t : types) {
        writeIni("2^0^0^65280^0^", t.tipo, t.campo, "", "0");
        pdv::ApplicaTemaIniSenzaMessaggi("regioni");
        EXPECT_GT(pixels(qRgb(0, 255, 0)), 5000) << "type " << t.tipo;
        EXPECT_EQ(pixels(unchosen), 0) << "type " << t.tipo;

        writeIni("2^0^1^16777215^0^", t.tipo, t.campo, "", "1");
        pdv::ApplicaTemaIniSenzaMessaggi("regioni");
        EXPECT_EQ(pixels(qRgb(0, 255, 0)), 0) << "type " << t.tipo;
        EXPECT_EQ(pixels(unchosen), 0) << "type " << t.tipo;
    }
}

// Under its classes the layer holds the stored single symbol, so the settings written from
// it next keep the user's colour and outline.
TEST_F(StoredSymbol, AClassifiedLayerKeepsTheStoredSymbolUnderItsClasses) {
    writeIni("2^0^0^16776960^33554432^", "2", "POP2011^3^2^0^",
             "a^1^0^1^255^1000000^0^0 - 999999|b^1^0^1^65280^9000000^0^1000000 - 8999999|", "1");
    pdv::ApplicaTemaIniSenzaMessaggi("regioni");
    ASSERT_NE(regioni().Renderer(), nullptr);
    const pdv::map::SymbolObj& s = regioni().Symbol();
    EXPECT_EQ(s.Color, 16776960);
    EXPECT_EQ(s.OutlineColor, 33554432);
    EXPECT_EQ(s.Style, 0);
    EXPECT_TRUE(s.Outline);

    // A file without SIMBOLO leaves the symbol the layer has.
    regioni().Symbol().Color = 255;
    pdv::base::WriteTextLines(pdv::PercorsoIniTema("regioni"),
                             {"[regioni]", "BASE=regioni.shp^regioni^", "LABEL=*",
                              "TIPOCLASSIFICAZIONE=2", "CAMPO=POP2011^3^1^0^",
                              "CLASSIFICAZIONE=a^1^0^1^255^1000000^0^0 - 999999|", "VISIBILE=1"});
    pdv::ApplicaTemaIniSenzaMessaggi("regioni");
    EXPECT_EQ(regioni().Symbol().Color, 255);
}

} // namespace
