#include "tables/EsportaDbf.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/data/Database.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/TableFiles.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "tables/AvvisoValori.h"

namespace pdv {
namespace {

const QString kPrefisso = QStringLiteral("~pendova_export_");

using IdFile = std::pair<quint64, quint64>; // device, inode

bool idFile(const QString& path, IdFile& id) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    id = {quint64(st.st_dev), quint64(st.st_ino)};
    return true;
}

// The files of `path`'s folder whose name is `path`'s own in any letter case.
QStringList stessoNome(const QString& path) {
    const QFileInfo info(path);
    QStringList out;
    const QDir dir(info.absolutePath());
    if (!dir.exists())
        return out;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            out << dir.filePath(name);
    }
    return out;
}

QString companionCpg(const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
           QStringLiteral(".cpg");
}

bool processoVivo(qint64 pid) {
    if (pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Work files that a killed export left in `folder`: its own and those of processes that are
// gone.
void rimuoviAvanzi(const QString& folder) {
    const QDir dir(folder);
    const qint64 mio = QCoreApplication::applicationPid();
    for (const QString& name :
         dir.entryList({kPrefisso + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System)) {
        qint64 pid = 0;
        if (FileDiLavoroEsportazione(name, &pid) && (pid == mio || !processoVivo(pid)))
            QFile::remove(dir.filePath(name));
    }
}

QString nativo(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// What a system error means, in words the user reads, for a file in `cartella`.
QString motivo(int error, const QString& cartella) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("la cartella %1 non esiste").arg(nativo(cartella));
    case EACCES:
    case EPERM:
        return QStringLiteral("non si hanno i permessi per scrivere nella cartella %1")
            .arg(nativo(cartella));
    case EROFS:
        return QStringLiteral("la cartella %1 è su un disco di sola lettura").arg(nativo(cartella));
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("il disco è pieno");
    case ENAMETOOLONG:
        return QStringLiteral("il nome del file è troppo lungo");
    case EISDIR:
        return QStringLiteral("esiste già una cartella con quel nome");
    case EIO:
        return QStringLiteral("il disco non risponde correttamente");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("il file è in uso");
    default:
        return QString();
    }
}

// The system errors a text carries in the system's own words, tried in this order.
int erroreNelTesto(const QString& text) {
    for (int e : {ENOSPC, EDQUOT, EROFS, EACCES, EPERM, ENAMETOOLONG, EISDIR, ENOTDIR, ENOENT, EIO,
                  EBUSY, ETXTBSY}) {
        if (text.contains(QString::fromLocal8Bit(std::strerror(e)), Qt::CaseInsensitive))
            return e;
    }
    return 0;
}

[[noreturn]] void fallisci(const QString& path, const QString& perche, const QString& dettaglio) {
    QString text = QStringLiteral("Esportazione non riuscita: impossibile scrivere il file ") +
                   nativo(path) + QStringLiteral(" perché ") + perche + QLatin1Char('.');
    if (!dettaglio.isEmpty())
        text += QStringLiteral("\r\n\r\nDettaglio: ") + dettaglio;
    throw AppError(err::DbWriteFailed, text);
}

// The engine's words with the work file's name made into the name the user chose.
QString dettaglioMotore(const QString& text, const QString& tempBase, const QString& path) {
    QString out = text;
    const QFileInfo target(path);
    for (const QString& ext : {QStringLiteral(".dbf"), QStringLiteral(".cpg")}) {
        const QString chosen =
            target.absolutePath() + QLatin1Char('/') + target.completeBaseName() + ext;
        out.replace(nativo(tempBase + ext), nativo(chosen));
        out.replace(tempBase + ext, chosen);
    }
    out.replace(nativo(tempBase),
                nativo(target.absolutePath() + QLatin1Char('/') + target.completeBaseName()));
    return out;
}

bool campoDummy(const QString& name) {
    return name.compare(QLatin1String("DUMMY"), Qt::CaseInsensitive) == 0;
}

QString elencoCampi(data::Database& db, const QString& table) {
    QStringList quoted;
    for (const data::FieldDef& f : db.tableDef(table)) {
        if (!campoDummy(f.name))
            quoted << data::quoteIdentifier(f.name);
    }
    return quoted.join(',');
}

// A path as the engine reads it after INTO, whatever quotes, brackets or blanks it holds.
QString pathQuotato(const QString& path) {
    return QLatin1Char('"') + QString(path).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace

bool FileDiLavoroEsportazione(const QString& fileName, qint64* pid) {
    static const QRegularExpression pattern(
        QStringLiteral("^~pendova_export_(\\d+)\\.(?:dbf|cpg)(?:\\.[A-Za-z0-9]{6})?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(fileName);
    if (!m.hasMatch())
        return false;
    if (pid)
        *pid = m.captured(1).toLongLong();
    return true;
}

bool DestinazioneProtetta(const QString& path, const QStringList& altre) {
    // The files the export would replace, as they are on the disk now.
    std::set<IdFile> bersagli;
    for (const QString& file : {path, companionCpg(path)}) {
        for (const QString& existing : stessoNome(file)) {
            IdFile id;
            if (idFile(existing, id))
                bersagli.insert(id);
        }
    }
    if (bersagli.empty())
        return false;
    auto protetto = [&](const QString& file) {
        IdFile id;
        return idFile(file, id) && bersagli.count(id) > 0;
    };
    for (const QString& table : altre) {
        for (const QString& file : {table, companionCpg(table)}) {
            for (const QString& existing : stessoNome(file)) {
                if (protetto(existing))
                    return true;
            }
        }
    }
    const QDir app(AppPath());
    for (const char* sub : {"Italia", "originali", "Supporto", "dati"}) {
        const QString folder = ResolvePathNoCase(app.filePath(QString::fromLatin1(sub)));
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            if (protetto(it.next()))
                return true;
        }
    }
    return false;
}

QString EsportaTabellaDbf(const QString& folder, const QString& table, const QString& where,
                          const QString& path) {
    auto db = data::Database::open(folder, QStringLiteral("DBASE IV"));
    const QString avviso = EsportaTabellaDbf(*db, table, where, path);
    db->close();
    return avviso;
}

QString EsportaTabellaDbf(data::Database& db, const QString& table, const QString& where,
                          const QString& path) {
    const QFileInfo target(path);
    const QString cartella = target.absolutePath();
    if (!QFileInfo(cartella).isDir())
        fallisci(path, motivo(ENOENT, cartella), QString());
    if (target.isDir())
        fallisci(path, motivo(EISDIR, cartella), QString());
    rimuoviAvanzi(cartella);
    const QString tempBase = cartella + QLatin1Char('/') + kPrefisso +
                             QString::number(qint64(QCoreApplication::applicationPid()));
    const QString temp = tempBase + QStringLiteral(".dbf");
    const QString tempCpg = tempBase + QStringLiteral(".cpg");
    QString avviso;
    auto ripulisci = [&] {
        QFile::remove(temp);
        QFile::remove(tempCpg);
    };
    // Whether a file can be made in the folder at all: the system says why not, which the
    // engine's message would not say in the user's words.
    {
        const QByteArray name = QFile::encodeName(temp);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) {
            const int e = errno;
            const QString perche = motivo(e, cartella);
            fallisci(path, perche.isEmpty() ? QStringLiteral("il sistema non lo consente") : perche,
                     QString::fromLocal8Bit(std::strerror(e)));
        }
        ::close(fd);
        ::unlink(name.constData());
    }
    try {
        const QString sql = QStringLiteral("SELECT ") + elencoCampi(db, table) +
                            QStringLiteral(" INTO ") + pathQuotato(temp) +
                            QStringLiteral(" FROM ") + data::quoteIdentifier(table) + where;
        try {
            db.execute(sql);
        } catch (const AppError& e) {
            const QString dettaglio = dettaglioMotore(e.description(), tempBase, path);
            const int errore = erroreNelTesto(e.description());
            const QString perche = errore ? motivo(errore, cartella) : QString();
            if (!perche.isEmpty())
                fallisci(path, perche, dettaglio);
            throw AppError(e.number(),
                           QStringLiteral("Esportazione non riuscita: la tabella non è stata "
                                          "scritta nel file ") +
                               nativo(path) + QStringLiteral(".\r\n\r\nDettaglio: ") + dettaglio);
        }
        if (!QFileInfo::exists(temp))
            fallisci(path, QStringLiteral("il file non è stato creato"), QString());
        // Values the export could not carry as stored are told as the table window tells
        // them; the memo texts cut are asked of the work file as the engine wrote it, before
        // it takes the target's name.
        QStringList avvisi;
        if (db.kind() == data::Database::Kind::DBase)
            avvisi << AvvisoValoriNonLetti(data::CompanionFile(
                db.name() + QLatin1Char('/') + table + QStringLiteral(".dbf"),
                QStringLiteral("dbf")));
        avvisi << data::TextsCutNotice(temp) << data::NumbersRoundedNotice(temp);
        avvisi.removeAll(QString());
        avviso = avvisi.join(QStringLiteral("\r\n\r\n"));
        auto sposta = [&](const QString& from, const QString& to) {
            if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) ==
                0)
                return;
            const int e = errno;
            const QString perche = motivo(e, cartella);
            fallisci(path,
                     perche.isEmpty() ? QStringLiteral("il file esistente non può essere "
                                                       "sostituito")
                                      : perche,
                     QString::fromLocal8Bit(std::strerror(e)));
        };
        // The table and its code page change together: a .cpg left from an earlier file
        // would make readers decode the new one in the wrong code page, and a new .cpg
        // beside the old table the other way round. The old .cpg steps aside first, comes
        // back on any failure, and goes only once the new table is in place.
        const QString cpg = companionCpg(target.absoluteFilePath());
        const QString oldCpg = tempBase + QStringLiteral(".cpg.backup");
        const bool hadCpg = QFileInfo::exists(cpg);
        const bool newCpg = QFileInfo::exists(tempCpg);
        if (hadCpg)
            sposta(cpg, oldCpg);
        try {
            if (newCpg)
                sposta(tempCpg, cpg);
            sposta(temp, target.absoluteFilePath());
        } catch (...) {
            if (newCpg)
                QFile::remove(cpg);
            if (hadCpg)
                ::rename(QFile::encodeName(oldCpg).constData(), QFile::encodeName(cpg).constData());
            throw;
        }
        if (hadCpg)
            QFile::remove(oldCpg);
    } catch (...) {
        ripulisci();
        throw;
    }
    return avviso;
}

} // namespace pdv
