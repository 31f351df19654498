#pragma once

#include "platform/store/ObjectStoreLayer.h"
#include "platform/store/PrimaryKeyAllocator.h"
#include "platform/store/StoreError.h"
#include "platform/store/StoreOpenError.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

class ManagedObjectModel;

// The SQLite file behind the contexts: one table per entity, one column per attribute
// and to-one relation, indexes as the model declares them. The file runs in WAL mode
// with full synchronisation, and every save of a store-level context is one
// transaction, so a killed process leaves the file as it was before or after a save.
// A fetch sees every write committed before it, by this or any other connection; inside a
// `ScopedReadTransaction` the fetches of the run share one read transaction.
//
// Opening a file brings an older schema forward (missing tables, columns and indexes
// are added; nothing is dropped). A file that cannot be opened is left untouched.
class PersistentStoreCoordinator : public ObjectStoreLayer {
public:
    explicit PersistentStoreCoordinator(const ManagedObjectModel& model);
    ~PersistentStoreCoordinator() override;
    PersistentStoreCoordinator(const PersistentStoreCoordinator&) = delete;
    PersistentStoreCoordinator& operator=(const PersistentStoreCoordinator&) = delete;

    const ManagedObjectModel& managedObjectModel() const { return model_; }

    // Opens (or creates) the store file and migrates its schema forward. A file that
    // cannot be written (read-only file or folder) is refused like one that cannot be read.
    bool addPersistentStore(const QString& path, StoreError* error = nullptr);
    // Why the last addPersistentStore failed; none once a store is open.
    std::optional<StoreOpenError> openError() const;
    // Copies the open store to a new file, which must not exist yet, and goes on with
    // the copy. The copy is written beside the destination and renamed into place, so
    // an interrupted move leaves no half-written store. The old file is left as it is.
    bool migratePersistentStore(const QString& path, StoreError* error = nullptr);
    // Closes the store file.
    void removePersistentStore();
    bool hasPersistentStore() const;
    // Sets one of SQLite's settings of the store's connection ("max_page_count",
    // "query_only"): a test makes saves fail as on a full disk or a read-only file with it.
    bool setPragma(const char* name, qint64 value);
    QString persistentStorePath() const;
    // The plan SQLite chose for each query run since the last call (EXPLAIN QUERY PLAN, a
    // line per step), by its SQL text: whether the indexes bound what the queries read.
    QHash<QString, QStringList> takeQueryPlans();

    bool rowsMatching(const EntityDescription& entity, const CompiledPredicate& predicate,
                      const std::vector<ResolvedSort>& sorts, int limit, std::vector<FetchedRow>& rows,
                      StoreError* error) override;
    qint64 countMatching(const EntityDescription& entity, const CompiledPredicate& predicate,
                         StoreError* error) override;
    std::optional<StoreRow> rowFor(const EntityDescription& entity, qint64 primaryKey) override;
    bool applyChanges(const ChangeSet& changes, StoreError* error) override;
    qint64 newPrimaryKey() override;

    // The SQLite connection, defined where it is used.
    class Connection;

private:
    friend class ScopedReadTransaction;

    void beginReadRun();
    void endReadRun();
    // Before a read, with the lock held: inside a run, its read transaction is open.
    void startRead();
    // With the lock held: the next run of keys, reserved in the file when one is open.
    void reserveKeys();

    const ManagedObjectModel& model_;
    mutable std::mutex mutex_;
    std::unique_ptr<Connection> connection_;
    QString path_;
    std::optional<StoreOpenError> openError_;
    PrimaryKeyAllocator keys_;
    int readRuns_ = 0; // scoped read transactions alive, guarded by mutex_
};
