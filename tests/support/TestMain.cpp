#include <QApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/AccessFile.h"
#include "platform/base/AppPath.h"
#include "support/CoreApplication.h"
#include "support/ScriptedDialogs.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The program folders of tests are copies of data trees; the reader of Access files is
    // the one the build put beside the program.
    pdv::data::SetAccessReaderForTests(QStringLiteral(PENDOVA_PROGRAM_DIR "/pendova-mdb"));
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
