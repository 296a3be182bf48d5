#include "platform/data/DbfRecords.h"

#include <QFile>
#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>

#include "platform/data/CodePage.h"
#include "platform/data/DataErrors.h"
#include "platform/data/ReadTables.h"
#include "platform/data/TableSource.h"
#include "platform/base/SystemError.h"

namespace pdv::data {
namespace {

// The length of a text field's value without the blanks around it, when its bytes are
// plain ASCII without a NUL (-1 for a blank field), and where that value starts (`start`,
// when given); kNotPlain otherwise, for the full rule (DbfFieldText and the code page) to
// decide. Eight bytes at a time.
constexpr qsizetype kNotPlain = -2;

inline qsizetype asciiLength(const char* at, int width, const char** start = nullptr) {
    const char* end = at + width;
#if defined(__SSE2__)
    // Sixteen bytes at a time: the blanks at the end, then NULs and bytes beyond ASCII in
    // what is left, then the blanks at the start.
    const __m128i blanks = _mm_set1_epi8(' ');
    const __m128i zeros = _mm_setzero_si128();
    bool found = false;
    while (end - at >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
        const unsigned other = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blanks))) & 0xFFFFu;
        if (other) {
            end -= 16 - (32 - __builtin_clz(other));
            found = true;
            break;
        }
        end -= 16;
    }
    if (!found)
        while (end > at && end[-1] == ' ')
            --end;
    const char* p = at;
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(v) | _mm_movemask_epi8(_mm_cmpeq_epi8(v, zeros)))
            return kNotPlain;
    }
    for (; p < end; ++p)
        if (*p == '\0' || static_cast<unsigned char>(*p) >= 0x80)
            return kNotPlain;
    while (end - at >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const unsigned other = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blanks))) & 0xFFFFu;
        if (other) {
            at += __builtin_ctz(other);
            if (start)
                *start = at;
            return qsizetype(end - at);
        }
        at += 16;
    }
#else
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    end = DbfWithoutTrailingBlanks(at, end);
    std::uint64_t seen = 0;
    bool nul = false;
    const char* p = at;
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        seen |= word;
        nul |= ((word - kOnes) & ~word & kHighs) != 0;
    }
    for (; p < end; ++p) {
        seen |= static_cast<unsigned char>(*p);
        nul |= *p == '\0';
    }
    if (nul || (seen & kHighs))
        return kNotPlain;
#endif
    at = DbfWithoutLeadingBlanks(at, end);
    if (start)
        *start = at;
    return at == end ? -1 : qsizetype(end - at);
}

// The bytes of the values of one field, in blocks that never move once written: a view of a
// value stays valid while the records live. No value spans two blocks; a value's place is
// its block and where it starts in it.
class FieldBytes {
public:
    static constexpr int kShift = 16;
    static constexpr std::uint32_t kBlock = 1u << kShift;
    static constexpr std::size_t kMaxBlocks = std::size_t(1) << (32 - kShift);

    // False when the field holds more bytes than places can tell.
    bool add(std::string_view text, std::uint32_t& place) {
        if (blocks_.empty() || used_ + text.size() > kBlock) {
            if (blocks_.size() == kMaxBlocks)
                return false;
            // Not zeroed: only the bytes written are ever touched.
            blocks_.emplace_back(new char[kBlock]);
            used_ = 0;
        }
        std::memcpy(blocks_.back().get() + used_, text.data(), text.size());
        place = (std::uint32_t(blocks_.size() - 1) << kShift) | std::uint32_t(used_);
        used_ += text.size();
        return true;
    }
    const char* at(std::uint32_t place) const {
        return blocks_[place >> kShift].get() + (place & (kBlock - 1));
    }
    qint64 bytes() const { return qint64(blocks_.size()) * kBlock; }

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = 0;
};

} // namespace

// One field of every record kept.
struct DbfFieldValues {
    static constexpr std::uint16_t kNotAscii = 0x8000; // in `lengths`: other bytes than ASCII

    FieldType type = FieldType::Text;
    int offset = 0;
    int width = 0;
    std::vector<double> numbers; // Long, Double
    std::vector<char> present;   // Long, Double: read as a number
    FieldBytes bytes;            // any other
    std::vector<std::uint32_t> places;
    std::vector<std::uint16_t> lengths;

    bool numeric() const { return type == FieldType::Long || type == FieldType::Double; }
    std::string_view text(std::size_t r) const {
        return {bytes.at(places[r]), std::size_t(lengths[r] & ~kNotAscii)};
    }
};

namespace {

// The reading of one field down the records, with what the warning on opening a table
// counts: values that are no value of the field's type, numbers read only in part.
struct FieldReading {
    const char* above = nullptr; // this field's bytes in the record before, while still read
    bool unreadable = false;     // of the bytes above
    bool tail = false;
    DbfNullValues odd;
};

// Keeps field `i` of `record` in `f`: bytes equal to the ones above are the value above.
// False when the field holds more than can be kept.
bool keepField(const DbfFile& file, int i, const char* record, DbfFieldValues& f,
               FieldReading& reading) {
    const char* at = record + f.offset;
    if (reading.above && std::memcmp(at, reading.above, std::size_t(f.width)) == 0) {
        if (f.numeric()) {
            f.numbers.push_back(f.numbers.back());
            f.present.push_back(f.present.back());
        } else {
            f.places.push_back(f.places.back());
            f.lengths.push_back(f.lengths.back());
        }
        reading.odd.count += reading.unreadable;
        reading.odd.partial += reading.tail;
        return true;
    }
    reading.above = at;
    std::string_view text;
    std::uint16_t flags = 0;
    DbfParse parsed = DbfParse::Read;
    if (f.type == FieldType::Text) {
        const char* start = nullptr;
        const qsizetype length = asciiLength(at, f.width, &start);
        text = std::string_view(start, std::size_t(std::max<qsizetype>(length, 0)));
        if (length == kNotPlain) {
            // A NUL or a byte beyond ASCII: the full rule decides.
            text = DbfFieldText(at, f.width);
            if (!IsAscii(text.data(), int(text.size())))
                flags = DbfFieldValues::kNotAscii;
        }
    } else {
        text = DbfFieldText(at, f.width);
    }
    if (f.numeric()) {
        // A number read from its whole text has no tail to look for.
        bool all = false;
        double number = 0;
        if (f.type == FieldType::Long) {
            qint64 whole = 0;
            parsed = ParseDbfInteger(text, whole, &all);
            number = double(whole);
        } else {
            parsed = ParseDbfNumber(text, number, &all);
        }
        f.numbers.push_back(number);
        f.present.push_back(parsed == DbfParse::Read);
        reading.tail =
            parsed == DbfParse::Read && !all && DbfNumberHasTail(text, f.type == FieldType::Long);
        if (reading.tail && reading.odd.partial == 0)
            reading.odd.partialExample =
                DecodeText(QByteArray(text.data(), qsizetype(text.size())), file.encoding());
    } else {
        if (f.type != FieldType::Text && !text.empty() && file.unreadableText(text, i))
            parsed = DbfParse::Unreadable;
        std::uint32_t place = 0;
        if (!f.bytes.add(text, place))
            return false;
        f.places.push_back(place);
        f.lengths.push_back(std::uint16_t(text.size()) | flags);
    }
    reading.unreadable = parsed == DbfParse::Unreadable;
    reading.odd.count += reading.unreadable;
    reading.odd.partial += reading.tail;
    return true;
}

// What the values of a table are read from: its own file, the one that names its code page
// and its memos. The records are held in the engine's store under the stamps of all three.
QByteArray readStamp(const QString& path) {
    const QByteArray own = FileStamp(path);
    if (own.isEmpty())
        return own;
    return own + '|' + FileStamp(CompanionFile(path, QStringLiteral("cpg"))) + '|' +
           FileStamp(CompanionFile(path, QStringLiteral("dbt")));
}

} // namespace

DbfRecords::DbfRecords() = default;
DbfRecords::~DbfRecords() = default;

std::shared_ptr<const DbfRecords> DbfRecords::Kept(const QString& path) {
    return std::static_pointer_cast<const DbfRecords>(
        ReadTables::instance().find(path, ReadTables::Form::Records, readStamp(path)));
}

std::shared_ptr<const DbfRecords> DbfRecords::Of(const QString& path) {
    // The stamps come before the bytes: a file replaced in between is read again.
    const QByteArray stamp = readStamp(path);
    if (auto known = ReadTables::instance().find(path, ReadTables::Form::Records, stamp))
        return std::static_pointer_cast<const DbfRecords>(known);
    std::shared_ptr<DbfRecords> out(new DbfRecords());
    out->stamp_ = FileStamp(path);
    auto file = std::make_shared<const DbfFile>(path, DbfFile::HeaderOnly{});
    file->readMemos();
    out->file_ = file;
    const DbfHeader& header = file->header();
    const QList<FieldDef>& defs = file->fields();
    const int n = int(defs.size());
    out->fields_.resize(std::size_t(n));
    std::vector<FieldReading> readings(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        DbfFieldValues& f = out->fields_[std::size_t(i)];
        f.type = defs[i].type;
        f.offset = file->offset(i);
        f.width = header.fields[i].width;
        if (f.numeric()) {
            f.numbers.reserve(header.records);
            f.present.reserve(header.records);
        } else {
            f.places.reserve(header.records);
            f.lengths.reserve(header.records);
        }
        readings[std::size_t(i)].odd.field = header.fields[i].name;
    }
    // The records are read some at a time into one buffer and only what each field holds is
    // kept: the file whole would take the system fresh memory for every blank of its fields.
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw errors::cannotOpen(path, base::FileErrorText(in));
    const auto truncated = [&] {
        return errors::unrecognisedFormat(path, QStringLiteral("file troncato: mancano record"));
    };
    if (!in.seek(header.headerLength))
        throw truncated();
    const qint64 length = header.recordLength;
    const quint32 perRead = quint32(std::max<qint64>(1, (qint64(64) << 10) / length));
    const std::unique_ptr<char[]> buffer(new char[std::size_t(perRead * length)]);
    bool deletedSeen = false;
    for (quint32 done = 0; done < header.records;) {
        const quint32 take = std::min(perRead, header.records - done);
        const qint64 bytes = qint64(take) * length;
        if (in.read(buffer.get(), bytes) != bytes)
            throw truncated();
        for (quint32 k = 0; k < take; ++k) {
            const char* record = buffer.get() + qint64(k) * length;
            if (DbfFile::deleted(record)) {
                // Rows are numbered by record from the first deleted one on; before it each
                // row is its record.
                if (!deletedSeen) {
                    deletedSeen = true;
                    out->records_.reserve(header.records);
                    for (quint32 r = 0; r < quint32(out->count_); ++r)
                        out->records_.push_back(r);
                }
                continue;
            }
            if (record[0] != ' ')
                throw DbfFlagMissing(path, quint64(done) + k + 1);
            if (deletedSeen)
                out->records_.push_back(done + k);
            ++out->count_;
            for (int i = 0; i < n; ++i)
                if (!keepField(*file, i, record, out->fields_[std::size_t(i)],
                               readings[std::size_t(i)]))
                    throw errors::unrecognisedFormat(
                        path, QStringLiteral("campo %1 troppo grande per essere letto intero")
                                  .arg(header.fields[i].name));
        }
        // The buffer is read over: the bytes above are no longer there to compare.
        for (FieldReading& r : readings)
            r.above = nullptr;
        done += take;
    }
    for (FieldReading& r : readings)
        if (r.odd.count > 0 || r.odd.partial > 0)
            out->odd_ << std::move(r.odd);
    // Kept only when nothing wrote the file while it was read.
    if (!stamp.isEmpty() && readStamp(path) == stamp)
        ReadTables::instance().keep(path, ReadTables::Form::Records, stamp, out, out->bytes());
    return out;
}

quint32 DbfRecords::recordNumber(long row) const {
    return records_.empty() ? quint32(row) : records_[std::size_t(row)];
}

long DbfRecords::rowOfRecord(quint32 record) const {
    if (records_.empty())
        return record < quint32(count_) ? long(record) : -1;
    const auto it = std::lower_bound(records_.begin(), records_.end(), record);
    return it != records_.end() && *it == record ? long(it - records_.begin()) : -1;
}

bool DbfRecords::numeric(int field) const {
    return fields_[std::size_t(field)].numeric();
}

const std::vector<double>& DbfRecords::numbers(int field) const {
    return fields_[std::size_t(field)].numbers;
}

const std::vector<char>& DbfRecords::present(int field) const {
    return fields_[std::size_t(field)].present;
}

std::string_view DbfRecords::text(long row, int field) const {
    return fields_[std::size_t(field)].text(std::size_t(row));
}

bool DbfRecords::ascii(long row, int field) const {
    return !(fields_[std::size_t(field)].lengths[std::size_t(row)] & DbfFieldValues::kNotAscii);
}

bool DbfRecords::same(int field, long a, long b) const {
    const DbfFieldValues& f = fields_[std::size_t(field)];
    const std::size_t x = std::size_t(a), y = std::size_t(b);
    if (f.numeric())
        return f.present[x] == f.present[y] &&
               std::memcmp(&f.numbers[x], &f.numbers[y], sizeof(double)) == 0;
    return f.lengths[x] == f.lengths[y] && f.text(x) == f.text(y);
}

DbfValue DbfRecords::value(long row, int field, std::string& scratch) const {
    const DbfFieldValues& f = fields_[std::size_t(field)];
    const std::size_t r = std::size_t(row);
    if (!f.numeric())
        return file_->valueOf(f.text(r), field, scratch);
    DbfValue v;
    if (!f.present[r])
        return v;
    if (f.type == FieldType::Long) {
        v.kind = DbfValue::Kind::Integer;
        v.integer = qint64(f.numbers[r]);
    } else {
        v.kind = DbfValue::Kind::Real;
        v.real = f.numbers[r];
    }
    return v;
}

qint64 DbfRecords::bytes() const {
    qint64 total = qint64(records_.size()) * qint64(sizeof(quint32));
    for (const DbfFieldValues& f : fields_)
        total += qint64(f.numbers.size()) * qint64(sizeof(double) + 1) +
                 qint64(f.places.size()) * qint64(sizeof(std::uint32_t) + sizeof(std::uint16_t)) +
                 f.bytes.bytes();
    return total;
}

} // namespace pdv::data
