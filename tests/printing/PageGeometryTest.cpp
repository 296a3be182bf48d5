#include <gtest/gtest.h>

#include "printing/PaginaMappa.h"
#include "support/ErrorOf.h"

using namespace pdv;

namespace {

constexpr double kA4Short = 11906, kA4Long = 16838;

void expectRect(const QRectF& r, double x1, double y1, double x2, double y2) {
    EXPECT_NEAR(r.left(), x1, 0.01);
    EXPECT_NEAR(r.top(), y1, 0.01);
    EXPECT_NEAR(r.right(), x2, 0.01);
    EXPECT_NEAR(r.bottom(), y2, 0.01);
}

TEST(PageGeometry, PortraitA4WithAWideMap) {
    const GeometriaPaginaMappa g =
        CalcolaPaginaMappa(false, kA4Short, kA4Long, 1440, 1000, 1440, 9000, 6000);
    expectRect(g.cornice, 700, 700, 11266, 16198);
    EXPECT_EQ(g.limite, 16098);
    EXPECT_FALSE(g.adattataAltezza);
    expectRect(g.riquadroMappa, 1000, 2000, 10906, 8270.67);
    expectRect(g.corniceMappa, 990, 1950, 10916, 8280.67);
    expectRect(g.nord, 9406, 6670.67, 10906, 8170.67);
    EXPECT_NEAR(g.scala.x(), 1300, 1e-9);
    EXPECT_NEAR(g.scala.y(), 7470.67, 0.01);
    EXPECT_EQ(g.titolo, QPointF(1000, 1000));
    EXPECT_EQ(g.yLegenda, 8271);
}

TEST(PageGeometry, PortraitA4WithATallMapTakesTheUpperHalf) {
    const GeometriaPaginaMappa g =
        CalcolaPaginaMappa(false, kA4Short, kA4Long, 1440, 1000, 1440, 6000, 12000);
    EXPECT_TRUE(g.adattataAltezza);
    expectRect(g.riquadroMappa, 1000, 2000, 4209.5, 9419);
}

TEST(PageGeometry, LandscapeA4KeepsAColumnForTheLegends) {
    const GeometriaPaginaMappa g =
        CalcolaPaginaMappa(true, kA4Long, kA4Short, 1440, 1000, 1440, 9000, 6000);
    expectRect(g.cornice, 700, 700, 16198, 11266);
    EXPECT_EQ(g.limite, 11166);
    EXPECT_EQ(g.titolo, QPointF(1100, 1300));
    EXPECT_EQ(g.yLegenda, 1900);
    // Fitted to the height the map would end at 14859, leaving the legends 379 twips; it is
    // narrowed so that the column keeps its width, with the map's proportions.
    EXPECT_TRUE(g.adattataAltezza);
    EXPECT_TRUE(g.ristrettaPerLegenda);
    expectRect(g.riquadroMappa, 1000, 2000, 12638, 9425.33);
    expectRect(g.corniceMappa, 990, 1990, 12648, 9435.33);
    EXPECT_GE(kA4Long - 1000 - (g.riquadroMappa.right() + 200), kColonnaLegenda);
    // The arrow near the box's bottom-right corner, the scale text 800 above its bottom.
    expectRect(g.nord, 10638, 7685.33, 12138, 9185.33);
    EXPECT_NEAR(g.scala.y(), 8625.33, 0.01);
}

TEST(PageGeometry, LandscapeHeightFitLeavesTheArrowWhereTheFormulaPutsIt) {
    // A square map fitted to the height leaves room enough for the legends as it is.
    const double W = kA4Long, H = kA4Short, Wm = 6000, Hm = 6000;
    const GeometriaPaginaMappa g = CalcolaPaginaMappa(true, W, H, 1440, 1000, 1440, Wm, Hm);
    EXPECT_TRUE(g.adattataAltezza);
    EXPECT_FALSE(g.ristrettaPerLegenda);
    expectRect(g.riquadroMappa, 1000, 2000, (H - 2000) * Wm / Hm, H - 1000);
    const double left = (H - 2000) * Wm / Hm - 2000, top = H - 1440 - 1300;
    expectRect(g.nord, left, top, left + 1500, top + 1500);
}

TEST(PageGeometry, LandscapeWidthFitKeepsTheArrowOnThePageAndTheLegendColumn) {
    const double W = kA4Long, H = kA4Short;
    const GeometriaPaginaMappa g = CalcolaPaginaMappa(true, W, H, 1440, 1000, 1440, 12000, 4000);
    EXPECT_FALSE(g.adattataAltezza);
    EXPECT_TRUE(g.ristrettaPerLegenda);
    EXPECT_GE(W - 1000 - (g.riquadroMappa.right() + 200), kColonnaLegenda);
    EXPECT_TRUE(g.riquadroMappa.contains(g.nord)) << "the arrow stands inside the map box";
    EXPECT_GE(g.nord.left(), 0);
    // The box keeps the map's proportions as the page's own fits do.
    EXPECT_NEAR(g.riquadroMappa.bottom(), 4000 * g.riquadroMappa.right() / 12000 + 1000, 1e-6);
}

TEST(PageGeometry, AMapWithoutSizeCannotBePlaced) {
    EXPECT_EQ(pdvtest::errorOf(
                  [] { CalcolaPaginaMappa(true, kA4Long, kA4Short, 1440, 1000, 1440, 0, 6000); }),
              5);
}

TEST(PageGeometry, HalvesRoundToTheEvenNeighbour) {
    const std::pair<double, int> cases[] = {
        {8270.67, 8271}, {8270.5, 8270}, {8271.5, 8272}, {9419, 9419}, {-0.5, 0}};
    for (const auto& [value, rounded] : cases)
        EXPECT_EQ(ArrotondaPari(value), rounded) << value;
}

TEST(PageGeometry, PrintedScaleIsTheGroundOverThePaper) {
    // 1 000 km of ground printed one inch wide.
    EXPECT_EQ(TestoScalaStampata(1'000'000, 1440), "39.370.078");
    EXPECT_EQ(TestoScalaStampata(1'000, 0), "");
}

TEST(LineBreak, FindsTheLastBreakWhoseLeftPartFits) {
    const auto upTo = [](int n) { return [n](const QString& left) { return left.size() <= n; }; };
    struct Case {
        QString text;
        QString breaks;
        int limit;
        int expected;
    } cases[] = {
        {"COMUNITÀ MONTANE - LOMBARDIA", " ", 20, 19}, {"COMUNITÀ MONTANE-LOMBARDIA", " -", 20, 17},
        {"COMUNITÀ MONTANE-LOMBARDIA", " ", 20, 9},    {"Dal 12,5 al 25 per cento", " -", 20, 19},
        {"SENZASPAZIOSENZATRATTINO", " -", 20, 0},     {"ABC DEF", " ", 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PuntoDiRottura(c.text, c.breaks, upTo(c.limit)), c.expected)
            << c.text.toStdString();
}

// A text cut to its room ends with "…" right after its last whole character, never after a
// blank; a hundred twips a character.
TEST(LineBreak, ATextTooLongForItsRoomEndsWithDots) {
    const auto misura = [](const QString& t) { return 100.0 * double(t.size()); };
    struct Case {
        const char* text;
        double room;
        const char* expected;
    };
    const Case cases[] = {
        {"REGIONI", 700, "REGIONI"},
        {"REGIONI ITALIANE", 1000, "REGIONI I…"},
        {"REGIONI ITALIANE", 850, "REGIONI…"},
        {"REGIONI", 250, "R…"},
        {"REGIONI", 50, ""},
        {"", 0, ""},
        {"Ελλάδα Łódź", 500, "Ελλά…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString cut = TagliaConPuntini(QString::fromUtf8(c.text), c.room, misura);
        EXPECT_EQ(cut, QString::fromUtf8(c.expected));
        EXPECT_LE(misura(cut), c.room);
    }
}

TEST(Wait521, ElapsedTimeCountsOnPastMidnight) {
    EXPECT_DOUBLE_EQ(SecondiTrascorsi(100, 101.5), 1.5);
    EXPECT_DOUBLE_EQ(SecondiTrascorsi(86399.5, 0.5), 1.0);
    // A clock that passes midnight: the wait ends one second after it began, not at once
    // and not never.
    const double ticks[] = {86399.6, 86399.9, 0.1, 0.4, 0.7, 5};
    int k = 0;
    AttendiUnSecondo([&] { return ticks[std::min(k++, 5)]; });
    EXPECT_EQ(k, 5); // it stops at 0.7, 1.1 seconds after it began
}

} // namespace
