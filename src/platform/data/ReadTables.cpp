#include "platform/data/ReadTables.h"

#include <QFileInfo>
#include <vector>

namespace pdv::data {

ReadTables& ReadTables::instance() {
    static ReadTables tables;
    return tables;
}

ReadTables::Key ReadTables::keyOf(const QString& file, Form form) {
    return {QFileInfo(file).absoluteFilePath(), int(form)};
}

void ReadTables::take(std::map<Key, Entry>::iterator it, std::vector<std::function<void()>>& out) {
    total_ -= it->second.bytes;
    if (it->second.dropped)
        out.push_back(std::move(it->second.dropped));
    entries_.erase(it);
}

void ReadTables::callAll(std::vector<std::function<void()>>& calls) {
    for (std::function<void()>& call : calls)
        call();
}

std::shared_ptr<const void> ReadTables::find(const QString& file, Form form,
                                             const QByteArray& stamp) {
    const Key key = keyOf(file, form);
    std::vector<std::function<void()>> dropped;
    std::shared_ptr<const void> found;
    {
        const std::lock_guard lock(mutex_);
        const auto it = entries_.find(key);
        if (it == entries_.end())
            return nullptr;
        if (!stamp.isEmpty() && it->second.stamp == stamp) {
            it->second.lastUse = ++clock_;
            found = it->second.value;
        } else {
            take(it, dropped); // the files have changed since
        }
    }
    callAll(dropped);
    return found;
}

bool ReadTables::keep(const QString& file, Form form, const QByteArray& stamp,
                      std::shared_ptr<const void> value, qint64 bytes,
                      std::function<void()> droppedHere) {
    const Key key = keyOf(file, form);
    std::vector<std::function<void()>> dropped;
    bool kept = false;
    {
        const std::lock_guard lock(mutex_);
        if (const auto it = entries_.find(key); it != entries_.end())
            take(it, dropped);
        if (!stamp.isEmpty() && value && bytes >= 0 && bytes <= kBudgetBytes / 2) {
            while (total_ + bytes > kBudgetBytes && !entries_.empty()) {
                auto oldest = entries_.begin();
                for (auto it = entries_.begin(); it != entries_.end(); ++it)
                    if (it->second.lastUse < oldest->second.lastUse)
                        oldest = it;
                take(oldest, dropped);
            }
            entries_[key] =
                Entry{stamp, std::move(value), bytes, ++clock_, std::move(droppedHere)};
            total_ += bytes;
            kept = true;
        }
    }
    callAll(dropped);
    return kept;
}

void ReadTables::forget(const QString& file, Form form) {
    std::vector<std::function<void()>> dropped;
    {
        const std::lock_guard lock(mutex_);
        if (const auto it = entries_.find(keyOf(file, form)); it != entries_.end())
            take(it, dropped);
    }
    callAll(dropped);
}

void ReadTables::clear() {
    std::vector<std::function<void()>> dropped;
    {
        const std::lock_guard lock(mutex_);
        while (!entries_.empty())
            take(entries_.begin(), dropped);
    }
    callAll(dropped);
}

qint64 ReadTables::bytesHeld() const {
    const std::lock_guard lock(mutex_);
    return total_;
}

int ReadTables::formsHeld() const {
    const std::lock_guard lock(mutex_);
    return int(entries_.size());
}

} // namespace pdv::data
