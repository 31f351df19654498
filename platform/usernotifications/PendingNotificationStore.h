#pragma once

#include "platform/foundation/Date.h"
#include "platform/usernotifications/NotificationRequest.h"

#include <QString>

#include <vector>

// The notification centre's pending requests on disk, one JSON file under the home folder
// written atomically, so what was scheduled survives a killed process.
class PendingNotificationStore {
public:
    struct Entry {
        NotificationRequest request;
        Date fireDate;
    };

    // $KORVANE_HOME/Preferences/pending-notifications.json
    static QString filePath();
    // Entries that cannot be read are logged and left out; a missing file is empty.
    static std::vector<Entry> load();
    static bool save(const std::vector<Entry>& entries);
};
