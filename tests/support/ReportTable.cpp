#include "support/ReportTable.h"

#include <gtest/gtest.h>

#include <QFile>

#include "platform/data/Database.h"
#include "platform/data/FieldTypes.h"
#include "platform/base/LineWriter.h"
#include "platform/base/ProfileFile.h"
#include "services/DefinizioneReport.h"

namespace pdvtest {

void WriteReportTable(const QString& database, const QList<pdv::data::FieldDef>& fields,
                      const std::vector<QVariantList>& rows) {
    if (!QFile::exists(database)) {
        QFile file(database); // an empty file is an empty SQLite database
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto db = pdv::data::Database::open(database);
    if (db->hasTable("TempRpt"))
        db->dropTable("TempRpt");
    db->createTable("TempRpt", fields);
    QStringList names, marks;
    for (const auto& f : fields) {
        names << pdv::data::quoteIdentifier(f.name);
        marks << "?";
    }
    db->execute("BEGIN");
    for (const QVariantList& row : rows)
        db->execute("INSERT INTO TempRpt (" + names.join(',') + ") VALUES (" + marks.join(',') + ")",
                    row);
    db->execute("COMMIT");
    db->close();
}

void WriteReportDefinition(const QString& path, const QString& storedDb, const QStringList& fields,
                           int orientation) {
    const QStringList styles =
        pdv::base::ReadTextLines(QStringLiteral(PENDOVA_SOURCE_DIR "/data/Supporto/stili.ini"));
    QStringList lines = pdv::RigheDefinizioneReport(storedDb, styles, fields);
    for (QString& line : lines)
        if (line.startsWith("Orientation = "))
            line = "Orientation = " + QString::number(orientation);
    pdv::base::WriteTextLines(path, lines);
}

QList<pdv::data::FieldDef> TextFields(const QStringList& names) {
    QList<pdv::data::FieldDef> out;
    for (const QString& n : names)
        out.append({n, pdv::data::FieldType::Text, 0, 0});
    return out;
}

} // namespace pdvtest
