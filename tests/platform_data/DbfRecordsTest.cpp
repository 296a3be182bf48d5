#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/data/TableFiles.h"
#include "platform/data/Database.h"
#include "platform/data/DbfColumns.h"
#include "platform/data/DbfHeader.h"
#include "support/DbfFixtures.h"

namespace {

using pdv::data::DbfNullValues;

const QList<dbftest::Field> kFields = {{"NOME", 'C', 40}, {"NUM", 'N', 9},   {"AREA", 'N', 12, 3},
                                       {"DATA", 'D', 8},  {"CAPOL", 'L', 1}, {"COD", 'C', 3}};

QByteArray padded(QByteArray bytes, int width, bool right = false) {
    const QByteArray blanks(width - bytes.size(), ' ');
    return right ? blanks + bytes : bytes + blanks;
}

// Some thousands of records, several reads' worth: the first and every 13th deleted, runs of
// equal values across the reads' edges, CP1252 names, a NUL inside a name, blanks, numbers
// with a tail, dates and yes/no values that are none.
QByteArray oddTable(int records) {
    QList<QByteArray> rows;
    for (int i = 0; i < records; ++i) {
        QByteArray name = i % 17 == 0   ? QByteArray()
                          : i % 19 == 0 ? QByteArray("Citt\xE0 ") + QByteArray::number(i)
                          : i % 23 == 0 ? QByteArray("AB\0CD", 5)
                                        : "  Comune " + QByteArray::number(i / 40);
        const QByteArray num = i % 29 == 0 ? "12x" : QByteArray::number(i / 50 - 20);
        const QByteArray area = i % 31 == 0 ? "" : QByteArray::number(i / 7.0, 'f', 3);
        const QByteArray data = i % 37 == 0 ? "20230231" : "2001021" + QByteArray::number(i % 9);
        const QByteArray capol = i % 41 == 0 ? "?" : i % 43 == 0 ? "x" : (i % 3 ? "T" : "F");
        rows << (i == 0 || i % 13 == 0 ? "*" : " ") + padded(name, 40) + padded(num, 9, true) +
                    padded(area, 12, true) + data + capol + QByteArray::number(100 + i / 60);
    }
    QByteArray bytes = dbftest::RawDbf(kFields, rows, 0x03, char(0x57));
    for (int b = 0; b < 4; ++b)
        bytes[4 + b] = char((records >> (8 * b)) & 0xFF);
    return bytes;
}

// A table read whole, some records at a time, gives each record's values as they read from
// its own bytes, one record at a time; a query that reads it in place gives the same.
TEST(DbfRecords, ATableReadInPartsReadsAsEachRecordsOwnBytes) {
    QTemporaryDir folder;
    const QString path = folder.filePath("t.dbf");
    dbftest::WriteBytes(path, oddTable(4000));
    const pdv::data::DbfColumns byRecord = pdv::data::ReadDbfColumns(path);
    const pdv::data::Recordset whole = pdv::data::ReadDbfRecordset(path);
    long row = 0;
    for (quint32 r = 0; r < byRecord.records; ++r) {
        if (byRecord.deleted[r])
            continue;
        for (int f = 0; f < int(kFields.size()); ++f)
            ASSERT_EQ(whole.at(row, f), byRecord.columns[size_t(f)].value(r))
                << "record " << r << " field " << f;
        ++row;
    }
    ASSERT_EQ(whole.recordCount(), row);

    // The texts given as bytes are the ASCII values, blanks marked as such.
    std::vector<std::string_view> texts;
    ASSERT_TRUE(whole.asciiTextsOf(0, texts));
    for (long k = 0; k < row; ++k) {
        const QString value = whole.at(k, 0).toString();
        if (value.isEmpty())
            EXPECT_TRUE(texts[size_t(k)].empty() && texts[size_t(k)].data()) << k;
        else if (texts[size_t(k)].data())
            EXPECT_EQ(
                QString::fromLatin1(texts[size_t(k)].data(), qsizetype(texts[size_t(k)].size())),
                value)
                << k;
        else
            EXPECT_TRUE(value.contains(QChar(0xE0))) << k;
    }

    const auto db = pdv::data::Database::open(folder.path(), "dBase IV", true);
    const pdv::data::Recordset inPlace = db->openRecordset("SELECT * FROM t WHERE 1 = 1");
    ASSERT_EQ(inPlace.recordCount(), row);
    for (long k = 0; k < row; ++k)
        for (int f = 0; f < int(kFields.size()); ++f)
            ASSERT_EQ(inPlace.at(k, f), whole.at(k, f)) << "row " << k << " field " << f;

    // Rows are numbered by their records, deleted ones left out, as a copy never read whole
    // numbers them from its bytes; a row is found by its number either way.
    ASSERT_TRUE(QFile::copy(path, folder.filePath("copia.dbf")));
    const auto numbers = [&](const QString& table) {
        QList<qlonglong> out;
        const pdv::data::Recordset rs =
            db->openRecordset("SELECT rowid FROM " + table + " WHERE rowid % 97 < 3");
        for (long k = 0; k < rs.recordCount(); ++k)
            out << rs.at(k, 0).toLongLong();
        for (const int n : {1, 2, 14, 15, 3999, 4000, 4001})
            out << db->openRecordset("SELECT COUNT(*) FROM " + table +
                                     " WHERE rowid = " + QString::number(n))
                       .at(0, 0)
                       .toLongLong();
        return out;
    };
    const QList<qlonglong> kept = numbers("t");
    EXPECT_EQ(kept, numbers("copia"));
    // Records 1 and 14 are deleted; there is no record 4001.
    EXPECT_EQ(kept.mid(kept.size() - 7), (QList<qlonglong>{0, 1, 0, 1, 1, 1, 0}));
    EXPECT_TRUE(kept.contains(98) && !kept.contains(100));

    // What the whole read counted is what a count of the same bytes, never read, gives.
    const QList<DbfNullValues> fresh =
        pdv::data::DbfValuesReadAsNull(folder.filePath("copia.dbf"));
    const auto counted = pdv::data::NullValuesOfLastRead(path);
    ASSERT_TRUE(counted);
    ASSERT_EQ(counted->size(), fresh.size());
    ASSERT_EQ(fresh.size(), 3); // NUM, DATA, CAPOL
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ((*counted)[i].field, fresh[i].field);
        EXPECT_EQ((*counted)[i].count, fresh[i].count);
        EXPECT_EQ((*counted)[i].partial, fresh[i].partial);
        EXPECT_EQ((*counted)[i].partialExample, fresh[i].partialExample);
    }
}

// The records read are kept for the next reader only while the table, its memo file and its
// code page stay as they were.
TEST(DbfRecords, AChangedTableMemoFileOrCodePageIsReadAfresh) {
    QTemporaryDir folder;
    const QString path = folder.filePath("note.dbf");
    const QList<dbftest::Field> fields = {{"NOME", 'C', 6}, {"TESTO", 'M', 10}};
    const auto writeTable = [&](const QByteArray& name) {
        dbftest::WriteBytes(
            path, dbftest::RawDbf(fields, {" " + padded(name, 6) + "         1"}, char(0x83)));
    };
    const auto writeMemo = [&](const QByteArray& text) {
        QByteArray dbt(1024, '\0');
        dbt[0] = char(2);
        dbt.replace(512, text.size() + 1, text + '\x1A');
        dbftest::WriteBytes(folder.filePath("note.dbt"), dbt);
    };
    writeTable("Roma");
    writeMemo("uno");
    const auto read = [&] {
        const pdv::data::Recordset rs = pdv::data::ReadDbfRecordset(path);
        return rs.at(0, 0).toString() + '/' + rs.at(0, 1).toString();
    };
    EXPECT_EQ(read(), "Roma/uno");
    writeMemo("due");
    EXPECT_EQ(read(), "Roma/due");
    writeTable("Pisa");
    EXPECT_EQ(read(), "Pisa/due");
    writeTable("Citt\xE0");
    EXPECT_EQ(read(), QStringLiteral("Città/due"));
    dbftest::WriteBytes(folder.filePath("note.cpg"), "850");
    EXPECT_EQ(read(), pdv::data::DecodeText("Citt\xE0", "CP850") + "/due");
    EXPECT_NE(read(), QStringLiteral("Città/due"));
}

} // namespace
