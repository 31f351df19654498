#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/ObjectStoreLayer.h"
#include "platform/store/PendingChangeIndex.h"
#include "platform/store/RecursiveLock.h"
#include "platform/store/StoreError.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class DispatchQueue;
class SerialQueue;
class ManagedObject;
class ManagedObjectModel;
class PersistentStoreCoordinator;

// A scratch pad of objects above a parent: another context or the coordinator of the
// store file. Inserts, changes and deletions stay here until `save` moves them one
// level up, where the changed properties of this context win over the parent's.
// Saving a context whose parent is the coordinator writes the file in one transaction.
//
// A context runs its work on its own queue (perform, performAndWait): a private
// queue of its own or the main queue. Its state is also guarded by a lock, so a
// child reading through it from another thread, or a save chain run from any thread,
// is safe.
class ManagedObjectContext : public ObjectStoreLayer {
public:
    enum class ConcurrencyType { PrivateQueue, MainQueue };

    explicit ManagedObjectContext(ConcurrencyType type, const QString& label = {});
    ~ManagedObjectContext() override;
    ManagedObjectContext(const ManagedObjectContext&) = delete;
    ManagedObjectContext& operator=(const ManagedObjectContext&) = delete;

    ConcurrencyType concurrencyType() const { return type_; }
    // Exactly one of the two is set, before the context is used.
    void setParentContext(ManagedObjectContext* parent);
    ManagedObjectContext* parentContext() const { return parentContext_; }
    void setPersistentStoreCoordinator(PersistentStoreCoordinator* coordinator);
    // The coordinator at the bottom of the chain of parents.
    PersistentStoreCoordinator* persistentStoreCoordinator() const;

    void perform(std::function<void()> work);
    void performAndWait(const std::function<void()>& work);
    DispatchQueue& queue() const { return *queue_; }

    ManagedObject* insertNewObject(const QString& entityName);
    template <class T>
    T* insertNewObject(const QString& entityName)
    {
        return static_cast<T*>(insertNewObject(entityName));
    }
    // Files the insertion of a new object with these values (an object reference: its
    // primary key) over the entity's defaults,
    // without making an object for it here: a writer that does not read the object back
    // spares the object and, when the insertion is saved, the object's copy of the values.
    // existingObject or a fetch makes one when asked. The new primary key; 0 (nothing
    // inserted) when the entity or a slot is not one of the model's stored properties.
    qint64 insertNewObjectValues(const QString& entityName, const SlotValues& values);
    // Applies the delete rules of the object's relations, then marks it deleted.
    void deleteObject(ManagedObject* object);

    // nullopt (with the error) when the fetch failed; empty when nothing matches.
    std::optional<QList<ManagedObject*>> executeFetchRequest(const FetchRequest& request, StoreError* error = nullptr);
    // -1 (with the error) when the count failed.
    qint64 countForFetchRequest(const FetchRequest& request, StoreError* error = nullptr);
    // The object with that key as this context sees it; nullptr when there is none.
    ManagedObject* existingObject(const QString& entityName, qint64 primaryKey);

    // Holds the context's lock while it lives, so that a run of property reads and writes
    // on one thread takes it once; each access then takes it again nested, for next to
    // nothing. Nothing that waits for another thread may run while it is held.
    [[nodiscard]] std::unique_lock<RecursiveLock> scopedLock() const { return std::unique_lock(mutex_); }

    bool hasChanges() const;
    // The objects held here, deleted ones included: a context keeps each object it made or
    // fetched as long as the context lives.
    std::size_t registeredObjectCount() const;
    // Whether a save on the context's queue could find anything to save: the context has
    // changes, or work queued or running on its private queue may still make some.
    // Checked from another thread, false means a save would do nothing, without going
    // to the queue's thread and back.
    bool mayHaveChanges() const;
    // Moves the changes one level up and, when there were any, posts
    // ManagedObjectContextDidSaveNotification. On failure they stay here for the next save.
    bool save(StoreError* error = nullptr);

    // ObjectStoreLayer: the view of this context, for its children.
    bool rowsMatching(const EntityDescription& entity, const CompiledPredicate& predicate,
                      const std::vector<ResolvedSort>& sorts, int limit, std::vector<FetchedRow>& rows,
                      StoreError* error) override;
    qint64 countMatching(const EntityDescription& entity, const CompiledPredicate& predicate,
                         StoreError* error) override;
    std::optional<StoreRow> rowFor(const EntityDescription& entity, qint64 primaryKey) override;
    bool applyChanges(const ChangeSet& changes, StoreError* error) override;
    qint64 newPrimaryKey() override;

private:
    friend class ManagedObject;

    // save() under the lock; changed: there was something to move.
    bool saveChanges(bool& changed, StoreError* error);
    ObjectStoreLayer* parentLayer() const;
    const ManagedObjectModel* model() const;
    const EntityDescription* entityNamed(const QString& entityName) const;
    // Records a new object's values as an insertion; its new primary key.
    qint64 fileInsertion(const EntityDescription& entity, StoreRow row);
    StoreValue valueOf(const ManagedObject& object, int property) const;
    void setValueOf(ManagedObject& object, int property, StoreValue value);
    bool isDeletedHere(const ManagedObject& object) const;
    // Whether the object was inserted in this context and not saved yet.
    bool isInsertedHere(const EntityDescription& entity, qint64 primaryKey) const;
    using ObjectsByKey = std::unordered_map<qint64, std::unique_ptr<ManagedObject>>;
    // The objects of the entity registered here.
    ObjectsByKey& objectsOf(const EntityDescription& entity);
    // The object registered here under the key, made when there is none.
    ManagedObject& registered(const EntityDescription& entity, qint64 primaryKey);
    ManagedObject* registeredObject(const EntityDescription& entity, qint64 primaryKey, SharedRow row);
    // The same with the values a fetch read for it.
    ManagedObject* fetchedObject(const EntityDescription& entity, qint64 primaryKey, StoreRow values);
    ManagedObject* objectFor(const EntityDescription& entity, qint64 primaryKey);
    QList<ManagedObject*> relatedObjects(const ManagedObject& object, int toManyProperty);
    bool prepare(const FetchRequest& request, const EntityDescription*& entity, CompiledPredicate& predicate,
                 std::vector<ResolvedSort>& sorts, StoreError* error) const;
    void ensureChangeSetSize();
    // Records a change from above (or made here) and files it for fetches.
    void mergeChange(size_t entityIndex, qint64 primaryKey, ObjectChange&& incoming);
    // Brings the objects registered here up to the changes being saved: the values are
    // copied when the changes move on to a parent context, else moved.
    void settleSnapshots(bool changesMoveOn);
    void dropChanges();
    // Merges the changes of a child context, moving them in.
    void takeChanges(ChangeSet&& changes);

    ConcurrencyType type_;
    std::unique_ptr<SerialQueue> ownQueue_;
    DispatchQueue* queue_ = nullptr;
    ManagedObjectContext* parentContext_ = nullptr;
    PersistentStoreCoordinator* coordinator_ = nullptr;

    mutable RecursiveLock mutex_;
    ChangeSet changes_;
    std::vector<PendingChangeIndex> pendingIndexes_; // one per entry of changes_
    // By entity (model index), then key: another program's rows may give one key to rows
    // of two tables.
    std::vector<ObjectsByKey> objects_;
};
