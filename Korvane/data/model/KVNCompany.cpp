/*
 * Supplies the entity name used to fetch companies and casts the untyped objects of the two
 * to-many slots to shift patterns and users.
 */
#include "Korvane/data/model/KVNCompany.h"

#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"

const QString& KVNCompany::entityName()
{
    static const QString name = QStringLiteral("KVNCompany");
    return name;
}

QList<KVNShiftPattern*> KVNCompany::shiftPatterns() const
{
    return objectsCast<KVNShiftPattern>(objectsValue(Slot::shiftPatterns));
}

QList<KVNUser*> KVNCompany::users() const
{
    return objectsCast<KVNUser>(objectsValue(Slot::users));
}
