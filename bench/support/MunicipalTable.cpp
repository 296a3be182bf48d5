#include "MunicipalTable.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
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

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() ||
        !f.flush())
        std::abort();
}

// The dBase table with its records `times` over: the header's count raised, the records
// repeated, the end-of-file mark after them.
QByteArray repeatedTable(const QByteArray& dbf, int times) {
    if (dbf.size() < 32)
        std::abort();
    const auto* p = reinterpret_cast<const uchar*>(dbf.constData());
    const quint32 records = qFromLittleEndian<quint32>(p + 4);
    const quint16 header = qFromLittleEndian<quint16>(p + 8);
    const quint16 length = qFromLittleEndian<quint16>(p + 10);
    const qint64 body = qint64(records) * length;
    if (header + body > dbf.size())
        std::abort();
    QByteArray out = dbf.left(header);
    qToLittleEndian<quint32>(records * quint32(times), reinterpret_cast<uchar*>(out.data()) + 4);
    const QByteArray rows = dbf.mid(header, body);
    for (int t = 0; t < times; ++t)
        out += rows;
    out += '\x1a';
    return out;
}

// The shapes and their index with every shape `times` over, numbered on: each shape's record
// is its number and length (big-endian, in 16-bit words) and its content; the index holds
// each record's offset and length; both headers give the file's length in words.
void repeatShapes(const QString& shpPath, const QString& shxPath, int times) {
    const QByteArray shp = readAll(shpPath);
    const QByteArray shx = readAll(shxPath);
    if (shp.size() < 100 || shx.size() < 100)
        std::abort();
    QList<QByteArray> contents;
    for (qint64 at = 100; at + 8 <= shp.size();) {
        const auto* r = reinterpret_cast<const uchar*>(shp.constData() + at);
        const qint64 bytes = qint64(qFromBigEndian<qint32>(r + 4)) * 2;
        if (bytes < 0 || at + 8 + bytes > shp.size())
            std::abort();
        contents.append(shp.mid(at + 8, bytes));
        at += 8 + bytes;
    }
    QByteArray outShp = shp.left(100), outShx = shx.left(100);
    qint32 number = 0;
    for (int t = 0; t < times; ++t)
        for (const QByteArray& c : contents) {
            uchar head[8];
            qToBigEndian<qint32>(++number, head);
            qToBigEndian<qint32>(qint32(c.size() / 2), head + 4);
            uchar entry[8];
            qToBigEndian<qint32>(qint32(outShp.size() / 2), entry);
            qToBigEndian<qint32>(qint32(c.size() / 2), entry + 4);
            outShx.append(reinterpret_cast<const char*>(entry), 8);
            outShp.append(reinterpret_cast<const char*>(head), 8);
            outShp += c;
        }
    qToBigEndian<qint32>(qint32(outShp.size() / 2), reinterpret_cast<uchar*>(outShp.data()) + 24);
    qToBigEndian<qint32>(qint32(outShx.size() / 2), reinterpret_cast<uchar*>(outShx.data()) + 24);
    writeAll(shpPath, outShp);
    writeAll(shxPath, outShx);
}

} // namespace

qint64 RepeatMunicipalities(const QString& programFolder, int times) {
    const QString layer = programFolder + "/Italia/comuni";
    const QByteArray dbf = readAll(layer + ".dbf");
    const QByteArray repeated = repeatedTable(dbf, times);
    writeAll(layer + ".dbf", repeated);
    const QString pristine = programFolder + "/originali/comuni.dbf";
    if (QFileInfo::exists(pristine))
        writeAll(pristine, repeatedTable(readAll(pristine), times));
    repeatShapes(layer + ".shp", layer + ".shx", times);
    return repeated.size() - dbf.size();
}

} // namespace benchdata
