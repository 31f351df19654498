#pragma once

#include "platform/store/ObjectStoreLayer.h"

#include <QVarLengthArray>

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CompiledPredicate;
class EntityDescription;

// Finds a context's pending changes of one entity that a fetch has to look at, so that
// a context holding many unsaved objects does not test every one of them per fetch.
// Inserted objects are filed by the values of the columns of the indexes the entity
// declares (those a fetch has used); a fetch whose equality conditions cover such an
// index only tests the inserted objects filed under its values. Updated objects (and inserted ones with
// a value that cannot be filed) are always handed out.
//
// The owner reports every change it makes to its level with `touch`; the files are
// brought up to date when next asked.
class PendingChangeIndex {
public:
    using Level = ChangeLevel;

    explicit PendingChangeIndex(const EntityDescription& entity);

    void touch(qint64 primaryKey);
    void clear();
    // The primary keys of the pending changes that may bear on a fetch with the
    // predicate; nullopt when no declared index serves it (every change may).
    std::optional<std::vector<qint64>> candidates(const Level& level, const CompiledPredicate& predicate);

private:
    struct Index {
        std::vector<int> properties;
        // Only indexes a fetch has asked for are kept: the others cost every change.
        bool inUse = false;
        std::unordered_multimap<size_t, qint64> files;
    };

    void refresh(const Level& level);
    void file(const Level& level, qint64 primaryKey);
    void unfile(qint64 primaryKey);
    Index* indexFor(const CompiledPredicate& predicate, size_t& key);

    std::vector<Index> indexes_;
    bool built_ = false;
    std::vector<qint64> touched_;
    // Where each filed object is filed, one key per index (0 for those not in use); an
    // entity declares a few indexes, so the keys lie in the entry without an allocation.
    using FileKeys = QVarLengthArray<size_t, 4>;
    std::unordered_map<qint64, FileKeys> filedUnder_;
    // Updated objects and inserted ones that could not be filed.
    std::unordered_set<qint64> unfiled_;
};
