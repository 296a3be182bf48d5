#include "platform/data/AccessFile.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <cmath>
#include <cstring>
#include <mutex>
#include <sys/resource.h>
#include <vector>

#include "platform/data/EngineWait.h"
#include "platform/data/MemoryTable.h"
#include "platform/base/AppPath.h"
#include "platform/base/SystemError.h"

namespace pdv::data {
namespace {

const QString kReaderName = QStringLiteral("pendova-mdb");
// Room for libmdb and the longest memo it may be asked to convert; a damaged file that makes
// it allocate without end stops here instead of taking the machine's memory.
constexpr rlim_t kMemoryLimit = rlim_t(1) << 30;
constexpr int kBaseSeconds = 10;
constexpr qint64 kBytesPerExtraSecond = qint64(1) << 20;
constexpr int kMaxSeconds = 600;
// How the reader ends on a file it cannot read whole (cut short, or with pages that are not
// what the file's tables say they are), as pendova-mdb documents it.
constexpr int kDamagedExit = 65;
// How long the reader is waited for between two reports of the user's wait.
constexpr int kWatchMs = 50;
// A read the user stopped: the engine's number and words for a stop the user asked for.
constexpr long kStoppedByUserNumber = 3059;
const QString kStoppedByUser = QStringLiteral("Operazione annullata dall'utente.");

QString& readerOverride() {
    static QString program;
    return program;
}

int& timeLimitOverride() {
    static int seconds = 0;
    return seconds;
}

QString readerProgram() {
    if (!readerOverride().isEmpty())
        return readerOverride();
    const QString beside = AppPath() + '/' + kReaderName;
    if (QFileInfo::exists(beside))
        return beside;
    return QCoreApplication::applicationDirPath() + '/' + kReaderName;
}

// Reading a big file takes longer; a file that has not been read well after that never will.
int timeLimit(qint64 fileSize) {
    if (timeLimitOverride() > 0)
        return timeLimitOverride();
    return int(qMin<qint64>(kMaxSeconds, kBaseSeconds + fileSize / kBytesPerExtraSecond));
}

// A date of the engine: days since 30 December 1899, the fraction (of either sign of the
// day) the time of day.
QVariant dateValue(double v) {
    if (!std::isfinite(v) || std::abs(v) > 3e6)
        return {};
    const double day = std::trunc(v);
    qint64 seconds = std::llround(std::abs(v - day) * 86400.0);
    QDate date = QDate(1899, 12, 30).addDays(qint64(day));
    if (seconds >= 86400) {
        date = date.addDays(1);
        seconds = 0;
    }
    if (seconds == 0)
        return QVariant(date);
    return QVariant(QDateTime(date, QTime(0, 0).addSecs(int(seconds))));
}

bool fieldType(QByteArrayView kind, FieldType& type) {
    static const std::pair<const char*, FieldType> kinds[] = {
        {"boolean", FieldType::Boolean},       {"byte", FieldType::Byte},
        {"integer", FieldType::Integer},       {"long", FieldType::Long},
        {"currency", FieldType::Currency},     {"single", FieldType::Single},
        {"double", FieldType::Double},         {"date", FieldType::Date},
        {"binary", FieldType::Binary},         {"text", FieldType::Text},
        {"longbinary", FieldType::LongBinary}, {"memo", FieldType::Memo}};
    for (const auto& [name, t] : kinds) {
        if (kind == QByteArrayView(name)) {
            type = t;
            return true;
        }
    }
    return false;
}

// The reader's answer, item by item: "<tag><length>:<bytes>".
class Items {
public:
    explicit Items(const QByteArray& out) : out_(out) {}

    bool header() {
        static const QByteArray kHeader = QByteArrayLiteral("PDVMDB 1\n");
        if (!out_.startsWith(kHeader))
            return false;
        at_ = kHeader.size();
        return true;
    }
    // False at a malformed item or past the end.
    bool next(char& tag, QByteArrayView& bytes) {
        if (at_ >= out_.size())
            return false;
        tag = out_[at_];
        qsizetype i = at_ + 1;
        qsizetype length = 0;
        const qsizetype digitsFrom = i;
        while (i < out_.size() && out_[i] >= '0' && out_[i] <= '9' && i - digitsFrom < 12)
            length = length * 10 + (out_[i++] - '0');
        if (i == digitsFrom || i >= out_.size() || out_[i] != ':' || length > out_.size() - i - 1)
            return false;
        bytes = QByteArrayView(out_.constData() + i + 1, length);
        at_ = i + 1 + length;
        return true;
    }
    bool atEnd() const { return at_ == out_.size(); }

private:
    const QByteArray& out_;
    qsizetype at_ = 0;
};

bool doubleBits(QByteArrayView hex, double& v) {
    bool ok = false;
    const quint64 u =
        hex.size() == 16 ? QByteArray(hex.data(), hex.size()).toULongLong(&ok, 16) : 0;
    std::memcpy(&v, &u, sizeof v);
    return ok;
}

// What the reader listed of a file, kept for the whole process while the file stays as it
// was: the program opens an Access file afresh for each step of a link, and each opening
// would otherwise start the reader again.
struct Listing {
    QByteArray stamp;
    QStringList tables;
    QList<QList<FieldDef>> fields;
    QStringList damaged;
};

constexpr qsizetype kMaxListings = 32;

std::mutex& listingsMutex() {
    static std::mutex m;
    return m;
}

QHash<QString, Listing>& listings() {
    static QHash<QString, Listing> all;
    return all;
}

} // namespace

void SetAccessReaderForTests(const QString& program) {
    readerOverride() = program;
    // What another reader read says nothing of what this one reads.
    {
        std::lock_guard lock(listingsMutex());
        listings().clear();
    }
    SharedTables::instance().clear();
}

void SetAccessTimeLimitForTests(int seconds) {
    timeLimitOverride() = seconds;
}

namespace {

// Runs the reader on `path` and returns what it wrote; any end but a normal one is an error
// on the file.
QByteArray runReader(const QString& path, const QStringList& arguments) {
    const qint64 fileSize = QFileInfo(path).size();
    const int seconds = timeLimit(fileSize);
    // What the file can hold, written out: a yes/no or Null value stored in one bit takes a
    // few bytes in the answer.
    const qint64 maxOutput = (qint64(1) << 20) + fileSize * 64;

    QProcess reader;
    reader.setProgram(readerProgram());
    reader.setArguments(arguments);
    reader.setStandardInputFile(QProcess::nullDevice());
    // libmdb talks of what it does not understand there; none of it is for the user.
    reader.setStandardErrorFile(QProcess::nullDevice());
    reader.setChildProcessModifier([seconds] {
        const rlimit memory{kMemoryLimit, kMemoryLimit};
        setrlimit(RLIMIT_AS, &memory);
        // A reader left behind by a program that died still ends.
        const rlimit cpu{rlim_t(seconds) + 2, rlim_t(seconds) + 4};
        setrlimit(RLIMIT_CPU, &cpu);
        const rlimit core{0, 0};
        setrlimit(RLIMIT_CORE, &core);
    });
    QElapsedTimer clock;
    clock.start();
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted(30000))
        throw errors::cannotOpen(
            path, QStringLiteral("il lettore dei file Access '%1' non si avvia (%2)")
                      .arg(QDir::toNativeSeparators(reader.program()), reader.errorString()));
    const auto stop = [&reader] {
        reader.kill();
        reader.waitForFinished(5000);
    };
    // The reader is waited for in short steps, and between them the windows are kept painted
    // and the user may stop it: reading a big or damaged file can take the whole time limit.
    QByteArray out;
    qint64 watched = 0;
    for (;;) {
        const qint64 elapsed = clock.elapsed();
        const qint64 left = qint64(seconds) * 1000 - elapsed;
        if (reader.state() == QProcess::NotRunning)
            break;
        if (left <= 0) {
            stop();
            throw errors::unrecognisedFormat(
                path, QStringLiteral("la lettura non è finita entro %1 secondi: il file è forse "
                                     "danneggiato")
                          .arg(seconds));
        }
        if (elapsed - watched >= kWatchMs) {
            watched = elapsed;
            if (EngineWatch(elapsed, true)) {
                stop();
                throw AppError(kStoppedByUserNumber, kStoppedByUser);
            }
        }
        reader.waitForReadyRead(int(qMin<qint64>(left, kWatchMs)));
        out += reader.readAllStandardOutput();
        if (out.size() > maxOutput) {
            stop();
            throw errors::unrecognisedFormat(
                path, QStringLiteral("la lettura dà più dati di quanti il file ne possa "
                                     "contenere: il file è forse danneggiato"));
        }
    }
    out += reader.readAllStandardOutput();
    if (reader.exitStatus() != QProcess::NormalExit)
        throw errors::unrecognisedFormat(
            path, QStringLiteral("la lettura si è interrotta (segnale %1): il file è forse "
                                 "danneggiato")
                      .arg(reader.exitCode()));
    if (reader.exitCode() == kDamagedExit)
        throw errors::unrecognisedFormat(
            path, QStringLiteral("il file è incompleto o danneggiato e non si può leggere per "
                                 "intero"));
    if (reader.exitCode() != 0)
        throw errors::unrecognisedFormat(
            path, QStringLiteral("la lettura è finita con il codice %1").arg(reader.exitCode()));
    return out;
}

AppError badAnswer(const QString& path) {
    return errors::unrecognisedFormat(
        path, QStringLiteral("il lettore dei file Access ha dato una risposta non valida"));
}

AppError fileError(const QString& path, QByteArrayView what, const QString& table) {
    if (what == "open")
        return errors::unrecognisedFormat(path, QStringLiteral("il file non è un database Access"));
    if (what == "catalog")
        return errors::unrecognisedFormat(
            path, QStringLiteral("impossibile leggere l'elenco delle tabelle"));
    if (what == "index")
        return errors::unrecognisedFormat(
            path, QStringLiteral("la tabella '%1' non è più nel file").arg(table));
    return badAnswer(path);
}

QString tableError(QByteArrayView what, const QString& table) {
    if (what == "columns")
        return QStringLiteral("impossibile leggere i campi della tabella '%1'").arg(table);
    return QStringLiteral("impossibile leggere la tabella '%1'").arg(table);
}

bool fieldOf(QByteArrayView bytes, FieldDef& f) {
    const qsizetype comma1 = bytes.indexOf(',');
    const qsizetype comma2 = comma1 < 0 ? -1 : bytes.sliced(comma1 + 1).indexOf(',');
    if (comma2 < 0)
        return false;
    bool ok = false;
    f.size = QByteArray(bytes.sliced(comma1 + 1, comma2).toByteArray()).toInt(&ok);
    f.name = QString::fromUtf8(bytes.sliced(comma1 + 1 + comma2 + 1));
    return ok && fieldType(bytes.first(comma1), f.type);
}

bool valueOf(char tag, QByteArrayView bytes, QVariant& v) {
    switch (tag) {
    case 'n':
        v = QVariant();
        return bytes.isEmpty();
    case 'i': {
        bool ok = false;
        v = QVariant(bytes.toByteArray().toInt(&ok));
        return ok;
    }
    case 'd':
    case 'a': {
        double d = 0;
        if (!doubleBits(bytes, d))
            return false;
        v = tag == 'a' ? dateValue(d) : QVariant(d);
        return true;
    }
    case 's':
        v = QVariant(QString::fromUtf8(bytes));
        return true;
    case 'b':
        v = QVariant(bytes.toByteArray());
        return true;
    default:
        return false;
    }
}

} // namespace

AccessFile::AccessFile(const QString& path) {
    QString p = QDir::fromNativeSeparators(path);
    if (!QFileInfo::exists(p))
        p = ResolvePathNoCase(p);
    path_ = QFileInfo(p).absoluteFilePath();
    open();
}

AccessFile::~AccessFile() = default;

void AccessFile::open() {
    const QFileInfo info(path_);
    if (!info.exists())
        throw errors::fileNotFound(path_);
    QFile probe(path_);
    if (info.isFile() && !probe.open(QIODevice::ReadOnly))
        throw errors::cannotOpen(path_, base::FileErrorText(probe));
    probe.close();
    if (!info.isFile())
        throw errors::unrecognisedFormat(path_, QStringLiteral("il file non è un database Access"));
    const QByteArray stamp = FileStamp(path_);
    {
        std::lock_guard lock(listingsMutex());
        const auto it = listings().constFind(path_);
        if (it != listings().cend() && !stamp.isEmpty() && it->stamp == stamp) {
            tables_ = it->tables;
            fields_ = it->fields;
            damaged_ = it->damaged;
            stamp_ = stamp;
            return;
        }
    }

    const QByteArray out = runReader(path_, {QStringLiteral("tables"), path_});
    Items items(out);
    if (!items.header())
        throw badAnswer(path_);
    QStringList tables;
    QList<QList<FieldDef>> fields;
    QStringList damaged;
    char tag = 0;
    QByteArrayView bytes;
    for (;;) {
        if (!items.next(tag, bytes))
            throw badAnswer(path_);
        if (tag == 'z')
            break;
        if (tag == 'e')
            throw fileError(path_, bytes, QString());
        if (tag == 't') {
            tables << QString::fromUtf8(bytes);
            fields.append(QList<FieldDef>());
            damaged.append(QString());
        } else if (tag == 'f' && !tables.isEmpty() && damaged.last().isEmpty()) {
            FieldDef f;
            if (!fieldOf(bytes, f))
                throw badAnswer(path_);
            fields.last() << f;
        } else if (tag == 'x' && !tables.isEmpty()) {
            damaged.last() = tableError(bytes, tables.last());
        } else {
            throw badAnswer(path_);
        }
    }
    if (!items.atEnd())
        throw badAnswer(path_);
    tables_ = tables;
    fields_ = fields;
    damaged_ = damaged;
    stamp_ = stamp;
    if (stamp.isEmpty() || FileStamp(path_) != stamp)
        return; // changed while it was read: the next opening reads it again
    std::lock_guard lock(listingsMutex());
    if (listings().size() >= kMaxListings)
        listings().clear();
    listings().insert(path_, Listing{stamp, tables, fields, damaged});
}

void AccessFile::refresh() {
    if (FileStamp(path_) != stamp_)
        open();
}

QString AccessFile::resolve(const QString& name) const {
    const qsizetype i = indexOf(name);
    return i < 0 ? QString() : tables_[i];
}

qsizetype AccessFile::indexOf(const QString& table) const {
    for (qsizetype i = 0; i < tables_.size(); ++i) {
        if (tables_[i].compare(table, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QByteArray AccessFile::stamp(const QString&) const {
    return stamp_;
}

QList<FieldDef> AccessFile::fieldDefs(const QString& table) const {
    const qsizetype i = indexOf(table);
    if (i < 0)
        throw errors::tableNotFound(table);
    if (!damaged_[i].isEmpty())
        throw errors::unrecognisedFormat(path_, damaged_[i]);
    return fields_[i];
}

SharedTableKey AccessFile::shareKey(const QString& table) const {
    // The rows of a table read once are copied, while the file is unchanged, instead of
    // starting the reader for them again.
    SharedTableKey share;
    const qsizetype i = indexOf(table);
    if (i < 0 || stamp_.isEmpty())
        return share;
    share.file = path_ + QLatin1Char('\n') + tables_[i];
    share.inputs = {path_};
    share.stamp = FileStamp(path_);
    share.bytes = QFileInfo(path_).size();
    return share;
}

QList<FieldDef> AccessFile::load(const SqliteConnection& connection, const QString& table) {
    const qsizetype index = indexOf(table);
    if (index < 0)
        throw errors::tableNotFound(table);
    if (!damaged_[index].isEmpty())
        throw errors::unrecognisedFormat(path_, damaged_[index]);
    const QString name = tables_[index];

    const QByteArray out =
        runReader(path_, {QStringLiteral("rows"), path_, QString::number(index)});
    Items items(out);
    if (!items.header())
        throw badAnswer(path_);
    char tag = 0;
    QByteArrayView bytes;
    if (!items.next(tag, bytes))
        throw badAnswer(path_);
    if (tag == 'e')
        throw fileError(path_, bytes, name);
    // The file was replaced since it was listed, and its tables with it.
    if (tag != 't' || QString::fromUtf8(bytes) != name)
        throw fileError(path_, "index", name);

    QList<FieldDef> fields;
    std::vector<QVariantList> rows;
    for (;;) {
        if (!items.next(tag, bytes))
            throw badAnswer(path_);
        if (tag == 'z')
            break;
        if (tag == 'x')
            throw errors::unrecognisedFormat(path_, tableError(bytes, name));
        if (tag == 'f' && rows.empty()) {
            FieldDef f;
            if (!fieldOf(bytes, f))
                throw badAnswer(path_);
            fields << f;
            continue;
        }
        if (tag != 'r' || !bytes.isEmpty())
            throw badAnswer(path_);
        QVariantList row;
        row.reserve(fields.size());
        for (qsizetype i = 0; i < fields.size(); ++i) {
            QVariant v;
            if (!items.next(tag, bytes) || !valueOf(tag, bytes, v))
                throw badAnswer(path_);
            row << std::move(v);
        }
        rows.push_back(std::move(row));
    }
    if (!items.atEnd())
        throw badAnswer(path_);
    CreateMemoryTable(connection, table, fields, rows);
    return fields;
}

} // namespace pdv::data
