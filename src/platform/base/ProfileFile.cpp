#include "platform/base/ProfileFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/base/Cp1252.h"
#include "platform/base/SystemError.h"

namespace pdv::base {
namespace {

bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\r' || u == '\n' || u == '\v' || u == '\f';
}

// Trims ASCII blanks only: a no-break space (0xA0 in Windows-1252) is data.
QStringView trimBlanks(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

bool sameName(QStringView a, QStringView b) {
    return trimBlanks(a).compare(trimBlanks(b), Qt::CaseInsensitive) == 0;
}

// The form under which names that match without regard to case and blanks are one.
QString foldedName(QStringView name) {
    return trimBlanks(name).toString().toCaseFolded();
}

QString existingSpelling(const QString& path) {
    if (QFileInfo::exists(path))
        return path;
    return ResolvePathNoCase(path);
}

} // namespace

QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString DecodeTextFile(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    return DecodeCp1252(bytes);
}

QStringList ReadTextLines(const QString& path) {
    const QString real = existingSpelling(path);
    QFile file(real);
    if (!QFileInfo(real).isFile())
        throw AppError(err::FileNotFound, QStringLiteral("File non trovato: %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(
            err::PermissionDenied,
            QStringLiteral("Impossibile leggere il file %1: %2").arg(path, FileErrorText(file)));
    return SplitLines(DecodeTextFile(file.readAll()));
}

ProfileFile ProfileFile::load(const QString& path) {
    QFile file(existingSpelling(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(DecodeTextFile(file.readAll()));
}

ProfileFile ProfileFile::parse(const QString& text) {
    ProfileFile profile;
    Section* current = nullptr;
    for (const QString& raw : SplitLines(text)) {
        const QStringView line = trimBlanks(raw);
        if (line.isEmpty())
            continue;
        if (line.front() == '[') {
            const qsizetype close = line.lastIndexOf(']');
            const QStringView name = close > 0 ? line.mid(1, close - 1) : line.mid(1);
            profile.sections_.append(Section{trimBlanks(name).toString(), {}});
            const QString folded = foldedName(name);
            if (!profile.firstSection_.contains(folded))
                profile.firstSection_.insert(folded, profile.sections_.size() - 1);
            current = &profile.sections_.back();
            continue;
        }
        if (!current)
            continue; // lines before the first section belong to no section a caller can name
        const qsizetype eq = line.indexOf('=');
        const QStringView key = trimBlanks(eq < 0 ? line : line.left(eq));
        if (key.isEmpty())
            continue;
        const QStringView value = eq < 0 ? QStringView() : trimBlanks(line.mid(eq + 1));
        current->entries.append(Entry{key.toString(), value.toString()});
    }
    return profile;
}

const ProfileFile::Section* ProfileFile::findSection(const QString& name) const {
    const auto found = firstSection_.constFind(foldedName(name));
    return found == firstSection_.cend() ? nullptr : &sections_.at(*found);
}

QString ProfileFile::value(const QString& section, const QString& key,
                           const QString& defaultValue) const {
    const Section* s = findSection(section);
    if (!s)
        return defaultValue;
    for (const Entry& e : s->entries) {
        if (sameName(e.key, key))
            return e.value.isEmpty() ? defaultValue : e.value;
    }
    return defaultValue;
}

QStringList ProfileFile::sections() const {
    // The first section of each name, in file order.
    QStringList names;
    for (qsizetype i = 0; i < sections_.size(); ++i) {
        if (firstSection_.value(foldedName(sections_.at(i).name)) == i)
            names.append(sections_.at(i).name);
    }
    return names;
}

QStringList ProfileFile::keys(const QString& section) const {
    QStringList names;
    QSet<QString> seen;
    if (const Section* s = findSection(section)) {
        for (const Entry& e : s->entries) {
            if (!seen.contains(foldedName(e.key))) {
                seen.insert(foldedName(e.key));
                names.append(e.key);
            }
        }
    }
    return names;
}

QString GetProfileString(const QString& section, const QString& key, const QString& defaultValue,
                         const QString& path) {
    return ProfileFile::load(path).value(section, key, defaultValue);
}

} // namespace pdv::base
