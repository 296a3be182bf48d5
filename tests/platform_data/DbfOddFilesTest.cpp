#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "platform/data/CodePage.h"
#include "platform/data/Database.h"
#include "platform/data/DbfColumns.h"
#include "platform/data/DbfFile.h"
#include "platform/data/DbfHeader.h"
#include "platform/data/DbfTable.h"
#include "platform/base/AtomicFile.h"
#include "support/DbfFixtures.h"
#include "support/ErrorOf.h"
#include "support/TempProgramFolder.h"

// dBase files as other programs and damaged copies leave them.
using dbftest::FileBytes;
using pdv::data::Database;
using pdv::data::FieldType;

namespace {


std::string decodedUtf8(const QByteArray& bytes) {
    std::string out;
    pdv::data::DecodeToUtf8(pdv::data::CodePage::Utf8, bytes.constData(), int(bytes.size()), out);
    return out;
}

TEST(DbfMemo, ABlockNumberPastTheMemoFileReadsAsNullAndIsCounted) {
    pdvtest::TempProgramFolder folder;
    // A dBase IV table with a memo field; the .dbt says its blocks are 0xFFFF bytes.
    dbftest::WriteBytes(
        folder.file("note.dbf"),
        dbftest::RawDbf({{"NOME", 'C', 4}, {"TESTO", 'M', 15}},
               {QByteArray(" uno ") + "              1", QByteArray(" due ") + "211109453807617",
                QByteArray(" tre ") + "     4294967297"},
               char(0x8B)));
    QByteArray dbt(0x1FFFE, '\0');
    dbt[20] = char(0xFF);
    dbt[21] = char(0xFF);
    const QByteArray text = "Un testo";
    dbt.replace(0xFFFF, 8, QByteArray("\xFF\xFF\x08\x00", 4) + QByteArray("\x10\x00\x00\x00", 4));
    dbt.replace(0xFFFF + 8, text.size(), text);
    dbftest::WriteBytes(folder.file("note.dbt"), dbt);

    EXPECT_TRUE(pdv::data::ReadMemo(dbt, 211109453807617).isEmpty());
    EXPECT_FALSE(pdv::data::MemoInFile(dbt, 211109453807617));
    auto db = Database::open(folder.path(), "dBase IV");
    auto rs = db->openRecordset("SELECT NOME, TESTO FROM note");
    const std::vector<QVariantList> expected = {
        {"uno", "Un testo"}, {"due", QVariant()}, {"tre", QVariant()}};
    EXPECT_EQ(rs.rows(), expected);
    const QList<pdv::data::DbfNullValues> nulls =
        pdv::data::DbfValuesReadAsNull(folder.file("note.dbf"));
    ASSERT_EQ(nulls.size(), 1);
    EXPECT_EQ(nulls[0].field, "TESTO");
    EXPECT_EQ(nulls[0].count, 2);
}

TEST(DbfCodePages, AnInvalidUtf8ByteBecomesOneReplacementAndTheNextIsReadAfresh) {
    struct Case {
        QByteArray bytes;
        std::string text;
    };
    const Case cases[] = {
        {"Forl\xEC-Cesena", "Forl\xEF\xBF\xBD-Cesena"},
        {"Stra\xDF" "e M\xFCller", "Stra\xEF\xBF\xBD" "e M\xEF\xBF\xBDller"},
        {"Citt\xC3", "Citt\xEF\xBF\xBD"},                 // cut at the field's end
        {"\xE2\x82" "A", "\xEF\xBF\xBD\xEF\xBF\xBD" "A"}, // cut before an ASCII letter
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},         // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // surrogate
        {"Citt\xC3\xA0 \xE2\x82\xAC \xF0\x9F\x97\xBA", "Citt\xC3\xA0 \xE2\x82\xAC \xF0\x9F\x97\xBA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodedUtf8(c.bytes), c.text) << c.bytes.toHex().constData();
        std::string out;
        pdv::data::EncodeFromUtf8(pdv::data::CodePage::Windows1252, c.bytes.constData(),
                                  int(c.bytes.size()), out);
        for (char ch : out)
            EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20) << c.bytes.toHex().constData();
    }

    // A CP1252 table whose .cpg wrongly says UTF-8.
    pdvtest::TempProgramFolder folder;
    dbftest::WriteBytes(folder.file("t.dbf"),
                        dbftest::RawDbf({{"NOME", 'C', 14}}, {QByteArray(" Forl\xEC-Cesena  "),
                                                     QByteArray(" Stra\xDF" "e M\xFCller ")}));
    dbftest::WriteBytes(folder.file("t.cpg"), "UTF-8");
    auto db = Database::open(folder.path(), "dBase IV");
    auto rs = db->openRecordset("SELECT NOME FROM t");
    EXPECT_EQ(rs.text(0), QString::fromUtf8("Forl\uFFFD-Cesena"));
    rs.moveNext();
    EXPECT_EQ(rs.text(0), QString::fromUtf8("Stra\uFFFDe M\uFFFDller"));
    EXPECT_EQ(db->openRecordset("SELECT NOME FROM t WHERE NOME LIKE '%Cesena'").recordCount(), 1);
}

TEST(DbfValues, WhatIsNoValueOfItsFieldReadsAsNullAndNoLongerBlocksWrites) {
    pdvtest::TempProgramFolder folder;
    const QList<dbftest::Field> fields = {
        {"C", 'C', 2}, {"D", 'D', 8}, {"R", 'N', 12, 3}, {"N", 'N', 5}, {"L", 'L', 1}};
    dbftest::WriteBytes(
        folder.file("strani.dbf"),
        dbftest::RawDbf(fields, {QByteArray(" a ") + "20230230" + "         inf" + "  abc" + "X",
                        QByteArray(" b ") + "20230115" + "       1e400" + "   -7" + "T",
                        QByteArray(" c ") + "  /  /  " + "      12.500" + "   - " + "?",
                        QByteArray(" d ") + "20240229" + "         nan" + "*****" + " "}));
    // A 6-wide date field ("230115") as a program writes a two-digit year.
    dbftest::WriteBytes(folder.file("corte.dbf"),
                        dbftest::RawDbf({{"C", 'C', 2}, {"D", 'D', 6}}, {QByteArray(" a ") + "230115"}));

    auto db = Database::open(folder.path(), "dBase IV");
    const std::vector<QVariantList> expected = {
        {"a", QVariant(), QVariant(), QVariant(), QVariant()},
        {"b", QDate(2023, 1, 15), QVariant(), -7, -1},
        {"c", QVariant(), 12.5, QVariant(), QVariant()},
        {"d", QDate(2024, 2, 29), QVariant(), QVariant(), QVariant()}};
    EXPECT_EQ(db->openRecordset("SELECT C, D, R, N, L FROM strani").rows(), expected);
    EXPECT_EQ(db->openRecordset("SELECT D FROM corte").rows(),
              std::vector<QVariantList>{{QVariant()}});

    // Every write goes through; what was read as Null stays the bytes it was.
    EXPECT_EQ(db->execute("UPDATE strani SET C = 'z' WHERE C = 'a'"), 1);
    const QByteArray written = FileBytes(folder.file("strani.dbf"));
    const qsizetype first = 32 * 6 + 1;
    EXPECT_EQ(written.mid(first, 29),
              QByteArray(" z ") + "20230230" + "         inf" + "  abc" + "X");
    EXPECT_EQ(written.mid(first + 29, 29),
              QByteArray(" b ") + "20230115" + "       1e400" + "   -7" + "T");
    EXPECT_EQ(db->execute(QStringLiteral("SELECT * INTO [%1] FROM strani")
                              .arg(folder.file("copia.dbf"))),
              4);

    const QList<pdv::data::DbfNullValues> nulls =
        pdv::data::DbfValuesReadAsNull(folder.file("corte.dbf"));
    ASSERT_EQ(nulls.size(), 1);
    EXPECT_EQ(nulls[0].field, "D");
    EXPECT_EQ(nulls[0].count, 1);
}

// The key of a join is the number at the start of a numeric field, as its text reads:
// blanks, signs, a Nul and stray letters as other programs leave them. A narrow field of
// whole numbers reads whole numbers only.
TEST(DbfValues, TheNumberAtTheStartOfAFieldIsItsValue) {
    struct Case {
        QByteArray bytes; // the field, five bytes, and as the start of a twenty-byte one
        bool read;
        double value;
        bool wideRead;
        double wideValue;
    };
    const Case cases[] = {
        {"   12", true, 12, true, 12},
        {"+12  ", true, 12, true, 12},
        {"  -0 ", true, 0, true, -0.0},
        {"12ab ", true, 12, true, 12},
        {"00042", true, 42, true, 42},
        {"+-5  ", true, -5, true, -5},
        {"-9999", true, -9999, true, -9999},
        {"12.75", true, 12, true, 12.75},
        {"1e3  ", true, 1, true, 1000},
        {"3 .5 ", true, 3, true, 3},
        {QByteArray(" 1\0 2", 5), true, 1, true, 1},
        {" .5  ", false, 0, true, 0.5},
        {"*****", false, 0, false, 0},
        {"   - ", false, 0, false, 0},
        {"     ", false, 0, false, 0},
        {QByteArray("\0  12", 5), false, 0, false, 0},
        {" +  3", false, 0, false, 0},
        {"--5  ", false, 0, false, 0},
        {"abc  ", false, 0, false, 0},
        {"inf  ", false, 0, false, 0},
    };
    QList<QByteArray> records;
    for (const Case& c : cases)
        records << " " + c.bytes + c.bytes + QByteArray(15, ' ');
    // Sixteen digits and more are beyond the shortcut: the text is read as a whole.
    records << " 00000" + QByteArray("12345678901234567   ");
    pdvtest::TempProgramFolder folder;
    dbftest::WriteBytes(folder.file("chiavi.dbf"),
                        dbftest::RawDbf({{"K", 'N', 5}, {"W", 'N', 20}}, records));
    const pdv::data::DbfFile file(folder.file("chiavi.dbf"));
    auto expect = [&](quint32 r, int field, bool read, double expected, const char* what) {
        double value = -1;
        EXPECT_EQ(file.number(file.record(r), field, value), read) << what << " " << field;
        if (read) {
            EXPECT_EQ(value, expected) << what << " " << field;
            EXPECT_EQ(std::signbit(value), std::signbit(expected)) << what << " " << field;
        }
    };
    for (quint32 r = 0; r < quint32(std::size(cases)); ++r) {
        expect(r, 0, cases[r].read, cases[r].value, cases[r].bytes.constData());
        expect(r, 1, cases[r].wideRead, cases[r].wideValue, cases[r].bytes.constData());
    }
    expect(quint32(std::size(cases)), 1, true, 12345678901234567.0, "seventeen digits");
}

// The readings of a field's bytes take shortcuts for the common forms; over many generated
// fields they give what the plain rules give: the text up to the first NUL without the blanks
// around it, C's reading of the leading number, and ASCII as no byte above 127.
TEST(DbfValues, TheShortcutsReadWhatThePlainRulesRead) {
    std::mt19937 random(52);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const std::string pieces[] = {" ",  " ",    "        ", std::string(1, '\0'), "7", "42",
                                  "ab", "\xe8", "."};
    for (int k = 0; k < 20000; ++k) {
        std::string field;
        const int width = 1 + pick(40);
        while (int(field.size()) < width)
            field += k % 3 == 0 ? std::string(1, " \0a\x80"[pick(4)])
                                : pieces[pick(int(std::size(pieces)))];
        field.resize(std::size_t(width));
        std::string plain = field.substr(0, std::min(field.find('\0'), field.size()));
        plain.erase(0, std::min(plain.find_first_not_of(' '), plain.size()));
        plain.erase(plain.find_last_not_of(' ') + 1);
        ASSERT_EQ(std::string(pdv::data::DbfFieldText(field.data(), width)), plain)
            << "field of " << width << " bytes, case " << k;
        const bool ascii = std::all_of(field.begin(), field.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 128; });
        ASSERT_EQ(pdv::data::IsAscii(field.data(), width), ascii) << "case " << k;
    }
    // Decimals as fields hold them, of up to 17 digits, and forms around the shortcut's edge.
    std::vector<std::string> numbers = {"0",
                                        "-0",
                                        "+0.0",
                                        "5.",
                                        "12.5.3",
                                        "1.5e3",
                                        "1e",
                                        "9.e2",
                                        "007",
                                        "-+5",
                                        "+-5",
                                        "999999999999999.9",
                                        "0.30000000000000004",
                                        "123456789012345678",
                                        "1234567890123456789",
                                        "-9223372036854775808"};
    for (int k = 0; k < 20000; ++k) {
        std::string n = pick(4) == 0 ? "-" : pick(8) == 0 ? "+" : "";
        const int digits = 1 + pick(17);
        const int point = pick(digits + 3);
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0)
                n += '.';
            n += char('0' + pick(10));
        }
        numbers.push_back(n + (pick(10) == 0 ? "x" : ""));
    }
    for (const std::string& n : numbers) {
        double real = -1;
        const char* end = nullptr;
        const char* start = n.c_str() + (n[0] == '+' ? 1 : 0); // a plus sign is passed over
        const double expected = std::strtod(start, const_cast<char**>(&end));
        const bool readable = end != start;
        ASSERT_EQ(pdv::data::ParseDbfNumber(n, real) == pdv::data::DbfParse::Read, readable) << n;
        if (readable) {
            ASSERT_EQ(std::memcmp(&real, &expected, sizeof real), 0) << n;
        }
        qint64 whole = -1;
        errno = 0;
        const long long expectedWhole = std::strtoll(start, const_cast<char**>(&end), 10);
        const bool wholeReadable = end != start && errno == 0;
        ASSERT_EQ(pdv::data::ParseDbfInteger(n, whole) == pdv::data::DbfParse::Read, wholeReadable)
            << n;
        if (wholeReadable) {
            ASSERT_EQ(whole, expectedWhole) << n;
        }
    }
}

TEST(DbfValues, TheFieldsAndCountsOfValuesReadAsNullAreTold) {
    pdvtest::TempProgramFolder folder;
    dbftest::WriteBytes(
        folder.file("t.dbf"),
        dbftest::RawDbf({{"C", 'C', 2}, {"D", 'D', 8}, {"R", 'N', 12, 3}, {"N", 'N', 5}, {"L", 'L', 1}},
               {QByteArray(" a ") + "20230230" + "         inf" + "    1" + "X",
                QByteArray("*b ") + "20230230" + "         inf" + "  abc" + "X",
                QByteArray(" c ") + "20230231" + "       1e400" + "     " + "T",
                QByteArray(" d ") + "00000000" + "            " + "*****" + "?"}));
    const QList<pdv::data::DbfNullValues> nulls =
        pdv::data::DbfValuesReadAsNull(folder.file("t.dbf"));
    ASSERT_EQ(nulls.size(), 3);
    const QList<std::pair<QString, long>> expected = {{"D", 2}, {"R", 2}, {"L", 1}};
    for (int i = 0; i < nulls.size(); ++i) {
        EXPECT_EQ(nulls[i].field, expected[i].first);
        EXPECT_EQ(nulls[i].count, expected[i].second);
    }
}

// The table window reads a table whole and then tells the values read as Null: the counts
// come from that read, or from the last count, for the file as it was read, and a file
// rewritten since is counted afresh.
TEST(DbfValues, TheCountsOfAWholeReadServeOnlyTheFileItRead) {
    pdvtest::TempProgramFolder folder;
    const QList<dbftest::Field> fields = {{"D", 'D', 8}, {"N", 'N', 5}, {"M", 'M', 10}};
    const QString path = folder.file("t.dbf");
    dbftest::WriteBytes(path,
                        dbftest::RawDbf(fields, {QByteArray(" 20230230") + "  abc" + "         1",
                                                 QByteArray("*20230231") + "  xyz" + "          ",
                                                 QByteArray(" 20230101") + "   12" + "        99"},
                                        char(0x83)));
    QByteArray dbt(1024, '\0');
    dbt[0] = char(2);
    dbt.replace(512, 4, "uno\x1A");
    dbftest::WriteBytes(folder.file("t.dbt"), dbt);
    EXPECT_FALSE(pdv::data::NullValuesOfLastRead(path));
    const QList<pdv::data::DbfNullValues> fresh = pdv::data::DbfValuesReadAsNull(path);
    auto same = [](const QList<pdv::data::DbfNullValues>& a,
                   const QList<pdv::data::DbfNullValues>& b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a[i].field != b[i].field || a[i].count != b[i].count)
                return false;
        return true;
    };
    ASSERT_EQ(fresh.size(), 3);
    // Counted once, kept for the file as it stands.
    const auto kept = pdv::data::NullValuesOfLastRead(path);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(same(*kept, fresh));

    EXPECT_EQ(pdv::data::ReadDbfRecordset(path).recordCount(), 2);
    const auto counted = pdv::data::NullValuesOfLastRead(path);
    ASSERT_TRUE(counted);
    EXPECT_TRUE(same(*counted, fresh));

    // Rewritten with other bytes: the counts of the earlier read serve no more.
    dbftest::WriteBytes(path,
                        dbftest::RawDbf(fields, {QByteArray(" 20230101") + "    1" + "          ",
                                                 QByteArray(" 20230101") + "  abc" + "          "},
                                        char(0x83)));
    EXPECT_FALSE(pdv::data::NullValuesOfLastRead(path));
    const QList<pdv::data::DbfNullValues> after = pdv::data::DbfValuesReadAsNull(path);
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0].field, "N");
    EXPECT_EQ(after[0].count, 1);
}

TEST(DbfRecordNumbers, AFieldNamedLikeTheRowNumberKeepsItsValues) {
    for (const char* name : {"ROWID", "OID", "_ROWID_", "rowid"}) {
        SCOPED_TRACE(name);
        pdvtest::TempProgramFolder folder;
        dbftest::MakeDbf(folder.file("t.dbf"), {{"CODICE", 'C', 3}, {name, 'N', 5}},
                         {{"a", "500"}, {"b", "700"}, {"c", "100"}});
        QByteArray bytes = FileBytes(folder.file("t.dbf"));
        auto db = Database::open(folder.path(), "dBase IV");
        const QString field = QString::fromLatin1(name);
        auto rs = db->openRecordset(QStringLiteral("SELECT %1 FROM t").arg(field));
        EXPECT_EQ(rs.rows(), (std::vector<QVariantList>{{500}, {700}, {100}}));
        EXPECT_EQ(db->openRecordset(QStringLiteral("SELECT CODICE FROM t WHERE %1 = 700").arg(field))
                      .rows(),
                  std::vector<QVariantList>{{"b"}});

        // A write keeps the values and the order of the records.
        EXPECT_EQ(db->execute("UPDATE t SET CODICE = 'x' WHERE CODICE = 'a'"), 1);
        EXPECT_EQ(dbftest::ReadDbf(folder.file("t.dbf")).rows,
                  (QList<QStringList>{{"x", "500"}, {"b", "700"}, {"c", "100"}}));
        EXPECT_EQ(db->execute(QStringLiteral("SELECT * INTO [%1] FROM t")
                                  .arg(folder.file("copia.dbf"))),
                  3);
        EXPECT_EQ(dbftest::ReadDbf(folder.file("copia.dbf")).rows,
                  (QList<QStringList>{{"x", "500"}, {"b", "700"}, {"c", "100"}}));
        // Through a table built from the rows (the types left to the values).
        EXPECT_EQ(db->execute(QStringLiteral("SELECT CODICE, %1 + 0 AS %1 INTO [%2] FROM t")
                                  .arg(field, folder.file("calcolo.dbf"))),
                  3);
        EXPECT_EQ(dbftest::ReadDbf(folder.file("calcolo.dbf")).rows,
                  (QList<QStringList>{{"x", "500"}, {"b", "700"}, {"c", "100"}}));
    }

    // All three together: the values stay, the records keep their order.
    pdvtest::TempProgramFolder folder;
    dbftest::MakeDbf(folder.file("t.dbf"), {{"ROWID", 'N', 5}, {"OID", 'N', 5}, {"_ROWID_", 'N', 5}},
                     {{"9", "8", "7"}, {"1", "2", "3"}});
    auto db = Database::open(folder.path(), "dBase IV");
    EXPECT_EQ(db->openRecordset("SELECT * FROM t").rows(),
              (std::vector<QVariantList>{{9, 8, 7}, {1, 2, 3}}));
    EXPECT_EQ(db->execute("UPDATE t SET OID = 0 WHERE ROWID = 1"), 1);
    EXPECT_EQ(dbftest::ReadDbf(folder.file("t.dbf")).rows,
              (QList<QStringList>{{"9", "8", "7"}, {"1", "0", "3"}}));
}

TEST(DbfRecordNumbers, ATextTableWithARowidColumnIsCopiedWithItsValues) {
    pdvtest::TempProgramFolder folder;
    QFile csv(folder.file("t.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("CODICE;ROWID\r\na;500\r\nb;700\r\nc;100\r\n");
    csv.close();
    auto text = Database::open(folder.path(), "Text;");
    EXPECT_EQ(text->openRecordset("SELECT CODICE FROM [t.csv] WHERE ROWID = 700").rows(),
              std::vector<QVariantList>{{"b"}});
    EXPECT_EQ(text->execute(QStringLiteral("SELECT CODICE, ROWID INTO [%1] FROM [t.csv]")
                                .arg(folder.file("copia.dbf"))),
              3);
    EXPECT_EQ(dbftest::ReadDbf(folder.file("copia.dbf")).rows,
              (QList<QStringList>{{"a", "500"}, {"b", "700"}, {"c", "100"}}));
}

TEST(DbfCodePages, AnExportKeepsEveryCharacter) {
    const QString mixed = QString::fromUtf8("Łódź Ελλάδα Россия 日本");
    pdvtest::TempProgramFolder folder;
    dbftest::MakeDbf(folder.file("mondo.dbf"), {{"NOME", 'C', 60}, {"N", 'N', 3}},
                     {{mixed, "1"}, {"Città", "2"}}, "UTF-8");
    dbftest::MakeDbf(folder.file("latino.dbf"), {{"NOME", 'C', 10}}, {{"Città"}}, "CP850");
    QDir().mkpath(folder.file("fuori"));
    auto db = Database::open(folder.path(), "dBase IV");

    // From a UTF-8 table: UTF-8, whatever the values.
    EXPECT_EQ(db->execute(QStringLiteral("SELECT NOME INTO [%1] FROM mondo")
                              .arg(folder.file("fuori/a.dbf"))),
              2);
    EXPECT_EQ(FileBytes(folder.file("fuori/a.cpg")).trimmed(), "UTF-8");
    EXPECT_EQ(dbftest::ReadDbf(folder.file("fuori/a.dbf")).rows,
              (QList<QStringList>{{mixed}, {"Città"}}));
    // The source's code page when it holds every value.
    EXPECT_EQ(db->execute(QStringLiteral("SELECT NOME INTO [%1] FROM latino")
                              .arg(folder.file("fuori/b.dbf"))),
              1);
    EXPECT_EQ(FileBytes(folder.file("fuori/b.cpg")).trimmed(), "CP850");
    EXPECT_EQ(dbftest::ReadDbf(folder.file("fuori/b.dbf")).rows, (QList<QStringList>{{"Città"}}));
    // Values put together by the query, into a table whose type is left to them.
    EXPECT_EQ(db->execute(QStringLiteral("SELECT NOME || '' AS NOME INTO [%1] FROM mondo")
                              .arg(folder.file("fuori/c.dbf"))),
              2);
    EXPECT_EQ(dbftest::ReadDbf(folder.file("fuori/c.dbf")).rows,
              (QList<QStringList>{{mixed}, {"Città"}}));

    // A CP1252 table given a text it cannot hold keeps its page and its bytes: the change
    // is refused.
    dbftest::MakeDbf(folder.file("ovest.dbf"), {{"NOME", 'C', 10}}, {{"Città"}});
    const QByteArray ovest = FileBytes(folder.file("ovest.dbf"));
    EXPECT_EQ(pdvtest::errorOf([&] { db->execute("UPDATE ovest SET NOME = 'Łódź'"); }),
              pdv::err::DbDataTypeMismatch);
    EXPECT_EQ(FileBytes(folder.file("ovest.cpg")).trimmed(), "CP1252");
    EXPECT_EQ(FileBytes(folder.file("ovest.dbf")), ovest);
}

TEST(DbfCodePages, TheDbfAndItsCpgChangeTogetherOrNotAtAll) {
    pdvtest::TempProgramFolder folder;
    // A table of UTF-8 texts that no .cpg names: a write gives it the .cpg that does.
    dbftest::WriteBytes(folder.file("t.dbf"),
                        dbftest::RawDbf({{"NOME", 'C', 10}},
                                        {' ' + QByteArray("Citt\xC3\xA0").leftJustified(10)}));
    const QByteArray dbf = FileBytes(folder.file("t.dbf"));
    auto db = Database::open(folder.path(), "dBase IV");
    // The disk has room for one of the two files (the new .dbf is 77 bytes, the .cpg 5):
    // the second write meets a full disk.
    pdv::base::SimulateWriteFault({pdv::base::WriteFault::Stage::Write, 79});
    EXPECT_NE(pdvtest::errorOf([&] { db->execute("UPDATE t SET NOME = 'Łódź'"); }), 0);
    pdv::base::SimulateWriteFault({});
    EXPECT_EQ(FileBytes(folder.file("t.dbf")), dbf);
    EXPECT_FALSE(QFileInfo::exists(folder.file("t.cpg")));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"t.dbf"}));

    // A new file (74 bytes): neither stays.
    pdv::base::SimulateWriteFault({pdv::base::WriteFault::Stage::Write, 76});
    EXPECT_NE(pdvtest::errorOf([&] {
                  db->execute(QStringLiteral("SELECT 'Łódź' AS NOME INTO [%1] FROM t")
                                  .arg(folder.file("nuovo.dbf")));
              }),
              0);
    pdv::base::SimulateWriteFault({});
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"t.dbf"}));
}

TEST(DbfNames, EveryNameADbaseFieldHoldsIsKept) {
    pdvtest::TempProgramFolder folder;
    const QStringList names = {"A B", "X-Y", "1ST", "[Z]", "O'K", "Q\"Q", "UNDICICARAT"};
    QList<dbftest::Field> fields;
    QByteArray record(" ");
    QStringList values;
    for (int i = 0; i < names.size(); ++i) {
        fields << dbftest::Field{names[i], 'C', 3};
        record += QByteArray::number(i).leftJustified(3, ' ');
        values << QString::number(i);
    }
    dbftest::WriteBytes(folder.file("nomi.dbf"), dbftest::RawDbf(fields, {record}));
    QDir().mkpath(folder.file("fuori"));

    auto db = Database::open(folder.path(), "dBase IV");
    QStringList read;
    for (const pdv::data::FieldDef& f : db->tableDef("nomi"))
        read << f.name;
    EXPECT_EQ(read, names);
    auto check = [&](const QString& path) {
        const dbftest::Table t = dbftest::ReadDbf(path);
        QStringList written;
        for (const dbftest::Field& f : t.fields)
            written << f.name;
        EXPECT_EQ(written, names) << path.toStdString();
        EXPECT_EQ(t.rows, QList<QStringList>{values}) << path.toStdString();
    };
    EXPECT_EQ(db->execute("UPDATE nomi SET [A B] = [A B]"), 1);
    check(folder.file("nomi.dbf"));
    EXPECT_EQ(db->execute(QStringLiteral("SELECT * INTO [%1] FROM nomi")
                              .arg(folder.file("fuori/copia.dbf"))),
              1);
    check(folder.file("fuori/copia.dbf"));
}

} // namespace
