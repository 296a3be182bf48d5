#include "services/GestioneJoin.h"

#include <QFile>
#include <QFileInfo>
#include <memory>

#include "platform/data/Database.h"
#include "platform/data/FieldTypes.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/base/LineWriter.h"
#include "platform/base/ProfileFile.h"
#include "services/DatabaseAppoggio.h"
#include "services/FinestraPrincipale.h"
#include "services/GestionePrj.h"
#include "services/IniTema.h"
#include "services/TabelleTema.h"
#include "services/Utility.h"

namespace pdv {
namespace {

constexpr long kInvalidUseOfNull = 94;
constexpr int kGrigioChiaro = 13816530; // red, green and blue 210

template <typename F> void ignoraErrori(F&& step) {
    try {
        step();
    } catch (const AppError&) {
        // the table is emptied as far as it can be; the next start tries again
    }
}

// Items of a RigaStructJoin written bare: the two yes/no values and the type code.
bool elementoNumerico(int index) {
    return index == 0 || index == 3 || index == 5;
}

AppError rigaNonValida(const QString& row) {
    return AppError(
        err::DbSyntaxError,
        QStringLiteral("Riga della struttura del collegamento non valida: %1").arg(row));
}

QString flag(const QVariant& value) {
    return !value.isNull() && value.toInt() != 0 ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace

QString RigaStructJoin(const QVariantList& values) {
    QStringList items;
    for (int i = 0; i < 12; ++i) {
        const QVariant v = values.value(i);
        if (i == 3) {
            if (v.isNull())
                throw AppError(kInvalidUseOfNull,
                               QStringLiteral("Uso non valido di Null: il tipo del campo manca."));
            items << QString::number(v.toInt());
        } else if (elementoNumerico(i)) {
            items << flag(v);
        } else {
            items << '\'' + RaddoppiaApici(v.toString()) + '\'';
        }
    }
    return items.join(',');
}

QVariantList ValoriRigaStructJoin(const QString& row) {
    QVariantList values;
    qsizetype p = 0;
    const qsizetype n = row.size();
    for (int i = 0; i < 12; ++i) {
        while (p < n && row.at(p) == ' ')
            ++p;
        if (elementoNumerico(i)) {
            qsizetype end = row.indexOf(',', p);
            if (end < 0)
                end = n;
            bool ok = false;
            const int number = row.mid(p, end - p).trimmed().toInt(&ok);
            if (!ok)
                throw rigaNonValida(row);
            values << number;
            p = end;
        } else {
            if (p >= n || row.at(p) != '\'')
                throw rigaNonValida(row);
            ++p;
            QString text;
            // A doubled apostrophe stands for one; a single one ends the text only where a
            // comma or the end of the row follows, so that older rows read the same.
            for (;;) {
                if (p >= n)
                    throw rigaNonValida(row);
                const QChar c = row.at(p);
                if (c == '\'') {
                    if (p + 1 < n && row.at(p + 1) == '\'') {
                        text += '\'';
                        p += 2;
                        continue;
                    }
                    qsizetype q = p + 1;
                    while (q < n && row.at(q) == ' ')
                        ++q;
                    if (q >= n || row.at(q) == ',') {
                        p = q;
                        break;
                    }
                }
                text += c;
                ++p;
            }
            values << text;
        }
        if (i < 11) {
            if (p >= n || row.at(p) != ',')
                throw rigaNonValida(row);
            ++p;
        }
    }
    while (p < n && row.at(p) == ' ')
        ++p;
    if (p != n)
        throw rigaNonValida(row);
    return values;
}

bool EsisteJoin(const QString& layer) {
    auto db = DatabaseAppoggio::Apri();
    const data::Recordset rs = db->openRecordset(
        QStringLiteral("Select distinct DBF from CAMPIJOIN WHERE DBF = ?"), {layer.toUpper()});
    db->close();
    return rs.recordCount() > 0;
}

bool EliminaJoin(const QString& layer) {
    const QString name = layer.toUpper();
    QString subFolder;
    bool montana = false;
    if (name.left(4) == QLatin1String("CMON")) {
        subFolder = '/' + layer.right(2);
        montana = true;
    } else if (name.left(5) == QLatin1String("COMU_")) {
        subFolder = '/' + layer.right(2);
    } else if (name == QLatin1String("COMMONT")) {
        montana = true;
    }
    const QString folder = ResolveAppPath(QStringLiteral("Italia") + subFolder) + '/';
    const QString pristine = ResolveAppPath(QStringLiteral("originali/") + layer + ".dbf");

    // The link rows go in one transaction that stands only once the files are back.
    auto db = DatabaseAppoggio::Apri();
    {
        DatabaseAppoggio::Transazione t(*db);
        db->execute(QStringLiteral("DELETE FROM CAMPIJOIN WHERE DBF = ?"), {name});
        db->execute(QStringLiteral("DELETE FROM LISTAJOIN WHERE SHPCOLLEGATO = ?"), {layer});
        db->execute(QStringLiteral("DELETE FROM STRUCTJOIN WHERE COLLEGATOAFILE = ?"), {layer});
        CopiaFile(pristine, folder + layer + ".dbf");
        if (montana) {
            CopiaFile(pristine, folder + QStringLiteral("combase.dbf"));
        } else {
            const QString backup = ResolvePathNoCase(folder + layer + ".bak");
            if (QFileInfo::exists(backup) && !QFile::remove(backup))
                throw AppError(err::PermissionDenied,
                               QStringLiteral("Impossibile eliminare il file %1.").arg(backup));
        }
        t.Commit();
    }
    db->close();

    FinestraPrincipale* w = PrincipaleSeEsiste();
    int position = -1;
    bool checked = false;
    if (w) {
        map::MapControl& map = w->MapMain();
        for (int i = 0; i < map.Layers().Count(); ++i) {
            if (map.Layers(i).Name().toUpper() == name) {
                position = i;
                checked = w->MapLegend1().EntryVisible(i);
            }
        }
    }
    if (position < 0) {
        // Not on the map: only the settings file forgets the link.
        const QString ini = PercorsoIniTema(layer);
        if (QFileInfo::exists(ini)) {
            RegoleRiscrittura regole;
            regole.insert(QStringLiteral("JOIN"),
                          {RegolaChiave::Tipo::Riga, QStringLiteral("JOIN=-1^-1^-1^-1^-1^-1^")});
            regole.insert(QStringLiteral("STRUCTJOIN"),
                          {RegolaChiave::Tipo::Riga, QStringLiteral("STRUCTJOIN =*^")});
            const QStringList lines = RigheRiscrittura(layer, base::ProfileFile::load(ini), regole);
            base::RewriteViaNewFile(ini, [&](base::LineWriter& out) { out.writeLines(lines); });
        }
        return true;
    }

    map::MapControl& map = w->MapMain();
    const QString own = map.Layers(position).Name(); // the layer's own spelling
    map.Layers().Remove(position);
    auto layerObj = std::make_shared<map::LayerObj>();
    layerObj->setFile(ResolvePathNoCase(folder + own + ".shp"));
    map.Layers().Add(layerObj);
    map.Layers().MoveTo(0, position);
    map.Layers(position).setVisible(false);
    map.Layers(position).setVisible(checked);
    map.Layers(position).Symbol().Color = kGrigioChiaro;
    legend::LegendControl& legend = w->MapLegend1();
    legend.RebuildEntries(QString(), nullptr, DatabaseAppoggio::Percorso(), QString(), AppPath());
    legend.setEntryActive(position, true);
    ScriviIniTema(own, false);
    return true;
}

void SvuotaTabelleJoin() {
    std::unique_ptr<data::Database> db;
    ignoraErrori([&] { db = DatabaseAppoggio::Apri(); });
    if (!db)
        return;
    // An empty table is not emptied again: every delete is a write to the disk, and every
    // project open comes here.
    for (const char* table : {"CAMPIJOIN", "LISTAJOIN", "STRUCTJOIN"})
        ignoraErrori([&] {
            const QString name = QLatin1String(table);
            if (db->openRecordset(QStringLiteral("Select * from ") + name).recordCount() > 0)
                db->execute(QStringLiteral("DELETE FROM ") + name);
        });
    ignoraErrori([&] { db->close(); });
}

void SvuotaTabella(const QString& databasePath, const QString& table) {
    std::unique_ptr<data::Database> db;
    ignoraErrori([&] { db = data::Database::open(databasePath); });
    if (!db)
        return;
    const QString quoted = data::quoteIdentifier(table);
    ignoraErrori([&] {
        if (db->openRecordset(QStringLiteral("Select * from ") + quoted).recordCount() > 0)
            db->execute(QStringLiteral("DELETE FROM ") + quoted);
    });
    ignoraErrori([&] { db->close(); });
}

void LeggiStructJoin(const QString& table) {
    GestionePrj& g = GestionePrj::get();
    g.colStructJoin = map::StringList();
    auto db = DatabaseAppoggio::Apri();
    data::Recordset rs = db->openRecordset(
        QStringLiteral("Select * from structjoin where collegatoAFile = ?"), {table});
    db->close();
    static const char* const kFields[] = {"incluso",       "nomeCampo",      "aliasCampo",
                                          "tipoCampo",     "strTipoCampo",   "conflitto",
                                          "nomeConflitto", "path",           "file",
                                          "tipofonte",     "collegatoAPath", "collegatoAFile"};
    for (; !rs.eof(); rs.moveNext()) {
        QVariantList values;
        for (const char* field : kFields)
            values << rs.value(QLatin1String(field));
        g.colStructJoin.AddString(RigaStructJoin(values));
    }
}

} // namespace pdv
