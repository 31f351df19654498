#pragma once

#include <QString>

class KVNEvent;

// Mirrors entries into the device calendar. Until mirroring is built it never syncs:
// shouldSync answers NO and the mirror operations do nothing.
class KVNCalSyncManager {
public:
    static KVNCalSyncManager& sharedManager();

    bool shouldSync() const;
    // Creates the entry's mirror event at once and stores its identifier in the entry.
    void createCalEventWithKVNEvent(KVNEvent* event);
    // Queued: updates the entry's mirror, or creates it when there is none.
    void updateOrCreateCalEventWithKVNEvent(KVNEvent* event);
    // Queued: removes the mirror event with that identifier.
    void removeCalEventWithIdentifier(const QString& identifier);

private:
    KVNCalSyncManager() = default;
};
