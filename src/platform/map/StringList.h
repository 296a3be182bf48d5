#pragma once

#include <QString>
#include <QStringList>

namespace pdv::map {

// The map control's list of texts, which the program also uses as its general ordered list.
class StringList {
public:
    StringList() = default;
    explicit StringList(QStringList items) : items_(std::move(items)) {}

    long Count() const { return long(items_.size()); }
    // Index from 0; an index out of range gives an empty text.
    QString ItemAt(long index) const {
        return index >= 0 && index < items_.size() ? items_.at(index) : QString();
    }
    QString operator()(long index) const { return ItemAt(index); }
    void AddString(const QString& text) { items_.append(text); }
    void RemoveAll() { items_.clear(); }

    const QStringList& items() const { return items_; }

private:
    QStringList items_;
};

} // namespace pdv::map
