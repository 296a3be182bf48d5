#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace benchdata {

// Copies the folder `from` into `to`, sub-folders and hidden files included, but for the
// entries of `from` itself named in `leaveOut`.
bool CopyTree(const QString& from, const QString& to, const QStringList& leaveOut = {});

// In a child process of a benchmark: the program started on the program folder `folder` as a
// user starts it, the splash's pause left out, until its main window shows the default project
// with the map drawn. The application lives as long as what is returned.
std::unique_ptr<QApplication> StartProgram(int& argc, char** argv, const QString& folder);

// The CPU this process has spent, every thread, in milliseconds.
double ProcessCpuMs();

// Processes events, sleeping while there are none, until `done` says so (true) or `timeoutMs`
// passed (false).
bool WaitFor(const std::function<bool()>& done, int timeoutMs);

// Lets the program finish what it does after a start or a command (timers, the map's
// threads) until a spell of `quietMs` passes with no CPU spent to speak of (5 s at most).
void Settle(int quietMs);

// Processes events until `shown` gives a visible window (10 s at most), then paints it.
bool WaitShown(const std::function<QWidget*()>& shown);

} // namespace benchdata
