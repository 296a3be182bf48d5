#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>

namespace fennic {

// The named values in which a container keeps a control's saved state. Names are matched
// without regard to case and keep the order in which they were first written. An invalid
// QVariant is the empty value.
class PropertyBag {
public:
    // The stored value, or `defaultValue` when the name is absent.
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = {}) const {
        const int i = indexOf(name);
        return i < 0 ? defaultValue : entries_[i].second;
    }

    // Stores `value` under `name`. A value equal to its default (when one is given; the empty
    // value is a default too) is left out of the bag, so that reading it back gives the default.
    void WriteProperty(const QString& name, const QVariant& value,
                       const std::optional<QVariant>& defaultValue = std::nullopt) {
        const int i = indexOf(name);
        if (defaultValue && EqualsDefault(value, *defaultValue)) {
            if (i >= 0)
                entries_.removeAt(i);
            return;
        }
        if (i >= 0)
            entries_[i].second = value;
        else
            entries_.append({name, value});
    }

    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    bool isEmpty() const { return entries_.isEmpty(); }
    QStringList names() const {
        QStringList result;
        for (const auto& e : entries_)
            result << e.first;
        return result;
    }
    void clear() { entries_.clear(); }

    // The empty value equals a false, zero or empty-text value, as the comparison of a
    // property with an empty default does.
    static bool EqualsDefault(const QVariant& value, const QVariant& defaultValue) {
        if (!defaultValue.isValid() || !value.isValid()) {
            const QVariant& other = defaultValue.isValid() ? defaultValue : value;
            if (!other.isValid())
                return true;
            if (other.typeId() == QMetaType::QString)
                return other.toString().isEmpty();
            bool ok = false;
            const double d = other.toDouble(&ok);
            return ok && d == 0.0;
        }
        return value == defaultValue;
    }

private:
    int indexOf(const QString& name) const {
        for (int i = 0; i < entries_.size(); ++i) {
            if (entries_[i].first.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    QList<std::pair<QString, QVariant>> entries_;
};

} // namespace fennic
