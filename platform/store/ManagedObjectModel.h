#pragma once

#include "platform/store/EntityDescription.h"

#include <vector>

// The entities a store holds. Its version grows with every additive change of the
// entities, so a store file written by an older model is brought forward on opening.
class ManagedObjectModel {
public:
    ManagedObjectModel(int version, std::vector<EntityDescription> entities);

    int version() const { return version_; }
    const std::vector<EntityDescription>& entities() const { return entities_; }
    // nullptr when the model has no such entity.
    const EntityDescription* entity(const QString& name) const;

private:
    int version_;
    std::vector<EntityDescription> entities_;
};
