#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QString>

#include "platform/data/Recordset.h"
#include "platform/data/TableFiles.h"

// The parts of a dBase table the engine reads without GDAL: the header, the code page,
// the memo file and the files beside it.
namespace pdv::data {

// One field as a dBase header describes it.
struct DbfField {
    QString name;
    char type = 'C';
    int width = 0;
    int decimals = 0;
};

struct DbfHeader {
    quint32 records = 0;
    // Whole records the file holds past `records`: read by its count, they are left out.
    quint32 recordsLeftOut = 0;
    int headerLength = 0;
    int recordLength = 0;
    QList<DbfField> fields;
};

// Reads and checks the header of a dBase file whose first bytes are `bytes` and whose size
// is `fileSize` (-1: `bytes` is the whole file): a truncated or damaged file, or one of a
// kind the engine cannot read, raises 3343. Names are decoded with `encoding`.
DbfHeader ReadDbfHeader(const QByteArray& bytes, const QString& path, const QString& encoding,
                        qint64 fileSize = -1);

// The header of the dBase file at `path`, read without its records.
DbfHeader ReadDbfHeaderOf(const QString& path);

// The program's field definitions for a header's fields: C -> Text (width), N/F without
// decimals and at most 9 wide -> Long, other N/F -> Double (width, decimals), D -> Date,
// L -> Boolean, M -> Memo.
QList<FieldDef> DbfFieldDefs(const DbfHeader& header);

// True when the text fields of the dBase file at `dbfPath` hold bytes beyond ASCII and all of
// them are whole UTF-8 characters; false too for a file that cannot be read. Asked again only
// once the file changes.
bool TextsAreUtf8(const QString& dbfPath);
// The code page a language driver id of a dBase header names ("CP850" for 0x02); CP1252 for
// 0 and for ids this program does not know.
QString EncodingOfLanguageDriver(quint8 id);
// The language driver id that names code page `encoding` ("CP850" -> 0x02) in a dBase
// header; 0 for a code page that has none (UTF-8).
quint8 LanguageDriverOf(const QString& encoding);
// The GDAL name of the code page a .cpg file names ("1252" -> "CP1252").
QString NormaliseEncoding(const QString& cpg);
// `bytes` in code page `encoding` as text.
QString DecodeText(const QByteArray& bytes, const QString& encoding);

// The memo at block `block` of a .dbt file (dBase III or IV); empty for none and for a
// block outside the file.
QByteArray ReadMemo(const QByteArray& dbt, qint64 block);
// True when block `block` of the .dbt file `dbt` starts inside it.
bool MemoInFile(const QByteArray& dbt, quint64 block);

// False for a file that cannot be written, or that has no write permission at all.
bool IsWritableFile(const QFileInfo& info);

} // namespace pdv::data
