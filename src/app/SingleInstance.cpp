#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <memory>

#include "platform/win/AppPath.h"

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
    // Beside the other copies' locks, not in the program folder: a second copy must not
    // write into the folder of the copy that runs.
    const QString folder = QFileInfo(AppPath()).absoluteFilePath();
    const QByteArray key =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir::temp().filePath(QStringLiteral("pendova-") + QString::fromLatin1(key) +
                                 QStringLiteral(".lock"));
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
    if (!lock->tryLock(0))
        return false;
    h.path = path;
    h.lock = std::move(lock);
    return true;
}

void RilasciaCopia() {
    Held& h = held();
    h.lock.reset();
    h.path.clear();
}

} // namespace pdv::app
