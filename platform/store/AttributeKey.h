#pragma once

#include "platform/foundation/Date.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/EntityPredicate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/PropertyName.h"

#include <concepts>
#include <type_traits>

// The values an attribute of a type may be compared with: whole numbers (and enums)
// for numbers, truth values for flags, doubles and moments for doubles, texts for texts.
template <class T, AttributeType Type>
concept ComparableTo = (Type == AttributeType::Integer16
                        && ((std::integral<T> && !std::same_as<T, bool>) || std::is_enum_v<T>))
    || (Type == AttributeType::Boolean && std::same_as<T, bool>)
    || (Type == AttributeType::Double && (std::floating_point<T> || std::same_as<T, Date>))
    || (Type == AttributeType::String && (std::convertible_to<T, QString> || std::same_as<T, std::nullptr_t>));

// The typed key of one attribute of an entity class, made by STORE_ENTITY from the
// entity's property list. It knows the attribute's slot, name and type, so
//     KVNEvent::Key::year == 2024 && KVNEvent::Key::startDateTime >= from
// names only attributes that exist and compares them only with fitting values.
template <class Entity, AttributeType Type>
class AttributeKey {
public:
    constexpr AttributeKey(int slot, PropertyName name) : slot_(slot), name_(name) {}

    constexpr int slot() const { return slot_; }
    constexpr PropertyName propertyName() const { return name_; }
    QString name() const { return name_.toString(); }

    template <ComparableTo<Type> T>
    EntityPredicate<Entity> operator==(const T& value) const
    {
        return make(Comparison::Equal, value);
    }
    template <ComparableTo<Type> T>
    EntityPredicate<Entity> operator!=(const T& value) const
    {
        return make(Comparison::NotEqual, value);
    }
    template <ComparableTo<Type> T>
    EntityPredicate<Entity> operator<(const T& value) const
    {
        return make(Comparison::Less, value);
    }
    template <ComparableTo<Type> T>
    EntityPredicate<Entity> operator<=(const T& value) const
    {
        return make(Comparison::LessOrEqual, value);
    }
    template <ComparableTo<Type> T>
    EntityPredicate<Entity> operator>(const T& value) const
    {
        return make(Comparison::Greater, value);
    }
    template <ComparableTo<Type> T>
    EntityPredicate<Entity> operator>=(const T& value) const
    {
        return make(Comparison::GreaterOrEqual, value);
    }

    SortDescriptor ascending() const { return {name(), true}; }
    SortDescriptor descending() const { return {name(), false}; }

    void declareIn(EntityDescription& entity) const { entity.attribute(name_.toOwnedString(), Type); }

private:
    template <class T>
    EntityPredicate<Entity> make(Comparison comparison, const T& value) const
    {
        if constexpr (std::is_enum_v<T> || std::integral<T>)
            return EntityPredicate<Entity>(name(), comparison, qint64(value), slot_);
        else
            return EntityPredicate<Entity>(name(), comparison, Key::toStoreValue(value), slot_);
    }

    int slot_;
    PropertyName name_;
};
