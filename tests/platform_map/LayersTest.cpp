#include <QFile>
#include <gtest/gtest.h>

#include "MapTestSupport.h"

using namespace pdv::map;
using namespace maptest;

namespace {

class LayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* n : {"uno", "due", "tre"})
            paths[n] = WriteSquares(folder.path(), n);
    }
    QStringList names() const {
        QStringList out;
        for (int i = 0; i < map.Layers().Count(); ++i)
            out << map.Layers(i).Name();
        return out;
    }
    pdvtest::TempProgramFolder folder;
    QHash<QString, QString> paths;
    MapControl map;
};

} // namespace

TEST_F(LayersTest, AddPutsTheNewLayerOnTopAndMoveToKeepsTheOthersInOrder) {
    map.Layers().Add(NewLayer(paths["uno"]));
    map.Layers().Add(NewLayer(paths["due"]));
    map.Layers().Add(NewLayer(paths["tre"]));
    EXPECT_EQ(names(), QStringList({"tre", "due", "uno"}));

    // Replacing position 1 the way the region switch does: Remove, Add, MoveTo(0, 1).
    map.Layers().Remove(1);
    EXPECT_EQ(names(), QStringList({"tre", "uno"}));
    map.Layers().Add(NewLayer(paths["due"]));
    map.Layers().MoveTo(0, 1);
    EXPECT_EQ(names(), QStringList({"tre", "due", "uno"}));

    map.Layers().MoveTo(2, 0);
    EXPECT_EQ(names(), QStringList({"uno", "tre", "due"}));
    while (map.Layers().Count() > 0)
        map.Layers().Remove(0);
    EXPECT_EQ(map.Layers().Count(), 0);
}

TEST_F(LayersTest, LooksLayersUpByNameWithoutRegardToCase) {
    map.Layers().Add(NewLayer(paths["uno"]));
    map.Layers().Add(NewLayer(paths["due"]));
    EXPECT_EQ(&map.Layers("UNO"), &map.Layers(1));
    EXPECT_EQ(map.Layers("Due").Name(), "due");
    // File may leave out ".shp"; the name is the file's base name.
    auto layer = NewLayer(folder.path() + "/tre");
    EXPECT_EQ(layer->Name(), "tre");
    EXPECT_EQ(layer->Fields().items(), QStringList({"ID", "AREA", "LABEL", "VAL"}));
    EXPECT_EQ(layer->Symbol().SymbolType, 2);
}

TEST_F(LayersTest, UnknownNamesAndPositionsRaiseNumberedErrors) {
    map.Layers().Add(NewLayer(paths["uno"]));
    try {
        map.Layers("nessuno");
        FAIL();
    } catch (const pdv::AppError& e) {
        EXPECT_EQ(e.number(), 91);
    }
    try {
        map.Layers(3);
        FAIL();
    } catch (const pdv::AppError& e) {
        EXPECT_EQ(e.number(), 9);
    }
    EXPECT_THROW(map.Layers().Add(std::make_shared<LayerObj>()), pdv::AppError);
}

TEST_F(LayersTest, BadShapefilesGiveNumberedErrorsNotCrashes) {
    const QString good = paths["uno"];
    // Truncated: half of the .shp.
    const QString cut = folder.file("tronco.shp");
    QFile::copy(good, cut);
    QFile::copy(folder.file("uno.shx"), folder.file("tronco.shx"));
    QFile::copy(folder.file("uno.dbf"), folder.file("tronco.dbf"));
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.resize(f.size() / 2);
    }
    // Not a shapefile at all.
    {
        QFile f(folder.file("testo.shp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("questo non è uno shapefile\n");
    }
    struct Case {
        QString path;
        long number;
    };
    for (const Case& c : {Case{folder.file("manca.shp"), 53L}, Case{cut, 321L},
                          Case{folder.file("testo.shp"), 321L}}) {
        LayerObj layer;
        try {
            layer.setFile(c.path);
            ADD_FAILURE() << c.path.toStdString();
        } catch (const pdv::AppError& e) {
            EXPECT_EQ(e.number(), c.number) << c.path.toStdString();
            EXPECT_FALSE(e.description().isEmpty());
        }
        EXPECT_FALSE(layer.isValid());
    }
}

TEST_F(LayersTest, ALayerReadAgainSharesItsShapesAndTakesTheFieldsOfItsTable) {
    LayerObj first;
    first.setFile(paths["uno"]);
    LayerObj again;
    again.setFile(paths["uno"]);
    EXPECT_EQ(again.geometry(), first.geometry());

    // The table gains a field, as a link to an outside table makes it: the shapes are the
    // same, the fields are the table's as it now is.
    WriteShapefile(folder.file("altro"), "uno", "polygon",
                   {{"ID", 'N'}, {"AREA", 'F'}, {"LABEL", 'C'}, {"VAL", 'F'}, {"REDDITO", 'F'}},
                   {{Square(0, 0, 1), {1, 1.0, "a", 1.0, 2.0}},
                    {Square(0, 0, 1), {2, 1.0, "b", 1.0, 2.0}},
                    {Square(0, 0, 1), {3, 1.0, "c", 1.0, 2.0}}});
    ASSERT_TRUE(QFile::remove(folder.file("uno.dbf")));
    ASSERT_TRUE(QFile::copy(folder.file("altro/uno.dbf"), folder.file("uno.dbf")));
    LayerObj linked;
    linked.setFile(paths["uno"]);
    EXPECT_EQ(linked.geometry(), first.geometry());
    EXPECT_EQ(linked.Fields().items(), QStringList({"ID", "AREA", "LABEL", "VAL", "REDDITO"}));
    EXPECT_EQ(first.Fields().items(), QStringList({"ID", "AREA", "LABEL", "VAL"}));

    // Other shapes in the file: they are read anew.
    for (const char* ext : {".shp", ".shx"}) {
        ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("uno") + ext)));
        ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("altro/uno") + ext),
                                folder.file(QStringLiteral("uno") + ext)));
    }
    LayerObj reshaped;
    reshaped.setFile(paths["uno"]);
    EXPECT_NE(reshaped.geometry(), first.geometry());
    EXPECT_DOUBLE_EQ(reshaped.geometry()->extent.xmax, 1.0);
}
