#include "platform/map/AttributeTable.h"

#include <QDate>
#include <QLocale>
#include <bit>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/data/DBaseFolder.h"
#include "platform/data/DataErrors.h"
#include "platform/base/AppPath.h"

namespace pdv::map {

std::shared_ptr<AttributeTable> AttributeTable::load(const QString& folder, const QString& table) {
    const data::DBaseFolder tables(folder, true);
    const QString name = tables.resolve(table);
    if (name.isEmpty())
        throw data::errors::tableNotFound(table);
    return std::make_shared<AttributeTable>(data::ReadDbfColumns(tables.pathOf(name)));
}

namespace {
constexpr std::uint32_t kNullText = data::TableColumn::kNullText;
}

AttributeTable::Column AttributeTable::makeColumn(const std::vector<QVariantList>& rows,
                                                  int field) {
    Column c;
    bool integer = true, real = true, text = true;
    for (const QVariantList& row : rows) {
        const QVariant& v = field < row.size() ? row[field] : QVariant();
        if (!v.isValid() || v.isNull())
            continue;
        const int t = v.typeId();
        const bool isInt = t == QMetaType::Int || t == QMetaType::LongLong ||
                           t == QMetaType::UInt || t == QMetaType::ULongLong ||
                           t == QMetaType::Short || t == QMetaType::Long;
        integer = integer && isInt && std::abs(v.toLongLong()) < (1LL << 53);
        real = real && (isInt || t == QMetaType::Double || t == QMetaType::Float);
        text = text && t == QMetaType::QString;
    }
    const size_t n = rows.size();
    auto at = [&](size_t r) { return field < rows[r].size() ? rows[r][field] : QVariant(); };
    if (integer || real) {
        c.kind = integer ? Column::Kind::Integer : Column::Kind::Real;
        c.numbers.resize(n, std::numeric_limits<double>::quiet_NaN());
        for (size_t r = 0; r < n; ++r) {
            const QVariant v = at(r);
            if (v.isValid() && !v.isNull())
                c.numbers[r] = v.toDouble();
        }
    } else if (text) {
        c.kind = Column::Kind::Text;
        c.ends.resize(n);
        for (size_t r = 0; r < n; ++r) {
            const QVariant v = at(r);
            if (v.isValid() && !v.isNull())
                c.text += v.toString();
            c.ends[r] = std::uint32_t(c.text.size()) | (v.isValid() && !v.isNull() ? 0 : kNullText);
        }
        c.text.squeeze();
    } else {
        c.other.reserve(n);
        for (size_t r = 0; r < n; ++r)
            c.other.push_back(at(r));
    }
    return c;
}

AttributeTable::AttributeTable(QStringList fields, std::vector<QVariantList> rows)
    : fields_(std::move(fields)), records_(int(rows.size())) {
    columns_.reserve(size_t(fields_.size()));
    for (int f = 0; f < fields_.size(); ++f)
        columns_.push_back(makeColumn(rows, f));
}

AttributeTable::AttributeTable(data::DbfColumns table) : columns_(std::move(table.columns)) {
    for (const data::FieldDef& f : table.fields)
        fields_ << f.name;
    // Trailing deleted records are no records of the table.
    std::size_t records = table.deleted.size();
    while (records > 0 && table.deleted[records - 1])
        --records;
    records_ = int(records);
    for (Column& c : columns_) {
        if (c.kind == Column::Kind::Text)
            c.ends.resize(records);
        else if (c.kind == Column::Kind::Other)
            c.other.resize(records);
        else
            c.numbers.resize(records);
    }
}

int AttributeTable::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant AttributeTable::value(int record, int field) const {
    if (record < 0 || record >= recordCount() || field < 0 || field >= int(columns_.size()))
        return {};
    const Column& c = columns_[size_t(field)];
    const size_t r = size_t(record);
    switch (c.kind) {
    case Column::Kind::Integer:
        return std::isnan(c.numbers[r]) ? QVariant() : QVariant(qlonglong(c.numbers[r]));
    case Column::Kind::Real:
        return std::isnan(c.numbers[r]) ? QVariant() : QVariant(c.numbers[r]);
    case Column::Kind::Text: {
        if (c.ends[r] & kNullText)
            return {};
        const std::uint32_t begin = r == 0 ? 0 : (c.ends[r - 1] & ~kNullText);
        return QVariant(c.text.mid(begin, (c.ends[r] & ~kNullText) - begin));
    }
    default:
        return c.other[r];
    }
}

std::vector<int> AttributeTable::classes(int field,
                                         const std::function<int(const QVariant&)>& classOf) const {
    std::vector<int> out(size_t(records_), -1);
    if (field < 0 || field >= int(columns_.size()))
        return out;
    const Column& c = columns_[size_t(field)];
    switch (c.kind) {
    case Column::Kind::Integer:
    case Column::Kind::Real: {
        // By the number's bits: 0 and -0, which compare equal, are asked apart, each for the
        // class of its own text.
        std::unordered_map<std::uint64_t, int> seen;
        for (size_t r = 0; r < size_t(records_); ++r) {
            const double v = c.numbers[r];
            if (std::isnan(v))
                continue;
            const auto [at, fresh] = seen.try_emplace(std::bit_cast<std::uint64_t>(v), -1);
            if (fresh)
                at->second = classOf(value(int(r), field));
            out[r] = at->second;
        }
        break;
    }
    case Column::Kind::Text: {
        struct ViewHash {
            size_t operator()(QStringView v) const { return size_t(qHash(v)); }
        };
        std::unordered_map<QStringView, int, ViewHash> seen;
        for (size_t r = 0; r < size_t(records_); ++r) {
            if (c.ends[r] & kNullText)
                continue;
            const std::uint32_t begin = r == 0 ? 0 : (c.ends[r - 1] & ~kNullText);
            const QStringView text = QStringView(c.text).mid(begin, c.ends[r] - begin);
            const auto [at, fresh] = seen.try_emplace(text, -1);
            if (fresh)
                at->second = classOf(value(int(r), field));
            out[r] = at->second;
        }
        break;
    }
    default:
        for (size_t r = 0; r < size_t(records_); ++r) {
            const QVariant v = value(int(r), field);
            if (v.isValid() && !v.isNull())
                out[r] = classOf(v);
        }
    }
    return out;
}

QString AttributeTable::formatValue(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale loc = UserLocale();
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        return loc.toString(v.toDouble(), 'g', 15);
    }
    case QMetaType::QDate:
        return UserLocale().toString(v.toDate(), QLocale::ShortFormat);
    default:
        return v.toString();
    }
}

QString AttributeTable::text(int record, int field) const {
    return formatValue(value(record, field));
}

const std::vector<double>& AttributeTable::numbers(int field) const {
    auto it = numbers_.find(field);
    if (it != numbers_.end())
        return *it.value();
    const Column* c =
        field >= 0 && field < int(columns_.size()) ? &columns_[size_t(field)] : nullptr;
    if (c && (c->kind == Column::Kind::Integer || c->kind == Column::Kind::Real))
        return c->numbers;
    auto col = std::make_shared<std::vector<double>>(size_t(records_),
                                                     std::numeric_limits<double>::quiet_NaN());
    for (size_t r = 0; r < size_t(records_); ++r) {
        const QVariant v = value(int(r), field);
        if (!v.isValid() || v.isNull())
            continue;
        bool ok = false;
        double d = v.toDouble(&ok);
        if (!ok && v.typeId() == QMetaType::QString)
            d = UserLocale().toDouble(v.toString().trimmed(), &ok);
        if (ok)
            (*col)[r] = d;
    }
    numbers_.insert(field, col);
    return *col;
}

} // namespace pdv::map
