#pragma once

#include <QString>
#include <QStringList>

#include "platform/base/AtomicFile.h"

namespace pdvtest {

// While it lives, the program's file writes meet a full disk (or the failure given).
class FailingWrites {
public:
    explicit FailingWrites(pdv::base::WriteFault::Stage stage = pdv::base::WriteFault::Stage::Write,
                           qint64 freeBytes = 0);
    ~FailingWrites();
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;
};

// The kernel's own refusal to let a file grow, which is what a full disk does to a write,
// without a full disk: while the object lives, a write that would make any file of this
// process longer than `bytes` fails (EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    quint64 previous_ = 0;
    void (*previousSignal_)(int) = nullptr;
};

// The failures a writer must survive, each with a readable name for test output.
struct WriteFailureCase {
    const char* name;
    pdv::base::WriteFault::Stage stage;
    qint64 freeBytes;
};
// A full disk at the first byte and in the middle of the file, a failed flush to disk and a
// failed close.
const QList<WriteFailureCase>& WriteFailureCases();

// The names of the files of a folder (hidden ones included), sorted.
QStringList FilesIn(const QString& folder);

} // namespace pdvtest
