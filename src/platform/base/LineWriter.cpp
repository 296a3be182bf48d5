#include "platform/base/LineWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/base/AppError.h"
#include "platform/base/SystemError.h"
#include "platform/base/AppPath.h"
#include "platform/base/Cp1252.h"

namespace pdv::base {
namespace {

QString existingSpelling(const QString& path) {
    if (QFileInfo::exists(path))
        return path;
    return ResolvePathNoCase(path);
}

} // namespace

LineWriter::LineWriter(const QString& path, const QString& shownName)
    : path_(existingSpelling(path)), shownName_(shownName.isEmpty() ? path : shownName),
      file_(path_) {
    if (!QFileInfo(path_).absoluteDir().exists())
        throw AppError(err::PathNotFound, QStringLiteral("Percorso non trovato: %1").arg(path));
    if (QFileInfo(path_).isDir() || !file_.open())
        throw AppError(err::PermissionDenied,
                       QStringLiteral("Impossibile scrivere il file %1: %2")
                           .arg(shownName_, QFileInfo(path_).isDir() ? QStringLiteral("è una cartella")
                                                               : file_.errorString()));
}

LineWriter::~LineWriter() {
    if (!committed_)
        file_.cancel();
}

void LineWriter::writeLine(const QString& line) {
    QByteArray bytes = EncodeCp1252(line);
    bytes.append("\r\n", 2);
    // A failed write is remembered and reported by commit().
    file_.write(bytes);
}

void LineWriter::writeLines(const QStringList& lines) {
    for (const QString& l : lines)
        writeLine(l);
}

void LineWriter::commit() {
    if (committed_)
        return;
    committed_ = true;
    if (!file_.commit())
        throw AppError(err::DeviceIo, QStringLiteral("Errore durante la scrittura del file %1: %2")
                                          .arg(shownName_, file_.errorString()));
}

void WriteTextLines(const QString& path, const QStringList& lines, bool workFile) {
    LineWriter writer(path);
    writer.setWorkFile(workFile);
    writer.writeLines(lines);
    writer.commit();
}

QString NewFilePath(const QString& path) {
    const QFileInfo info(path);
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return info.dir().filePath(base + QStringLiteral(".new"));
}

void RewriteViaNewFile(const QString& path, const std::function<void(LineWriter&)>& writeNew,
                       const std::function<void()>& beforeReplace) {
    const QString target = existingSpelling(path);
    if (!QFileInfo(target).isFile())
        throw AppError(err::FileNotFound, QStringLiteral("File non trovato: %1").arg(path));
    const QString newPath = NewFilePath(target);
    {
        // The user knows the file being rewritten, not its companion.
        LineWriter writer(newPath, target);
        writeNew(writer);
        writer.commit();
    }
    // From here the ".new" file is complete; it must not outlive a failure.
    try {
        if (beforeReplace)
            beforeReplace();
        // rename(2) replaces the target in one step: there is never a moment without it.
        if (std::rename(QFile::encodeName(newPath).constData(),
                        QFile::encodeName(target).constData()) != 0) {
            const QString reason = SystemErrorText(errno);
            throw AppError(err::PermissionDenied, QStringLiteral("Impossibile sostituire il file "
                                                                 "%1: %2")
                                                      .arg(path, reason));
        }
    } catch (...) {
        QFile::remove(newPath);
        throw;
    }
}

} // namespace pdv::base
