#include "platform/data/Recordset.h"

#include "platform/data/DataErrors.h"

#include <map>
#include <string>

namespace pdv::data {

RowSource::~RowSource() = default;

std::vector<QVariantList> RowSource::rows(int fields) const {
    const long n = count();
    std::vector<QVariantList> out;
    out.reserve(std::size_t(n));
    for (long r = 0; r < n; ++r) {
        QVariantList row;
        row.reserve(fields);
        for (int f = 0; f < fields; ++f)
            row.append(value(r, f));
        out.push_back(std::move(row));
    }
    return out;
}

namespace {

bool numberOf(const QVariant& v, double& value) {
    switch (v.typeId()) {
    case QMetaType::Double:
        value = *static_cast<const double*>(v.constData());
        return true;
    case QMetaType::LongLong:
        value = double(*static_cast<const qlonglong*>(v.constData()));
        return true;
    case QMetaType::Int:
        value = *static_cast<const int*>(v.constData());
        return true;
    case QMetaType::UnknownType:
        return false;
    default:
        value = v.toDouble();
        return true;
    }
}

bool asciiOnly(QStringView text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// The length of `v` as text, -1 for Null; with `plain`, whether the text is ASCII only.
qsizetype textLengthOf(const QVariant& v, char* plain = nullptr) {
    if (v.typeId() == QMetaType::QString) {
        const QString& s = *static_cast<const QString*>(v.constData());
        if (plain)
            *plain = asciiOnly(s);
        return s.size();
    }
    if (v.isValid()) {
        const QString s = v.toString();
        if (plain)
            *plain = asciiOnly(s);
        return s.size();
    }
    if (plain)
        *plain = 1;
    return -1;
}

} // namespace

void RowSource::numbers(int field, std::vector<double>& values, std::vector<char>& present) const {
    const long n = count();
    values.assign(std::size_t(n), 0.0);
    present.assign(std::size_t(n), 0);
    for (long r = 0; r < n; ++r)
        present[std::size_t(r)] = numberOf(value(r, field), values[std::size_t(r)]);
}

void RowSource::textLengths(int field, std::vector<qsizetype>& lengths,
                            std::vector<char>* plain) const {
    const long n = count();
    lengths.resize(std::size_t(n));
    if (plain)
        plain->resize(std::size_t(n));
    for (long r = 0; r < n; ++r)
        lengths[std::size_t(r)] =
            textLengthOf(value(r, field), plain ? &(*plain)[std::size_t(r)] : nullptr);
}

bool RowSource::asciiTexts(int, std::vector<std::string_view>&) const {
    return false;
}

Recordset::Recordset() = default;

Recordset::Recordset(QList<FieldDef> fields, std::vector<QVariantList> rows)
    : fields_(std::move(fields)), rows_(std::move(rows)), count_(long(rows_.size())) {}

Recordset::Recordset(QList<FieldDef> fields, std::shared_ptr<const RowSource> source,
                     std::vector<std::size_t> order)
    : fields_(std::move(fields)), source_(std::move(source)), order_(std::move(order)),
      made_(std::make_shared<Made>()),
      count_(order_.empty() ? source_->count() : long(order_.size())) {}

QVariant Recordset::at(long row, int field) const {
    if (!source_) {
        const QVariantList& values = rows_[std::size_t(row)];
        return field < values.size() ? values.at(field) : QVariant();
    }
    return source_->value(order_.empty() ? row : long(order_[std::size_t(row)]), field);
}

namespace {

// Values given for every row of a source, put in the order of the recordset's rows.
template <typename T> void pick(std::vector<T>& values, const std::vector<std::size_t>& order) {
    if (order.empty())
        return;
    std::vector<T> picked(order.size());
    for (std::size_t r = 0; r < order.size(); ++r)
        picked[r] = values[order[r]];
    values = std::move(picked);
}

} // namespace

void Recordset::numbersOf(int field, std::vector<double>& values,
                          std::vector<char>& present) const {
    if (source_) {
        source_->numbers(field, values, present);
        pick(values, order_);
        pick(present, order_);
        return;
    }
    values.assign(rows_.size(), 0.0);
    present.assign(rows_.size(), 0);
    for (std::size_t r = 0; r < rows_.size(); ++r)
        present[r] = field < rows_[r].size() && numberOf(rows_[r].at(field), values[r]);
}

void Recordset::textLengthsOf(int field, std::vector<qsizetype>& lengths,
                              std::vector<char>* plain) const {
    if (source_) {
        source_->textLengths(field, lengths, plain);
        pick(lengths, order_);
        if (plain)
            pick(*plain, order_);
        return;
    }
    lengths.resize(rows_.size());
    if (plain)
        plain->assign(rows_.size(), 1);
    for (std::size_t r = 0; r < rows_.size(); ++r)
        lengths[r] = field < rows_[r].size()
                         ? textLengthOf(rows_[r].at(field), plain ? &(*plain)[r] : nullptr)
                         : -1;
}

bool Recordset::asciiTextsOf(int field, std::vector<std::string_view>& texts) const {
    if (!source_ || !source_->asciiTexts(field, texts))
        return false;
    pick(texts, order_);
    return true;
}

Recordset Recordset::reordered(const std::vector<std::size_t>& order) const {
    if (source_) {
        std::vector<std::size_t> picked(order.size());
        for (std::size_t r = 0; r < order.size(); ++r)
            picked[r] = order_.empty() ? order[r] : order_[order[r]];
        return Recordset(fields_, source_, std::move(picked));
    }
    std::vector<QVariantList> rows;
    rows.reserve(order.size());
    for (std::size_t r : order)
        rows.push_back(rows_[r]);
    return Recordset(fields_, std::move(rows));
}

namespace {

// A value of the kind the typed readers give for its field (see RowSource::typedValues).
bool typedFor(const FieldDef& field, const QVariant& v) {
    if (!v.isValid())
        return true;
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
        return v.typeId() == QMetaType::QString;
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        return v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Currency:
        return v.typeId() == QMetaType::Double;
    default:
        return false;
    }
}

// Rows of a source with some of their values changed: an edit in a table of thousands of
// rows read on demand keeps them so.
class ChangedRows : public RowSource {
public:
    using Key = std::pair<long, int>; // row of the source, field
    ChangedRows(std::shared_ptr<const RowSource> base, std::map<Key, QVariant> changed,
                const QList<FieldDef>& fields)
        : base_(std::move(base)), changed_(std::move(changed)) {
        typed_ = base_->typedValues();
        for (const auto& [key, v] : changed_) {
            typed_ = typed_ && key.second < fields.size() && typedFor(fields.at(key.second), v);
            // An ASCII text's bytes, for asciiTexts.
            if (v.typeId() == QMetaType::QString) {
                const QString& text = *static_cast<const QString*>(v.constData());
                if (asciiOnly(text))
                    bytes_[key] = text.toStdString();
            }
        }
    }
    // `source` with one more value changed (a change of a change is made on the first source).
    static std::shared_ptr<const RowSource> with(const std::shared_ptr<const RowSource>& source,
                                                 Key key, const QVariant& value,
                                                 const QList<FieldDef>& fields) {
        std::shared_ptr<const RowSource> base = source;
        std::map<Key, QVariant> changed;
        if (const auto* before = dynamic_cast<const ChangedRows*>(source.get())) {
            base = before->base_;
            changed = before->changed_;
        }
        changed[key] = value;
        return std::make_shared<ChangedRows>(std::move(base), std::move(changed), fields);
    }

    long count() const override { return base_->count(); }
    QVariant value(long row, int field) const override {
        const auto it = changed_.find({row, field});
        return it != changed_.end() ? it->second : base_->value(row, field);
    }
    std::vector<QVariantList> rows(int fields) const override {
        std::vector<QVariantList> out = base_->rows(fields);
        for (const auto& [key, v] : changed_)
            if (key.second < fields)
                out[std::size_t(key.first)][key.second] = v;
        return out;
    }
    void numbers(int field, std::vector<double>& values,
                 std::vector<char>& present) const override {
        base_->numbers(field, values, present);
        for (const auto& [key, v] : changed_)
            if (key.second == field) {
                const auto r = std::size_t(key.first);
                present[r] = numberOf(v, values[r]);
            }
    }
    void textLengths(int field, std::vector<qsizetype>& lengths,
                     std::vector<char>* plain) const override {
        base_->textLengths(field, lengths, plain);
        for (const auto& [key, v] : changed_)
            if (key.second == field) {
                const auto r = std::size_t(key.first);
                lengths[r] = textLengthOf(v, plain ? &(*plain)[r] : nullptr);
            }
    }
    bool asciiTexts(int field, std::vector<std::string_view>& texts) const override {
        if (!base_->asciiTexts(field, texts))
            return false;
        for (const auto& [key, v] : changed_)
            if (key.second == field) {
                const auto it = bytes_.find(key);
                texts[std::size_t(key.first)] =
                    it != bytes_.end() ? std::string_view(it->second) : std::string_view();
            }
        return true;
    }
    bool typedValues() const override { return typed_; }

private:
    std::shared_ptr<const RowSource> base_;
    std::map<Key, QVariant> changed_;
    std::map<Key, std::string> bytes_;
    bool typed_ = false;
};

} // namespace

Recordset Recordset::withValue(long row, int field, const QVariant& value) const {
    Recordset out;
    if (source_) {
        const long at = order_.empty() ? row : long(order_[std::size_t(row)]);
        out = Recordset(fields_, ChangedRows::with(source_, {at, field}, value, fields_), order_);
    } else {
        std::vector<QVariantList> rows = rows_;
        QVariantList& values = rows[std::size_t(row)];
        if (field < values.size())
            values[field] = value;
        out = Recordset(fields_, std::move(rows));
    }
    out.pos_ = pos_;
    return out;
}

const std::vector<QVariantList>& Recordset::rows() const {
    if (!source_)
        return rows_;
    std::call_once(made_->once, [this] {
        std::vector<QVariantList> all = source_->rows(int(fields_.size()));
        if (order_.empty()) {
            made_->rows = std::move(all);
            return;
        }
        made_->rows.reserve(order_.size());
        for (std::size_t r : order_)
            made_->rows.push_back(all[r]);
    });
    return made_->rows;
}

const FieldDef& Recordset::field(int index) const {
    if (index < 0 || index >= fields_.size())
        throw errors::fieldNotFound(QString::number(index));
    return fields_.at(index);
}

int Recordset::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void Recordset::setAbsolutePosition(long position) {
    if (position < 0 || position >= count_)
        throw errors::invalidArgument(
            QStringLiteral("la posizione %1 è fuori dal recordset di %2 record.")
                .arg(position)
                .arg(count_));
    pos_ = position;
}

void Recordset::moveFirst() {
    if (count_ == 0)
        throw errors::noCurrentRecord();
    pos_ = 0;
}

void Recordset::moveLast() {
    if (count_ == 0)
        throw errors::noCurrentRecord();
    pos_ = count_ - 1;
}

void Recordset::moveNext() {
    if (eof())
        throw errors::noCurrentRecord();
    ++pos_;
}

void Recordset::movePrevious() {
    if (pos_ < 0 || count_ == 0)
        throw errors::noCurrentRecord();
    --pos_;
}

QVariant Recordset::value(int index) const {
    if (index < 0 || index >= fields_.size())
        throw errors::fieldNotFound(QString::number(index));
    if (pos_ < 0 || pos_ >= count_)
        throw errors::noCurrentRecord();
    return at(pos_, index);
}

QVariant Recordset::value(const QString& name) const {
    const int index = fieldIndex(name);
    if (index < 0)
        throw errors::fieldNotFound(name);
    return value(index);
}

} // namespace pdv::data
