#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "platform/data/DBaseFolder.h"
#include "platform/data/TextFolder.h"
#include "platform/base/AppError.h"

using pdv::data::DBaseFolder;
using pdv::data::TableSource;
using pdv::data::TextFolder;

namespace {

class FolderTables : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + QStringLiteral("/Dati");
        ASSERT_TRUE(QDir().mkpath(root));
        for (const char* name : {"Comuni.DBF", "strade.dbf", "B.dbf", "b.dbf", "Copia.txt",
                                 "altro.CSV", "note.doc", "Città.tab"})
            make(QString::fromUtf8(name));
        ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("cartella.dbf")));
    }
    void make(const QString& name) {
        QFile f(root + '/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QTemporaryDir dir;
    QString root;
};

} // namespace

// Either kind of folder finds a table by its name or its file's, whatever the case.
TEST_F(FolderTables, FindATableByItsNameOrItsFileWithoutRegardToCase) {
    DBaseFolder dbase(root, true);
    TextFolder text(root);
    struct Case {
        const TableSource& source;
        const char* name;
        const char* table; // "" for none
    };
    const Case cases[] = {
        {dbase, "comuni", "Comuni"},
        {dbase, "COMUNI.dbf", "Comuni"},
        {dbase, "Strade.DBF", "strade"},
        {dbase, "b", "B"}, // of two files told apart by case, the first by name
        {dbase, "cartella", ""},
        {dbase, "note", ""},
        {dbase, "Copia", ""},
        {dbase, "", ""},
        {text, "copia#TXT", "Copia#txt"},
        {text, "Copia.txt", "Copia#txt"},
        {text, " copia.TXT ", "Copia#txt"},
        {text, "altro#csv", "altro#CSV"},
        {text, "CITTÀ.tab", "Città#tab"},
        {text, "Copia", ""},
        {text, "comuni", ""},
        {text, "note#doc", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.source.resolve(QString::fromUtf8(c.name)), QString::fromUtf8(c.table))
            << c.name;
    EXPECT_EQ(dbase.tableNames(), QStringList({"B", "Comuni", "strade"}));
    EXPECT_EQ(text.tableNames(), QStringList({"altro#CSV", "Città#tab", "Copia#txt"}));
}

TEST_F(FolderTables, SeeTheFolderAsItIsAfterARefresh) {
    // The folder itself is found whatever the case of its name and its closing slash.
    std::unique_ptr<TableSource> sources[] = {
        std::make_unique<DBaseFolder>(dir.path() + QStringLiteral("/dati/"), true),
        std::make_unique<TextFolder>(dir.path() + QStringLiteral("/DATI"))};
    for (const auto& source : sources)
        EXPECT_EQ(source->location(), root);

    make(QStringLiteral("nuova.dbf"));
    make(QStringLiteral("nuova.txt"));
    ASSERT_TRUE(QFile::remove(root + QStringLiteral("/strade.dbf")));
    ASSERT_TRUE(QFile::remove(root + QStringLiteral("/altro.CSV")));
    // Until then, the files as they were listed.
    EXPECT_EQ(sources[0]->resolve(QStringLiteral("strade")), QStringLiteral("strade"));
    EXPECT_EQ(sources[0]->resolve(QStringLiteral("nuova")), QString());
    EXPECT_EQ(sources[1]->resolve(QStringLiteral("altro.csv")), QStringLiteral("altro#CSV"));
    for (const auto& source : sources)
        source->refresh();
    EXPECT_EQ(sources[0]->tableNames(), QStringList({"B", "Comuni", "nuova"}));
    EXPECT_EQ(sources[1]->tableNames(), QStringList({"Città#tab", "Copia#txt", "nuova#txt"}));
    EXPECT_EQ(sources[0]->resolve(QStringLiteral("NUOVA")), QStringLiteral("nuova"));
    EXPECT_EQ(sources[0]->resolve(QStringLiteral("strade")), QString());
    EXPECT_EQ(sources[1]->resolve(QStringLiteral("altro.csv")), QString());
}

TEST_F(FolderTables, AFolderThatIsNoneIsRefused) {
    for (const QString& path :
         {root + QStringLiteral("/manca"), root + QStringLiteral("/note.doc")}) {
        EXPECT_THROW(DBaseFolder(path, true), pdv::AppError) << path.toStdString();
        EXPECT_THROW(TextFolder{path}, pdv::AppError) << path.toStdString();
    }
}
