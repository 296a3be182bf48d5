#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/data/Recordset.h"

struct sqlite3_stmt;

namespace pdv::data {

// The declared type of an SQLite column as the field definition it stands for
// ("TEXT(50)" -> Text 50, "DOUBLE" -> Double, "BOOLEAN" -> Boolean, ...). An empty
// declaration gives an invalid FieldType (0), for the caller to settle from the values.
FieldDef fieldFromDeclType(const QString& name, const QString& declType);

// The declaration for a column of a table the engine creates; text columns compare
// without regard to case.
QString declTypeFor(const FieldDef& field);

// `name` quoted as an SQLite identifier.
QString quoteIdentifier(const QString& name);

// "SELECT [a], [b] AS [c]" as a link's field list reads, for (name, name in the list) pairs:
// the source's name always in brackets, so that names with blanks work, and the list's name
// where it differs.
QString SelectFieldList(const QList<QPair<QString, QString>>& fields);

bool isNumericType(FieldType type);

// The name by which SQL reaches the record number (SQLite's row number) of a table with
// `fields`: "rowid", or "_rowid_" or "oid" when fields of the table take the names before
// (a declared column hides the row number under its name); empty when they take all three.
QString RecordNumberName(const QList<FieldDef>& fields);
QString RecordNumberName(const QStringList& columns);

// The type a result column takes from its values when nothing declares it: integers give
// Long, any real gives Double, any text gives Text, blobs give LongBinary, only nulls Text.
FieldType typeFromStorage(const QList<int>& sqliteTypes);

// Column `column` of the current row of `stmt` as the program sees a value of `type`:
// null -> QVariant(), yes/no -> -1 or 0, whole numbers -> int (qlonglong beyond 32 bits),
// dates -> QDate or QDateTime, text -> QString.
QVariant columnValue(sqlite3_stmt* stmt, int column, FieldType type);

// A date stored as text ("2020-03-17", "2020-03-17 10:30:00") as the program sees it: QDate
// or QDateTime; a text that is no date stays text.
QVariant dateFromStorage(const QString& text);

// How a date or time value is stored in SQLite text.
QString dateToStorage(const QDate& date);
QString dateTimeToStorage(const QDateTime& dateTime);

} // namespace pdv::data
