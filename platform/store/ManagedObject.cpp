/*
 * Turns property access on an object into calls on the context that owns it, which looks after
 * locking and unsaved changes. The typed readers fetch through value and then convert, and the
 * writers end in setValue, so both see the context's current state. An object needs its context
 * and entity set before these calls.
 */
#include "platform/store/ManagedObject.h"

#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"

bool ManagedObject::isDeleted() const
{
    return context_->isDeletedHere(*this);
}

StoreValue ManagedObject::value(int property) const
{
    return context_->valueOf(*this, property);
}

void ManagedObject::setValue(int property, StoreValue value)
{
    context_->setValueOf(*this, property, std::move(value));
}

StoreValue ManagedObject::valueForKey(const QString& key) const
{
    const int property = entity_->indexOfProperty(key);
    Q_ASSERT(property >= 0);
    return property < 0 ? StoreValue() : value(property);
}

void ManagedObject::setValueForKey(const QString& key, StoreValue value)
{
    const int property = entity_->indexOfProperty(key);
    Q_ASSERT(property >= 0);
    if (property >= 0)
        setValue(property, std::move(value));
}

int ManagedObject::integerValue(int property) const
{
    // The leading colons pick the free conversion function, which the member of the same name
    // would hide.
    return static_cast<int>(::integerValue(value(property)));
}

double ManagedObject::doubleValue(int property) const
{
    return ::doubleValue(value(property));
}

bool ManagedObject::boolValue(int property) const
{
    return ::integerValue(value(property)) != 0;
}

QString ManagedObject::stringValue(int property) const
{
    return ::stringValue(value(property));
}

void ManagedObject::setStringValue(int property, const QString& value)
{
    setValue(property, value.isNull() ? StoreValue() : StoreValue(value));
}

// A reference is kept as the destination's primary key. The answer is null when it is absent, or
// when the context finds no such object or holds it as deleted.
ManagedObject* ManagedObject::objectValue(int property) const
{
    const StoreValue key = value(property);
    if (isNull(key))
        return nullptr;
    const QString& destination = entity_->property(property).destinationEntity;
    return context_->existingObject(destination, ::integerValue(key));
}

void ManagedObject::setObjectValue(int property, const ManagedObject* object)
{
    // Only the key is stored, and objectValue looks it up in this object's own context.
    Q_ASSERT(!object || object->managedObjectContext() == context_);
    setValue(property, object ? StoreValue(object->primaryKey()) : StoreValue());
}

QList<ManagedObject*> ManagedObject::objectsValue(int property) const
{
    return context_->relatedObjects(*this, property);
}
