#include "platform/store/ManagedObjectModel.h"

ManagedObjectModel::ManagedObjectModel(int version, std::vector<EntityDescription> entities)
    : version_(version), entities_(std::move(entities))
{
    for (size_t i = 0; i < entities_.size(); ++i)
        entities_[i].modelIndex_ = static_cast<int>(i);
#ifndef QT_NO_DEBUG
    // Every relation must name an existing destination and an inverse of the other kind,
    // so that a to-many relation can always be found through its to-one inverse.
    for (const auto& entity : entities_) {
        for (const auto& property : entity.properties()) {
            if (property.kind == PropertyDescription::Kind::Attribute)
                continue;
            const EntityDescription* destination = this->entity(property.destinationEntity);
            Q_ASSERT(destination);
            const int inverse = destination->indexOfProperty(property.inverseName);
            Q_ASSERT(inverse >= 0);
            Q_ASSERT(destination->property(inverse).destinationEntity == entity.name());
            Q_ASSERT(property.kind == PropertyDescription::Kind::ToOne
                     || destination->property(inverse).kind == PropertyDescription::Kind::ToOne);
        }
    }
#endif
}

const EntityDescription* ManagedObjectModel::entity(const QString& name) const
{
    for (const auto& entity : entities_) {
        if (entity.name() == name)
            return &entity;
    }
    return nullptr;
}
