#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

// The shipped data set is built once by tools/sampledata/build and committed; its own
// check guards it here, so that a change to data/ that breaks a rule fails CI.
TEST(SampleData, ShippedDataPassesItsCheck) {
    const QString source = QStringLiteral(PENDOVA_SOURCE_DIR);
    const QString script = source + "/tools/sampledata/check";
    ASSERT_TRUE(QFileInfo(script).isExecutable()) << script.toStdString();

    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start("/usr/bin/python3", {script, QDir(source).filePath("data")});
    ASSERT_TRUE(check.waitForStarted()) << "cannot start /usr/bin/python3";
    ASSERT_TRUE(check.waitForFinished(120000)) << "the check did not finish in time";
    const QString output = QString::fromUtf8(check.readAll());

    EXPECT_EQ(check.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(check.exitCode(), 0) << output.toStdString();
}
