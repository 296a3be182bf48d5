#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "platform/base/AppError.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/LineWriter.h"
#include "support/WriteFaults.h"

using namespace pdv::base;

namespace {

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(AtomicFile, AFileThatCannotGrowLeavesTheOldSettingsFileWhole) {
    // Small files are buffered whole until the close: the failure comes at the very end.
    QTemporaryDir dir;
    const QString ini = dir.filePath("comuni.ini");
    writeBytes(ini, "[COMUNI]\r\nVISIBILE=1\r\n");
    long error = 0;
    {
        pdvtest::FileSizeLimit limit(8);
        try {
            WriteTextLines(ini, {"[COMUNI]", "LABEL=*", "VISIBILE=0"});
        } catch (const pdv::AppError& e) {
            error = e.number();
        }
    }
    EXPECT_EQ(error, pdv::err::DeviceIo);
    EXPECT_EQ(readBytes(ini), "[COMUNI]\r\nVISIBILE=1\r\n");
    EXPECT_EQ(pdvtest::FilesIn(dir.path()), QStringList{"comuni.ini"});
}

TEST(AtomicFile, EveryFailureOnTheWayKeepsTheOldFileAndRemovesTheTemporaryOne) {
    const QByteArray old = "old content\r\n";
    const QByteArray big(200 * 1024, 'x'); // passes the buffer: written before the commit
    for (const auto& c : pdvtest::WriteFailureCases()) {
        for (const QByteArray& content :
             {QByteArray("new content, longer than the old\r\n"), big}) {
            SCOPED_TRACE(c.name);
            QTemporaryDir dir;
            const QString path = dir.filePath("progetto.pdv");
            writeBytes(path, old);
            QString error;
            {
                pdvtest::FailingWrites failing(c.stage, c.freeBytes);
                EXPECT_FALSE(WriteFileAtomically(path, content, &error));
            }
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(readBytes(path), old);
            EXPECT_EQ(pdvtest::FilesIn(dir.path()), QStringList{"progetto.pdv"});

            // A file that did not exist is not created half.
            const QString fresh = dir.filePath("nuovo.pdv");
            {
                pdvtest::FailingWrites failing(c.stage, c.freeBytes);
                EXPECT_FALSE(WriteFileAtomically(fresh, content));
            }
            EXPECT_FALSE(QFile::exists(fresh));
            EXPECT_EQ(pdvtest::FilesIn(dir.path()), QStringList{"progetto.pdv"});
        }
    }
}

TEST(AtomicFile, AWorkFileIsNotWaitedForOnTheDiskButStillChecked) {
    QTemporaryDir dir;
    const QString path = dir.filePath("joinmdb.dbf");
    auto write = [&](bool work) {
        AtomicFile file(path);
        file.setWorkFile(work);
        return file.open() && file.write(QByteArray("righe")) && file.commit();
    };
    {
        pdvtest::FailingWrites failing(WriteFault::Stage::Sync, 0);
        EXPECT_FALSE(write(false));
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(write(true));
    }
    EXPECT_EQ(readBytes(path), "righe");
    {
        pdvtest::FailingWrites failing(WriteFault::Stage::Write, 2);
        EXPECT_FALSE(write(true));
    }
    EXPECT_EQ(readBytes(path), "righe");
    EXPECT_EQ(pdvtest::FilesIn(dir.path()), QStringList{"joinmdb.dbf"});
}

// A new file gets the mode any program's new file gets under the umask, and the umask is as
// it was.
TEST(AtomicFile, ANewFileTakesTheModeTheUmaskLeaves) {
    QTemporaryDir dir;
    const mode_t before = ::umask(027);
    const QString path = dir.filePath("nuova.dbf");
    const bool written = WriteFileAtomically(path, QByteArray("righe"));
    const mode_t after = ::umask(before);
    ASSERT_TRUE(written);
    EXPECT_EQ(after, mode_t(027));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(0640));
}

TEST(AtomicFile, ACommittedFileTakesThePlaceOfTheOldWithItsPermissions) {
    QTemporaryDir dir;
    const QString path = dir.filePath("tabella.dbf");
    writeBytes(path, "old");
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, mode));
    const QByteArray big(200 * 1024, 'y');
    ASSERT_TRUE(WriteFileAtomically(path, big));
    EXPECT_EQ(readBytes(path), big);
    const auto ownerGroupOther = QFileDevice::Permissions(0xF0FF); // not the "user" bits
    EXPECT_EQ(QFile::permissions(path) & ownerGroupOther, mode);
    EXPECT_EQ(pdvtest::FilesIn(dir.path()), QStringList{"tabella.dbf"});

    // An abandoned file leaves nothing behind.
    {
        AtomicFile file(path);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write(QByteArray("never")));
    }
    EXPECT_EQ(readBytes(path), big);
    EXPECT_EQ(pdvtest::FilesIn(dir.path()), QStringList{"tabella.dbf"});
}

TEST(AtomicFile, TheTemporaryFilesOfInterruptedWritesAreKnownByName) {
    struct Case {
        const char* name;
        bool leftover;
    };
    const Case cases[] = {
        {".comuni.ini.pendova-4242-aB3dE9", true},
        {"comuni.ini.aB3dE9", true},
        {"progetto.pdv.Zz0000", true},
        {"comuni.dbf.qwerty", true},
        {"comuni.cpg.QWERTY", true},
        {"comuni.new", true},
        {".copia-x1Y2z3", true},
        {"TempRpt.vrd.a1b2c3", true},
        {"comuni.ini", false},
        {"comuni.dbf", false},
        {"comuni.ini.bak", false},
        {"comuni.ini.abcdefg", false},
        {"copia.dbf", false},
        {"pendova.lock", false},
        {"note.txt", false},
        {".copia-", false},
        {"new", false},
        {"comuni.ini.pendova-4242-aB3dE9", false},
        {".comuni.ini.pendova--aB3dE9", false},
        {".comuni.ini.pendova-4242-aB3dE", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLeftoverTempFile(c.name), c.leftover) << c.name;

    QTemporaryDir dir;
    for (const Case& c : cases)
        writeBytes(dir.filePath(c.name), "x");
    EXPECT_EQ(RemoveLeftoverTempFiles(dir.path()), 8);
    QStringList kept;
    for (const Case& c : cases) {
        if (!c.leftover)
            kept << c.name;
    }
    kept.sort();
    QStringList found = pdvtest::FilesIn(dir.path());
    found.sort();
    EXPECT_EQ(found, kept);
}

TEST(AtomicFile, TheFirstWriteIntoAFolderRemovesWhatKilledWritesLeftThereAndNothingElse) {
    // A process that has ended: its temporary files can only be leftovers.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const QString dead = QString::number(child);
    const QString alive = QString::number(::getpid());

    QTemporaryDir dir;
    const QStringList leftovers{".progetto.pdv.pendova-" + dead + "-aB3dE9",
                                ".altro.dbf.pendova-" + dead + "-Zz0000"};
    const QStringList kept{".progetto.pdv.pendova-" + alive + "-aB3dE9", // a write going on
                           "progetto.pdv.aB3dE9",                        // the user's own
                           "note.pendova-" + dead + "-abcdef"};
    for (const QString& name : leftovers + kept)
        writeBytes(dir.filePath(name), "x");
    ASSERT_TRUE(WriteFileAtomically(dir.filePath("progetto.pdv"), "[PDV]"));
    QStringList expected = kept;
    expected << "progetto.pdv";
    expected.sort();
    QStringList found = pdvtest::FilesIn(dir.path());
    found.sort();
    EXPECT_EQ(found, expected);
}

TEST(AtomicFile, AFileRemovedLaterLeavesItsNameFreeAtOnceAndNothingBehind) {
    QTemporaryDir dir;
    const QString backup = dir.filePath("comuni.bak.precedente");
    writeBytes(backup, QByteArray(64 * 1024, 'v'));
    ASSERT_TRUE(RemoveFileLater(backup));
    EXPECT_FALSE(QFile::exists(backup));
    // A file that takes the name at once is not the one removed.
    writeBytes(backup, "nuovo");
    EXPECT_FALSE(RemoveFileLater(dir.filePath("altro.bak"))); // there is no such file
    WaitForFilesRemovedLater();
    EXPECT_EQ(readBytes(backup), "nuovo");
    EXPECT_EQ(pdvtest::FilesIn(dir.path()), QStringList{"comuni.bak.precedente"});

    // Removed one after the other, each goes and no other file with it.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(RemoveFileLater(backup)) << i;
        writeBytes(backup, QByteArray::number(i));
    }
    WaitForFilesRemovedLater();
    EXPECT_EQ(readBytes(backup), "2");
    EXPECT_EQ(pdvtest::FilesIn(dir.path()), QStringList{"comuni.bak.precedente"});
}
