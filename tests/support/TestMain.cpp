#include <QApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/win/AppPath.h"
#include "support/CoreApplication.h"
#include "support/ScriptedDialogs.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // A test that must see a process without windows (as benchmarks and tools run) starts
    // this program again with the variable set (see pdvtest::RunWithoutGui).
    if (qEnvironmentVariableIsSet(pdvtest::kCoreApplicationVariable)) {
        QCoreApplication app(argc, argv);
        pdv::SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
        ::testing::InitGoogleMock(&argc, argv);
        return RUN_ALL_TESTS();
    }
    QApplication app(argc, argv);
    pdv::SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
    pdvtest::InstallStrictDialogHost();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
