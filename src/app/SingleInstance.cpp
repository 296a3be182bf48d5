#include "app/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <memory>

#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/base/AtomicFile.h"

namespace pdv::app {
namespace {

struct Held {
    QString path;
    std::unique_ptr<QLockFile> lock;
};

Held& held() {
    static Held h;
    return h;
}

} // namespace

QString LockFilePath() {
    // In the program folder itself: every copy that runs on this folder, whatever its
    // temporary folder or user, meets the same lock.
    return QFileInfo(AppPath()).absoluteFilePath() + QStringLiteral("/pendova.lock");
}

void RimuoviFileInterrotti() {
    const QString italia = ResolveAppPath(QStringLiteral("Italia"));
    QStringList folders{AppPath(), ResolveAppPath(QStringLiteral("Supporto")),
                        ResolveAppPath(QStringLiteral("dati")),
                        ResolveAppPath(QStringLiteral("originali")), italia};
    for (const QFileInfo& sub : QDir(italia).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders << sub.filePath();
    for (const QString& folder : folders)
        base::RemoveLeftoverTempFiles(folder);
}

bool PrimaCopia() {
    const QString path = LockFilePath();
    Held& h = held();
    if (h.lock && h.path == path)
        return true;
    RilasciaCopia();
    auto lock = std::make_unique<QLockFile>(path);
    // Only a dead holder makes a lock stale: a copy may run for days.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError)
            return false;
        throw AppError(err::PermissionDenied,
                       QStringLiteral("impossibile creare il file %1 nella cartella del "
                                      "programma.")
                           .arg(QDir::toNativeSeparators(path)));
    }
    h.path = path;
    h.lock = std::move(lock);
    // The only copy on this folder: what a copy killed in the middle of a write left
    // behind belongs to nobody now.
    RimuoviFileInterrotti();
    return true;
}

void RilasciaCopia() {
    Held& h = held();
    h.lock.reset();
    h.path.clear();
}

} // namespace pdv::app
