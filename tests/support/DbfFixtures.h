#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Builds and reads dBase files straight through OGR, independently of the engine under
// test, the way another GIS program would see them.
namespace dbftest {

struct Field {
    QString name;
    char type; // 'C', 'N', 'D', 'L'
    int width = 0;
    int decimals = 0;
};

// A dBase file built byte by byte, as other programs and damaged copies leave it: `version` in
// the first byte, `languageDriver` in the header's language byte, names of up to 11 bytes,
// each record its deletion flag and its fields' bytes.
QByteArray RawDbf(const QList<Field>& fields, const QList<QByteArray>& records,
                  char version = 0x03, char languageDriver = 0);

// Writes `path` (.dbf) with the fields and rows (values as text; empty = blank) in the
// code page `encoding` (a .cpg is written unless `encoding` is empty: then CP1252 bytes
// and no .cpg). Yes/no fields get the dBase type L.
void MakeDbf(const QString& path, const QList<Field>& fields, const QList<QStringList>& rows,
             const QString& encoding = QStringLiteral("CP1252"));

// Writes a point shapefile (path.shp/.shx/.dbf) with `rows` as its attributes.
void MakePointShapefile(const QString& shpPath, const QList<Field>& fields,
                        const QList<QStringList>& rows);

struct Table {
    long long features = 0;
    QList<Field> fields;     // from the file's header: type letter, width, decimals
    QList<QStringList> rows; // OGR's text of each value ("" for null), in record order
    QList<bool> deleted;     // per physical record
};

// Reads `path` as OGR reads it (its .cpg honoured) plus the header's own field letters.
Table ReadDbf(const QString& path);

// Writes `path` (.dbf, with a CP1252 .cpg beside it) holding values of every kind and what
// reads as Null: a blank, a number that is none, a day that is none, an unknown yes/no; a
// deleted record between. Fields NOME (C 12), POP (N 9), QUOTA (N 8.2), DATA (D), CAPO (L).
void WriteMixedValuesDbf(const QString& path);

QByteArray FileBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);

} // namespace dbftest
