#pragma once

#include "platform/store/Predicate.h"

// A predicate over the properties of one entity class, as its typed keys make it.
// Joining it with a predicate of another entity, or with one built from names, does
// not compile; it is used wherever a plain Predicate is asked for.
template <class Entity>
class EntityPredicate : public Predicate {
public:
    EntityPredicate() = default;
    explicit EntityPredicate(Predicate predicate) : Predicate(std::move(predicate)) {}

    EntityPredicate operator&&(const EntityPredicate& other) const&
    {
        return EntityPredicate(static_cast<const Predicate&>(*this) && other);
    }
    EntityPredicate operator&&(const EntityPredicate& other) &&
    {
        return EntityPredicate(static_cast<Predicate&&>(*this) && other);
    }
    EntityPredicate operator&&(EntityPredicate&& other) &&
    {
        return EntityPredicate(static_cast<Predicate&&>(*this) && static_cast<Predicate&&>(other));
    }
};
