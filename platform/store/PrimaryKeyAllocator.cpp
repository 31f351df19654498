/*
 * Hands out primary keys from a run held in memory, reserves such runs in the store file, and
 * moves stored rows out of the way of new keys. A run goes from reserve, inside a write
 * transaction, through the caller to adopt once that has committed; take then counts through it
 * under the mutex. makeRoomFor calls reserve for one key at a time, so a moved row lands beyond
 * every table's keys and every earlier reservation.
 */
#include "platform/store/PrimaryKeyAllocator.h"

#include "platform/store/ManagedObjectModel.h"

#include <algorithm>
#include <vector>

#include <sqlite3.h>

namespace {

// One statement of these rare steps, prepared for its one use and finalized after it.
class OneTimeStatement {
public:
    OneTimeStatement(sqlite3* db, const QString& sql)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement_);
            statement_ = nullptr;
        }
    }
    ~OneTimeStatement() { sqlite3_finalize(statement_); }
    OneTimeStatement(const OneTimeStatement&) = delete;
    OneTimeStatement& operator=(const OneTimeStatement&) = delete;

    explicit operator bool() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }
    int step() const { return statement_ ? sqlite3_step(statement_) : SQLITE_ERROR; }

private:
    sqlite3_stmt* statement_ = nullptr;
};

QString quoted(const QString& identifier)
{
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

// The one integer the statement answers (0 for none or NULL); none on failure.
std::optional<qint64> integerAnswer(sqlite3* db, const QString& sql)
{
    const OneTimeStatement statement(db, sql);
    // MAX over an empty table still gives one row, holding NULL, which SQLite reads as 0; a
    // metadata key not written yet gives no row and ends in SQLITE_DONE.
    switch (statement.step()) {
    case SQLITE_ROW: return sqlite3_column_int64(statement.get(), 0);
    case SQLITE_DONE: return 0;
    default: return std::nullopt;
    }
}

bool run(sqlite3* db, const QString& sql)
{
    return OneTimeStatement(db, sql).step() == SQLITE_DONE;
}

const QString kReservedKey = QStringLiteral("'reservedPrimaryKey'");

// The keys of the rows in the entity's table from `from` on.
std::optional<std::vector<qint64>> keysFrom(sqlite3* db, const EntityDescription& entity, qint64 from)
{
    const OneTimeStatement statement(
        db, QStringLiteral("SELECT Z_PK FROM %1 WHERE Z_PK >= %2").arg(quoted(entity.name())).arg(from));
    std::vector<qint64> keys;
    int rc;
    while ((rc = statement.step()) == SQLITE_ROW)
        keys.push_back(sqlite3_column_int64(statement.get(), 0));
    // The loop also stops on an error; a partial list would pass for a complete one and leave
    // colliding rows unmoved.
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return keys;
}

// Gives the row of the entity at `from` the key `to`, and every reference to it as well.
bool moveRow(sqlite3* db, const ManagedObjectModel& model, const EntityDescription& entity, qint64 from, qint64 to)
{
    if (!run(db,
             QStringLiteral("UPDATE %1 SET Z_PK = %2 WHERE Z_PK = %3").arg(quoted(entity.name())).arg(to).arg(from)))
        return false;
    // The moved row's own entity is searched too, since its rows may refer to one another.
    for (const auto& referring : model.entities()) {
        for (const auto& property : referring.properties()) {
            if (property.kind != PropertyDescription::Kind::ToOne || property.destinationEntity != entity.name())
                continue;
            if (!run(db,
                     QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 = %4")
                         .arg(quoted(referring.name()), quoted(property.name))
                         .arg(to)
                         .arg(from)))
                return false;
        }
    }
    return true;
}

} // namespace

qint64 PrimaryKeyAllocator::take()
{
    std::lock_guard lock(mutex_);
    // A new allocator has the empty run 1 to 1 and answers 0 until adopt or extend gives it keys.
    return run_.first < run_.end ? run_.first++ : 0;
}

void PrimaryKeyAllocator::adopt(Run run)
{
    std::lock_guard lock(mutex_);
    run_ = run;
}

void PrimaryKeyAllocator::extend()
{
    std::lock_guard lock(mutex_);
    // Only the end moves, so keys left in the run are still given out: from 1 to 1 it becomes 1 to
    // 4097, which is the keys 1 to 4096.
    run_.end += kKeysPerRun;
}

std::optional<PrimaryKeyAllocator::Run> PrimaryKeyAllocator::reserve(sqlite3* db, const ManagedObjectModel& model,
                                                                     qint64 count)
{
    std::optional<qint64> largest = integerAnswer(
        db, QStringLiteral("SELECT value FROM store_metadata WHERE key = %1").arg(kReservedKey));
    for (const auto& entity : model.entities()) {
        const auto inTable = integerAnswer(db, QStringLiteral("SELECT MAX(Z_PK) FROM %1").arg(quoted(entity.name())));
        if (!largest || !inTable)
            return std::nullopt;
        largest = std::max(*largest, *inTable);
    }
    // With 100 as the largest key and a count of 4096, the run is 101 to 4197 and its last key,
    // 4196, is stored; the next reservation starts at 4197 even if no row was saved meanwhile.
    const Run reserved{*largest + 1, *largest + 1 + count};
    if (!run(db,
             QStringLiteral("INSERT INTO store_metadata (key, value) VALUES (%1, %2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value")
                 .arg(kReservedKey)
                 .arg(reserved.end - 1)))
        return std::nullopt;
    return reserved;
}

bool PrimaryKeyAllocator::makeRoomFor(sqlite3* db, const ManagedObjectModel& model, const ChangeSet& changes)
{
    for (size_t index = 0; index < changes.size() && index < model.entities().size(); ++index) {
        std::vector<qint64> inserted;
        for (const auto& [primaryKey, change] : changes[index]) {
            if (change.state == ObjectChange::State::Inserted)
                inserted.push_back(primaryKey);
        }
        if (inserted.empty())
            continue;
        // Sorted for the binary search below, and so that front() is the smallest new key: rows
        // below it can't collide and aren't read.
        std::sort(inserted.begin(), inserted.end());
        const EntityDescription& entity = model.entities()[index];
        const auto held = keysFrom(db, entity, inserted.front());
        if (!held)
            return false;
        // With 4197 and 4199 to insert and rows 4197 and 4198 in the table, only 4197 moves. Rows
        // moved before a failure stay moved until the caller's transaction is rolled back.
        for (const qint64 key : *held) {
            if (!std::binary_search(inserted.begin(), inserted.end(), key))
                continue;
            const auto free = reserve(db, model, 1);
            if (!free || !moveRow(db, model, entity, key, free->first))
                return false;
        }
    }
    return true;
}
