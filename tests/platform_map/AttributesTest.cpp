#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

#include "MapTestSupport.h"

using namespace pdv::map;
using namespace maptest;

namespace {

class AttributesTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = WriteSquares(folder.path());
        map.resize(300, 100);
        map.Layers().Add(NewLayer(path));
    }
    pdvtest::TempProgramFolder folder;
    QString path;
    MapControl map;
};

} // namespace

TEST_F(AttributesTest, IdentifyGivesTheValuesOfThePolygonUnderThePoint) {
    LayerObj& layer = map.Layers("quadri");
    const StringList alfa = layer.Identify({50, 50}, 0);
    EXPECT_EQ(alfa.items(), QStringList({"1", "10000", "Alfa", "5"}));
    EXPECT_EQ(layer.Identify({115, 50}, 0).ItemAt(2), "Beta");
    EXPECT_EQ(layer.Identify({150, 50}, 0).Count(), 0); // in Beta's hole
    EXPECT_EQ(layer.Identify({350, 50}, 1000).Count(), 0);
    // Null is an empty text.
    EXPECT_EQ(layer.Identify({250, 50}, 0).ItemAt(3), "");
}

TEST_F(AttributesTest, IdentifyOnPointsAndLinesUsesTheTolerance) {
    const QString pts = WriteShapefile(folder.path(), "citta", "point", {{"LABEL", 'C'}},
                                       {{"POINT (10 10)", {"Uno"}}, {"POINT (20 10)", {"Due"}}});
    const QString lines =
        WriteShapefile(folder.path(), "fiumi", "line", {{"LABEL", 'C'}},
                       {{"LINESTRING (0 50, 300 50)", {"Po"}}, {"", {"Senza forma"}}});
    auto p = NewLayer(pts);
    auto l = NewLayer(lines);
    EXPECT_EQ(p->Identify({13, 11}, 5).ItemAt(0), "Uno");
    EXPECT_EQ(p->Identify({16, 10}, 5).ItemAt(0), "Due"); // the nearest
    EXPECT_EQ(p->Identify({13, 20}, 5).Count(), 0);
    EXPECT_EQ(l->Identify({150, 52}, 3).ItemAt(0), "Po");
    EXPECT_EQ(l->Identify({150, 60}, 3).Count(), 0);
    // A null shape keeps its record: shape i is record i.
    EXPECT_EQ(l->geometry()->shapeCount(), 2);
}

TEST_F(AttributesTest, FindWalksTheMatchingFeaturesInRecordOrder) {
    LayerObj& layer = map.Layers("quadri");
    auto found = layer.Find("LABEL = 'gamma d''italia'");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->shapeIndex(), 2);
    EXPECT_EQ(found->ShapeExtent(), MapRectObj(200, 100, 300, 0));
    EXPECT_FALSE(layer.FindNext());

    found = layer.Find("ID >= 2");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->shapeIndex(), 1);
    auto next = layer.FindNext();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->shapeIndex(), 2);
    EXPECT_FALSE(layer.FindNext());

    EXPECT_FALSE(layer.Find("VAL = 99"));
    // An empty condition finds nothing and ends the walk of the last search.
    ASSERT_TRUE(layer.Find("ID >= 2"));
    EXPECT_FALSE(layer.Find(" "));
    EXPECT_FALSE(layer.FindNext());
    EXPECT_THROW(layer.Find("LABEL = = 'x'"), pdv::AppError);
    // The found extent is a copy: scaling it leaves the feature alone.
    MapRectObj r = layer.Find("LABEL = 'Alfa'")->ShapeExtent();
    r.ScaleBy(7);
    EXPECT_EQ(layer.Find("LABEL = 'Alfa'")->ShapeExtent(), MapRectObj(0, 100, 100, 0));
}

TEST_F(AttributesTest, ALayerAddedAgainReadsTheReplacedTable) {
    EXPECT_EQ(map.Layers("quadri").Identify({50, 50}, 0).ItemAt(2), "Alfa");
    // Another table of the same shape, copied over the layer's .dbf.
    WriteShapefile(folder.path() + "/altro", "quadri", "polygon",
                   {{"ID", 'N'}, {"AREA", 'F'}, {"LABEL", 'C'}, {"VAL", 'F'}},
                   {{Square(0, 0, 1), {1, 1.0, "Nuovo", 1.0}},
                    {Square(0, 0, 1), {2, 1.0, "Secondo", 1.0}},
                    {Square(0, 0, 1), {3, 1.0, "Terzo", 1.0}}});
    ASSERT_TRUE(QFile::remove(folder.file("quadri.dbf")));
    ASSERT_TRUE(QFile::copy(folder.file("altro/quadri.dbf"), folder.file("quadri.dbf")));
    map.Layers().Remove(0);
    map.Layers().Add(NewLayer(path));
    EXPECT_EQ(map.Layers("quadri").Identify({50, 50}, 0).ItemAt(2), "Nuovo");
}

TEST_F(AttributesTest, RecordsMarkedDeletedLeaveTheOthersOnTheirShapes) {
    const QString dbf = WriteSquares(folder.path() + "/cancellato", "quadri").chopped(4) + ".dbf";
    {
        QFile f(dbf);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray header = f.read(12);
        const int start = quint8(header[8]) | quint8(header[9]) << 8;
        const int length = quint8(header[10]) | quint8(header[11]) << 8;
        for (int record : {0, 2}) { // Alfa and, last of all, Gamma
            ASSERT_TRUE(f.seek(start + record * length));
            f.write("*");
        }
    }
    auto layer = NewLayer(folder.path() + "/cancellato/quadri.shp");
    EXPECT_EQ(layer->geometry()->shapeCount(), 3);
    EXPECT_EQ(layer->Identify({50, 50}, 0).Count(), 0);
    EXPECT_EQ(layer->Identify({115, 50}, 0).ItemAt(2), "Beta");
    EXPECT_EQ(layer->Identify({250, 50}, 0).Count(), 0);
    EXPECT_EQ(layer->Find("VAL = 15")->shapeIndex(), 1);
}

TEST_F(AttributesTest, AFieldNamedRowidNeitherMovesNorHidesTheRecords) {
    const QString pts = WriteShapefile(
        folder.path(), "punti", "point", {{"CODICE", 'C'}, {"ROWID", 'N'}},
        {{"POINT (10 10)", {"a", 500}}, {"POINT (20 10)", {"b", 700}}, {"POINT (30 10)", {"c", 100}}});
    auto layer = NewLayer(pts);
    const AttributeTable& table = layer->attributes();
    const int codice = table.fieldIndex("CODICE");
    const int rowid = table.fieldIndex("ROWID");
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(table.text(r, codice), QStringList({"a", "b", "c"})[r]);
        EXPECT_EQ(table.value(r, rowid).toInt(), QList<int>({500, 700, 100})[r]);
    }
    auto found = layer->Find("ROWID = 700");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->shapeIndex(), 1);
    EXPECT_FALSE(layer->FindNext());
}

// Classing the records by value gives every record the class of its own value, Null -1,
// and asks once for each distinct number or text. Other values (dates here) are asked record
// by record.
TEST(AttributeClasses, EveryRecordGetsTheClassOfItsValueAskedOnceForEachNumberOrText) {
    const QVariant null;
    const std::vector<QVariantList> rows = {
        {1, 2.5, "Ab", QDate(2020, 1, 2)}, {2, 0.0, "ab", null},
        {1, 2.5, "Ab", QDate(2020, 1, 2)}, {null, 0.0, null, QDate(2021, 3, 4)},
        {7, null, "", QDate(2020, 1, 2)},  {2, 1e300, "Ab ", null},
        {1, 2.5, "àb", QDate(2021, 3, 4)},
    };
    const AttributeTable table({"INTERO", "REALE", "TESTO", "DATA"}, rows);
    const auto text = [](const QVariant& v) { return AttributeTable::formatValue(v); };
    for (int field = 0; field < 4; ++field) {
        SCOPED_TRACE(field);
        QStringList asked; // the values' texts, in the order asked
        const std::vector<int> classes = table.classes(field, [&](const QVariant& v) {
            if (field < 3) {
                EXPECT_FALSE(asked.contains(text(v))) << text(v).toStdString();
            }
            asked << text(v);
            return int(asked.indexOf(text(v)));
        });
        ASSERT_EQ(classes.size(), rows.size());
        for (int r = 0; r < int(rows.size()); ++r) {
            const QVariant v = table.value(r, field);
            EXPECT_EQ(classes[size_t(r)],
                      !v.isValid() || v.isNull() ? -1 : int(asked.indexOf(text(v))))
                << r;
        }
    }
}
