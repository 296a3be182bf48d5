#include "platform/data/DbfWriter.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cpl_conv.h>
#include <cpl_string.h>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/data/DataErrors.h"
#include "platform/data/FieldTypes.h"
#include "platform/base/AtomicFile.h"

// Records are written here byte by byte, as they are read: a table of the municipalities is
// written back or exported while the user waits.
namespace pdv::data {
namespace {

constexpr int kMaxTextWidth = 254;
constexpr int kMaxNumberWidth = 254;
constexpr int kDefaultLongWidth = 9;
constexpr int kDefaultDoubleWidth = 19;
constexpr int kDefaultDoubleDecimals = 8;
constexpr int kDescriptorSize = 32;
constexpr int kMaxNameBytes = 11;  // a descriptor's name without its NUL
constexpr int kMaxNameLength = 10; // where other programs cut a longer name
constexpr int kMaxFields = 255;
constexpr int kMaxRecordLength = 65535;
constexpr char kHeaderEnd = '\x0D';
constexpr char kFileEnd = '\x1A';

// Writes `bytes` over `path` through a temporary file beside it, flushed to disk before the
// rename: a full disk leaves the old file as it was.
void replaceFile(const QString& path, const QByteArray& bytes, bool workFile = false) {
    base::AtomicFile out(path);
    out.setWorkFile(workFile);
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

void putLe16(char* at, int value) {
    at[0] = char(value & 0xFF);
    at[1] = char((value >> 8) & 0xFF);
}

void putLe32(char* at, quint32 value) {
    for (int i = 0; i < 4; ++i)
        at[i] = char((value >> (8 * i)) & 0xFF);
}

bool isIntegerType(FieldType t) {
    return t == FieldType::Byte || t == FieldType::Integer || t == FieldType::Long;
}

int wholeWidth(double v) {
    return int(QByteArray::number(qint64(std::llround(v))).size());
}

// The header letter of a field as written.
char dbfType(const FieldDef& f) {
    switch (f.type) {
    case FieldType::Boolean:
        return 'L';
    case FieldType::Date:
        return 'D';
    case FieldType::Text:
    case FieldType::Memo:
        return 'C';
    default:
        return 'N';
    }
}

// The length of the UTF-8 character whose first byte is at `at` (of `left` bytes), or 0
// when no well-formed character starts there.
int utf8Length(const unsigned char* at, int left) {
    const int length = at[0] < 0x80    ? 1
                       : at[0] >= 0xF0 ? 4
                       : at[0] >= 0xE0 ? 3
                       : at[0] >= 0xC2 ? 2
                                       : 0;
    if (length == 0 || length > left || at[0] > 0xF4)
        return 0;
    for (int k = 1; k < length; ++k)
        if ((at[k] & 0xC0) != 0x80)
            return 0;
    return length;
}

// `text` (UTF-8) in the file's code page, in `out`; false when a character of it is not in
// the code page (and became '?').
bool encodeText(CodePage page, const QByteArray& encoding, const char* text, int bytes,
                std::string& out) {
    out.clear();
    if (page != CodePage::Other)
        return EncodeFromUtf8(page, text, bytes, out);
    // GDAL's recoding warns of, and drops, a character the code page lacks.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    const std::string value(text, size_t(bytes));
    char* recoded = CPLRecode(value.c_str(), CPL_ENC_UTF8, encoding.constData());
    out = recoded;
    CPLFree(recoded);
    char* back = CPLRecode(out.c_str(), encoding.constData(), CPL_ENC_UTF8);
    const bool whole = value == back;
    CPLFree(back);
    if (!whole) {
        // Each character is recoded alone, and one the code page lacks becomes '?' as it
        // does in the code pages converted here.
        out.clear();
        const auto* at = reinterpret_cast<const unsigned char*>(text);
        for (int i = 0; i < bytes;) {
            const int n = utf8Length(at + i, bytes - i);
            if (n <= 1) {
                out += n == 1 && at[i] != 0 ? char(at[i]) : '?';
                ++i;
                continue;
            }
            const std::string one(text + i, size_t(n));
            char* single = CPLRecode(one.c_str(), CPL_ENC_UTF8, encoding.constData());
            char* again = CPLRecode(single, encoding.constData(), CPL_ENC_UTF8);
            out += single[0] != '\0' && one == again ? std::string(single) : std::string("?");
            CPLFree(again);
            CPLFree(single);
            i += n;
        }
    }
    CPLPopErrorHandler();
    return whole;
}

// The name in a field descriptor: at most eleven bytes, cut at a character boundary.
QByteArray descriptorName(const QString& name, CodePage page, const QByteArray& encoding) {
    const QByteArray utf8 = name.toUtf8();
    std::string encoded;
    encodeText(page, encoding, utf8.constData(), int(utf8.size()), encoded);
    qsizetype length = qMin<qsizetype>(qsizetype(encoded.size()), kMaxNameBytes);
    if (page == CodePage::Utf8) {
        while (length > 0 && length < qsizetype(encoded.size()) &&
               (static_cast<unsigned char>(encoded[size_t(length)]) & 0xC0) == 0x80)
            --length;
    }
    return QByteArray(encoded.data(), length);
}

// Writes `text` right-aligned in `width` bytes at `at`; false when it does not fit.
bool putRight(char* at, int width, const char* text, size_t length) {
    if (length > size_t(width))
        return false;
    std::memcpy(at + width - int(length), text, length);
    return true;
}

} // namespace

DbfMeasure DbfFixedWidth(FieldDef& f) {
    switch (f.type) {
    case FieldType::Boolean:
        f.size = 1;
        f.decimals = 0;
        return DbfMeasure::None;
    case FieldType::Date:
        f.size = 8;
        f.decimals = 0;
        return DbfMeasure::None;
    case FieldType::Text:
    case FieldType::Memo:
        f.decimals = 0;
        if (f.size > 0 && f.type == FieldType::Text) {
            f.size = qMin(f.size, kMaxTextWidth);
            return DbfMeasure::None;
        }
        return DbfMeasure::Length;
    case FieldType::Binary:
    case FieldType::LongBinary:
        throw errors::notSupported(
            QStringLiteral("il campo binario '%1' non può essere scritto in dBase.").arg(f.name));
    default:
        return f.size > 0 ? DbfMeasure::None : DbfMeasure::Range;
    }
}

void DbfWidthFromValues(FieldDef& f, int longest, double lo, double hi) {
    if (f.type == FieldType::Text) {
        f.size = qBound(1, longest, kMaxTextWidth);
        return;
    }
    if (f.type == FieldType::Memo) {
        // A memo written as text takes its longest value, cut where a text field ends; a
        // memo without values takes room for the values to come.
        f.size = longest > 0 ? qMin(longest, kMaxTextWidth) : kMaxTextWidth;
        return;
    }
    if (isIntegerType(f.type)) {
        f.decimals = 0;
        f.size = std::max({kDefaultLongWidth, wholeWidth(lo), wholeWidth(hi)});
    } else {
        f.decimals = f.type == FieldType::Currency ? 4 : kDefaultDoubleDecimals;
        f.size = std::max({kDefaultDoubleWidth, int(QByteArray::number(lo, 'f', f.decimals).size()),
                           int(QByteArray::number(hi, 'f', f.decimals).size())});
    }
    f.size = qMin(f.size, kMaxNumberWidth);
}

QString DbfStoredName(const QString& name) {
    return name.size() > kMaxNameBytes ? name.left(kMaxNameLength) : name;
}

DbfRecordLayout DbfLayoutOf(QList<FieldDef>& fields) {
    DbfRecordLayout layout;
    QSet<QString> names;
    for (FieldDef& f : fields) {
        f.name = DbfStoredName(f.name);
        if (names.contains(f.name.toCaseFolded()))
            throw errors::fieldDefinedTwice(f.name);
        names.insert(f.name.toCaseFolded());
        const char type = dbfType(f);
        layout.described << DbfField{f.name, type, f.size,
                                     type == 'N' && !isIntegerType(f.type) ? f.decimals : 0};
        layout.offsets << layout.recordLength;
        layout.recordLength += f.size;
    }
    return layout;
}

bool DbfEncodable(CodePage page, const QByteArray& encoding, const char* text, int bytes,
                  std::string& scratch) {
    if (page == CodePage::Utf8 || IsAscii(text, bytes))
        return true;
    if (page != CodePage::Other)
        return CanEncode(page, text, bytes);
    return encodeText(page, encoding, text, bytes, scratch);
}

bool DbfEncodeText(CodePage page, const QByteArray& encoding, const char* text, int bytes,
                   std::string& out) {
    return encodeText(page, encoding, text, bytes, out);
}

void PutDbfMissing(char* at, const FieldDef& f) {
    if (f.type == FieldType::Date)
        std::memset(at, '0', size_t(f.size));
    else if (dbfType(f) == 'N')
        std::memset(at, '*', size_t(f.size));
}

void PutDbfText(char* at, const char* text, int bytes, const FieldDef& f, CodePage page,
                const QByteArray& encoding, const QString& table, std::string& scratch,
                bool substitute) {
    if (page == CodePage::Utf8 || IsAscii(text, bytes)) {
        if (bytes > f.size)
            throw errors::fieldTooSmall(table, f.name);
        std::memcpy(at, text, size_t(bytes));
        return;
    }
    if (!encodeText(page, encoding, text, bytes, scratch) && !substitute)
        throw DbfNeedsUtf8{};
    if (int(scratch.size()) > f.size)
        throw errors::fieldTooSmall(table, f.name);
    std::memcpy(at, scratch.data(), scratch.size());
}

bool PutDbfTextCut(char* at, const char* text, int bytes, const FieldDef& f, CodePage page,
                   const QByteArray& encoding, std::string& scratch, bool substitute) {
    if (page == CodePage::Utf8 || IsAscii(text, bytes)) {
        int length = qMin(bytes, f.size);
        // UTF-8 is cut before a character, never inside one.
        while (length < bytes && length > 0 &&
               (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
        std::memcpy(at, text, size_t(length));
        return length < bytes;
    }
    if (!encodeText(page, encoding, text, bytes, scratch) && !substitute)
        throw DbfNeedsUtf8{};
    if (int(scratch.size()) <= f.size) {
        std::memcpy(at, scratch.data(), scratch.size());
        return false;
    }
    if (page != CodePage::Other) { // a byte a character
        std::memcpy(at, scratch.data(), size_t(f.size));
        return true;
    }
    // A code page of characters of one or two bytes: the longest start of the text whose
    // bytes fit. A character takes a byte at least, so the start has at most f.size of them.
    int ends = 0, characters = 0;
    for (; ends < bytes && characters < f.size; ++characters) {
        ++ends;
        while (ends < bytes && (static_cast<unsigned char>(text[ends]) & 0xC0) == 0x80)
            ++ends;
    }
    for (;;) {
        encodeText(page, encoding, text, ends, scratch);
        if (int(scratch.size()) <= f.size || ends == 0)
            break;
        --ends;
        while (ends > 0 && (static_cast<unsigned char>(text[ends]) & 0xC0) == 0x80)
            --ends;
    }
    std::memcpy(at, scratch.data(), qMin(scratch.size(), size_t(f.size)));
    return true;
}

void PutDbfDate(char* at, const char* text, int bytes, const FieldDef& f, const QString& table) {
    int y = 0, m = 0, d = 0;
    const bool shaped = bytes >= 10 && text[4] == '-' && text[7] == '-' &&
                        std::from_chars(text, text + 4, y).ptr == text + 4 &&
                        std::from_chars(text + 5, text + 7, m).ptr == text + 7 &&
                        std::from_chars(text + 8, text + 10, d).ptr == text + 10;
    if (!shaped || !QDate::isValid(y, m, d) || y < 1)
        throw errors::typeMismatch(f.name);
    char digits[40]; // room for any int the format could be given
    // A field 10 wide holds MM/DD/YYYY, as the programs that make such fields write it; a
    // field of another width holds no whole date.
    if (f.size == 10)
        std::snprintf(digits, sizeof digits, "%02d/%02d/%04d", m, d, y);
    else if (f.size == 8)
        std::snprintf(digits, sizeof digits, "%04d%02d%02d", y, m, d);
    else
        throw errors::fieldTooSmall(table, f.name);
    std::memcpy(at, digits, size_t(f.size));
}

namespace {

// The decimal digits of `value`, written backwards so that they end at `end`; returns where
// they begin.
char* digitsBefore(char* end, quint64 value) {
    do {
        *--end = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

// `value` with `decimals` digits after the point, as to_chars writes it with that precision
// (the exact value rounded half to even), in whole-number arithmetic: value = m * 2^-k, so
// value * 10^decimals = m * 10^decimals / 2^k, rounded at the k-th bit. Returns nothing for
// a value of 2^52 or more, or one whose scaled value needs more than 64 bits.
char* fixedDecimals(char* first, char* last, double value, int decimals) {
    static constexpr quint64 kTens[] = {1ULL,
                                        10ULL,
                                        100ULL,
                                        1000ULL,
                                        10000ULL,
                                        100000ULL,
                                        1000000ULL,
                                        10000000ULL,
                                        100000000ULL,
                                        1000000000ULL,
                                        10000000000ULL,
                                        100000000000ULL,
                                        1000000000000ULL,
                                        10000000000000ULL,
                                        100000000000000ULL,
                                        1000000000000000ULL,
                                        10000000000000000ULL,
                                        100000000000000000ULL,
                                        1000000000000000000ULL};
    if (decimals < 0 || decimals >= int(std::size(kTens)))
        return nullptr;
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biased = int((bits >> 52) & 0x7FF);
    const quint64 fraction = bits & ((quint64(1) << 52) - 1);
    const quint64 mantissa = biased == 0 ? fraction : fraction | (quint64(1) << 52);
    const int k = biased == 0 ? 1074 : 1075 - biased; // value = mantissa * 2^-k
    if (k <= 0)
        return nullptr;
    using u128 = unsigned __int128;
    const u128 scaled = u128(mantissa) * kTens[decimals]; // below 2^117
    u128 whole = 0;
    if (k < 118) {
        whole = scaled >> k;
        const u128 rest = scaled - (whole << k);
        const u128 half = u128(1) << (k - 1);
        if (rest > half || (rest == half && (whole & 1) != 0))
            ++whole;
    } // else below half of the last digit: zero
    if ((whole >> 64) != 0)
        return nullptr;
    // The digits, with the zeros that come before them when the value is below 1.
    char digits[48];
    char* const end = digits + sizeof digits;
    char* begin = digitsBefore(end, quint64(whole));
    while (end - begin < decimals + 1)
        *--begin = '0';
    if (last - first < (end - begin) + 2)
        return nullptr;
    char* out = first;
    if (negative)
        *out++ = '-';
    out = std::copy(begin, end - decimals, out);
    if (decimals > 0) {
        *out++ = '.';
        out = std::copy(end - decimals, end, out);
    }
    return out;
}

} // namespace

void PutDbfInteger(char* at, qint64 value, const FieldDef& f, const QString& table) {
    char digits[24];
    char* const end = digits + sizeof digits;
    char* begin = digitsBefore(end, value < 0 ? 0 - quint64(value) : quint64(value));
    if (value < 0)
        *--begin = '-';
    if (!putRight(at, f.size, begin, size_t(end - begin)))
        throw errors::numericOverflow(table, f.name);
}

void PutDbfReal(char* at, double value, const FieldDef& f, const QString& table) {
    char digits[kMaxNumberWidth + 64];
    char* end = nullptr;
    if (std::isfinite(value)) {
        end = fixedDecimals(digits, digits + sizeof digits, value, f.decimals);
        if (!end) {
            const auto written = std::to_chars(digits, digits + sizeof digits, value,
                                               std::chars_format::fixed, f.decimals);
            end = written.ec == std::errc() ? written.ptr : nullptr;
        }
    }
    if (!end || !putRight(at, f.size, digits, size_t(end - digits)))
        throw errors::numericOverflow(table, f.name);
}

void CheckDbfWritable(const QString& path) {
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
}

QByteArray DbfEmptyRecord(const QList<DbfField>& fields) {
    QByteArray record(1, ' ');
    for (const DbfField& f : fields) {
        const bool number = f.type == 'N' || f.type == 'F';
        record += QByteArray(f.width, number ? '*' : f.type == 'D' ? '0' : ' ');
    }
    return record;
}

QByteArray DbfHeaderBytes(const QList<DbfField>& fields, quint32 records, const QString& encoding,
                          const QString& path) {
    const int n = int(fields.size());
    if (n == 0 || n > kMaxFields)
        throw errors::writeFailed(path, QStringLiteral("una tabella dBase ha da 1 a 255 campi"));
    int recordLength = 1;
    for (const DbfField& f : fields)
        recordLength += f.width;
    if (recordLength > kMaxRecordLength)
        throw errors::writeFailed(path,
                                  QStringLiteral("record troppo lungo per una tabella dBase"));
    const int headerLength = kDescriptorSize * (n + 1) + 1;
    const CodePage page = CodePageOf(encoding);
    const QByteArray encodingName = encoding.toUtf8();

    // dBase III, today's date, no memo file.
    QByteArray bytes(headerLength, '\0');
    char* h = bytes.data();
    h[0] = 0x03;
    const QDate today = QDate::currentDate();
    h[1] = char(today.year() - 1900);
    h[2] = char(today.month());
    h[3] = char(today.day());
    putLe32(h + 4, records);
    putLe16(h + 8, headerLength);
    putLe16(h + 10, recordLength);
    // The header names the code page too, for programs that read no .cpg.
    h[29] = char(LanguageDriverOf(encoding));
    for (int i = 0; i < n; ++i) {
        char* d = h + kDescriptorSize * (i + 1);
        const QByteArray name = descriptorName(fields[i].name, page, encodingName);
        std::memcpy(d, name.constData(), size_t(name.size()));
        d[11] = fields[i].type;
        d[16] = char(fields[i].width);
        d[17] = char(fields[i].decimals);
    }
    h[headerLength - 1] = kHeaderEnd;
    return bytes;
}

DbfFileWriter::DbfFileWriter(const QString& path, const QByteArray& header, const QString& encoding,
                             bool workFile)
    : path_(path), encoding_(encoding), workFile_(workFile),
      out_(std::make_unique<base::AtomicFile>(path)) {
    out_->setWorkFile(workFile);
    if (!out_->open()) {
        const QFileInfo info(path);
        if ((info.exists() && !IsWritableFile(info)) ||
            !QFileInfo(info.absolutePath()).isWritable())
            throw errors::readOnly(QDir::toNativeSeparators(path));
        throw errors::writeFailed(path, out_->errorString());
    }
    write(header.constData(), header.size());
}

DbfFileWriter::~DbfFileWriter() = default;

void DbfFileWriter::write(const char* records, qint64 bytes) {
    if (!out_->write(records, bytes))
        throw errors::writeFailed(path_, out_->errorString());
}

void DbfFileWriter::setRecordCount(quint32 records) {
    char count[4];
    putLe32(count, records);
    if (!out_->writeAt(4, count, sizeof count))
        throw errors::writeFailed(path_, out_->errorString());
}

void DbfFileWriter::commit() {
    const char end = kFileEnd;
    write(&end, 1);

    const QString cpgPath = CompanionFile(path_, QStringLiteral("cpg"));
    QFile old(cpgPath);
    const bool hadCpg = old.exists();
    const bool same = old.open(QIODevice::ReadOnly) &&
                      NormaliseEncoding(QString::fromLatin1(old.readAll())) == encoding_;
    old.close();
    if (same) {
        if (!out_->commit())
            throw errors::writeFailed(path_, out_->errorString());
        return;
    }
    // The .dbf and its .cpg change together or not at all: the .cpg goes first, and when
    // the .dbf then fails the old .cpg (kept under a second name that is only a link to
    // the same file) comes back, or the new one goes when there was none.
    QByteArray kept;
    if (hadCpg) {
        for (int attempt = 0; attempt < 100 && kept.isEmpty(); ++attempt) {
            // Named as the program's temporary files are, so that one left by a killed
            // write is swept away by the next write into the folder.
            const QFileInfo cpgInfo(cpgPath);
            const QByteArray name = QFile::encodeName(
                cpgInfo.absolutePath() + QStringLiteral("/.") + cpgInfo.fileName() +
                QStringLiteral(".pendova-%1-%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QRandomGenerator::global()->bounded(0x1000000), 6, 16, QLatin1Char('0')));
            if (::link(QFile::encodeName(cpgPath).constData(), name.constData()) == 0)
                kept = name;
            else if (errno != EEXIST)
                break;
        }
        if (kept.isEmpty())
            throw errors::writeFailed(cpgPath, QString::fromLocal8Bit(std::strerror(errno)));
    }
    auto dropKept = [&] {
        if (!kept.isEmpty())
            ::unlink(kept.constData());
    };
    try {
        replaceFile(cpgPath, encoding_.toUtf8(), workFile_ || companionWork_);
    } catch (...) {
        dropKept();
        throw;
    }
    if (!out_->commit()) {
        const QString why = out_->errorString();
        if (hadCpg)
            ::rename(kept.constData(), QFile::encodeName(cpgPath).constData());
        else
            QFile::remove(cpgPath);
        throw errors::writeFailed(path_, why);
    }
    dropKept();
}

} // namespace pdv::data
