#include <QFile>
#include <gtest/gtest.h>

#include "platform/data/DbfHeader.h"
#include "platform/data/DbfTable.h"
#include "platform/data/SqliteConnection.h"
#include "support/DbfFixtures.h"
#include "support/TempProgramFolder.h"

// A table written in a code page that must stay (keepEncoding): a character the page lacks
// is written as "?", and the file, its header and its .cpg name the same page.

using dbftest::FileBytes;
using pdv::data::DbfWriteOptions;
using pdv::data::FieldDef;
using pdv::data::FieldType;
using pdv::data::SqliteConnection;

namespace {

struct Case {
    const char* encoding;
    const char* text;     // UTF-8
    QByteArray stored;    // the field's bytes, without the blanks after them
    const char* readBack; // the text read again (UTF-8)
};

const Case kCases[] = {
    {"CP1252", "Forlì-Cesena", "Forl\xEC-Cesena", "Forlì-Cesena"},
    {"CP1252", "Łódź € 5",
     "?\xF3"
     "d? \x80 5",
     "?ód? € 5"},
    {"CP1252", "Ελλάδα", "??????", "??????"},
    {"CP850", "Forlì-Cesena", "Forl\x8D-Cesena", "Forlì-Cesena"},
    {"CP850", "Łódź € 5",
     "?\xA2"
     "d? ? 5",
     "?ód? ? 5"},
    {"CP850", "Ελλάδα", "??????", "??????"},
    {"ISO-8859-1", "Forlì € 5", "Forl\xEC ? 5", "Forlì ? 5"},
};

// A table "t" of one text field NOME 12 wide, each case's text a row.
void fillTable(const SqliteConnection& c, const QList<QByteArray>& texts) {
    c.exec("CREATE TABLE t (NOME TEXT)");
    for (const QByteArray& text : texts) {
        auto insert = c.prepare("INSERT INTO t VALUES (?)");
        insert.bind(QVariantList{QString::fromUtf8(text)});
        insert.step();
    }
}

enum class Writer { Table, Select };

// Writes the texts of one code page to `path` through `writer` with the page kept.
void write(Writer writer, const QString& path, const char* encoding,
           const QList<QByteArray>& texts) {
    SqliteConnection c(QString(), SqliteConnection::Mode::Memory);
    fillTable(c, texts);
    DbfWriteOptions options;
    options.encoding = encoding;
    options.keepEncoding = true;
    const QList<FieldDef> fields = {{"NOME", FieldType::Text, 12, 0}};
    if (writer == Writer::Table) {
        pdv::data::WriteDbf(c, "t", fields, path, options);
    } else {
        auto select = c.prepare("SELECT NOME FROM t ORDER BY rowid");
        long rows = 0;
        pdv::data::SelectIntoDbf(select, fields, path, options, &rows);
        EXPECT_EQ(rows, texts.size());
    }
}

TEST(DbfKeepEncoding, ACharacterThePageLacksIsAQuestionMarkAndTheFileKeepsItsPage) {
    for (const Writer writer : {Writer::Table, Writer::Select}) {
        for (const char* encoding : {"CP1252", "CP850", "ISO-8859-1"}) {
            pdvtest::TempProgramFolder folder;
            const QString path = folder.file("t.dbf");
            // An earlier file of the same page with its .cpg: the .cpg is left as it was.
            dbftest::WriteBytes(folder.file("t.cpg"), encoding);
            QList<QByteArray> texts;
            QList<const Case*> cases;
            for (const Case& c : kCases)
                if (QByteArray(c.encoding) == encoding) {
                    texts << c.text;
                    cases << &c;
                }
            write(writer, path, encoding, texts);
            const QString what = QStringLiteral("%1 via %2").arg(encoding).arg(int(writer));

            const QByteArray bytes = FileBytes(path);
            const pdv::data::DbfHeader header = pdv::data::ReadDbfHeaderOf(path);
            ASSERT_EQ(header.fields.size(), 1) << qPrintable(what);
            EXPECT_EQ(header.fields[0].width, 12) << qPrintable(what);
            EXPECT_EQ(quint8(bytes[29]), pdv::data::LanguageDriverOf(encoding)) << qPrintable(what);
            EXPECT_EQ(FileBytes(folder.file("t.cpg")), QByteArray(encoding)) << qPrintable(what);
            EXPECT_EQ(pdv::data::DbfEncoding(path), encoding) << qPrintable(what);

            const dbftest::Table back = dbftest::ReadDbf(path);
            ASSERT_EQ(back.rows.size(), cases.size()) << qPrintable(what);
            for (int r = 0; r < cases.size(); ++r) {
                const char* record =
                    bytes.constData() + header.headerLength + r * header.recordLength;
                EXPECT_EQ(QByteArray(record + 1, 12), cases[r]->stored.leftJustified(12, ' '))
                    << qPrintable(what) << " " << cases[r]->text;
                EXPECT_EQ(back.rows[r][0], QString::fromUtf8(cases[r]->readBack))
                    << qPrintable(what) << " " << cases[r]->text;
            }
        }
    }
}

TEST(DbfKeepEncoding, WithoutItATextThePageLacksMakesTheFileUtf8WithItsCpg) {
    // The file and its .cpg still agree when the file changes its page.
    pdvtest::TempProgramFolder folder;
    const QString path = folder.file("t.dbf");
    dbftest::WriteBytes(folder.file("t.cpg"), "CP850");
    SqliteConnection c(QString(), SqliteConnection::Mode::Memory);
    fillTable(c, {"Łódź"});
    DbfWriteOptions options;
    options.encoding = "CP850";
    pdv::data::WriteDbf(c, "t", {{"NOME", FieldType::Text, 12, 0}}, path, options);
    EXPECT_EQ(FileBytes(folder.file("t.cpg")), "UTF-8");
    EXPECT_EQ(FileBytes(path)[29], '\0');
    EXPECT_EQ(dbftest::ReadDbf(path).rows.value(0).value(0), "Łódź");
}

} // namespace
