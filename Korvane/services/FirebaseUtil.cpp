/*
 * Forwards to the analytics service. The sync state is sampled at the call, so a later change is
 * recorded only by the next updateUserProperty.
 */
#include "Korvane/services/FirebaseUtil.h"

#include "Korvane/data/sync/KVNCalSyncManager.h"
#include "platform/services/Analytics.h"

void FirebaseUtil::updateUserProperty()
{
    const bool syncing = KVNCalSyncManager::sharedManager().shouldSync();
    Analytics::setUserProperty(syncing ? QStringLiteral("on") : QStringLiteral("off"), QStringLiteral("ios_cal_sync"));
}

void FirebaseUtil::logEventShareWithItemID(const QString& itemID)
{
    Analytics::logEvent(QStringLiteral("share"), {{QStringLiteral("item_id"), itemID}});
}
