#include <QDate>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "platform/data/Database.h"
#include "platform/data/DbfOriginal.h"
#include "platform/data/DbfTable.h"
#include "platform/data/SharedTables.h"
#include "platform/data/SqliteConnection.h"
#include "platform/base/AppError.h"
#include "support/DbfFixtures.h"
#include "support/TempProgramFolder.h"

// A table written back keeps, byte for byte, the field definitions and the values that the
// statements did not change: values the engine reads as Null because they are no value of
// their type, and values their field holds only as the file has them.

using dbftest::FileBytes;
using pdv::AppError;
using pdv::data::Database;

namespace {

const QList<dbftest::Field> kFields = {
    {"K", 'N', 3},     {"C", 'C', 4},    {"D8", 'D', 8},    {"D6", 'D', 6},    {"D10", 'D', 10},
    {"R", 'N', 12, 3}, {"W", 'N', 4, 2}, {"X", 'N', 20, 5}, {"F", 'F', 10, 2}, {"L", 'L', 1},
};

// Three records: the first holds what cannot be read (an impossible date, dates 6 and 10
// wide, "inf", "X" for yes/no) and numbers that fit as text but not as their field defines
// them ("999" in N(4,2), twenty digits in N(20,5)), with "1.5" as another program aligns it.
const QList<QList<QByteArray>> kRecords = {
    {"  1", "abcd", "20231341", "230115", "2023-01-15", "         inf", " 999",
     "12345678901234567890", "1.5       ", "X"},
    {"  2", "efgh", "19000229", "      ", "01/15/2023", "       1e400", "1.25",
     "                   7", "      2.00", "T"},
    {"  3", "ijkl", "00000000", "000000", "          ", "      12.500", "****",
     "                    ", "**********", "?"},
};

using Records = QList<QList<QByteArray>>;

QByteArray joined(const QList<QByteArray>& cells, char flag = ' ') {
    QByteArray record(1, flag);
    for (const QByteArray& c : cells)
        record += c;
    return record;
}

// The records of the file at `path` cut into fields as its header says (as OGR reads it).
Records recordsOf(const QString& path, QList<bool>* deleted = nullptr) {
    const dbftest::Table table = dbftest::ReadDbf(path);
    const QByteArray bytes = FileBytes(path);
    const int headerLength = quint8(bytes[8]) | (quint8(bytes[9]) << 8);
    int recordLength = 1;
    for (const dbftest::Field& f : table.fields)
        recordLength += f.width;
    Records records;
    for (qsizetype r = 0; r < table.deleted.size(); ++r) {
        qsizetype at = headerLength + r * recordLength + 1;
        QList<QByteArray> cells;
        for (const dbftest::Field& f : table.fields) {
            cells << bytes.mid(at, f.width);
            at += f.width;
        }
        records << cells;
    }
    if (deleted)
        *deleted = table.deleted;
    return records;
}

QString definitions(const QList<dbftest::Field>& fields) {
    QStringList out;
    for (const dbftest::Field& f : fields)
        out << QStringLiteral("%1 %2(%3,%4)")
                   .arg(f.name)
                   .arg(QChar(f.type))
                   .arg(f.width)
                   .arg(f.decimals);
    return out.join(", ");
}

class DbfWriteBack : public ::testing::Test {
protected:
    void SetUp() override {
        pdv::data::SharedTables::instance().clear();
        QList<QByteArray> records;
        for (const QList<QByteArray>& r : kRecords)
            records << joined(r);
        dbftest::WriteBytes(folder.file("t.dbf"), dbftest::RawDbf(kFields, records));
    }
    std::unique_ptr<Database> open() { return Database::open(folder.path(), "dBase IV"); }

    pdvtest::TempProgramFolder folder;
};

TEST_F(DbfWriteBack, WhatNoStatementChangedStaysAsItWas) {
    struct Case {
        const char* what;
        QStringList statements;
        const char* file; // the file written
        std::function<void(Records&, QList<dbftest::Field>&)> expect;
        bool shapefile = false;
    };
    const Case cases[] = {
        {"the record itself changed",
         {"UPDATE t SET C = 'zz' WHERE K = 1"},
         "t.dbf",
         [](Records& r, auto&) { r[0][1] = "zz  "; }},
        {"another record changed",
         {"UPDATE t SET C = 'zz' WHERE K = 2"},
         "t.dbf",
         [](Records& r, auto&) { r[1][1] = "zz  "; }},
        {"another record deleted",
         {"DELETE FROM t WHERE K = 2"},
         "t.dbf",
         [](Records& r, auto&) { r.removeAt(1); }},
        {"a field added",
         {"ALTER TABLE t ADD COLUMN NOTE TEXT(6)"},
         "t.dbf",
         [](Records& r, QList<dbftest::Field>& f) {
             f << dbftest::Field{"NOTE", 'C', 6};
             for (auto& cells : r)
                 cells << "      ";
         }},
        {"a field dropped",
         {"ALTER TABLE t DROP COLUMN C"},
         "t.dbf",
         [](Records& r, QList<dbftest::Field>& f) {
             f.removeAt(1);
             for (auto& cells : r)
                 cells.removeAt(1);
         }},
        {"changed values, in the shape of their fields",
         {"UPDATE t SET D8 = '2020-01-01', D10 = '2024-02-29', F = 3, R = 5 WHERE K = 1"},
         "t.dbf",
         [](Records& r, auto&) {
             r[0][2] = "20200101";
             r[0][4] = "02/29/2024";
             r[0][5] = "       5.000";
             r[0][8] = "      3.00";
         }},
        {"a value changed, then another record",
         {"UPDATE t SET R = 5 WHERE K = 1", "UPDATE t SET C = 'q' WHERE K = 3"},
         "t.dbf",
         [](Records& r, auto&) {
             r[0][5] = "       5.000";
             r[2][1] = "q   ";
         }},
        {"a record deleted, then another changed",
         {"DELETE FROM t WHERE K = 1", "UPDATE t SET C = 'q' WHERE K = 3",
          "UPDATE t SET C = 'p' WHERE K = 2"},
         "t.dbf",
         [](Records& r, auto&) {
             r.removeAt(0);
             r[0][1] = "p   ";
             r[1][1] = "q   ";
         }},
        {"a record added",
         {"INSERT INTO t (K, C) VALUES (4, 'mnop')"},
         "t.dbf",
         [](Records& r, auto&) {
             r << QList<QByteArray>{
                 "  4",          "mnop", "00000000",          "000000",     "0000000000",
                 "************", "****", QByteArray(20, '*'), "**********", " "};
         }},
        // A copy writes each value it reads afresh ("1.5" as "1.50"); what it cannot read, or
        // cannot write in the field as defined, it copies.
        {"the table copied",
         {"SELECT * INTO copia FROM t"},
         "copia.dbf",
         [](Records& r, auto&) {
             r[0][8] = "      1.50";
             r[1][7] = "             7.00000";
         }},
        {"some records copied in another order under other names",
         {"SELECT K, D8 AS DATA, W, D10 INTO [copia.dbf] FROM t WHERE K <> 2 ORDER BY K DESC"},
         "copia.dbf",
         [](Records& r, QList<dbftest::Field>& f) {
             f = {f[0], f[2], f[6], f[4]};
             f[1].name = "DATA";
             r = {{r[2][0], r[2][2], r[2][6], r[2][4]}, {r[0][0], r[0][2], r[0][6], r[0][4]}};
         }},
        {"a shapefile's table, a record deleted",
         {"DELETE FROM t WHERE K = 2"},
         "t.dbf",
         [](Records& r, auto&) {
             r[1] = {"***",          "    ", "00000000",          "000000",     "0000000000",
                     "************", "****", QByteArray(20, '*'), "**********", " "};
         },
         true},
    };
    for (const Case& c : cases) {
        SetUp();
        QFile::remove(folder.file("copia.dbf"));
        QFile::remove(folder.file("t.shp"));
        if (c.shapefile)
            dbftest::WriteBytes(folder.file("t.shp"), QByteArray(100, '\0'));
        auto db = open();
        for (const QString& statement : c.statements)
            db->execute(statement);
        db.reset();
        QFile::remove(folder.file("t.shp")); // OGR reads the table alone
        Records expected = kRecords;
        QList<dbftest::Field> fields = kFields;
        c.expect(expected, fields);

        QList<bool> deleted;
        const QString path = folder.file(c.file);
        const dbftest::Table back = dbftest::ReadDbf(path);
        const qsizetype gone = c.shapefile ? 1 : 0;
        EXPECT_EQ(back.rows.size(), expected.size() - gone) << c.what;
        EXPECT_EQ(definitions(back.fields), definitions(fields)) << c.what;
        EXPECT_EQ(recordsOf(path, &deleted), expected) << c.what;
        EXPECT_EQ(deleted.count(true), gone) << c.what;
    }
}

TEST_F(DbfWriteBack, AlsoFromRowsAnotherDatabaseLoadedBefore) {
    // Two databases load the table; the engine keeps its rows, and a third copies them.
    for (int i = 0; i < 2; ++i)
        open()->openRecordset("SELECT count(*) FROM t WHERE K IN (SELECT K FROM t)");
    ASSERT_EQ(pdv::data::SharedTables::instance().keptTables(), 1);
    const quint64 copies = pdv::data::SharedTables::instance().copiesMade();
    open()->execute("UPDATE t SET C = 'zz' WHERE K = 2");
    ASSERT_GT(pdv::data::SharedTables::instance().copiesMade(), copies);
    Records expected = kRecords;
    expected[1][1] = "zz  ";
    EXPECT_EQ(recordsOf(folder.file("t.dbf")), expected);
}

// A table of rows loaded from the file and changed in any way (a join of it with another
// table, say): each value is compared with its record's, and kept where it is the same.
TEST_F(DbfWriteBack, RowsOfTheFileChangedAnyhowKeepWhatIsTheSame) {
    const pdv::data::DbfFile file(folder.file("t.dbf"));
    pdv::data::SqliteConnection c(QString(), pdv::data::SqliteConnection::Mode::Memory);
    const QList<pdv::data::FieldDef> fields = pdv::data::LoadDbf(c, file, "t");
    c.exec("UPDATE t SET R = 5, C = 'zz' WHERE K = 1");
    c.exec("UPDATE t SET L = 0 WHERE K = 2");
    pdv::data::DbfWriteOptions options;
    options.keepRecordPositions = true;
    pdv::data::DbfOriginal original;
    original.file = &file;
    pdv::data::WriteDbf(c, "t", fields, folder.file("j.dbf"), options, &original);
    EXPECT_FALSE(original.renumbered);
    Records expected = kRecords;
    expected[0][1] = "zz  ";
    expected[0][5] = "       5.000";
    expected[1][9] = "F";
    EXPECT_EQ(recordsOf(folder.file("j.dbf")), expected);
    EXPECT_EQ(definitions(dbftest::ReadDbf(folder.file("j.dbf")).fields), definitions(kFields));
}

TEST_F(DbfWriteBack, ChangedValuesReadBackAsWritten) {
    auto db = open();
    db->execute("UPDATE t SET D10 = '2024-02-29', C = 'z' WHERE K = 3");
    const pdv::data::Recordset rs = open()->openRecordset("SELECT D10, D8, W FROM t ORDER BY K");
    const std::vector<QVariantList> expected = {{QVariant(), QVariant(), 999.0},
                                                {QDate(2023, 1, 15), QVariant(), 1.25},
                                                {QDate(2024, 2, 29), QVariant(), QVariant()}};
    EXPECT_EQ(rs.rows(), expected);
}

TEST_F(DbfWriteBack, AChangedValueThatDoesNotFitIsRefusedNamingFieldRecordAndValue) {
    struct Case {
        const char* before; // a statement that goes through first, or null
        const char* statement;
        long error;
        QStringList told;
    };
    const Case cases[] = {
        {nullptr, "UPDATE t SET W = 12345 WHERE K = 2", 3349, {"'W'", "record 2", "valore 12345"}},
        {nullptr, "UPDATE t SET X = 1e25 WHERE K = 3", 3349, {"'X'", "record 3", "valore 1e+25"}},
        {nullptr,
         "UPDATE t SET C = 'troppo' WHERE K = 3",
         3163,
         {"'C'", "record 3", "valore 'troppo'"}},
        {nullptr,
         "UPDATE t SET D6 = '2023-01-15' WHERE K = 1",
         3163,
         {"'D6'", "record 1", "valore '2023-01-15'"}},
        // The record as the table is written: the first one is gone.
        {"DELETE FROM t WHERE K = 1",
         "UPDATE t SET C = 'troppo' WHERE K = 3",
         3163,
         {"'C'", "record 2", "valore 'troppo'"}},
    };
    for (const Case& c : cases) {
        SetUp();
        auto db = open();
        if (c.before)
            db->execute(c.before);
        const QByteArray before = FileBytes(folder.file("t.dbf"));
        try {
            db->execute(c.statement);
            ADD_FAILURE() << c.statement << " went through";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), c.error) << c.statement;
            for (const QString& part : c.told)
                EXPECT_TRUE(e.description().contains(part))
                    << c.statement << ": " << e.description().toStdString();
        }
        EXPECT_EQ(FileBytes(folder.file("t.dbf")), before) << c.statement;
        // The table as it was, for the statements after.
        EXPECT_EQ(db->execute("UPDATE t SET C = 'ok' WHERE K = 3"), 1) << c.statement;
    }
}

// A memo field is written back as text: as wide as its longest value, 254 at most (a longer
// text cut, and the cut values counted), 254 when it holds none.
TEST(DbfMemoWriteBack, AMemoBecomesTextOfAtMost254Characters) {
    struct Case {
        const char* what;
        const char* encoding;
        QList<QByteArray> memos; // in the file's code page; empty: no memo
        int width;
        long cut;
        QStringList readBack;
    };
    const QByteArray a300(300, 'a');
    const QByteArray e300 = QByteArray(300, '\xE8'); // "è" in CP1252
    QByteArray utf8e;
    for (int i = 0; i < 200; ++i)
        utf8e += "\xC3\xA8";
    const Case cases[] = {
        {"no memo at all", "CP1252", {{}, {}}, 254, 0, {"", ""}},
        {"short memos", "CP1252", {"uno", "una nota"}, 8, 0, {"uno", "una nota"}},
        {"one too long",
         "CP1252",
         {a300, QByteArray(254, 'b'), "x"},
         254,
         1,
         {QString(254, 'a'), QString(254, 'b'), "x"}},
        {"one too long, in a page of a byte a letter",
         "CP1252",
         {e300, {}},
         254,
         1,
         {QString(254, QChar(0xE8)), ""}},
        {"one too long in UTF-8, cut between letters",
         "UTF-8",
         {utf8e, "è"},
         254,
         1,
         {QString(127, QChar(0xE8)), QString(QChar(0xE8))}},
    };
    for (const Case& c : cases) {
        for (const bool copy : {false, true}) {
            pdvtest::TempProgramFolder folder;
            // A dBase III memo file: block 0 its header, each memo in blocks of its own.
            QByteArray dbt(512, '\0');
            QList<QByteArray> records;
            int n = 0;
            for (const QByteArray& memo : c.memos) {
                QByteArray block = "          ";
                if (!memo.isEmpty()) {
                    const QByteArray number = QByteArray::number(dbt.size() / 512);
                    block.replace(10 - number.size(), number.size(), number);
                    QByteArray text = memo + "\x1A\x1A";
                    text.resize((text.size() + 511) / 512 * 512, '\0');
                    dbt += text;
                }
                records << " " + QByteArray::number(++n).rightJustified(4) + block;
            }
            dbt[0] = char(dbt.size() / 512);
            dbftest::WriteBytes(folder.file("note.dbt"), dbt);
            QByteArray dbf =
                dbftest::RawDbf({{"NOME", 'C', 4}, {"TESTO", 'M', 10}}, records, char(0x83));
            dbftest::WriteBytes(folder.file("note.dbf"), dbf);
            dbftest::WriteBytes(folder.file("note.cpg"), c.encoding);

            auto db = Database::open(folder.path(), "dBase IV");
            const QString written = folder.file(copy ? "copia.dbf" : "note.dbf");
            if (copy)
                db->execute("SELECT * INTO copia FROM note");
            else
                db->execute("UPDATE note SET NOME = 'x' WHERE NOME = '1'");
            const dbftest::Table back = dbftest::ReadDbf(written);
            ASSERT_EQ(back.fields.size(), 2) << c.what;
            EXPECT_EQ(back.fields[1].type, 'C') << c.what;
            EXPECT_EQ(back.fields[1].width, c.width) << c.what << " copy " << copy;
            QStringList texts;
            for (const QStringList& row : back.rows)
                texts << row[1];
            EXPECT_EQ(texts, c.readBack) << c.what << " copy " << copy;

            const QList<pdv::data::DbfCutTexts> cut = pdv::data::TextsCutInLastWrite(written);
            if (c.cut == 0) {
                EXPECT_TRUE(cut.isEmpty()) << c.what;
                continue;
            }
            ASSERT_EQ(cut.size(), 1) << c.what;
            EXPECT_EQ(cut[0].field, "TESTO");
            EXPECT_EQ(cut[0].count, c.cut);
            EXPECT_TRUE(pdv::data::CutTextsNotice(cut).contains("TESTO (1 valore)"));
            // The file changed since: what was cut then is no longer told.
            db->execute(QStringLiteral("UPDATE %1 SET NOME = 'y'").arg(copy ? "copia" : "note"));
            EXPECT_TRUE(pdv::data::TextsCutInLastWrite(written).isEmpty()) << c.what;
        }
    }
}

} // namespace
