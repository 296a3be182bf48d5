#include "platform/data/DbfHeader.h"

#include <QDir>
#include <QFile>
#include <limits>
#include <optional>
#include <cpl_conv.h>
#include <cpl_string.h>

#include "platform/data/CodePage.h"
#include "platform/data/DataErrors.h"
#include "platform/data/FieldNames.h"
#include "platform/data/FolderFiles.h"
#include "platform/data/StampedFiles.h"
#include "platform/base/SystemError.h"

namespace pdv::data {
namespace {

constexpr int kDescriptorSize = 32;

quint16 le16(const QByteArray& b, qsizetype at) {
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}

quint32 le32(const QByteArray& b, qsizetype at) {
    return quint32(quint8(b[at])) | (quint32(quint8(b[at + 1])) << 8) |
           (quint32(quint8(b[at + 2])) << 16) | (quint32(quint8(b[at + 3])) << 24);
}

} // namespace

QString DecodeText(const QByteArray& bytes, const QString& encoding) {
    if (const CodePage page = CodePageOf(encoding); page != CodePage::Other) {
        std::string utf8;
        DecodeToUtf8(page, bytes.constData(), int(bytes.size()), utf8);
        return QString::fromStdString(utf8);
    }
    char* utf8 = CPLRecode(bytes.constData(), encoding.toUtf8().constData(), CPL_ENC_UTF8);
    const QString text = QString::fromUtf8(utf8);
    CPLFree(utf8);
    return text;
}

QString NormaliseEncoding(const QString& cpg) {
    const QString c = cpg.trimmed().toUpper();
    if (c.isEmpty())
        return QStringLiteral("CP1252");
    if (c == QLatin1String("UTF-8") || c == QLatin1String("UTF8") || c == QLatin1String("65001"))
        return QStringLiteral("UTF-8");
    if (c == QLatin1String("1252") || c == QLatin1String("CP1252") ||
        c == QLatin1String("WINDOWS-1252") || c.startsWith(QLatin1String("ANSI")))
        return QStringLiteral("CP1252");
    QString digits = c;
    digits.remove(QLatin1String("ISO"));
    digits.remove(' ');
    digits.remove('-');
    digits.remove('_');
    if (digits.startsWith(QLatin1String("8859")) && digits.size() > 4)
        return QStringLiteral("ISO-8859-") + digits.mid(4);
    bool number = false;
    digits.toInt(&number);
    if (number)
        return QStringLiteral("CP") + digits;
    return c;
}

namespace {

// Where block `block` of a .dbt starts, or false when that is past the file's end (the
// product is taken in 64 bits without sign and checked for overflow first).
bool memoStart(const QByteArray& dbt, quint64 block, quint64& at) {
    if (dbt.size() < 512 || block == 0)
        return false;
    quint64 blockSize = le16(dbt, 20);
    if (blockSize == 0)
        blockSize = 512;
    const quint64 size = quint64(dbt.size());
    if (block > size / blockSize)
        return false;
    at = block * blockSize;
    return at < size;
}

} // namespace

bool MemoInFile(const QByteArray& dbt, quint64 block) {
    quint64 at = 0;
    return memoStart(dbt, block, at);
}

// Reads one memo of a .dbt file: dBase IV blocks carry their length, dBase III text
// ends at the 0x1A mark.
QByteArray ReadMemo(const QByteArray& dbt, qint64 block) {
    quint64 start = 0;
    if (block <= 0 || !memoStart(dbt, quint64(block), start))
        return {};
    const qint64 at = qint64(start);
    const qint64 left = dbt.size() - at;
    if (left >= 8 && quint8(dbt[at]) == 0xFF && quint8(dbt[at + 1]) == 0xFF &&
        dbt[at + 2] == 0x08 && dbt[at + 3] == 0x00) {
        const qint64 length = qint64(le32(dbt, at + 4)) - 8;
        return dbt.mid(at + 8, qBound<qint64>(0, length, left - 8));
    }
    qint64 end = dbt.indexOf('\x1A', at);
    if (end < 0)
        end = dbt.size();
    return dbt.mid(at, end - at);
}

bool IsWritableFile(const QFileInfo& info) {
    // A file without any write permission is read-only for everyone, the administrator
    // included, as a file marked read-only is.
    constexpr QFile::Permissions anyWrite =
        QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return info.isWritable() && (info.permissions() & anyWrite);
}

DbfHeader ReadDbfHeader(const QByteArray& bytes, const QString& path, const QString& encoding,
                        qint64 fileSize) {
    if (fileSize < 0)
        fileSize = bytes.size();
    auto bad = [&](const QString& why) { return errors::unrecognisedFormat(path, why); };
    if (bytes.size() < kDescriptorSize + 1)
        throw bad(QStringLiteral("file troppo corto per una tabella dBase"));
    const quint8 version = quint8(bytes[0]);
    const int level = version & 0x07;
    if (!(level == 3 || level == 5 || version == 0x30 || version == 0x31 || version == 0x32))
        throw bad(QStringLiteral("non è una tabella dBase III o IV"));
    DbfHeader h;
    h.records = le32(bytes, 4);
    h.headerLength = le16(bytes, 8);
    h.recordLength = le16(bytes, 10);
    if (h.headerLength < kDescriptorSize + 1 || h.headerLength > fileSize || h.recordLength < 1)
        throw bad(QStringLiteral("intestazione danneggiata"));
    // The descriptors end at the 0x0D mark, inside the header: a header length that
    // disagrees with them would read every record a few bytes off.
    const auto lengthDisagrees = [&] {
        return bad(QStringLiteral("lunghezza dell'intestazione incoerente con la descrizione dei "
                                  "campi"));
    };
    int widths = 0;
    int at = kDescriptorSize;
    for (;; at += kDescriptorSize) {
        if (at >= h.headerLength)
            throw lengthDisagrees();
        if (at >= bytes.size())
            throw bad(QStringLiteral("intestazione troncata"));
        if (bytes[at] == '\x0D')
            break;
        if (at + kDescriptorSize > h.headerLength)
            throw lengthDisagrees();
        if (at + kDescriptorSize > bytes.size())
            throw bad(QStringLiteral("intestazione troncata"));
        DbfField f;
        QByteArray raw = bytes.mid(at, 11);
        const qsizetype nul = raw.indexOf('\0');
        if (nul >= 0)
            raw.truncate(nul);
        f.name = DecodeText(raw.trimmed(), encoding);
        f.type = char(bytes[at + 11]);
        f.width = quint8(bytes[at + 16]);
        f.decimals = quint8(bytes[at + 17]);
        if (!QByteArrayLiteral("CNFDLM").contains(f.type))
            throw bad(QStringLiteral("tipo di campo '%1' non supportato").arg(QChar(f.type)));
        if (f.name.isEmpty() || f.width == 0)
            throw bad(QStringLiteral("descrizione di campo danneggiata"));
        widths += f.width;
        h.fields << f;
    }
    // What the header holds past the mark is padding of NULs (and, in a Visual FoxPro
    // table, the 263 bytes naming its database); anything else is where the records start.
    qsizetype padding = at + 1;
    if (version == 0x30 || version == 0x31 || version == 0x32)
        padding = qMin<qsizetype>(h.headerLength, padding + 263);
    for (; padding < h.headerLength && padding < bytes.size(); ++padding) {
        if (bytes[padding] != '\0')
            throw lengthDisagrees();
    }
    if (h.fields.isEmpty())
        throw bad(QStringLiteral("la tabella non ha campi"));
    if (h.fields.size() > errors::kMaxFields)
        throw errors::tooManyFields(QFileInfo(path).fileName(), h.fields.size());
    if (widths + 1 != h.recordLength)
        throw bad(QStringLiteral("lunghezza dei record incoerente con i campi"));
    const qint64 whole = (fileSize - h.headerLength) / h.recordLength;
    if (qint64(h.records) > whole)
        throw bad(QStringLiteral("file troncato: mancano record"));
    // Records past the count are left out, as other readers leave them; unless the file's
    // end mark comes first, after which nothing is a record.
    h.recordsLeftOut = quint32(qMin<qint64>(whole - h.records, 0xFFFFFFFF));
    const qint64 end = qint64(h.headerLength) + qint64(h.records) * h.recordLength;
    if (h.recordsLeftOut > 0 && end < bytes.size() && bytes[end] == '\x1A')
        h.recordsLeftOut = 0;
    return h;
}

DbfHeader ReadDbfHeaderOf(const QString& path) {
    QFile f(path);
    if (!f.exists())
        throw errors::fileNotFound(path);
    if (!f.open(QIODevice::ReadOnly))
        throw errors::cannotOpen(path, base::FileErrorText(f));
    QByteArray bytes = f.read(kDescriptorSize);
    if (bytes.size() == kDescriptorSize)
        bytes += f.read(qMax(0, int(le16(bytes, 8)) - kDescriptorSize));
    DbfHeader h = ReadDbfHeader(bytes, path, DbfEncoding(path), f.size());
    if (h.recordsLeftOut > 0) {
        char mark = 0;
        if (f.seek(qint64(h.headerLength) + qint64(h.records) * h.recordLength) &&
            f.getChar(&mark) && mark == '\x1A')
            h.recordsLeftOut = 0;
    }
    return h;
}

QList<FieldDef> DbfFieldDefs(const DbfHeader& header) {
    QList<FieldDef> defs;
    QSet<QString> taken;
    for (const DbfField& f : header.fields) {
        FieldDef d;
        d.name = UniqueFieldName(f.name, int(defs.size()) + 1, taken);
        d.size = f.width;
        switch (f.type) {
        case 'N':
        case 'F':
            d.type = (f.decimals == 0 && f.width <= 9) ? FieldType::Long : FieldType::Double;
            d.decimals = f.decimals;
            break;
        case 'D':
            d.type = FieldType::Date;
            break;
        case 'L':
            d.type = FieldType::Boolean;
            break;
        case 'M':
            d.type = FieldType::Memo;
            break;
        default:
            d.type = FieldType::Text;
        }
        defs << d;
    }
    return defs;
}

QString CompanionFile(const QString& path, const QString& extension) {
    const QFileInfo info(path);
    const QString wanted = info.completeBaseName() + '.' + extension;
    const QDir dir = info.absoluteDir();
    if (QFileInfo::exists(dir.filePath(wanted)))
        return dir.filePath(wanted);
    const QString found = FileNamedAnyCase(dir.path(), wanted);
    if (!found.isEmpty())
        return dir.filePath(found);
    return dir.filePath(info.completeBaseName() + '.' + extension.toLower());
}

namespace {

// The language driver ids of dBase, Visual FoxPro and ArcGIS, by the code page each names.
struct Driver {
    quint8 id;
    short codePage;
};
constexpr Driver kDrivers[] = {
    {0x01, 437},  {0x02, 850},  {0x03, 1252}, {0x08, 865},  {0x09, 437}, {0x0A, 850},  {0x0B, 437},
    {0x0D, 437},  {0x0E, 850},  {0x0F, 437},  {0x10, 850},  {0x11, 437}, {0x12, 850},  {0x13, 932},
    {0x14, 850},  {0x15, 437},  {0x16, 850},  {0x17, 865},  {0x18, 437}, {0x19, 437},  {0x1A, 850},
    {0x1B, 437},  {0x1C, 863},  {0x1D, 850},  {0x1F, 852},  {0x22, 852}, {0x23, 852},  {0x24, 860},
    {0x25, 850},  {0x26, 866},  {0x37, 850},  {0x40, 852},  {0x4D, 936}, {0x4E, 949},  {0x4F, 950},
    {0x50, 874},  {0x57, 1252}, {0x58, 1252}, {0x59, 1252}, {0x64, 852}, {0x65, 866},  {0x66, 865},
    {0x67, 861},  {0x6A, 737},  {0x6B, 857},  {0x6C, 863},  {0x78, 950}, {0x79, 949},  {0x7A, 936},
    {0x7B, 932},  {0x7C, 874},  {0x86, 737},  {0x87, 852},  {0x88, 857}, {0xC8, 1250}, {0xC9, 1251},
    {0xCA, 1254}, {0xCB, 1253}, {0xCC, 1257},
};

} // namespace

QString EncodingOfLanguageDriver(quint8 id) {
    for (const Driver& d : kDrivers) {
        if (d.id == id)
            return QStringLiteral("CP%1").arg(d.codePage);
    }
    return QStringLiteral("CP1252");
}

quint8 LanguageDriverOf(const QString& encoding) {
    // Windows ANSI as the GIS programs of today write it; other pages by their first id.
    if (encoding == QLatin1String("CP1252"))
        return 0x57;
    if (!encoding.startsWith(QLatin1String("CP")))
        return 0;
    bool ok = false;
    const int page = encoding.mid(2).toInt(&ok);
    for (const Driver& d : kDrivers) {
        if (ok && d.codePage == page)
            return d.id;
    }
    return 0;
}

QString DbfEncoding(const QString& dbfPath) {
    QFile cpg(CompanionFile(dbfPath, QStringLiteral("cpg")));
    if (cpg.open(QIODevice::ReadOnly))
        return NormaliseEncoding(QString::fromLatin1(cpg.readAll()));
    // Without a .cpg the header's language driver byte names the code page.
    QFile dbf(dbfPath);
    if (!dbf.open(QIODevice::ReadOnly))
        return QStringLiteral("CP1252");
    const QByteArray head = dbf.read(kDescriptorSize);
    if (head.size() != kDescriptorSize)
        return QStringLiteral("CP1252");
    if (quint8(head[29]) != 0)
        return EncodingOfLanguageDriver(quint8(head[29]));
    // A byte of 0 names no code page: texts that are UTF-8 throughout were written so, as
    // other GIS programs take them; anything else is Windows ANSI.
    return TextsAreUtf8(dbfPath) ? QStringLiteral("UTF-8") : QStringLiteral("CP1252");
}

bool TextsAreUtf8(const QString& dbfPath) {
    static StampedFiles<bool> known(16);
    if (std::optional<bool> utf8 = known.recall(dbfPath))
        return *utf8;
    const QByteArray stamp = FileStamp(dbfPath);
    QFile dbf(dbfPath);
    if (!dbf.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = dbf.readAll();
    bool utf8 = false;
    try {
        const DbfHeader h = ReadDbfHeader(bytes, dbfPath, QStringLiteral("CP1252"));
        const char* const first = bytes.constData() + h.headerLength;
        const qint64 length = qint64(h.records) * h.recordLength;
        // Mostly a table of plain ASCII: one look at its records settles it.
        if (!IsAscii(first, int(qMin<qint64>(length, std::numeric_limits<int>::max())))) {
            QList<int> offsets;
            int offset = 1;
            for (const DbfField& f : h.fields) {
                if (f.type == 'C')
                    offsets << offset;
                offset += f.width;
            }
            bool valid = true;
            for (quint32 r = 0; valid && r < h.records; ++r) {
                const char* record = first + qint64(r) * h.recordLength;
                for (qsizetype i = 0, c = 0; valid && i < h.fields.size(); ++i) {
                    if (h.fields[i].type != 'C')
                        continue;
                    const char* at = record + offsets[c++];
                    const int width = h.fields[i].width;
                    if (IsAscii(at, width))
                        continue;
                    valid = IsValidUtf8(at, width);
                    utf8 = true;
                }
            }
            utf8 = utf8 && valid;
        }
    } catch (const AppError&) {
        utf8 = false; // the reading of the table says what is wrong with it
    }
    if (!stamp.isEmpty() && FileStamp(dbfPath) == stamp)
        known.remember(dbfPath, stamp, utf8);
    return utf8;
}

} // namespace pdv::data
