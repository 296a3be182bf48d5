#include "ShapeFixture.h"

#include <QDir>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

namespace maptest {

QString Square(double x0, double y0, double s) {
    return QStringLiteral("POLYGON ((%1 %2, %1 %4, %3 %4, %3 %2, %1 %2))")
        .arg(x0)
        .arg(y0)
        .arg(x0 + s)
        .arg(y0 + s);
}

QString SquareWithHole(double x0, double y0, double s, double hx, double hy, double hs) {
    return QStringLiteral("POLYGON ((%1 %2, %1 %4, %3 %4, %3 %2, %1 %2), "
                          "(%5 %6, %7 %6, %7 %8, %5 %8, %5 %6))")
        .arg(x0)
        .arg(y0)
        .arg(x0 + s)
        .arg(y0 + s)
        .arg(hx)
        .arg(hy)
        .arg(hx + hs)
        .arg(hy + hs);
}

QString WriteShapefile(const QString& folder, const QString& name, const QString& geometryType,
                       const std::vector<FieldSpec>& fields, const std::vector<Feature>& features) {
    GDALAllRegister();
    QDir().mkpath(folder);
    const QString path = folder + '/' + name + ".shp";
    GDALDriver* drv = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDatasetUniquePtr ds(drv->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRwkbGeometryType gt = geometryType == "point"  ? wkbPoint
                            : geometryType == "line" ? wkbLineString
                                                     : wkbPolygon;
    char* opts[] = {const_cast<char*>("ENCODING=CP1252"), nullptr};
    OGRLayer* layer = ds->CreateLayer(name.toUtf8().constData(), nullptr, gt, opts);
    for (const FieldSpec& f : fields) {
        OGRFieldDefn defn(f.name.toUtf8().constData(), f.type == 'C'   ? OFTString
                                                       : f.type == 'N' ? OFTInteger
                                                                       : OFTReal);
        if (f.type == 'C')
            defn.SetWidth(40);
        if (f.type == 'F') {
            defn.SetWidth(19);
            defn.SetPrecision(5);
        }
        layer->CreateField(&defn);
    }
    for (const Feature& feat : features) {
        OGRFeature f(layer->GetLayerDefn());
        if (!feat.wkt.isEmpty()) {
            OGRGeometry* g = nullptr;
            const QByteArray wkt = feat.wkt.toUtf8();
            OGRGeometryFactory::createFromWkt(wkt.constData(), nullptr, &g);
            f.SetGeometryDirectly(g);
        }
        for (int i = 0; i < feat.values.size(); ++i) {
            const QVariant& v = feat.values[i];
            if (!v.isValid() || v.isNull())
                f.SetFieldNull(i);
            else if (fields[size_t(i)].type == 'C')
                f.SetField(i, v.toString().toUtf8().constData());
            else if (fields[size_t(i)].type == 'N')
                f.SetField(i, v.toInt());
            else
                f.SetField(i, v.toDouble());
        }
        if (layer->CreateFeature(&f) != OGRERR_NONE)
            return {};
    }
    return path;
}

} // namespace maptest
