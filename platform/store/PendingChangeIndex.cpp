/*
 * Narrows a fetch with equality conditions to the pending changes worth testing, by hashing the
 * values of declared indexes. A call to candidates picks an index, brings the files up to date
 * through refresh, then returns the unfiled keys and those under the predicate's hash. Between
 * such calls touch only queues keys. Hashes may collide, so a returned key is a candidate, not a
 * proven match.
 */
#include "platform/store/PendingChangeIndex.h"

#include "platform/store/EntityDescription.h"
#include "platform/store/Predicate.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

namespace {

// Touches remembered beyond this are dropped and the files rebuilt when next asked.
constexpr size_t kMostTouches = 4096;

// A hash under which values that compare equal (numbers by value, whatever their kind)
// fall together; nullopt for a value equal to more than itself (not a number).
std::optional<size_t> valueHash(const StoreValue& value)
{
    if (isNull(value))
        return size_t(0x51ed27);
    if (const auto* text = std::get_if<QString>(&value))
        return size_t(qHash(*text)) ^ size_t(0x2545f491);
    // Integer 3 and real 3.0 both become 3.0 and share a hash. Large integers that round to the
    // same double share one too, which only adds a candidate.
    double number = doubleValue(value);
    if (std::isnan(number))
        return std::nullopt;
    if (number == 0)
        number = 0; // -0 is 0
    return size_t(std::hash<quint64>()(std::bit_cast<quint64>(number)));
}

// The result depends on order: rowKey and indexFor both start from 0 and follow index.properties,
// or equal values would get different keys.
void combine(size_t& key, size_t hash)
{
    key ^= hash + 0x9e3779b97f4a7c15ull + (key << 6) + (key >> 2);
}

// The file of a row under an index; nullopt when a value cannot be filed.
std::optional<size_t> rowKey(const std::vector<int>& properties, const StoreRow& values)
{
    size_t key = 0;
    for (int property : properties) {
        const auto hash = valueHash(values[static_cast<size_t>(property)]);
        if (!hash)
            return std::nullopt;
        combine(key, *hash);
    }
    return key;
}

} // namespace

PendingChangeIndex::PendingChangeIndex(const EntityDescription& entity)
{
    for (const QStringList& names : entity.indexes()) {
        Index index;
        for (const QString& name : names) {
            const int property = entity.indexOfProperty(name);
            // One unknown or unstored property drops the whole index.
            if (property < 0 || !entity.property(property).isStored()) {
                index.properties.clear();
                break;
            }
            index.properties.push_back(property);
        }
        if (!index.properties.empty())
            indexes_.push_back(std::move(index));
    }
}

void PendingChangeIndex::touch(qint64 primaryKey)
{
    // Nothing is filed yet, and the first refresh walks the whole level anyway.
    if (!built_)
        return;
    if (touched_.size() >= kMostTouches) {
        clear();
        return;
    }
    touched_.push_back(primaryKey);
}

// Leaves inUse alone, so a rebuild still serves the indexes that fetches have asked for.
void PendingChangeIndex::clear()
{
    if (!built_)
        return;
    built_ = false;
    touched_.clear();
    filedUnder_.clear();
    unfiled_.clear();
    for (Index& index : indexes_)
        index.files.clear();
}

void PendingChangeIndex::refresh(const Level& level)
{
    if (!built_) {
        built_ = true;
        for (const auto& change : level)
            file(level, change.first);
        return;
    }
    for (qint64 primaryKey : touched_) {
        // Unfiling first removes the entry made from the former values and makes a key touched
        // twice harmless.
        unfile(primaryKey);
        file(level, primaryKey);
    }
    touched_.clear();
}

void PendingChangeIndex::file(const Level& level, qint64 primaryKey)
{
    const auto found = level.find(primaryKey);
    if (found == level.end() || found->second.state == ObjectChange::State::Deleted)
        return;
    const ObjectChange* change = &found->second;
    // Unchanged slots of an update mean nothing, so a key made from them could hide the object
    // from a fetch.
    if (change->state == ObjectChange::State::Updated) {
        unfiled_.insert(primaryKey);
        return;
    }
    FileKeys keys;
    // All keys are computed before any is filed, so an object with an unhashable value is never
    // half filed. The 0 for an index not in use keeps keys[i] in step with indexes_[i].
    for (const Index& index : indexes_) {
        const auto key = index.inUse ? rowKey(index.properties, *change->values) : size_t(0);
        if (!key) {
            unfiled_.insert(primaryKey);
            return;
        }
        keys.push_back(*key);
    }
    for (size_t i = 0; i < indexes_.size(); ++i) {
        if (indexes_[i].inUse)
            indexes_[i].files.emplace(keys[i], primaryKey);
    }
    filedUnder_.emplace(primaryKey, std::move(keys));
}

void PendingChangeIndex::unfile(qint64 primaryKey)
{
    unfiled_.erase(primaryKey);
    auto filed = filedUnder_.find(primaryKey);
    if (filed == filedUnder_.end())
        return;
    for (size_t i = 0; i < indexes_.size(); ++i) {
        if (!indexes_[i].inUse)
            continue;
        auto [file, end] = indexes_[i].files.equal_range(filed->second[i]);
        file = std::find_if(file, end, [&](const auto& entry) { return entry.second == primaryKey; });
        // The entry exists: filedUnder_ gets an object only once it is filed under every index in
        // use, and inUse changes only right before clear.
        indexes_[i].files.erase(file);
    }
    filedUnder_.erase(filed);
}

// Takes the first index whose every property has a hashable equality term; key counts only when
// one is returned. An index on properties 2 and 5 is not served by a condition on 2 alone.
PendingChangeIndex::Index* PendingChangeIndex::indexFor(const CompiledPredicate& predicate, size_t& key)
{
    for (Index& index : indexes_) {
        key = 0;
        bool covered = true;
        for (int property : index.properties) {
            auto term = std::find_if(predicate.terms().begin(), predicate.terms().end(), [&](const auto& t) {
                return t.property == property && t.comparison == Comparison::Equal;
            });
            const auto hash = term != predicate.terms().end() ? valueHash(term->value) : std::nullopt;
            if (!hash) {
                covered = false;
                break;
            }
            combine(key, *hash);
        }
        if (covered)
            return &index;
    }
    return nullptr;
}

std::optional<std::vector<qint64>> PendingChangeIndex::candidates(const Level& level,
                                                                  const CompiledPredicate& predicate)
{
    size_t key = 0;
    Index* index = indexFor(predicate, key);
    if (!index)
        return std::nullopt;
    if (!index->inUse) {
        index->inUse = true;
        clear(); // filed anew below, this index included
    }
    refresh(level);
    // An object is either unfiled or in the files, so no key comes out twice.
    std::vector<qint64> found(unfiled_.begin(), unfiled_.end());
    const auto [file, end] = index->files.equal_range(key);
    std::transform(file, end, std::back_inserter(found), [](const auto& entry) { return entry.second; });
    return found;
}
