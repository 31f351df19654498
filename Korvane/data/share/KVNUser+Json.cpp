/*
 * Carries a person's name and uuid to and from the share document's person object.
 */
#include "Korvane/data/model/KVNUser.h"

QJsonObject KVNUser::dictionaryForJson() const
{
    return {{"name", name()}, {"uuid", uuid()}};
}

void KVNUser::setValuesWithJsonDic(const QJsonObject& dictionary)
{
    setName(dictionary.value("name").toString());
    setUuid(dictionary.value("uuid").toString());
}
