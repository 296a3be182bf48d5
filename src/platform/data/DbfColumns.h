#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/data/Recordset.h"

namespace pdv::data {

class DbfFile;

// The values of one field of a table kept compactly: numbers as doubles (NaN for Null), texts
// in one buffer with the end of each, anything else as variants.
struct TableColumn {
    enum class Kind { Integer, Real, Text, Other };
    static constexpr std::uint32_t kNullText = 0x80000000u; // in `ends`: the text is Null

    Kind kind = Kind::Other;
    std::vector<double> numbers;     // Integer, Real
    QString text;                    // Text: every record's text one after the other
    std::vector<std::uint32_t> ends; // Text: where each record's text ends
    std::vector<QVariant> other;     // Other

    bool isNull(std::size_t record) const;
    // The value as the engine's recordsets hold it: Null as an invalid QVariant, whole numbers
    // as int (qlonglong beyond 32 bits), yes/no as -1 or 0.
    QVariant value(std::size_t record) const;
    // The text of a Text column, a null QString for Null.
    QString textAt(std::size_t record) const;
};

// A layer's dBase table read straight from its file into columns, one entry per record of
// the file: a deleted record is Null in every field. The map, the legend editor and the
// table window read layer tables this way, without a database between; values are the ones
// a query of the table through the engine gives, field by field.
struct DbfColumns {
    QList<FieldDef> fields;
    std::vector<TableColumn> columns;
    std::vector<bool> deleted;
    quint32 records = 0;
};

// Reads the dBase file at `path` (the engine's errors: 3343 for a damaged file, 3051 for a
// missing memo file, ...), through the records the engine's store holds of it.
DbfColumns ReadDbfColumns(const QString& path);
DbfColumns ReadDbfColumns(const DbfFile& file);

// The values of field `field` (by position) of the records of the dBase file at `path` that
// are not deleted, in file order, as a query of the table gives them.
QVariantList ReadDbfFieldValues(const QString& path, int field);

// The records of the dBase file at `path` that are not deleted, in file order, as the query
// "SELECT * FROM table" of the engine returns them. The values that read as Null for being
// no value of their field's type are counted on the way (NullValuesOfLastRead).
Recordset ReadDbfRecordset(const QString& path);

struct DbfNullValues;
// What DbfValuesReadAsNull gives for the file at `path`, when ReadDbfRecordset counted it for
// the file as it stands now (same file, size and time); nothing otherwise.
std::optional<QList<DbfNullValues>> NullValuesOfLastRead(const QString& path);
// Keeps `counts` as what DbfValuesReadAsNull gives for the file at `path` while it bears
// `stamp` (FileStamp, taken before the file was read).
void RememberNullValues(const QString& path, const QByteArray& stamp,
                        QList<DbfNullValues> counts);

} // namespace pdv::data
