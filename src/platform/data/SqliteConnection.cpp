#include "platform/data/SqliteConnection.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <time.h>
#include <vector>

#include "platform/data/DataErrors.h"
#include "platform/data/EngineWait.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/SqlFunctions.h"

namespace pdv::data {

// The work of the statements of one connection, timed from the first step of a statement
// until no statement of the connection is at work any more: the work the user waits for.
// SQLite calls the progress handler every `steps` steps of its machine; the handler reads a
// coarse clock, which costs a few nanoseconds, and does nothing else until a report or the
// limit is due. A step can be slow (a long text built, a long LIKE): the work begins with a
// handler call every few steps, and the steps between calls double while the calls come
// within one tick of the clock, up to kProgressSteps, and fall back to a few as soon as the
// calls are far apart, so that the user's wait is reported within a moment whatever steps
// the statement takes.
struct StatementWatch {
    enum class Stop { None, TimeLimit, User };

    int running = 0;   // statements at work: begun and not finished
    int steps = 0;     // machine steps between handler calls
    qint64 lastCall = -1;
    qint64 start = -1; // when the work began (ms, monotonic); -1 until the handler first runs
    qint64 nextReport = 0;
    Stop stop = Stop::None;
    sqlite3* db = nullptr;
    // The statement that began the work, while it runs; null for exec().
    sqlite3_stmt* first = nullptr;
    // Whether the user may stop the work, settled at its first report: work that ends sooner
    // never asks.
    enum class Cancel { Unknown, Yes, No } cancel = Cancel::Unknown;

    // True when the work is to stop now.
    bool due(qint64 now);
    bool cancellable();
    // Sets the steps between handler calls.
    void pace(int steps);
    // Adapts them to how far apart the calls came (see above).
    void paceAfterCall(qint64 now);
};

namespace {

constexpr int kProgressSteps = 4000;
constexpr int kFewSteps = 8;
// Calls further apart than this tell of slow steps.
constexpr qint64 kSlowCallsMs = 10;
constexpr qint64 kReportEveryMs = 50;
constexpr qint64 kTimeLimitMs = 30000;

std::atomic<qint64> timeLimitMs{kTimeLimitMs};

qint64 nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The watch of the work this thread runs, for SQL functions that loop inside one call.
thread_local StatementWatch* threadWatch = nullptr;

int onProgress(void* data) {
    auto& w = *static_cast<StatementWatch*>(data);
    if (w.running == 0)
        return 0; // the engine's own bookkeeping between statements
    if (w.stop != StatementWatch::Stop::None)
        return 1;
    const qint64 now = nowMs();
    w.paceAfterCall(now);
    if (w.start < 0) {
        w.start = now;
        w.nextReport = now + kReportEveryMs;
        return 0;
    }
    return w.due(now) ? 1 : 0;
}

// SQLite's heap is the process's: its limit is set once, before the first connection works.
void limitHeap() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_hard_heap_limit64(kEngineHeapLimit); });
}

// How long a statement waits for another connection's lock before it reports 3262.
constexpr int kBusyTimeoutMs = 500;

// Connections closed clean, kept for the next open of their file: opening one costs the
// file's schema read and parsed again, and the support database is opened for every single
// operation. A kept connection holds no lock, so other programs meet the file as closed.
struct Tenuta {
    QString path;
    SqliteConnection::Mode mode;
    unsigned long long device;
    unsigned long long inode;
    sqlite3* db;
};

// Set once the kept connections are closed at exit: a connection that some object still
// holds then closes for good instead of being kept.
bool tenuteChiuse = false;

struct Tenute {
    std::mutex lock;
    std::vector<Tenuta> idle;
    ~Tenute() {
        const std::lock_guard<std::mutex> hold(lock);
        for (const Tenuta& t : idle)
            sqlite3_close_v2(t.db);
        idle.clear();
        tenuteChiuse = true;
    }
};

Tenute& tenute() {
    static Tenute t;
    return t;
}

// Reading the schema tells a database from any other file, and meets a lock early.
int leggiSchema(sqlite3* db) {
    return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

// True when nothing the last user did stays with the connection: no transaction, no
// statement, no other database attached, no temporary table.
bool lasciataPulita(sqlite3* db) {
    if (!sqlite3_get_autocommit(db) || sqlite3_next_stmt(db, nullptr))
        return false;
    sqlite3_stmt* stmt = nullptr;
    const bool clean =
        sqlite3_prepare_v2(db,
                           "SELECT (SELECT count(*) FROM pragma_database_list) = 2 AND "
                           "(SELECT count(*) FROM temp.sqlite_master) = 0",
                           -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 1;
    sqlite3_finalize(stmt);
    return clean;
}

constexpr std::size_t kTenuteMax = 4;

// The kept connection to the file `wanted` names, taken out of the keeping; null if none.
sqlite3* riprendi(const Tenuta& wanted) {
    if (tenuteChiuse)
        return nullptr;
    Tenute& t = tenute();
    const std::lock_guard<std::mutex> hold(t.lock);
    for (auto it = t.idle.begin(); it != t.idle.end(); ++it) {
        if (it->path == wanted.path && it->mode == wanted.mode && it->device == wanted.device &&
            it->inode == wanted.inode) {
            sqlite3* db = it->db;
            t.idle.erase(it);
            return db;
        }
    }
    return nullptr;
}

// Keeps a connection that is closed clean, while there is room; false when it must close.
bool tieni(const Tenuta& closed) {
    if (tenuteChiuse || !lasciataPulita(closed.db))
        return false;
    Tenute& t = tenute();
    const std::lock_guard<std::mutex> hold(t.lock);
    if (t.idle.size() >= kTenuteMax)
        return false;
    t.idle.push_back(closed);
    return true;
}

bool identitaFile(const QByteArray& file, unsigned long long& device, unsigned long long& inode) {
    struct stat st {};
    if (::stat(file.constData(), &st) != 0)
        return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}

QString afterPrefix(const QString& text, const QString& prefix) {
    QString rest = text.mid(text.indexOf(prefix) + prefix.size()).trimmed();
    if (rest.startsWith(QLatin1String("main.")))
        rest = rest.mid(5);
    return rest;
}

bool startsWithSelect(const QString& sql) {
    const QString t = sql.trimmed();
    return t.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive) || t.startsWith('(');
}

// Skips blanks, semicolons and comments; true when nothing else is left.
bool onlyTrailingNoise(const char* p) {
    while (*p) {
        if (*p == ';' || *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') {
            ++p;
        } else if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            p += 2;
            while (*p && !(p[0] == '*' && p[1] == '/'))
                ++p;
            if (*p)
                p += 2;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

bool StatementWatch::due(qint64 now) {
    const qint64 elapsed = now - start;
    if (elapsed >= timeLimitMs.load(std::memory_order_relaxed)) {
        stop = Stop::TimeLimit;
        return true;
    }
    if (now >= nextReport) {
        nextReport = now + kReportEveryMs;
        const bool mayStop = cancellable();
        if (EngineWatch(elapsed, mayStop) && mayStop) {
            stop = Stop::User;
            return true;
        }
        // The watcher may have taken a while: the next report is counted from its return.
        nextReport = nowMs() + kReportEveryMs;
    }
    return false;
}

void StatementWatch::pace(int wanted) {
    if (wanted == steps)
        return;
    steps = wanted;
    // Takes effect from the next call on: SQLite counts toward the coming one already.
    sqlite3_progress_handler(db, steps, onProgress, this);
}

void StatementWatch::paceAfterCall(qint64 now) {
    if (lastCall >= 0) {
        if (now == lastCall)
            pace(std::min(steps * 2, kProgressSteps));
        else if (now - lastCall > kSlowCallsMs)
            pace(kFewSteps);
    }
    lastCall = now;
}

bool StatementWatch::cancellable() {
    // Stopping a statement that only reads, outside a transaction, leaves nothing half done;
    // a change, or a read inside a transaction that goes on to change, runs to its end or to
    // the time limit.
    if (cancel == Cancel::Unknown)
        cancel = first && sqlite3_stmt_readonly(first) && sqlite3_get_autocommit(db) ? Cancel::Yes
                                                                                     : Cancel::No;
    return cancel == Cancel::Yes;
}

qint64 StatementTimeLimitMs() {
    return timeLimitMs.load();
}

void SetStatementTimeLimitForTests(qint64 milliseconds) {
    timeLimitMs.store(milliseconds > 0 ? milliseconds : kTimeLimitMs);
}

bool StatementMustStop() {
    StatementWatch* w = threadWatch;
    if (!w || w->running == 0)
        return false;
    if (w->stop != StatementWatch::Stop::None)
        return true;
    const qint64 now = nowMs();
    if (w->start < 0) {
        w->start = now;
        w->nextReport = now + kReportEveryMs;
        return false;
    }
    return w->due(now);
}

// --- SqliteStatement -------------------------------------------------------------------

SqliteStatement::SqliteStatement(sqlite3_stmt* stmt, const SqliteConnection* connection,
                                 bool select)
    : stmt_(stmt), connection_(connection), select_(select) {}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : stmt_(other.stmt_), connection_(other.connection_), select_(other.select_),
      running_(other.running_) {
    other.stmt_ = nullptr;
    other.running_ = false;
}

SqliteStatement::~SqliteStatement() {
    finish();
    if (stmt_)
        sqlite3_finalize(stmt_);
}

void SqliteStatement::finish() {
    if (!running_)
        return;
    running_ = false;
    connection_->end(stmt_);
}

void SqliteStatement::bindValue(int index, const QVariant& value) {
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt_, index, value.toBool() ? -1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(stmt_, index, bytes.constData(), int(bytes.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        default: {
            QString text;
            if (value.typeId() == QMetaType::QDate)
                text = dateToStorage(value.toDate());
            else if (value.typeId() == QMetaType::QDateTime)
                text = dateTimeToStorage(value.toDateTime());
            else
                text = value.toString();
            const QByteArray utf8 = text.toUtf8();
            rc = sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()),
                                   SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        connection_->fail(rc, select_);
}

void SqliteStatement::bind(const QVariantList& values) {
    const int count = sqlite3_bind_parameter_count(stmt_);
    if (values.size() < count)
        throw errors::tooFewParameters(int(count - values.size()));
    if (values.size() > count)
        throw errors::invalidArgument(
            QStringLiteral("l'istruzione ha %1 parametri, ne sono stati dati %2.")
                .arg(count)
                .arg(values.size()));
    for (int i = 0; i < count; ++i)
        bindValue(i + 1, values.at(i));
}

void SqliteStatement::bind(const QVariantMap& values) {
    QHash<QString, QVariant> byName;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QString key = it.key();
        if (key.startsWith(':') || key.startsWith('@') || key.startsWith('$'))
            key = key.mid(1);
        byName.insert(key.toCaseFolded(), it.value());
    }
    const int count = sqlite3_bind_parameter_count(stmt_);
    int missing = 0;
    for (int i = 1; i <= count; ++i) {
        const char* raw = sqlite3_bind_parameter_name(stmt_, i);
        const QString name = raw ? QString::fromUtf8(raw + 1).toCaseFolded() : QString();
        const auto it = byName.constFind(name);
        if (it == byName.cend())
            ++missing;
        else
            bindValue(i, it.value());
    }
    if (missing > 0)
        throw errors::tooFewParameters(missing);
}

bool SqliteStatement::step() {
    if (!running_) {
        connection_->begin(stmt_);
        running_ = true;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    finish();
    if (rc == SQLITE_DONE)
        return false;
    connection_->fail(rc, select_);
}

void SqliteStatement::rewind() {
    finish();
    sqlite3_reset(stmt_);
}

void SqliteStatement::reset() {
    finish();
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

bool SqliteStatement::readOnly() const {
    return sqlite3_stmt_readonly(stmt_) != 0;
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

QString SqliteStatement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

QString SqliteStatement::declType(int column) const {
    return QString::fromUtf8(sqlite3_column_decltype(stmt_, column));
}

QString SqliteStatement::originTable(int column) const {
    return QString::fromUtf8(sqlite3_column_table_name(stmt_, column));
}

QString SqliteStatement::originColumn(int column) const {
    return QString::fromUtf8(sqlite3_column_origin_name(stmt_, column));
}

int SqliteStatement::columnStorage(int column) const {
    return sqlite3_column_type(stmt_, column);
}

// --- SqliteConnection ------------------------------------------------------------------

SqliteConnection::SqliteConnection(const QString& path, Mode mode)
    : watch_(std::make_unique<StatementWatch>()), path_(path), mode_(mode) {
    limitHeap();
    int flags = SQLITE_OPEN_NOMUTEX;
    QByteArray file = path.toUtf8();
    if (mode != Mode::Memory && identitaFile(file, device_, inode_))
        db_ = riprendi({path, mode, device_, inode_, nullptr});
    if (db_) {
        // As a new connection does; a kept one that cannot read the schema gives way to a
        // new one, which reports why.
        if (leggiSchema(db_) == SQLITE_OK) {
            watch();
            return;
        }
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    switch (mode) {
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::Memory:
        // ":memory:" alone makes it private. SQLITE_OPEN_MEMORY would also turn every
        // database it attaches into a private one, and URIs let it attach the process's
        // shared tables (SharedTables).
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI;
        file = ":memory:";
        break;
    }
    const int rc = sqlite3_open_v2(file.constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString reason =
            db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("memoria esaurita");
        sqlite3_close(db_);
        db_ = nullptr;
        throw errors::cannotOpen(path, reason);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    watch();
    RegisterSqlFunctions(db_);
    // Sorts, statement journals and temporary tables stay in memory: the tables of this
    // program are small, and a temporary file costs more than the work it holds.
    sqlite3_exec(db_, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    if (mode != Mode::Memory) {
        const int check = leggiSchema(db_);
        if (check != SQLITE_OK) {
            try {
                fail(check);
            } catch (...) {
                sqlite3_close(db_);
                db_ = nullptr;
                throw;
            }
        }
    }
}

SqliteConnection::~SqliteConnection() {
    if (threadWatch == watch_.get())
        threadWatch = nullptr;
    if (!db_)
        return;
    // A kept connection serves another SqliteConnection, with a watch of its own.
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    if (mode_ != Mode::Memory && (device_ != 0 || inode_ != 0) &&
        tieni({path_, mode_, device_, inode_, db_}))
        return;
    sqlite3_close_v2(db_);
}

SqliteStatement SqliteConnection::prepare(const QString& sql) const {
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const bool select = startsWithSelect(sql);
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()) + 1, &stmt, &tail);
    if (rc != SQLITE_OK)
        fail(rc, select);
    SqliteStatement statement(stmt, this, select);
    if (!stmt)
        throw errors::syntaxError(select, QStringLiteral("istruzione vuota"));
    if (tail && !onlyTrailingNoise(tail))
        throw errors::charactersAfterEnd();
    return statement;
}

void SqliteConnection::exec(const QString& sql) const {
    begin(nullptr);
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    end(nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

void SqliteConnection::watch() {
    watch_->db = db_;
    watch_->steps = kFewSteps;
    sqlite3_progress_handler(db_, kFewSteps, onProgress, watch_.get());
}

void SqliteConnection::begin(sqlite3_stmt* stmt) const {
    StatementWatch& w = *watch_;
    if (w.running++ > 0)
        return;
    w.start = -1;
    w.lastCall = -1;
    w.pace(kFewSteps);
    w.stop = StatementWatch::Stop::None;
    w.first = stmt;
    w.cancel = StatementWatch::Cancel::Unknown;
    threadWatch = &w;
}

void SqliteConnection::end(sqlite3_stmt* stmt) const {
    StatementWatch& w = *watch_;
    if (w.first == stmt)
        w.first = nullptr; // gone before the work ends: the work is no longer a plain read
    if (w.running > 0 && --w.running == 0 && threadWatch == &w)
        threadWatch = nullptr;
}

long SqliteConnection::changes() const {
    return long(sqlite3_changes(db_));
}

void SqliteConnection::fail(int rc, bool select) const {
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
    const int extended = sqlite3_extended_errcode(db_);
    switch (rc & 0xff) {
    case SQLITE_INTERRUPT:
        if (watch_->stop == StatementWatch::Stop::TimeLimit)
            throw errors::timeLimit(StatementTimeLimitMs());
        throw errors::stoppedByUser();
    case SQLITE_NOMEM: {
        const qint64 limit = sqlite3_hard_heap_limit64(-1);
        throw errors::outOfMemory(limit > 0 ? limit : kEngineHeapLimit);
    }
    case SQLITE_TOOBIG:
        throw errors::valueTooBig(msg);
    case SQLITE_AUTH:
        throw errors::notAuthorized(msg);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw errors::locked(path_);
    case SQLITE_READONLY:
        throw errors::readOnly(path_);
    case SQLITE_CANTOPEN:
        throw errors::cannotOpen(path_, msg);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw errors::unrecognisedFormat(path_, msg);
    case SQLITE_MISMATCH:
        throw errors::typeMismatch(msg);
    case SQLITE_CONSTRAINT:
        if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw errors::duplicateKey(msg);
        throw errors::generic(msg);
    case SQLITE_ERROR:
        if (msg.startsWith(QLatin1String("no such table:")))
            throw errors::tableNotFound(afterPrefix(msg, QStringLiteral("no such table:")));
        if (msg.startsWith(QLatin1String("no such column:")))
            throw errors::unknownName(afterPrefix(msg, QStringLiteral("no such column:")));
        if (msg.startsWith(QLatin1String("no such function:")) ||
            msg.startsWith(QLatin1String("wrong number of arguments")))
            throw errors::undefinedFunction(msg);
        if (msg.startsWith(QLatin1String("duplicate column name:")))
            throw errors::fieldDefinedTwice(
                afterPrefix(msg, QStringLiteral("duplicate column name:")));
        if (msg.contains(QLatin1String("already exists"))) {
            QString name = msg.section(' ', 1, 1);
            name.remove('"');
            throw errors::tableExists(name);
        }
        if (msg.contains(QLatin1String("syntax error")) ||
            msg.contains(QLatin1String("incomplete input")) ||
            msg.contains(QLatin1String("unrecognized token")) ||
            msg.contains(QLatin1String("misuse of")))
            throw errors::syntaxError(select, msg);
        if (msg.startsWith(QLatin1String("too many columns")))
            throw errors::tooManyColumns(msg);
        if (msg.startsWith(QLatin1String("Expression tree is too large")) ||
            msg.contains(QLatin1String("stack overflow")) ||
            msg.startsWith(QLatin1String("too many")) || msg.startsWith(QLatin1String("at most")) ||
            msg.contains(QLatin1String("pattern too complex")))
            throw errors::queryTooComplex(msg);
        if (msg == QLatin1String("not authorized"))
            throw errors::notAuthorized(msg);
        throw errors::generic(msg);
    default:
        throw errors::generic(msg);
    }
}

} // namespace pdv::data
