/*
 * Gives a company its entity name and typed lists of its shift patterns and users, cast from the
 * relation values on each call.
 */
#include "Korvane/data/KVNCompany.h"

#include "Korvane/data/KVNShiftPattern.h"
#include "Korvane/data/KVNUser.h"

const QString& KVNCompany::entityName()
{
    static const QString name = QStringLiteral("KVNCompany");
    return name;
}

QList<KVNShiftPattern*> KVNCompany::shiftPatterns() const
{
    return objectsCast<KVNShiftPattern>(objectsValue(ShiftPatternsRelation));
}

QList<KVNUser*> KVNCompany::users() const
{
    return objectsCast<KVNUser>(objectsValue(UsersRelation));
}
