#include "platform/grid/RowOrder.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "platform/data/FieldTypes.h"
#include "platform/data/SqlFunctions.h"

// An index sort of the rows already read: one pass over each key column, then positions
// sorted, instead of a query that reads every row again.
namespace pdv::grid {
namespace {

// A key column as the engine compares it: classes Null < number < text.
class KeyColumn {
public:
    KeyColumn(const data::Recordset& rs, const SortKey& key) : rs_(rs), key_(key) {
        const data::FieldType type =
            key.field >= 0 && key.field < rs.fieldCount() ? rs.field(key.field).type
                                                          : data::FieldType::Text;
        noCase_ = type == data::FieldType::Text || type == data::FieldType::Memo;
        const std::size_t n = std::size_t(rs.recordCount());
        const bool inRow = key.field >= 0 && key.field < rs.fieldCount();
        kinds_.resize(n);
        whole_.resize(n);
        real_.resize(n);
        if (inRow && rs.typedValues() && readTyped(rs, type))
            return;
        for (std::size_t r = 0; r < n; ++r) {
            const QVariant v = inRow ? rs.at(long(r), key.field) : QVariant();
            switch (v.typeId()) {
            case QMetaType::UnknownType:
            case QMetaType::Nullptr:
                kinds_[r] = Null;
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::Bool:
                kinds_[r] = v.isNull() ? Null : Whole;
                whole_[r] = v.toLongLong();
                real_[r] = double(whole_[r]);
                break;
            case QMetaType::ULongLong:
            case QMetaType::ULong:
            case QMetaType::Double:
            case QMetaType::Float:
                kinds_[r] = v.isNull() ? Null : Real;
                real_[r] = v.toDouble();
                break;
            default:
                kinds_[r] = v.isNull() ? Null : Text;
                break;
            }
        }
    }

    // <0, 0, >0 as row a comes before, with or after row b in ascending order.
    int compare(std::size_t a, std::size_t b) {
        const Kind ka = classOf(kinds_[a]), kb = classOf(kinds_[b]);
        if (ka != kb)
            return ka < kb ? -1 : 1;
        if (ka == Null)
            return 0;
        if (ka == Real) { // numbers
            if (kinds_[a] == Whole && kinds_[b] == Whole)
                return whole_[a] < whole_[b] ? -1 : whole_[a] > whole_[b];
            return real_[a] < real_[b] ? -1 : real_[a] > real_[b];
        }
        const QByteArray& ta = text(a);
        const QByteArray& tb = text(b);
        if (noCase_)
            return data::CompareNoCase(ta.constData(), int(ta.size()), tb.constData(),
                                       int(tb.size()));
        const int c = std::memcmp(ta.constData(), tb.constData(),
                                  std::size_t(std::min(ta.size(), tb.size())));
        return c != 0 ? c : (ta.size() < tb.size() ? -1 : ta.size() > tb.size());
    }

    bool ascending() const { return key_.ascending; }

private:
    enum Kind : unsigned char { Null, Whole, Real, Text };

    // The classes and numbers of a column whose values are all of its type, without making
    // the values: what the loop over the values finds. False for a type it does not know.
    bool readTyped(const data::Recordset& rs, data::FieldType type) {
        const std::size_t n = kinds_.size();
        if (noCase_) {
            std::vector<qsizetype> lengths;
            rs.textLengthsOf(key_.field, lengths);
            for (std::size_t r = 0; r < n; ++r)
                kinds_[r] = lengths[r] < 0 ? Null : Text;
            return true;
        }
        if (type != data::FieldType::Long && type != data::FieldType::Double)
            return false;
        std::vector<double> values;
        std::vector<char> present;
        rs.numbersOf(key_.field, values, present);
        constexpr double kExact = 9007199254740992.0; // 2^53: whole numbers below are exact
        for (std::size_t r = 0; r < n; ++r) {
            if (!present[r]) {
                kinds_[r] = Null;
            } else if (type == data::FieldType::Double) {
                kinds_[r] = Real;
                real_[r] = values[r];
            } else if (std::fabs(values[r]) < kExact) {
                kinds_[r] = Whole;
                whole_[r] = qint64(values[r]);
                real_[r] = double(whole_[r]);
            } else {
                kinds_[r] = Whole;
                whole_[r] = rs.at(long(r), key_.field).toLongLong();
                real_[r] = double(whole_[r]);
            }
        }
        return true;
    }
    static Kind classOf(Kind k) { return k == Whole ? Real : k; }

    // The text as the engine stores it, made when first compared.
    const QByteArray& text(std::size_t r) {
        if (texts_.empty())
            texts_.resize(std::size_t(rs_.recordCount()));
        QByteArray& t = texts_[r];
        if (t.isNull()) {
            const QVariant v = rs_.at(long(r), key_.field);
            if (v.typeId() == QMetaType::QDate)
                t = data::dateToStorage(v.toDate()).toUtf8();
            else if (v.typeId() == QMetaType::QDateTime)
                t = data::dateTimeToStorage(v.toDateTime()).toUtf8();
            else
                t = v.toString().toUtf8();
            if (t.isNull())
                t = QByteArray("");
        }
        return t;
    }

    const data::Recordset& rs_;
    SortKey key_;
    bool noCase_ = false;
    std::vector<Kind> kinds_;
    std::vector<qint64> whole_;
    std::vector<double> real_;
    std::vector<QByteArray> texts_;
};

} // namespace

std::vector<std::size_t> SortedRows(const data::Recordset& rs, const QList<SortKey>& keys,
                                    const std::vector<std::size_t>& tieBreak) {
    std::vector<std::size_t> order(std::size_t(rs.recordCount()));
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::vector<KeyColumn> columns;
    columns.reserve(std::size_t(keys.size()));
    for (const SortKey& k : keys)
        columns.emplace_back(rs, k);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (KeyColumn& c : columns) {
            const int r = c.compare(a, b);
            if (r != 0)
                return c.ascending() ? r < 0 : r > 0;
        }
        return tieBreak[a] < tieBreak[b];
    });
    return order;
}

} // namespace pdv::grid
