#include "platform/base/SystemError.h"

#include <QFileDevice>
#include <cerrno>
#include <cstring>

namespace pdv::base {
namespace {

const char* italian(int errnum) {
    switch (errnum) {
    case ENOSPC:
        return "spazio su disco esaurito";
    case EDQUOT:
        return "spazio disponibile all'utente esaurito";
    case EFBIG:
        return "file troppo grande";
    case EACCES:
    case EPERM:
        return "accesso negato";
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case ETIMEDOUT:
        return "la cartella di rete non risponde";
    case ENODEV:
    case ENXIO:
        return "il dispositivo non è disponibile";
    case EINVAL:
        return "operazione non valida per questo file";
    case EROFS:
        return "il disco è di sola lettura";
    case ENOENT:
        return "file o cartella inesistente";
    case ENOTDIR:
        return "una parte del percorso non è una cartella";
    case EISDIR:
        return "è una cartella";
    case ENAMETOOLONG:
        return "nome del file troppo lungo";
    case EEXIST:
        return "il file esiste già";
    case EBUSY:
    case ETXTBSY:
        return "file in uso";
    case EXDEV:
        return "il file non può essere spostato su un altro disco";
    case EMFILE:
    case ENFILE:
        return "troppi file aperti";
    case EIO:
        return "errore di lettura o scrittura del disco";
    case EBADF:
        return "il file non è aperto";
    case ENOMEM:
        return "memoria insufficiente";
    case ELOOP:
        return "troppi collegamenti simbolici nel percorso";
    default:
        return nullptr;
    }
}

constexpr int kKnown[] = {ENOSPC,  EDQUOT,   EFBIG,     EACCES, EPERM,        EROFS,
                          ENOENT,  ENOTDIR,  EISDIR,    ENAMETOOLONG, EEXIST, EBUSY,
                          ETXTBSY, EXDEV,    EMFILE,    ENFILE, EIO,          EBADF,
                          ENOMEM,  ELOOP,    ESTALE,    ENOTCONN, EHOSTDOWN,  ETIMEDOUT,
                          ENODEV,  ENXIO,    EINVAL};

} // namespace

QString FileErrorText(const QFileDevice& file) {
    const QString qt = file.errorString();
    for (int e : kKnown) {
        if (qt == QString::fromLocal8Bit(std::strerror(e)))
            return SystemErrorText(e);
    }
    return QStringLiteral("errore di accesso al file");
}

QString SystemErrorText(int errnum) {
    if (const char* text = italian(errnum))
        return QString::fromUtf8(text);
    // An error of no common kind is told by its number, which a technician can look up.
    return QStringLiteral("errore di sistema %1").arg(errnum);
}

} // namespace pdv::base
