/*
 * Hands out one manager, built on the first request, whose sync test is false and whose mirror
 * operations leave their argument untouched.
 */
#include "Korvane/data/KVNCalSyncManager.h"

KVNCalSyncManager& KVNCalSyncManager::sharedManager()
{
    static KVNCalSyncManager manager;
    return manager;
}

bool KVNCalSyncManager::shouldSync() const
{
    return false;
}

void KVNCalSyncManager::createCalEventWithKVNEvent(KVNEvent*) {}

void KVNCalSyncManager::updateOrCreateCalEventWithKVNEvent(KVNEvent*) {}

void KVNCalSyncManager::removeCalEventWithIdentifier(const QString&) {}
