#pragma once

#include "platform/store/SharedRow.h"

#include <QList>
#include <QString>

class EntityDescription;
class ManagedObjectContext;

// One object of an entity, owned by the context that fetched or inserted it; callers
// hold plain pointers that stay valid as long as the context lives. Properties are
// kept by the context: reading answers the context's unsaved change, else the value
// last read from the level below. Entity classes derive from it and add typed
// accessors over the property slots of their entity.
class ManagedObject {
public:
    ManagedObject() = default;
    virtual ~ManagedObject() = default;
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    ManagedObjectContext* managedObjectContext() const { return context_; }
    const EntityDescription& entity() const { return *entity_; }
    // Unique among the store's objects of its entity. A key given to a new object is never
    // given again, whatever the entity; rows another program wrote may share a key with a
    // row of another entity.
    qint64 primaryKey() const { return primaryKey_; }
    // Deleted in its context (saved or not).
    bool isDeleted() const;

    StoreValue value(int property) const;
    void setValue(int property, StoreValue value);
    StoreValue valueForKey(const QString& key) const;
    void setValueForKey(const QString& key, StoreValue value);

protected:
    int integerValue(int property) const;
    double doubleValue(int property) const;
    bool boolValue(int property) const;
    QString stringValue(int property) const;
    // A text that is absent reads as a null QString; setting a null QString clears it.
    void setStringValue(int property, const QString& value);
    ManagedObject* objectValue(int property) const;
    void setObjectValue(int property, const ManagedObject* object);
    // The objects whose to-one inverse of a to-many relation points at this one.
    QList<ManagedObject*> objectsValue(int property) const;

private:
    friend class ManagedObjectContext;
    ManagedObjectContext* context_ = nullptr;
    const EntityDescription* entity_ = nullptr;
    qint64 primaryKey_ = 0;
    SharedRow snapshot_; // guarded by the context's lock
    bool deleted_ = false;
};

template <class T>
QList<T*> objectsCast(const QList<ManagedObject*>& objects)
{
    QList<T*> cast;
    cast.reserve(objects.size());
    for (ManagedObject* object : objects)
        cast.push_back(static_cast<T*>(object));
    return cast;
}
