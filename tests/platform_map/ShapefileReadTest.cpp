#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include "platform/map/ShapefileReader.h"
#include "platform/base/AppError.h"

using namespace pdv::map;

namespace {

using Parts = std::vector<std::vector<std::pair<double, double>>>;

// Writes a layer of `type` with one feature per WKT (empty: a null shape) through OGR.
QString writeLayer(const QString& folder, const QString& name, OGRwkbGeometryType type,
                   const QStringList& wkts) {
    GDALAllRegister();
    const QString path = folder + '/' + name + ".shp";
    GDALDriver* drv = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDatasetUniquePtr ds(drv->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* layer = ds->CreateLayer(name.toUtf8().constData(), nullptr, type, nullptr);
    OGRFieldDefn id("ID", OFTInteger);
    (void)layer->CreateField(&id);
    int n = 0;
    for (const QString& wkt : wkts) {
        OGRFeature f(layer->GetLayerDefn());
        if (!wkt.isEmpty()) {
            OGRGeometry* g = nullptr;
            const QByteArray text = wkt.toUtf8();
            OGRGeometryFactory::createFromWkt(text.constData(), nullptr, &g);
            f.SetGeometryDirectly(g);
        }
        f.SetField(0, ++n);
        if (layer->CreateFeature(&f) != OGRERR_NONE)
            return {};
    }
    return path;
}

void flatten(const OGRGeometry* g, Parts& out) {
    if (!g)
        return;
    switch (wkbFlatten(g->getGeometryType())) {
    case wkbPoint:
        out.push_back({{g->toPoint()->getX(), g->toPoint()->getY()}});
        break;
    case wkbLineString:
    case wkbLinearRing: {
        std::vector<std::pair<double, double>> part;
        for (const OGRPoint& p : *g->toLineString())
            part.emplace_back(p.getX(), p.getY());
        out.push_back(part);
        break;
    }
    case wkbPolygon:
        for (const OGRLinearRing* ring : *g->toPolygon())
            flatten(ring, out);
        break;
    default:
        for (const OGRGeometry* part : *g->toGeometryCollection())
            flatten(part, out);
    }
}

// The parts of every shape as OGR reads them back.
std::vector<Parts> readByOgr(const QString& path) {
    std::vector<Parts> shapes;
    GDALDatasetUniquePtr ds(GDALDataset::Open(path.toUtf8().constData(), GDAL_OF_VECTOR));
    OGRLayer* layer = ds->GetLayer(0);
    for (auto& f : *layer) {
        Parts parts;
        flatten(f->GetGeometryRef(), parts);
        shapes.push_back(parts);
    }
    return shapes;
}

std::vector<Parts> partsOf(const LayerGeometry& g) {
    std::vector<Parts> shapes;
    for (int s = 0; s < g.shapeCount(); ++s) {
        Parts parts;
        for (std::uint32_t p = g.firstPart(s); p < g.endPart(s); ++p) {
            parts.emplace_back();
            for (std::uint32_t v = g.firstVertex(p); v < g.endVertex(p); ++v)
                parts.back().emplace_back(g.x(v), g.y(v));
        }
        shapes.push_back(parts);
    }
    return shapes;
}

} // namespace

TEST(ShapefileRead, EveryKindOfShapeReadsAsOgrReadsIt) {
    struct Case {
        const char* name;
        OGRwkbGeometryType type;
        ShapeKind kind;
        QStringList wkts;
    };
    const std::vector<Case> cases = {
        {"punti", wkbPoint, ShapeKind::Point, {"POINT (1 2)", "", "POINT (-3.5 4.25)"}},
        {"multipunti",
         wkbMultiPoint,
         ShapeKind::Point,
         {"MULTIPOINT ((1 2), (3 4), (5 6))", "MULTIPOINT ((7 8))"}},
        {"linee",
         wkbMultiLineString,
         ShapeKind::Line,
         {"LINESTRING (0 0, 10 0, 10 10)", "",
          "MULTILINESTRING ((0 0, 1 1), (5 5, 6 7, 8 9, 9 9))"}},
        {"poligoni",
         wkbMultiPolygon,
         ShapeKind::Polygon,
         {"POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0), (2 2, 4 2, 4 4, 2 4, 2 2))", "",
          "MULTIPOLYGON (((20 0, 20 5, 25 5, 20 0)), ((30 0, 30 5, 35 5, 35 0, 30 0)))"}},
        {"poligoniz",
         wkbPolygon25D,
         ShapeKind::Polygon,
         {"POLYGON Z ((0 0 1, 0 10 2, 10 10 3, 10 0 4, 0 0 1))"}},
        {"lineem", wkbLineStringM, ShapeKind::Line, {"LINESTRING M (0 0 7, 3 4 8, 6 8 9)"}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeLayer(dir.path(), c.name, c.type, c.wkts);
        ASSERT_FALSE(path.isEmpty());
        const auto g = ReadShapefile(path);
        EXPECT_EQ(g->kind, c.kind);
        EXPECT_EQ(partsOf(*g), readByOgr(path));
        EXPECT_EQ(g->fieldNames, QStringList({"ID"}));
        for (int s = 0; s < g->shapeCount(); ++s)
            EXPECT_EQ(g->boxes[size_t(s)].isEmpty(), c.wkts[s].isEmpty()) << s;
    }
}

TEST(ShapefileRead, ADamagedFileOrAMissingIndexGives321) {
    QTemporaryDir dir;
    const QStringList shapes = {"POLYGON ((0 0, 0 10, 10 10, 0 0))",
                                "POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0))"};
    // The second record's only part starts past its points.
    const QString rotto = writeLayer(dir.path(), "rotto", wkbPolygon, shapes);
    {
        QFile f(rotto);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll();
        const qint64 second =
            100 + 8 + 2 * qint64(qFromBigEndian<quint32>(bytes.constData() + 104));
        ASSERT_TRUE(f.seek(second + 8 + 44));
        f.write(QByteArray(4, char(0x7f)));
    }
    const QString senza = writeLayer(dir.path(), "senza", wkbPolygon, shapes);
    ASSERT_TRUE(QFile::remove(dir.path() + "/senza.shx"));
    // The index names a record past the end of the file.
    const QString oltre = writeLayer(dir.path(), "oltre", wkbPolygon, shapes);
    {
        QFile f(dir.path() + "/oltre.shx");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(108));
        f.write(QByteArray("\x00\x10\x00\x00", 4));
    }
    for (const QString& path : {rotto, senza, oltre}) {
        try {
            (void)ReadShapefile(path);
            ADD_FAILURE() << path.toStdString();
        } catch (const pdv::AppError& e) {
            EXPECT_EQ(e.number(), 321) << path.toStdString();
        }
    }
}
