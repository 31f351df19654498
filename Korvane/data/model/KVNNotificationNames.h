#pragma once

#include <QString>

// Names of the broadcasts between the data layer and the screens.
inline const QString KVNNotificationUpdateCalendar = QStringLiteral("KVNNotificationUpdateCalendar");
