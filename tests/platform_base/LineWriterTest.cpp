#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/base/AppError.h"
#include "platform/base/LineWriter.h"
#include "platform/base/ProfileFile.h"
#include "support/TempProgramFolder.h"
#include "support/WriteFaults.h"

using namespace pdv::base;

namespace {

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

long errorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const pdv::AppError& e) {
        return e.number();
    }
    return 0;
}

class RewriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(folder.file("Supporto"));
        WriteTextLines(ini, {"[COMUNI]", "LABEL=*", "VISIBILE=1"});
        old = readBytes(ini);
    }
    QStringList filesInSupporto() const {
        return QDir(folder.file("Supporto"))
            .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    pdvtest::TempProgramFolder folder;
    QString ini = folder.file("Supporto/comuni.ini");
    QByteArray old;
};

} // namespace

TEST(LineWriter, NamesTheNewFileBesideTheOld) {
    EXPECT_EQ(NewFilePath("/a/Supporto/cmont_05.ini"), "/a/Supporto/cmont_05.new");
    EXPECT_EQ(NewFilePath("/a/b.c/noext"), "/a/b.c/noext.new");
}

TEST(LineWriter, UncommittedWriterLeavesTheOldFile) {
    pdvtest::TempProgramFolder folder;
    const QString path = folder.file("x.ini");
    WriteTextLines(path, {"[X]", "A=1"});
    {
        LineWriter w(path);
        w.writeLine("[X]");
    }
    EXPECT_EQ(readBytes(path), QByteArray("[X]\r\nA=1\r\n"));
    EXPECT_EQ(errorNumberOf([&] { LineWriter w(folder.file("nodir/x.ini")); }),
              pdv::err::PathNotFound);
}

TEST_F(RewriteTest, ReplacesTheFileAndLeavesNoNewFile) {
    bool ranBeforeReplace = false;
    RewriteViaNewFile(
        folder.file("SUPPORTO/COMUNI.INI"), // the existing file is found whatever the case
        [](LineWriter& w) {
            w.writeLines({"[COMUNI]", "LABEL=Arial^0^7500^255^LABEL^"});
        },
        [&] {
            ranBeforeReplace = true;
            EXPECT_EQ(readBytes(ini), old); // the old file stands until the replace
        });
    EXPECT_TRUE(ranBeforeReplace);
    EXPECT_EQ(readBytes(ini), QByteArray("[COMUNI]\r\nLABEL=Arial^0^7500^255^LABEL^\r\n"));
    EXPECT_EQ(filesInSupporto(), QStringList({"comuni.ini"}));
}

TEST_F(RewriteTest, FailedWriteKeepsTheOldFile) {
    // A folder in the way of the ".new" file makes its creation fail.
    QDir().mkpath(folder.file("Supporto/comuni.new"));
    const long number = errorNumberOf(
        [&] { RewriteViaNewFile(ini, [](LineWriter& w) { w.writeLine("[COMUNI]"); }); });
    EXPECT_NE(number, 0);
    EXPECT_EQ(readBytes(ini), old);
}

TEST_F(RewriteTest, ErrorWhileWritingKeepsTheOldFileAndLeavesNoNewFile) {
    EXPECT_THROW(RewriteViaNewFile(ini,
                                   [](LineWriter& w) {
                                       w.writeLine("[COMUNI]");
                                       throw pdv::AppError(pdv::err::DbTableLocked, "bloccato");
                                   }),
                 pdv::AppError);
    EXPECT_EQ(readBytes(ini), old);
    EXPECT_EQ(filesInSupporto(), QStringList({"comuni.ini"}));

    EXPECT_THROW(RewriteViaNewFile(
                     ini, [](LineWriter& w) { w.writeLine("[COMUNI]"); },
                     [] { throw std::runtime_error("interrotto"); }),
                 std::runtime_error);
    EXPECT_EQ(readBytes(ini), old);
    EXPECT_EQ(filesInSupporto(), QStringList({"comuni.ini"}));
}

TEST_F(RewriteTest, MissingFileIsAnErrorAndNothingIsWritten) {
    EXPECT_EQ(errorNumberOf([&] {
                  RewriteViaNewFile(folder.file("Supporto/regioni.ini"),
                                    [](LineWriter& w) { w.writeLine("[REGIONI]"); });
              }),
              pdv::err::FileNotFound);
    EXPECT_EQ(filesInSupporto(), QStringList({"comuni.ini"}));
}

TEST_F(RewriteTest, AFullDiskIsToldInItalianOnTheFileTheUserKnows) {
    QString message;
    {
        pdvtest::FailingWrites full;
        try {
            RewriteViaNewFile(ini, [](LineWriter& w) { w.writeLine("[COMUNI]"); });
        } catch (const pdv::AppError& e) {
            message = e.description();
        }
    }
    EXPECT_TRUE(message.contains(ini)) << message.toStdString();
    EXPECT_FALSE(message.contains("comuni.new")) << message.toStdString();
    EXPECT_TRUE(message.contains("spazio su disco esaurito")) << message.toStdString();
    EXPECT_EQ(readBytes(ini), old);
    EXPECT_EQ(filesInSupporto(), QStringList({"comuni.ini"}));
}
