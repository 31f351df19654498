#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(UserDefaults, MissingKeysReadAsNothing)
{
    TemporaryHome home;
    auto& defaults = UserDefaults::standardUserDefaults();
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
    defaults.setString("gone", "x");
    defaults.removeObjectForKey("gone");
    defaults.reload();
    EXPECT_TRUE(defaults.boolForKey("flag"));
    EXPECT_EQ(defaults.integerForKey("count"), 42);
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
    LogCapture log;
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.reload();
    EXPECT_FALSE(defaults.hasKey("anything"));
    EXPECT_TRUE(log.contains("user defaults corrupt"));
    defaults.setInteger("weekStart", 1); // and it can be written again
    defaults.reload();
    EXPECT_EQ(defaults.integerForKey("weekStart"), 1);
}

TEST(UserDefaults, AnotherProcessReadsWhatThisOneWrote)
{
    TemporaryHome home;
    UserDefaults::standardUserDefaults().setString("shared", "from-parent");
    QFile file(FileManager::preferencesDirectory() + "/standard.json");
    ASSERT_TRUE(file.exists());
    // A plain reader (another program) sees the value without this process's help.
    QProcess reader;
    reader.start("cat", {file.fileName()});
    ASSERT_TRUE(reader.waitForFinished());
    EXPECT_TRUE(reader.readAllStandardOutput().contains("from-parent"));
}

TEST(NotificationCenter, DeliversByNameAndObjectUntilTheObserverGoes)
{
    auto& center = NotificationCenter::defaultCenter();
    int any = 0, filtered = 0;
    QVariantMap lastInfo;
    const int sender = 0;
    {
        QObject observer;
        center.addObserver(&observer, "Changed", [&](const Notification& n) {
            ++any;
            lastInfo = n.userInfo;
        });
        center.addObserver(&observer, "Changed", [&](const Notification&) { ++filtered; }, &sender);
        center.post("Changed", nullptr, {{"AdIsReady", true}});
        center.post("Changed", &sender);
        center.post("Other");
        EXPECT_EQ(any, 2);
        EXPECT_EQ(filtered, 1);
        EXPECT_TRUE(lastInfo.isEmpty());
    }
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
    ScopedLocale locale("en_JP");
    EXPECT_EQ(Locale::current().identifier(), "en_JP");
    EXPECT_EQ(Locale::current().languageCode(), "en");
    EXPECT_EQ(Locale::current().countryCode(), "JP");
}

TEST(UUID, IsCanonicalUpperCaseAndUnique)
{
    const QString a = UUID().uuidString();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, UUID().uuidString());
}

}
