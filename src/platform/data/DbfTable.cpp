#include "platform/data/DbfTable.h"

#include <QFileInfo>
#include <QStringList>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/CodePage.h"
#include "platform/data/DataErrors.h"
#include "platform/data/DbfCells.h"
#include "platform/data/DbfOriginal.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/SqliteConnection.h"

// The records go between a file and SQLite without a general-purpose layer between: a table
// of the municipalities is loaded, joined or written back while the user waits.
namespace pdv::data {

using dbfcells::cutTexts;
using dbfcells::putValue;

namespace {

QString columnList(const QList<FieldDef>& fields) {
    QStringList names;
    for (const FieldDef& f : fields)
        names << quoteIdentifier(f.name);
    return names.join(',');
}

// Settles the width of every field that leaves it to the engine, from the values of the
// table, asked in one pass over it. A field carried over from the file keeps its own.
QList<FieldDef> concreteFields(const SqliteConnection& c, const QString& table,
                               QList<FieldDef> fields, bool utf8, bool widen,
                               const QList<int>& carried) {
    QStringList measures;
    QList<int> measured; // the field of each measure (a range has two: min and max)
    QList<int> least;    // per field: the width a widened text field keeps at least
    for (int i = 0; i < fields.size(); ++i) {
        least << 0;
        if (carried[i] >= 0)
            continue;
        const QString col = quoteIdentifier(fields[i].name);
        DbfMeasure measure = DbfFixedWidth(fields[i]);
        if (widen && measure == DbfMeasure::None && fields[i].type == FieldType::Text) {
            least[i] = fields[i].size;
            measure = DbfMeasure::Length;
        }
        switch (measure) {
        case DbfMeasure::Length:
            measures << QStringLiteral("max(length(%1))")
                            .arg(utf8 ? QStringLiteral("CAST(%1 AS BLOB)").arg(col) : col);
            measured << i;
            break;
        case DbfMeasure::Range:
            measures << QStringLiteral("min(%1)").arg(col) << QStringLiteral("max(%1)").arg(col);
            measured << i << i;
            break;
        case DbfMeasure::None:
            break;
        }
    }
    if (measures.isEmpty())
        return fields;
    SqliteStatement s =
        c.prepare(QStringLiteral("SELECT %1 FROM %2").arg(measures.join(','), table));
    s.step();
    for (int m = 0; m < measured.size(); ++m) {
        FieldDef& f = fields[measured[m]];
        if (f.type == FieldType::Text || f.type == FieldType::Memo) {
            DbfWidthFromValues(f, qMax(least[measured[m]], sqlite3_column_int(s.handle(), m)), 0,
                               0);
            continue;
        }
        const double lo = sqlite3_column_double(s.handle(), m);
        DbfWidthFromValues(f, 0, lo, sqlite3_column_double(s.handle(), ++m));
    }
    return fields;
}

// A value of the current row of a statement, as putValue() reads it.
class StatementValue {
public:
    StatementValue(sqlite3_stmt* row, int col) : row_(row), col_(col) {}
    int storage() const { return sqlite3_column_type(row_, col_); }
    const char* text() const {
        return reinterpret_cast<const char*>(sqlite3_column_text(row_, col_));
    }
    int bytes() const { return sqlite3_column_bytes(row_, col_); }
    // Asking for the numeric type converts the value in place: text fields never ask.
    bool isNumber() const {
        const int numeric = sqlite3_value_numeric_type(sqlite3_column_value(row_, col_));
        return numeric == SQLITE_INTEGER || numeric == SQLITE_FLOAT;
    }
    bool isInteger() const {
        return sqlite3_value_type(sqlite3_column_value(row_, col_)) == SQLITE_INTEGER;
    }
    qint64 integer() const { return sqlite3_value_int64(sqlite3_column_value(row_, col_)); }
    double real() const { return sqlite3_value_double(sqlite3_column_value(row_, col_)); }
    DbfCell cell() const {
        DbfCell c;
        c.storage = storage();
        if (c.storage == SQLITE_INTEGER)
            c.integer = sqlite3_column_int64(row_, col_);
        else if (c.storage == SQLITE_FLOAT)
            c.real = sqlite3_column_double(row_, col_);
        else if (c.storage != SQLITE_NULL) {
            c.storage = SQLITE_TEXT;
            c.text = text();
            c.bytes = bytes();
        }
        return c;
    }

private:
    sqlite3_stmt* row_;
    int col_;
};

} // namespace

QList<FieldDef> LoadDbf(const SqliteConnection& connection, const QString& path,
                        const QString& table, quint32* records) {
    const DbfFile file(path);
    if (records)
        *records = file.records();
    return LoadDbf(connection, file, table);
}

QList<FieldDef> LoadDbf(const SqliteConnection& connection, const DbfFile& file,
                        const QString& table) {
    const DbfHeader& header = file.header();
    const QList<FieldDef>& fields = file.fields();
    file.readMemos();

    const QString quoted = quoteIdentifier(table);
    QStringList columns, marks;
    for (const FieldDef& f : fields) {
        columns << quoteIdentifier(f.name) + ' ' + declTypeFor(f);
        marks << QStringLiteral("?");
    }
    connection.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted, columns.join(',')));
    // The record number goes under a name that no field of the table takes: a field named
    // ROWID is a field like any other. When the fields take every such name, the rows are
    // numbered in the order they come.
    const QString recordNumber = RecordNumberName(fields);
    const int first = recordNumber.isEmpty() ? 1 : 2; // the parameter of the first field
    if (!recordNumber.isEmpty())
        marks.prepend(QStringLiteral("?"));
    SqliteStatement insert = connection.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quoted,
                 recordNumber.isEmpty() ? columnList(fields)
                                        : recordNumber + ',' + columnList(fields),
                 marks.join(',')));
    sqlite3_stmt* ins = insert.handle();
    // One transaction for the whole table when the caller has none open.
    sqlite3* db = sqlite3_db_handle(ins);
    const bool ownTransaction = sqlite3_get_autocommit(db) != 0;
    if (ownTransaction)
        connection.exec(QStringLiteral("SAVEPOINT pdv_load_dbf"));

    const int n = int(fields.size());
    auto converted = std::vector<std::string>(size_t(n));
    try {
        for (quint32 r = 0; r < header.records; ++r) {
            const char* record = file.record(r);
            if (DbfFile::deleted(record))
                continue;
            if (first == 2)
                sqlite3_bind_int64(ins, 1, qint64(r) + 1);
            for (int i = 0; i < n; ++i) {
                const int p = i + first;
                const DbfValue v = file.value(record, i, converted[size_t(i)]);
                switch (v.kind) {
                case DbfValue::Kind::Null:
                    sqlite3_bind_null(ins, p);
                    break;
                case DbfValue::Kind::Integer:
                    sqlite3_bind_int64(ins, p, v.integer);
                    break;
                case DbfValue::Kind::Real:
                    sqlite3_bind_double(ins, p, v.real);
                    break;
                case DbfValue::Kind::Text:
                case DbfValue::Kind::Date:
                    sqlite3_bind_text(ins, p, v.text.data(), int(v.text.size()), SQLITE_STATIC);
                    break;
                }
            }
            insert.step();
            sqlite3_reset(ins);
        }
    } catch (...) {
        if (ownTransaction) {
            sqlite3_exec(db, "ROLLBACK TO pdv_load_dbf; RELEASE pdv_load_dbf", nullptr, nullptr,
                         nullptr);
        }
        throw;
    }
    sqlite3_clear_bindings(ins);
    if (ownTransaction)
        connection.exec(QStringLiteral("RELEASE pdv_load_dbf"));
    return fields;
}

namespace {

// WriteDbf in the code page of `options`; with `widen`, a text field too narrow for the
// UTF-8 bytes of its values is widened to them.
QList<FieldDef> writeDbf(const SqliteConnection& connection, const QString& table,
                         const QList<FieldDef>& requested, const QString& path,
                         const DbfWriteOptions& options, bool widen, DbfOriginal* original) {
    const CodePage page = CodePageOf(options.encoding);
    const QByteArray encoding = options.encoding.toUtf8();
    // The fields the file defines keep their definitions; its texts only in its code page.
    const DbfFile* file = original ? original->file : nullptr;
    const QList<int> carried = file ? DbfCarriedFields(requested, file->header(),
                                                       DbfFieldsByName(requested, file->header()),
                                                       file->encoding() == options.encoding)
                                    : QList<int>(requested.size(), -1);
    QList<FieldDef> fields =
        concreteFields(connection, table, requested, page == CodePage::Utf8, widen, carried);
    DbfRecordLayout layout = DbfLayoutOf(fields);
    if (file) {
        DbfCarryDefinitions(layout.described, carried, file->header());
        // A field the engine told apart from another of the same name ("F2" for a second
        // "nome") is written back under the name the file gives it.
        const QList<FieldDef> toldApart = DbfFieldDefs(file->header());
        for (qsizetype i = 0; i < layout.described.size() && i < carried.size(); ++i) {
            if (carried[i] < 0)
                continue;
            const QString& stored = file->header().fields[carried[i]].name;
            if (layout.described[i].name == toldApart[carried[i]].name &&
                stored.compare(layout.described[i].name, Qt::CaseInsensitive) != 0)
                layout.described[i].name = stored;
        }
    }
    const QList<DbfField>& described = layout.described;
    const QList<int>& offsets = layout.offsets;
    const int recordLength = layout.recordLength;
    // Checks the layout before any row is read.
    DbfHeaderBytes(described, 0, options.encoding, path);
    const QString tableName = QFileInfo(path).completeBaseName();
    const int n = int(fields.size());

    // The record numbers under whatever name the table's columns leave them.
    QStringList columns;
    {
        const SqliteStatement all = connection.prepare(QStringLiteral("SELECT * FROM ") + table);
        for (int i = 0; i < all.columnCount(); ++i)
            columns << all.columnName(i);
    }
    const QString recordNumber = RecordNumberName(columns);
    if (recordNumber.isEmpty() && options.keepRecordPositions)
        throw errors::notSupported(QStringLiteral(
            "riscrivere la tabella di uno shapefile con i campi ROWID, OID e _ROWID_ insieme."));
    if (recordNumber.isEmpty())
        file = nullptr; // no row says which record it was
    SqliteStatement rows = connection.prepare(
        recordNumber.isEmpty()
            ? QStringLiteral("SELECT NULL,%1 FROM %2").arg(columnList(requested), table)
            : QStringLiteral("SELECT %3,%1 FROM %2 ORDER BY %3")
                  .arg(columnList(requested), table, recordNumber));
    QByteArray deleted = DbfEmptyRecord(described);
    deleted[0] = '*';
    QByteArray bytes;
    bytes.reserve(qsizetype(options.minimumRecords) * recordLength);
    std::string scratch;
    std::string stored; // a value of the file, decoded
    std::vector<long> cut(size_t(n), 0);
    quint32 count = 0;
    auto append = [&]() -> char* {
        if (count == std::numeric_limits<quint32>::max())
            throw errors::writeFailed(path, QStringLiteral("troppi record"));
        ++count;
        bytes.resize(bytes.size() + recordLength);
        return bytes.data() + bytes.size() - recordLength;
    };
    // A row no statement has changed is the file's record as it stands: whole, when every
    // field is the file's in its place.
    const std::vector<char>* changed = original ? original->changed : nullptr;
    bool wholeRecords =
        file && file->header().recordLength == recordLength && file->header().fields.size() == n;
    for (int i = 0; wholeRecords && i < n; ++i)
        wholeRecords = carried[i] == i;
    sqlite3_stmt* h = rows.handle();
    while (rows.step()) {
        const qint64 row = sqlite3_column_int64(h, 0);
        if (options.keepRecordPositions) {
            while (qint64(count) < row - 1)
                std::memcpy(append(), deleted.constData(), size_t(recordLength));
        }
        char* record = append();
        if (original && qint64(count) != row)
            original->renumbered = true;
        const char* source = file ? DbfOriginalRecord(*file, row) : nullptr;
        const bool unchanged =
            source && changed && row <= qint64(changed->size()) && !(*changed)[size_t(row - 1)];
        if (unchanged && wholeRecords) {
            std::memcpy(record, source, size_t(recordLength));
            record[0] = ' ';
            continue;
        }
        std::memset(record, ' ', size_t(recordLength));
        for (int i = 0; i < n; ++i) {
            const StatementValue v(h, i + 1);
            const int from = carried[i];
            if (source && from >= 0 &&
                (unchanged || DbfSameValue(v.cell(), *file, source, from, stored))) {
                std::memcpy(record + offsets[i], source + file->offset(from),
                            size_t(fields[i].size));
                continue;
            }
            try {
                cut[size_t(i)] += putValue(record + offsets[i], v, fields[i], page, encoding,
                                           tableName, scratch, options.keepEncoding);
            } catch (const AppError& e) {
                throw DbfRefusal(e, count, v.cell());
            } catch (const DbfNeedsUtf8&) {
                if (!options.refuseOtherEncoding)
                    throw;
                throw DbfRefusal(
                    errors::notInCodePage(tableName, fields[i].name, options.encoding), count,
                    v.cell());
            }
        }
    }
    if (options.keepRecordPositions) {
        while (count < options.minimumRecords)
            std::memcpy(append(), deleted.constData(), size_t(recordLength));
    }
    DbfFileWriter out(path, DbfHeaderBytes(described, count, options.encoding, path),
                      options.encoding, options.workFile);
    out.write(bytes.constData(), bytes.size());
    out.commit();
    const QList<DbfCutTexts> cutFields = cutTexts(fields, cut);
    if (original)
        original->cut = !cutFields.isEmpty();
    RememberCutTexts(path, cutFields);
    return fields;
}

} // namespace

QList<FieldDef> WriteDbf(const SqliteConnection& connection, const QString& table,
                         const QList<FieldDef>& requested, const QString& path,
                         const DbfWriteOptions& options, DbfOriginal* original) {
    CheckDbfWritable(path);
    try {
        return writeDbf(connection, table, requested, path, options, false, original);
    } catch (const DbfNeedsUtf8&) {
        // A text that the code page cannot hold: the table is written in UTF-8, which holds
        // every text, and its .cpg says so.
        DbfWriteOptions utf8 = options;
        utf8.encoding = QStringLiteral("UTF-8");
        return writeDbf(connection, table, requested, path, utf8, true, original);
    }
}

} // namespace pdv::data
