#include "platform/data/DBaseFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <memory>
#include <sqlite3.h>

#include "platform/data/DbfColumns.h"
#include "platform/data/DbfHeader.h"
#include "platform/data/DbfRecords.h"
#include "platform/data/DbfTable.h"
#include "platform/data/ReadOnlyTable.h"
#include "platform/data/SqliteConnection.h"
#include "platform/base/AppPath.h"
#include "platform/base/SystemError.h"

namespace pdv::data {
namespace {

QString withoutDbf(const QString& name) {
    if (name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
        return name.left(name.size() - 4);
    return name;
}

QString key(const QString& name) {
    return name.toCaseFolded();
}

} // namespace

DBaseFolder::DBaseFolder(const QString& folder, bool readOnly)
    : FolderTables(folder, {QStringLiteral(".dbf")}, &withoutDbf), readOnly_(readOnly) {}

QString DBaseFolder::pathOf(const QString& table) const {
    const QString file = fileOf(table);
    if (!file.isEmpty())
        return folder() + '/' + file;
    return folder() + '/' + withoutDbf(table) + QStringLiteral(".dbf");
}

QByteArray DBaseFolder::stamp(const QString& table) const {
    return FileStamp(pathOf(table));
}

QList<FieldDef> DBaseFolder::load(const SqliteConnection& connection, const QString& table) {
    // The stamp before the bytes (the engine asks for the key first): a file replaced
    // meanwhile keeps nothing.
    const QByteArray stamp = lastShareKey(table).stamp;
    quint32 records = 0;
    const QList<FieldDef> fields = LoadDbf(connection, pathOf(table), table, &records);
    records_.insert(key(table), records);
    keepLoaded(table, stamp, records);
    return fields;
}

void DBaseFolder::keepLoaded(const QString& table, const QByteArray& stamp, quint32 records) {
    Kept kept;
    kept.stamp = stamp;
    kept.changed.assign(records, 0);
    kept.watched = watching_;
    kept_.insert(key(table), std::move(kept));
    last_ = nullptr; // the entries may have moved
    lastTable_.clear();
}

void DBaseFolder::startWatching(const SqliteConnection& connection) {
    // Only while a change runs: a load, which inserts every row, is not slowed.
    sqlite3_update_hook(connection.handle(), &DBaseFolder::rowChanged, this);
}

void DBaseFolder::stopWatching(const SqliteConnection& connection) {
    // A hook put in this folder's place meanwhile saw the rows instead: nothing is known.
    if (sqlite3_update_hook(connection.handle(), nullptr, nullptr) != this) {
        for (Kept& kept : kept_)
            kept.watched = false;
    }
    last_ = nullptr;
    lastTable_.clear();
}

void DBaseFolder::rowChanged(void* folder, int operation, const char* database, const char* table,
                             long long row) {
    // A row deleted is gone from the write-back; one inserted or updated is compared.
    if (operation == SQLITE_DELETE || std::strcmp(database, "main") != 0)
        return;
    auto* self = static_cast<DBaseFolder*>(folder);
    if (self->lastTable_.empty() || self->lastTable_ != table) {
        const auto it = self->kept_.find(key(QString::fromUtf8(table)));
        self->last_ = it == self->kept_.end() ? nullptr : &it.value();
        self->lastTable_ = table;
    }
    if (Kept* kept = self->last_; kept && row >= 1 && quint64(row) <= kept->changed.size())
        kept->changed[size_t(row - 1)] = 1;
}

bool DBaseFolder::loadAgain(const QString& table) const {
    const auto it = kept_.constFind(key(table));
    return it != kept_.cend() && it->loadAgain;
}

std::optional<QList<FieldDef>> DBaseFolder::loadForReading(const SqliteConnection& connection,
                                                           const QString& table) {
    const SharedTableKey share = shareKey(table);
    if (!share.valid())
        return std::nullopt;
    // The record count a write-back keeps is noted by the load that a change needs first:
    // a table read in place is never written back.
    return CreateDbfReadOnlyTable(connection, table, share);
}

SharedTableKey DBaseFolder::lastShareKey(const QString& table) const {
    return table == lastShareTable_ ? lastShare_ : shareKey(table);
}

SharedTableKey DBaseFolder::shareKey(const QString& table) const {
    // Everything a load reads: the table, the code page beside it and its memo file.
    const QString path = pathOf(table);
    lastShareTable_ = table;
    SharedTableKey& share = lastShare_;
    share = {};
    const QByteArray dbf = FileStamp(path);
    if (dbf.isEmpty())
        return share;
    share.file = path;
    share.inputs = {path, CompanionFile(path, QStringLiteral("cpg")),
                    CompanionFile(path, QStringLiteral("dbt"))};
    share.stamp = dbf + '|' + FileStamp(share.inputs[1]) + '|' + FileStamp(share.inputs[2]);
    share.bytes = QFileInfo(path).size();
    return share;
}

void DBaseFolder::loadedShared(const QString& table) {
    // What a load notes: the record count that a write-back keeps, and the stamp of the
    // rows copied (the key the engine has just asked for).
    const QByteArray stamp = lastShareKey(table).stamp;
    const quint32 records = ReadDbfHeaderOf(pathOf(table)).records;
    records_.insert(key(table), records);
    keepLoaded(table, stamp, records);
}

QString DBaseFolder::encoding(const QString& table) const {
    return DbfEncoding(pathOf(table));
}

QList<FieldDef> DBaseFolder::fieldDefs(const QString& table) const {
    return DbfFieldDefs(ReadDbfHeaderOf(pathOf(table)));
}

std::optional<Recordset> DBaseFolder::readWhole(const QString& table) const {
    return ReadDbfRecordset(pathOf(table));
}

std::optional<long> DBaseFolder::countWhole(const QString& table) const {
    // The records held of the file as it stands know their count.
    if (const std::shared_ptr<const DbfRecords> kept = DbfRecords::Kept(pathOf(table)))
        return kept->count();
    const DbfFile file(pathOf(table));
    file.readMemos(); // a table whose memo file is missing cannot be read, nor counted
    long count = 0;
    for (quint32 r = 0; r < file.records(); ++r)
        count += !DbfFile::deleted(file.record(r));
    return count;
}

bool DBaseFolder::hasShapefile(const QString& table) const {
    return QFileInfo::exists(CompanionFile(pathOf(table), QStringLiteral("shp")));
}

void DBaseFolder::checkNewRecords(const QString& table) const {
    if (hasShapefile(table))
        throw errors::readOnly(
            QStringLiteral("la tabella '%1' è la tabella attributi di uno shapefile e non può "
                           "ricevere nuovi record")
                .arg(table));
}

QList<FieldDef> DBaseFolder::store(const SqliteConnection& connection, const QString& memoryTable,
                                   const QString& table, const QList<FieldDef>& fields) {
    if (readOnly_)
        throw errors::readOnly(QDir::toNativeSeparators(folder()));
    const QString path = pathOf(table);
    DbfWriteOptions options;
    options.encoding = DbfEncoding(path);
    options.keepRecordPositions = hasShapefile(table);
    options.minimumRecords = records_.value(key(table), 0);
    options.refuseOtherEncoding = QFileInfo::exists(path);

    // The file as its rows were loaded, for what the statements did not change.
    DbfOriginal original;
    std::unique_ptr<DbfFile> file;
    const auto it = kept_.find(key(table));
    if (it != kept_.end() && !it->stamp.isEmpty() && shareKey(table).stamp == it->stamp) {
        try {
            file = std::make_unique<DbfFile>(path);
        } catch (const AppError&) {
        }
        // Read as it was loaded, or not at all.
        if (file && shareKey(table).stamp != it->stamp)
            file.reset();
        original.file = file.get();
        if (it->watched)
            original.changed = &it->changed;
    }
    const QList<FieldDef> written =
        WriteDbf(connection, memoryTable, fields, path, options, &original);
    fileAdded(QFileInfo(path).fileName());
    // The file written is what the next write-back keeps, while the rows name its records.
    file.reset();
    const bool loadAgain = original.renumbered || original.cut;
    if (loadAgain)
        kept_.remove(key(table));
    else
        keepLoaded(table, shareKey(table).stamp, ReadDbfHeaderOf(path).records);
    kept_[key(table)].loadAgain = loadAgain;
    last_ = nullptr;
    lastTable_.clear();
    return written;
}

QString DBaseFolder::newTablePath(const QString& table) const {
    if (readOnly_)
        throw errors::readOnly(QDir::toNativeSeparators(folder()));
    // A table of a shapefile keeps its records in the places of the shapes.
    return hasShapefile(table) ? QString() : pathOf(table);
}

void DBaseFolder::remove(const QString& table) {
    if (readOnly_)
        throw errors::readOnly(QDir::toNativeSeparators(folder()));
    const QString path = pathOf(table);
    if (!QFileInfo(folder()).isWritable() || !IsWritableFile(QFileInfo(path)))
        throw errors::readOnly(QDir::toNativeSeparators(path));
    QFile file(path);
    if (!file.remove())
        throw errors::writeFailed(path, base::FileErrorText(file));
    const QString memo = CompanionFile(path, QStringLiteral("dbt"));
    if (QFileInfo::exists(memo))
        QFile::remove(memo);
    if (!hasShapefile(table)) {
        const QString cpg = CompanionFile(path, QStringLiteral("cpg"));
        if (QFileInfo::exists(cpg))
            QFile::remove(cpg);
    }
    fileRemoved(table);
    records_.remove(key(table));
    kept_.remove(key(table));
    last_ = nullptr;
    lastTable_.clear();
}

} // namespace pdv::data
