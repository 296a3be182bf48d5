#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/base/AtomicFile.h"

namespace pdv::base {

// Writes a settings, project or other text file line by line in Windows-1252, each line ended
// by CR LF; characters the code page lacks become '?'. Nothing reaches the target until
// commit(): the lines go to a temporary file beside it, which then takes the target's place
// once every write, the flush to disk and the close have succeeded, so a failure on the way
// (a full disk, or an error of the caller between two lines) leaves the old file as it was.
// A writer destroyed without commit() discards what it wrote.
class LineWriter {
public:
    // Opens `path` for output (an existing file of the same name in another case is the one
    // replaced). Throws AppError 76 when the folder does not exist, 70 when the file cannot be
    // created.
    // `shownName` is the file the user knows, named in the messages (the path by default).
    explicit LineWriter(const QString& path, const QString& shownName = QString());
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // A work file, written again by every operation that reads it, is put in place without
    // waiting for the disk (see AtomicFile::setWorkFile).
    void setWorkFile(bool work) { file_.setWorkFile(work); }

    void writeLine(const QString& line);
    void writeLines(const QStringList& lines);
    // Puts the file in place. Throws AppError 57 when it cannot be written.
    void commit();

    const QString& path() const { return path_; }

private:
    QString path_;
    QString shownName_;
    AtomicFile file_;
    bool committed_ = false;
};

// Writes a whole file from its lines (see LineWriter); `workFile`: see LineWriter::setWorkFile.
void WriteTextLines(const QString& path, const QStringList& lines, bool workFile = false);

// The ".new" companion of a file: same folder, same name, extension ".new".
QString NewFilePath(const QString& path);

// Rewrites an existing file through its ".new" companion: `writeNew` writes the new content
// into the ".new" file, which, once complete, replaces the file in one step (`beforeReplace`,
// when given, runs just before). Whatever fails on the way, the old file stays whole and no
// ".new" file is left behind; the error goes to the caller. Throws AppError 53 when the file
// does not exist (nothing is written then).
void RewriteViaNewFile(const QString& path, const std::function<void(LineWriter&)>& writeNew,
                       const std::function<void()>& beforeReplace = {});

} // namespace pdv::base
