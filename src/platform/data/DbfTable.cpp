#include "platform/data/DbfTable.h"

#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/CodePage.h"
#include "platform/data/DataErrors.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/SqliteConnection.h"
#include "platform/data/TextTableReader.h"
#include "platform/data/TextValues.h"

// The records go between a file and SQLite without a general-purpose layer between: a table
// of the municipalities is loaded, joined or written back while the user waits.
namespace pdv::data {
namespace {

QString columnList(const QList<FieldDef>& fields) {
    QStringList names;
    for (const FieldDef& f : fields)
        names << quoteIdentifier(f.name);
    return names.join(',');
}

// Settles the width of every field that leaves it to the engine, from the values of the
// table, asked in one pass over it.
QList<FieldDef> concreteFields(const SqliteConnection& c, const QString& table,
                               QList<FieldDef> fields, bool utf8, bool widen = false) {
    QStringList measures;
    QList<int> measured; // the field of each measure (a range has two: min and max)
    QList<int> least;    // per field: the width a widened text field keeps at least
    for (int i = 0; i < fields.size(); ++i) {
        const QString col = quoteIdentifier(fields[i].name);
        DbfMeasure measure = DbfFixedWidth(fields[i]);
        least << 0;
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

private:
    sqlite3_stmt* row_;
    int col_;
};

// A value kept from a query's row (see SelectIntoDbf): numbers as they are, texts in a
// shared store.
struct KeptValue {
    int storage = SQLITE_NULL;
    int length = 0; // of a text
    union {
        qint64 whole = 0;
        double real;
        qint64 offset; // of a text in the store
    };
};

// The values of a query's rows in blocks that stay where they are as more come: a table of
// the municipalities is some hundred thousand values.
class KeptValues {
public:
    void push(const KeptValue& v) {
        if (size_ % kBlock == 0)
            blocks_.push_back(std::make_unique<KeptValue[]>(kBlock));
        blocks_.back()[size_ % kBlock] = v;
        ++size_;
    }
    const KeptValue& operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
    size_t size() const { return size_; }

private:
    static constexpr size_t kBlock = 4096;
    std::vector<std::unique_ptr<KeptValue[]>> blocks_;
    size_t size_ = 0;
};

class StoredValue {
public:
    StoredValue(const KeptValue& v, const std::string& texts) : v_(v), texts_(texts) {}
    int storage() const { return v_.storage; }
    const char* text() const { return texts_.data() + v_.offset; }
    int bytes() const { return v_.length; }
    bool isNumber() const { return v_.storage == SQLITE_INTEGER || v_.storage == SQLITE_FLOAT; }
    bool isInteger() const { return v_.storage == SQLITE_INTEGER; }
    qint64 integer() const { return v_.whole; }
    double real() const { return v_.storage == SQLITE_INTEGER ? double(v_.whole) : v_.real; }

private:
    const KeptValue& v_;
    const std::string& texts_;
};

// Fills field `f` of a record at `at` (already blank) from the value `v`.
template <typename Value>
void putValue(char* at, const Value& v, const FieldDef& f, CodePage page,
              const QByteArray& encoding, const QString& table, std::string& scratch,
              bool substitute) {
    const int storage = v.storage();
    if (storage == SQLITE_NULL) {
        PutDbfMissing(at, f);
        return;
    }
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo:
        PutDbfText(at, v.text(), v.bytes(), f, page, encoding, table, scratch, substitute);
        return;
    case FieldType::Boolean: {
        // A text takes its first letter as a yes/no field's byte does.
        bool value = false;
        const bool letter = storage == SQLITE_TEXT &&
                            ParseDbfLogical(std::string_view(v.text(), v.bytes() > 0 ? 1 : 0),
                                            value) == DbfParse::Read;
        if (!letter) {
            if (!v.isNumber())
                throw errors::typeMismatch(f.name);
            value = v.real() != 0;
        }
        PutDbfLogical(at, value);
        return;
    }
    case FieldType::Date:
        if (storage != SQLITE_TEXT)
            throw errors::typeMismatch(f.name);
        PutDbfDate(at, v.text(), v.bytes(), f);
        return;
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        if (!v.isNumber())
            throw errors::typeMismatch(f.name);
        PutDbfInteger(at, v.isInteger() ? v.integer() : std::llround(v.real()), f, table);
        return;
    default:
        if (!v.isNumber())
            throw errors::typeMismatch(f.name);
        PutDbfReal(at, v.real(), f, table);
    }
}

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
                         const DbfWriteOptions& options, bool widen) {
    const CodePage page = CodePageOf(options.encoding);
    const QByteArray encoding = options.encoding.toUtf8();
    QList<FieldDef> fields =
        concreteFields(connection, table, requested, page == CodePage::Utf8, widen);
    const DbfRecordLayout layout = DbfLayoutOf(fields);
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
    quint32 count = 0;
    auto append = [&]() -> char* {
        if (count == std::numeric_limits<quint32>::max())
            throw errors::writeFailed(path, QStringLiteral("troppi record"));
        ++count;
        bytes.resize(bytes.size() + recordLength);
        return bytes.data() + bytes.size() - recordLength;
    };
    while (rows.step()) {
        if (options.keepRecordPositions) {
            const qint64 position = sqlite3_column_int64(rows.handle(), 0) - 1;
            while (qint64(count) < position)
                std::memcpy(append(), deleted.constData(), size_t(recordLength));
        }
        char* record = append();
        std::memset(record, ' ', size_t(recordLength));
        for (int i = 0; i < n; ++i)
            putValue(record + offsets[i], StatementValue(rows.handle(), i + 1), fields[i], page,
                     encoding, tableName, scratch, options.keepEncoding);
    }
    if (options.keepRecordPositions) {
        while (count < options.minimumRecords)
            std::memcpy(append(), deleted.constData(), size_t(recordLength));
    }
    DbfFileWriter out(path, DbfHeaderBytes(described, count, options.encoding, path),
                      options.encoding, options.workFile);
    out.write(bytes.constData(), bytes.size());
    out.commit();
    return fields;
}

} // namespace

QList<FieldDef> WriteDbf(const SqliteConnection& connection, const QString& table,
                         const QList<FieldDef>& requested, const QString& path,
                         const DbfWriteOptions& options) {
    CheckDbfWritable(path);
    try {
        return writeDbf(connection, table, requested, path, options, false);
    } catch (const DbfNeedsUtf8&) {
        // A text that the code page cannot hold: the table is written in UTF-8, which holds
        // every text, and its .cpg says so.
        DbfWriteOptions utf8 = options;
        utf8.encoding = QStringLiteral("UTF-8");
        return writeDbf(connection, table, requested, path, utf8, true);
    }
}

namespace {

// A text that reads whole as a number takes the number, as a numeric column stores it.
bool asNumber(const char* text, int bytes, KeptValue& v) {
    const std::string_view t = DbfFieldText(text, bytes);
    if (t.empty())
        return false;
    const char* first = t.data() + (t.front() == '+' ? 1 : 0);
    const char* last = t.data() + t.size();
    qint64 whole = 0;
    if (auto [end, ec] = std::from_chars(first, last, whole); ec == std::errc() && end == last) {
        v.storage = SQLITE_INTEGER;
        v.whole = whole;
        return true;
    }
    double real = 0;
    if (auto [end, ec] = std::from_chars(first, last, real);
        ec == std::errc() && end == last && std::isfinite(real)) {
        v.storage = SQLITE_FLOAT;
        v.real = real;
        return true;
    }
    return false;
}

int codePoints(const char* utf8, int bytes) {
    int n = 0;
    for (int i = 0; i < bytes; ++i)
        n += (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
    return n;
}

// The texts of the rows kept for a new file, and whether its code page holds them all.
struct KeptTexts {
    explicit KeptTexts(const QString& encodingName)
        : page(CodePageOf(encodingName)), encoding(encodingName.toUtf8()) {}
    // Keeps `text` (UTF-8) as the text value `v`.
    void text(KeptValue& v, const char* text, int bytes, bool textField) {
        if (textField && lossless)
            lossless = DbfEncodable(page, encoding, text, bytes, scratch);
        v.storage = SQLITE_TEXT;
        v.offset = qsizetype(texts.size());
        v.length = bytes;
        texts.append(text, size_t(bytes));
    }

    CodePage page;
    QByteArray encoding;
    bool lossless = true; // the code page holds every text so far
    std::string texts;
    std::string scratch;
};

// Writes the rows kept in `values` (row after row, `fields` values each) as the dBase file
// `path`, the widths that `fields` leave open settled from the values. `lossless`: the code
// page of `options` holds every text.
QList<FieldDef> writeKeptRows(QList<FieldDef> fields, const KeptValues& values,
                              const std::string& texts, bool lossless, const QString& path,
                              const DbfWriteOptions& options, long* rowCount) {
    QString encodingName = options.encoding;
    CodePage page = CodePageOf(encodingName);
    QByteArray encoding = encodingName.toUtf8();
    const int n = int(fields.size());
    std::string scratch;
    const qint64 rows = n > 0 ? qint64(values.size()) / n : 0;
    if (rows > qint64(std::numeric_limits<quint32>::max()))
        throw errors::writeFailed(path, QStringLiteral("troppi record"));

    // A text that the code page cannot hold: the file is written in UTF-8, which holds every
    // text, and its .cpg says so; a text field is widened to the bytes of its values. A file
    // that keeps its code page has a "?" for each character the page lacks.
    const bool widen = !lossless && !options.keepEncoding;
    if (widen) {
        encodingName = QStringLiteral("UTF-8");
        page = CodePage::Utf8;
        encoding = encodingName.toUtf8();
    }
    for (int i = 0; i < n; ++i) {
        FieldDef& f = fields[i];
        DbfMeasure measure = DbfFixedWidth(f);
        int longest = 0;
        if (widen && measure == DbfMeasure::None && f.type == FieldType::Text) {
            longest = f.size;
            measure = DbfMeasure::Length;
        }
        if (measure == DbfMeasure::None)
            continue;
        double lo = 0, hi = 0;
        bool any = false;
        for (qint64 r = 0; r < rows; ++r) {
            const StoredValue v(values[size_t(r * n + i)], texts);
            if (measure == DbfMeasure::Length && v.storage() == SQLITE_TEXT) {
                longest = qMax(longest, page == CodePage::Utf8 ? v.bytes()
                                                               : codePoints(v.text(), v.bytes()));
            } else if (measure == DbfMeasure::Range && v.isNumber()) {
                const double d = v.real();
                lo = any ? qMin(lo, d) : d;
                hi = any ? qMax(hi, d) : d;
                any = true;
            }
        }
        DbfWidthFromValues(f, longest, lo, hi);
    }
    const DbfRecordLayout layout = DbfLayoutOf(fields);
    const QList<DbfField>& described = layout.described;
    const QList<int>& offsets = layout.offsets;
    const int recordLength = layout.recordLength;

    const QString tableName = QFileInfo(path).completeBaseName();
    DbfFileWriter writer(path, DbfHeaderBytes(described, quint32(rows), encodingName, path),
                         encodingName, options.workFile);
    const qint64 perChunk = qMax<qint64>(1, (256 * 1024) / recordLength);
    QByteArray chunk(qsizetype(qMin(rows, perChunk)) * recordLength, Qt::Uninitialized);
    for (qint64 first = 0; first < rows; first += perChunk) {
        const qint64 last = qMin(rows, first + perChunk);
        char* record = chunk.data();
        for (qint64 r = first; r < last; ++r, record += recordLength) {
            std::memset(record, ' ', size_t(recordLength));
            for (int i = 0; i < n; ++i)
                putValue(record + offsets[i], StoredValue(values[size_t(r * n + i)], texts),
                         fields[i], page, encoding, tableName, scratch, options.keepEncoding);
        }
        writer.write(chunk.constData(), record - chunk.constData());
    }
    writer.commit();
    if (rowCount)
        *rowCount = long(rows);
    return fields;
}


} // namespace

QList<FieldDef> SelectIntoDbf(SqliteStatement& select, QList<FieldDef> fields, const QString& path,
                              const DbfWriteOptions& options, long* rowCount) {
    CheckDbfWritable(path);
    const int n = int(fields.size());
    // The rows are kept first, compactly: the widths come from the values.
    KeptTexts keep(options.encoding);
    KeptValues values;
    sqlite3_stmt* h = select.handle();
    while (select.step()) {
        for (int i = 0; i < n; ++i) {
            const FieldDef& f = fields[i];
            KeptValue v;
            v.storage = sqlite3_column_type(h, i);
            const bool textField = f.type == FieldType::Text || f.type == FieldType::Memo;
            if (v.storage == SQLITE_INTEGER && !textField) {
                v.whole = sqlite3_column_int64(h, i);
            } else if (v.storage == SQLITE_FLOAT && !textField) {
                v.real = sqlite3_column_double(h, i);
            } else if (v.storage != SQLITE_NULL) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(h, i));
                const int bytes = sqlite3_column_bytes(h, i);
                if (textField || !asNumber(text, bytes, v))
                    keep.text(v, text, bytes, textField);
            }
            values.push(v);
        }
    }
    return writeKeptRows(std::move(fields), values, keep.texts, keep.lossless, path, options,
                         rowCount);
}

namespace {

// Keeps `value` as the engine's read-only table hands it to a query and the query's row is
// kept; false where the engine's own text of the value would be needed.
bool keepVariant(const QVariant& value, bool textField, KeptTexts& keep, KeptValue& v,
                 std::string& utf8) {
    // A variant made from a value is never null: only the others are asked.
    const int type = value.typeId();
    const bool plain =
        type == QMetaType::Int || type == QMetaType::Double || type == QMetaType::QString;
    if (!value.isValid() || (!plain && value.isNull()))
        return true;
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        const qint64 whole = type == QMetaType::Int ? *static_cast<const int*>(value.constData())
                             : type == QMetaType::Bool ? (value.toBool() ? -1 : 0)
                                                       : value.toLongLong();
        if (!textField) {
            v.storage = SQLITE_INTEGER;
            v.whole = whole;
            return true;
        }
        char digits[24];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, whole);
        keep.text(v, digits, int(end - digits), true);
        return true;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // The engine's own text of a fractional number is not repeated here.
        if (textField)
            return false;
        v.storage = SQLITE_FLOAT;
        v.real = type == QMetaType::Double ? *static_cast<const double*>(value.constData())
                                           : value.toDouble();
        return true;
    default:
        utf8.clear();
        if (type == QMetaType::QDate)
            AppendUtf8(dateToStorage(value.toDate()), utf8);
        else if (type == QMetaType::QDateTime)
            AppendUtf8(dateTimeToStorage(value.toDateTime()), utf8);
        else if (type == QMetaType::QString)
            AppendUtf8(*static_cast<const QString*>(value.constData()), utf8);
        else
            AppendUtf8(value.toString(), utf8);
        if (textField || !asNumber(utf8.data(), int(utf8.size()), v))
            keep.text(v, utf8.data(), int(utf8.size()), textField);
        return true;
    }
}

} // namespace

std::optional<QList<FieldDef>> TextColumnsIntoDbf(const TextCells& table,
                                                  const QList<QPair<QString, QString>>& columns,
                                                  const QString& path,
                                                  const DbfWriteOptions& options, long* rowCount) {
    // The fields as the query names and types them: a field listed under its own name keeps
    // the spelling of the table.
    QList<FieldDef> fields;
    QList<int> taken;
    QSet<QString> names;
    for (const auto& [from, to] : columns) {
        int c = -1;
        for (int i = 0; i < table.fields.size() && c < 0; ++i)
            if (table.fields[i].name.compare(from, Qt::CaseInsensitive) == 0)
                c = i;
        if (c < 0 || int(table.fields[c].type) == 0)
            return std::nullopt;
        FieldDef f = table.fields[c];
        if (to != from)
            f.name = to;
        if (f.name.isEmpty() || f.name.contains(QChar(0)))
            return std::nullopt;
        f.name = DbfStoredName(f.name);
        if (names.contains(f.name.toCaseFolded()))
            return std::nullopt;
        names.insert(f.name.toCaseFolded());
        fields << f;
        taken << c;
    }
    if (QFileInfo::exists(path))
        return std::nullopt;
    CheckDbfWritable(path);

    // Each value goes from its text to the kept row as the engine's read-only table would
    // hand it over (see TextValue), without a variant where the type is a number or a text.
    const int n = int(fields.size());
    KeptTexts keep(options.encoding);
    KeptValues values;
    std::string utf8;
    const size_t rows = table.rowCount();
    for (size_t r = 0; r < rows; ++r) {
        for (int i = 0; i < n; ++i) {
            const int c = taken[i];
            const FieldType type = table.fields[c].type;
            const std::vector<double>& read = table.numbers[size_t(c)];
            KeptValue v;
            QStringView text;
            if (!table.cell(r, c, &text)) {
                values.push(v);
                continue;
            }
            if (!read.empty()) {
                // Read when the type was guessed: whole numbers of a Long, or Doubles.
                const double x = read[r];
                if (std::isnan(x)) {
                } else if (type == FieldType::Long) {
                    v.storage = SQLITE_INTEGER;
                    v.whole = qint64(x);
                } else {
                    v.storage = SQLITE_FLOAT;
                    v.real = x;
                }
                values.push(v);
                continue;
            }
            const QStringView trimmed = TrimmedValue(text);
            if (trimmed.isEmpty()) {
                values.push(v);
                continue;
            }
            double x = 0;
            int whole = 0;
            switch (type) {
            case FieldType::Text:
            case FieldType::Memo:
                utf8.clear();
                AppendUtf8(text, utf8);
                keep.text(v, utf8.data(), int(utf8.size()), true);
                break;
            case FieldType::Byte:
            case FieldType::Integer:
            case FieldType::Long:
                if (ParseNumber(trimmed, table.conventions[c], &x) &&
                    TextWholeValue(x, type, &whole)) {
                    v.storage = SQLITE_INTEGER;
                    v.whole = whole;
                }
                break;
            case FieldType::Single:
            case FieldType::Double:
            case FieldType::Currency:
                if (ParseNumber(trimmed, table.conventions[c], &x)) {
                    v.storage = SQLITE_FLOAT;
                    v.real = x;
                }
                break;
            default:
                if (!keepVariant(TextValue(text, table.fields[c], table.conventions[c], table.dates),
                                 fields[i].type == FieldType::Text ||
                                     fields[i].type == FieldType::Memo,
                                 keep, v, utf8))
                    return std::nullopt;
            }
            values.push(v);
        }
    }
    return writeKeptRows(std::move(fields), values, keep.texts, keep.lossless, path, options,
                         rowCount);
}

} // namespace pdv::data
