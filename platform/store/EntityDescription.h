#pragma once

#include "platform/store/StoreValue.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class ManagedObject;

enum class AttributeType { Integer16, Boolean, Double, String };

// What deleting an object does to the objects its relation points at.
enum class DeleteRule {
    Nullify, // they stay; their inverse reference is cleared
    Cascade, // they are deleted too
};

struct PropertyDescription {
    enum class Kind { Attribute, ToOne, ToMany };
    QString name;
    Kind kind = Kind::Attribute;
    AttributeType type = AttributeType::String;  // attributes only
    StoreValue defaultValue;                     // attributes only
    QString destinationEntity;                   // relations only
    QString inverseName;                         // relations only
    DeleteRule deleteRule = DeleteRule::Nullify; // to-many relations only

    // Attributes and to-one references are columns of the entity's table; a to-many
    // relation is the set of objects whose to-one inverse points back.
    bool isStored() const { return kind != Kind::ToMany; }
};

// One entity of a model: its name (also the class name of its objects and the table
// name), typed attributes, relations with inverses and delete rules, and indexes.
class EntityDescription {
public:
    using Factory = std::function<std::unique_ptr<ManagedObject>()>;
    // Contexts and fetches keep which properties changed or are read as one bit each
    // in a 64-bit mask; declaring more stops the program.
    static constexpr int maxPropertyCount = 64;

    EntityDescription(QString name, Factory factory);

    // Numbers and flags default to 0 unless told; texts default to absent.
    EntityDescription& attribute(const QString& name, AttributeType type);
    EntityDescription& attribute(const QString& name, AttributeType type, StoreValue defaultValue);
    // Deleting an object leaves the object its to-one relation points at alone; the
    // delete rule belongs to the to-many side.
    EntityDescription& toOne(const QString& name, const QString& destination, const QString& inverse);
    EntityDescription& toMany(const QString& name, const QString& destination, const QString& inverse,
                              DeleteRule rule = DeleteRule::Nullify);
    EntityDescription& index(const QStringList& keys);
    // The same from the typed keys of an entity class (EntityDeclaration.h).
    template <class... Keys>
    EntityDescription& index(const Keys&... keys)
    {
        return index(QStringList{keys.propertyName().toOwnedString()...});
    }

    const QString& name() const { return name_; }
    const std::vector<PropertyDescription>& properties() const { return properties_; }
    const PropertyDescription& property(int index) const { return properties_[static_cast<size_t>(index)]; }
    int propertyCount() const { return static_cast<int>(properties_.size()); }
    // -1 when the entity has no such property.
    int indexOfProperty(const QString& name) const;
    const std::vector<QStringList>& indexes() const { return indexes_; }
    // The values a new object starts with.
    StoreRow defaultRow() const;
    std::unique_ptr<ManagedObject> makeObject() const;

    // Position of the entity inside its model (set by the model).
    int modelIndex() const { return modelIndex_; }

private:
    friend class ManagedObjectModel;
    EntityDescription& add(PropertyDescription property);

    QString name_;
    Factory factory_;
    std::vector<PropertyDescription> properties_;
    // Every predicate term and sort is resolved by name: a lookup, not a walk of the list.
    QHash<QString, int> propertyIndexes_;
    std::vector<QStringList> indexes_;
    int modelIndex_ = -1;
};
