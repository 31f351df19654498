#pragma once

#include <QString>

// The application's life-cycle broadcasts (posted on the default NotificationCenter by
// whoever runs the application's life cycle).
inline const QString ApplicationDidEnterBackgroundNotification = QStringLiteral(
    "ApplicationDidEnterBackgroundNotification");
inline const QString ApplicationDidBecomeActiveNotification = QStringLiteral("ApplicationDidBecomeActiveNotification");
inline const QString ApplicationWillResignActiveNotification = QStringLiteral("ApplicationWillResignActiveNotification");
inline const QString ApplicationWillEnterForegroundNotification = QStringLiteral(
    "ApplicationWillEnterForegroundNotification");
