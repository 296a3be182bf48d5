#include "support/FreshProgram.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTest>
#include <QTimer>
#include <ctime>

#include "app/Main.h"
#include "app/frmBanner.h"
#include "app/frmMain.h"
#include "platform/base/AppPath.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "services/DatabaseAppoggio.h"
#include "services/Legenda.h"
#include "services/Utility.h"

namespace benchdata {

bool CopyTree(const QString& fromPath, const QString& to, const QStringList& leaveOut) {
    const QString from = QDir::cleanPath(fromPath);
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(from.size() + 1);
        if (leaveOut.contains(relative.section(QLatin1Char('/'), 0, 0)))
            continue;
        const QString target = to + QLatin1Char('/') + relative;
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else if (!QFile::copy(path, target))
            return false;
    }
    return true;
}

std::unique_ptr<QApplication> StartProgram(int& argc, char** argv, const QString& folder) {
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

namespace {

// A line "Name:   1234 kB" of /proc/self/status, in bytes.
qint64 statusBytes(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

} // namespace

qint64 ResidentBytes() {
    return statusBytes("VmRSS");
}

qint64 PeakResidentBytes() {
    return statusBytes("VmHWM");
}

bool ResetPeakMemory() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1 && refs.flush() &&
           PeakResidentBytes() > 0;
}

bool MakeComuniActive(class pdv::frmMain& main) {
    pdv::legend::LegendControl& legend = *main.MapLegend1;
    for (int i = 0; i < legend.entryCount(); ++i) {
        if (pdv::NomeTemaOriginale(legend.EntryCaption(i), pdv::DatabaseAppoggio::Percorso())
                .compare(QLatin1String("comuni"), Qt::CaseInsensitive) != 0)
            continue;
        if (!legend.EntryVisible(i))
            QTest::mouseClick(legend.viewport(), Qt::LeftButton, {},
                              legend.checkBoxRect(i).center());
        QTest::mouseClick(legend.viewport(), Qt::LeftButton, {}, legend.captionRect(i).center());
        return pdv::Legenda::get().TemaAttivo.compare(QLatin1String("comuni"),
                                                      Qt::CaseInsensitive) == 0 &&
               main.MapMain->Layers(QStringLiteral("comuni")).Visible();
    }
    return false;
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    // A tick wakes the wait when nothing else does; the loop sleeps in between rather than
    // spinning, so that the CPU it measures is the program's.
    QTimer tick;
    tick.start(5);
    QElapsedTimer wall;
    wall.start();
    while (!done()) {
        if (wall.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void Settle(int quietMs) {
    QElapsedTimer wall;
    wall.start();
    QElapsedTimer window;
    window.start();
    double before = ProcessCpuMs();
    // Quiet: a window of quietMs in which the process spent under a twentieth of it.
    WaitFor(
        [&] {
            if (window.elapsed() < quietMs)
                return false;
            const double now = ProcessCpuMs();
            if (now - before < quietMs / 20.0)
                return true;
            before = now;
            window.restart();
            return false;
        },
        5000);
}

bool WaitShown(const std::function<QWidget*()>& shown) {
    QWidget* window = nullptr;
    if (!WaitFor(
            [&] {
                window = shown();
                return window && window->isVisible();
            },
            10000))
        return false;
    window->repaint();
    QCoreApplication::processEvents();
    return true;
}

} // namespace benchdata
