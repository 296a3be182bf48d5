#include <QDate>
#include <QDir>
#include <QFile>
#include <cstring>
#include <gtest/gtest.h>

#include "platform/data/Database.h"
#include "platform/data/DbfHeader.h"
#include "platform/data/DbfTable.h"
#include "platform/base/AppError.h"
#include "support/DbfFixtures.h"
#include "support/ErrorOf.h"
#include "support/TempProgramFolder.h"

using dbftest::FileBytes;
using pdv::AppError;
using pdv::data::Database;
using pdv::data::FieldType;
using pdvtest::errorOf;

namespace {

TEST(DbfCodePages, TextKeepsTheCodePageOfItsFile) {
    pdvtest::TempProgramFolder folder;
    const QList<dbftest::Field> fields = {{"NOME", 'C', 20}, {"N", 'N', 3}};
    const QList<QStringList> rows = {{"Città", "1"}, {"Perché € 5", "2"}};
    dbftest::MakeDbf(folder.file("utf.dbf"), fields, rows, "UTF-8");
    dbftest::MakeDbf(folder.file("nocpg.dbf"), fields, rows, QString()); // CP1252 bytes, no .cpg
    ASSERT_FALSE(QFile::exists(folder.file("nocpg.cpg")));
    ASSERT_TRUE(FileBytes(folder.file("nocpg.dbf")).contains("Citt\xE0"));

    auto db = Database::open(folder.path(), "dBase IV");
    for (const char* table : {"utf", "nocpg"}) {
        auto rs = db->openRecordset(
            QStringLiteral("SELECT NOME FROM %1 WHERE NOME LIKE 'CITTÀ' OR N = 2").arg(table));
        ASSERT_EQ(rs.recordCount(), 2) << table;
        EXPECT_EQ(rs.text(0), "Città") << table;
        rs.moveNext();
        EXPECT_EQ(rs.text(0), "Perché € 5") << table;
        EXPECT_EQ(db->execute(QStringLiteral("UPDATE %1 SET NOME = NOME || ' è'").arg(table)), 2);
    }
    EXPECT_TRUE(FileBytes(folder.file("utf.dbf")).contains("Citt\xC3\xA0 \xC3\xA8"));
    EXPECT_EQ(FileBytes(folder.file("utf.cpg")).trimmed(), "UTF-8");
    EXPECT_TRUE(FileBytes(folder.file("nocpg.dbf")).contains("Perch\xE9 \x80 5 \xE8"));
    EXPECT_EQ(FileBytes(folder.file("nocpg.cpg")).trimmed(), "CP1252");
    EXPECT_EQ(dbftest::ReadDbf(folder.file("nocpg.dbf")).rows[0][0], "Città è");
}

TEST(DbfMemo, MemoFieldsAreReadFromTheirDbtFile) {
    pdvtest::TempProgramFolder folder;
    dbftest::MakeDbf(folder.file("note.dbf"), {{"NOME", 'C', 10}, {"TESTO", 'C', 10}},
                     {{"uno", "1"}, {"due", ""}}, QString());
    QByteArray dbf = FileBytes(folder.file("note.dbf"));
    dbf[32 + 32 + 11] = 'M';
    dbf[0] = char(0x83);
    dbftest::WriteBytes(folder.file("note.dbf"), dbf);

    auto db = Database::open(folder.path(), "dBase III");
    EXPECT_EQ(errorOf([&] { db->openRecordset("SELECT * FROM note"); }), pdv::err::DbIndexNotFound);

    QByteArray dbt(512, '\0');
    dbt[0] = 2;
    dbt += QByteArray("Un testo lungo, con l'accento: perch\xE9.") + "\x1A\x1A";
    dbftest::WriteBytes(folder.file("NOTE.DBT"), dbt);
    auto rs = db->openRecordset("SELECT * FROM note");
    EXPECT_EQ(rs.field(1).type, FieldType::Memo);
    EXPECT_EQ(rs.text("TESTO"), "Un testo lungo, con l'accento: perché.");
    rs.moveNext();
    EXPECT_TRUE(rs.value("TESTO").isNull());
}


TEST(DbfValues, FieldTextsAreReadAsOtherProgramsReadThem) {
    pdvtest::TempProgramFolder folder;
    const QList<dbftest::Field> fields = {
        {"T", 'C', 6}, {"N", 'N', 5}, {"R", 'N', 7, 2}, {"D", 'D', 8}, {"L", 'L', 1}};
    dbftest::WriteBytes(
        folder.file("forme.dbf"),
        dbftest::RawDbf(fields, {QByteArray("  ab   ") + "   12" + "   3.5 " + "20200317" + "T",
                        ' ' + QByteArray("a\0zzzz", 6) + "*****" + "       " + "00000000" + "?",
                        QByteArray("*gone  ") + "    1" + "      1" + "20000101" + "F",
                        QByteArray("       ") + "+7   " + "  -1.25" + "        " + "n",
                        QByteArray(" x\xE8    ") + "12.9 " + "  1e2  " + "19991399" + "s"}));
    auto db = Database::open(folder.path(), "dBase IV");
    const std::vector<QVariantList> expected = {
        {1, "ab", 12, 3.5, QDate(2020, 3, 17), -1},
        {2, "a", QVariant(), QVariant(), QVariant(), QVariant()},
        {4, QVariant(), 7, -1.25, QVariant(), 0},
        {5, QString::fromUtf8("xè"), 12, 100.0, QVariant(), -1}};
    EXPECT_EQ(db->openRecordset("SELECT rowid, T, N, R, D, L FROM forme").rows(), expected);

    // Written back, a value made missing is stars for a number and zeros for a date, as other
    // programs write them; a value no statement changed stays as it was, and a table without
    // shapes drops its deleted record.
    EXPECT_EQ(db->execute("UPDATE forme SET T = 'b', N = NULL, R = NULL, D = NULL, L = NULL "
                          "WHERE rowid = 1"),
              1);
    const dbftest::Table back = dbftest::ReadDbf(folder.file("forme.dbf"));
    EXPECT_EQ(back.deleted, (QList<bool>{false, false, false, false}));
    const QByteArray bytes = FileBytes(folder.file("forme.dbf"));
    const qsizetype first = 32 * 6 + 1;
    EXPECT_EQ(bytes.mid(first, 28),
              QByteArray(" b     ") + "*****" + "*******" + "00000000" + " ");
    EXPECT_EQ(bytes.mid(first + 28, 28),
              ' ' + QByteArray("a\0zzzz", 6) + "*****" + "       " + "00000000" + "?");
    EXPECT_EQ(back.rows[0], (QStringList{"b", "", "", "", ""}));
}

TEST(DbfCodePages, TheHeaderNamesTheCodePageForProgramsThatReadNoCpg) {
    for (const char* page : {"CP1252", "CP850", "CP437", "CP1250", "CP866"}) {
        const QByteArray header =
            pdv::data::DbfHeaderBytes({{"NOME", 'C', 10, 0}}, 0, page, "t.dbf");
        EXPECT_EQ(pdv::data::EncodingOfLanguageDriver(quint8(header[29])), page);
    }
    EXPECT_EQ(pdv::data::DbfHeaderBytes({{"NOME", 'C', 10, 0}}, 0, "UTF-8", "t.dbf")[29], '\0');
}

TEST(DbfFiles, RewriteKeepsPermissionsAndLeavesNoTemporaryFiles) {
    pdvtest::TempProgramFolder folder;
    dbftest::MakeDbf(folder.file("t.dbf"), {{"A", 'C', 5}}, {{"x"}});
    QFile(folder.file("t.dbf"))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    auto db = Database::open(folder.path(), "dBase IV");
    EXPECT_EQ(db->execute("UPDATE t SET A = 'y'"), 1);
    EXPECT_EQ(QFile(folder.file("t.dbf")).permissions() &
                  (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                   QFile::ReadOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"t.cpg", "t.dbf"}));
}

} // namespace
