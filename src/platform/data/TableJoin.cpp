#include "platform/data/TableJoin.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "platform/data/CodePage.h"
#include "platform/data/DataErrors.h"
#include "platform/data/DatabaseImpl.h"
#include "platform/data/DbfHeader.h"
#include "platform/data/DbfOriginal.h"
#include "platform/data/DbfTable.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/SqliteConnection.h"

namespace pdv::data {
namespace {

constexpr int kMaxTextWidth = 254;

int fieldIndex(const QList<FieldDef>& fields, const QString& name) {
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// How two key fields meet: as numbers when either is numeric, else as text.
enum class KeyMode { Number, Text };

// The hash key of a value, or an empty text for a value that meets nothing.
QString keyOf(sqlite3_stmt* stmt, int column, KeyMode mode) {
    const int storage = sqlite3_column_type(stmt, column);
    if (storage == SQLITE_NULL)
        return {};
    if (mode == KeyMode::Number) {
        double value = 0;
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
            value = sqlite3_column_double(stmt, column);
        } else {
            const QString text =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)))
                    .trimmed();
            bool ok = false;
            value = text.toDouble(&ok); // C locale: the way the engine compares text with numbers
            if (!ok || !std::isfinite(value))
                return {};
        }
        if (value == 0)
            value = 0; // -0 meets 0
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return QStringLiteral("n") + QString::number(bits, 36);
    }
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
    return QStringLiteral("t") + text.toCaseFolded();
}

QString columnList(const QString& alias, const QList<FieldDef>& fields) {
    QStringList columns;
    for (const FieldDef& f : fields)
        columns << alias + '.' + quoteIdentifier(f.name);
    return columns.join(',');
}

// Fields whose values the merge of records keys on: numbers and texts.
bool keyable(const DbfField& f) {
    return f.type == 'C' || f.type == 'N' || f.type == 'F';
}

// The hash key of field `field` of a record, as keyOf() makes it of the loaded value:
// the number's bits, or the text without regard to case. False for a value that meets nothing.
bool numberKey(const DbfFile& file, const char* record, int field, quint64& key) {
    double value = 0;
    if (file.header().fields[field].type == 'C') {
        const std::string_view raw = file.text(record, field);
        if (raw.empty())
            return false;
        bool ok = false;
        value = QString::fromLatin1(raw.data(), qsizetype(raw.size())).toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return false;
    } else if (!file.number(record, field, value)) {
        return false;
    }
    if (value == 0)
        value = 0; // -0 meets 0
    std::memcpy(&key, &value, sizeof key);
    return true;
}

bool textKey(const DbfFile& file, const char* record, int field, std::string& key) {
    // The folded text in UTF-8. Keys are mostly short codes in plain ASCII, whose case
    // folding is A-Z to a-z: folded in place, in a string that needs no allocation. Any
    // other text is decoded and folded whole.
    const std::string_view text = file.text(record, field);
    if (!IsAscii(text.data(), int(text.size()))) {
        key = file.string(record, field).toCaseFolded().toStdString();
        return !key.empty();
    }
    if (text.empty())
        return false;
    key.assign(text);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
    return true;
}

// The outside records in the code page of the base table, which keeps its page (its .cpg
// names it): each text field decoded from the outside table's page and written in the base
// table's, a character that page lacks as "?"; every other field byte for byte. A text field
// grows to the longest text it then holds (a page of more bytes to a character), as far as
// dBase allows. `fields` are the outside fields, widened here; each record of the result,
// its flag included, is `length` bytes, in the order of the file.
QByteArray recodeRecords(const DbfFile& outside, const QString& encoding, QList<DbfField>& fields,
                         int& length, const QString& table) {
    const DbfHeader& oh = outside.header();
    const CodePage page = CodePageOf(encoding);
    const QByteArray encodingName = encoding.toUtf8();
    const int n = int(fields.size());
    std::string scratch, encoded;
    // Of a text field, its bytes as they stand when they are plain ASCII (which reads alike in
    // every code page here), else its text in the base table's page.
    auto recode = [&](const char* record, int i) -> std::string_view {
        const char* at = record + outside.offset(i);
        const int width = oh.fields[i].width;
        if (IsAscii(at, width))
            return {at, size_t(width)};
        const DbfValue v = outside.value(record, i, scratch);
        if (v.kind != DbfValue::Kind::Text)
            return {};
        DbfEncodeText(page, encodingName, v.text.data(), int(v.text.size()), encoded);
        return encoded;
    };
    QList<bool> text;
    for (const DbfField& f : fields)
        text << (f.type == 'C');
    for (quint32 r = 0; r < oh.records; ++r) {
        const char* record = outside.record(r);
        if (DbfFile::deleted(record))
            continue;
        for (int i = 0; i < n; ++i) {
            if (!text[i])
                continue;
            const int needed = int(recode(record, i).size());
            if (needed > fields[i].width) {
                if (needed > kMaxTextWidth)
                    throw errors::fieldTooSmall(table, fields[i].name);
                fields[i].width = needed;
            }
        }
    }
    length = 1;
    for (const DbfField& f : fields)
        length += f.width;
    QByteArray out(qsizetype(oh.records) * length, ' ');
    for (quint32 r = 0; r < oh.records; ++r) {
        const char* record = outside.record(r);
        char* to = out.data() + qsizetype(r) * length;
        to[0] = record[0];
        ++to;
        for (int i = 0; i < n; ++i) {
            if (!text[i]) {
                std::memcpy(to, record + outside.offset(i), size_t(fields[i].width));
            } else if (!DbfFile::deleted(record)) {
                const std::string_view value = recode(record, i);
                std::memcpy(to, value.data(), qMin(value.size(), size_t(fields[i].width)));
            }
            to += fields[i].width;
        }
    }
    return out;
}

// The join done on the records as they stand: each base record is written back byte for
// byte with the bytes of its outside record after it, in the base table's code page (see
// recodeRecords). The tables must have no memo field and key on numbers or texts; otherwise
// the values are joined instead.
template <typename Key, typename KeyReader>
bool mergeRecords(const DbfFile& base, int baseColumn, const DbfFile& outside, int outsideColumn,
                  KeyReader keyOf, const QString& outputPath, TableJoinResult& result) {
    const DbfHeader& bh = base.header();
    const DbfHeader& oh = outside.header();
    if (!keyable(bh.fields[baseColumn]) || !keyable(oh.fields[outsideColumn]))
        return false;
    for (const DbfField& f : bh.fields + oh.fields) {
        if (f.type == 'M')
            return false;
    }
    // The outside records as they go into the result: their own bytes, or recoded into the
    // base table's code page.
    QList<DbfField> outsideFields = oh.fields;
    int outsideRecord = oh.recordLength;
    QByteArray recoded;
    if (base.encoding() != outside.encoding())
        recoded = recodeRecords(outside, base.encoding(), outsideFields, outsideRecord,
                                QFileInfo(outputPath).completeBaseName());
    auto resultRecord = [&](quint32 r) {
        return recoded.isNull() ? outside.record(r)
                                : recoded.constData() + qsizetype(r) * outsideRecord;
    };

    // The outside records by key, in the order of their keys: a table of a few thousand
    // records is sorted in less time than a hash table takes to allocate its entries. Of a
    // key that occurs more than once the first record is kept, marked as repeated.
    struct Keyed {
        Key key;
        const char* record;
        bool repeated;
    };
    std::vector<Keyed> byKey;
    byKey.reserve(oh.records);
    Key key{};
    for (quint32 r = 0; r < oh.records; ++r) {
        const char* record = outside.record(r);
        if (DbfFile::deleted(record) || !keyOf(outside, record, outsideColumn, key))
            continue;
        byKey.push_back({key, resultRecord(r), false});
    }
    // Records of one key stay in file order (their records are in the order of the file).
    std::sort(byKey.begin(), byKey.end(), [](const Keyed& a, const Keyed& b) {
        return a.key < b.key || (a.key == b.key && a.record < b.record);
    });
    {
        size_t kept = 0;
        for (size_t i = 0; i < byKey.size(); ++i) {
            if (kept > 0 && byKey[kept - 1].key == byKey[i].key)
                byKey[kept - 1].repeated = true;
            else if (kept++ != i)
                byKey[kept - 1] = std::move(byKey[i]);
        }
        byKey.resize(kept);
    }

    // An outside part for base records without a match: every field empty (the empty
    // record's flag stands where a matched record's flag is skipped).
    const int outsideLength = outsideRecord - 1;
    const QByteArray blank = DbfEmptyRecord(outsideFields);
    QByteArray header =
        DbfHeaderBytes(bh.fields + outsideFields, bh.records, base.encoding(), outputPath);
    // The base table's own language byte stays where it names the same code page, or none.
    const char language = base.record(0)[29 - bh.headerLength];
    if (language == 0 || EncodingOfLanguageDriver(quint8(language)) == base.encoding())
        header[29] = language;
    const int length = bh.recordLength + outsideLength;
    // Every outside record is paired first: a repeated key stops the join before any write.
    // The base keys are sorted too and the two lists walked together: a search of the outside
    // keys for each base record waits on a mispredicted branch at nearly every step.
    std::vector<std::pair<Key, quint32>> wanted;
    wanted.reserve(bh.records);
    for (quint32 r = 0; r < bh.records; ++r) {
        const char* record = base.record(r);
        if (!DbfFile::deleted(record) && keyOf(base, record, baseColumn, key))
            wanted.emplace_back(key, r);
    }
    std::sort(wanted.begin(), wanted.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const char*> matches(bh.records, blank.constData());
    auto it = byKey.cbegin();
    for (const auto& [k, r] : wanted) {
        while (it != byKey.cend() && it->key < k)
            ++it;
        if (it == byKey.cend())
            break;
        if (!(it->key == k))
            continue;
        if (it->repeated) {
            result.unique = false;
            return true;
        }
        matches[r] = it->record;
        ++result.matched;
    }

    CheckDbfWritable(outputPath);
    DbfFileWriter writer(outputPath, header, base.encoding());
    writer.setCompanionWorkFile(true);
    // The records go out through a small buffer that stays in the cache.
    const quint32 perChunk = quint32(qMax(1, (256 * 1024) / length));
    QByteArray chunk(qsizetype(perChunk) * length, Qt::Uninitialized);
    for (quint32 first = 0; first < bh.records; first += perChunk) {
        const quint32 last = qMin(bh.records, first + perChunk);
        char* out = chunk.data();
        for (quint32 r = first; r < last; ++r, out += length) {
            std::memcpy(out, base.record(r), size_t(bh.recordLength));
            std::memcpy(out + bh.recordLength, matches[r] + 1, size_t(outsideLength));
        }
        writer.write(chunk.constData(), out - chunk.constData());
    }
    writer.commit();
    for (int i = 0; i < outsideFields.size(); ++i)
        result.fields[bh.fields.size() + i].size = outsideFields[i].width;
    return true;
}

} // namespace

TableJoinResult JoinDbfTables(const QString& basePath, const QString& baseKey,
                              const QString& outsidePath, const QString& outsideKey,
                              const QString& outputPath) {
    const DbfFile baseFile(basePath);
    const DbfFile outsideFile(outsidePath);
    const quint32 baseRecords = baseFile.records();
    const QList<FieldDef> baseFields = DbfFieldDefs(baseFile.header());
    const QList<FieldDef> outsideFields = DbfFieldDefs(outsideFile.header());

    const int baseColumn = fieldIndex(baseFields, baseKey);
    const int outsideColumn = fieldIndex(outsideFields, outsideKey);
    if (baseColumn < 0 || outsideColumn < 0)
        throw errors::tooFewParameters(1);

    TableJoinResult result;
    result.records = long(baseRecords);
    result.fields = baseFields + outsideFields;
    QSet<QString> names;
    for (const FieldDef& f : result.fields) {
        const QString folded = f.name.toCaseFolded();
        if (names.contains(folded))
            throw errors::duplicateOutputField(f.name);
        names.insert(folded);
    }

    const KeyMode mode = isNumericType(baseFields[baseColumn].type) ||
                                 isNumericType(outsideFields[outsideColumn].type)
                             ? KeyMode::Number
                             : KeyMode::Text;
    const bool merged = mode == KeyMode::Number
                            ? mergeRecords<quint64>(baseFile, baseColumn, outsideFile,
                                                    outsideColumn, numberKey, outputPath, result)
                            : mergeRecords<std::string>(baseFile, baseColumn, outsideFile,
                                                        outsideColumn, textKey, outputPath, result);
    if (merged)
        return result;

    // The record numbers under names that no field of the tables takes.
    const QString bRecord = RecordNumberName(baseFields);
    const QString oRecord = RecordNumberName(outsideFields);
    const QString jRecord = RecordNumberName(result.fields);
    if (bRecord.isEmpty() || oRecord.isEmpty() || jRecord.isEmpty())
        throw errors::notSupported(
            QStringLiteral("collegare tabelle con i campi ROWID, OID e _ROWID_ insieme."));
    SqliteConnection c(QString(), SqliteConnection::Mode::Memory);
    LoadDbf(c, baseFile, QStringLiteral("b"));
    LoadDbf(c, outsideFile, QStringLiteral("o"));

    // The outside records by key; a key met twice is remembered as such.
    QHash<QString, qint64> outside;
    QSet<QString> repeated;
    {
        SqliteStatement rows = c.prepare(QStringLiteral("SELECT %2, %1 FROM o ORDER BY %2")
                                             .arg(quoteIdentifier(outsideKey), oRecord));
        while (rows.step()) {
            const QString key = keyOf(rows.handle(), 1, mode);
            if (key.isEmpty())
                continue;
            if (outside.contains(key))
                repeated.insert(key);
            else
                outside.insert(key, sqlite3_column_int64(rows.handle(), 0));
        }
    }

    // Walk the base records in their order and pair each with its outside record.
    c.exec(QStringLiteral("CREATE TEMP TABLE pairs (b INTEGER PRIMARY KEY, o INTEGER)"));
    {
        SqliteStatement rows = c.prepare(QStringLiteral("SELECT %2, %1 FROM b ORDER BY %2")
                                             .arg(quoteIdentifier(baseKey), bRecord));
        SqliteStatement pair = c.prepare(QStringLiteral("INSERT INTO pairs VALUES (?, ?)"));
        while (rows.step()) {
            const QString key = keyOf(rows.handle(), 1, mode);
            const auto it = key.isEmpty() ? outside.cend() : outside.constFind(key);
            if (it == outside.cend())
                continue;
            if (repeated.contains(key)) {
                result.unique = false;
                return result;
            }
            sqlite3_bind_int64(pair.handle(), 1, sqlite3_column_int64(rows.handle(), 0));
            sqlite3_bind_int64(pair.handle(), 2, it.value());
            pair.step();
            pair.reset();
            ++result.matched;
        }
    }

    // The result keeps the base records' numbers, so that WriteDbf keeps their positions.
    c.exec(CreateTableSql(QStringLiteral("j"), result.fields));
    QStringList columns;
    for (const FieldDef& f : result.fields)
        columns << quoteIdentifier(f.name);
    c.exec(QStringLiteral("INSERT INTO j (%4,%1) SELECT b.%5,%2,%3 FROM b "
                          "LEFT JOIN pairs p ON p.b = b.%5 LEFT JOIN o ON o.%6 = p.o "
                          "ORDER BY b.%5")
               .arg(columns.join(','), columnList(QStringLiteral("b"), baseFields),
                    columnList(QStringLiteral("o"), outsideFields), jRecord, bRecord, oRecord));

    // An outside text takes in UTF-8 as many bytes as its characters need there: its field
    // grows to them, as far as dBase allows.
    if (CodePageOf(baseFile.encoding()) == CodePage::Utf8 &&
        CodePageOf(outsideFile.encoding()) != CodePage::Utf8) {
        for (int i = int(baseFields.size()); i < result.fields.size(); ++i) {
            FieldDef& f = result.fields[i];
            if (f.type != FieldType::Text)
                continue;
            SqliteStatement longest =
                c.prepare(QStringLiteral("SELECT max(length(CAST(%1 AS BLOB))) FROM j")
                              .arg(quoteIdentifier(f.name)));
            longest.step();
            f.size = qBound(f.size, sqlite3_column_int(longest.handle(), 0), kMaxTextWidth);
        }
    }
    DbfWriteOptions options;
    options.encoding = baseFile.encoding();
    options.keepRecordPositions = true;
    options.minimumRecords = baseRecords;
    // The result takes the base table's place beside its .cpg: it keeps the base's page.
    options.keepEncoding = true;
    // The base table's own values are written as the bytes they are in its file: none of
    // them is encoded again, widened or refused on the way.
    DbfOriginal original;
    original.file = &baseFile;
    result.fields = WriteDbf(c, QStringLiteral("j"), result.fields, outputPath, options, &original);
    return result;
}

bool ProjectDbfFields(const QString& sourcePath, const QList<QPair<QString, QString>>& fields,
                      const QString& outputPath) {
    const DbfFile source(sourcePath);
    const DbfHeader& sh = source.header();
    QList<DbfField> out;
    QList<int> columns;
    QSet<QString> names;
    for (const auto& [from, to] : fields) {
        int column = -1;
        for (int i = 0; i < sh.fields.size(); ++i)
            if (sh.fields[i].name.compare(from, Qt::CaseInsensitive) == 0) {
                column = i;
                break;
            }
        if (column < 0 || !QByteArrayView("CNFDL").contains(sh.fields[column].type))
            return false;
        DbfField f = sh.fields[column];
        f.name = to.left(10);
        if (f.name.isEmpty() || names.contains(f.name.toCaseFolded()))
            return false;
        names.insert(f.name.toCaseFolded());
        out << f;
        columns << column;
    }
    if (out.isEmpty())
        return false;

    quint32 kept = 0;
    for (quint32 r = 0; r < sh.records; ++r)
        kept += !DbfFile::deleted(source.record(r));
    CheckDbfWritable(outputPath);
    const QByteArray header = DbfHeaderBytes(out, kept, source.encoding(), outputPath);
    int length = 1;
    for (const DbfField& f : out)
        length += f.width;
    DbfFileWriter writer(outputPath, header, source.encoding(), true);
    const quint32 perChunk = quint32(qMax(1, (256 * 1024) / length));
    QByteArray chunk(qsizetype(perChunk) * length, Qt::Uninitialized);
    quint32 r = 0;
    while (r < sh.records) {
        char* at = chunk.data();
        quint32 inChunk = 0;
        for (; r < sh.records && inChunk < perChunk; ++r) {
            const char* record = source.record(r);
            if (DbfFile::deleted(record))
                continue;
            *at++ = ' ';
            for (int i = 0; i < columns.size(); ++i) {
                std::memcpy(at, record + source.offset(columns[i]), size_t(out[i].width));
                at += out[i].width;
            }
            ++inChunk;
        }
        writer.write(chunk.constData(), at - chunk.constData());
    }
    writer.commit();
    return true;
}

} // namespace pdv::data
