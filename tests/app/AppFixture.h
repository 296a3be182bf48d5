#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace pdv {
class frmMain;
}

#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"

namespace apptest {

// Lets the event loop run until `done` holds or `ms` have passed.
bool WaitFor(const std::function<bool()>& done, int ms = 5000);

// A fresh program folder copied from the shipped data, the shared state of a program that
// has just started, and the program's end counted instead of carried out.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString file(const QString& relative) const { return folder_->file(relative); }
    // Creates and loads the main window.
    class pdv::frmMain& startMain();

    std::unique_ptr<pdvtest::TempProgramFolder> folder_;
    int endRequests_ = 0;
};

} // namespace apptest
