#include <QByteArray>
#include <functional>
#include <gtest/gtest.h>

#include "platform/data/TableFiles.h"
#include "platform/data/Database.h"
#include "platform/base/AppError.h"
#include "support/DbfFixtures.h"
#include "support/ErrorOf.h"
#include "support/TempProgramFolder.h"

// Damaged dBase files whose damage shows in the file itself are refused rather than read a
// few bytes off or short; one that holds more records than its count is read by its count.
using pdv::data::Database;

namespace {

const QList<dbftest::Field> kFields = {{"NOME", 'C', 8}, {"POP", 'N', 9}};
const QList<QByteArray> kRecords = {QByteArray(" Roma      2873000"),
                                    QByteArray(" Milano    1352000"),
                                    QByteArray(" Napoli     959000")};
constexpr int kHeader = 32 * 3 + 1;
constexpr int kRecord = 1 + 8 + 9;

void setLe16(QByteArray& b, int at, int value) {
    b[at] = char(value & 0xFF);
    b[at + 1] = char(value >> 8);
}

struct Shape {
    const char* name;
    std::function<void(QByteArray&)> damage;
    long error;            // 0: read
    long records;          // read when not refused
    quint32 recordsLeftOut; // told when not refused
};

class DbfDamagedShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(DbfDamagedShapes, AreRefusedOrReadByTheirCountOnEveryPath) {
    const Shape& shape = GetParam();
    pdvtest::TempProgramFolder folder;
    QByteArray bytes = dbftest::RawDbf(kFields, kRecords);
    shape.damage(bytes);
    const QString path = folder.file("citta.dbf");
    dbftest::WriteBytes(path, bytes);

    // The table read whole by a statement, its columns read straight from the file, its
    // header alone: each refuses or reads alike.
    long records = -1;
    EXPECT_EQ(pdvtest::errorOf([&] {
                  auto db = Database::open(folder.path(), "dBase IV");
                  auto rs = db->openRecordset("SELECT NOME, POP FROM citta");
                  records = rs.recordCount();
                  if (shape.error == 0) {
                      const auto rows = rs.rows();
                      EXPECT_EQ(rows.front()[0].toString(), "Roma");
                      EXPECT_EQ(rows.front()[1].toLongLong(), 2873000);
                  }
              }),
              shape.error);
    QVariantList column;
    EXPECT_EQ(pdvtest::errorOf([&] {
                  column = pdv::data::DbfColumnValues(folder.path(), "citta", "NOME");
              }),
              shape.error);
    quint32 leftOut = 0;
    const long headerError =
        pdvtest::errorOf([&] { leftOut = pdv::data::DbfRecordsLeftOut(path); });
    if (shape.error == 0) {
        EXPECT_EQ(records, shape.records);
        EXPECT_EQ(column.size(), shape.records);
        EXPECT_EQ(headerError, 0);
        EXPECT_EQ(leftOut, shape.recordsLeftOut);
    }
}

const Shape kShapes[] = {
    {"whole", [](QByteArray&) {}, 0, 3, 0},
    {"withoutEndMark", [](QByteArray& b) { b.chop(1); }, 0, 3, 0},
    {"fewBytesPastTheEnd", [](QByteArray& b) { b += QByteArray(kRecord - 2, ' '); }, 0, 3, 0},
    {"headerLengthOneMore", [](QByteArray& b) { setLe16(b, 8, kHeader + 1); },
     pdv::err::DbUnrecognisedFormat, 0, 0},
    {"headerLengthOneLess", [](QByteArray& b) { setLe16(b, 8, kHeader - 1); },
     pdv::err::DbUnrecognisedFormat, 0, 0},
    {"headerLengthOneMoreWithoutRecords",
     [](QByteArray& b) {
         setLe16(b, 8, kHeader + 1);
         b[4] = 0;
     },
     pdv::err::DbUnrecognisedFormat, 0, 0},
    {"countTooHigh", [](QByteArray& b) { b[4] = 4; }, pdv::err::DbUnrecognisedFormat, 0, 0},
    {"countTooLow", [](QByteArray& b) { b[4] = 2; }, 0, 2, 1},
    {"countTooLowWithoutEndMark",
     [](QByteArray& b) {
         b[4] = 1;
         b.chop(1);
     },
     0, 1, 2},
    {"countTooLowEndingAtTheEndMark",
     [](QByteArray& b) {
         b[4] = 2;
         b[kHeader + 2 * kRecord] = '\x1A';
     },
     0, 2, 0},
    {"badDeletionFlag", [](QByteArray& b) { b[kHeader + kRecord] = 'M'; },
     pdv::err::DbUnrecognisedFormat, 0, 0},
    {"deletedRecord", [](QByteArray& b) { b[kHeader + kRecord] = '*'; }, 0, 2, 0},
    {"paddedHeader",
     [](QByteArray& b) {
         b.insert(kHeader, 2, '\0');
         setLe16(b, 8, kHeader + 2);
     },
     0, 3, 0},
};

INSTANTIATE_TEST_SUITE_P(Shapes, DbfDamagedShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
