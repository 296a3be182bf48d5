#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/TableFiles.h"
#include "platform/data/DbfFile.h"

// A dBase table's records held in memory as the engine reads them, once for every reader:
// the table window shows them, and the queries that read the table in place (filters,
// exports, links) take their values from the same copy.
namespace pdv::data {

struct DbfFieldValues;

// The records of a dBase file that are not deleted, in file order: the numbers of each
// numeric field as read, the bytes of any other without the blanks around them. Names stand
// in fields several times as wide, so this takes a fraction of the file's bytes. Nothing
// here changes once read, and any thread may read it.
class DbfRecords {
public:
    // The records of the file at `path`, read some at a time (the engine's errors: 3343 for a
    // damaged or truncated file, 3051 for a missing memo file), or the ones read of it before
    // while it bears the same stamp.
    static std::shared_ptr<const DbfRecords> Of(const QString& path);
    // The records read of `path` before and still held by the engine's store, while the file
    // and those read with it bear the same stamps; null when there are none.
    static std::shared_ptr<const DbfRecords> Kept(const QString& path);

    DbfRecords(const DbfRecords&) = delete;
    DbfRecords& operator=(const DbfRecords&) = delete;
    ~DbfRecords();

    // The header, the fields and the rules of their values; it holds no records itself.
    const DbfFile& file() const { return *file_; }
    // FileStamp of the file, taken before it was read.
    const QByteArray& stamp() const { return stamp_; }
    long count() const { return count_; }
    // The record number in the file (from 0) of row `row`, and the row of record number
    // `record`, or -1 for a deleted record or one past the end.
    quint32 recordNumber(long row) const;
    long rowOfRecord(quint32 record) const;

    bool numeric(int field) const;
    // A numeric field's numbers, `present` 0 for Null.
    const std::vector<double>& numbers(int field) const;
    const std::vector<char>& present(int field) const;
    // Any other field's bytes without the blanks around them, and whether they are all ASCII.
    // The views stay valid while these records live.
    std::string_view text(long row, int field) const;
    bool ascii(long row, int field) const;
    // Whether rows `a` and `b` hold the same value of `field`.
    bool same(int field, long a, long b) const;
    // The value as DbfFile::value gives it for the record's bytes.
    DbfValue value(long row, int field, std::string& scratch) const;

    // The fields whose values read as Null for being no value of their type, or hold numbers
    // read only in part, as DbfValuesReadAsNull counts them.
    const QList<DbfNullValues>& oddValues() const { return odd_; }
    // About what the records take in memory.
    qint64 bytes() const;

private:
    DbfRecords();

    std::shared_ptr<const DbfFile> file_;
    QByteArray stamp_;
    long count_ = 0;
    std::vector<quint32> records_; // the record numbers, when some records are deleted (empty
                                   // when each row is its record)
    std::vector<DbfFieldValues> fields_;
    QList<DbfNullValues> odd_;
};

} // namespace pdv::data
