#include "services/DefinizioneReport.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/data/Database.h"
#include "platform/data/FieldTypes.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/base/LineWriter.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Pointer.h"
#include "platform/base/ProfileFile.h"
#include "services/DatabaseAppoggio.h"
#include "services/NomiPercorsi.h"
#include "services/Utility.h"

namespace pdv {
namespace {

std::function<void()>& finestra() {
    static std::function<void()> value;
    return value;
}

void mostraFinestra() {
    if (finestra())
        finestra()();
}

QString percorsoDefinizione() {
    return ResolveAppPath(QStringLiteral("dati/TempRpt.vrd"));
}

void mostraErrore(const AppError& e) {
    win::MsgBox(e.description(), win::mb::OkOnly | win::mb::Exclamation, QStringLiteral("Pendova"));
}

// The report cannot be written without this file: say which one is missing.
void richiediFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw AppError(err::FileNotFound,
                       QStringLiteral("File non trovato: %1").arg(QFileInfo(path).fileName()));
}

// Writes the definition, then shows it in the report window; a failure is shown instead.
void scriviEMostra(const std::function<void()>& scrivi) {
    try {
        scrivi();
    } catch (const AppError& e) {
        win::SetDefaultPointer();
        mostraErrore(e);
        return;
    }
    win::SetDefaultPointer();
    mostraFinestra();
}

} // namespace

bool CreaTempRpt(const QString& folder, const QString& tableFile, const QString& select) {
    (void)tableFile;
    try {
        auto source = data::Database::open(folder, QStringLiteral("DBASE IV"));
        auto db = DatabaseAppoggio::Apri();
        // TempRpt is replaced whole, or stays as it was; a query that cannot run leaves the
        // database untouched. The rows go from the table's file to the support database as
        // the engine reads them, without a copy of the whole table between.
        db->replaceTable(QStringLiteral("TempRpt"), *source, select,
                         [](const QList<data::FieldDef>& fields) {
                             Utility& u = Utility::get();
                             const int n = int(fields.size());
                             u.strNumCampi = QString::number(n);
                             u.strNomiCampi = QStringList(n + 1);
                             u.strTipiCampi = QStringList(n + 1);
                             QList<data::FieldDef> columns;
                             for (int i = 0; i < n; ++i) {
                                 u.strNomiCampi[i] = fields[i].name;
                                 u.strTipiCampi[i] = QString::number(int(fields[i].type));
                                 // the engine's default size
                                 columns.append({fields[i].name, fields[i].type, 0, 0});
                             }
                             return columns;
                         });
        source->close();
        db->close();
        return true;
    } catch (const AppError& e) {
        if (e.number() == err::DbTableLocked)
            DatabaseAppoggio::MostraBloccato();
    }
    return false;
}

QStringList ElementiSequenziali(const QString& line) {
    QStringList items;
    qsizetype p = 0;
    const qsizetype n = line.size();
    for (;;) {
        while (p < n && (line.at(p) == ' ' || line.at(p) == '\t'))
            ++p;
        QString item;
        if (p < n && line.at(p) == '"') {
            const qsizetype close = line.indexOf('"', p + 1);
            const qsizetype end = close < 0 ? n : close;
            item = line.mid(p + 1, end - p - 1);
            p = close < 0 ? n : line.indexOf(',', close);
            if (p < 0)
                p = n;
        } else {
            qsizetype end = line.indexOf(',', p);
            if (end < 0)
                end = n;
            item = line.mid(p, end - p);
            p = end;
        }
        items << item;
        if (p >= n)
            break;
        ++p; // the comma
    }
    return items;
}

QStringList RigheDefinizioneReport(const QString& databasePath, const QStringList& styleLines,
                                   const QStringList& fields) {
    const QString n = QString::number(fields.size());
    QStringList lines = {
        QStringLiteral("[General]"),
        QStringLiteral("Version = VideoSoft Data Reporter (VB5/DAO) (6.0.1)"),
        QString(),
        QStringLiteral("[RecordSource]"),
        QStringLiteral("DataBaseName = ") + databasePath,
        QStringLiteral("RecordSource = TempRpt"),
        QString(),
        QStringLiteral("[GlobalInfo]"),
        QStringLiteral("ReportTitle = Pendova"),
        QStringLiteral("Align = 0"),
        QStringLiteral("Header = <db>|<rs>|Page <p> of <n>"),
        QStringLiteral("Footer =  | |<tt>, <ddd>"),
        QStringLiteral("Columns = 1"),
        QStringLiteral("PageBorders = 0"),
        QStringLiteral("Top = 1440"),
        QStringLiteral("Bottom = 1440"),
        QStringLiteral("Left = 1440"),
        QStringLiteral("Right = 720"),
        QStringLiteral("SubtotalPosition = 0"),
        QStringLiteral("WordWrap = True"),
        QStringLiteral("WidowOK = False"),
        QStringLiteral("MaxHeight = 2880"),
        QStringLiteral("Orientation = 0"),
        QString(),
    };
    for (const QString& style : styleLines)
        lines << ElementiSequenziali(style);
    lines << QString() << QStringLiteral("[Fields]") << QStringLiteral("Count = ") + n << QString();
    for (int i = 0; i < fields.size(); ++i) {
        lines << QStringLiteral("[Field %1]").arg(i) << QStringLiteral("ID = ") + fields[i]
              << QStringLiteral("Title = ") + fields[i] << QStringLiteral("Sort = 1")
              << QStringLiteral("Align = 0") << QStringLiteral("Format =")
              << QStringLiteral("Aggregate = 0") << QStringLiteral("Width = 0") << QString();
    }
    lines << QStringLiteral("[Headers]") << QStringLiteral("Count = 0") << QString()
          << QStringLiteral("[Detail]") << QStringLiteral("Count = ") + n;
    for (int i = 0; i < fields.size(); ++i)
        lines << QStringLiteral("Field%1 = ").arg(i) + fields[i];
    lines << QString();
    return lines;
}

void ScriviTempRptVrd() {
    scriviEMostra([] {
        const QString styles = ResolveAppPath(QStringLiteral("Supporto/stili.ini"));
        richiediFile(styles);
        const Utility& u = Utility::get();
        const QStringList fields = u.strNomiCampi.mid(0, u.strNumCampi.toInt());
        // The database relative to the program folder, whatever that folder is called. The
        // definition is written again by every report before anything reads it: it is put in
        // place whole, without waiting for the disk.
        base::WriteTextLines(percorsoDefinizione(),
                             RigheDefinizioneReport(PercorsoDaSalvare(DatabaseAppoggio::Percorso()),
                                                    base::ReadTextLines(styles), fields),
                             true);
    });
}

void ImpostaOrientamentoVrd(const QString& orientation) {
    scriviEMostra([&orientation] {
        const QString path = percorsoDefinizione();
        richiediFile(path);
        QStringList lines = base::ReadTextLines(path);
        for (QString& line : lines) {
            if (line.contains(QLatin1String("Orientation = ")))
                line = QStringLiteral("Orientation = ") + orientation;
        }
        const QString twin = ResolveAppPath(QStringLiteral("dati/TempRptNew.vrd"));
        base::WriteTextLines(twin, lines);
        // The rewritten twin takes the definition's place in one step.
        if (std::rename(QFile::encodeName(twin).constData(), QFile::encodeName(path).constData()) !=
            0) {
            QFile::remove(twin);
            throw AppError(err::PermissionDenied,
                           QStringLiteral("Impossibile sostituire %1: %2")
                               .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        }
    });
}

void RegistraFinestraStampaTabella(std::function<void()> mostra) {
    finestra() = std::move(mostra);
}

} // namespace pdv
