#include <QFile>
#include <gtest/gtest.h>

#include "platform/base/AppError.h"
#include "platform/base/LineWriter.h"
#include "platform/base/ProfileFile.h"
#include "support/TempProgramFolder.h"

using namespace pdv::base;

namespace {

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ProfileFile, ReadsKeysWithoutRegardToCaseAndBlanks) {
    const ProfileFile ini =
        ProfileFile::parse(QStringLiteral("[CMONT_05]\r\n"
                                          "JOIN=-1^-1^-1^-1^-1^-1^\r\n"
                                          "STRUCTJOIN =*^\r\n"
                                          "  Label\t=  Arial^0^7500^255^LABEL^  \r\n"
                                          "VISIBILE=1\r\n"));
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"cmont_05", "join", "-1^-1^-1^-1^-1^-1^"},
        {"CMONT_05", "STRUCTJOIN", "*^"}, // "STRUCTJOIN =" is the same key
        {" Cmont_05 ", " structjoin ", "*^"},
        {"CMONT_05", "LABEL", "Arial^0^7500^255^LABEL^"},
        {"cmont_05", "Visibile", "1"},
        {"CMONT_05", "OUTLINE", "dflt"}, // absent
        {"COMUNI", "VISIBILE", "dflt"},  // no such section
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.value(c.section, c.key, "dflt"), QString::fromUtf8(c.value));
    }
}

TEST(ProfileFile, FirstOccurrenceWinsAndEmptyMeansAbsent) {
    const ProfileFile ini = ProfileFile::parse(QStringLiteral("[A]\n"
                                                              "K=first\n"
                                                              "k=second\n"
                                                              "EMPTY=\n"
                                                              "BLANK=   \n"
                                                              "EMPTYFIRST=\n"
                                                              "EMPTYFIRST=later\n"
                                                              "NOEQUALS\n"
                                                              "[a]\n"
                                                              "K=other section\n"
                                                              "ONLYLATER=x\n"));
    EXPECT_EQ(ini.value("A", "K"), "first");
    EXPECT_EQ(ini.value("A", "EMPTY", "d"), "d");
    EXPECT_EQ(ini.value("A", "BLANK", "d"), "d");
    EXPECT_EQ(ini.value("A", "EMPTYFIRST", "d"), "d"); // the first, empty, occurrence wins
    EXPECT_EQ(ini.value("A", "NOEQUALS", "d"), "d");
    EXPECT_EQ(ini.value("A", "ONLYLATER", "d"), "d"); // the second [a] is never read
    EXPECT_EQ(ini.sections(), QStringList({"A"}));
    EXPECT_EQ(ini.keys("a"), QStringList({"K", "EMPTY", "BLANK", "EMPTYFIRST", "NOEQUALS"}));
}

TEST(ProfileFile, ListsSectionsInFileOrderAndIgnoresLinesBeforeTheFirst) {
    const ProfileFile ini = ProfileFile::parse(QStringLiteral("orphan=1\n"
                                                              "\n"
                                                              "[PDV]\n"
                                                              "EXTENT=1^2^3^4^\n"
                                                              "[comuni]\n"
                                                              "VISIBILE=1\n"
                                                              "[ CMONT_05 ]\n"
                                                              "VISIBILE=0"));
    EXPECT_EQ(ini.sections(), QStringList({"PDV", "comuni", "CMONT_05"}));
    EXPECT_EQ(ini.keys("cmont_05"), QStringList({"VISIBILE"}));
    EXPECT_EQ(ini.value("CMONT_05", "VISIBILE"), "0"); // last line without terminator
    EXPECT_TRUE(ini.keys("missing").isEmpty());
}

TEST(ProfileFile, ReadsWholeValuesLongerThanAnyBuffer) {
    pdvtest::TempProgramFolder folder;
    QString rows;
    while (rows.size() <= 70000)
        rows += QStringLiteral("Classe à^2^0^1^255^100,5^0^50 - 100|");
    const QString path = folder.file("Supporto/comuni.ini");
    QDir().mkpath(folder.file("Supporto"));
    WriteTextLines(path, {"[comuni]", "CLASSIFICAZIONE=" + rows, "VISIBILE=1"});
    EXPECT_EQ(GetProfileString("COMUNI", "classificazione", QString(), path), rows);
    EXPECT_EQ(GetProfileString("COMUNI", "VISIBILE", QString(), path), "1");
}

TEST(ProfileFile, WritesCp1252WithCrLfAndReadsItBack) {
    pdvtest::TempProgramFolder folder;
    const QString path = folder.file("prova.ini");
    const QString text = QStringLiteral("à è é ì ò ù €");
    WriteTextLines(path, {"[PROVA]", "LABEL=" + text, "ALTRO=Ω"});
    EXPECT_EQ(readBytes(path),
              QByteArray("[PROVA]\r\nLABEL=\xE0 \xE8 \xE9 \xEC \xF2 \xF9 \x80\r\nALTRO=?\r\n"));
    EXPECT_EQ(GetProfileString("prova", "label", QString(), path), text);
    EXPECT_EQ(ReadTextLines(path), QStringList({"[PROVA]", "LABEL=" + text, "ALTRO=?"}));
}

TEST(ProfileFile, FindsFilesWhoseNameDiffersInCaseAndTreatsMissingOnesAsEmpty) {
    pdvtest::TempProgramFolder folder;
    QDir().mkpath(folder.file("Supporto"));
    writeBytes(folder.file("Supporto/cmont_05.ini"), "[CMONT_05]\nVISIBILE=1\n");
    EXPECT_EQ(GetProfileString("CMONT_05", "VISIBILE", "", folder.file("supporto/CMONT_05.ini")),
              "1");
    EXPECT_EQ(GetProfileString("X", "Y", "d", folder.file("Supporto/missing.ini")), "d");
}

TEST(ReadTextLines, SplitsAtAnyLineEndAndReportsMissingFiles) {
    pdvtest::TempProgramFolder folder;
    writeBytes(folder.file("a.txt"), "one\r\ntwo\nthree\rfour\r\n\r\nsix");
    EXPECT_EQ(ReadTextLines(folder.file("A.TXT")),
              QStringList({"one", "two", "three", "four", "", "six"}));
    writeBytes(folder.file("bom.txt"), "\xEF\xBB\xBF[PDV]\r\nA=\xC3\xA0\r\n");
    EXPECT_EQ(ReadTextLines(folder.file("bom.txt")), QStringList({"[PDV]", "A=à"}));
    EXPECT_EQ(GetProfileString("PDV", "A", "", folder.file("bom.txt")), "à");
    try {
        ReadTextLines(folder.file("none.txt"));
        FAIL() << "no error for a missing file";
    } catch (const pdv::AppError& e) {
        EXPECT_EQ(e.number(), pdv::err::FileNotFound);
    }
}
