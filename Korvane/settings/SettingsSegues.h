/*
 * Names the links between settings screens as shared strings. The settings screen registers segues
 * on the storyboard under these constants and later triggers and compares them by the same ones,
 * so registration and use cannot differ in spelling.
 */
#pragma once

#include <QString>

// The segues of the settings screens.
inline const QString KVNSegueSettings = QStringLiteral("KVNSegueSettings");
inline const QString KVNSegueModalCalendarSettings = QStringLiteral("KVNSegueModalCalendarSettings");
inline const QString ToSelectWeekStart = QStringLiteral("ToSelectWeekStart");
inline const QString ToSelectCountryOfHoliday = QStringLiteral("ToSelectCountryOfHoliday");
inline const QString KVNSegueModalShiftFontSelect = QStringLiteral("KVNSegueModalShiftFontSelect");
inline const QString KVNSegueModalUserList = QStringLiteral("KVNSegueModalUserList");
inline const QString KVNSeguePushCalSyncSettingsView = QStringLiteral("KVNSeguePushCalSyncSettingsView");
inline const QString KVNSeguePushSelectCalendar = QStringLiteral("KVNSeguePushSelectCalendar");
