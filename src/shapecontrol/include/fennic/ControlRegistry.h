#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <QTextStream>

namespace fennic {

// The registry of controls: a UTF-8 text file "controls.reg" in the program folder, where a
// control library records its controls and the program looks them up to create one.
// One section per programmatic identifier:
//
//   ; comment
//   [Fennic.UserControl1]
//   ClassId={AA92ED7F-8966-11D3-B099-006008659CDC}
//   Version=2.0
//   Path=libfennic.so
//
// Path is relative to the program folder when the library lies inside it (so the folder can
// be moved), absolute otherwise. Identifiers, class ids and keys match without regard to case.
// Header-only: the library writes it and the program reads it, and neither links the other.
namespace registry {

inline constexpr char FileName[] = "controls.reg";

struct Entry {
    QString progId;
    QString classId;
    QString version;
    QString path;
};

// Class ids compare without braces and without regard to case.
inline QString NormalizeClassId(const QString& id) {
    QString s = id.trimmed();
    if (s.startsWith('{') && s.endsWith('}'))
        s = s.mid(1, s.size() - 2);
    return s.toUpper();
}

inline QList<Entry> Read(const QString& file) {
    QList<Entry> entries;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return entries;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    Entry* current = nullptr;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            entries.append({line.mid(1, line.size() - 2).trimmed(), {}, {}, {}});
            current = &entries.last();
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!current || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key.compare(QLatin1String("ClassId"), Qt::CaseInsensitive) == 0)
            current->classId = value;
        else if (key.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0)
            current->version = value;
        else if (key.compare(QLatin1String("Path"), Qt::CaseInsensitive) == 0)
            current->path = value;
    }
    return entries;
}

// Replaces the whole file atomically, so a reader never sees half of it.
inline bool Write(const QString& file, const QList<Entry>& entries) {
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    out << "; Registered controls: written by the control libraries, read by the program.\n";
    for (const Entry& e : entries) {
        out << '[' << e.progId << "]\n"
            << "ClassId=" << e.classId << '\n'
            << "Version=" << e.version << '\n'
            << "Path=" << e.path << '\n';
    }
    out.flush();
    // QSaveFile renames the file into place even when its last buffered write fails at the
    // close (a full disk): the buffer is flushed and checked here first.
    if (out.status() != QTextStream::Ok || !f.flush()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

// The entry for a programmatic identifier or a class id ("{...}"); nullptr when none.
inline const Entry* Find(const QList<Entry>& entries, const QString& identifier) {
    const QString id = identifier.trimmed();
    const bool byClassId = id.startsWith('{');
    for (const Entry& e : entries) {
        if (byClassId ? NormalizeClassId(e.classId) == NormalizeClassId(id)
                      : e.progId.compare(id, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

// The library file an entry names, made absolute against the program folder.
inline QString LibraryPath(const Entry& e, const QString& programFolder) {
    if (e.path.isEmpty() || QDir::isAbsolutePath(e.path))
        return e.path;
    return QDir(programFolder).filePath(e.path);
}

// The path to record for a library file: relative when it lies inside the program folder.
inline QString PathToRecord(const QString& libraryFile, const QString& programFolder) {
    const QString lib = QFileInfo(libraryFile).canonicalFilePath();
    const QString folder = QFileInfo(programFolder).canonicalFilePath();
    if (lib.isEmpty())
        return QFileInfo(libraryFile).absoluteFilePath();
    if (!folder.isEmpty() && lib.startsWith(folder + '/'))
        return lib.mid(folder.size() + 1);
    return lib;
}

} // namespace registry
} // namespace fennic
