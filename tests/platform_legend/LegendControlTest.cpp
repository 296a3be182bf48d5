#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "../platform_map/ShapeFixture.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/BreaksRenderer.h"
#include "support/TempProgramFolder.h"

using namespace pdv;
using namespace pdv::map;
using pdv::legend::LegendControl;

namespace {

long ColorInt(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

class LegendTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString italia = folder.file("Italia");
        for (const char* name : {"regioni", "comuni", "fiumi"}) {
            const bool line = QString(name) == "fiumi";
            maptest::WriteShapefile(
                italia, name, line ? "line" : "polygon", {{"LABEL", 'C'}, {"POP", 'N'}},
                {{line ? "LINESTRING (0 0, 10 10)" : maptest::Square(0, 0, 10), {"A", 10}},
                 {line ? "LINESTRING (10 0, 20 10)" : maptest::Square(10, 0, 10), {"B", 500}}});
        }
        QDir(folder.path()).mkpath("dati");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(folder.file("dati/pendova.db").toUtf8().constData(), &db),
                  SQLITE_OK);
        sqlite3_exec(db,
                     "CREATE TABLE ALIASTEMI (ALIAS TEXT, NOMETEMAORIGINALE TEXT);"
                     "INSERT INTO ALIASTEMI VALUES ('Regioni', 'regioni');"
                     "INSERT INTO ALIASTEMI VALUES ('Comuni d''Italia', 'COMUNI');",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QDir(folder.path()).mkpath("Supporto");
        QFile ini(folder.file("Supporto/comuni.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[COMUNI]\r\nCAMPO=POP^4^2^Popolazione^\r\n"
                  "CLASSIFICAZIONE=Piccoli^1^0^1^255^100^0^0 - 100|Grandi^1^0^1^65280^1000^0^"
                  "100 - 1000|\r\nCAMPO=altro^\r\n");
        ini.close();

        map.resize(200, 200);
        for (const char* name : {"fiumi", "comuni", "regioni"}) {
            auto l = std::make_shared<LayerObj>();
            l->setFile(italia + "/" + name);
            map.Layers().Add(l);
        }
        legend.resize(240, 300);
        legend.AttachMap(&map);
    }
    void rebuild(const QString& layer = {}, RendererRef r = nullptr) {
        legend.RebuildEntries(layer, r, folder.path() + "\\dati\\pendova.mdb", QString(),
                              folder.path());
    }
    std::shared_ptr<BreaksRenderer> classify() {
        auto r = std::make_shared<BreaksRenderer>();
        r->setField("POP");
        r->setBreakCount(2);
        r->setBreakValue(0, 100);
        r->setBreakValue(1, 1000);
        r->ClassSymbol(0).Color = ColorInt(255, 0, 0);
        r->ClassSymbol(1).Color = ColorInt(0, 255, 0);
        return r;
    }
    pdvtest::TempProgramFolder folder;
    MapControl map;
    LegendControl legend;
};

} // namespace

TEST_F(LegendTest, OneEntryPerLayerInLayerOrderCaptionedByAlias) {
    bool rebuilt = false;
    QObject::connect(&legend, &LegendControl::LegendRebuilt, [&] { rebuilt = true; });
    rebuild();
    EXPECT_TRUE(rebuilt);
    ASSERT_EQ(legend.entryCount(), 3);
    EXPECT_EQ(legend.EntryCaption(0), "Regioni (poligoni)");
    EXPECT_EQ(legend.EntryCaption(1), "Comuni d'Italia (poligoni)");
    EXPECT_EQ(legend.EntryCaption(2), "FIUMI (linee)"); // no alias: the name
    EXPECT_EQ(legend.EntryCaption(3), "");
    EXPECT_EQ(legend.ActiveEntry(), -1);
    EXPECT_TRUE(legend.EntryVisible(1));
}

TEST_F(LegendTest, AClassifiedLayerShowsItsClassesWithTheStoredLabels) {
    map.Layers("comuni").setRenderer(classify());
    rebuild();
    EXPECT_EQ(legend.EntryCaption(1), "Comuni d'Italia (Popolazione)");
    EXPECT_EQ(legend.classLabels(1), QStringList({"Piccoli", "Grandi"}));
    // A renderer handed over for a layer named by its caption is the one shown.
    auto other = classify();
    other->setBreakCount(3);
    other->setBreakValue(2, 5000);
    map.Layers("comuni").setRenderer(nullptr);
    rebuild("Comuni d'Italia (Popolazione)", other);
    EXPECT_EQ(legend.classLabels(1).size(), 3);
    EXPECT_EQ(legend.classLabels(1).at(2), "1000 - 5000");
    EXPECT_TRUE(legend.classLabels(0).isEmpty());

    legend.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&legend));
    const QImage img = legend.viewport()->grab().toImage();
    int red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < 60; ++x)
            red += img.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_GT(red, 50); // the first class swatch
}

TEST_F(LegendTest, EventsFollowTheirStateChanges) {
    rebuild();
    legend.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&legend));
    QStringList log;
    QObject::connect(&legend, &LegendControl::VisibilityChanged, [&](int i, bool shown) {
        log << QString("vis %1 %2 layer %3").arg(i).arg(shown).arg(map.Layers(i).Visible());
    });
    QObject::connect(&legend, &LegendControl::ItemClick, [&](int i, int, int, double, double) {
        log << QString("click %1 active %2").arg(i).arg(legend.ActiveEntry());
    });
    QObject::connect(&legend, &LegendControl::DblClick,
                     [&](int i) { log << QString("dbl %1").arg(i); });

    QTest::mouseClick(legend.viewport(), Qt::LeftButton, {}, legend.checkBoxRect(1).center());
    QTest::mouseClick(legend.viewport(), Qt::LeftButton, {}, legend.captionRect(2).center());
    QTest::mouseDClick(legend.viewport(), Qt::LeftButton, {}, legend.captionRect(2).center());
    QTest::mouseClick(legend.viewport(), Qt::LeftButton, {}, QPoint(20, 290));
    // (QTest's double click sends the double click itself, without the press before it.)
    EXPECT_EQ(log,
              QStringList({"vis 1 0 layer 0", "click 2 active 2", "dbl 2", "click -1 active -1"}));
    EXPECT_FALSE(legend.EntryVisible(1));

    log.clear();
    legend.setInputEnabled(false);
    QTest::mouseClick(legend.viewport(), Qt::LeftButton, {}, legend.captionRect(0).center());
    QTest::mouseClick(legend.viewport(), Qt::LeftButton, {}, legend.checkBoxRect(0).center());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(legend.ActiveEntry(), -1);
    EXPECT_TRUE(map.Layers(0).Visible());
}

TEST_F(LegendTest, ProgramSettersChangeTheLegendOnly) {
    rebuild();
    int events = 0;
    QObject::connect(&legend, &LegendControl::VisibilityChanged, [&] { ++events; });
    QObject::connect(&legend, &LegendControl::ItemClick, [&] { ++events; });
    legend.setEntryVisible(0, false);
    legend.setEntryActive(2, true);
    EXPECT_FALSE(legend.EntryVisible(0));
    EXPECT_TRUE(map.Layers(0).Visible());
    EXPECT_EQ(legend.ActiveEntry(), 2);
    legend.setEntryActive(2, false);
    EXPECT_EQ(legend.ActiveEntry(), -1);
    EXPECT_EQ(events, 0);
    // Entries keep describing the layers as they were until the next rebuild.
    map.Layers().Remove(0);
    EXPECT_EQ(legend.entryCount(), 3);
    rebuild();
    EXPECT_EQ(legend.entryCount(), 2);
    EXPECT_EQ(legend.Width(), 240 * 15);
}
