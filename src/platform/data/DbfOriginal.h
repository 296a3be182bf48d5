#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/DbfHeader.h"
#include "platform/data/Recordset.h"
#include "platform/base/AppError.h"

// What a write of a dBase table keeps of the file it comes from: the fields it carries over
// as that file defines them, and the bytes of every value it does not change. A value the
// engine could not read (an impossible date, "inf") reads as Null; written back, it stays
// the bytes it was, and a value that the field holds only as it was written ("999" in a
// field of two decimals 4 wide) never blocks the write of another.
namespace pdv::data {

class DbfFile;

// The file a table was loaded from, for its write-back.
struct DbfOriginal {
    // The file as it was loaded; null when it is gone or changed since: nothing is kept.
    const DbfFile* file = nullptr;
    // Per row number - 1: nonzero once a statement has inserted or updated the row since the
    // file was loaded. The rows of the others are the file's records as they stand. Null:
    // any row may have changed, and each value is compared with the file's.
    const std::vector<char>* changed = nullptr;
    // Set by the write: a row went to a record of another number than its row number
    // (deleted records are left out), so that row numbers no longer name the records.
    bool renumbered = false;
    // Set by the write: a memo's text was cut, so that the row holds more than its record.
    bool cut = false;
};

// Where the columns of a query's rows come from in a dBase file, for a new file written from
// the rows: a column that carries a field over unchanged keeps the field's definition, and a
// value of it that the engine could not read is written as the bytes it is.
struct DbfCarriedColumns {
    DbfHeader header;  // of the file
    QString encoding;  // its code page
    QList<int> fields; // per column of the rows: the field of the file it reads, or -1
    // The file as the rows were read from it, read the first time a value needs it; null
    // when it has changed since.
    std::function<std::shared_ptr<const DbfFile>()> file;
};

// The fields of `header` that `fields` name (without regard to case), each field's or -1;
// a field renamed by ALTER TABLE stands where the old one stood.
QList<int> DbfFieldsByName(const QList<FieldDef>& fields, const DbfHeader& header);

// Of `proposed` (per field of `fields`, a field of `header` or -1), those that `fields`
// carry over unchanged: type, width and decimals as DbfFieldDefs gives them. A memo is never
// carried (it is written as text), nor a text field when `texts` is false (another code page).
QList<int> DbfCarriedFields(const QList<FieldDef>& fields, const DbfHeader& header,
                            const QList<int>& proposed, bool texts);

// The descriptors of carried fields as `header` has them: type letter ("F" stays "F") and
// decimals.
void DbfCarryDefinitions(QList<DbfField>& described, const QList<int>& carried,
                         const DbfHeader& header);

// Record `row` - 1 of `file` when it is there and not deleted, else null.
const char* DbfOriginalRecord(const DbfFile& file, qint64 row);

// A value of a row as the writers take it (SQLite's storage class and value).
struct DbfCell {
    int storage = 5; // SQLITE_NULL
    qint64 integer = 0;
    double real = 0;
    const char* text = nullptr; // UTF-8, `bytes` long
    int bytes = 0;
};

// True when `cell` is the value that field `field` of `record` of `file` reads as: Null for
// Null, bytes that are no value of the field's type included; a yes/no for any number of the
// same truth.
bool DbfSameValue(const DbfCell& cell, const DbfFile& file, const char* record, int field,
                  std::string& scratch);

// The refusal `error` of a value, with the record it was for (1-based, as the table is
// written) and the value, so that the user can find it.
AppError DbfRefusal(const AppError& error, qint64 record, const DbfCell& cell);

// The values of a memo field that a write cut to the 254 characters of a text field.
struct DbfCutTexts {
    QString field;
    long count = 0;
};
// Keeps what the write of the dBase file at `path` cut, while the file stays as written.
void RememberCutTexts(const QString& path, QList<DbfCutTexts> cut);
// What the last write of the file at `path` by this process cut, in field order; nothing
// when it cut nothing or the file has changed since.
QList<DbfCutTexts> TextsCutInLastWrite(const QString& path);
// The notice a window shows of `cut`: which fields, how many values.
QString CutTextsNotice(const QList<DbfCutTexts>& cut);

// The numbers of a field that a write rounded to the field's decimals, with the first of them
// and what it became.
struct DbfRoundedNumbers {
    QString field;
    long count = 0;
    double example = 0;
    double written = 0;
};
// Keeps what the write of the dBase file at `path` rounded, while the file stays as written.
void RememberRoundedNumbers(const QString& path, QList<DbfRoundedNumbers> rounded);

} // namespace pdv::data
