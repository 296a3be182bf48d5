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
};
const Shared kShared[] = {{"indexTestV2003.mdb", 4096}, {"testV1997.mdb", 2048}};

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

} // namespace
