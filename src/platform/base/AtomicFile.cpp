#include "platform/base/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/SystemError.h"

namespace pdv::base {
namespace {

constexpr qsizetype kBufferSize = 64 * 1024;

WriteFault& fault() {
    static WriteFault f;
    return f;
}

QString reason(int error) {
    return SystemErrorText(error);
}

mode_t defaultMode() {
    // The mode a newly created file gets from open(2): 0666 less the umask. The kernel tells
    // the umask without changing it; setting it to read it back would give the files other
    // threads create meanwhile the wrong mode.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return 0666 & ~mode_t(mask);
            break;
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

mode_t modeOf(QFileDevice::Permissions p) {
    mode_t m = 0;
    if (p & QFileDevice::ReadOwner)
        m |= S_IRUSR;
    if (p & QFileDevice::WriteOwner)
        m |= S_IWUSR;
    if (p & QFileDevice::ExeOwner)
        m |= S_IXUSR;
    if (p & QFileDevice::ReadGroup)
        m |= S_IRGRP;
    if (p & QFileDevice::WriteGroup)
        m |= S_IWGRP;
    if (p & QFileDevice::ExeGroup)
        m |= S_IXGRP;
    if (p & QFileDevice::ReadOther)
        m |= S_IROTH;
    if (p & QFileDevice::WriteOther)
        m |= S_IWOTH;
    if (p & QFileDevice::ExeOther)
        m |= S_IXOTH;
    return m;
}

// Writes all of `size` bytes, as the simulated disk allows.
int writeAll(int fd, const char* data, qint64 size) {
    WriteFault& f = fault();
    if (f.stage == WriteFault::Stage::Write) {
        const qint64 room = std::max<qint64>(0, f.freeBytes);
        if (size > room) {
            if (room > 0 && writeAll(fd, data, room) != 0)
                return errno;
            f.freeBytes = 0;
            return ENOSPC;
        }
        f.freeBytes -= size;
    }
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        data += n;
        size -= n;
    }
    return 0;
}

// Temporary files are named ".<target>.pendova-<pid>-XXXXXX": hidden beside the target, and
// known by the writer's process, so that one left by a killed write can be told from a file
// of the user's and from the temporary file of a write still going on.
constexpr char kTempMark[] = ".pendova-";

// The process that wrote a temporary file of ours, or 0 when `name` is not one.
pid_t tempWriter(const char* name) {
    if (name[0] != '.')
        return 0;
    const char* mark = std::strstr(name, kTempMark);
    if (!mark || mark == name + 1)
        return 0;
    const char* p = mark + sizeof(kTempMark) - 1;
    long pid = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9' && p - digits < 10)
        pid = pid * 10 + (*p++ - '0');
    if (p == digits || *p != '-' || std::strlen(p + 1) != 6 || std::strstr(p, kTempMark))
        return 0;
    for (const char* c = p + 1; *c; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c)))
            return 0;
    }
    return pid_t(pid);
}

bool processGone(pid_t pid) {
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The first write of the process into a folder removes the temporary files that killed
// writes left there, whether the folder is the program's or the user's.
void sweepFolderOnce(const QByteArray& folder) {
    static QSet<QByteArray> swept;
    if (swept.contains(folder))
        return;
    swept.insert(folder);
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        const pid_t pid = tempWriter(e->d_name);
        if (pid > 0 && processGone(pid))
            ::unlinkat(::dirfd(dir), e->d_name, 0);
    }
    ::closedir(dir);
}

// Creates the temporary file ".<fileName>.pendova-<pid>-XXXXXX" in `folder`, its name in
// `name`; returns its descriptor, or -1 with errno set.
int createTemp(const QByteArray& folder, const QString& fileName, QByteArray& name) {
    name = folder + "/." + QFile::encodeName(fileName) + kTempMark +
           QByteArray::number(qint64(::getpid())) + "-XXXXXX";
    return ::mkostemp(name.data(), O_CLOEXEC);
}

// The files set aside to be removed on Qt's pool, counted until their unlink is done.
struct Removals {
    std::mutex mutex;
    std::condition_variable done;
    int pending = 0;
};

Removals& removals() {
    static Removals r;
    return r;
}

} // namespace

AtomicFile::AtomicFile(const QString& target) : target_(target) {}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::fail(int error) {
    if (!failed_) {
        failed_ = true;
        error_ = reason(error);
    }
    return false;
}

void AtomicFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.isEmpty()) {
        ::unlink(temp_.constData());
        temp_.clear();
    }
    buffer_.clear();
}

bool AtomicFile::open() {
    discard();
    failed_ = false;
    error_.clear();
    const QFileInfo info(target_);
    if (info.isDir()) {
        error_ = QStringLiteral("è una cartella");
        return false;
    }
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    sweepFolderOnce(folder);
    QByteArray pattern;
    const int fd = createTemp(folder, info.fileName(), pattern);
    if (fd < 0) {
        error_ = reason(errno);
        return false;
    }
    fd_ = fd;
    temp_ = pattern;
    return true;
}

bool AtomicFile::write(const QByteArray& bytes) {
    return write(bytes.constData(), bytes.size());
}

bool AtomicFile::write(const char* data, qint64 size) {
    if (fd_ < 0)
        return fail(EBADF);
    if (failed_)
        return false;
    if (buffer_.size() + size < kBufferSize) {
        buffer_.append(data, size);
        return true;
    }
    // Large pieces go straight to the file, without a copy through the buffer.
    if (!flushBuffer())
        return false;
    const int error = writeAll(fd_, data, size);
    return error == 0 || fail(error);
}

bool AtomicFile::writeAt(qint64 offset, const char* data, qint64 size) {
    if (fd_ < 0)
        return fail(EBADF);
    if (!flushBuffer())
        return false;
    while (size > 0) {
        const ssize_t n = ::pwrite(fd_, data, size_t(size), off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (n == 0)
            return fail(ENOSPC);
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

bool AtomicFile::flushBuffer() {
    if (failed_)
        return false;
    if (buffer_.isEmpty())
        return true;
    const int error = writeAll(fd_, buffer_.constData(), buffer_.size());
    buffer_.clear();
    return error == 0 || fail(error);
}

void AtomicFile::setPermissions(QFileDevice::Permissions permissions) {
    permissions_ = permissions;
    permissionsSet_ = true;
}

bool AtomicFile::commit() {
    if (fd_ < 0) {
        if (!failed_)
            error_ = reason(EBADF);
        return false;
    }
    flushBuffer();
    if (!failed_) {
        // The file keeps the old target's permissions, as an edited file does.
        struct stat st;
        mode_t mode;
        if (permissionsSet_)
            mode = modeOf(permissions_);
        else if (::stat(QFile::encodeName(target_).constData(), &st) == 0)
            mode = st.st_mode & 07777;
        else
            mode = defaultMode();
        ::fchmod(fd_, mode);
    }
    if (!failed_ && !workFile_) {
        const bool simulated = fault().stage == WriteFault::Stage::Sync;
        if (simulated || ::fdatasync(fd_) != 0) {
            const int error = simulated ? EIO : errno;
            // A file system that cannot synchronise files has nothing to lose here.
            if (simulated || (error != EINVAL && error != ENOTSUP))
                fail(error);
        }
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR)
        fail(errno);
    else if (!failed_ && fault().stage == WriteFault::Stage::Close)
        fail(ENOSPC);
    if (!failed_ && std::rename(temp_.constData(), QFile::encodeName(target_).constData()) != 0)
        fail(errno);
    if (failed_) {
        discard();
        return false;
    }
    // The rename is atomic: after a crash the folder holds the old file or the new one, and
    // either is whole, since the new one reached the disk before it was renamed.
    temp_.clear();
    return true;
}

void AtomicFile::cancel() {
    discard();
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error,
                         bool workFile) {
    AtomicFile file(path);
    file.setWorkFile(workFile);
    const bool ok = file.open() && file.write(bytes) && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

bool RemoveFileLater(const QString& path) {
    const QFileInfo info(path);
    const QByteArray from = QFile::encodeName(path);
    // The temporary name is made unique by creating it; the rename then takes its place.
    QByteArray aside;
    const int fd = createTemp(QFile::encodeName(info.absolutePath()), info.fileName(), aside);
    if (fd >= 0)
        ::close(fd);
    if (fd < 0 || ::rename(from.constData(), aside.constData()) != 0) {
        if (fd >= 0)
            ::unlink(aside.constData());
        return ::unlink(from.constData()) == 0;
    }
    // Waited for before the application object goes, as the files it set aside are its own.
    static const bool waitedAtExit = (qAddPostRoutine(WaitForFilesRemovedLater), true);
    Q_UNUSED(waitedAtExit);
    Removals& r = removals();
    {
        const std::lock_guard lock(r.mutex);
        ++r.pending;
    }
    QThreadPool::globalInstance()->start([aside, &r] {
        ::unlink(aside.constData());
        const std::lock_guard lock(r.mutex);
        if (--r.pending == 0)
            r.done.notify_all();
    });
    return true;
}

void WaitForFilesRemovedLater() {
    Removals& r = removals();
    std::unique_lock lock(r.mutex);
    r.done.wait(lock, [&r] { return r.pending == 0; });
}

void SimulateWriteFault(const WriteFault& f) {
    fault() = f;
}

bool IsLeftoverTempFile(const QString& fileName) {
    if (tempWriter(QFile::encodeName(fileName).constData()) > 0)
        return true;
    static const QRegularExpression pattern(
        QStringLiteral(
            "^(?:.+\\.(?:ini|pdv|dbf|dbt|cpg|new|bmp|emf|vrd|txt|csv|bak)\\.[A-Za-z0-9]{6}"
            "|\\.copia-[A-Za-z0-9]{6}"
            "|.+\\.new)$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(fileName).hasMatch();
}

int RemoveLeftoverTempFiles(const QString& folder) {
    int removed = 0;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& f : entries) {
        if (IsLeftoverTempFile(f.fileName()) && QFile::remove(f.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace pdv::base
