#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace pdv::base {

// Reader of settings and project files (INI form, Windows-1252, CRLF lines), with the rules
// of Windows profile strings and none of their length limits:
// - "[name]" starts a section; "KEY=value" lines belong to the section above them;
// - sections and keys match without regard to case and to blanks around the name, so
//   "STRUCTJOIN =" and "structjoin=" are one key; blanks around the value are dropped;
// - the first occurrence wins: a later section or key of the same name is never read;
// - an empty value reads as absent, so the default comes back;
// - values are read whole, whatever their length.
// Files are never changed here; writers are in LineWriter.h.
class ProfileFile {
public:
    ProfileFile() = default;

    // Reads a file. A missing or unreadable file reads as empty, so every key is absent.
    // A file whose name differs only in case is found.
    static ProfileFile load(const QString& path);
    static ProfileFile parse(const QString& text);

    QString value(const QString& section, const QString& key,
                  const QString& defaultValue = QString()) const;
    // Section names in file order, each once, as first written (trimmed).
    QStringList sections() const;
    // Key names of the section, in file order, each once, as first written (trimmed).
    QStringList keys(const QString& section) const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    const Section* findSection(const QString& name) const;

    QList<Section> sections_;
    // Each name (folded, trimmed) to its first section: a project holds one section per
    // layer, and every key read looks its section up.
    QHash<QString, qsizetype> firstSection_;
};

// One key read from one file: the GetPrivateProfileString of the program.
QString GetProfileString(const QString& section, const QString& key, const QString& defaultValue,
                         const QString& path);

// The lines of a text file, decoded from Windows-1252 (UTF-8 when the file starts with a UTF-8
// byte-order mark). Lines end at CR LF, LF or CR; a final terminator adds no empty line.
// Throws AppError 53 when the file does not exist and 70 when it cannot be read.
QStringList ReadTextLines(const QString& path);

// Decodes the bytes of a settings, project or text file as ReadTextLines does.
QString DecodeTextFile(const QByteArray& bytes);

// Splits text at CR LF, LF or CR; a final terminator adds no empty line.
QStringList SplitLines(const QString& text);

} // namespace pdv::base
