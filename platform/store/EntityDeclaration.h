#pragma once

#include "platform/store/AttributeKey.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ToManyKey.h"
#include "platform/store/ToOneKey.h"

#include <memory>
#include <tuple>

// An entity class declares its properties once, as a list in slot order (a macro
// whose lines end in backslashes, left out here):
//
//     #define NOTE_PROPERTIES(ATTRIBUTE, TO_ONE, TO_MANY)
//         ATTRIBUTE(text, String)
//         TO_ONE(author, Person, notes)
//     class Note : public ManagedObject {
//     public:
//         STORE_ENTITY(Note, NOTE_PROPERTIES);
//         static const QString& entityName();
//         QString text() const { return stringValue(Slot::text); }
//     };
//
// ATTRIBUTE(name, type) takes an AttributeType (numbers and flags start at 0, texts
// absent), TO_ONE(name, Destination, inverse) a destination class and the name of its
// to-many inverse, TO_MANY(name, Destination, inverse, rule) also a DeleteRule.
// STORE_ENTITY makes of the list:
//   - Note::Slot::text, the property slots the accessors read;
//   - Note::Key::text, the typed keys of predicates (Note::Key::author == person);
//   - Note::keys, all keys in slot order, from which entityDescription<Note>() makes
//     the entity's description for the model.
// A misspelt key does not compile, nor does a list longer than a change mask.

#define STORE_SLOT_(name, ...) name,
#define STORE_COUNT_(name, ...) +1
#define STORE_KEY_(name, ...) Key::name,
#define STORE_ATTRIBUTE_KEY_(name, type)                                                                               \
    static constexpr AttributeKey<StoreEntity, AttributeType::type> name{Slot::name, PropertyName(u"" #name)};
#define STORE_TO_ONE_KEY_(name, destination, inverse)                                                                  \
    static constexpr ToOneKey<StoreEntity, destination> name{Slot::name, PropertyName(u"" #name),                      \
                                                             PropertyName(u"" #inverse)};
#define STORE_TO_MANY_KEY_(name, destination, inverse, rule)                                                           \
    static constexpr ToManyKey<destination> name{Slot::name, PropertyName(u"" #name), PropertyName(u"" #inverse),      \
                                                 DeleteRule::rule};

#define STORE_ENTITY(Class, PROPERTIES)                                                                                \
    struct Slot {                                                                                                      \
        enum : int { PROPERTIES(STORE_SLOT_, STORE_SLOT_, STORE_SLOT_) };                                              \
    };                                                                                                                 \
    static constexpr int propertyCount = 0 PROPERTIES(STORE_COUNT_, STORE_COUNT_, STORE_COUNT_);                       \
    static_assert(propertyCount <= EntityDescription::maxPropertyCount,                                                \
                  #Class " declares more properties than a change mask holds");                                        \
    struct Key {                                                                                                       \
        using StoreEntity = Class;                                                                                     \
        PROPERTIES(STORE_ATTRIBUTE_KEY_, STORE_TO_ONE_KEY_, STORE_TO_MANY_KEY_)                                        \
    };                                                                                                                 \
    static constexpr std::tuple keys                                                                                   \
    {                                                                                                                  \
        PROPERTIES(STORE_KEY_, STORE_KEY_, STORE_KEY_)                                                                 \
    }

// The description of an entity class declared with STORE_ENTITY; its objects are made
// as that class. Indexes are added by the model.
template <class Entity>
EntityDescription entityDescription()
{
    EntityDescription entity(Entity::entityName(), [] { return std::make_unique<Entity>(); });
    std::apply([&entity](const auto&... key) { (key.declareIn(entity), ...); }, Entity::keys);
    return entity;
}
