#include <QFile>
#include <gtest/gtest.h>

#include "platform/data/Database.h"
#include "platform/data/DbfHeader.h"
#include "support/DbfFixtures.h"
#include "support/ErrorOf.h"
#include "support/TempProgramFolder.h"

// An UPDATE that writes a text into a table: whatever page the table was in and whatever
// named it (a .cpg or only the header's language byte), the table written back and its
// .cpg name the same page, and every reader reads the text written. A text the table's page
// lacks is refused, and the table stays as it was.

using dbftest::FileBytes;
using dbftest::WriteBytes;

namespace {

TEST(DbfCpgAgreement, AnUpdatedTableAndItsCpgNameTheSamePage) {
    const struct {
        const char* name;
        char languageDriver;
        const char* cpg;   // nullptr: none
        QByteArray before; // the text's bytes in the table's page
        const char* value; // the text written (UTF-8)
        const char* page;  // the page of the table written back, or kept
        bool refused;
    } cases[] = {
        {"CP1252 .cpg, a text it lacks", 0x57, "CP1252", "Citt\xE0", "Łódź", "CP1252", true},
        {"CP850 .cpg, a text it lacks", 0x02, "CP850", "Citt\x85", "Città € 5", "CP850", true},
        {"CP850 by its header, a text it holds", 0x02, nullptr, "Citt\x85", "Forlì ½", "CP850",
         false},
        {"CP850 by its header, a text it lacks", 0x02, nullptr, "Citt\x85", "Łódź", "CP850",
         true},
        {"no page named, a text CP1252 holds", 0x00, nullptr, "Citt\xE0", "€ 5", "CP1252",
         false},
        {"no page named, UTF-8 texts", 0x00, nullptr, "Citt\xC3\xA0", "Ελλάδα", "UTF-8", false},
        {"UTF-8 .cpg", 0x00, "UTF-8", "Citt\xC3\xA0", "Ελλάδα", "UTF-8", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pdvtest::TempProgramFolder folder;
        const QString path = folder.file("t.dbf");
        WriteBytes(path, dbftest::RawDbf({{"NOME", 'C', 20}, {"N", 'N', 3}},
                                         {" " + c.before.leftJustified(20) + "  1"}, 0x03,
                                         c.languageDriver));
        if (c.cpg)
            WriteBytes(folder.file("t.cpg"), c.cpg);
        auto db = pdv::data::Database::open(folder.path(), "dBase IV");
        if (c.refused) {
            const QByteArray before = FileBytes(path);
            EXPECT_EQ(pdvtest::errorOf([&] {
                          db->execute("UPDATE t SET NOME = ?", {QString::fromUtf8(c.value)});
                      }),
                      pdv::err::DbDataTypeMismatch);
            EXPECT_EQ(FileBytes(path), before);
            EXPECT_EQ(QFile::exists(folder.file("t.cpg")), c.cpg != nullptr);
            EXPECT_EQ(pdv::data::DbfEncoding(path), c.page);
            continue;
        }
        EXPECT_EQ(db->execute("UPDATE t SET NOME = ?", {QString::fromUtf8(c.value)}), 1);

        EXPECT_EQ(FileBytes(folder.file("t.cpg")), c.page);
        EXPECT_EQ(pdv::data::DbfEncoding(path), c.page);
        EXPECT_EQ(quint8(FileBytes(path)[29]), pdv::data::LanguageDriverOf(c.page));
        EXPECT_EQ(dbftest::ReadDbf(path).rows, (QList<QStringList>{{c.value, "1"}}));
        EXPECT_EQ(pdv::data::Database::open(folder.path(), "dBase IV")
                      ->openRecordset("SELECT NOME FROM t")
                      .rows(),
                  (std::vector<QVariantList>{{QString::fromUtf8(c.value)}}));
    }
}

} // namespace
