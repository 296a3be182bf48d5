// The work table of a link: the chosen fields of an outside table written as a dBase file
// beside the layer's table, for the join to take them from.
#include <QFileInfo>

#include "platform/data/TableFiles.h"
#include "platform/data/DataErrors.h"
#include "platform/data/Database.h"
#include "platform/data/DatabaseImpl.h"
#include "platform/data/DbfTable.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/SchemaIni.h"
#include "platform/data/TableJoin.h"
#include "platform/data/TextTableReader.h"
#include "platform/base/AppPath.h"

namespace pdv::data {
namespace {

// Runs the SELECT INTO of the work table on `db`, which holds the source as `table`.
void selectInto(Database& db, const QList<QPair<QString, QString>>& fields, const QString& table,
                const QString& target) {
    const QFileInfo out(target);
    db.setWorkFiles(true);
    db.execute(SelectFieldList(fields) + QStringLiteral(" INTO [dBase III;DATABASE=") + out.path() +
               QStringLiteral("].[") + out.completeBaseName() + QStringLiteral("] FROM [") + table +
               ']');
}

bool sameFolder(const QFileInfo& a, const QFileInfo& b) {
    return QFileInfo(a.absolutePath()).canonicalFilePath() ==
           QFileInfo(b.absolutePath()).canonicalFilePath();
}

} // namespace

QList<FieldDef> WriteWorkTable(const QString& connect, const QString& file, const QString& table,
                               const QList<QPair<QString, QString>>& fields,
                               const QString& target) {
    const QFileInfo source(file);
    switch (ConnectKind(file, connect)) {
    case Database::Kind::Access: {
        auto db = Database::open(file, connect, true);
        selectInto(*db, fields, table, target);
        return {};
    }
    case Database::Kind::DBase: {
        // The bytes of the chosen fields, as they stand, where nothing needs the engine.
        if (ProjectDbfFields(file, fields, target))
            return {};
        // A source beside the work table is a table of the same folder, which the work table
        // joins: that folder's database writes it.
        auto db = Database::open(source.path(), connect, !sameFolder(source, QFileInfo(target)));
        selectInto(*db, fields, source.completeBaseName(), target);
        return {};
    }
    case Database::Kind::Text: {
        // The file read once where it lies, as its own folder's schema.ini describes it.
        const TextCells cells =
            ReadTextCells(file, ReadTextFileFormat(source.path(), source.fileName()), UserLocale());
        DbfWriteOptions options;
        options.workFile = true;
        if (TextColumnsIntoDbf(cells, fields, target, options))
            return cells.fields;
        auto db = Database::open(source.path(), connect, true);
        const QList<FieldDef> all =
            db->openRecordset(QStringLiteral("SELECT * FROM [") + source.fileName() +
                              QStringLiteral("] WHERE 0"))
                .fields();
        selectInto(*db, fields, source.fileName(), target);
        return all;
    }
    case Database::Kind::Sqlite:
        break;
    }
    throw errors::isamNotFound(connect);
}

} // namespace pdv::data
