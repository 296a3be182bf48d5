#include "platform/data/DbfTable.h"

#include "platform/data/DbfHeader.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <cstring>
#include <gdal_priv.h>
#include <mutex>
#include <ogrsf_frmts.h>
#include <sqlite3.h>

#include "platform/data/CodePage.h"
#include "platform/data/DataErrors.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/SqliteConnection.h"
#include "platform/win/AtomicFile.h"

namespace pdv::data {
namespace {

constexpr int kMaxTextWidth = 254;
constexpr int kMaxNumberWidth = 254;
constexpr int kDefaultLongWidth = 9;
constexpr int kDefaultDoubleWidth = 19;
constexpr int kDefaultDoubleDecimals = 8;
constexpr int kDescriptorSize = 32;
constexpr int kMaxNameLength = 10;

void registerShapeDriver() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterOGRShape(); });
}

// Keeps GDAL's messages off the console; the engine reports failures itself.
struct QuietGdal {
    QuietGdal() {
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    ~QuietGdal() { CPLPopErrorHandler(); }
    QuietGdal(const QuietGdal&) = delete;
    QuietGdal& operator=(const QuietGdal&) = delete;
};

QString gdalMessage() {
    return QString::fromUtf8(CPLGetLastErrorMsg());
}

// A scratch folder in GDAL's in-memory file system, removed with everything in it.
class MemFolder {
public:
    MemFolder() {
        static std::atomic<int> counter{0};
        path_ = QStringLiteral("/vsimem/pdvdbf_%1").arg(++counter).toUtf8();
    }
    ~MemFolder() { VSIRmdirRecursive(path_.constData()); }
    MemFolder(const MemFolder&) = delete;
    MemFolder& operator=(const MemFolder&) = delete;
    QByteArray file(const char* name) const { return path_ + '/' + name; }

private:
    QByteArray path_;
};

struct DatasetCloser {
    void operator()(GDALDataset* ds) const { GDALClose(ds); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

struct FeatureDeleter {
    void operator()(OGRFeature* f) const { OGRFeature::DestroyFeature(f); }
};
using Feature = std::unique_ptr<OGRFeature, FeatureDeleter>;

QByteArray readWholeFile(const QString& path) {
    QFile f(path);
    if (!f.exists())
        throw errors::fileNotFound(path);
    if (!f.open(QIODevice::ReadOnly))
        throw errors::cannotOpen(path, f.errorString());
    return f.readAll();
}

// Writes `bytes` over `path` through a temporary file beside it, flushed to disk before the
// rename: a full disk leaves the old file as it was.
void replaceFile(const QString& path, const QByteArray& bytes) {
    win::AtomicFile out(path);
    if (!out.open()) {
        const QFileInfo info(path);
        if ((info.exists() && !IsWritableFile(info)) ||
            !QFileInfo(info.absolutePath()).isWritable())
            throw errors::readOnly(QDir::toNativeSeparators(path));
        throw errors::writeFailed(path, out.errorString());
    }
    if (!out.write(bytes) || !out.commit())
        throw errors::writeFailed(path, out.errorString());
}

} // namespace

namespace {

int codePoints(const char* utf8, int bytes) {
    int n = 0;
    for (int i = 0; i < bytes; ++i)
        n += (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
    return n;
}

QString columnList(const QList<FieldDef>& fields) {
    QStringList names;
    for (const FieldDef& f : fields)
        names << quoteIdentifier(f.name);
    return names.join(',');
}

int wholeWidth(double v) {
    return int(QByteArray::number(qint64(std::llround(v))).size());
}

// Settles the width of every field that leaves it to the engine, from the values.
QList<FieldDef> concreteFields(const SqliteConnection& c, const QString& table,
                               QList<FieldDef> fields, bool utf8) {
    for (FieldDef& f : fields) {
        const QString col = quoteIdentifier(f.name);
        switch (f.type) {
        case FieldType::Boolean:
            f.size = 1;
            f.decimals = 0;
            break;
        case FieldType::Date:
            f.size = 8;
            f.decimals = 0;
            break;
        case FieldType::Text:
        case FieldType::Memo: {
            f.decimals = 0;
            if (f.size > 0 && f.type == FieldType::Text) {
                f.size = qMin(f.size, kMaxTextWidth);
                break;
            }
            SqliteStatement s = c.prepare(
                QStringLiteral("SELECT max(length(%1)) FROM %2")
                    .arg(utf8 ? QStringLiteral("CAST(%1 AS BLOB)").arg(col) : col, table));
            s.step();
            f.size = qBound(1, sqlite3_column_int(s.handle(), 0), kMaxTextWidth);
            break;
        }
        case FieldType::Binary:
        case FieldType::LongBinary:
            throw errors::notSupported(
                QStringLiteral("il campo binario '%1' non può essere scritto in dBase.")
                    .arg(f.name));
        default: {
            if (f.size > 0)
                break;
            SqliteStatement s =
                c.prepare(QStringLiteral("SELECT min(%1), max(%1) FROM %2").arg(col, table));
            s.step();
            const double lo = sqlite3_column_double(s.handle(), 0);
            const double hi = sqlite3_column_double(s.handle(), 1);
            if (f.type == FieldType::Byte || f.type == FieldType::Integer ||
                f.type == FieldType::Long) {
                f.decimals = 0;
                f.size = std::max({kDefaultLongWidth, wholeWidth(lo), wholeWidth(hi)});
            } else {
                f.decimals = f.type == FieldType::Currency ? 4 : kDefaultDoubleDecimals;
                f.size = std::max({kDefaultDoubleWidth,
                                   int(QByteArray::number(lo, 'f', f.decimals).size()),
                                   int(QByteArray::number(hi, 'f', f.decimals).size())});
            }
            f.size = qMin(f.size, kMaxNumberWidth);
        }
        }
    }
    return fields;
}

// Sets up `d` as the OGR field that stores `f`.
void setOgrField(OGRFieldDefn& d, const FieldDef& f, CodePage page) {
    const QByteArray utf8 = f.name.toUtf8();
    std::string name;
    if (page == CodePage::Other)
        name = utf8.toStdString();
    else
        EncodeFromUtf8(page, utf8.constData(), int(utf8.size()), name);
    d.SetName(name.c_str());
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Boolean:
        d.SetType(OFTString);
        d.SetWidth(f.size);
        break;
    case FieldType::Date:
        d.SetType(OFTDate);
        break;
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        d.SetType(f.size > 9 ? OFTInteger64 : OFTInteger);
        d.SetWidth(f.size);
        break;
    default:
        d.SetType(OFTReal);
        d.SetWidth(f.size);
        d.SetPrecision(f.decimals);
    }
}

// Below this magnitude a number fits its field whatever its sign; above it, the written
// text is measured.
double surelyFits(const FieldDef& f) {
    const int digits = f.size - 1 - (f.decimals > 0 ? f.decimals + 1 : 0);
    return digits > 0 ? std::pow(10.0, digits) - 1 : 0.0;
}

bool isTrueText(char c) {
    return c == 'T' || c == 't' || c == 'Y' || c == 'y' || c == 'S' || c == 's';
}
bool isFalseText(char c) {
    return c == 'F' || c == 'f' || c == 'N' || c == 'n';
}

// Puts column `col` of the current row into field `i` of `feature`, checking that it fits.
void setValue(OGRFeature& feature, int i, sqlite3_stmt* row, int col, const FieldDef& f,
              CodePage page, const QString& table) {
    const int storage = sqlite3_column_type(row, col);
    if (storage == SQLITE_NULL)
        return;
    sqlite3_value* v = sqlite3_column_value(row, col);
    // Asking for the numeric type converts the value in place: text fields never ask.
    auto isNumber = [&] {
        const int numeric = sqlite3_value_numeric_type(v);
        return numeric == SQLITE_INTEGER || numeric == SQLITE_FLOAT;
    };
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, col));
        const int bytes = sqlite3_column_bytes(row, col);
        if (page == CodePage::Other) {
            // GDAL converts it; a single-byte code page has one byte per character.
            if (codePoints(text, bytes) > f.size)
                throw errors::fieldTooSmall(table, f.name);
            feature.SetField(i, text);
            return;
        }
        thread_local std::string encoded;
        encoded.clear();
        EncodeFromUtf8(page, text, bytes, encoded);
        if (int(encoded.size()) > f.size)
            throw errors::fieldTooSmall(table, f.name);
        feature.SetField(i, encoded.c_str());
        return;
    }
    case FieldType::Boolean: {
        bool value = false;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, col));
        if (storage == SQLITE_TEXT && isTrueText(text[0]))
            value = true;
        else if (storage == SQLITE_TEXT && isFalseText(text[0]))
            value = false;
        else if (isNumber())
            value = sqlite3_value_double(v) != 0;
        else
            throw errors::typeMismatch(f.name);
        feature.SetField(i, value ? "T" : "F");
        return;
    }
    case FieldType::Date: {
        const QString text =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, col)));
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (!d.isValid())
            throw errors::typeMismatch(f.name);
        feature.SetField(i, d.year(), d.month(), d.day());
        return;
    }
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long: {
        if (!isNumber())
            throw errors::typeMismatch(f.name);
        const qint64 n = sqlite3_value_type(v) == SQLITE_INTEGER
                             ? sqlite3_value_int64(v)
                             : std::llround(sqlite3_value_double(v));
        if (std::abs(double(n)) >= surelyFits(f) && QByteArray::number(n).size() > f.size)
            throw errors::numericOverflow(table, f.name);
        feature.SetField(i, GIntBig(n));
        return;
    }
    default: {
        if (!isNumber())
            throw errors::typeMismatch(f.name);
        const double d = sqlite3_value_double(v);
        if (!std::isfinite(d) || (std::abs(d) >= surelyFits(f) &&
                                  QByteArray::number(d, 'f', f.decimals).size() > f.size))
            throw errors::numericOverflow(table, f.name);
        feature.SetField(i, d);
    }
    }
}

} // namespace

QList<FieldDef> LoadDbf(const SqliteConnection& connection, const QString& path,
                        const QString& table, quint32* records) {
    registerShapeDriver();
    const QString encoding = DbfEncoding(path);
    QByteArray bytes = readWholeFile(path);
    const DbfHeader header = ReadDbfHeader(bytes, path, encoding);
    QList<FieldDef> fields = DbfFieldDefs(header);
    if (records)
        *records = header.records;

    QByteArray dbt;
    for (const FieldDef& f : fields) {
        if (f.type != FieldType::Memo)
            continue;
        const QString memoPath = CompanionFile(path, QStringLiteral("dbt"));
        if (!QFileInfo::exists(memoPath))
            throw errors::memoFileMissing(memoPath);
        dbt = readWholeFile(memoPath);
        break;
    }

    QuietGdal quiet;
    MemFolder mem;
    const QByteArray memPath = mem.file("t.dbf");
    VSIFCloseL(VSIFileFromMemBuffer(memPath.constData(), reinterpret_cast<GByte*>(bytes.data()),
                                    vsi_l_offset(bytes.size()), FALSE));
    const char* drivers[] = {"ESRI Shapefile", nullptr};
    // GDAL converts text through iconv value by value; the usual code pages are converted
    // here instead, from the raw bytes.
    const CodePage page = CodePageOf(encoding);
    const QByteArray encodingOption =
        "ENCODING=" + (page == CodePage::Other ? encoding.toUtf8() : QByteArray());
    const char* options[] = {encodingOption.constData(), nullptr};
    Dataset ds(GDALDataset::Open(memPath.constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers,
                                 options, nullptr));
    OGRLayer* layer = ds ? ds->GetLayer(0) : nullptr;
    if (!layer || layer->GetLayerDefn()->GetFieldCount() != fields.size())
        throw errors::unrecognisedFormat(path, gdalMessage());

    const QString quoted = quoteIdentifier(table);
    QStringList columns, marks{QStringLiteral("?")};
    for (const FieldDef& f : fields) {
        columns << quoteIdentifier(f.name) + ' ' + declTypeFor(f);
        marks << QStringLiteral("?");
    }
    connection.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted, columns.join(',')));
    SqliteStatement insert =
        connection.prepare(QStringLiteral("INSERT INTO %1 (rowid,%2) VALUES (%3)")
                               .arg(quoted, columnList(fields), marks.join(',')));
    sqlite3_stmt* ins = insert.handle();
    const int n = int(fields.size());
    QByteArray scratch;
    std::string text;
    layer->ResetReading();
    while (Feature f{layer->GetNextFeature()}) {
        sqlite3_bind_int64(ins, 1, f->GetFID() + 1);
        for (int i = 0; i < n; ++i) {
            const int p = i + 2;
            if (!f->IsFieldSetAndNotNull(i)) {
                sqlite3_bind_null(ins, p);
                continue;
            }
            switch (fields[i].type) {
            case FieldType::Long:
                sqlite3_bind_int64(ins, p, f->GetFieldAsInteger64(i));
                break;
            case FieldType::Double:
                sqlite3_bind_double(ins, p, f->GetFieldAsDouble(i));
                break;
            case FieldType::Date: {
                int y = 0, m = 0, d = 0, hh = 0, mm = 0, tz = 0;
                float ss = 0;
                if (f->GetFieldAsDateTime(i, &y, &m, &d, &hh, &mm, &ss, &tz) && y > 0) {
                    scratch = QByteArray::number(y).rightJustified(4, '0') + '-' +
                              QByteArray::number(m).rightJustified(2, '0') + '-' +
                              QByteArray::number(d).rightJustified(2, '0');
                    sqlite3_bind_text(ins, p, scratch.constData(), int(scratch.size()),
                                      SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_null(ins, p);
                }
                break;
            }
            case FieldType::Boolean: {
                const char c = f->GetFieldAsString(i)[0];
                if (isTrueText(c))
                    sqlite3_bind_int(ins, p, -1);
                else if (isFalseText(c))
                    sqlite3_bind_int(ins, p, 0);
                else
                    sqlite3_bind_null(ins, p);
                break;
            }
            case FieldType::Memo: {
                const QByteArray memo =
                    ReadMemo(dbt, QByteArray(f->GetFieldAsString(i)).trimmed().toLongLong());
                if (memo.isEmpty()) {
                    sqlite3_bind_null(ins, p);
                } else {
                    const QByteArray text = DecodeText(memo, encoding).toUtf8();
                    sqlite3_bind_text(ins, p, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                }
                break;
            }
            default: {
                const char* raw = f->GetFieldAsString(i);
                const int length = int(strlen(raw));
                if (page == CodePage::Other || page == CodePage::Utf8 || IsAscii(raw, length)) {
                    sqlite3_bind_text(ins, p, raw, length, SQLITE_TRANSIENT);
                } else {
                    text.clear();
                    DecodeToUtf8(page, raw, length, text);
                    sqlite3_bind_text(ins, p, text.data(), int(text.size()), SQLITE_TRANSIENT);
                }
            }
            }
        }
        insert.step();
        sqlite3_reset(ins);
    }
    return fields;
}

QList<FieldDef> WriteDbf(const SqliteConnection& connection, const QString& table,
                         const QList<FieldDef>& requested, const QString& path,
                         const DbfWriteOptions& options) {
    registerShapeDriver();
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        throw errors::pathNotValid(target.absolutePath());
    if ((target.exists() && !IsWritableFile(target)) ||
        !QFileInfo(target.absolutePath()).isWritable())
        throw errors::readOnly(QDir::toNativeSeparators(path));
    const QString cpgPath = CompanionFile(path, QStringLiteral("cpg"));
    const QFileInfo cpgInfo(cpgPath);
    if (cpgInfo.exists() && !IsWritableFile(cpgInfo))
        throw errors::readOnly(QDir::toNativeSeparators(cpgPath));

    const CodePage page = CodePageOf(options.encoding);
    QList<FieldDef> fields = concreteFields(connection, table, requested, page == CodePage::Utf8);
    QSet<QString> names;
    for (FieldDef& f : fields) {
        f.name.truncate(kMaxNameLength);
        if (names.contains(f.name.toCaseFolded()))
            throw errors::fieldDefinedTwice(f.name);
        names.insert(f.name.toCaseFolded());
    }
    const QString tableName = target.completeBaseName();

    QuietGdal quiet;
    MemFolder mem;
    const QByteArray memPath = mem.file("t.dbf");
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    Dataset ds(driver ? driver->Create(memPath.constData(), 0, 0, 0, GDT_Unknown, nullptr)
                      : nullptr);
    const QByteArray encodingOption =
        "ENCODING=" + (page == CodePage::Other ? options.encoding.toUtf8() : QByteArray());
    char* layerOptions[] = {const_cast<char*>(encodingOption.constData()), nullptr};
    OGRLayer* layer = ds ? ds->CreateLayer("t", nullptr, wkbNone, layerOptions) : nullptr;
    if (!layer)
        throw errors::writeFailed(path, gdalMessage());
    for (const FieldDef& f : fields) {
        OGRFieldDefn d("", OFTString);
        setOgrField(d, f, page);
        if (layer->CreateField(&d, FALSE) != OGRERR_NONE)
            throw errors::writeFailed(path, gdalMessage());
    }
    if (layer->GetLayerDefn()->GetFieldCount() != fields.size())
        throw errors::writeFailed(path, gdalMessage());

    SqliteStatement rows = connection.prepare(
        QStringLiteral("SELECT rowid,%1 FROM %2 ORDER BY rowid").arg(columnList(requested), table));
    QList<qint64> deleted;
    qint64 next = 0; // record number the next feature gets
    const int n = int(fields.size());
    auto writeFeature = [&](OGRFeature& f) {
        f.SetFID(OGRNullFID);
        if (layer->CreateFeature(&f) != OGRERR_NONE)
            throw errors::writeFailed(path, gdalMessage());
        ++next;
    };
    while (rows.step()) {
        OGRFeature f(layer->GetLayerDefn());
        if (options.keepRecordPositions) {
            const qint64 record = sqlite3_column_int64(rows.handle(), 0) - 1;
            while (next < record) {
                OGRFeature blank(layer->GetLayerDefn());
                deleted << next;
                writeFeature(blank);
            }
        }
        for (int i = 0; i < n; ++i)
            setValue(f, i, rows.handle(), i + 1, fields[i], page, tableName);
        writeFeature(f);
    }
    if (options.keepRecordPositions) {
        while (next < qint64(options.minimumRecords)) {
            OGRFeature blank(layer->GetLayerDefn());
            deleted << next;
            writeFeature(blank);
        }
    }
    ds.reset();
    if (CPLGetLastErrorType() == CE_Failure)
        throw errors::writeFailed(path, gdalMessage());

    vsi_l_offset length = 0;
    GByte* buffer = VSIGetMemFileBuffer(memPath.constData(), &length, FALSE);
    if (!buffer)
        throw errors::writeFailed(path, gdalMessage());
    QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(length));
    // OGR writes yes/no fields as one-letter text; the header makes them logical fields.
    for (int i = 0; i < n; ++i) {
        if (fields[i].type == FieldType::Boolean)
            bytes[kDescriptorSize + i * kDescriptorSize + 11] = 'L';
    }
    const int headerLength = quint8(bytes[8]) | (quint8(bytes[9]) << 8);
    const int recordLength = quint8(bytes[10]) | (quint8(bytes[11]) << 8);
    for (qint64 record : deleted)
        bytes[headerLength + record * recordLength] = '*';

    QByteArray cpg;
    if (page == CodePage::Other) {
        vsi_l_offset cpgLength = 0;
        if (GByte* c = VSIGetMemFileBuffer(mem.file("t.cpg").constData(), &cpgLength, FALSE))
            cpg = QByteArray(reinterpret_cast<const char*>(c), qsizetype(cpgLength));
    } else {
        // The text is already in the code page: say so as GDAL would.
        cpg = options.encoding.toUtf8();
        if (page == CodePage::Windows1252)
            bytes[29] = char(0x57); // language driver: Windows ANSI
    }

    replaceFile(path, bytes);
    if (!cpg.isEmpty()) {
        QFile old(cpgPath);
        const bool same = old.open(QIODevice::ReadOnly) &&
                          NormaliseEncoding(QString::fromLatin1(old.readAll())) == options.encoding;
        old.close();
        if (!same)
            replaceFile(cpgPath, cpg);
    }
    return fields;
}

} // namespace pdv::data
