/*
 * Reads and sets a person's links through the managed object's slots, casting the generic objects
 * to their entity types.
 */
#include "Korvane/data/model/KVNUser.h"

#include "Korvane/data/model/KVNCompany.h"
#include "Korvane/data/model/KVNEvent.h"
#include "platform/foundation/Bundle.h"

const QString& KVNUser::entityName()
{
    static const QString name = QStringLiteral("KVNUser");
    return name;
}

KVNCompany* KVNUser::defaultCompany() const
{
    return static_cast<KVNCompany*>(objectValue(Slot::defaultCompany));
}

void KVNUser::setDefaultCompany(const KVNCompany* company)
{
    setObjectValue(Slot::defaultCompany, company);
}

QList<KVNEvent*> KVNUser::events() const
{
    return objectsCast<KVNEvent>(objectsValue(Slot::events));
}

bool KVNUser::isDefaultName() const
{
    // Compares with the text as localized now, so a default name stored in another language does
    // not match.
    return name() == Bundle::mainBundle().localizedString(QStringLiteral("OwnerName"));
}
