#pragma once

#include <QString>

// Broadcasts about the device, posted on NotificationCenter::defaultCenter(). A desktop
// window never turns by itself: whatever changes the window's size to stand for a turn
// (tests do) posts the orientation change afterwards.
inline const QString DeviceOrientationDidChangeNotification = QStringLiteral("DeviceOrientationDidChangeNotification");
