#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace pdv {

// An ordered collection whose items may carry a text key, reached by position from 1 or by
// key. Keys are matched without regard to case, as the program's collections always were.
template <typename T> class Collection {
public:
    long Count() const { return long(items_.size()); }
    bool empty() const { return items_.empty(); }

    void Add(T item, const QString& key = {}) { items_.emplace_back(key, std::move(item)); }

    // Position from 1.
    T& Item(long position) { return items_.at(size_t(position - 1)).second; }
    const T& Item(long position) const { return items_.at(size_t(position - 1)).second; }
    QString Key(long position) const { return items_.at(size_t(position - 1)).first; }

    // Position from 1 of the item with this key; 0 when absent.
    long IndexOfKey(const QString& key) const {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (!items_[i].first.isEmpty() && items_[i].first.compare(key, Qt::CaseInsensitive) == 0)
                return long(i + 1);
        }
        return 0;
    }

    void Remove(long position) { items_.erase(items_.begin() + (position - 1)); }
    void Clear() { items_.clear(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::pair<QString, T>> items_;
};

} // namespace pdv
