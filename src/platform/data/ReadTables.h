#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace pdv::data {

// The engine's one store of the tables it has read, for every reader of the process: the
// table window, filters and exports reading a table in place, joins, the classification's
// read of a column, and the stored copies a statement over two tables loads. A table is held
// in at most one form of each kind, under the stamp of everything its reading read; a reader
// whose files bear another stamp is never given it, and the stale form goes. The store is
// bounded by the bytes its forms take: past the bound the least recently used go first.
class ReadTables {
public:
    // The bound on every form held together. No one table takes more than half of it.
    static constexpr qint64 kBudgetBytes = 96ll << 20;

    enum class Form {
        Records, // the records of a dBase file, decoded field by field (DbfRecords)
        Rows,    // the values of a dBase file as statements read them in place
        Stored,  // a table of SQLite rows loaded from any source (SharedTables)
    };

    static ReadTables& instance();

    // The form of `file` held under `stamp`, now the most recently used; null when none is
    // held under that stamp (one held under another is dropped).
    std::shared_ptr<const void> find(const QString& file, Form form, const QByteArray& stamp);
    // Holds `value` as the form of `file` read under `stamp`, taking about `bytes`, in place
    // of any other; `dropped` is called, outside the store, when the store lets it go. False
    // when it is too large to hold (nothing is held then, and `dropped` is not called).
    bool keep(const QString& file, Form form, const QByteArray& stamp,
              std::shared_ptr<const void> value, qint64 bytes,
              std::function<void()> dropped = {});
    void forget(const QString& file, Form form);
    // Lets every form go.
    void clear();

    qint64 bytesHeld() const;
    int formsHeld() const;

    ReadTables(const ReadTables&) = delete;
    ReadTables& operator=(const ReadTables&) = delete;

private:
    ReadTables() = default;

    struct Entry {
        QByteArray stamp;
        std::shared_ptr<const void> value;
        qint64 bytes = 0;
        quint64 lastUse = 0;
        std::function<void()> dropped;
    };
    using Key = std::pair<QString, int>;
    static Key keyOf(const QString& file, Form form);
    // Takes the entry at `it` out; its `dropped` goes to `out` to be called outside.
    void take(std::map<Key, Entry>::iterator it, std::vector<std::function<void()>>& out);
    static void callAll(std::vector<std::function<void()>>& calls);

    mutable std::mutex mutex_;
    std::map<Key, Entry> entries_;
    qint64 total_ = 0;
    quint64 clock_ = 0;
};

} // namespace pdv::data
