#include "support/TempProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "platform/base/AppPath.h"

namespace pdvtest {

bool CopyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    bool ok = true;
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir src(from);
    while (it.hasNext()) {
        const QString p = it.next();
        const QString target = to + '/' + src.relativeFilePath(p);
        if (QFileInfo(p).isDir())
            ok = QDir().mkpath(target) && ok;
        else {
            // QFile::copy syncs every file to disk, which makes a copy of data/ take most of
            // a second; a test folder needs no such care.
            std::error_code error;
            std::filesystem::copy_file(QFile::encodeName(p).toStdString(),
                                       QFile::encodeName(target).toStdString(),
                                       std::filesystem::copy_options::overwrite_existing, error);
            ok = !error && ok;
            QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                         QFile::ReadOther);
        }
    }
    return ok;
}

TempProgramFolder::TempProgramFolder() {
    pdv::SetAppPathForTests(dir_.path());
}

TempProgramFolder::TempProgramFolder(const QString& copyFrom) {
    CopyTree(copyFrom, dir_.path());
    pdv::SetAppPathForTests(dir_.path());
}

TempProgramFolder::~TempProgramFolder() {
    pdv::SetAppPathForTests(QString());
}

QString FixturePath(const QString& relative) {
    return QStringLiteral(PENDOVA_FIXTURES_DIR) + '/' + relative;
}

} // namespace pdvtest
