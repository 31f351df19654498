/*
 * Describes a company by its name and uuid alone, without its relations.
 */
#include "Korvane/data/KVNCompany.h"

QJsonObject KVNCompany::dictionaryForJson() const
{
    return {{"name", name()}, {"uuid", uuid()}};
}
