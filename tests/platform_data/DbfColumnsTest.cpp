// The readers of a layer's table that need no query (the map's attribute table, the table
// window's whole table) read the file straight into columns or rows; they must give exactly
// what a query of the table through the engine gives.
#include <QDate>
#include <QFile>
#include <array>
#include <cstring>
#include <gtest/gtest.h>

#include "platform/data/Database.h"
#include "platform/data/DbfColumns.h"
#include "platform/data/DbfFile.h"
#include "platform/map/AttributeTable.h"
#include "platform/base/AppError.h"
#include "support/DbfFixtures.h"
#include "support/ErrorOf.h"
#include "support/TempProgramFolder.h"

using pdv::data::Database;
using pdvtest::errorOf;

namespace {

const QList<dbftest::Field> kFields = {{"NOME", 'C', 8}, {"N", 'N', 5}, {"R", 'N', 7, 2},
                                       {"BIG", 'N', 12},  {"D", 'D', 8}, {"L", 'L', 1},
                                       {"CODICE", 'C', 5}};

// Every form of value the readers meet, a deleted record between others and one at the end.
QList<QByteArray> records(const QByteArray& accented) {
    return {QByteArray("   ab    ") + "   12" + "   3.5 " + "  4000000000" + "20200317" + "T" +
                " 0012",
            QByteArray(" ") + accented + "*****" + "       " + "            " + "00000000" +
                "?" + "     ",
            QByteArray("*gone    ") + "    1" + "      1" + "           1" + "20000101" + "F" +
                "A    ",
            QByteArray(" ") + QByteArray("a\0zzzzzz", 8) + "+7   " + "  -1.25" + "   -12345678" +
                "        " + "n" + "A    ",
            QByteArray(" ") + "Z       " + "12.9 " + "  1e2  " + "         nan" + "19991399" +
                "s" + "A    ",
            QByteArray(" ") + "x       " + "   -3" + "    .50" + "        12.5" + "20230230" +
                "y" + "b    ",
            QByteArray("*last    ") + "    9" + "      9" + "           9" + "20000101" + "F" +
                "C    "};
}

struct Case {
    const char* name;
    QByteArray accented; // 8 bytes of the table's code page
    const char* cpg;     // the .cpg beside the table, or none
    char languageDriver;
    QString expected; // the accented text as the user reads it
};

class EveryReaderTest : public ::testing::TestWithParam<Case> {};

// A table of `folder` read by the engine's query ("WHERE 1" keeps the statement off the
// straight read) and straight from its file, as the table window reads it.
std::pair<pdv::data::Recordset, pdv::data::Recordset>
readTwice(const pdvtest::TempProgramFolder& folder, const QString& table) {
    auto db = Database::open(folder.path(), "dBase IV");
    return {db->openRecordset("SELECT * FROM [" + table + "] WHERE 1"),
            db->openRecordset("select * from [" + table + "]")};
}

// The table of the case in its code page, with its .cpg where it has one.
void writeTable(const pdvtest::TempProgramFolder& folder, const Case& c) {
    dbftest::WriteBytes(folder.file("forme.dbf"),
                        dbftest::RawDbf(kFields, records(c.accented), 0x03, c.languageDriver));
    if (c.cpg)
        dbftest::WriteBytes(folder.file("forme.cpg"), c.cpg);
}

TEST_P(EveryReaderTest, ReadsWhatAQueryOfTheTableGives) {
    const Case& c = GetParam();
    pdvtest::TempProgramFolder folder;
    writeTable(folder, c);

    auto db = Database::open(folder.path(), "dBase IV");
    // Through the engine's tables: "WHERE 1" keeps the statement off the straight read.
    const auto queried = db->openRecordset("SELECT rowid, * FROM forme WHERE 1");
    ASSERT_EQ(queried.recordCount(), 5);
    EXPECT_EQ(queried.rows()[1][1].toString(), c.expected);

    // The table window's whole table.
    const auto whole = db->openRecordset("select *  from [FORME]");
    EXPECT_EQ(whole.fields(), queried.fields().mid(1));
    ASSERT_EQ(whole.recordCount(), queried.recordCount());
    for (size_t r = 0; r < whole.rows().size(); ++r) {
        EXPECT_EQ(whole.rows()[r], queried.rows()[r].mid(1)) << "row " << r;
        for (int f = 0; f < whole.fieldCount(); ++f)
            EXPECT_EQ(whole.rows()[r][f].typeId(), queried.rows()[r][f + 1].typeId())
                << "row " << r << " field " << f;
    }

    // The map's attribute table: record i is shape i, a deleted record Null.
    const auto table = pdv::map::AttributeTable::load(folder.path(), "Forme");
    ASSERT_EQ(table->fields().size(), whole.fieldCount());
    EXPECT_EQ(table->recordCount(), 6); // the deleted record at the end is no record
    size_t row = 0;
    for (int record = 0; record < table->recordCount(); ++record) {
        const bool present =
            row < queried.rows().size() && queried.rows()[row][0].toInt() == record + 1;
        for (int f = 0; f < whole.fieldCount(); ++f) {
            const QVariant expected = present ? queried.rows()[row][f + 1] : QVariant();
            EXPECT_EQ(table->value(record, f), expected) << "record " << record << " field " << f;
            EXPECT_EQ(table->text(record, f),
                      pdv::map::AttributeTable::formatValue(expected))
                << "record " << record << " field " << f;
        }
        row += present;
    }
    EXPECT_TRUE(std::isnan(table->numbers(1)[1]));
    EXPECT_EQ(table->numbers(1)[3], 7);
}

// The table window's rows are made from the file's records as they are painted, sorted or
// measured: each way must give exactly what the rows made all at once hold.
// A column scanned as numbers and as text lengths gives what the rows made whole give.
void expectSameScans(const pdv::data::Recordset& got, const pdv::data::Recordset& expected,
                     int f) {
    std::vector<double> numbers, expectedNumbers;
    std::vector<char> present, expectedPresent;
    got.numbersOf(f, numbers, present);
    expected.numbersOf(f, expectedNumbers, expectedPresent);
    EXPECT_EQ(present, expectedPresent) << "field " << f;
    for (std::size_t r = 0; r < present.size(); ++r) {
        if (present[r]) {
            EXPECT_EQ(numbers[r], expectedNumbers[r]) << "row " << r << " field " << f;
        }
    }
    std::vector<qsizetype> lengths, expectedLengths;
    std::vector<char> plain, expectedPlain;
    got.textLengthsOf(f, lengths, &plain);
    expected.textLengthsOf(f, expectedLengths, &expectedPlain);
    EXPECT_EQ(lengths, expectedLengths) << "field " << f;
    EXPECT_EQ(plain, expectedPlain) << "field " << f;
}

TEST_P(EveryReaderTest, RowsMadeOneAtATimeAreTheRowsOfTheQuery) {
    const Case& c = GetParam();
    pdvtest::TempProgramFolder folder;
    writeTable(folder, c);
    const auto [queried, whole] = readTwice(folder, "FORME");
    ASSERT_EQ(whole.recordCount(), queried.recordCount());
    const long n = whole.recordCount();
    std::vector<std::size_t> reversed;
    for (long r = n - 1; r >= 0; --r)
        reversed.push_back(std::size_t(r));
    const auto sorted = whole.reordered(reversed);
    const pdv::data::Recordset expected(queried.fields(), queried.rows());
    for (int f = 0; f < whole.fieldCount(); ++f) {
        for (long r = 0; r < n; ++r) {
            for (const auto& [got, want] :
                 {std::pair{whole.at(r, f), queried.rows()[size_t(r)][f]},
                  std::pair{sorted.at(r, f), queried.rows()[reversed[size_t(r)]][f]}}) {
                EXPECT_EQ(got, want) << "row " << r << " field " << f;
                EXPECT_EQ(got.typeId(), want.typeId()) << "row " << r << " field " << f;
                if (got.typeId() == QMetaType::Double) {
                    EXPECT_EQ(std::memcmp(got.constData(), want.constData(), sizeof(double)), 0)
                        << "row " << r << " field " << f;
                }
            }
        }
        expectSameScans(whole, expected, f);
    }
    std::vector<QVariantList> backwards(queried.rows().rbegin(), queried.rows().rend());
    EXPECT_EQ(sorted.rows(), backwards);
}

// An edit in the table window changes one value of rows read on demand: every way of reading
// them gives the changed value where it was put, as rows made whole and changed would, and
// the rows before the change stay as they were.
TEST_P(EveryReaderTest, AChangedValueReadsAlikeOnEveryPath) {
    pdvtest::TempProgramFolder folder;
    writeTable(folder, GetParam());
    const auto [queried, whole] = readTwice(folder, "FORME");
    const long n = whole.recordCount();
    std::vector<std::size_t> reversed;
    for (long r = n - 1; r >= 0; --r)
        reversed.push_back(std::size_t(r));
    // Row 1 of the reversed rows is row n - 2 of the table.
    const auto changed = whole.reordered(reversed)
                             .withValue(1, 0, QString::fromUtf8("Forlì"))
                             .withValue(1, 1, 77)
                             .withValue(0, 6, QStringLiteral("B12"))
                             .withValue(1, 0, QStringLiteral("Bra"));
    std::vector<QVariantList> rows(queried.rows().rbegin(), queried.rows().rend());
    rows[1][0] = QStringLiteral("Bra");
    rows[1][1] = 77;
    rows[0][6] = QStringLiteral("B12");
    const pdv::data::Recordset expected(queried.fields(), rows);
    EXPECT_EQ(changed.rows(), rows);
    int withBytes = 0; // fields whose texts are given as bytes
    for (int f = 0; f < whole.fieldCount(); ++f) {
        for (long r = 0; r < n; ++r)
            EXPECT_EQ(changed.at(r, f), rows[size_t(r)][f]) << "row " << r << " field " << f;
        expectSameScans(changed, expected, f);
        std::vector<std::string_view> texts;
        if (changed.asciiTextsOf(f, texts)) {
            ++withBytes;
            for (long r = 0; r < n; ++r) {
                const QVariant v = rows[size_t(r)][f];
                const QString text = v.toString();
                if (v.typeId() == QMetaType::QString && text.toLatin1() == text.toUtf8()) {
                    EXPECT_EQ(QByteArray::fromStdString(std::string(texts[size_t(r)])),
                              text.toLatin1())
                        << r << " " << f;
                } else {
                    EXPECT_TRUE(texts[size_t(r)].empty()) << r << " " << f;
                }
            }
        }
    }
    EXPECT_EQ(withBytes, 2); // NOME and CODICE
    EXPECT_TRUE(changed.typedValues());
    EXPECT_FALSE(changed.withValue(2, 1, QStringLiteral("12")).typedValues());
    EXPECT_EQ(whole.rows(), queried.rows());
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, EveryReaderTest,
    ::testing::Values(Case{"cp1252", "Citt\xE0 \x80 ", "1252", 0, QString::fromUtf8("Città €")},
                      Case{"utf8", "Cit\xC3\xA0 \xC3\xA8", "UTF-8", 0,
                           QString::fromUtf8("Cità è")},
                      Case{"cp850", "Citt\x85 \x8A ", nullptr, 0x02,
                           QString::fromUtf8("Città è")}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Wide text fields are measured sixteen bytes at a time: blanks at either end, a NUL, a
// byte beyond ASCII on either side of the first sixteen, a value that fills the field.
TEST(WholeTable, MeasuresWideTextsAsTheirValuesAre) {
    const QList<QByteArray> texts = {
        "",
        QByteArray(17, ' ') + "z",
        "  lead and trail  ",
        QByteArray(20, 'a'),
        "x" + QByteArray(30, ' ') + "y",
        QByteArray(19, 'b') + QByteArray(1, '\0') + "hidden",
        QByteArray(18, 'c') + "\xE0",
        "\xE8" + QByteArray(3, 'd'),
        QByteArray(40, 'e'),
        QByteArray(16, ' ') + QByteArray(16, 'f'),
    };
    QList<QByteArray> records;
    for (const QByteArray& t : texts)
        records << " " + t + QByteArray(40 - t.size(), ' ');
    pdvtest::TempProgramFolder folder;
    dbftest::WriteBytes(folder.file("larghi.dbf"),
                        dbftest::RawDbf({{"T", 'C', 40}}, records, 0x03, 0x57));
    const auto [queried, whole] = readTwice(folder, "larghi");
    ASSERT_EQ(whole.recordCount(), texts.size());
    std::vector<qsizetype> lengths, expected;
    whole.textLengthsOf(0, lengths);
    pdv::data::Recordset(queried.fields(), queried.rows()).textLengthsOf(0, expected);
    EXPECT_EQ(lengths, expected);
    EXPECT_EQ(expected[1], 1);
    EXPECT_EQ(expected[8], 40);
}

TEST(WholeTable, FollowsTheFileAndGivesWayToTheSessionsOwnTables) {
    pdvtest::TempProgramFolder folder;
    dbftest::MakeDbf(folder.file("t.dbf"), {{"NOME", 'C', 10}}, {{"uno"}, {"due"}});
    auto db = Database::open(folder.path(), "dBase IV");
    EXPECT_EQ(db->openRecordset("select * from t").recordCount(), 2);
    EXPECT_EQ(db->execute("DELETE FROM t WHERE NOME = 'uno'"), 1);
    const auto after = db->openRecordset("SELECT * FROM [t.dbf];");
    ASSERT_EQ(after.recordCount(), 1);
    EXPECT_EQ(after.rows()[0][0], "due");
    for (const char* count : {"select count(*) from [t]", "select count(*) from t where 1"}) {
        const auto counted = db->openRecordset(count);
        EXPECT_EQ(counted.fields(), QList<pdv::data::FieldDef>({{"count(*)",
                                                                 pdv::data::FieldType::Long}}))
            << count;
        EXPECT_EQ(counted.rows(), std::vector<QVariantList>({{1}})) << count;
    }
    // Whatever reads more or less than the whole table is not taken for it.
    for (const char* sql : {"select * from t where NOME = 'x'", "select * from [t] where 0",
                            "select*from t where 0", "select * from t, t as u where 0",
                            "  SELECT  * FROM \"t\" where 0 ;", "select * from t limit 0"})
        EXPECT_EQ(db->openRecordset(sql).recordCount(), 0) << sql;
    for (const char* sql : {"  SELECT  *  FROM  [t] ; ", "select * from \"t\";", "select * from t"})
        EXPECT_EQ(db->openRecordset(sql).recordCount(), 1) << sql;
    EXPECT_EQ(db->openRecordset(" Select COUNT ( * )  from t ;").rows(),
              std::vector<QVariantList>({{1}}));

    // Another program rewrites the table.
    dbftest::MakeDbf(folder.file("t.dbf"), {{"NOME", 'C', 10}}, {{"tre"}, {"quattro"}, {"x"}});
    EXPECT_EQ(db->openRecordset("SELECT * FROM \"T\"").recordCount(), 3);

    db->execute("CREATE TEMP TABLE t (ALTRO TEXT)");
    db->execute("INSERT INTO temp.t VALUES ('solo')");
    const auto temp = db->openRecordset("select * from t");
    ASSERT_EQ(temp.recordCount(), 1);
    EXPECT_EQ(temp.field(0).name, "ALTRO");

    EXPECT_EQ(errorOf([&] { db->openRecordset("select * from manca"); }),
              errorOf([&] { db->openRecordset("select * from manca where 1"); }));
    EXPECT_EQ(errorOf([&] { pdv::map::AttributeTable::load(folder.path(), "manca"); }),
              pdv::err::DbTableNotFound);
}

TEST(WholeTable, AMemoFieldNeedsItsMemoFile) {
    pdvtest::TempProgramFolder folder;
    dbftest::WriteBytes(folder.file("note.dbf"),
                        dbftest::RawDbf({{"NOME", 'C', 4}, {"TESTO", 'M', 10}},
                                 {QByteArray(" uno ") + "         1"}));
    auto db = Database::open(folder.path(), "dBase IV");
    for (const char* sql : {"select * from note", "SELECT COUNT(*) FROM note"})
        EXPECT_EQ(errorOf([&] { db->openRecordset(sql); }), pdv::err::DbIndexNotFound) << sql;
    EXPECT_EQ(errorOf([&] { pdv::map::AttributeTable::load(folder.path(), "note"); }),
              pdv::err::DbIndexNotFound);
    QByteArray dbt(512, '\0');
    dbt[0] = 2;
    dbftest::WriteBytes(folder.file("note.dbt"), dbt + "Testo lungo\x1A\x1A");
    EXPECT_EQ(db->openRecordset("select * from note").rows()[0][1], "Testo lungo");
    EXPECT_EQ(pdv::map::AttributeTable::load(folder.path(), "note")->text(0, 1), "Testo lungo");
}

} // namespace

namespace {

QByteArray padLeft(const char* text, int width) {
    const QByteArray t(text);
    return QByteArray(width - t.size(), ' ') + t;
}

} // namespace

// The whole read takes plain numbers and ASCII texts by a short way of its own, and a field
// equal to the one above as the value above: every odd form must still read as the query
// reads it, Null counted as often as it stands, repeated or not.
TEST(WholeTable, ReadsNumbersAndTextsInEveryFormAsAQueryDoes) {
    const QList<dbftest::Field> fields = {
        {"R", 'N', 22}, {"F", 'N', 12, 4}, {"N", 'N', 9}, {"T", 'C', 12}};
    // R and F are real, N whole, T text.
    const QList<std::array<const char*, 3>> numbers = {
        {"5.", "-.5", "-0"},
        {"-0", "0.1000", "+7"},
        {"+-5", "-+5", "--5"},
        {"-+5", "-+5", "--5"},
        {"123456789012345", "12.3456", "123456789"},
        {"9007199254740993", "1.5e3", "-"},
        {"1234567890.1234567", "12.5x", "12a"},
        {"0.30000000000000004", "1.2.3", "*"},
        {"1.7976931348623157e309", "inf", "+-12"},
        {"1.7976931348623157e309", "inf", "+-12"},
        {".5", "   ", "0000000042"},
        {"00000000000000000012.5", "-0.0001", "-99999999"},
        {"1e2", "1E2", "1e2"},
    };
    const QList<QByteArray> texts = {QByteArray("  ab  \0zz   ", 12), "ab",        "ab",
                                     QByteArray("\0 x", 3) + "         ",
                                     " lead",      "lead",       "lead",
                                     "x\tx",       "\t",         "",
                                     "zzzzzzzzzzzz", "a         b", "a         b"};
    QList<QByteArray> records;
    for (int r = 0; r < numbers.size(); ++r) {
        const QByteArray text = texts[r] + QByteArray(12 - texts[r].size(), ' ');
        records << QByteArray(r == 4 ? "*" : " ") + padLeft(numbers[r][0], 22) +
                       padLeft(numbers[r][1], 12) +
                       (qstrlen(numbers[r][2]) > 9 ? QByteArray(numbers[r][2]).right(9)
                                                   : padLeft(numbers[r][2], 9)) +
                       text;
    }
    pdvtest::TempProgramFolder folder;
    const QString path = folder.file("forme.dbf");
    dbftest::WriteBytes(path, dbftest::RawDbf(fields, records));
    const QList<pdv::data::DbfNullValues> fresh = pdv::data::DbfValuesReadAsNull(path);

    auto db = Database::open(folder.path(), "dBase IV");
    const auto queried = db->openRecordset("SELECT * FROM forme WHERE 1");
    const auto whole = db->openRecordset("select * from [FORME]");
    ASSERT_EQ(whole.recordCount(), numbers.size() - 1);
    ASSERT_EQ(whole.recordCount(), queried.recordCount());
    for (size_t r = 0; r < whole.rows().size(); ++r) {
        for (int f = 0; f < whole.fieldCount(); ++f) {
            const QVariant& got = whole.rows()[r][f];
            const QVariant& expected = queried.rows()[r][f];
            EXPECT_EQ(got, expected) << "row " << r << " field " << f;
            EXPECT_EQ(got.typeId(), expected.typeId()) << "row " << r << " field " << f;
            // Not merely close: the same double, bit for bit (the sign of zero aside).
            if (got.typeId() == QMetaType::Double && got.toDouble() != 0) {
                EXPECT_EQ(std::memcmp(got.constData(), expected.constData(), sizeof(double)), 0)
                    << "row " << r << " field " << f;
            }
        }
    }

    const auto counted = pdv::data::NullValuesOfLastRead(path);
    ASSERT_TRUE(counted);
    ASSERT_EQ(counted->size(), fresh.size());
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ((*counted)[i].field, fresh[i].field);
        EXPECT_EQ((*counted)[i].count, fresh[i].count) << fresh[i].field.toStdString();
    }
}

// A layer's table read after another, larger or smaller, is read over the memory of the one
// before: each still reads its own texts and numbers, none of the other's bytes.
TEST(WholeTable, TablesReadOneAfterAnotherGiveTheirOwnValues) {
    pdvtest::TempProgramFolder folder;
    const auto table = [&](const char* name, int rows, const char* word) {
        QList<QStringList> values;
        for (int r = 0; r < rows; ++r)
            values.append({QString("%1 %2").arg(word).arg(r), QString::number(r * 3)});
        dbftest::MakeDbf(folder.file(QString(name) + ".dbf"), {{"NOME", 'C', 30}, {"N", 'N', 9}},
                         values);
    };
    table("grande", 400, "grande");
    table("piccola", 3, "piccola");
    table("altra", 300, "altra");
    for (const auto& [name, rows] :
         {std::pair{"grande", 400}, {"piccola", 3}, {"altra", 300}, {"grande", 400}}) {
        const auto read = pdv::map::AttributeTable::load(folder.path(), name);
        ASSERT_EQ(read->recordCount(), rows) << name;
        for (int r = 0; r < rows; ++r) {
            ASSERT_EQ(read->text(r, 0), QString("%1 %2").arg(name).arg(r)) << name;
            ASSERT_EQ(read->value(r, 1), r * 3) << name;
        }
    }
}
