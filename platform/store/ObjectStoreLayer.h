#pragma once

#include "platform/store/Predicate.h"
#include "platform/store/SharedRow.h"
#include "platform/store/StoreValue.h"

#include <optional>
#include <unordered_map>
#include <vector>

class EntityDescription;
struct StoreError;

// What a context records of one object until it saves.
struct ObjectChange {
    enum class State { Inserted, Updated, Deleted };
    State state = State::Updated;
    // All slots; only the bits of `changed` are meaningful for updates. Shared with the
    // snapshot of the object it was settled into, once saved one level up.
    SharedRow values;
    quint64 changed = 0;
};

// The changes of one level to one entity, keyed by primary key. Node-based: a level
// mostly holds a few changes between two saves, and walking or emptying it then costs
// what it holds, not a table of buckets.
using ChangeLevel = std::unordered_map<qint64, ObjectChange>;
// The changes of one level, per entity (by model index).
using ChangeSet = std::vector<ChangeLevel>;

struct FetchedRow {
    qint64 primaryKey = 0;
    StoreRow values;
};

struct ResolvedSort {
    int property = 0;
    bool ascending = true;
};

// One level below a context: its parent context or the coordinator of the store file.
// Every level answers with its own view: the level below it overlaid with its own
// unsaved changes. All members are safe to call from any thread.
class ObjectStoreLayer {
public:
    virtual ~ObjectStoreLayer() = default;

    // False (with the error) when the rows could not be read.
    virtual bool rowsMatching(const EntityDescription& entity, const CompiledPredicate& predicate,
                              const std::vector<ResolvedSort>& sorts, int limit, std::vector<FetchedRow>& rows,
                              StoreError* error) = 0;
    // -1 (with the error) when the rows could not be counted.
    virtual qint64 countMatching(const EntityDescription& entity, const CompiledPredicate& predicate,
                                 StoreError* error) = 0;
    virtual std::optional<StoreRow> rowFor(const EntityDescription& entity, qint64 primaryKey) = 0;
    // Takes the changes of the level above; false (changes not taken) on failure.
    virtual bool applyChanges(const ChangeSet& changes, StoreError* error) = 0;
    // A primary key no object of any entity has had, not even one of another connection.
    virtual qint64 newPrimaryKey() = 0;
};

// Orders rows by the sort descriptors, then by primary key, so that equal keys keep
// the same order in memory as in the file.
void sortFetchedRows(std::vector<FetchedRow>& rows, const std::vector<ResolvedSort>& sorts);
