#include "support/ThreeKindsOfTable.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include "support/DbfFixtures.h"
#include "support/SqliteFixture.h"

namespace pdvtest {

ThreeKindsOfTable::ThreeKindsOfTable(int rows) {
    QList<QStringList> records;
    QByteArray csv = "LABEL,VAL\n";
    QStringList inserts = {QStringLiteral("CREATE TABLE t (LABEL TEXT, VAL INTEGER)")};
    for (int i = 1; i <= rows; ++i) {
        records << QStringList{QStringLiteral("riga %1").arg(i), QString::number(i)};
        csv += QStringLiteral("riga %1,%1\n").arg(i).toUtf8();
        inserts << QStringLiteral("INSERT INTO t VALUES ('riga %1', %1)").arg(i);
    }
    dbftest::MakeDbf(folder.file("t.dbf"), {{"LABEL", 'C', 20}, {"VAL", 'N', 5}}, records);
    QDir(folder.path()).mkdir("testo");
    QFile text(folder.file("testo/t.csv"));
    if (text.open(QIODevice::WriteOnly))
        text.write(csv);
    CreateSqliteDatabase(folder.file("t.db"), inserts);
}

std::vector<std::pair<QString, std::unique_ptr<pdv::data::Database>>>
ThreeKindsOfTable::databases() const {
    using pdv::data::Database;
    std::vector<std::pair<QString, std::unique_ptr<Database>>> all;
    all.emplace_back("t", Database::open(folder.path(), "dBase IV", true));
    all.emplace_back("t#csv", Database::open(folder.file("testo"), "Text;"));
    all.emplace_back("t", Database::open(folder.file("t.db")));
    return all;
}

} // namespace pdvtest
