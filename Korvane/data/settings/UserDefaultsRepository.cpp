/*
 * Holds the application's settings in memory, filled once from the user defaults and written back
 * as a whole by save. The first call of shared runs load, which takes the stored values when the
 * defaults hold an appVersion and first-run values otherwise. Because save writes that key, a save
 * that reaches the file ends the first-run state. The country list comes from the bundle instead,
 * and the lookups by position all rely on its sorted order, with "none" standing for no holidays.
 */
#include "Korvane/data/settings/UserDefaultsRepository.h"

#include "Korvane/data/settings/SettingsFile.h"

#include "Korvane/data/dates/QFCalendarUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Collator.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/UserDefaults.h"

#include <QHash>

#include <algorithm>

namespace {
constexpr quint64 kLastWeekday = 6;
const QString kNoHolidays = QStringLiteral("none");

// Holiday calendar of each locale identifier that has one of its own.
const QHash<QString, QString>& holidayCountryByLocale()
{
    // The key is language and region together: "en_CA" and "fr_CA" share one calendar, while a
    // bare "en" finds nothing.
    static const QHash<QString, QString> table{
        {"en_AU", "australian__en"},  {"de_AT", "austrian__de"},  {"pt_BR", "brazilian__en"},
        {"fr_CA", "canadian__en"},    {"en_CA", "canadian__en"},  {"zh_CN", "china__en"},
        {"da_DK", "danish__da"},      {"nl_NL", "dutch__nl"},     {"sv_FI", "finnish__fi"},
        {"fr_FR", "french__fr"},      {"de_DE", "german__de"},    {"el_GR", "greek__en"},
        {"zh_HK", "hong_kong__en"},   {"it_IT", "italian__it"},   {"en_IN", "indian__en"},
        {"id_ID", "indonesian__in"},  {"en_IE", "irish__en"},     {"ar_SA", "islamic__ar"},
        {"ar_AE", "islamic__ar"},     {"ja_JP", "japanese__ja"},  {"he_IL", "jewish__en"},
        {"ms_MY", "malaysia__en"},    {"es_MX", "mexican__es"},   {"en_NZ", "new_zealand__en"},
        {"nn_NO", "norwegian__no"},   {"nb_NO", "norwegian__no"}, {"fil_PH", "philippines__en"},
        {"en_PH", "philippines__en"}, {"pl_PL", "polish__pl"},    {"pt_PT", "portuguese__en"},
        {"ru_RU", "russian__ru"},     {"zh_SG", "singapore__en"}, {"en_SG", "singapore__en"},
        {"ko_KR", "south_korea__ko"}, {"ca_ES", "spain__es"},     {"es_ES", "spain__es"},
        {"sv_SE", "swedish__sv"},     {"zh_TW", "taiwan__en"},    {"th_TH", "th__th"},
        {"en_GB", "uk__en"},          {"en_US", "usa__en"},       {"vi_VN", "vietnamese__vi"},
    };
    return table;
}

namespace Key {
// These texts are the keys in the saved settings, so changing one, even its capitals, cuts load
// off from the values already stored under it.
const QString appVersion = QStringLiteral("appVersion");
const QString countryOfHoliday = QStringLiteral("countryOfHoliday");
const QString googleCalendarName = QStringLiteral("googleCalendarName");
const QString cutOffDate = QStringLiteral("cutOffDate");
const QString googleCalendarURL = QStringLiteral("googleCalendarURL");
const QString googleCalendarSyncMemo = QStringLiteral("googleCalendarSyncMemo");
const QString googleCalendarSyncAsAllDay = QStringLiteral("googleCalendarSyncAsAllDay");
const QString syncMemoToCal = QStringLiteral("syncMemoToCal");
const QString useAlarm = QStringLiteral("useAlarm");
const QString calSyncUseAlarm = QStringLiteral("CalSyncUseAlarm");
const QString calSyncAsAllDay = QStringLiteral("CalSyncAsAllDay");
const QString weekStart = QStringLiteral("weekStart");
const QString calSyncCalendarName = QStringLiteral("CalSyncCalendarName");
const QString calSyncCalendarID = QStringLiteral("CalSyncCalendarID");
const QString textSize = QStringLiteral("textSize");
const QString theme = QStringLiteral("theme");
}

QString bundleVersion()
{
    // A version entry that is not text gives a null string; numbers are not converted.
    const QVariant version = Bundle::mainBundle().objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion"));
    return version.typeId() == QMetaType::QString ? version.toString() : QString();
}

std::optional<QStringList> bundledCountries()
{
    const QVariant resource = Bundle::mainBundle().propertyListResource(QStringLiteral("Countries"));
    if (resource.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList countries;
    for (const QVariant& entry : resource.toList()) {
        // One entry that is not text rejects the whole list, and load then leaves countries_ as it
        // was.
        if (entry.typeId() != QMetaType::QString)
            return std::nullopt;
        countries << entry.toString();
    }
    return countries;
}

// "No holidays" first, then the regions as the user reads their names, in the user's language.
QStringList inLocalizedOrder(QStringList countries)
{
    const Collator collator(Locale::current());
    const Bundle& bundle = Bundle::mainBundle();
    // The identifiers are sorted by their localized names but stay identifiers, since
    // countryOfHoliday_ is compared with them.
    std::stable_sort(countries.begin(), countries.end(), [&](const QString& a, const QString& b) {
        // Two "none" entries must compare as false both ways, because the sort needs a strict
        // ordering; hence the check on b as well.
        if (a == kNoHolidays || b == kNoHolidays)
            return a == kNoHolidays && b != kNoHolidays;
        return collator.lessThan(bundle.localizedString(a), bundle.localizedString(b));
    });
    return countries;
}

std::optional<QUrl> urlFromText(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    // Text that strict parsing finds malformed counts as no URL, and the next save then removes
    // its key.
    const QUrl url(*text, QUrl::StrictMode);
    return url.isValid() ? std::optional(url) : std::nullopt;
}

void setOptionalString(UserDefaults& defaults, const QString& key, const std::optional<QString>& value)
{
    // An absent value removes the key instead of storing an empty text, so it loads as absent
    // again. useCalSync relies on that difference for the calendar ID.
    if (value)
        defaults.setString(key, *value);
    else
        defaults.removeObjectForKey(key);
}
}

UserDefaultsRepository& UserDefaultsRepository::shared()
{
    // A function-local static: created once, under the language's own one-time guard.
    static struct Loaded {
        // Loading in the constructor puts it under the same one-time guard, so no caller of shared
        // receives the repository before load has finished.
        Loaded() { repository.load(); }
        UserDefaultsRepository repository;
    } shared;
    return shared.repository;
}

void UserDefaultsRepository::setWeekStart(quint64 weekStart)
{
    // The value is unsigned, so only the upper end needs a limit: 9 becomes 6.
    weekStart_ = std::min(weekStart, kLastWeekday);
}

void UserDefaultsRepository::load()
{
    // Only the presence of the version matters here; its text is not compared with the running
    // one.
    if (UserDefaults::standardUserDefaults().stringForKey(Key::appVersion))
        loadStored();
    else
        loadFirstRun();
    // Both branches end with the running version, whatever version the defaults hold.
    appVersion_ = bundleVersion();
    if (const auto countries = bundledCountries())
        countries_ = inLocalizedOrder(*countries);
    // Replaces this identifier with the one the locale table uses. It has to follow the branches
    // that fill countryOfHoliday_, and it changes memory only: the defaults keep the old text
    // until the next save.
    if (countryOfHoliday_ == QLatin1String("thai__th"))
        countryOfHoliday_ = QStringLiteral("th__th");
}

void UserDefaultsRepository::loadStored()
{
    const UserDefaults& defaults = UserDefaults::standardUserDefaults();
    countryOfHoliday_ = defaults.stringForKey(Key::countryOfHoliday).value_or(QString());
    googleCalendarName_ = defaults.stringForKey(Key::googleCalendarName).value_or(QString());
    cutOffDate_ = defaults.integerForKey(Key::cutOffDate);
    googleCalendarURL_ = urlFromText(defaults.stringForKey(Key::googleCalendarURL));
    googleCalendarSyncMemo_ = defaults.boolForKey(Key::googleCalendarSyncMemo);
    googleCalendarSyncAsAllDay_ = defaults.boolForKey(Key::googleCalendarSyncAsAllDay);
    syncMemoToCal_ = defaults.boolForKey(Key::syncMemoToCal);
    useAlarm_ = defaults.boolForKey(Key::useAlarm);
    calSyncUseAlarm_ = defaults.boolForKey(Key::calSyncUseAlarm);
    calSyncAsAllDay_ = defaults.boolForKey(Key::calSyncAsAllDay);
    // A hand-edited or foreign file may hold any number; the calendars need a weekday.
    weekStart_ = quint64(std::clamp<qint64>(defaults.integerForKey(Key::weekStart), 0, qint64(kLastWeekday)));
    calSyncCalendarName_ = defaults.stringForKey(Key::calSyncCalendarName);
    calSyncCalendarID_ = defaults.stringForKey(Key::calSyncCalendarID);
    // A file saved before the text size was stored has no key, which would read as 0 (small):
    // it gets the size a first run starts with.
    textSize_ = defaults.hasKey(Key::textSize)
        ? CalendarFontSize::fromRawValue(defaults.integerForKey(Key::textSize)).value_or(CalendarFontSize::medium)
        : CalendarFontSize(CalendarFontSize::medium);
    // A missing key becomes an empty text, which matches no theme, so missing and unknown texts
    // both end as system.
    theme_ = Theme::fromRawValue(defaults.stringForKey(Key::theme).value_or(QString())).value_or(Theme::system);
}

// Nothing is written here: until some screen saves, every launch is a first run.
void UserDefaultsRepository::loadFirstRun()
{
    // Settings not assigned in this method keep the values they were constructed with.
    initHolidayCountry();
    googleCalendarName_ = Bundle::mainBundle().localizedString(QStringLiteral("GoogleCalendarNameDefault"));
    textSize_ = CalendarFontSize::medium;
    theme_ = Theme::system;
}

bool UserDefaultsRepository::save()
{
    // Every setting is written, changed or not, so a new one needs a line here as well as in
    // loadStored. On false the members keep their values, and a later call writes them again.
    return SettingsFile::save([this](UserDefaults& defaults) {
        defaults.setInteger(Key::cutOffDate, cutOffDate_);
        defaults.setString(Key::countryOfHoliday, countryOfHoliday_);
        defaults.setString(Key::googleCalendarName, googleCalendarName_);
        setOptionalString(defaults, Key::googleCalendarURL,
                          googleCalendarURL_ ? std::optional(googleCalendarURL_->toString()) : std::nullopt);
        defaults.setBool(Key::googleCalendarSyncMemo, googleCalendarSyncMemo_);
        defaults.setBool(Key::googleCalendarSyncAsAllDay, googleCalendarSyncAsAllDay_);
        defaults.setString(Key::appVersion, bundleVersion());
        defaults.setBool(Key::calSyncAsAllDay, calSyncAsAllDay_);
        defaults.setBool(Key::syncMemoToCal, syncMemoToCal_);
        defaults.setBool(Key::useAlarm, useAlarm_);
        defaults.setInteger(Key::weekStart, qint64(weekStart_));
        setOptionalString(defaults, Key::calSyncCalendarName, calSyncCalendarName_);
        setOptionalString(defaults, Key::calSyncCalendarID, calSyncCalendarID_);
        defaults.setBool(Key::calSyncUseAlarm, calSyncUseAlarm_);
        defaults.setInteger(Key::textSize, textSize_.rawValue());
        defaults.setString(Key::theme, theme_.rawValue());
    });
}

void UserDefaultsRepository::initHolidayCountry()
{
    // A locale without an entry, such as "de_CH", gets the Japanese calendar.
    countryOfHoliday_ = holidayCountryByLocale().value(Locale::current().identifier(), QStringLiteral("japanese__ja"));
}

QStringList UserDefaultsRepository::weekNames() const
{
    QStringList names;
    // Weekday 1 lands at index 0 and weekday 7 at index 6, the same range that weekStart_ is held
    // to.
    for (int weekday = 1; weekday <= 7; ++weekday)
        names << QFCalendarUtil::weekdayStringWithWeekday(weekday);
    return names;
}

QStringList UserDefaultsRepository::countriesNameForHolidays() const
{
    QStringList names;
    // The names keep the order of countries_, so a position in this list is valid for
    // countryIDWith.
    for (const QString& country : countries_)
        names << Bundle::mainBundle().localizedString(country);
    return names;
}

qint64 UserDefaultsRepository::indexOfSelectedCountry() const
{
    // An identifier that is not in the list gives -1, raised here to 0, which is "none" whenever
    // the list has that entry, as it sorts first. An empty list also gives 0, so the result is not
    // proof that an element exists.
    return std::max<qint64>(0, countries_.indexOf(countryOfHoliday_));
}

QString UserDefaultsRepository::countryIDWith(qint64 index) const
{
    // A negative index, one past the end, or an empty list reads as no holidays.
    return index >= 0 && index < countries_.size() ? countries_[index] : kNoHolidays;
}

bool UserDefaultsRepository::shouldShowsHolidays() const
{
    // An empty identifier is what loadStored leaves when the key is missing, and it counts as no
    // holidays, just like "none".
    return !countryOfHoliday_.isEmpty() && countryOfHoliday_ != kNoHolidays;
}

bool UserDefaultsRepository::useCalSync() const
{
    // Having an ID at all switches this on; its text is not examined, so an empty ID would count
    // too.
    return calSyncCalendarID_.has_value();
}
