#pragma once

#include <QString>

// One entry of the main menu: the identifier the drawer routes by, the localization key of
// its title and the bundle image shown beside it.
struct MainMenuItem {
    QString identifier;
    QString label;
    QString icon;

    static inline const QString KVNMainMenuCalendar = QStringLiteral("KVNMainMenuCalendar");
    static inline const QString KVNMainMenuListCalendar = QStringLiteral("KVNMainMenuListCalendar");
    static inline const QString KVNMainMenuShiftInput = QStringLiteral("KVNMainMenuShiftInput");
    static inline const QString KVNMainMenuShiftTable = QStringLiteral("KVNMainMenuShiftTable");
    static inline const QString KVNMainMenuDashboard = QStringLiteral("KVNMainMenuDashboard");
    static inline const QString KVNMainMenuHelpCenter = QStringLiteral("KVNMainMenuHelpCenter");
    static inline const QString KVNMainMenuSettings = QStringLiteral("KVNMainMenuSettings");

    bool operator==(const MainMenuItem&) const = default;
};
