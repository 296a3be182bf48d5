#pragma once

#include <QString>
#include <QTemporaryDir>

namespace pdvtest {

// A fresh, writable program folder for one test: AppPath() points at it while the
// object lives. It starts as a copy of a folder (a fixture tree or data/), or empty.
class TempProgramFolder {
public:
    TempProgramFolder();
    explicit TempProgramFolder(const QString& copyFrom);
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    QString path() const { return dir_.path(); }
    // Absolute path of a name under the folder ('/' separated).
    QString file(const QString& relative) const { return dir_.path() + '/' + relative; }

private:
    QTemporaryDir dir_;
};

// Copies a folder tree; returns false when something could not be copied.
bool CopyTree(const QString& from, const QString& to);

// Path of tests/fixtures/<relative>.
QString FixturePath(const QString& relative);

} // namespace pdvtest
