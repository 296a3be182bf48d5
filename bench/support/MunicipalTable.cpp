#include "MunicipalTable.h"

#include <cstdlib>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

namespace benchdata {

void MakeMunicipalTable(const QString& path, CodeOrder order) {
    RegisterOGRShape();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDataset* ds = driver->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!ds)
        std::abort();
    char* options[] = {const_cast<char*>("ENCODING=CP1252"), nullptr};
    OGRLayer* layer = ds->CreateLayer("comuni", nullptr, wkbNone, options);
    struct Column {
        const char* name;
        OGRFieldType type;
        int width, decimals;
    } columns[] = {{"AREA", OFTReal, 19, 11},     {"PERIMETER", OFTReal, 19, 11},
                   {"LABEL", OFTString, 40, 0},   {"PRO_COM", OFTInteger, 6, 0},
                   {"COD_REG", OFTInteger, 2, 0}, {"COD_PRO", OFTInteger, 3, 0},
                   {"SIGLA", OFTString, 2, 0},    {"NOME_BIL", OFTString, 60, 0},
                   {"POP2011", OFTInteger, 9, 0}, {"ALTITUD", OFTInteger, 5, 0},
                   {"DENSITA", OFTReal, 12, 3},   {"PROG_MONT", OFTString, 5, 0}};
    for (const Column& s : columns) {
        OGRFieldDefn d(s.name, s.type);
        d.SetWidth(s.width);
        d.SetPrecision(s.decimals);
        if (layer->CreateField(&d) != OGRERR_NONE)
            std::abort();
    }
    for (int i = 0; i < kMunicipalities; ++i) {
        OGRFeature f(layer->GetLayerDefn());
        f.SetField(0, 1.0e5 + i * 12.3456789);
        f.SetField(1, 5.0e3 + i * 3.21);
        f.SetField(2, QStringLiteral("Comune numero %1 di Forlì").arg(i).toUtf8().constData());
        f.SetField(3,
                   order == CodeOrder::Ascending ? 1000 + i : 1000 + (i * 7919) % kMunicipalities);
        f.SetField(4, 1 + i % 20);
        f.SetField(5, 1 + i % 110);
        f.SetField(6, "FC");
        f.SetField(7, QStringLiteral("Città %1 / Stadt %1").arg(i).toUtf8().constData());
        f.SetField(8, 100 + (i * 37) % 100000);
        f.SetField(9, (i * 13) % 3000);
        f.SetField(10, (i % 997) / 7.0);
        if (i % 3 == 0)
            f.SetField(
                11,
                QStringLiteral("%1").arg(i % 1000, 5, 10, QLatin1Char('0')).toUtf8().constData());
        if (layer->CreateFeature(&f) != OGRERR_NONE)
            std::abort();
    }
    GDALClose(ds);
}

} // namespace benchdata
