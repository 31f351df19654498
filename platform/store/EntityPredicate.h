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
    // One condition, made in place (what a typed key's comparison makes).
    EntityPredicate(QString key, Comparison comparison, StoreValue value, int slot)
        : Predicate(std::move(key), comparison, std::move(value), slot)
    {
    }

    // Joined in place: a chain of conditions moves its conditions once per link.
    EntityPredicate operator&&(const EntityPredicate& other) const& { return EntityPredicate(*this) && other; }
    EntityPredicate operator&&(const EntityPredicate& other) &&
    {
        append(other);
        return std::move(*this);
    }
    EntityPredicate operator&&(EntityPredicate&& other) &&
    {
        append(std::move(other));
        return std::move(*this);
    }
};
