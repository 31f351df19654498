#include "platform/store/PersistentStoreCoordinator.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SystemErrorText.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/ScopedStatement.h"
#include "platform/store/StoreTransaction.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// SQLite counts every allocation it makes for its memory statistics under a global
// mutex, dozens of times per statement run; nothing here reads those statistics or sets
// a heap limit. Set before SQLite is first used in the process: later it is refused and
// SQLite keeps counting, which changes nothing but the speed.
void stopSqliteMemoryStatistics()
{
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

} // namespace

// One SQLite connection with its prepared statements, reused by their SQL text.
class PersistentStoreCoordinator::Connection {
public:
    ~Connection() { close(); }

    // How much a commit waits for the disk: Full, a commit is on the disk when it returns;
    // None, for a file that is synced as a whole before anyone relies on it.
    enum class Sync { Full, None };

    bool open(const QString& path, StoreError* error, Sync sync = Sync::Full)
    {
        stopSqliteMemoryStatistics();
        path_ = path;
        // SQLite opens the file on its own: what is there is first checked through the home's
        // one opener, so a pipe or a device is refused, never handed to it.
        FileManager::OpenRefusal refusal;
        if (!FileManager::openRegularFile(path, O_RDONLY, &refusal).isOpen()
            && refusal.kind == FileManager::OpenRefusal::Kind::NotARegularFile)
            return failNotARegularFile(error, refusal.reason);
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK)
            return fail(error, StoreError::Code::CannotOpen, path);
        // A file or folder that cannot be written opens without complaint and fails only
        // at the first save, after the user's changes were made: refuse it before reading.
        if (sqlite3_db_readonly(db_, "main") == 1
            || ::access(QFile::encodeName(QFileInfo(path).absolutePath()), W_OK) != 0)
            return failReadOnly(error);
        // The owner's only: a new file before anything is written to it. SQLite gives
        // the -wal and -shm files it makes the database's mode; older ones are tightened.
        for (const char* suffix : {"", "-wal", "-shm"})
            FileManager::restrictToOwner(path + suffix);
        sqlite3_busy_timeout(db_, 5000);
        // The sync level is the connection's own and reads nothing; switching a new file
        // to WAL is its first write, which then waits for the disk or not.
        if (!exec(sync == Sync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF", error,
                  StoreError::Code::CannotOpen))
            return false;
        // Reading the journal mode is the first access to the file: a file that is not
        // a database fails here, before anything is written to it.
        if (!exec("PRAGMA journal_mode=WAL", error, StoreError::Code::CannotOpen))
            return false;
        return true;
    }

    void close()
    {
        endRead();
        for (sqlite3_stmt* statement : std::as_const(statements_))
            sqlite3_finalize(statement);
        statements_.clear();
        if (db_)
            sqlite3_close(db_);
        db_ = nullptr;
    }

    sqlite3* handle() const { return db_; }

    // Opens a read transaction unless one is open. BEGIN takes no lock: the snapshot is
    // taken by the next read.
    void beginRead()
    {
        if (sqlite3_get_autocommit(db_))
            runCached("BEGIN");
    }

    // Ends the read transaction, if one is open. Writes run whole inside one call of the
    // coordinator, so an open transaction found here only ever read.
    void endRead()
    {
        // SQLite leaves a transaction by itself after some errors: ask it, keep no flag.
        if (db_ && !sqlite3_get_autocommit(db_) && !runCached("COMMIT"))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    bool fail(StoreError* error, StoreError::Code code, const QString& detail = {})
    {
        const QString message = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        const int result = db_ ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM;
        const int systemErrno = db_ ? sqlite3_system_errno(db_) : 0;
        lastFailure_ = StoreOpenError::fromSqlite(result, systemErrno, message, path_);
        setStoreError(error, code, message, detail);
        if (error) {
            error->sqliteResult = result;
            error->systemErrno = systemErrno;
        }
        return false;
    }

    bool failReadOnly(StoreError* error)
    {
        const QString message = QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY));
        lastFailure_ = StoreOpenError(StoreOpenError::Kind::ReadOnly, message, path_);
        setStoreError(error, StoreError::Code::CannotOpen, message, path_);
        return false;
    }

    bool failNotARegularFile(StoreError* error, const QString& reason)
    {
        lastFailure_ = StoreOpenError(StoreOpenError::Kind::NotADatabase, reason, path_);
        setStoreError(error, StoreError::Code::CannotOpen, reason, path_);
        return false;
    }

    // What the last failure of this connection was, as an open error of its file.
    const std::optional<StoreOpenError>& lastFailure() const { return lastFailure_; }

    bool exec(const char* sql, StoreError* error, StoreError::Code code = StoreError::Code::Sqlite)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail(error, code, QString::fromUtf8(sql));
        return true;
    }

    // The statement with the values bound, or none.
    ScopedStatement prepare(const QString& sql, const std::vector<StoreValue>& bindings, StoreError* error)
    {
        return prepare(
            QByteArray("#") + sql.toUtf8(), [&] { return sql; }, bindings, error);
    }

    // The same, with statements kept by a short key of their shape, so the SQL text
    // is only built the first time.
    template <class MakeSql>
    ScopedStatement prepare(const QByteArray& shape, const MakeSql& makeSql, const std::vector<StoreValue>& bindings,
                            StoreError* error)
    {
        ScopedStatement statement = prepare(shape, makeSql, error);
        if (!statement)
            return statement;
        int index = 1;
        for (const auto& value : bindings)
            bind(statement.get(), index++, value);
        return statement;
    }

    // The statement with nothing bound yet, for callers that bind values where they lie.
    // The shape may borrow the caller's bytes: a statement prepared for the first time is
    // filed under a copy of its own. The SQL is made by a callable taken as it is: a
    // std::function of the caller's lambda would allocate on every statement run.
    template <class MakeSql>
    ScopedStatement prepare(const QByteArray& shape, const MakeSql& makeSql, StoreError* error)
    {
        const auto found = statements_.constFind(shape);
        if (found != statements_.constEnd())
            return ScopedStatement(*found);
        const QString sql = makeSql();
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
            != SQLITE_OK) {
            sqlite3_finalize(statement);
            fail(error, StoreError::Code::Sqlite, sql);
            return ScopedStatement();
        }
        statements_.insert(QByteArray(shape.constData(), shape.size()), statement);
        return ScopedStatement(statement);
    }

    // An absent value is left unbound: every use of a statement starts with its bindings
    // cleared (`ScopedStatement`), and an unbound parameter is NULL. A row of the store
    // is mostly absent texts, each of which would cost a call into SQLite per write.
    static void bind(sqlite3_stmt* statement, int index, const StoreValue& value)
    {
        if (const auto* integer = std::get_if<qint64>(&value))
            sqlite3_bind_int64(statement, index, *integer);
        else if (const auto* real = std::get_if<double>(&value))
            sqlite3_bind_double(statement, index, *real);
        else if (const auto* text = std::get_if<QString>(&value))
            sqlite3_bind_text16(statement, index, text->constData(), int(text->size() * 2), SQLITE_TRANSIENT);
    }

    static StoreValue column(sqlite3_stmt* statement, int index)
    {
        switch (sqlite3_column_type(statement, index)) {
        case SQLITE_INTEGER: return qint64(sqlite3_column_int64(statement, index));
        case SQLITE_FLOAT: return sqlite3_column_double(statement, index);
        case SQLITE_TEXT: {
            const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement, index));
            return QString::fromUtf16(text, sqlite3_column_bytes16(statement, index) / 2);
        }
        default: return {};
        }
    }

    // SQLite's plan of each query run since the last call, by its SQL text.
    QHash<QString, QStringList> takeQueryPlans()
    {
        QHash<QString, QStringList> plans;
        for (sqlite3_stmt* statement : std::as_const(statements_)) {
            const QByteArray sql(sqlite3_sql(statement));
            const bool run = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_RUN, 1) > 0;
            if (!run || !sql.startsWith("SELECT"))
                continue;
            const QByteArray explain = "EXPLAIN QUERY PLAN " + sql;
            sqlite3_stmt* made = nullptr;
            sqlite3_prepare_v2(db_, explain.constData(), int(explain.size()), &made, nullptr);
            const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> plan(made, sqlite3_finalize);
            QStringList& steps = plans[QString::fromUtf8(sql)];
            while (plan && sqlite3_step(plan.get()) == SQLITE_ROW)
                steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan.get(), 3)));
        }
        return plans;
    }

private:
    // Through a statement prepared once: parsing takes a large block from the allocator,
    // which first merges every small block freed since (half a millisecond after a save).
    bool runCached(const char* sql)
    {
        const ScopedStatement statement = prepare(QString::fromLatin1(sql), {}, nullptr);
        return statement && statement.step() == SQLITE_DONE;
    }

    sqlite3* db_ = nullptr;
    QString path_;
    std::optional<StoreOpenError> lastFailure_;
    QHash<QByteArray, sqlite3_stmt*> statements_;
};

namespace {

QString quoted(const QString& identifier)
{
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

QString columnType(const PropertyDescription& property)
{
    if (property.kind == PropertyDescription::Kind::ToOne)
        return QStringLiteral("INTEGER");
    switch (property.type) {
    case AttributeType::Integer16:
    case AttributeType::Boolean: return QStringLiteral("INTEGER");
    case AttributeType::Double: return QStringLiteral("REAL");
    case AttributeType::String: return QStringLiteral("TEXT");
    }
    return QStringLiteral("TEXT");
}

// The column definition; a column added to an older file takes the attribute's default,
// as objects made by the new model do.
QString columnDefinition(const PropertyDescription& property)
{
    QString definition = quoted(property.name) + QLatin1Char(' ') + columnType(property);
    if (property.kind == PropertyDescription::Kind::Attribute) {
        if (const auto* integer = std::get_if<qint64>(&property.defaultValue))
            definition += QStringLiteral(" DEFAULT %1").arg(*integer);
        else if (const auto* real = std::get_if<double>(&property.defaultValue))
            definition += QStringLiteral(" DEFAULT %1").arg(*real, 0, 'g', 17);
    }
    return definition;
}

QString selectColumns(const EntityDescription& entity)
{
    QString columns = QStringLiteral("Z_PK");
    for (const auto& property : entity.properties()) {
        if (property.isStored())
            columns += QLatin1String(", ") + quoted(property.name);
    }
    return columns;
}

FetchedRow readRow(const EntityDescription& entity, sqlite3_stmt* statement)
{
    FetchedRow row;
    row.primaryKey = sqlite3_column_int64(statement, 0);
    row.values.reserve(entity.properties().size());
    // Each value made in its slot: no slot is made empty first and then overwritten.
    int column = 1;
    for (const auto& property : entity.properties())
        row.values.push_back(property.isStored() ? PersistentStoreCoordinator::Connection::column(statement, column++)
                                                 : StoreValue());
    return row;
}

// A key that names a statement's shape: what kind, which entity, which properties
// compared how; the values are bound, never part of the key or the text. A key is made
// for every statement run, so it is written on the stack (longer ones than fit are rare)
// and looked up through `viewOf`, without a copy.
using ShapeKey = QVarLengthArray<char, 64>;

ShapeKey shapeKey(char kind, const EntityDescription& entity, const CompiledPredicate* predicate = nullptr,
                  const std::vector<ResolvedSort>& sorts = {}, qint64 extra = 0)
{
    const size_t terms = predicate ? predicate->terms().size() : 0;
    ShapeKey key(qsizetype(2 + 2 * terms + 1 + 2 * sorts.size() + 1 + sizeof extra));
    char* out = key.data();
    *out++ = kind;
    *out++ = char(entity.modelIndex());
    for (size_t i = 0; i < terms; ++i) {
        const auto& term = predicate->terms()[i];
        *out++ = char(term.property);
        *out++ = char(int(term.comparison) * 2 + (isNull(term.value) ? 1 : 0));
    }
    *out++ = '|';
    for (const auto& sort : sorts) {
        *out++ = char(sort.property);
        *out++ = sort.ascending ? 'a' : 'd';
    }
    *out++ = '|';
    // Raw bytes: the key is only ever compared, and a number's text would be built anew
    // for every statement run.
    std::memcpy(out, &extra, sizeof extra);
    return key;
}

// The key's bytes, borrowed for as long as the key lives.
QByteArray viewOf(const ShapeKey& key)
{
    return QByteArray::fromRawData(key.constData(), key.size());
}

// Binds the predicate's values where they lie, in the order of its "?" marks (a
// comparison with an absent value has none); the statement as it was given.
ScopedStatement boundToPredicate(ScopedStatement statement, const CompiledPredicate& predicate)
{
    if (!statement)
        return statement;
    int index = 1;
    for (const auto& term : predicate.terms()) {
        if (!isNull(term.value))
            PersistentStoreCoordinator::Connection::bind(statement.get(), index++, term.value);
    }
    return statement;
}

const char* kMetadataTable = "CREATE TABLE IF NOT EXISTS store_metadata (key TEXT PRIMARY KEY, value)";

} // namespace

PersistentStoreCoordinator::PersistentStoreCoordinator(const ManagedObjectModel& model) : model_(model) {}

PersistentStoreCoordinator::~PersistentStoreCoordinator() = default;

bool PersistentStoreCoordinator::hasPersistentStore() const
{
    std::lock_guard lock(mutex_);
    return connection_ != nullptr;
}

QString PersistentStoreCoordinator::persistentStorePath() const
{
    std::lock_guard lock(mutex_);
    return path_;
}

QHash<QString, QStringList> PersistentStoreCoordinator::takeQueryPlans()
{
    std::lock_guard lock(mutex_);
    return connection_ ? connection_->takeQueryPlans() : QHash<QString, QStringList>();
}

void PersistentStoreCoordinator::beginReadRun()
{
    std::lock_guard lock(mutex_);
    ++readRuns_;
}

void PersistentStoreCoordinator::endReadRun()
{
    std::lock_guard lock(mutex_);
    if (--readRuns_ == 0 && connection_)
        connection_->endRead();
}

void PersistentStoreCoordinator::startRead()
{
    if (readRuns_ > 0)
        connection_->beginRead();
}

void PersistentStoreCoordinator::removePersistentStore()
{
    std::lock_guard lock(mutex_);
    connection_.reset();
    path_.clear();
}

namespace {

// The names of the columns the entity's table has in the file; none when unreadable.
std::optional<QSet<QString>> existingColumns(PersistentStoreCoordinator::Connection& db,
                                             const EntityDescription& entity, StoreError* error)
{
    const ScopedStatement info = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(entity.name())), {},
                                            error);
    if (!info)
        return std::nullopt;
    QSet<QString> columns;
    while (info.step() == SQLITE_ROW)
        columns.insert(stringValue(PersistentStoreCoordinator::Connection::column(info.get(), 1)));
    return columns;
}

// The recorded version only grows: a file written by a newer model keeps its mark.
bool recordModelVersion(PersistentStoreCoordinator::Connection& db, const ManagedObjectModel& model, StoreError* error)
{
    const ScopedStatement version = db.prepare(
        QStringLiteral("INSERT INTO store_metadata (key, value) VALUES ('modelVersion', ?) "
                       "ON CONFLICT(key) DO UPDATE SET value = max(value, excluded.value)"),
        {qint64(model.version())}, error);
    if (!version)
        return false;
    return version.step() == SQLITE_DONE
        || db.fail(error, StoreError::Code::CannotOpen, QStringLiteral("modelVersion"));
}

// Brings the file's tables, columns and indexes up to the model, in one transaction, in
// which the first run of keys is reserved when asked for.
bool migrateSchema(PersistentStoreCoordinator::Connection& db, const ManagedObjectModel& model, StoreError* error,
                   std::optional<PrimaryKeyAllocator::Run>* keys = nullptr)
{
    using Code = StoreError::Code;
    StoreTransaction transaction(db.handle());
    if (!transaction.isActive())
        return db.fail(error, Code::CannotOpen, QStringLiteral("BEGIN IMMEDIATE"));
    if (!db.exec(kMetadataTable, error))
        return false;
    for (const auto& entity : model.entities()) {
        QStringList definitions{QStringLiteral("Z_PK INTEGER PRIMARY KEY")};
        for (const auto& property : entity.properties()) {
            if (property.isStored())
                definitions += columnDefinition(property);
        }
        const QString create = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                                   .arg(quoted(entity.name()), definitions.join(QLatin1String(", ")));
        if (!db.exec(create.toUtf8().constData(), error))
            return false;

        const auto existing = existingColumns(db, entity, error);
        if (!existing)
            return false;
        for (const auto& property : entity.properties()) {
            if (!property.isStored() || existing->contains(property.name))
                continue;
            const QString alter = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                      .arg(quoted(entity.name()), columnDefinition(property));
            if (!db.exec(alter.toUtf8().constData(), error))
                return false;
        }
        for (const QStringList& keys : entity.indexes()) {
            QStringList columns;
            for (const QString& key : keys)
                columns += quoted(key);
            const QString index = QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                      .arg(quoted(entity.name() + QLatin1Char('_') + keys.join(QLatin1Char('_'))),
                                           quoted(entity.name()), columns.join(QLatin1String(", ")));
            if (!db.exec(index.toUtf8().constData(), error))
                return false;
        }
    }
    if (!recordModelVersion(db, model, error))
        return false;
    if (keys && !(*keys = PrimaryKeyAllocator::reserve(db.handle(), model)))
        return db.fail(error, Code::CannotOpen, QStringLiteral("reservedPrimaryKey"));
    if (!transaction.commit())
        return db.fail(error, Code::Sqlite, QStringLiteral("COMMIT"));
    return true;
}

// Removes the file and the journal files SQLite keeps beside it.
void removeWithJournals(const QString& path)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + suffix);
}

// A new store file is made whole beside its place and then moved there: its WAL switch and
// schema are written without waiting for the disk step by step (seven syncs), then the file
// is synced once. The rename is on the disk once the folder is synced, which SQLite does
// when the first commit makes the WAL file beside it: a crash before that leaves no store,
// made again at the next start, never a torn one. A WAL or shared-memory file without its
// store belongs to a store that is gone and is removed first, so the first commit makes
// them anew. When the file cannot be made (a full disk), nothing is left behind, so that
// the next start is a first start again: why, when it is known, is in `failure`.
bool createStoreFile(const QString& path, const ManagedObjectModel& model, std::optional<StoreOpenError>& failure,
                     StoreError* error)
{
    const QString partial = path + QStringLiteral(".creating");
    removeWithJournals(partial);
    bool made = false;
    {
        PersistentStoreCoordinator::Connection building;
        made = building.open(partial, error, PersistentStoreCoordinator::Connection::Sync::None)
            && migrateSchema(building, model, error);
        if (!made)
            failure = building.lastFailure();
    }
    for (const char* suffix : {"-wal", "-shm"})
        QFile::remove(path + suffix);
    if (made && !FileManager::syncToDisk(partial)) {
        const int systemErrno = errno;
        failure = StoreOpenError::fromSqlite(SQLITE_IOERR_FSYNC, systemErrno, SystemErrorText::reason(systemErrno),
                                             path);
        setStoreError(error, StoreError::Code::CannotOpen, failure->message(), path);
        made = false;
    }
    // A rename that never replaces: a file that appeared meanwhile is kept.
    if (!made || !QFile::rename(partial, path)) {
        removeWithJournals(partial);
        return false;
    }
    return true;
}

} // namespace

bool PersistentStoreCoordinator::addPersistentStore(const QString& path, StoreError* error)
{
    std::lock_guard lock(mutex_);
    if (connection_) {
        setStoreError(error, StoreError::Code::InvalidRequest, QStringLiteral("A store is already open"), path_);
        return false;
    }
    FileManager::createPrivateDirectory(QFileInfo(path).absolutePath());
    std::optional<StoreOpenError> creationFailure;
    // Opening the plain path would make an empty file there, which a later start takes
    // for a store: a store that could not be made is reported without one.
    if (!QFileInfo::exists(path) && !createStoreFile(path, model_, creationFailure, error)
        && !QFileInfo::exists(path)) {
        const StoreOpenError why = creationFailure.value_or(
            StoreOpenError(StoreOpenError::Kind::Other, QStringLiteral("unknown error"), path));
        openError_ = StoreOpenError(why.kind(), why.message(), path);
        if (error)
            error->userInfo = QStringLiteral("path: %1\n%2").arg(path, error->userInfo);
        return false;
    }
    auto connection = std::make_unique<Connection>();
    std::optional<PrimaryKeyAllocator::Run> keys;
    if (!connection->open(path, error) || !migrateSchema(*connection, model_, error, &keys)) {
        openError_ = connection->lastFailure().value_or(
            StoreOpenError(StoreOpenError::Kind::Other, QStringLiteral("unknown error"), path));
        if (error)
            error->userInfo = QStringLiteral("path: %1\n%2").arg(path, error->userInfo);
        return false;
    }
    keys_.adopt(*keys);
    connection_ = std::move(connection);
    path_ = path;
    openError_.reset();
    return true;
}

std::optional<StoreOpenError> PersistentStoreCoordinator::openError() const
{
    std::lock_guard lock(mutex_);
    return openError_;
}

bool PersistentStoreCoordinator::migratePersistentStore(const QString& path, StoreError* error)
{
    std::lock_guard lock(mutex_);
    if (!connection_) {
        setStoreError(error, StoreError::Code::NoStore, QStringLiteral("No store to migrate"));
        return false;
    }
    if (QFileInfo::exists(path)) {
        // Copying over it would lose whatever that store holds.
        setStoreError(error, StoreError::Code::DestinationExists,
                      QStringLiteral("A store already exists at the destination"), path);
        return false;
    }
    FileManager::createPrivateDirectory(QFileInfo(path).absolutePath());
    const QString partial = path + QStringLiteral(".migrating");
    QFile::remove(partial);
    // The copy must be of the latest state, not of a snapshot a read run took earlier.
    connection_->endRead();
    bool copied = false;
    {
        Connection destination;
        if (destination.open(partial, error)) {
            sqlite3_backup* backup = sqlite3_backup_init(destination.handle(), "main", connection_->handle(), "main");
            copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            sqlite3_backup_finish(backup);
            if (copied)
                copied = destination.exec("PRAGMA journal_mode=WAL", error)
                    && destination.exec("PRAGMA wal_checkpoint(TRUNCATE)", error);
            else
                destination.fail(error, StoreError::Code::Sqlite, partial);
        }
    }
    if (!copied || !QFile::rename(partial, path)) {
        if (copied)
            setStoreError(error, StoreError::Code::CannotOpen, QStringLiteral("Cannot move the store into place"),
                          path);
        QFile::remove(partial);
        return false;
    }
    auto moved = std::make_unique<Connection>();
    if (!moved->open(path, error))
        return false;
    connection_ = std::move(moved);
    path_ = path;
    return true;
}

bool PersistentStoreCoordinator::setPragma(const char* name, qint64 value)
{
    std::lock_guard lock(mutex_);
    if (!connection_)
        return false;
    return connection_->exec(QStringLiteral("PRAGMA %1 = %2").arg(QLatin1String(name)).arg(value).toUtf8().constData(),
                             nullptr);
}

qint64 PersistentStoreCoordinator::newPrimaryKey()
{
    if (const qint64 key = keys_.take())
        return key;
    std::lock_guard lock(mutex_);
    qint64 key = keys_.take(); // another thread may have reserved meanwhile
    if (!key) {
        reserveKeys();
        key = keys_.take();
    }
    return key;
}

void PersistentStoreCoordinator::reserveKeys()
{
    if (connection_) {
        connection_->endRead();
        StoreTransaction transaction(connection_->handle());
        const auto run = transaction.isActive() ? PrimaryKeyAllocator::reserve(connection_->handle(), model_)
                                                : std::nullopt;
        if (run && transaction.commit()) {
            keys_.adopt(*run);
            return;
        }
        Log::warning(QStringLiteral("store: no keys reserved in %1 (%2); going on with keys of this connection")
                       .arg(path_, QString::fromUtf8(sqlite3_errmsg(connection_->handle()))));
    }
    // Unique among this connection's objects still; a save moves other programs' rows
    // away from them.
    keys_.extend();
}

bool PersistentStoreCoordinator::rowsMatching(const EntityDescription& entity, const CompiledPredicate& predicate,
                                              const std::vector<ResolvedSort>& sorts, int limit,
                                              std::vector<FetchedRow>& rows, StoreError* error)
{
    std::lock_guard lock(mutex_);
    if (!connection_)
        return true; // without a store every fetch is empty
    startRead();
    const auto makeSql = [&] {
        std::vector<StoreValue> unused;
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selectColumns(entity), quoted(entity.name()));
        const QString condition = predicate.sqlCondition(entity, unused);
        if (!condition.isEmpty())
            sql += QLatin1String(" WHERE ") + condition;
        if (!sorts.empty()) {
            QStringList order;
            for (const auto& sort : sorts)
                order += quoted(entity.property(sort.property).name)
                    + (sort.ascending ? QLatin1String(" ASC") : QLatin1String(" DESC"));
            order += QStringLiteral("Z_PK");
            sql += QLatin1String(" ORDER BY ") + order.join(QLatin1String(", "));
        }
        if (limit > 0)
            sql += QStringLiteral(" LIMIT %1").arg(limit);
        return sql;
    };
    const ScopedStatement statement = boundToPredicate(
        connection_->prepare(viewOf(shapeKey('S', entity, &predicate, sorts, limit)), makeSql, error), predicate);
    if (!statement)
        return false;
    int rc;
    while ((rc = statement.step()) == SQLITE_ROW)
        rows.push_back(readRow(entity, statement.get()));
    if (rc != SQLITE_DONE)
        return connection_->fail(error, StoreError::Code::Sqlite, entity.name());
    return true;
}

qint64 PersistentStoreCoordinator::countMatching(const EntityDescription& entity, const CompiledPredicate& predicate,
                                                 StoreError* error)
{
    std::lock_guard lock(mutex_);
    if (!connection_)
        return 0;
    startRead();
    const auto makeSql = [&] {
        std::vector<StoreValue> unused;
        QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(entity.name()));
        const QString condition = predicate.sqlCondition(entity, unused);
        if (!condition.isEmpty())
            sql += QLatin1String(" WHERE ") + condition;
        return sql;
    };
    const ScopedStatement statement = boundToPredicate(
        connection_->prepare(viewOf(shapeKey('C', entity, &predicate)), makeSql, error), predicate);
    if (!statement)
        return -1;
    if (statement.step() != SQLITE_ROW) {
        connection_->fail(error, StoreError::Code::Sqlite, entity.name());
        return -1;
    }
    return sqlite3_column_int64(statement.get(), 0);
}

std::optional<StoreRow> PersistentStoreCoordinator::rowFor(const EntityDescription& entity, qint64 primaryKey)
{
    std::lock_guard lock(mutex_);
    if (!connection_)
        return std::nullopt;
    startRead();
    const ScopedStatement statement = connection_->prepare(
        viewOf(shapeKey('R', entity)),
        [&] {
            return QStringLiteral("SELECT %1 FROM %2 WHERE Z_PK = ?").arg(selectColumns(entity), quoted(entity.name()));
        },
        {primaryKey}, nullptr);
    if (!statement)
        return std::nullopt;
    if (statement.step() != SQLITE_ROW)
        return std::nullopt;
    return readRow(entity, statement.get()).values;
}

namespace {

bool run(PersistentStoreCoordinator::Connection& db, const ScopedStatement& statement, const QByteArray& shape,
         StoreError* error)
{
    if (!statement)
        return false;
    if (statement.step() != SQLITE_DONE)
        return db.fail(error, StoreError::Code::Sqlite, QString::fromLatin1(shape.toHex()));
    return true;
}

template <class MakeSql>
bool step(PersistentStoreCoordinator::Connection& db, const QByteArray& shape, const MakeSql& makeSql,
          const std::vector<StoreValue>& bindings, StoreError* error)
{
    return run(db, db.prepare(shape, makeSql, bindings, error), shape, error);
}

// The stored properties of `columns` (bits by property), bound from the change's own
// values in declaration order after the leading ones: no copy of the row is made.
int bindColumns(const ScopedStatement& statement, const EntityDescription& entity, const ObjectChange& change,
                quint64 columns, int index)
{
    for (int i = 0; i < entity.propertyCount(); ++i) {
        if ((columns & (quint64(1) << i)) && entity.property(i).isStored())
            PersistentStoreCoordinator::Connection::bind(statement.get(), index++,
                                                         change.values[static_cast<size_t>(i)]);
    }
    return index;
}

// New rows of one entity go into the file this many at most with one statement: SQLite
// then runs its program once for the run instead of once per row, and keeps its cursors
// on the table and the indexes open from row to row, so a key one above the last one
// written is appended without a search from the root. The runs are cut in powers of two,
// so that a few statement shapes serve every number of rows.
constexpr int kMostRowsPerInsert = 32;

int rowsForNextInsert(size_t remaining)
{
    int rows = kMostRowsPerInsert;
    while (size_t(rows) > remaining)
        rows /= 2;
    return rows;
}

// Inserts the first `count` of the new rows (keys with their changes) with one statement.
// A row that cannot be written rolls back the whole transaction (OR ROLLBACK), as a
// failed save does anyway: undoing the statement alone would need a statement journal,
// a copy of every page it changes, written to a temporary file once it grows.
bool insertRows(PersistentStoreCoordinator::Connection& db, const EntityDescription& entity,
                const ChangeLevel::value_type* const* rows, int count, StoreError* error)
{
    const ShapeKey key = shapeKey('I', entity, nullptr, {}, count);
    const QByteArray shape = viewOf(key);
    const ScopedStatement statement = db.prepare(
        shape,
        [&] {
            QStringList columns{QStringLiteral("Z_PK")};
            for (const auto& property : entity.properties()) {
                if (property.isStored())
                    columns += quoted(property.name);
            }
            const QString row = QLatin1Char('(')
                + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1String(", ")) + QLatin1Char(')');
            return QStringLiteral("INSERT OR ROLLBACK INTO %1 (%2) VALUES %3")
                .arg(quoted(entity.name()), columns.join(QLatin1String(", ")),
                     QStringList(count, row).join(QLatin1String(", ")));
        },
        error);
    if (statement) {
        int index = 1;
        for (int row = 0; row < count; ++row) {
            sqlite3_bind_int64(statement.get(), index++, rows[row]->first);
            index = bindColumns(statement, entity, rows[row]->second, ~quint64(0), index);
        }
    }
    return run(db, statement, shape, error);
}

// How many new rows one statement may take: each one is a bound value per column.
size_t mostRowsPerStatement(PersistentStoreCoordinator::Connection& db, const EntityDescription& entity)
{
    const auto columns = 1
        + std::count_if(entity.properties().begin(), entity.properties().end(),
                        [](const PropertyDescription& property) { return property.isStored(); });
    return size_t(std::max<qsizetype>(1, sqlite3_limit(db.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1) / columns));
}

// How many of the changes, from the first on, are insertions one statement can take.
size_t insertionsAtStart(const ChangeLevel::value_type* const* changes, size_t count)
{
    size_t insertions = 0;
    while (insertions < count && insertions < size_t(kMostRowsPerInsert)
           && changes[insertions]->second.state == ObjectChange::State::Inserted)
        ++insertions;
    return insertions;
}

// Writes the first of the changes, or as many of the insertions they start with as one
// statement takes; how many changes were written (0 on failure).
size_t writeChanges(PersistentStoreCoordinator::Connection& db, const EntityDescription& entity,
                    const ChangeLevel::value_type* const* changes, size_t count, StoreError* error)
{
    const auto& [primaryKey, change] = *changes[0];
    // Only a statement prepared for the first time needs the table's name.
    const auto table = [&] { return quoted(entity.name()); };
    switch (change.state) {
    case ObjectChange::State::Deleted: {
        const bool deleted = step(
            db, viewOf(shapeKey('D', entity)),
            [&] { return QStringLiteral("DELETE FROM %1 WHERE Z_PK = ?").arg(table()); }, {primaryKey}, error);
        return deleted ? 1 : 0;
    }
    case ObjectChange::State::Inserted: {
        const int rows = rowsForNextInsert(
            insertionsAtStart(changes, std::min(count, mostRowsPerStatement(db, entity))));
        return insertRows(db, entity, changes, rows, error) ? size_t(rows) : 0;
    }
    case ObjectChange::State::Updated: {
        quint64 columns = 0;
        for (int i = 0; i < entity.propertyCount(); ++i) {
            if ((change.changed & (quint64(1) << i)) && entity.property(i).isStored())
                columns |= quint64(1) << i;
        }
        if (!columns)
            return 1;
        const ShapeKey key = shapeKey('U', entity, nullptr, {}, qint64(columns));
        const QByteArray shape = viewOf(key);
        const ScopedStatement statement = db.prepare(
            shape,
            [&] {
                QStringList assignments;
                for (int i = 0; i < entity.propertyCount(); ++i) {
                    if (columns & (quint64(1) << i))
                        assignments += quoted(entity.property(i).name) + QLatin1String(" = ?");
                }
                return QStringLiteral("UPDATE %1 SET %2 WHERE Z_PK = ?")
                    .arg(table(), assignments.join(QLatin1String(", ")));
            },
            error);
        if (statement)
            sqlite3_bind_int64(statement.get(), bindColumns(statement, entity, change, columns, 1), primaryKey);
        return run(db, statement, shape, error) ? 1 : 0;
    }
    }
    return 1;
}

// The level's changes by ascending primary key, in `ordered`. Keys grow as objects are
// made, so new rows then go to the end of the table's B-tree and of its indexes, where
// SQLite appends without a search from the root and fills its pages whole; in the
// level's own order (its hash table's) every row would be a search and a page split.
const std::vector<const ChangeLevel::value_type*>& inKeyOrder(const ChangeLevel& level,
                                                              std::vector<const ChangeLevel::value_type*>& ordered)
{
    ordered.clear();
    ordered.reserve(level.size());
    for (const auto& change : level)
        ordered.push_back(&change);
    std::sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    return ordered;
}

} // namespace

bool PersistentStoreCoordinator::applyChanges(const ChangeSet& changes, StoreError* error)
{
    std::lock_guard lock(mutex_);
    if (!connection_) {
        setStoreError(error, StoreError::Code::NoStore, QStringLiteral("The store is not open"));
        return false;
    }
    // A write begins from the latest state; a read run's next fetch begins another read.
    connection_->endRead();
    StoreTransaction transaction(connection_->handle());
    if (!transaction.isActive())
        return connection_->fail(error, StoreError::Code::Sqlite, QStringLiteral("BEGIN IMMEDIATE"));
    if (!PrimaryKeyAllocator::makeRoomFor(connection_->handle(), model_, changes))
        return connection_->fail(error, StoreError::Code::Sqlite, QStringLiteral("moving rows of other programs"));
    std::vector<const ChangeLevel::value_type*> ordered;
    for (size_t index = 0; index < changes.size() && index < model_.entities().size(); ++index) {
        const EntityDescription& entity = model_.entities()[index];
        const auto& level = inKeyOrder(changes[index], ordered);
        for (size_t next = 0; next < level.size();) {
            const size_t written = writeChanges(*connection_, entity, level.data() + next, level.size() - next, error);
            if (written == 0)
                return false;
            next += written;
        }
    }
    if (!transaction.commit())
        return connection_->fail(error, StoreError::Code::Sqlite, QStringLiteral("COMMIT"));
    return true;
}
