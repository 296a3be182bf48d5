#include "platform/data/FolderFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

#include "platform/base/AppPath.h"

namespace pdv::data {

namespace {

// The files of `folder` whose names `wanted` accepts, sorted by name.
template <typename Wanted> QStringList filesOf(const QString& folder, Wanted wanted) {
    QStringList files;
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return files;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        const QString file = QFile::decodeName(name);
        if (!wanted(file))
            continue;
        // The directory says what an entry is, except for a link or on a file system that
        // does not keep it: only those are looked at.
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            const QByteArray full = path + '/' + name;
            regular = ::stat(full.constData(), &st) == 0 && S_ISREG(st.st_mode);
        }
        if (regular)
            files << file;
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end(),
              [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    return files;
}

} // namespace

QStringList FilesWithSuffix(const QString& folder, const QStringList& suffixes) {
    return filesOf(folder, [&](const QString& file) {
        return std::any_of(suffixes.cbegin(), suffixes.cend(), [&](const QString& suffix) {
            return file.endsWith(suffix, Qt::CaseInsensitive);
        });
    });
}

QString FileNamedAnyCase(const QString& folder, const QString& name) {
    const QStringList files = filesOf(
        folder, [&](const QString& file) { return file.compare(name, Qt::CaseInsensitive) == 0; });
    return files.isEmpty() ? QString() : files.first();
}

FolderTables::FolderTables(const QString& folder, QStringList suffixes, TableOf tableOf)
    : suffixes_(std::move(suffixes)), tableOf_(tableOf) {
    QString path = QDir::fromNativeSeparators(folder);
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (!QFileInfo(path).isDir())
        path = ResolvePathNoCase(path);
    if (!QFileInfo(path).isDir())
        throw errors::pathNotValid(folder);
    folder_ = QFileInfo(path).absoluteFilePath();
    refresh();
}

QString FolderTables::tableKey(const QString& name) const {
    return tableOf_(name).toCaseFolded();
}

void FolderTables::refresh() {
    files_.clear();
    for (const QString& file : FilesWithSuffix(folder_, suffixes_)) {
        const QString k = tableKey(file);
        if (!files_.contains(k))
            files_.insert(k, file);
    }
}

QStringList FolderTables::tableNames() const {
    QStringList names;
    for (const QString& file : files_)
        names << tableOf_(file);
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString FolderTables::resolve(const QString& name) const {
    const QString file = fileOf(name);
    return file.isEmpty() ? QString() : tableOf_(file);
}

QString FolderTables::fileOf(const QString& name) const {
    return files_.value(tableKey(name));
}

void FolderTables::fileAdded(const QString& fileName) {
    files_.insert(tableKey(fileName), fileName);
}

void FolderTables::fileRemoved(const QString& name) {
    files_.remove(tableKey(name));
}

} // namespace pdv::data
