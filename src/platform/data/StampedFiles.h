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

// What the engine learnt of a file by reading or writing it, kept by the file's path for as
// long as the file stays as it was then (its stamp): a file rewritten since is asked afresh.
// A handful of tables are in use at a time, so no more than `most` files are kept.
template <typename T> class StampedFiles {
public:
    explicit StampedFiles(qsizetype most = 64) : most_(most) {}

    void remember(const QString& path, const QByteArray& stamp, T value) {
        const std::lock_guard lock(mutex_);
        // Past `most` files one of the others makes room.
        if (files_.size() >= most_ && !files_.contains(key(path)))
            files_.erase(files_.begin());
        files_.insert(key(path), {stamp, std::move(value)});
    }
    void forget(const QString& path) {
        const std::lock_guard lock(mutex_);
        files_.remove(key(path));
    }
    // What was kept of `path`, while the file bears the stamp it had then.
    std::optional<T> recall(const QString& path) const {
        std::pair<QByteArray, T> found;
        {
            const std::lock_guard lock(mutex_);
            const auto it = files_.constFind(key(path));
            if (it == files_.cend())
                return std::nullopt;
            found = it.value();
        }
        if (found.first.isEmpty() || found.first != FileStamp(path))
            return std::nullopt;
        return std::move(found.second);
    }

private:
    static QString key(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

    const qsizetype most_;
    mutable std::mutex mutex_;
    QHash<QString, std::pair<QByteArray, T>> files_;
};

} // namespace pdv::data
