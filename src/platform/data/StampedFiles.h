#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/data/TableSource.h"

namespace pdv::data {

// What the engine learnt of a file by reading or writing it (small facts, never its rows:
// those are in ReadTables), kept by the file's path for as long as the file stays as it was
// then (its stamp): a file rewritten since is asked afresh. A handful of tables are in use at
// a time, so no more than `most` files are kept, the least recently used going first.
template <typename T> class StampedFiles {
public:
    explicit StampedFiles(qsizetype most = 64) : most_(most) {}

    void remember(const QString& path, const QByteArray& stamp, T value) {
        const std::lock_guard lock(mutex_);
        const QString k = key(path);
        if (files_.size() >= most_ && !files_.contains(k)) {
            auto oldest = files_.begin();
            for (auto it = files_.begin(); it != files_.end(); ++it)
                if (it->lastUse < oldest->lastUse)
                    oldest = it;
            files_.erase(oldest);
        }
        files_.insert(k, Known{stamp, std::move(value), ++clock_});
    }
    void forget(const QString& path) {
        const std::lock_guard lock(mutex_);
        files_.remove(key(path));
    }
    // What was kept of `path`, while the file bears the stamp it had then.
    std::optional<T> recall(const QString& path) const {
        QByteArray stamp;
        T value;
        {
            const std::lock_guard lock(mutex_);
            const auto it = files_.find(key(path));
            if (it == files_.end())
                return std::nullopt;
            it->lastUse = ++clock_;
            stamp = it->stamp;
            value = it->value;
        }
        if (stamp.isEmpty() || stamp != FileStamp(path))
            return std::nullopt;
        return value;
    }

private:
    static QString key(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

    struct Known {
        QByteArray stamp;
        T value;
        quint64 lastUse = 0;
    };
    const qsizetype most_;
    mutable std::mutex mutex_;
    mutable QHash<QString, Known> files_;
    mutable quint64 clock_ = 0;
};

} // namespace pdv::data
