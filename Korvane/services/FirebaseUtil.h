#pragma once

#include <QString>

// The application's analytics vocabulary: every event and user property it records goes
// through here.
class FirebaseUtil {
public:
    FirebaseUtil() = delete;

    // "ios_cal_sync": "on" while device-calendar sync is on, else "off".
    static void updateUserProperty();
    // "share" with "item_id": "shifts" after a month was exported, "app" after the news
    // page was shared. Callers log completed shares only.
    static void logEventShareWithItemID(const QString& itemID);
};
