/*
 * Builds the property list of one entity, which the store then addresses by position. Attributes
 * and relations go through add, which gives each the next free slot, so the order of the declaring
 * calls decides which place in a row and which bit of a change mask stand for a property. Rows
 * from defaultRow follow that same order, so one slot number serves descriptions, rows and masks
 * alike.
 */
#include "platform/store/EntityDescription.h"

#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectStoreLayer.h"

#include <QtGlobal>

#include <limits>

// Changing the width of either mask without changing maxPropertyCount stops the build here.
static_assert(std::numeric_limits<decltype(ObjectChange::changed)>::digits == EntityDescription::maxPropertyCount
                  && std::numeric_limits<decltype(CompiledPredicate().propertyMask())>::digits
                      == EntityDescription::maxPropertyCount,
              "the change masks hold one bit per property");

EntityDescription::EntityDescription(QString name, Factory factory)
    : name_(std::move(name)), factory_(std::move(factory))
{
}

EntityDescription& EntityDescription::add(PropertyDescription property)
{
    // Names are unique within an entity: a second insert would replace the earlier slot in the
    // lookup, while both properties stayed in the list.
    Q_ASSERT(indexOfProperty(property.name) < 0);
    // A 65th bit would wrap onto the first property and changes would be lost silently.
    if (propertyCount() == maxPropertyCount)
        qFatal("Entity %s: property %s would be number %d; a change mask holds %d", qPrintable(name_),
               qPrintable(property.name), maxPropertyCount + 1, maxPropertyCount);
    // Filed before the push, because the count is still the new property's slot (the third
    // property gets 2) and the push moves the name away.
    propertyIndexes_.insert(property.name, propertyCount());
    properties_.push_back(std::move(property));
    return *this;
}

EntityDescription& EntityDescription::attribute(const QString& name, AttributeType type)
{
    // Left absent for a text; numbers and flags both start as a 64-bit zero.
    StoreValue defaultValue;
    if (type == AttributeType::Double)
        defaultValue = 0.0;
    else if (type != AttributeType::String)
        defaultValue = qint64(0);
    return attribute(name, type, std::move(defaultValue));
}

EntityDescription& EntityDescription::attribute(const QString& name, AttributeType type, StoreValue defaultValue)
{
    PropertyDescription property;
    property.name = name;
    property.kind = PropertyDescription::Kind::Attribute;
    property.type = type;
    property.defaultValue = std::move(defaultValue);
    return add(std::move(property));
}

EntityDescription& EntityDescription::toOne(const QString& name, const QString& destination, const QString& inverse)
{
    // The default value stays absent, so a new object refers to nothing.
    PropertyDescription property;
    property.name = name;
    property.kind = PropertyDescription::Kind::ToOne;
    property.destinationEntity = destination;
    property.inverseName = inverse;
    return add(std::move(property));
}

EntityDescription& EntityDescription::toMany(const QString& name, const QString& destination, const QString& inverse,
                                             DeleteRule rule)
{
    // Takes a slot and a mask bit like a stored property, although no value is kept there.
    PropertyDescription property;
    property.name = name;
    property.kind = PropertyDescription::Kind::ToMany;
    property.destinationEntity = destination;
    property.inverseName = inverse;
    property.deleteRule = rule;
    return add(std::move(property));
}

EntityDescription& EntityDescription::index(const QStringList& keys)
{
    indexes_.push_back(keys);
    return *this;
}

int EntityDescription::indexOfProperty(const QString& name) const
{
    return propertyIndexes_.value(name, -1);
}

StoreRow EntityDescription::defaultRow() const
{
    StoreRow row;
    row.reserve(properties_.size());
    // To-many relations get an absent value too, which keeps the slots after them in place.
    for (const auto& property : properties_)
        row.push_back(property.defaultValue);
    return row;
}

std::unique_ptr<ManagedObject> EntityDescription::makeObject() const
{
    // The object comes back unattached; the context fills in its context, entity and key.
    return factory_ ? factory_() : std::make_unique<ManagedObject>();
}
