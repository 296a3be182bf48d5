#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "platform/base/AppError.h"

namespace pdv {

// An ordered collection whose items may carry a text key, reached by position from 1 or by
// key. Keys are matched without regard to case, as the program's collections always were.
template <typename T> class Collection {
public:
    long Count() const { return long(items_.size()); }
    bool empty() const { return items_.empty(); }

    void Add(T item, const QString& key = {}) { items_.emplace_back(key, std::move(item)); }

    // Position from 1; a position outside 1..Count() raises AppError 5.
    T& Item(long position) { return items_[checked(position)].second; }
    const T& Item(long position) const { return items_[checked(position)].second; }
    QString Key(long position) const { return items_[checked(position)].first; }

    // Position from 1 of the item with this key; 0 when absent.
    long IndexOfKey(const QString& key) const {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (!items_[i].first.isEmpty() &&
                items_[i].first.compare(key, Qt::CaseInsensitive) == 0)
                return long(i + 1);
        }
        return 0;
    }

    void Remove(long position) { items_.erase(items_.begin() + qsizetype(checked(position))); }
    void Clear() { items_.clear(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    size_t checked(long position) const {
        if (position < 1 || position > Count())
            throw AppError(err::InvalidProcedureCall,
                           QStringLiteral("Elemento %1 non presente nell'insieme di %2 elementi.")
                               .arg(position)
                               .arg(Count()));
        return size_t(position - 1);
    }

    std::vector<std::pair<QString, T>> items_;
};

} // namespace pdv
