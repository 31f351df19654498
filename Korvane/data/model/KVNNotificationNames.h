#pragma once

#include <QString>

// Names of the broadcasts between the data layer and the screens.
inline const QString KVNNotificationUpdateCalendar = QStringLiteral("KVNNotificationUpdateCalendar");
// The notification permission may have changed (after a request was answered).
inline const QString KVNNotificationSettingsChanged = QStringLiteral("KVNNotificationSettingsChanged");
// A note was saved or deleted; object: the note entry or nullptr; user info "AdIsReady"
// (bool): whether the note editor showed its advertising notice.
inline const QString KVNNotificationNotedUpdated = QStringLiteral("KVNNotificationNotedUpdated");
