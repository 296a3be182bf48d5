#include <QFile>
#include <gtest/gtest.h>

#include "platform/data/Database.h"
#include "platform/base/AppError.h"
#include "support/DamagedAccess.h"
#include "support/TempProgramFolder.h"

// Copies of the shared Access files cut short or with a page overwritten: each one is either
// refused as a file that cannot be read whole, or read exactly as the whole file reads.
// libmdb alone reads on over what is missing and gives fewer rows, fewer tables or columns
// without names.
namespace {

using pdv::AppError;
using pdv::data::Database;
using pdv::data::FieldDef;

// What a file reads as through the engine: every table with its fields and rows, or the
// number of the error that refused it.
struct Reading {
    long error = 0;
    QString why;
    QStringList tables;
    QList<QList<FieldDef>> fields;
    std::vector<std::vector<QVariantList>> rows;

    bool operator==(const Reading& o) const {
        return error == o.error && tables == o.tables && fields == o.fields && rows == o.rows;
    }
};

Reading readAll(const QString& path) {
    Reading r;
    try {
        auto db = Database::open(path, "Microsoft Access");
        r.tables = db->tableNames();
        for (const QString& table : r.tables) {
            r.fields << db->tableDef(table);
            r.rows.push_back(db->openRecordset("SELECT * FROM [" + table + "]").rows());
        }
    } catch (const AppError& e) {
        r = Reading();
        r.error = e.number();
        r.why = e.description();
    }
    return r;
}

struct Shared {
    const char* file;
    qsizetype pageSize;
    // The pages of the catalogue and of the user tables: definitions, usage maps and rows.
    std::vector<qsizetype> tablePages;
};
const Shared kShared[] = {
    {"indexTestV2003.mdb", 4096, {2, 6, 14, 24, 25, 27, 30, 33, 34, 62, 63, 64}},
    {"testV1997.mdb", 2048, {2, 6, 18, 29, 30, 31, 34, 35, 44, 50, 51, 54, 55}}};

void PrintTo(const Shared& shared, std::ostream* os) {
    *os << shared.file;
}

QByteArray sharedBytes(const char* name) {
    QFile f(pdvtest::SharedAccessFile(QString::fromLatin1(name)));
    return !f.fileName().isEmpty() && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString writeCopy(const pdvtest::TempProgramFolder& folder, const QString& name,
                  const QByteArray& bytes) {
    const QString path = folder.file(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size())
        << name.toStdString();
    return path;
}

class AccessDamagedCopy : public ::testing::TestWithParam<Shared> {
protected:
    void SetUp() override {
        whole_ = sharedBytes(GetParam().file);
        if (whole_.isEmpty())
            GTEST_SKIP() << "Access fixtures not found: the shared fixtures folder is absent";
        ASSERT_EQ(whole_.size() % GetParam().pageSize, 0);
        wholeReading_ = readAll(pdvtest::SharedAccessFile(QString::fromLatin1(GetParam().file)));
        ASSERT_EQ(wholeReading_.error, 0) << wholeReading_.why.toStdString();
    }

    // The copy is refused with 3343, or reads as the whole file.
    void expectRefusedOrWhole(const QString& name, const QByteArray& bytes) {
        const Reading r = readAll(writeCopy(folder_, name, bytes));
        if (r.error != 0)
            EXPECT_EQ(r.error, pdv::err::DbUnrecognisedFormat)
                << name.toStdString() << ": " << r.why.toStdString();
        else
            EXPECT_TRUE(r == wholeReading_) << name.toStdString() << " read as a smaller file";
    }

    qsizetype pages() const { return whole_.size() / GetParam().pageSize; }

    pdvtest::TempProgramFolder folder_;
    pdvtest::ShortAccessTimeLimit limit_;
    QByteArray whole_;
    Reading wholeReading_;
};

// At every page boundary, and within every other page at an offset that moves from page to
// page.
TEST_P(AccessDamagedCopy, CutShortIsRefusedOrReadWhole) {
    const qsizetype pageSize = GetParam().pageSize;
    for (qsizetype page = 1; page < pages(); ++page) {
        expectRefusedOrWhole(QStringLiteral("taglio-%1.mdb").arg(page * pageSize),
                             whole_.first(page * pageSize));
        const qsizetype within = page * pageSize - 1 - (page * 997) % (pageSize - 1);
        if (page % 2 == 1)
            expectRefusedOrWhole(QStringLiteral("taglio-%1.mdb").arg(within), whole_.first(within));
    }
}

// Every third page, the definitions, maps, rows and catalogue among them; the copies that
// libmdb read as smaller files are pinned below.
TEST_P(AccessDamagedCopy, WithAPageZeroedIsRefusedOrReadWhole) {
    const qsizetype pageSize = GetParam().pageSize;
    for (qsizetype page = 1; page < pages(); page += 3) {
        QByteArray bytes = whole_;
        bytes.replace(page * pageSize, pageSize, QByteArray(pageSize, '\0'));
        expectRefusedOrWhole(QStringLiteral("pagina-%1.mdb").arg(page), bytes);
    }
}

// Two pages of the tables that changed places: a table would read with another table's
// columns, without its rows, or the file without its tables.
TEST_P(AccessDamagedCopy, WithTwoPagesSwappedIsRefusedOrReadWhole) {
    const qsizetype pageSize = GetParam().pageSize;
    const std::vector<qsizetype>& pages = GetParam().tablePages;
    for (size_t i = 0; i < pages.size(); ++i) {
        for (size_t j = i + 1; j < pages.size(); ++j) {
            QByteArray bytes = whole_;
            bytes.replace(pages[i] * pageSize, pageSize,
                          whole_.sliced(pages[j] * pageSize, pageSize));
            bytes.replace(pages[j] * pageSize, pageSize,
                          whole_.sliced(pages[i] * pageSize, pageSize));
            expectRefusedOrWhole(QStringLiteral("scambio-%1-%2.mdb").arg(pages[i]).arg(pages[j]),
                                 bytes);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, AccessDamagedCopy, ::testing::ValuesIn(kShared), [](const auto& info) {
    return std::string(info.param.pageSize == 4096 ? "Jet4" : "Jet3");
});

// Copies that libmdb read without a word as smaller files.
TEST(AccessDamagedCopies, ThatLibmdbReadAsSmallerFilesAreRefused) {
    struct Case {
        const char* file;
        qsizetype keep;     // bytes kept from the start, or all
        qsizetype zeroFrom; // a range overwritten with zeros, or none
        qsizetype zeroBytes;
        const char* was; // what libmdb made of it
    };
    const Case cases[] = {
        {"indexTestV2003.mdb", 255324, 0, 0, "Table2 with 3 rows all Null, the others empty"},
        {"indexTestV2003.mdb", -1, 25 * 4096, 4096, "Table1 empty: its usage map was there"},
        {"testV1997.mdb", -1, 6 * 2048, 2048, "no tables: the catalogue's usage map was there"},
        {"testV1997.mdb", -1, 44 * 2048, 2048,
         "48 of the 89 columns of Table2 without names: the second page of its definition"},
    };
    pdvtest::TempProgramFolder folder;
    for (const Case& c : cases) {
        QByteArray bytes = sharedBytes(c.file);
        if (bytes.isEmpty())
            GTEST_SKIP() << "Access fixtures not found: the shared fixtures folder is absent";
        if (c.keep >= 0)
            bytes.truncate(c.keep);
        bytes.replace(c.zeroFrom, c.zeroBytes, QByteArray(c.zeroBytes, '\0'));
        const Reading r = readAll(writeCopy(folder, "rotto.mdb", bytes));
        EXPECT_EQ(r.error, pdv::err::DbUnrecognisedFormat) << c.was;
        EXPECT_TRUE(r.why.contains("rotto.mdb") && r.why.contains("incompleto o danneggiato"))
            << c.was << ": " << r.why.toStdString();
    }
}

// Copies whose pages or columns are not what the file's tables say they are: each is refused
// as the file is listed. `was` says what libmdb made of it, most of them without a word.
TEST(AccessDamagedCopies, WithPagesOrColumnsTheTablesCannotHaveAreRefused) {
    struct Swap {
        const char* file;
        qsizetype pageSize;
        qsizetype a, b; // pages that changed places
        const char* was;
    };
    const Swap swaps[] = {
        {"testV1997.mdb", 2048, 34, 50,
         "Table2 with the 2 columns of Table3, Table3 with the 89 of Table2, both empty"},
        {"testV1997.mdb", 2048, 50, 54, "Table3 and Table4 with each other's columns"},
        {"testV1997.mdb", 2048, 6, 35, "no tables: the catalogue's usage map read from Table2's"},
        {"indexTestV2003.mdb", 4096, 62, 63,
         "Table2 and Table3 refused only as their rows were read"},
        {"indexTestV2003.mdb", 4096, 27, 33,
         "Table2 and Table3 refused only as their rows were read"},
    };
    struct Change {
        const char* file;
        qsizetype at;
        char from, to;
        const char* was;
    };
    const Change changes[] = {
        // The width of a text 50 (Jet 3: 50 bytes, Jet 4: 100 bytes)
        {"testV1997.mdb", 59468, 0x00, 0x40, "Table1.A listed as a text 16434 characters wide"},
        {"indexTestV2003.mdb", 110728, 0x00, 0x40, "Table2.data listed as a text 8242 wide"},
        // The width of a long integer
        {"testV1997.mdb", 59539, 0x04, 0x08, "Table1.E a long 8 bytes wide, read as one of 4"},
        // The number of columns of Table1, 9, and of rows of Table2, 3 on a page of 3 places
        {"testV1997.mdb", 59418, 0x00, 0x01, "Table1 of 265 columns, refused as libmdb said so"},
        {"indexTestV2003.mdb", 110610, 0x00, 0x01, "Table2 of 65539 rows read with its 3"},
        // The table a page of rows belongs to
        {"testV1997.mdb", 63492, 0x1D, 0x1E, "refused only as the rows of Table1 were read"},
        {"indexTestV2003.mdb", 253956, 0x1B, 0x1C, "refused only as the rows of Table2 were read"},
    };
    if (sharedBytes("testV1997.mdb").isEmpty() || sharedBytes("indexTestV2003.mdb").isEmpty())
        GTEST_SKIP() << "Access fixtures not found: the shared fixtures folder is absent";
    pdvtest::TempProgramFolder folder;
    pdvtest::ShortAccessTimeLimit limit;
    const auto expectRefused = [&folder](const QByteArray& bytes, const char* was) {
        const Reading r = readAll(writeCopy(folder, "rotto.mdb", bytes));
        EXPECT_EQ(r.error, pdv::err::DbUnrecognisedFormat) << was;
        EXPECT_TRUE(r.why.contains("rotto.mdb") && r.why.contains("incompleto o danneggiato"))
            << was << ": " << r.why.toStdString();
    };
    for (const Swap& c : swaps) {
        const QByteArray whole = sharedBytes(c.file);
        QByteArray bytes = whole;
        bytes.replace(c.a * c.pageSize, c.pageSize, whole.sliced(c.b * c.pageSize, c.pageSize));
        bytes.replace(c.b * c.pageSize, c.pageSize, whole.sliced(c.a * c.pageSize, c.pageSize));
        expectRefused(bytes, c.was);
    }
    for (const Change& c : changes) {
        QByteArray bytes = sharedBytes(c.file);
        ASSERT_EQ(bytes[c.at], c.from) << c.was;
        bytes[c.at] = c.to;
        expectRefused(bytes, c.was);
    }
}

} // namespace
