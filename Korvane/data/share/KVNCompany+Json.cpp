/*
 * Gives the name and uuid that a share document carries for a company.
 */
#include "Korvane/data/model/KVNCompany.h"

QJsonObject KVNCompany::dictionaryForJson() const
{
    return {{"name", name()}, {"uuid", uuid()}};
}
