#pragma once

#include "platform/store/EntityDescription.h"
#include "platform/store/EntityPredicate.h"
#include "platform/store/PropertyName.h"

// The typed key of a to-one relation of an entity class to objects of Destination,
// made by STORE_ENTITY. A predicate compares it for (in)equality with an object of the
// destination class or with nullptr (no object).
template <class Entity, class Destination>
class ToOneKey {
public:
    constexpr ToOneKey(int slot, PropertyName name, PropertyName inverse) : slot_(slot), name_(name), inverse_(inverse)
    {
    }

    constexpr int slot() const { return slot_; }
    constexpr PropertyName propertyName() const { return name_; }
    QString name() const { return name_.toString(); }

    EntityPredicate<Entity> operator==(const Destination* object) const { return make(Comparison::Equal, object); }
    EntityPredicate<Entity> operator!=(const Destination* object) const { return make(Comparison::NotEqual, object); }
    EntityPredicate<Entity> operator==(std::nullptr_t) const { return make(Comparison::Equal, nullptr); }
    EntityPredicate<Entity> operator!=(std::nullptr_t) const { return make(Comparison::NotEqual, nullptr); }

    void declareIn(EntityDescription& entity) const
    {
        entity.toOne(name_.toOwnedString(), Destination::entityName(), inverse_.toOwnedString());
    }

private:
    EntityPredicate<Entity> make(Comparison comparison, const Destination* object) const
    {
        return EntityPredicate<Entity>(name(), comparison, Key::toStoreValue(object), slot_);
    }

    int slot_;
    PropertyName name_;
    PropertyName inverse_;
};
