#include "support/CoreApplication.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace pdvtest {

bool WithoutGui() {
    return qEnvironmentVariableIsSet(kCoreApplicationVariable) &&
           !qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

::testing::AssertionResult RunWithoutGui() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2")
                               .arg(QString::fromUtf8(test->test_suite_name()),
                                    QString::fromUtf8(test->name()));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kCoreApplicationVariable), QStringLiteral("1"));
    // Memory misuse in the child ends it at once instead of passing unnoticed.
    env.insert(QStringLiteral("MALLOC_CHECK_"), QStringLiteral("3"));
    env.insert(QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("165"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {filter});
    if (!child.waitForFinished(60000))
        return ::testing::AssertionFailure() << "the run without windows did not end";
    const QByteArray output = child.readAll();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return ::testing::AssertionFailure()
               << "the run without windows failed (status " << int(child.exitStatus())
               << ", code " << child.exitCode() << "):\n"
               << output.toStdString();
    if (!output.contains("[  PASSED  ] 1 test"))
        return ::testing::AssertionFailure() << "the run without windows ran no test:\n"
                                             << output.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace pdvtest
