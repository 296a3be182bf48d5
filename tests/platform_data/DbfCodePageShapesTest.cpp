#include <QByteArray>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "platform/data/TableFiles.h"
#include "platform/data/Database.h"
#include "platform/base/AppError.h"
#include "support/DbfFixtures.h"
#include "support/ErrorOf.h"
#include "support/TempProgramFolder.h"

// The code page a dBase table is read in, from its .cpg, its header's language byte or, when
// that byte names none, from its texts; and a table written back keeps that page.
using dbftest::FileBytes;
using pdv::data::Database;

namespace {

const QByteArray kUtf8 = "Forl\xC3\xAC-Cesena";  // "Forlì-Cesena" in UTF-8
const QByteArray kAnsi = QByteArray("Forl\xEC-Cesena").leftJustified(16); // in CP1252
const QByteArray kAscii = "Bologna         ";

QByteArray record(const QByteArray& text) {
    return ' ' + text.leftJustified(16, ' ');
}

struct Shape {
    const char* name;
    const char* cpg; // nullptr: none
    char languageDriver;
    QList<QByteArray> texts;
    const char* codePage;
    const char* firstText; // the first record's text as read
};

class DbfCodePageShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(DbfCodePageShapes, AreReadInThePageTheirFileShows) {
    const Shape& shape = GetParam();
    pdvtest::TempProgramFolder folder;
    QList<QByteArray> records;
    for (const QByteArray& t : shape.texts)
        records << record(t);
    dbftest::WriteBytes(folder.file("prov.dbf"),
                        dbftest::RawDbf({{"NOME", 'C', 16}}, records, 0x03, shape.languageDriver));
    if (shape.cpg)
        dbftest::WriteBytes(folder.file("prov.cpg"), shape.cpg);

    EXPECT_EQ(pdv::data::DbfEncoding(folder.file("prov.dbf")), shape.codePage);
    auto db = Database::open(folder.path(), "dBase IV");
    const auto rows = db->openRecordset("SELECT NOME FROM prov").rows();
    ASSERT_EQ(rows.size(), size_t(shape.texts.size()));
    EXPECT_EQ(rows.front()[0].toString(), QString::fromUtf8(shape.firstText));
}

const Shape kShapes[] = {
    {"cpgSaysUtf8", "UTF-8", 0, {kUtf8}, "UTF-8", "Forlì-Cesena"},
    {"cpgSaysAnsiOverUtf8Bytes", "1252", 0, {kUtf8}, "CP1252", "ForlÃ¬-Cesena"},
    {"languageByteSaysAnsi", nullptr, 0x57, {kUtf8}, "CP1252", "ForlÃ¬-Cesena"},
    {"languageByteSays850", nullptr, 0x02, {QByteArray("Forl\x8D")}, "CP850", "Forlì"},
    {"noPageAsciiOnly", nullptr, 0, {kAscii, kAscii}, "CP1252", "Bologna"},
    {"noPageValidUtf8", nullptr, 0, {kAscii, kUtf8}, "UTF-8", "Bologna"},
    {"noPageUtf8First", nullptr, 0, {kUtf8, kAscii}, "UTF-8", "Forlì-Cesena"},
    {"noPageAnsiBytes", nullptr, 0, {kAnsi}, "CP1252", "Forlì-Cesena"},
    {"noPageUtf8AndAnsi", nullptr, 0, {kUtf8, kAnsi}, "CP1252", "ForlÃ¬-Cesena"},
};

INSTANTIATE_TEST_SUITE_P(Shapes, DbfCodePageShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// A change the table's code page cannot hold is refused with the field, the record and the
// value named, and the file stays byte for byte; one it can hold changes that record alone.
TEST(DbfWriteBackCodePage, ATextThePageCannotHoldIsRefusedAndTheFileStays) {
    struct Case {
        const char* cpg; // nullptr: none
        const char* update;
        long error;
    };
    const Case cases[] = {
        {nullptr, "UPDATE prov SET NOME = 'Łódź' WHERE ID = 2", pdv::err::DbDataTypeMismatch},
        {"1252", "UPDATE prov SET NOME = 'Ελλάδα' WHERE ID = 2", pdv::err::DbDataTypeMismatch},
        {"1252", "UPDATE prov SET NOME = 'Città' WHERE ID = 2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.update);
        pdvtest::TempProgramFolder folder;
        const QString path = folder.file("prov.dbf");
        dbftest::WriteBytes(path, dbftest::RawDbf({{"ID", 'N', 4}, {"NOME", 'C', 16}},
                                                  {"    1" + kAnsi, "    2" + kAscii,
                                                   "    3" + kAnsi},
                                                  0x03, 0x57));
        if (c.cpg)
            dbftest::WriteBytes(folder.file("prov.cpg"), c.cpg);
        const QByteArray before = FileBytes(path);
        auto db = Database::open(folder.path(), "dBase IV");
        QString text;
        EXPECT_EQ(pdvtest::errorOf([&] {
                      try {
                          db->execute(QString::fromUtf8(c.update));
                      } catch (const pdv::AppError& e) {
                          text = e.description();
                          throw;
                      }
                  }),
                  c.error);
        if (c.error) {
            EXPECT_TRUE(text.contains("NOME")) << text.toStdString();
            EXPECT_TRUE(text.contains("record 2")) << text.toStdString();
            EXPECT_TRUE(text.contains("CP1252")) << text.toStdString();
            EXPECT_EQ(FileBytes(path), before);
        } else {
            // The records as they were but the one changed, in the table's own page.
            constexpr int kHeader = 32 * 3 + 1, kRecord = 1 + 4 + 16;
            QByteArray expected = before.mid(kHeader, 3 * kRecord);
            expected.replace(kRecord + 5, 16, QByteArray("Citt\xE0").leftJustified(16));
            EXPECT_EQ(FileBytes(path).mid(kHeader, 3 * kRecord), expected);
        }
        EXPECT_EQ(QFileInfo::exists(folder.file("prov.cpg")), c.cpg != nullptr);
        EXPECT_EQ(pdv::data::DbfEncoding(path), "CP1252");
    }
}

} // namespace
