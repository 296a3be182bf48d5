#include "support/WriteFaults.h"

#include <QDir>
#include <csignal>
#include <sys/resource.h>

namespace pdvtest {

FailingWrites::FailingWrites(pdv::base::WriteFault::Stage stage, qint64 freeBytes) {
    pdv::base::SimulateWriteFault({stage, freeBytes});
}

FailingWrites::~FailingWrites() {
    pdv::base::SimulateWriteFault({});
}

FileSizeLimit::FileSizeLimit(qint64 bytes) {
    previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    previous_ = limit.rlim_cur;
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(previous_);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousSignal_);
}

const QList<WriteFailureCase>& WriteFailureCases() {
    using Stage = pdv::base::WriteFault::Stage;
    static const QList<WriteFailureCase> cases = {
        {"disk full from the first byte", Stage::Write, 0},
        {"disk full after 10 bytes", Stage::Write, 10},
        {"flush to disk fails", Stage::Sync, 0},
        {"close fails", Stage::Close, 0},
    };
    return cases;
}

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace pdvtest
