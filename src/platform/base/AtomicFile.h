#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace pdv::base {

// A file that is written whole or not at all. The bytes go to a temporary file beside the
// target (".<name>.pendova-<pid>-XXXXXX"); commit() checks every write, flushes the file to disk,
// closes it and only then renames it over the target. Whatever fails on the way, the old target
// stays byte for byte and the temporary file is removed. Every writer of the program's files goes
// through here, so that a full disk can never leave a file half written or empty.
// (Qt's QSaveFile is not used: it renames the file into place when the last buffered write
// fails at close, which turns a full disk into an emptied file.)
class AtomicFile {
public:
    explicit AtomicFile(const QString& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false (see errorString()) when it cannot be created.
    bool open();
    // Appends bytes; false once any write has failed (the failure is kept for commit()).
    bool write(const QByteArray& bytes);
    bool write(const char* data, qint64 size);
    // Writes over bytes written before, at `offset` from the start (a count in a header that
    // is known only at the end); false as write() is.
    bool writeAt(qint64 offset, const char* data, qint64 size);
    // Permissions the file gets in place of the old target's (or the default ones).
    void setPermissions(QFileDevice::Permissions permissions);
    // A work file, removed by the operation that writes it, need not reach the disk before
    // it is renamed into place: it is checked and renamed as any other, without the wait.
    void setWorkFile(bool work) { workFile_ = work; }
    // Puts the file in place. False when anything failed since open(); the target is then
    // unchanged and the temporary file gone.
    bool commit();
    // Drops what was written; the target is unchanged.
    void cancel();

    bool isOpen() const { return fd_ >= 0; }
    const QString& fileName() const { return target_; }
    QString errorString() const { return error_; }

private:
    bool flushBuffer();
    bool fail(int error);
    void discard();

    QString target_;
    QByteArray temp_; // the temporary file's name, encoded
    int fd_ = -1;
    QByteArray buffer_;
    QString error_;
    bool failed_ = false;
    bool permissionsSet_ = false;
    bool workFile_ = false;
    QFileDevice::Permissions permissions_;
};

// Replaces the whole content of `path` with `bytes` through an AtomicFile. False (with the
// reason in `error`) when the file could not be written; the old file is then unchanged.
// `workFile`: see AtomicFile::setWorkFile.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                         bool workFile = false);

// Takes the file `path` away at once and frees its blocks on another thread: a file system
// takes about a millisecond to free the blocks of a table, which nobody need wait for. The
// file is first renamed to a temporary name of this process beside it, so that its name is
// free again on return and a file given that name later is never the one removed; a
// program killed before the removal leaves a temporary file that is swept as any other.
// Where it cannot be renamed it is removed before the call returns. False when the file
// could not be taken away.
bool RemoveFileLater(const QString& path);
// Waits until every file given to RemoveFileLater() is gone.
void WaitForFilesRemovedLater();

// The test seam for failed writes: what the next writes of AtomicFile meet, as a full disk
// or a failing device would make them meet it.
struct WriteFault {
    enum class Stage {
        None,  // writes behave normally
        Write, // the disk holds `freeBytes` more bytes; a write past them fails (ENOSPC)
        Sync,  // the flush to disk fails (EIO)
        Close, // closing the file fails (ENOSPC, as delayed allocation reports it)
    };
    Stage stage = Stage::None;
    qint64 freeBytes = 0;
};
void SimulateWriteFault(const WriteFault& fault);

// The temporary files that writers leave when the program is killed in the middle of a
// write: ".<name>.pendova-<pid>-XXXXXX" of AtomicFile, "<name>.<ext>.XXXXXX" of earlier
// versions, a ".new" file of a settings rewrite, ".copia-XXXXXX" of a table copy. Removes
// those found in `folder` (not in its subfolders); returns how many were removed. Only for
// the program's own folders, which no other copy writes while this one holds the lock; in
// any other folder, the first write of a process removes the leftovers of writers that are
// gone, and nothing else.
int RemoveLeftoverTempFiles(const QString& folder);
// True when `fileName` is the name of such a leftover.
bool IsLeftoverTempFile(const QString& fileName);

} // namespace pdv::base
