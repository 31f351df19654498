/*
 * Follows the user's settings on their way between a UserDefaultsRepository, the shared
 * UserDefaults and the preferences file. Most tests set up a temporary home, change settings or
 * stored values, and then load a fresh repository to see what it makes of them. Whether appVersion
 * is stored decides how loading goes: without it the locale supplies the defaults, with it the
 * stored values are read and brought into range. Other tests cover the list of holiday regions,
 * its texts and order in two languages, and the raw values of theme and text size.
 */
#include "Korvane/data/settings/UserDefaultsRepository.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Collator.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// One shared instance for the process, the same store the repositories load from and save to, so a
// test can prepare or inspect it directly.
UserDefaults& defaults()
{
    return UserDefaults::standardUserDefaults();
}

// Makes a new repository on each call, so what it reports comes from loading and not from the
// fields of one used earlier in the test.
std::unique_ptr<UserDefaultsRepository> loaded()
{
    auto repository = std::make_unique<UserDefaultsRepository>();
    repository->load();
    return repository;
}

// A store that has been saved before, so load() reads the stored values.
void markSavedBefore()
{
    defaults().setString("appVersion", "1");
}

TEST(SettingsStore, FirstRunTakesTheLocaleDefaultsAndWritesNothing)
{
    TemporaryHome home;
    ScopedLocale locale("en_US");
    UserDefaultsRepository settings;
    settings.load();
    EXPECT_EQ(settings.countryOfHoliday(), "usa__en");
    EXPECT_EQ(settings.textSize(), CalendarFontSize::medium);
    EXPECT_EQ(settings.theme(), Theme::system);
    EXPECT_EQ(settings.weekStart(), 0u);
    EXPECT_EQ(settings.cutOffDate(), 0);
    EXPECT_EQ(settings.googleCalendarName(), Bundle::mainBundle().localizedString("GoogleCalendarNameDefault"));
    // The line above would also hold if both sides gave back the bare key, so the key itself is
    // ruled out here. The check for an empty appVersion below serves the same end.
    EXPECT_NE(settings.googleCalendarName(), "GoogleCalendarNameDefault");
    EXPECT_FALSE(settings.calSyncCalendarID());
    EXPECT_FALSE(settings.useCalSync());
    EXPECT_EQ(settings.appVersion(), Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleVersion").toString());
    EXPECT_FALSE(settings.appVersion().isEmpty());
    // The repository knows the app version in memory, but storing it here would make the next load
    // take the saved path and stop following the locale.
    EXPECT_FALSE(defaults().hasKey("appVersion"));
    EXPECT_FALSE(defaults().hasKey("countryOfHoliday"));
}

// The country part picks the region whatever the language, so en_JP gives japanese__ja and fr_CA
// gives canadian__en. Identifiers without a region of their own fall back to japanese__ja. That
// includes "en-US": with a hyphen it does not match en_US.
TEST(SettingsStore, HolidayRegionFollowsTheExactLocaleIdentifier)
{
    TemporaryHome home;
    struct Case {
        const char* locale;
        const char* region;
    } cases[] = {
        {"en_US", "usa__en"},      {"ja_JP", "japanese__ja"},     {"en_JP", "japanese__ja"}, {"fr_CA", "canadian__en"},
        {"en_CA", "canadian__en"}, {"fil_PH", "philippines__en"}, {"th_TH", "th__th"},       {"nb_NO", "norwegian__no"},
        {"sv_FI", "finnish__fi"},  {"en", "japanese__ja"},        {"de_CH", "japanese__ja"}, {"en-US", "japanese__ja"},
    };
    for (const Case& c : cases) {
        // Replaced on each pass, so a repository loaded inside the loop sees the locale of its own
        // row.
        ScopedLocale locale(c.locale);
        EXPECT_EQ(loaded()->countryOfHoliday(), c.region) << c.locale;
    }
}

TEST(SettingsStore, SavedSettingsNoLongerFollowTheLocale)
{
    TemporaryHome home;
    {
        ScopedLocale locale("en_US");
        // Nothing was changed by hand; saving the defaults is enough to pin the region that en_US
        // gave.
        loaded()->save();
    }
    ScopedLocale locale("de_DE");
    defaults().reload();
    EXPECT_EQ(loaded()->countryOfHoliday(), "usa__en");
}

TEST(SettingsStore, EveryKeyIsWrittenUnderItsNameAndReadBack)
{
    TemporaryHome home;
    auto settings = loaded();
    // Several values are chosen to differ from the first-run defaults, such as week start 1
    // against 0 and text size large against medium, so a value that was not stored cannot pass by
    // falling back.
    settings->setWeekStart(1);
    settings->setCutOffDate(25);
    settings->setCountryOfHoliday("uk__en");
    settings->setGoogleCalendarName("Work");
    settings->setGoogleCalendarSyncMemo(true);
    settings->setGoogleCalendarSyncAsAllDay(true);
    settings->setGoogleCalendarURL(QUrl("https://calendar.example.com/feed?id=7"));
    settings->setUseAlarm(true);
    settings->setSyncMemoToCal(true);
    settings->setCalSyncCalendarName(QString::fromUtf8("シフト"));
    settings->setCalSyncCalendarID("CAL-1");
    settings->setCalSyncUseAlarm(true);
    settings->setCalSyncAsAllDay(true);
    settings->setTextSize(CalendarFontSize::large);
    settings->setTheme(Theme::dark);
    settings->save();
    // Reads the preferences again after the save, so the checks below rest on what was written
    // out.
    defaults().reload();

    // The names are the stored keys, which can differ from the property names: calSyncCalendarID
    // is kept under CalSyncCalendarID. Files already saved depend on this spelling.
    struct Key {
        const char* name;
        QVariant value;
    } keys[] = {
        {"weekStart", qint64(1)},
        {"cutOffDate", qint64(25)},
        {"countryOfHoliday", "uk__en"},
        {"googleCalendarName", "Work"},
        {"googleCalendarSyncMemo", true},
        {"googleCalendarSyncAsAllDay", true},
        {"googleCalendarURL", "https://calendar.example.com/feed?id=7"},
        {"useAlarm", true},
        {"syncMemoToCal", true},
        {"CalSyncCalendarName", QString::fromUtf8("シフト")},
        {"CalSyncCalendarID", "CAL-1"},
        {"CalSyncUseAlarm", true},
        {"CalSyncAsAllDay", true},
        {"textSize", qint64(2)},
        {"theme", "Dark"},
        {"appVersion", settings->appVersion()},
    };
    for (const Key& key : keys) {
        // The type held in the variant picks the getter. Numbers are written as qint64 to arrive
        // as LongLong; a plain int would have the type Int and end up in the string branch.
        if (key.value.typeId() == QMetaType::Bool)
            EXPECT_EQ(defaults().boolForKey(key.name), key.value.toBool()) << key.name;
        else if (key.value.typeId() == QMetaType::LongLong)
            EXPECT_EQ(defaults().integerForKey(key.name), key.value.toLongLong()) << key.name;
        else
            EXPECT_EQ(defaults().stringForKey(key.name), key.value.toString()) << key.name;
    }

    // The second half goes through a new repository, which shows that loading uses the same keys
    // and converts the raw forms back, such as "Dark" to Theme::dark.
    const auto next = loaded();
    EXPECT_EQ(next->weekStart(), 1u);
    EXPECT_EQ(next->cutOffDate(), 25);
    EXPECT_EQ(next->countryOfHoliday(), "uk__en");
    EXPECT_EQ(next->googleCalendarName(), "Work");
    EXPECT_TRUE(next->googleCalendarSyncMemo());
    EXPECT_TRUE(next->googleCalendarSyncAsAllDay());
    EXPECT_EQ(next->googleCalendarURL(), QUrl("https://calendar.example.com/feed?id=7"));
    EXPECT_TRUE(next->useAlarm());
    EXPECT_TRUE(next->syncMemoToCal());
    EXPECT_EQ(next->calSyncCalendarName(), QString::fromUtf8("シフト"));
    EXPECT_EQ(next->calSyncCalendarID(), "CAL-1");
    EXPECT_TRUE(next->calSyncUseAlarm());
    EXPECT_TRUE(next->calSyncAsAllDay());
    EXPECT_EQ(next->textSize(), CalendarFontSize::large);
    EXPECT_EQ(next->theme(), Theme::dark);
    // Has no key of its own in the table above; it follows from the calendar ID being present.
    EXPECT_TRUE(next->useCalSync());
}

TEST(SettingsStore, AbsentOptionalValuesRemoveTheirKeys)
{
    TemporaryHome home;
    auto settings = loaded();
    settings->setCalSyncCalendarID("CAL-1");
    settings->setCalSyncCalendarName("Work");
    settings->setGoogleCalendarURL(QUrl("https://example.com"));
    // The first save puts the keys in place, so their absence after the second one shows that
    // saving an empty optional removes a key and does not merely skip it.
    settings->save();
    settings->setCalSyncCalendarID(std::nullopt);
    settings->setCalSyncCalendarName(std::nullopt);
    settings->setGoogleCalendarURL(std::nullopt);
    settings->save();
    EXPECT_FALSE(defaults().hasKey("CalSyncCalendarID"));
    EXPECT_FALSE(defaults().hasKey("CalSyncCalendarName"));
    EXPECT_FALSE(defaults().hasKey("googleCalendarURL"));
    EXPECT_FALSE(loaded()->useCalSync());

    settings->setCalSyncCalendarID(QString(""));
    EXPECT_TRUE(settings->useCalSync()); // presence decides, not the text
}

// Three ways of dealing with a bad value show in the table. Text size and theme fall back to their
// defaults, so 5 and -1 both give 1. The week start is moved to the nearest bound, so 9 gives 6
// and -3 gives 0. An unreadable URL becomes an absent one. The old region name thai__th is
// translated to th__th.
TEST(SettingsStore, OutOfRangeStoredValuesLoadAsUsableOnes)
{
    TemporaryHome home;
    struct Case {
        const char* key;
        QVariant stored;
        // Each row reads its own property and wraps it in a QVariant, which lets one comparison
        // serve numbers, texts and flags alike. The week start is cast to quint64 to match the
        // type of the expected value.
        std::function<QVariant(const UserDefaultsRepository&)> read;
        QVariant expected;
    } cases[] = {
        {"textSize", qint64(5), [](auto& s) { return s.textSize().rawValue(); }, 1},
        {"textSize", qint64(-1), [](auto& s) { return s.textSize().rawValue(); }, 1},
        {"textSize", qint64(0), [](auto& s) { return s.textSize().rawValue(); }, 0},
        {"textSize", QVariant(), [](auto& s) { return s.textSize().rawValue(); }, 1}, // absent: medium
        {"theme", "Sepia", [](auto& s) { return s.theme().rawValue(); }, "System"},
        {"theme", "dark", [](auto& s) { return s.theme().rawValue(); }, "System"},
        {"theme", "Light", [](auto& s) { return s.theme().rawValue(); }, "Light"},
        {"weekStart", qint64(9), [](auto& s) { return quint64(s.weekStart()); }, quint64(6)},
        {"weekStart", qint64(-3), [](auto& s) { return quint64(s.weekStart()); }, quint64(0)},
        {"weekStart", qint64(3), [](auto& s) { return quint64(s.weekStart()); }, quint64(3)},
        {"countryOfHoliday", "thai__th", [](auto& s) { return s.countryOfHoliday(); }, "th__th"},
        {"googleCalendarURL", "http://exa mple.com", [](auto& s) { return s.googleCalendarURL().has_value(); }, false},
    };
    for (const Case& c : cases) {
        defaults().reload();
        // Has to come before loading: without a stored appVersion, load() would take the locale
        // defaults and the row's value would not be looked at.
        markSavedBefore();
        // An invalid QVariant in the table means that the key is to be missing, which is a
        // different case from an empty or zero value.
        if (!c.stored.isValid())
            defaults().removeObjectForKey(c.key);
        else if (c.stored.typeId() == QMetaType::LongLong)
            defaults().setInteger(c.key, c.stored.toLongLong());
        else
            defaults().setString(c.key, c.stored.toString());
        EXPECT_EQ(c.read(*loaded()), c.expected) << c.key << " " << c.stored.toString().toStdString();
        // Keeps one row's value from reaching the rows after it.
        defaults().removeObjectForKey(c.key);
    }
}

TEST(SettingsStore, TheOldThaiRegionIsRewrittenOnSave)
{
    TemporaryHome home;
    markSavedBefore();
    defaults().setString("countryOfHoliday", "thai__th");
    // No setter is called in between. Loading already translates the name, and save() writes the
    // translated one back although the user changed nothing.
    loaded()->save();
    EXPECT_EQ(defaults().stringForKey("countryOfHoliday"), "th__th");
}

TEST(SettingsStore, CorruptPreferencesStartWithDefaultsAndALogLine)
{
    TemporaryHome home;
    QFile file(FileManager::preferencesDirectory() + "/standard.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The JSON breaks off before its closing brace. It does contain a week start of 3, so the 0
    // expected below shows that no part of a broken file is used.
    file.write("{\"appVersion\": \"1\", \"weekStart\": 3, ");
    file.close();
    // Starts before the reload and the load, so a line logged by either of them is caught.
    LogCapture log;
    ScopedLocale locale("ja_JP");
    defaults().reload();
    const auto settings = loaded();
    EXPECT_TRUE(log.contains("corrupt"));
    EXPECT_EQ(settings->weekStart(), 0u);
    EXPECT_EQ(settings->countryOfHoliday(), "japanese__ja");
    EXPECT_EQ(settings->textSize(), CalendarFontSize::medium);
}

TEST(SettingsStore, SettingsSavedByOneProcessAreReadByTheNext)
{
    TemporaryHome home;
    {
        ScopedLocale locale("en_US");
        auto settings = loaded();
        settings->setWeekStart(1);
        settings->setCutOffDate(20);
        settings->setCalSyncCalendarID("CAL-9");
        settings->setCalSyncAsAllDay(true);
        settings->setTextSize(CalendarFontSize::small);
        settings->setTheme(Theme::light);
        settings->save();
    }
    // The reader is a separate program, so nothing held in this process can help it; it has to
    // find the settings through the home directory it is given.
    QProcess reader;
    // Starts from the full environment of this process and replaces just the home and the locale.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KORVANE_HOME", home.path());
    environment.insert("KORVANE_LOCALE", "ja_JP"); // a changed locale must not matter now
    reader.setProcessEnvironment(environment);
    reader.start(KORVANE_SETTINGS_READER, {});
    // Also gives false when the program could not be started; otherwise it waits for up to 30
    // seconds.
    ASSERT_TRUE(reader.waitForFinished(30000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    // Output that is not valid JSON becomes an empty object, and the checks below then fail on
    // their values, such as 0 against a cut-off date of 20.
    const QJsonObject read = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    EXPECT_EQ(read.value("weekStart").toInteger(), 1);
    EXPECT_EQ(read.value("cutOffDate").toInteger(), 20);
    EXPECT_EQ(read.value("countryOfHoliday").toString(), "usa__en");
    EXPECT_EQ(read.value("googleCalendarName").toString(),
              Bundle::mainBundle().localizedString("GoogleCalendarNameDefault"));
    // The reader reports under the property's name, with a small c, and not under the stored key
    // CalSyncCalendarID.
    EXPECT_EQ(read.value("calSyncCalendarID").toString(), "CAL-9");
    EXPECT_TRUE(read.value("calSyncAsAllDay").toBool());
    EXPECT_EQ(read.value("textSize").toInteger(), 0);
    EXPECT_EQ(read.value("theme").toString(), "Light");
}

TEST(SettingsStore, RegionListAndItsLookups)
{
    TemporaryHome home;
    auto settings = loaded();
    const QStringList countries = settings->countries();
    // Stops here if the list is too short, as the table below reads its first two entries.
    ASSERT_GE(countries.size(), 3);
    EXPECT_TRUE(countries.contains("japanese__ja"));
    EXPECT_TRUE(countries.contains("usa__en"));

    // The size of the list is the first index past its end, and like -1 it gives "none" and not an
    // error.
    struct Case {
        qint64 index;
        QString id;
    } ids[] = {{0, countries[0]}, {1, countries[1]}, {countries.size(), "none"}, {-1, "none"}};
    for (const Case& c : ids)
        EXPECT_EQ(settings->countryIDWith(c.index), c.id) << c.index;

    // A region that is not in the list selects row 0, the row of "none", where a plain indexOf
    // would give -1.
    struct Selected {
        QString region;
        qint64 index;
    } selected[] = {{"usa__en", countries.indexOf("usa__en")}, {"none", 0}, {"atlantis__en", 0}, {"", 0}};
    for (const Selected& c : selected) {
        settings->setCountryOfHoliday(c.region);
        EXPECT_EQ(settings->indexOfSelectedCountry(), c.index) << c.region.toStdString();
    }

    // An empty region and "none" both switch the holidays off.
    struct Shown {
        QString region;
        bool shown;
    } shown[] = {{"", false}, {"none", false}, {"usa__en", true}};
    for (const Shown& c : shown) {
        settings->setCountryOfHoliday(c.region);
        EXPECT_EQ(settings->shouldShowsHolidays(), c.shown) << c.region.toStdString();
    }
}

// The region list reads in the order of the user's language: "none" first, then the names
// as a collator sorts them ("Netherlands" after "Finland" in English), in both languages.
TEST(SettingsStore, RegionsAreSortedByTheirLocalizedNamesWithACollator)
{
    TemporaryHome home;
    for (const char* identifier : {"en_US", "ja_JP"}) {
        ScopedLocale locale(identifier);
        const auto settings = loaded();
        const QStringList names = settings->countriesNameForHolidays();
        ASSERT_GT(names.size(), 3);
        EXPECT_EQ(settings->countries().first(), "none") << identifier;
        const Collator collator{Locale(QString::fromLatin1(identifier))};
        // The first name belongs to "none" and stands outside the sorting, so the first pair
        // compared is names[1] and names[2]. Equal names are allowed.
        for (qsizetype i = 2; i < names.size(); ++i)
            EXPECT_LE(collator.compare(names[i - 1], names[i]), 0)
                << identifier << ": " << names[i - 1].toStdString() << " before " << names[i].toStdString();
    }
    ScopedLocale english("en_US");
    const QStringList names = loaded()->countriesNameForHolidays();
    const auto at = [&](const char* name) { return names.indexOf(QString::fromLatin1(name)); };
    // indexOf gives -1 for a name that is missing, so this makes sure the country is listed before
    // its place is compared.
    ASSERT_GE(at("Netherlands"), 0);
    EXPECT_GT(at("Netherlands"), at("Finland"));
    EXPECT_GT(at("Netherlands"), at("Denmark"));
}

TEST(SettingsStore, EveryRegionAndWeekdayHasATextInBothLanguages)
{
    TemporaryHome home;
    for (const char* identifier : {"en_US", "ja_JP"}) {
        ScopedLocale locale(identifier);
        const auto settings = loaded();
        const QStringList names = settings->countriesNameForHolidays();
        // Both lists are read with one index below, name i being the text of region i, so their
        // sizes have to agree before the loop starts.
        ASSERT_EQ(names.size(), settings->countries().size());
        for (qsizetype i = 0; i < names.size(); ++i)
            EXPECT_NE(names[i], settings->countries()[i])
                << identifier << " has no text for " << settings->countries()[i].toStdString();
        EXPECT_EQ(settings->weekNames().size(), 7);
        // Looks for the bare key among the weekday names, as the loop above does for regions:
        // finding it would mean the language has no text for that day.
        EXPECT_FALSE(settings->weekNames().contains("SUN"));
    }
    ScopedLocale locale("ja_JP");
    const auto settings = loaded();
    EXPECT_EQ(settings->countriesNameForHolidays()[settings->countries().indexOf("japanese__ja")],
              QString::fromUtf8("日本"));
    // The names run from Sunday to Saturday, whatever week start is set.
    EXPECT_EQ(settings->weekNames().first(), QString::fromUtf8("日"));
    EXPECT_EQ(settings->weekNames().last(), QString::fromUtf8("土"));
}

TEST(SettingsStore, ThePickerSetsPropertiesByName)
{
    TemporaryHome home;
    auto settings = loaded();
    // The picker hands over unsigned 64-bit numbers, for the cut-off date as well, so the
    // conversion to each property's own type is tested along with the lookup by name.
    EXPECT_TRUE(settings->setProperty("weekStart", QVariant::fromValue(quint64(3))));
    EXPECT_TRUE(settings->setProperty("cutOffDate", QVariant::fromValue(quint64(15))));
    EXPECT_TRUE(settings->setProperty("countryOfHoliday", QString("uk__en")));
    EXPECT_EQ(settings->weekStart(), 3u);
    EXPECT_EQ(settings->cutOffDate(), 15);
    EXPECT_EQ(settings->countryOfHoliday(), "uk__en");
    // The setter keeps to the same upper bound as loading does: 7 becomes 6, the last of the seven
    // days counted from 0.
    settings->setWeekStart(7);
    EXPECT_EQ(settings->weekStart(), 6u);
}

// Unlike loading, fromRawValue does not replace a bad value. It returns an empty optional and
// leaves the choice of a default to its caller. Themes must match in case, so "dark" is refused.
TEST(SettingsValues, ThemeAndTextSizeFromTheirRawValues)
{
    struct ThemeCase {
        QString raw;
        std::optional<Theme> theme;
    } themes[] = {{"System", Theme::system},
                  {"Light", Theme::light},
                  {"Dark", Theme::dark},
                  {"dark", std::nullopt},
                  {"", std::nullopt}};
    for (const ThemeCase& c : themes) {
        EXPECT_EQ(Theme::fromRawValue(c.raw), c.theme) << c.raw.toStdString();
        // The raw value is checked on the way back only where there is a theme, since an empty
        // optional must not be dereferenced.
        if (c.theme) {
            EXPECT_EQ(c.theme->rawValue(), c.raw);
        }
    }
    // Equal themes have to hash alike, or a QHash keyed by theme would miss its entries.
    EXPECT_EQ(qHash(Theme(Theme::dark)), qHash(*Theme::fromRawValue("Dark")));

    // 3 and -1 lie just outside the accepted range of 0 to 2 on either side.
    struct SizeCase {
        qint64 raw;
        std::optional<CalendarFontSize> size;
    } sizes[] = {{0, CalendarFontSize::small},
                 {1, CalendarFontSize::medium},
                 {2, CalendarFontSize::large},
                 {3, std::nullopt},
                 {-1, std::nullopt}};
    for (const SizeCase& c : sizes)
        EXPECT_EQ(CalendarFontSize::fromRawValue(c.raw), c.size) << c.raw;
}

}
