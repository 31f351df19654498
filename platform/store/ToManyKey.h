#pragma once

#include "platform/store/EntityDescription.h"
#include "platform/store/PropertyName.h"

// The key of a to-many relation of an entity class to objects of Destination, made by
// STORE_ENTITY. A to-many relation is not stored, so no predicate can name it.
template <class Destination>
class ToManyKey {
public:
    constexpr ToManyKey(int slot, PropertyName name, PropertyName inverse, DeleteRule rule)
        : slot_(slot), name_(name), inverse_(inverse), rule_(rule)
    {
    }

    constexpr int slot() const { return slot_; }
    constexpr PropertyName propertyName() const { return name_; }
    QString name() const { return name_.toString(); }

    void declareIn(EntityDescription& entity) const
    {
        entity.toMany(name_.toOwnedString(), Destination::entityName(), inverse_.toOwnedString(), rule_);
    }

private:
    int slot_;
    PropertyName name_;
    PropertyName inverse_;
    DeleteRule rule_;
};
