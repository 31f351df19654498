#pragma once

#include "platform/store/Predicate.h"

#include <QString>

#include <vector>

struct SortDescriptor {
    QString key;
    bool ascending = true;
};

// Which objects of one entity to fetch, in which order, and how many at most
// (0: no limit). Without sort descriptors any order may come back.
struct FetchRequest {
    FetchRequest() = default;
    explicit FetchRequest(QString entity) : entityName(std::move(entity)) {}

    QString entityName;
    Predicate predicate;
    std::vector<SortDescriptor> sortDescriptors;
    int fetchLimit = 0;
};
