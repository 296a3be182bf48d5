#include "platform/data/DbfTable.h"

#include <QFileInfo>
#include <QSet>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "platform/data/CodePage.h"
#include "platform/data/DataErrors.h"
#include "platform/data/DbfCells.h"
#include "platform/data/DbfOriginal.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/SqliteConnection.h"
#include "platform/data/TextTableReader.h"
#include "platform/data/TextValues.h"

// New dBase files written from the rows of a query or of a text table: the rows are kept
// first, compactly, for the widths come from the values.
namespace pdv::data {

using dbfcells::cutTexts;
using dbfcells::putValue;

namespace {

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
    DbfCell cell() const {
        DbfCell c;
        c.storage = v_.storage;
        if (c.storage == SQLITE_INTEGER)
            c.integer = v_.whole;
        else if (c.storage == SQLITE_FLOAT)
            c.real = v_.real;
        else if (c.storage == SQLITE_TEXT) {
            c.text = text();
            c.bytes = bytes();
        }
        return c;
    }

private:
    const KeptValue& v_;
    const std::string& texts_;
};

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

// The records of a dBase file that the rows written to a new file come from (see
// DbfCarriedColumns), the file read when first needed.
class CarriedRecords {
public:
    explicit CarriedRecords(const DbfCarriedColumns* columns) : columns_(columns) {}
    const DbfFile* file() {
        if (!tried_ && columns_ && columns_->file)
            file_ = columns_->file();
        tried_ = true;
        return file_.get();
    }
    // Writes at `at` the bytes of field `field` of record `record` (its number + 1), when
    // they read as `cell`; false when they do not, or there are none.
    bool keep(qint64 record, int field, const DbfCell& cell, char* at) {
        const DbfFile* f = record > 0 ? file() : nullptr;
        const char* source = f ? DbfOriginalRecord(*f, record) : nullptr;
        if (!source || !DbfSameValue(cell, *f, source, field, stored_))
            return false;
        std::memcpy(at, source + f->offset(field), size_t(f->header().fields[field].width));
        return true;
    }

private:
    const DbfCarriedColumns* columns_;
    std::string stored_; // a value of the file, decoded
    std::shared_ptr<const DbfFile> file_;
    bool tried_ = false;
};

// Whether number `v` went into field `f` (its bytes at `at`) as another number, the field
// holding fewer decimals than the value has; `written` is then the number written.
template <typename Value>
bool writtenRounded(const Value& v, const FieldDef& f, const char* at, double& written) {
    if (v.storage() != SQLITE_FLOAT)
        return false;
    const double x = v.real();
    if (x == std::trunc(x))
        return false; // a whole number is written whole, or not at all
    switch (f.type) {
    case FieldType::Boolean:
    case FieldType::Date:
    case FieldType::Text:
    case FieldType::Memo:
        return false;
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        written = double(std::llround(x));
        return true;
    default: {
        const std::string_view t = DbfFieldText(at, f.size);
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), written);
        return ec == std::errc() && written != x;
    }
    }
}

// The numbers of each field a write rounded, for the notice of the file written.
class RoundedNumbers {
public:
    explicit RoundedNumbers(qsizetype fields) : counts_(size_t(fields)) {}
    void add(int field, double value, double written) {
        Count& c = counts_[size_t(field)];
        if (c.count++ == 0) {
            c.example = value;
            c.written = written;
        }
    }
    void remember(const QString& path, const QList<FieldDef>& fields) const {
        QList<DbfRoundedNumbers> out;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const Count& c = counts_[size_t(i)];
            if (c.count > 0)
                out << DbfRoundedNumbers{fields[i].name, c.count, c.example, c.written};
        }
        RememberRoundedNumbers(path, std::move(out));
    }

private:
    struct Count {
        long count = 0;
        double example = 0, written = 0;
    };
    std::vector<Count> counts_;
};

// Fills field `i` of a record at `at` from `v`: a Null or a value the field cannot hold as
// it is (refused, or rounded to fewer decimals) is the bytes of its record in the carried
// file where they read as the same value; a number rounded otherwise is counted.
template <typename Value>
void putField(char* at, const Value& v, FieldDef& f, int i, int carriedField, bool nullBytes,
              qint64 record, qint64 row, CarriedRecords& sources, CodePage page,
              const QByteArray& encoding, const QString& tableName, std::string& scratch,
              bool substitute, long& cut, RoundedNumbers& rounded) {
    if (nullBytes && v.storage() == SQLITE_NULL && sources.keep(record, carriedField, v.cell(), at))
        return;
    try {
        cut += putValue(at, v, f, page, encoding, tableName, scratch, substitute);
    } catch (const AppError& e) {
        // A value the field holds only as the file has it stays so.
        if (carriedField < 0 || !sources.keep(record, carriedField, v.cell(), at))
            throw DbfRefusal(e, row + 1, v.cell());
        return;
    }
    double written = 0;
    if (writtenRounded(v, f, at, written)) {
        if (carriedField >= 0) {
            std::memset(at, ' ', size_t(f.size));
            if (sources.keep(record, carriedField, v.cell(), at))
                return;
            putValue(at, v, f, page, encoding, tableName, scratch, substitute);
        }
        rounded.add(i, v.real(), written);
    }
}

// The records of a new dBase file `path`, each filled field by field and written in blocks
// that stay in the cache: the layout of `fields` (the ones carried from `columns`' file keep
// their definition there), and what the writing of the values gathers (texts cut short,
// numbers rounded) remembered for the file once it is in place.
class NewRecords {
public:
    NewRecords(QList<FieldDef>& fields, const QList<int>& carried, const DbfCarriedColumns* columns,
               const QString& encodingName, const QString& path, const DbfWriteOptions& options)
        : fields_(fields), carried_(carried), path_(path),
          tableName_(QFileInfo(path).completeBaseName()), page_(CodePageOf(encodingName)),
          encoding_(encodingName.toUtf8()), substitute_(options.keepEncoding),
          layout_(layoutOf(fields, carried, columns)),
          // The count of records goes into the header once they are all written.
          writer_(path, DbfHeaderBytes(layout_.described, 0, encodingName, path), encodingName,
                  options.workFile),
          sources_(columns), rounded_(int(fields.size())), cut_(std::size_t(fields.size()), 0),
          chunk_(qMax<qint64>(1, (256 * 1024) / layout_.recordLength) * layout_.recordLength,
                 Qt::Uninitialized),
          next_(chunk_.data()) {
        // A Null of a carried field may be bytes that are no value of its type (a number,
        // a date, a yes/no), to be copied; a text that reads as Null is blank.
        for (int i = 0; i < fields.size(); ++i)
            nullBytes_.push_back(carried[i] >= 0 && fields[i].type != FieldType::Text);
    }

    // The next record, blank, for put() to fill.
    char* record() {
        if (rows_ == qint64(std::numeric_limits<quint32>::max()))
            throw errors::writeFailed(path_, QStringLiteral("troppi record"));
        if (next_ == chunk_.constData() + chunk_.size()) {
            writer_.write(chunk_.constData(), chunk_.size());
            next_ = chunk_.data();
        }
        char* record = next_;
        std::memset(record, ' ', std::size_t(layout_.recordLength));
        next_ += layout_.recordLength;
        ++rows_;
        return record;
    }

    // Field `i` of `record`, the last one record() gave, from `v`; `source` is the record of
    // the carried file the row comes from.
    template <typename Value> void put(char* record, int i, const Value& v, qint64 source) {
        putField(record + layout_.offsets[i], v, fields_[i], i, carried_[i],
                 nullBytes_[std::size_t(i)], source, rows_ - 1, sources_, page_, encoding_,
                 tableName_, scratch_, substitute_, cut_[std::size_t(i)], rounded_);
    }

    // The rest of the records written and the file put in place; the count of records.
    long finish() {
        writer_.write(chunk_.constData(), next_ - chunk_.constData());
        writer_.setRecordCount(quint32(rows_));
        writer_.commit();
        RememberCutTexts(path_, cutTexts(fields_, cut_));
        rounded_.remember(path_, fields_);
        return long(rows_);
    }

private:
    // The names of `fields` become the ones the file stores.
    static DbfRecordLayout layoutOf(QList<FieldDef>& fields, const QList<int>& carried,
                                    const DbfCarriedColumns* columns) {
        DbfRecordLayout layout = DbfLayoutOf(fields);
        if (columns)
            DbfCarryDefinitions(layout.described, carried, columns->header);
        return layout;
    }

    QList<FieldDef>& fields_;
    const QList<int>& carried_;
    const QString path_;
    const QString tableName_;
    const CodePage page_;
    const QByteArray encoding_;
    const bool substitute_;
    DbfRecordLayout layout_;
    DbfFileWriter writer_;
    CarriedRecords sources_;
    RoundedNumbers rounded_;
    std::vector<long> cut_;
    std::vector<char> nullBytes_;
    std::string scratch_;
    QByteArray chunk_;
    char* next_;
    qint64 rows_ = 0;
};

// Writes the rows kept in `values` (row after row, `fields` values each) as the dBase file
// `path`, the widths that `fields` leave open settled from the values. `lossless`: the code
// page of `options` holds every text. A field carried over from `carried`'s file keeps its
// definition, and a value that reads as Null or does not fit is its record's bytes where
// they read as the same value.
QList<FieldDef> writeKeptRows(QList<FieldDef> fields, const KeptValues& values,
                              const std::string& texts, bool lossless, const QString& path,
                              const DbfWriteOptions& options, long* rowCount,
                              const DbfCarriedColumns* carriedColumns = nullptr,
                              std::vector<qint64> sourceRows = {}) {
    QString encodingName = options.encoding;
    CodePage page = CodePageOf(encodingName);
    const int n = int(fields.size());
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
    }
    const QList<int> carried =
        carriedColumns ? DbfCarriedFields(fields, carriedColumns->header, carriedColumns->fields,
                                          carriedColumns->encoding == encodingName)
                       : QList<int>(n, -1);
    for (int i = 0; i < n; ++i) {
        if (carried[i] >= 0)
            continue;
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
    NewRecords out(fields, carried, carriedColumns, encodingName, path, options);
    for (qint64 r = 0; r < rows; ++r) {
        char* record = out.record();
        const qint64 number = size_t(r) < sourceRows.size() ? sourceRows[size_t(r)] : 0;
        for (int i = 0; i < n; ++i)
            out.put(record, i, StoredValue(values[size_t(r * n + i)], texts), number);
    }
    const long written = out.finish();
    if (rowCount)
        *rowCount = written;
    return fields;
}

// A value of the row `select` stands on, as the rows kept for a new file take it (see
// SelectIntoDbf); a text's bytes are SQLite's own, valid until the next step.
KeptValue columnValue(sqlite3_stmt* h, int i, const FieldDef& f, const char*& text) {
    KeptValue v;
    v.storage = sqlite3_column_type(h, i);
    const bool textField = f.type == FieldType::Text || f.type == FieldType::Memo;
    text = nullptr;
    if (v.storage == SQLITE_INTEGER && !textField) {
        v.whole = sqlite3_column_int64(h, i);
    } else if (v.storage == SQLITE_FLOAT && !textField) {
        v.real = sqlite3_column_double(h, i);
    } else if (v.storage != SQLITE_NULL) {
        // The text's bytes as they are: asked as text, SQLite would first copy a text that
        // comes without its terminating NUL, as a table read in place hands it.
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(h, i));
        const int bytes = sqlite3_column_bytes(h, i);
        text = blob ? blob : "";
        if (textField || !asNumber(text, bytes, v)) {
            v.storage = SQLITE_TEXT;
            v.offset = 0;
            v.length = bytes;
        } else {
            text = nullptr;
        }
    }
    return v;
}

// Writes the rows of `select` straight to the dBase file `path` when every field's width is
// known before the values are seen, in blocks of records that stay in the cache: nothing of
// the rows is kept. Nothing is written, and false returned, when a field's width comes from
// the values or a text needs a code page other than the file's (the rows are then kept
// first, see writeKeptRows); the statement is then to be run again from its start.
bool streamRows(SqliteStatement& select, QList<FieldDef>& fields, const QString& path,
                const DbfWriteOptions& options, long* rowCount, const DbfCarriedColumns* columns) {
    const int n = int(fields.size());
    const QString encodingName = options.encoding;
    const QList<int> carried =
        columns ? DbfCarriedFields(fields, columns->header, columns->fields,
                                   columns->encoding == encodingName)
                : QList<int>(n, -1);
    for (int i = 0; i < n; ++i) {
        if (carried[i] >= 0)
            continue;
        FieldDef f = fields[i];
        if (DbfFixedWidth(f) != DbfMeasure::None)
            return false;
    }
    QList<FieldDef> out = fields;
    for (int i = 0; i < n; ++i)
        if (carried[i] < 0)
            DbfFixedWidth(out[i]);
    NewRecords records(out, carried, columns, encodingName, path, options);
    std::string texts;
    sqlite3_stmt* h = select.handle();
    while (select.step()) {
        const qint64 number = columns ? sqlite3_column_int64(h, n) : 0;
        char* record = records.record();
        for (int i = 0; i < n; ++i) {
            const char* text = nullptr;
            KeptValue kept = columnValue(h, i, out[i], text);
            if (text)
                texts.assign(text, size_t(kept.length));
            try {
                records.put(record, i, StoredValue(kept, texts), number);
            } catch (const DbfNeedsUtf8&) {
                return false; // the writer drops what it wrote
            }
        }
    }
    const long written = records.finish();
    if (rowCount)
        *rowCount = written;
    fields = out;
    return true;
}

} // namespace

QList<FieldDef> SelectIntoDbf(SqliteStatement& select, QList<FieldDef> fields, const QString& path,
                              const DbfWriteOptions& options, long* rowCount,
                              const DbfCarriedColumns* carried) {
    CheckDbfWritable(path);
    if (streamRows(select, fields, path, options, rowCount, carried))
        return fields;
    select.rewind();
    const int n = int(fields.size());
    // The rows are kept first, compactly: the widths come from the values.
    KeptTexts keep(options.encoding);
    KeptValues values;
    std::vector<qint64> sourceRows;
    sqlite3_stmt* h = select.handle();
    while (select.step()) {
        if (carried)
            sourceRows.push_back(sqlite3_column_int64(h, n));
        for (int i = 0; i < n; ++i) {
            const FieldDef& f = fields[i];
            const char* text = nullptr;
            KeptValue v = columnValue(h, i, f, text);
            if (text)
                keep.text(v, text, v.length,
                          f.type == FieldType::Text || f.type == FieldType::Memo);
            values.push(v);
        }
    }
    return writeKeptRows(std::move(fields), values, keep.texts, keep.lossless, path, options,
                         rowCount, carried, std::move(sourceRows));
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
        const qint64 whole = type == QMetaType::Int    ? *static_cast<const int*>(value.constData())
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
                if (!keepVariant(
                        TextValue(text, table.fields[c], table.conventions[c], table.dates),
                        fields[i].type == FieldType::Text || fields[i].type == FieldType::Memo,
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
