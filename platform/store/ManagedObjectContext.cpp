/*
 * Keeps unsaved changes to objects on top of a level below, which is a parent context or the store
 * coordinator. Changes are filed per entity and primary key, with a mask of the properties they
 * set; a read takes a masked value from there and otherwise the object's snapshot. A fetch asks
 * the level below and lays the changes held here over its rows. A save passes the changes one
 * level down and folds them into the snapshots before dropping them. One lock guards this state;
 * public calls nest while holding it, so it must stay recursive.
 */
#include "platform/store/ManagedObjectContext.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContextNotification.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

using State = ObjectChange::State;

// The most buckets a change level may have to be emptied in place after a save.
constexpr size_t kKeptLevelBuckets = 64;

// Only slots whose bit is set carry a meaningful value; the others in the change are blanks. A
// mask of binary 101 overwrites slots 0 and 2 and leaves slot 1 as it was.
void applyChanged(StoreRow& row, const ObjectChange& change)
{
    for (size_t i = 0; i < row.size(); ++i) {
        if (change.changed & (quint64(1) << i))
            row[i] = change.values[i];
    }
}

// The value as the property keeps it: integers of their width, flags as 0 or 1.
StoreValue storedForm(const PropertyDescription& description, StoreValue value)
{
    // Reference keys pass through as given, and an absent value stays absent instead of becoming
    // 0.
    if (description.kind != PropertyDescription::Kind::Attribute || isNull(value))
        return value;
    // An integer beyond 16 bits wraps, so 70000 is kept as 70000 - 65536 = 4464. A flag given as 5
    // is kept as 1.
    switch (description.type) {
    case AttributeType::Integer16: return qint64(static_cast<qint16>(integerValue(value)));
    case AttributeType::Boolean: return qint64(integerValue(value) != 0 ? 1 : 0);
    case AttributeType::Double: return doubleValue(value);
    case AttributeType::String: break;
    }
    return value;
}

quint64 allProperties(const EntityDescription& entity)
{
    // Shifting a 64-bit value by 64 is undefined, so a full entity gets all ones directly. With 3
    // properties the mask is (1 << 3) - 1 = 7.
    return entity.propertyCount() >= 64 ? ~quint64(0) : (quint64(1) << entity.propertyCount()) - 1;
}

// Records a change coming from above (or made here) on top of what this level holds.
void mergeInto(ChangeLevel& level, qint64 primaryKey, ObjectChange&& incoming)
{
    // When the key exists already, try_emplace leaves its argument unmoved, so the code below can
    // still read it.
    auto [found, inserted] = level.try_emplace(primaryKey, std::move(incoming));
    if (inserted)
        return;
    ObjectChange& existing = found->second;
    switch (incoming.state) {
    // Only the state turns. Values and mask from earlier changes remain, so the object still reads
    // as it did before the deletion.
    case State::Deleted: existing.state = State::Deleted; break;
    // An insertion carries every value, so nothing of the earlier change is needed.
    case State::Inserted: existing = std::move(incoming); break;
    case State::Updated:
        if (existing.state == State::Deleted)
            break; // deleted here first: the deletion stands
        StoreRow& values = existing.values.edit();
        if (values.size() < incoming.values.size())
            values.resize(incoming.values.size());
        for (size_t i = 0; i < incoming.values.size(); ++i) {
            if (incoming.changed & (quint64(1) << i))
                values[i] = incoming.values[i];
        }
        // The masks join: binary 001 and 100 give 101. The state is left alone, so an insertion
        // that is updated stays an insertion with newer values.
        existing.changed |= incoming.changed;
        break;
    }
}

} // namespace

void sortFetchedRows(std::vector<FetchedRow>& rows, const std::vector<ResolvedSort>& sorts)
{
    // Sorts are tried in their given order, and the primary key settles what is left equal, so the
    // result does not depend on the order the rows arrived in. With no sorts at all the rows would
    // end in key order.
    std::stable_sort(rows.begin(), rows.end(), [&](const FetchedRow& a, const FetchedRow& b) {
        for (const auto& sort : sorts) {
            const int order = compareStoreValues(a.values[static_cast<size_t>(sort.property)],
                                                 b.values[static_cast<size_t>(sort.property)]);
            if (order != 0)
                return sort.ascending ? order < 0 : order > 0;
        }
        return a.primaryKey < b.primaryKey;
    });
}

ManagedObjectContext::ManagedObjectContext(ConcurrencyType type, const QString& label) : type_(type)
{
    // Only a private context owns its queue; for the other kind ownQueue_ stays null, which
    // mayHaveChanges tests.
    if (type == ConcurrencyType::PrivateQueue) {
        ownQueue_ = std::make_unique<SerialQueue>(label.isEmpty() ? QStringLiteral("store.context") : label);
        queue_ = ownQueue_.get();
    } else {
        queue_ = &DispatchQueue::main();
    }
}

ManagedObjectContext::~ManagedObjectContext()
{
    // Let queued work finish before the objects it may touch go away.
    ownQueue_.reset();
}

void ManagedObjectContext::setParentContext(ManagedObjectContext* parent)
{
    // A context has one level below it, so this setter and the next clear each other's link and
    // the last call counts.
    std::lock_guard lock(mutex_);
    parentContext_ = parent;
    coordinator_ = nullptr;
}

void ManagedObjectContext::setPersistentStoreCoordinator(PersistentStoreCoordinator* coordinator)
{
    std::lock_guard lock(mutex_);
    coordinator_ = coordinator;
    parentContext_ = nullptr;
}

PersistentStoreCoordinator* ManagedObjectContext::persistentStoreCoordinator() const
{
    // Walks to the root of the chain, whose coordinator counts for every context above it; null
    // when none was set there. No lock is taken, so the chain has to be in place before other
    // threads use it.
    const ManagedObjectContext* context = this;
    while (context->parentContext_)
        context = context->parentContext_;
    return context->coordinator_;
}

// Null when neither link is set. The readers then treat the level below as empty and answer from
// the changes held here alone.
ObjectStoreLayer* ManagedObjectContext::parentLayer() const
{
    if (parentContext_)
        return parentContext_;
    return coordinator_;
}

const ManagedObjectModel* ManagedObjectContext::model() const
{
    PersistentStoreCoordinator* coordinator = persistentStoreCoordinator();
    return coordinator ? &coordinator->managedObjectModel() : nullptr;
}

void ManagedObjectContext::perform(std::function<void()> work)
{
    queue_->async(std::move(work));
}

void ManagedObjectContext::performAndWait(const std::function<void()>& work)
{
    queue_->sync(work);
}

// Gives changes_ and pendingIndexes_ one entry per entity, both addressed by the entity's
// modelIndex. It has to run before a change is filed. Code that only reads compares the index with
// the size of changes_ instead, since nothing may have been filed yet.
void ManagedObjectContext::ensureChangeSetSize()
{
    // Sized once: the model of the chain is set before the context is used and stays.
    if (!pendingIndexes_.empty())
        return;
    const ManagedObjectModel* m = model();
    if (m && changes_.size() < m->entities().size())
        changes_.resize(m->entities().size());
    while (m && pendingIndexes_.size() < changes_.size())
        pendingIndexes_.emplace_back(m->entities()[pendingIndexes_.size()]);
}

// Writing a change and touching its index entry belong together: rowsMatching finds changed
// objects through that index, and one left untouched could be missing from a fetch.
void ManagedObjectContext::mergeChange(size_t entityIndex, qint64 primaryKey, ObjectChange&& incoming)
{
    mergeInto(changes_[entityIndex], primaryKey, std::move(incoming));
    pendingIndexes_[entityIndex].touch(primaryKey);
}

ManagedObjectContext::ObjectsByKey& ManagedObjectContext::objectsOf(const EntityDescription& entity)
{
    // Grows on demand, so index 4 makes five entries. It grows apart from changes_, which is why
    // settleSnapshots bounds its loop by both sizes.
    const size_t entityIndex = static_cast<size_t>(entity.modelIndex());
    if (objects_.size() <= entityIndex)
        objects_.resize(entityIndex + 1);
    return objects_[entityIndex];
}

// Keeps one object per entity and key, made at the first request, so repeated fetches of a row
// hand out the same pointer.
ManagedObject& ManagedObjectContext::registered(const EntityDescription& entity, qint64 primaryKey)
{
    auto& slot = objectsOf(entity)[primaryKey];
    if (!slot) {
        slot = entity.makeObject();
        slot->context_ = this;
        slot->entity_ = &entity;
        slot->primaryKey_ = primaryKey;
    }
    return *slot;
}

// Replaces the snapshot even when the object was registered before. An empty row is right only
// while an insertion filed here holds all the values.
ManagedObject* ManagedObjectContext::registeredObject(const EntityDescription& entity, qint64 primaryKey, SharedRow row)
{
    ManagedObject& object = registered(entity, primaryKey);
    object.snapshot_ = std::move(row);
    return &object;
}

// The values come from rowsMatching with this level's changes already laid over them, so a
// snapshot may hold unsaved values too. valueOf answers the same either way, since it looks at the
// change first.
ManagedObject* ManagedObjectContext::fetchedObject(const EntityDescription& entity, qint64 primaryKey, StoreRow values)
{
    ManagedObject& object = registered(entity, primaryKey);
    // A snapshot no one else holds takes the fresh values in place: a fetch that finds
    // objects already registered (a month shown again) makes no holder per object.
    if (object.snapshot_.empty() || object.snapshot_.isShared())
        object.snapshot_ = SharedRow(std::move(values));
    else
        object.snapshot_.edit() = std::move(values);
    return &object;
}

const EntityDescription* ManagedObjectContext::entityNamed(const QString& entityName) const
{
    const ManagedObjectModel* m = model();
    const EntityDescription* entity = m ? m->entity(entityName) : nullptr;
    Q_ASSERT(entity);
    return entity;
}

// Expects the lock to be held. The mask covers every property, so reading the new object never
// reaches its empty snapshot.
qint64 ManagedObjectContext::fileInsertion(const EntityDescription& entity, StoreRow row)
{
    ensureChangeSetSize();
    const qint64 primaryKey = newPrimaryKey();
    const size_t entityIndex = static_cast<size_t>(entity.modelIndex());
    changes_[entityIndex].emplace(primaryKey,
                                  ObjectChange{State::Inserted, SharedRow(std::move(row)), allProperties(entity)});
    pendingIndexes_[entityIndex].touch(primaryKey);
    return primaryKey;
}

ManagedObject* ManagedObjectContext::insertNewObject(const QString& entityName)
{
    std::lock_guard lock(mutex_);
    const EntityDescription* entity = entityNamed(entityName);
    if (!entity)
        return nullptr;
    // No snapshot until the insertion is saved: the change holds every value until then.
    return registeredObject(*entity, fileInsertion(*entity, entity->defaultRow()), SharedRow());
}

// Files a new object without making a ManagedObject for it; one is made when a fetch or a lookup
// by key first meets it. Slots not named keep their defaults.
qint64 ManagedObjectContext::insertNewObjectValues(const QString& entityName, const SlotValues& values)
{
    std::lock_guard lock(mutex_);
    const EntityDescription* entity = entityNamed(entityName);
    if (!entity)
        return 0;
    StoreRow row = entity->defaultRow();
    for (const auto& [slot, value] : values) {
        const bool stored = slot >= 0 && slot < entity->propertyCount() && entity->property(slot).isStored();
        Q_ASSERT(stored);
        // Nothing has been filed at this point, so a wrong slot leaves no half-made insertion
        // behind.
        if (!stored)
            return 0;
        row[static_cast<size_t>(slot)] = storedForm(entity->property(slot), value);
    }
    return fileInsertion(*entity, std::move(row));
}

// A to-many relation has no stored value: its members are the destination objects whose to-one
// inverse holds this object's key. Going through a fetch makes unsaved changes to those references
// count. A failed fetch gives an empty list, just as a relation without members does.
QList<ManagedObject*> ManagedObjectContext::relatedObjects(const ManagedObject& object, int toManyProperty)
{
    std::lock_guard lock(mutex_);
    const PropertyDescription& property = object.entity().property(toManyProperty);
    Q_ASSERT(property.kind == PropertyDescription::Kind::ToMany);
    FetchRequest request(property.destinationEntity);
    request.predicate = Key(property.inverseName) == &object;
    return executeFetchRequest(request).value_or(QList<ManagedObject*>());
}

void ManagedObjectContext::deleteObject(ManagedObject* object)
{
    if (!object)
        return;
    std::lock_guard lock(mutex_);
    Q_ASSERT(object->context_ == this);
    if (object->context_ != this || isDeletedHere(*object))
        return;
    ensureChangeSetSize();
    // Mark first, so that a cascade that leads back here stops.
    mergeChange(static_cast<size_t>(object->entity().modelIndex()), object->primaryKey(),
                ObjectChange{State::Deleted, {}, 0});
    // Kept beside the change because a save drops the change, while the object stays registered
    // and must go on reading as deleted.
    object->deleted_ = true;

    const EntityDescription& entity = object->entity();
    for (int i = 0; i < entity.propertyCount(); ++i) {
        const PropertyDescription& property = entity.property(i);
        if (property.kind != PropertyDescription::Kind::ToMany)
            continue;
        // The list is complete before the loop changes anything. A later member that a nested
        // cascade has deleted meanwhile is passed over by both deleteObject and setValueOf.
        const QList<ManagedObject*> related = relatedObjects(*object, i);
        for (ManagedObject* other : related) {
            if (property.deleteRule == DeleteRule::Cascade) {
                deleteObject(other);
            } else {
                other->setValue(other->entity().indexOfProperty(property.inverseName), StoreValue());
            }
        }
    }
}

bool ManagedObjectContext::isDeletedHere(const ManagedObject& object) const
{
    std::lock_guard lock(mutex_);
    if (object.deleted_)
        return true;
    // Also deleted by a child that saved its deletion into this context.
    const size_t entityIndex = static_cast<size_t>(object.entity().modelIndex());
    // There are no levels until the first change is filed.
    if (entityIndex >= changes_.size())
        return false;
    const auto change = changes_[entityIndex].find(object.primaryKey());
    return change != changes_[entityIndex].end() && change->second.state == State::Deleted;
}

StoreValue ManagedObjectContext::valueOf(const ManagedObject& object, int property) const
{
    std::lock_guard lock(mutex_);
    const size_t entityIndex = static_cast<size_t>(object.entity().modelIndex());
    if (entityIndex < changes_.size()) {
        const auto& level = changes_[entityIndex];
        const auto change = level.find(object.primaryKey());
        // The bit decides, not the value: a property cleared here has its bit set and reads as
        // absent instead of falling back to the snapshot.
        if (change != level.end() && (change->second.changed & (quint64(1) << property)))
            return change->second.values[static_cast<size_t>(property)];
    }
    return object.snapshot_[static_cast<size_t>(property)];
}

void ManagedObjectContext::setValueOf(ManagedObject& object, int property, StoreValue value)
{
    const PropertyDescription& description = object.entity().property(property);
    Q_ASSERT(description.isStored());
    // A to-many relation is changed through the to-one inverse of its members, never directly.
    if (!description.isStored())
        return;
    value = storedForm(description, std::move(value));
    std::lock_guard lock(mutex_);
    // Writes to a deleted object are ignored, so its deletion is not followed by an update.
    if (object.deleted_)
        return;
    ensureChangeSetSize();
    const size_t entityIndex = static_cast<size_t>(object.entity().modelIndex());
    auto& level = changes_[entityIndex];
    auto change = level.find(object.primaryKey());
    // The first change to a saved object starts as a blank row as long as the snapshot, with an
    // empty mask; only the slot written below becomes part of it.
    if (change == level.end())
        change = level
                     .emplace(object.primaryKey(),
                              ObjectChange{State::Updated, SharedRow(StoreRow(object.snapshot_.size())), 0})
                     .first;
    change->second.values.edit()[static_cast<size_t>(property)] = std::move(value);
    // Property 2 sets the bit worth 4. The new value is not compared with the old one, so writing
    // an equal value still counts as a change.
    change->second.changed |= quint64(1) << property;
    pendingIndexes_[entityIndex].touch(object.primaryKey());
}

// Resolves the request's names to slots once, so that the levels below work with numbers only.
// Unknown entities, predicates that do not compile and sorts by a to-many relation fail here,
// before any row is read.
bool ManagedObjectContext::prepare(const FetchRequest& request, const EntityDescription*& entity,
                                   CompiledPredicate& predicate, std::vector<ResolvedSort>& sorts,
                                   StoreError* error) const
{
    const ManagedObjectModel* m = model();
    entity = m ? m->entity(request.entityName) : nullptr;
    if (!entity) {
        setStoreError(error, StoreError::Code::InvalidRequest,
                      QStringLiteral("No entity named %1").arg(request.entityName));
        return false;
    }
    if (!CompiledPredicate::compile(request.predicate, *entity, predicate, error))
        return false;
    sorts.clear();
    for (const auto& sort : request.sortDescriptors) {
        const int property = entity->indexOfProperty(sort.key);
        if (property < 0 || !entity->property(property).isStored()) {
            setStoreError(error, StoreError::Code::InvalidRequest,
                          QStringLiteral("%1 cannot be sorted by %2").arg(entity->name(), sort.key));
            return false;
        }
        sorts.push_back({property, sort.ascending});
    }
    return true;
}

// An empty optional means the fetch failed; an empty list means nothing matched. Rows become
// registered objects, and one already registered gets its snapshot refreshed.
std::optional<QList<ManagedObject*>> ManagedObjectContext::executeFetchRequest(const FetchRequest& request,
                                                                               StoreError* error)
{
    std::lock_guard lock(mutex_);
    const EntityDescription* entity = nullptr;
    CompiledPredicate predicate;
    std::vector<ResolvedSort> sorts;
    if (!prepare(request, entity, predicate, sorts, error))
        return std::nullopt;
    std::vector<FetchedRow> rows;
    if (!rowsMatching(*entity, predicate, sorts, request.fetchLimit, rows, error))
        return std::nullopt;
    QList<ManagedObject*> objects;
    objects.reserve(static_cast<qsizetype>(rows.size()));
    for (auto& row : rows)
        objects.push_back(fetchedObject(*entity, row.primaryKey, std::move(row.values)));
    return objects;
}

// Answers -1 on failure and registers no objects.
qint64 ManagedObjectContext::countForFetchRequest(const FetchRequest& request, StoreError* error)
{
    std::lock_guard lock(mutex_);
    const EntityDescription* entity = nullptr;
    CompiledPredicate predicate;
    std::vector<ResolvedSort> sorts;
    if (!prepare(request, entity, predicate, sorts, error))
        return -1;
    // Without a limit the level below may count by itself. With one, the rows are fetched so that
    // the limit caps the number: 12 matches under a limit of 5 count as 5.
    if (request.fetchLimit <= 0)
        return countMatching(*entity, predicate, error);
    std::vector<FetchedRow> rows;
    if (!rowsMatching(*entity, predicate, sorts, request.fetchLimit, rows, error))
        return -1;
    return static_cast<qint64>(rows.size());
}

ManagedObject* ManagedObjectContext::existingObject(const QString& entityName, qint64 primaryKey)
{
    std::lock_guard lock(mutex_);
    const ManagedObjectModel* m = model();
    const EntityDescription* entity = m ? m->entity(entityName) : nullptr;
    return entity ? objectFor(*entity, primaryKey) : nullptr;
}

ManagedObject* ManagedObjectContext::objectFor(const EntityDescription& entity, qint64 primaryKey)
{
    ObjectsByKey& objects = objectsOf(entity);
    auto registered = objects.find(primaryKey);
    // A registered object is handed out with the snapshot it has; only a fetch refreshes it.
    if (registered != objects.end())
        return isDeletedHere(*registered->second) ? nullptr : registered->second.get();
    // Meets insertions that have no object here yet, such as those of insertNewObjectValues or of
    // a child's save. The level below does not know them.
    if (isInsertedHere(entity, primaryKey))
        return registeredObject(entity, primaryKey, SharedRow()); // as insertNewObject: the change holds the values
    std::optional<StoreRow> row = rowFor(entity, primaryKey);
    if (!row)
        return nullptr;
    return registeredObject(entity, primaryKey, SharedRow(std::move(*row)));
}

// Asked the other way round, work could file a change after hasChanges had said no and be finished
// before the queue was looked at. Work calling from the queue itself goes straight to hasChanges
// instead of counting itself as pending.
bool ManagedObjectContext::mayHaveChanges() const
{
    // The queue first: work that ran before this point has filed its changes by now.
    if (ownQueue_ && !ownQueue_->isIdle() && !ownQueue_->isCurrent())
        return true;
    return hasChanges();
}

// Takes no lock of its own; objectFor relies on its caller holding it.
bool ManagedObjectContext::isInsertedHere(const EntityDescription& entity, qint64 primaryKey) const
{
    const size_t entityIndex = static_cast<size_t>(entity.modelIndex());
    if (entityIndex >= changes_.size())
        return false;
    const auto change = changes_[entityIndex].find(primaryKey);
    return change != changes_[entityIndex].end() && change->second.state == State::Inserted;
}

std::size_t ManagedObjectContext::registeredObjectCount() const
{
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    // Deleted objects count too, as they stay registered.
    for (const ObjectsByKey& objects : objects_)
        count += objects.size();
    return count;
}

bool ManagedObjectContext::hasChanges() const
{
    std::lock_guard lock(mutex_);
    // Looks into the levels, because changes_ itself keeps its size after a save.
    return std::any_of(changes_.begin(), changes_.end(), [](const auto& level) { return !level.empty(); });
}

// Folds the changes into the snapshots of registered objects, so that their values outlive
// dropChanges. When the changes move on to a parent they are still needed and must be left intact,
// so this runs before takeChanges. After a store write they are spent, and their values can be
// moved out.
void ManagedObjectContext::settleSnapshots(bool changesMoveOn)
{
    for (size_t entityIndex = 0; entityIndex < changes_.size() && entityIndex < objects_.size(); ++entityIndex) {
        ObjectsByKey& objects = objects_[entityIndex];
        for (auto& [primaryKey, change] : changes_[entityIndex]) {
            auto object = objects.find(primaryKey);
            // Changes without an object here need no snapshot: a later lookup reads the row from
            // the level below.
            if (object == objects.end())
                continue;
            ManagedObject& saved = *object->second;
            if (change.state == State::Deleted)
                saved.deleted_ = true;
            // An object inserted here has no snapshot yet: its change holds every value,
            // which the snapshot shares when the change moves on.
            if (saved.snapshot_.empty())
                saved.snapshot_ = changesMoveOn ? change.values : std::move(change.values);
            else if (change.state != State::Deleted)
                applyChanged(saved.snapshot_.edit(), change);
        }
    }
}

void ManagedObjectContext::dropChanges()
{
    // Emptying a level in place costs its bucket count: a level that grew large is freed
    // instead, or one large save would slow every later one. A small one is kept, so the
    // next change (a stamp saves one at a time) does not allocate its buckets anew.
    for (auto& level : changes_) {
        if (level.bucket_count() <= kKeptLevelBuckets)
            level.clear();
        else
            level = ChangeLevel();
    }
    // The index must not outlive its level: rowsMatching looks candidates up with at, which throws
    // for a key the level no longer holds.
    for (auto& index : pendingIndexes_)
        index.clear();
}

// Those who follow the saves hear of it once the context's lock is released.
bool ManagedObjectContext::save(StoreError* error)
{
    // Set once there is something to save. Saving an unchanged context succeeds without a
    // notification, and a failed save returns before posting one.
    bool changed = false;
    if (!saveChanges(changed, error))
        return false;
    if (changed)
        NotificationCenter::defaultCenter().post(ManagedObjectContextDidSaveNotification, this);
    return true;
}

// With a parent, the changes go no further than that parent, which passes them on at its own save.
// The parent's lock is taken while this one is held, so locks go from child to parent and a parent
// must not wait for a child while holding its own.
bool ManagedObjectContext::saveChanges(bool& changed, StoreError* error)
{
    std::lock_guard lock(mutex_);
    if (!hasChanges())
        return true;
    changed = true;
    if (parentContext_) {
        // A context takes every change it is given, so the changes can move up whole
        // instead of being copied; the objects here keep their values first.
        settleSnapshots(true);
        // takeChanges gets a reference and empties the levels one by one, so the vector keeps its
        // size and stays in step with pendingIndexes_. What is left in the levels is dropped next.
        parentContext_->takeChanges(std::move(changes_));
        dropChanges();
        return true;
    }
    if (!coordinator_) {
        setStoreError(error, StoreError::Code::NoStore, QStringLiteral("The context has no parent"));
        return false;
    }
    // Snapshots and changes are untouched until the store has accepted the write, so after a
    // failure they are all still here for another save.
    if (!coordinator_->applyChanges(changes_, error))
        return false;
    settleSnapshots(false);
    dropChanges();
    return true;
}

bool ManagedObjectContext::applyChanges(const ChangeSet& changes, StoreError*)
{
    // The caller keeps its set, so a copy is merged. Taking changes cannot be refused, hence no
    // error is reported.
    takeChanges(ChangeSet(changes));
    return true;
}

void ManagedObjectContext::takeChanges(ChangeSet&& changes)
{
    std::lock_guard lock(mutex_);
    ensureChangeSetSize();
    for (size_t entity = 0; entity < changes.size() && entity < changes_.size(); ++entity) {
        ChangeLevel& incoming = changes[entity];
        if (changes_[entity].empty()) {
            // Nothing here to merge with: the level comes up whole, and the fetch index
            // files it anew when next asked.
            changes_[entity] = std::move(incoming);
            pendingIndexes_[entity].clear();
            continue;
        }
        ChangeLevel& here = changes_[entity];
        for (auto change = incoming.begin(); change != incoming.end();) {
            // Fetched first, because extract takes the current node out of the map and its
            // iterator can no longer be advanced.
            const auto next = std::next(change);
            const qint64 primaryKey = change->first;
            // A change of an object this level has none of moves over in its own node.
            if (!here.contains(primaryKey)) {
                here.insert(incoming.extract(change));
                pendingIndexes_[entity].touch(primaryKey);
            } else {
                mergeChange(entity, primaryKey, std::move(change->second));
            }
            change = next;
        }
    }
}

// The request travels down the chain to the coordinator, so contexts over the same coordinator
// draw their keys from one source. Without a level below the answer is 0.
qint64 ManagedObjectContext::newPrimaryKey()
{
    ObjectStoreLayer* parent = parentLayer();
    Q_ASSERT(parent);
    return parent ? parent->newPrimaryKey() : 0;
}

// A deletion or insertion filed here settles the answer without asking below. An update is laid
// over the row from below, and if that row is gone the update alone yields nothing.
std::optional<StoreRow> ManagedObjectContext::rowFor(const EntityDescription& entity, qint64 primaryKey)
{
    std::lock_guard lock(mutex_);
    const size_t entityIndex = static_cast<size_t>(entity.modelIndex());
    const ObjectChange* change = nullptr;
    if (entityIndex < changes_.size()) {
        const auto found = changes_[entityIndex].find(primaryKey);
        if (found != changes_[entityIndex].end())
            change = &found->second;
    }
    if (change && change->state == State::Deleted)
        return std::nullopt;
    if (change && change->state == State::Inserted)
        return *change->values;
    ObjectStoreLayer* parent = parentLayer();
    std::optional<StoreRow> row = parent ? parent->rowFor(entity, primaryKey) : std::nullopt;
    if (row && change)
        applyChanged(*row, *change);
    return row;
}

qint64 ManagedObjectContext::countMatching(const EntityDescription& entity, const CompiledPredicate& predicate,
                                           StoreError* error)
{
    std::lock_guard lock(mutex_);
    const size_t entityIndex = static_cast<size_t>(entity.modelIndex());
    // The level below can count alone only while this entity has no changes here; otherwise the
    // rows have to be merged to know which still match.
    if (entityIndex >= changes_.size() || changes_[entityIndex].empty()) {
        ObjectStoreLayer* parent = parentLayer();
        return parent ? parent->countMatching(entity, predicate, error) : 0;
    }
    std::vector<FetchedRow> rows;
    if (!rowsMatching(entity, predicate, {}, 0, rows, error))
        return -1;
    return static_cast<qint64>(rows.size());
}

// Merges in two passes: first the rows from below, then the changes to objects not among them. Say
// the predicate is year == 2024 and the level below answers keys 1, 2 and 3. Here 2 is deleted, 3
// now has year 2023, and 4 went from 2023 to 2024. The first pass keeps 1 and drops 2 and 3, the
// second adds 4, and the result is 1 and 4.
bool ManagedObjectContext::rowsMatching(const EntityDescription& entity, const CompiledPredicate& predicate,
                                        const std::vector<ResolvedSort>& sorts, int limit,
                                        std::vector<FetchedRow>& rows, StoreError* error)
{
    std::lock_guard lock(mutex_);
    ObjectStoreLayer* parent = parentLayer();
    const size_t entityIndex = static_cast<size_t>(entity.modelIndex());
    // If a limit of 2 were passed down and one of those two rows was deleted here, a third match
    // would be missing from the answer.
    const bool changedHere = entityIndex < changes_.size() && !changes_[entityIndex].empty();
    // The limit can only be left to the level below when nothing here can change the answer.
    if (parent && !parent->rowsMatching(entity, predicate, sorts, changedHere ? 0 : limit, rows, error))
        return false;
    // The rows are already filtered, sorted and limited by the level below.
    if (!changedHere)
        return true;

    const auto& level = changes_[entityIndex];
    std::vector<qint64> seen; // the objects the level below answered with
    seen.reserve(rows.size());
    std::vector<FetchedRow> overlaid;
    overlaid.reserve(rows.size());
    for (auto& row : rows) {
        // Noted before the tests that may drop the row, so the second pass does not examine the
        // object again.
        seen.push_back(row.primaryKey);
        const auto found = level.find(row.primaryKey);
        if (found != level.end()) {
            const ObjectChange& change = found->second;
            if (change.state == State::Deleted)
                continue;
            applyChanged(row.values, change);
            // Matching is repeated only when the change touches a property the predicate reads;
            // otherwise the verdict from below still holds.
            if ((change.changed & predicate.propertyMask()) && !predicate.matches(row.values))
                continue;
        }
        overlaid.push_back(std::move(row));
    }
    // The binary search in the second pass needs this order.
    std::sort(seen.begin(), seen.end());
    const auto overlayUnseen = [&](qint64 primaryKey, const ObjectChange& change) {
        if (change.state == State::Deleted || std::binary_search(seen.begin(), seen.end(), primaryKey))
            return;
        if (change.state == State::Inserted) {
            if (predicate.matches(*change.values))
                overlaid.push_back({primaryKey, *change.values});
            return;
        }
        // Unless the change touches what the predicate reads, the level below
        // already answered for this object.
        if (!(change.changed & predicate.propertyMask()) || !parent)
            return;
        // The object was not in the answer from below, but its changed values may match now. The
        // predicate can read unchanged properties as well, so the whole row is needed.
        std::optional<StoreRow> values = parent->rowFor(entity, primaryKey);
        if (!values)
            return;
        applyChanged(*values, change);
        if (predicate.matches(*values))
            overlaid.push_back({primaryKey, std::move(*values)});
    };
    // The index may narrow the changes to look at; when it gives no answer, all of them are
    // walked. Candidates are tested in full, so the index may name too many but must not leave out
    // a match.
    if (const auto candidates = pendingIndexes_[entityIndex].candidates(level, predicate)) {
        for (qint64 primaryKey : *candidates)
            overlayUnseen(primaryKey, level.at(primaryKey));
    } else {
        for (const auto& [primaryKey, change] : level)
            overlayUnseen(primaryKey, change);
    }
    // Changed values and added rows break the order that came from below, so the merged rows are
    // sorted anew.
    if (!sorts.empty())
        sortFetchedRows(overlaid, sorts);
    // Cut after sorting, so that the first rows in the requested order are the ones kept.
    if (limit > 0 && overlaid.size() > static_cast<size_t>(limit))
        overlaid.resize(static_cast<size_t>(limit));
    rows = std::move(overlaid);
    return true;
}
