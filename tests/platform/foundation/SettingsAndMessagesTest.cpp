/*
 * Checks the small services that the rest of the program builds on: stored settings,
 * notifications, bundle texts, locale identifiers and UUIDs. The settings tests share the one
 * standardUserDefaults object, so each first makes a TemporaryHome and then looks either through a
 * reload or straight at standard.json. That shows what reached the disk and not just what is in
 * memory. The notification tests also use one shared center, and their observers are locals whose
 * end must remove their blocks.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserDefaultsWriteBatch.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(UserDefaults, MissingKeysReadAsNothing)
{
    TemporaryHome home;
    auto& defaults = UserDefaults::standardUserDefaults();
    // The number and flag getters give zero or false for a missing key, which looks the same as a
    // stored zero or false. hasKey tells them apart.
    EXPECT_FALSE(defaults.boolForKey("absent"));
    EXPECT_EQ(defaults.integerForKey("absent"), 0);
    EXPECT_EQ(defaults.doubleForKey("absent"), 0);
    EXPECT_FALSE(defaults.stringForKey("absent"));
    EXPECT_FALSE(defaults.stringArrayForKey("absent"));
    EXPECT_FALSE(defaults.dateForKey("absent"));
}

TEST(UserDefaults, ValuesSurviveAReloadWithTheirTypes)
{
    TemporaryHome home;
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setBool("flag", true);
    defaults.setInteger("count", 42);
    defaults.setDouble("ratio", 0.25);
    defaults.setString("name", QString::fromUtf8("シフト"));
    defaults.setStringArray("list", {"a", "b"});
    defaults.setDate("when", Date(123.5));
    // A key set and then removed must not come back from the file after the reload.
    defaults.setString("gone", "x");
    defaults.removeObjectForKey("gone");
    // From here on the values come from the file, so each type has to survive being written and
    // read.
    defaults.reload();
    EXPECT_TRUE(defaults.boolForKey("flag"));
    EXPECT_EQ(defaults.integerForKey("count"), 42);
    // 0.25 and 123.5 are exact in binary, so plain equality works here without a tolerance.
    EXPECT_EQ(defaults.doubleForKey("ratio"), 0.25);
    EXPECT_EQ(defaults.stringForKey("name"), QString::fromUtf8("シフト"));
    EXPECT_EQ(defaults.stringArrayForKey("list"), QStringList({"a", "b"}));
    EXPECT_EQ(defaults.dateForKey("when"), Date(123.5));
    EXPECT_FALSE(defaults.hasKey("gone"));
}

TEST(UserDefaults, ACorruptFileStartsEmptyWithALogLine)
{
    TemporaryHome home;
    QFile file(FileManager::preferencesDirectory() + "/standard.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    // The capture must exist before the reload, which is where the damaged file is met.
    LogCapture log;
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.reload();
    EXPECT_FALSE(defaults.hasKey("anything"));
    EXPECT_TRUE(log.contains("user defaults corrupt"));
    defaults.setInteger("weekStart", 1); // and it can be written again
    defaults.reload();
    EXPECT_EQ(defaults.integerForKey("weekStart"), 1);
}

// What an unreadable settings file held stays on disk after the next write replaces
// it; only the newest three such copies are kept.
TEST(UserDefaults, ACorruptFileIsSetAsideBeforeItIsReplaced)
{
    TemporaryHome home;
    const QDir preferences(FileManager::preferencesDirectory());
    const QString path = preferences.filePath("standard.json");
    // Collects the set-aside copies by name. The names end in a UTC time of fixed width and QMap
    // sorts its keys, so the last entry is the newest copy.
    const auto setAside = [&] {
        QMap<QString, QByteArray> files;
        for (const QString& name : preferences.entryList({"standard.json.corrupt-*"}, QDir::Files, QDir::Name)) {
            QFile file(preferences.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files.insert(name, file.readAll());
        }
        return files;
    };
    auto& defaults = UserDefaults::standardUserDefaults();
    // Two texts are cut off, one is not valid UTF-8, and "[1, 2]" is valid JSON but not an object,
    // which counts as corrupt too. Four are needed to go one past the limit of three copies.
    const QByteArray corrupt[] = {"{\"region\": \"usa__en\", ", "\xff\xfe", "[1, 2]", "{\"weekStart\": 3"};
    for (int i = 0; i < 4; ++i) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(corrupt[i]);
        file.close();
        // The clock moves on one day in each round, from 2024-11-03 05:30 UTC, so each copy gets
        // its own name and the order of age is known.
        ScopedNow now(Date::fromTimeIntervalSince1970(1730611800 + 86400.0 * i));
        LogCapture log;
        defaults.reload();
        // Nothing is salvaged from a damaged file, not even the key that the first text still
        // shows whole.
        EXPECT_FALSE(defaults.hasKey("region"));
        // This write replaces the damaged file, so its bytes must have been copied by the time it
        // is done.
        defaults.setInteger("weekStart", i);
        EXPECT_TRUE(log.contains("set aside as " + path + ".corrupt-"));
        const QMap<QString, QByteArray> kept = setAside();
        // The count runs 1, 2, 3, 3: in the last round the copy from 3 November makes room.
        ASSERT_EQ(kept.size(), std::min(i + 1, 3));
        EXPECT_EQ(kept.last(), corrupt[i]) << "the newest copy holds the bytes just replaced";
    }
    const QMap<QString, QByteArray> kept = setAside();
    EXPECT_EQ(kept.keys(),
              QStringList({"standard.json.corrupt-20241104T053000000Z", "standard.json.corrupt-20241105T053000000Z",
                           "standard.json.corrupt-20241106T053000000Z"}))
        << "the oldest is gone";
    EXPECT_EQ(kept.values(), QList<QByteArray>({corrupt[1], corrupt[2], corrupt[3]}));
    defaults.reload();
    // The last round stored 3, and setting old files aside has not disturbed the live one.
    EXPECT_EQ(defaults.integerForKey("weekStart"), 3);
}

TEST(UserDefaults, AnotherProcessReadsWhatThisOneWrote)
{
    TemporaryHome home;
    UserDefaults::standardUserDefaults().setString("shared", "from-parent");
    QFile file(FileManager::preferencesDirectory() + "/standard.json");
    // There was no batch and no reload, so the file must have been written by setString itself.
    ASSERT_TRUE(file.exists());
    // A plain reader (another program) sees the value without this process's help.
    QProcess reader;
    reader.start("cat", {file.fileName()});
    ASSERT_TRUE(reader.waitForFinished());
    EXPECT_TRUE(reader.readAllStandardOutput().contains("from-parent"));
}

// Changes made under batches are read at once but reach the file only when the last batch
// ends, in one write; batches without changes write nothing.
TEST(UserDefaults, BatchedChangesReachTheFileWhenTheLastBatchEnds)
{
    TemporaryHome home;
    auto& defaults = UserDefaults::standardUserDefaults();
    const QString path = FileManager::preferencesDirectory() + "/standard.json";
    {
        const UserDefaultsWriteBatch unchanged(defaults);
        EXPECT_FALSE(defaults.hasKey("font"));
    }
    EXPECT_FALSE(QFile::exists(path));
    {
        const UserDefaultsWriteBatch outer(defaults);
        {
            // The end of this inner batch must not write, even though both changes were made
            // inside it, because the outer one is still open.
            const UserDefaultsWriteBatch inner(defaults);
            defaults.setString("font", "Helvetica");
            defaults.setInteger("count", 1);
        }
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(defaults.stringForKey("font"), "Helvetica");
        // The key was set and removed within the same outer batch, so the single write at its end
        // must not contain it.
        defaults.removeObjectForKey("count");
        EXPECT_FALSE(QFile::exists(path));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are read directly, because a getter would answer from memory and could not show
    // what the file holds.
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.contains("Helvetica"));
    EXPECT_FALSE(written.contains("count"));
    defaults.setString("after", "x"); // outside a batch, written through again
    defaults.reload();
    EXPECT_EQ(defaults.stringForKey("after"), "x");
    // The later single write must carry the whole set of values, not just the key that changed.
    EXPECT_EQ(defaults.stringForKey("font"), "Helvetica");
}

TEST(NotificationCenter, DeliversByNameAndObjectUntilTheObserverGoes)
{
    auto& center = NotificationCenter::defaultCenter();
    int any = 0, filtered = 0;
    QVariantMap lastInfo;
    // Only the address of this variable matters: it stands for the object that posts.
    const int sender = 0;
    {
        QObject observer;
        center.addObserver(&observer, "Changed", [&](const Notification& n) {
            ++any;
            lastInfo = n.userInfo;
        });
        // This observer is limited to posts from sender. The first post has no object and reaches
        // only the other block, the second reaches both, and "Other" reaches neither, which gives
        // 2 and 1.
        center.addObserver(
            &observer, "Changed", [&](const Notification&) { ++filtered; }, &sender);
        center.post("Changed", nullptr, {{"AdIsReady", true}});
        center.post("Changed", &sender);
        center.post("Other");
        EXPECT_EQ(any, 2);
        EXPECT_EQ(filtered, 1);
        // The second post carried no user info, so it replaced the map left by the first.
        EXPECT_TRUE(lastInfo.isEmpty());
    }
    // The blocks hold references to locals of this test, and the center outlives them. Ending the
    // observer is what keeps later posts from calling into them.
    center.post("Changed");
    EXPECT_EQ(any, 2); // the observer is gone, so are its blocks
}

TEST(NotificationCenter, ABlockMayRemoveItsOwnObserver)
{
    auto& center = NotificationCenter::defaultCenter();
    QObject observer;
    int calls = 0;
    center.addObserver(&observer, "Once", [&](const Notification&) {
        ++calls;
        // The registration is removed while post is still delivering to it, so the center must
        // cope with its list of observers changing during delivery.
        center.removeObserver(&observer, "Once");
    });
    center.post("Once");
    center.post("Once");
    EXPECT_EQ(calls, 1);
}

TEST(Bundle, MissingKeysReturnTheKeyOrTheGivenValue)
{
    EXPECT_EQ(Bundle::mainBundle().localizedString("NoSuchKey__"), "NoSuchKey__");
    EXPECT_EQ(Bundle::mainBundle().localizedString("NoSuchKey__", "fallback"), "fallback");
    EXPECT_TRUE(Bundle::mainBundle().pathForResource("NoSuchResource", "json").isEmpty());
}

TEST(Bundle, LanguageFollowsTheCurrentLocale)
{
    // The language decides and not the region: en_JP gives "en". A language other than these two,
    // such as German, falls back to English.
    struct Case {
        const char* locale;
        const char* language;
    } cases[] = {{"ja_JP", "ja"}, {"ja", "ja"}, {"en_JP", "en"}, {"en_US", "en"}, {"de_DE", "en"}};
    for (const Case& c : cases) {
        ScopedLocale locale(c.locale);
        EXPECT_EQ(Bundle::localizationLanguage(), c.language) << c.locale;
    }
}

TEST(Locale, KeepsExactIdentifiers)
{
    // An unusual pair of language and region must be kept as given and not replaced by a more
    // common one such as en_US.
    ScopedLocale locale("en_JP");
    EXPECT_EQ(Locale::current().identifier(), "en_JP");
    EXPECT_EQ(Locale::current().languageCode(), "en");
    EXPECT_EQ(Locale::current().countryCode(), "JP");
}

// Language and region come from the identifier's parts, split at "_" or "-"; a script part
// is no region, and a region may be three digits.
TEST(Locale, ReadsLanguageAndRegionFromTheIdentifierParts)
{
    // "zh_Hant_TW" splits into zh, Hant and TW; Hant is passed over as a script and TW is the
    // region. Without a region part the country is empty, and an empty identifier gives two empty
    // parts.
    struct Case {
        const char* identifier;
        const char* language;
        const char* country;
    } cases[] = {{"ja_JP", "ja", "JP"},   {"en-US", "en", "US"}, {"zh_Hant_TW", "zh", "TW"},
                 {"es_419", "es", "419"}, {"de", "de", ""},      {"", "", ""}};
    for (const Case& c : cases) {
        const Locale locale{QString::fromLatin1(c.identifier)};
        EXPECT_EQ(locale.languageCode(), c.language) << c.identifier;
        EXPECT_EQ(locale.countryCode(), c.country) << c.identifier;
    }
}

TEST(UUID, IsCanonicalUpperCaseAndUnique)
{
    const QString a = UUID().uuidString();
    // The pattern is anchored at both ends and has no lower-case letters, so braces around the
    // text or lower-case hex digits fail. It does not look at the version digits.
    EXPECT_TRUE(
        QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(a).hasMatch())
        << a.toStdString();
    EXPECT_NE(a, UUID().uuidString());
}

}
