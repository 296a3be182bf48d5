#include "support/DbfFixtures.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

namespace dbftest {
namespace {

GDALDriver* shapeDriver() {
    RegisterOGRShape();
    return GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
}

void writeLayer(const QString& path, OGRwkbGeometryType geometry, const QList<Field>& fields,
                const QList<QStringList>& rows, const QString& encoding) {
    QFile::remove(path);
    GDALDataset* ds =
        shapeDriver()->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr);
    ASSERT_NE(ds, nullptr);
    const QByteArray enc =
        "ENCODING=" + (encoding.isEmpty() ? QByteArray("CP1252") : encoding.toUtf8());
    char* options[] = {const_cast<char*>(enc.constData()), nullptr};
    OGRLayer* layer = ds->CreateLayer(QFileInfo(path).completeBaseName().toUtf8().constData(),
                                      nullptr, geometry, options);
    ASSERT_NE(layer, nullptr);
    for (const Field& f : fields) {
        OGRFieldType type = OFTString;
        if (f.type == 'N')
            type = f.decimals > 0 ? OFTReal : (f.width > 9 ? OFTInteger64 : OFTInteger);
        if (f.type == 'D')
            type = OFTDate;
        OGRFieldDefn d(f.name.toUtf8().constData(), type);
        d.SetWidth(f.type == 'L' ? 1 : f.width);
        d.SetPrecision(f.decimals);
        ASSERT_EQ(layer->CreateField(&d), OGRERR_NONE);
    }
    int n = 0;
    for (const QStringList& row : rows) {
        OGRFeature feature(layer->GetLayerDefn());
        for (int i = 0; i < row.size(); ++i) {
            if (!row[i].isEmpty())
                feature.SetField(i, row[i].toUtf8().constData());
        }
        if (geometry == wkbPoint) {
            OGRPoint p(1000.0 * n, 2000.0 * n);
            feature.SetGeometry(&p);
        }
        ++n;
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    GDALClose(ds);
    const QString dbf =
        QFileInfo(path).absolutePath() + '/' + QFileInfo(path).completeBaseName() + ".dbf";
    QByteArray bytes = FileBytes(dbf);
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].type == 'L')
            bytes[32 + 32 * i + 11] = 'L';
    }
    WriteBytes(dbf, bytes);
    if (encoding.isEmpty())
        QFile::remove(QFileInfo(path).absolutePath() + '/' + QFileInfo(path).completeBaseName() +
                      ".cpg");
}

} // namespace

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void MakeDbf(const QString& path, const QList<Field>& fields, const QList<QStringList>& rows,
             const QString& encoding) {
    writeLayer(path, wkbNone, fields, rows, encoding);
}

void MakePointShapefile(const QString& shpPath, const QList<Field>& fields,
                        const QList<QStringList>& rows) {
    writeLayer(shpPath, wkbPoint, fields, rows, QStringLiteral("CP1252"));
}

Table ReadDbf(const QString& path) {
    Table t;
    const QByteArray bytes = FileBytes(path);
    if (bytes.size() < 32)
        return t;
    const int headerLength = quint8(bytes[8]) | (quint8(bytes[9]) << 8);
    const int recordLength = quint8(bytes[10]) | (quint8(bytes[11]) << 8);
    const quint32 records = quint32(quint8(bytes[4])) | (quint32(quint8(bytes[5])) << 8) |
                            (quint32(quint8(bytes[6])) << 16) | (quint32(quint8(bytes[7])) << 24);
    for (int at = 32; at < headerLength && bytes[at] != '\x0D'; at += 32) {
        Field f;
        f.type = bytes[at + 11];
        f.width = quint8(bytes[at + 16]);
        f.decimals = quint8(bytes[at + 17]);
        t.fields << f;
    }
    for (quint32 r = 0; r < records; ++r)
        t.deleted << (bytes[headerLength + qsizetype(r) * recordLength] == '*');

    RegisterOGRShape();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    GDALDataset* ds = static_cast<GDALDataset*>(
        GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    CPLPopErrorHandler();
    if (!ds)
        return t;
    OGRLayer* layer = ds->GetLayer(0);
    t.features = layer->GetFeatureCount();
    OGRFeatureDefn* defn = layer->GetLayerDefn();
    for (int i = 0; i < defn->GetFieldCount() && i < t.fields.size(); ++i)
        t.fields[i].name = QString::fromUtf8(defn->GetFieldDefn(i)->GetNameRef());
    while (OGRFeature* f = layer->GetNextFeature()) {
        QStringList row;
        for (int i = 0; i < defn->GetFieldCount(); ++i)
            row << (f->IsFieldSetAndNotNull(i) ? QString::fromUtf8(f->GetFieldAsString(i))
                                               : QString());
        t.rows << row;
        OGRFeature::DestroyFeature(f);
    }
    GDALClose(ds);
    return t;
}

QByteArray RawDbf(const QList<Field>& fields, const QList<QByteArray>& records, char version,
                  char languageDriver) {
    int recordLength = 1;
    for (const Field& f : fields)
        recordLength += f.width;
    const int headerLength = 32 * (int(fields.size()) + 1) + 1;
    QByteArray bytes(headerLength, '\0');
    bytes[0] = version;
    bytes[4] = char(records.size());
    bytes[8] = char(headerLength & 0xFF);
    bytes[9] = char(headerLength >> 8);
    bytes[10] = char(recordLength);
    bytes[29] = languageDriver;
    for (int i = 0; i < fields.size(); ++i) {
        char* d = bytes.data() + 32 * (i + 1);
        const QByteArray name = fields[i].name.toLatin1();
        std::memcpy(d, name.constData(), size_t(qMin<qsizetype>(11, name.size())));
        d[11] = fields[i].type;
        d[16] = char(fields[i].width);
        d[17] = char(fields[i].decimals);
    }
    bytes[headerLength - 1] = 0x0D;
    for (const QByteArray& r : records) {
        EXPECT_EQ(r.size(), recordLength);
        bytes += r;
    }
    return bytes + '\x1A';
}

void WriteMixedValuesDbf(const QString& path) {
    WriteBytes(path,
               RawDbf({{"NOME", 'C', 12},
                       {"POP", 'N', 9},
                       {"QUOTA", 'N', 8, 2},
                       {"DATA", 'D', 8},
                       {"CAPO", 'L', 1}},
                      {QByteArray(" Forl\xEC       ") + "   117550" + "   34.00" + "20110101" + "T",
                       QByteArray("*Cancellato  ") + "        1" + "    1.00" + "20000101" + "F",
                       QByteArray(" Bertinoro   ") + "         " + "  254.50" + "        " + "F",
                       QByteArray(" Cesena      ") + "      abc" + "********" + "20111340" + "?",
                       QByteArray(" ROMA        ") + "  2761632" + "   20.00" + "19990615" + "Y"}));
    const QFileInfo dbf(path);
    WriteBytes(dbf.path() + "/" + dbf.completeBaseName() + ".cpg", "CP1252");
}

} // namespace dbftest
