#pragma once

#include <QApplication>
#include <QString>
#include <memory>

namespace benchdata {

// Copies the folder `from` into `to`, sub-folders and hidden files included.
bool CopyTree(const QString& from, const QString& to);

// In a child process of a benchmark: the program started on the program folder `folder` as a
// user starts it, the splash's pause left out, until its main window shows the default project
// with the map drawn. The application lives as long as what is returned.
std::unique_ptr<QApplication> StartProgram(int& argc, char** argv, const QString& folder);

// The CPU this process has spent, every thread, in milliseconds.
double ProcessCpuMs();

} // namespace benchdata
