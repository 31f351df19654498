/*
 * Drives RemoteConfigManager through its shared instance, with a JSON file as the fetch source and
 * a fixed clock, and reads the outcome from the console lines, the fetch records and willNotSpend.
 * Making the manager already starts a fetch, and completions arrive through the main queue. A test
 * therefore puts the source in place before the first shared() call and runs the queue before it
 * looks at a fetched value.
 */
#include "Korvane/services/RemoteConfigManager.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/services/RemoteConfig.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A first start: no manager yet, nothing fetched, no source file in a home of its own.
class RemoteConfigManagerTest : public ::testing::Test {
protected:
    // A new manager's first fetch fails while there is no source: its lines stay here.
    LogCapture fetchLog;

    void SetUp() override { startAfresh(); }
    void TearDown() override { startAfresh(); }

    // Pending completions are delivered first, while the manager and the configuration they belong
    // to are still there. Run after the reset, they could bring old values or log lines into the
    // next case.
    static void startAfresh()
    {
        DispatchQueue::main().runUntilIdle();
        RemoteConfigManager::setShared(nullptr);
        RemoteConfig::remoteConfig().reset();
    }
    static void writeSource(const QByteArray& json)
    {
        // A failed assertion here leaves only this helper, and the test goes on.
        ASSERT_TRUE(FileManager::writeAtomically(RemoteConfig::fetchSourcePath(), json));
    }
    // The manager's fetches, each delivered.
    static void fetchConfig()
    {
        RemoteConfigManager::shared().fetchConfig();
        DispatchQueue::main().runUntilIdle();
    }
    static const std::vector<RemoteConfig::FetchRecord>& fetches() { return RemoteConfig::remoteConfig().fetches(); }

    TemporaryHome home;
    ScopedLocale english{"en_US"};
    // Expiry is measured against this time, so the tests move the clock by whole offsets from it:
    // 3599 for just under the hour, 3600 for the hour itself.
    ScopedNow now{Date(800'000'000)};
};

TEST_F(RemoteConfigManagerTest, TheFirstUseFetchesOnceInTheMakingAndOnceForTheCall)
{
    writeSource(R"({"will_not_spend": true})");
    RemoteConfigManager::shared().fetchConfig();
    // The records are there before the main queue has run, so both fetches are counted while
    // neither has reported yet.
    ASSERT_EQ(fetches().size(), 2u);
    for (const RemoteConfig::FetchRecord& fetch : fetches())
        EXPECT_EQ(fetch.expirationDuration, RemoteConfigManager::kExpirationDuration);

    // The capture starts after the fetches but before their delivery, which is when the lines are
    // written.
    LogCapture log;
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(log.lines(), (QStringList{"Config fetched!", "Config fetched!"})) << "both complete";
    EXPECT_TRUE(RemoteConfigManager::shared().willNotSpend());

    fetchConfig();
    EXPECT_EQ(fetches().size(), 3u) << "a later call does not make the manager again";
}

struct ConsoleCase {
    const char* name;
    std::optional<QByteArray> source;
    // Fails the second fetch through the scripted failure although the source file is there, which
    // gives a failure that carries no error.
    bool scriptedFailureWithoutError;
    QStringList lines;
};

TEST_F(RemoteConfigManagerTest, TheConsoleTellsSuccessOrFailureWithTheErrorOrItsAbsence)
{
    const ConsoleCase cases[] = {
        {"success", R"({"will_not_spend": false})", false, {"Config fetched!"}},
        {"offline",
         std::nullopt,
         false,
         {"Config not fetched", "Error: The Internet connection appears to be offline."}},
        {"no error", R"({"will_not_spend": false})", true, {"Config not fetched", "Error: No error available."}},
    };
    for (const ConsoleCase& c : cases) {
        startAfresh();
        QFile::remove(RemoteConfig::fetchSourcePath());
        if (c.source)
            writeSource(*c.source);
        // The fetch started by making the manager is delivered before the log is captured, so that
        // only the lines of the later fetchConfig() are compared.
        RemoteConfigManager& manager = RemoteConfigManager::shared();
        DispatchQueue::main().runUntilIdle();
        // Scripted after the first fetch is through, because the failure applies to the next
        // fetch, whichever that is.
        if (c.scriptedFailureWithoutError)
            RemoteConfig::remoteConfig().failNextFetch(std::nullopt);
        // At 3600 seconds the values of the first fetch have expired, so the source is asked
        // again.
        ScopedNow anHourLater{Date(800'000'000 + 3600)};
        LogCapture log;
        manager.fetchConfig();
        DispatchQueue::main().runUntilIdle();
        EXPECT_EQ(log.lines(), c.lines) << c.name;
    }
}

TEST_F(RemoteConfigManagerTest, AFailedFetchKeepsTheDefaultAndThenTheActivatedValue)
{
    // This call makes the manager, and its fetch is not delivered yet: the answer comes from the
    // default alone.
    EXPECT_FALSE(RemoteConfigManager::shared().willNotSpend());
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(RemoteConfig::remoteConfig().configValueForKey(RemoteConfigManager::willNotSpendKey).source,
              RemoteConfigValue::Source::Default)
        << "the bundle's default is in force after the failed first fetch";
    EXPECT_FALSE(RemoteConfigManager::shared().willNotSpend());

    // The value is the text "true" and not a JSON boolean, and it still reads as true.
    writeSource(R"({"will_not_spend": "true"})");
    fetchConfig();
    EXPECT_TRUE(RemoteConfigManager::shared().willNotSpend());

    QFile::remove(RemoteConfig::fetchSourcePath());
    // Without the step in time the values fetched a moment ago would still count as fresh and the
    // absent source would not be noticed.
    ScopedNow anHourLater{Date(800'000'000 + 3600)};
    LogCapture log;
    fetchConfig();
    EXPECT_TRUE(log.contains("Config not fetched"));
    EXPECT_TRUE(RemoteConfigManager::shared().willNotSpend());
}

TEST_F(RemoteConfigManagerTest, WithinTheHourTheValuesFetchedLastStayWhateverTheSourceSays)
{
    writeSource(R"({"will_not_spend": true})");
    RemoteConfigManager::shared();
    DispatchQueue::main().runUntilIdle();
    writeSource(R"({"will_not_spend": false})");
    {
        // One second short of the hour the stored true stays, though the source now says false. At
        // exactly 3600 seconds the fetch below brings the false.
        ScopedNow later{Date(800'000'000 + 3599)};
        fetchConfig();
        EXPECT_TRUE(RemoteConfigManager::shared().willNotSpend());
    }
    ScopedNow anHourLater{Date(800'000'000 + 3600)};
    fetchConfig();
    EXPECT_FALSE(RemoteConfigManager::shared().willNotSpend());
}

} // namespace
