#include "support/FreshProgram.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <ctime>

#include "app/Main.h"
#include "app/frmBanner.h"
#include "app/frmMain.h"
#include "platform/map/MapControl.h"
#include "platform/win/AppPath.h"
#include "platform/win/Memory.h"
#include "services/Utility.h"

namespace benchdata {

bool CopyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else if (!QFile::copy(path, target))
            return false;
    }
    return true;
}

std::unique_ptr<QApplication> StartProgram(int& argc, char** argv, const QString& folder) {
    pdv::win::KeepFreedMemory(); // as the program does at start
    auto app = std::make_unique<QApplication>(argc, argv);
    pdv::SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
    pdv::SetAppPathForTests(folder);
    pdv::frmBanner::setDelayForTests(0);
    pdv::app::SetEndProgramHandler([] {});
    pdv::Main();
    while (!(pdv::frmMainLoaded() && pdv::frmMain().isVisible()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    pdv::frmMain().MapMain->repaint(); // the map drawn, not only laid out
    return app;
}

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace benchdata
