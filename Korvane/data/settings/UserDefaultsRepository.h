#pragma once

#include "Korvane/data/settings/CalendarFontSize.h"
#include "Korvane/data/settings/Theme.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <optional>

// Every user setting of the calendar in one shared object. It reads the settings from the
// standard user defaults when it is created; screens change its properties in memory and
// then call save(), which writes all of them back at once. The value picker sets
// weekStart, cutOffDate and countryOfHoliday by property name (QObject::setProperty).
class UserDefaultsRepository : public QObject {
    Q_OBJECT
    Q_PROPERTY(quint64 weekStart READ weekStart WRITE setWeekStart)
    Q_PROPERTY(qint64 cutOffDate READ cutOffDate WRITE setCutOffDate)
    Q_PROPERTY(QString countryOfHoliday READ countryOfHoliday WRITE setCountryOfHoliday)

public:
    // Values before loading; shared() loads, tests may load a fresh one themselves.
    UserDefaultsRepository() = default;

    // Created on first use: defaults, then load().
    static UserDefaultsRepository& shared();

    void load();
    // Writes every setting to the settings file at once: true when the file holds them (a
    // refusal is told to the user, see SettingsFile).
    bool save();
    // Holiday region of the current locale (exact identifier), "japanese__ja" when unlisted.
    void initHolidayCountry();

    // Localized "SUN" ... "SAT", Sunday first.
    QStringList weekNames() const;
    // Each entry of countries() localized, in order.
    QStringList countriesNameForHolidays() const;
    // Position of countryOfHoliday in countries(), 0 when it is not there.
    qint64 indexOfSelectedCountry() const;
    // The entry at index, "none" outside the list.
    QString countryIDWith(qint64 index) const;
    bool shouldShowsHolidays() const;
    // A target calendar identifier is present (the empty text counts).
    bool useCalSync() const;

    // The bundled regions, "none" first and the others by their localized names in the
    // order of the user's language (a collator's, not code points), as the load found them.
    QStringList countries() const { return countries_; }
    void setCountries(const QStringList& countries) { countries_ = countries; }
    // 0 = Sunday ... 6 = Saturday; other values are held to that range.
    quint64 weekStart() const { return weekStart_; }
    void setWeekStart(quint64 weekStart);
    qint64 cutOffDate() const { return cutOffDate_; }
    void setCutOffDate(qint64 cutOffDate) { cutOffDate_ = cutOffDate; }
    QString countryOfHoliday() const { return countryOfHoliday_; }
    void setCountryOfHoliday(const QString& country) { countryOfHoliday_ = country; }
    QString googleCalendarName() const { return googleCalendarName_; }
    void setGoogleCalendarName(const QString& name) { googleCalendarName_ = name; }
    bool googleCalendarSyncMemo() const { return googleCalendarSyncMemo_; }
    void setGoogleCalendarSyncMemo(bool value) { googleCalendarSyncMemo_ = value; }
    bool googleCalendarSyncAsAllDay() const { return googleCalendarSyncAsAllDay_; }
    void setGoogleCalendarSyncAsAllDay(bool value) { googleCalendarSyncAsAllDay_ = value; }
    std::optional<QUrl> googleCalendarURL() const { return googleCalendarURL_; }
    void setGoogleCalendarURL(const std::optional<QUrl>& url) { googleCalendarURL_ = url; }
    bool useAlarm() const { return useAlarm_; }
    void setUseAlarm(bool value) { useAlarm_ = value; }
    bool syncMemoToCal() const { return syncMemoToCal_; }
    void setSyncMemoToCal(bool value) { syncMemoToCal_ = value; }
    std::optional<QString> calSyncCalendarName() const { return calSyncCalendarName_; }
    void setCalSyncCalendarName(const std::optional<QString>& name) { calSyncCalendarName_ = name; }
    std::optional<QString> calSyncCalendarID() const { return calSyncCalendarID_; }
    void setCalSyncCalendarID(const std::optional<QString>& identifier) { calSyncCalendarID_ = identifier; }
    bool calSyncUseAlarm() const { return calSyncUseAlarm_; }
    void setCalSyncUseAlarm(bool value) { calSyncUseAlarm_ = value; }
    bool calSyncAsAllDay() const { return calSyncAsAllDay_; }
    void setCalSyncAsAllDay(bool value) { calSyncAsAllDay_ = value; }
    QString appVersion() const { return appVersion_; }
    void setAppVersion(const QString& version) { appVersion_ = version; }
    CalendarFontSize textSize() const { return textSize_; }
    void setTextSize(CalendarFontSize size) { textSize_ = size; }
    Theme theme() const { return theme_; }
    void setTheme(Theme theme) { theme_ = theme; }

private:
    void loadStored();
    void loadFirstRun();

    QStringList countries_;
    quint64 weekStart_ = 0;
    qint64 cutOffDate_ = 0;
    QString countryOfHoliday_;
    QString googleCalendarName_;
    bool googleCalendarSyncMemo_ = false;
    bool googleCalendarSyncAsAllDay_ = false;
    std::optional<QUrl> googleCalendarURL_;
    bool useAlarm_ = false;
    bool syncMemoToCal_ = false;
    std::optional<QString> calSyncCalendarName_;
    std::optional<QString> calSyncCalendarID_;
    bool calSyncUseAlarm_ = false;
    bool calSyncAsAllDay_ = false;
    QString appVersion_;
    CalendarFontSize textSize_ = CalendarFontSize::medium;
    Theme theme_ = Theme::system;
};
