#pragma once

#include <QString>
#include <QVariantMap>

// What a notification shows and plays.
struct NotificationContent {
    // The sound names: the system's default sound, or a sound file of the bundle by its
    // file name ("Clock-Alarm01.caf"); empty means silent.
    static inline const QString defaultSound = QStringLiteral("default");

    QString title;
    QString body;
    QString sound;
    QVariantMap userInfo;

    bool operator==(const NotificationContent&) const = default;
};
