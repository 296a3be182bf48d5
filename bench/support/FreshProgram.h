#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace pdv {
class frmMain;
}

namespace benchdata {

// Copies the folder `from` into `to`, sub-folders and hidden files included, but for the
// entries of `from` itself named in `leaveOut`.
bool CopyTree(const QString& from, const QString& to, const QStringList& leaveOut = {});

// In a child process of a benchmark: the program started on the program folder `folder` as a
// user starts it, the splash's pause left out, until its main window shows the default project
// with the map drawn. The application lives as long as what is returned.
std::unique_ptr<QApplication> StartProgram(int& argc, char** argv, const QString& folder);

// The CPU this process has spent, every thread (those that have ended too), in milliseconds.
double ProcessCpuMs();

// The memory the process holds now (VmRSS), and the most it held since ResetPeakMemory() (the
// kernel's peak, VmHWM), in bytes; 0 where the kernel does not say.
qint64 ResidentBytes();
qint64 PeakResidentBytes();
// Starts the peak over from what the process holds now, so that a start-up's peak does not
// hide what an action needs. False when the kernel cannot start it over or tell the peak.
bool ResetPeakMemory();

// Clicks the municipalities' check box on (when off) and their caption in the legend of the
// program's main window, as a user makes them the active layer. False when the program did
// not follow.
bool MakeComuniActive(class pdv::frmMain& main);

// Processes events, sleeping while there are none, until `done` says so (true) or `timeoutMs`
// passed (false).
bool WaitFor(const std::function<bool()>& done, int timeoutMs);

// Lets the program finish what it does after a start or a command (timers, the map's
// threads) until a spell of `quietMs` passes with no CPU spent to speak of (5 s at most).
void Settle(int quietMs);

// Processes events until `shown` gives a visible window (10 s at most), then paints it.
bool WaitShown(const std::function<QWidget*()>& shown);

} // namespace benchdata
