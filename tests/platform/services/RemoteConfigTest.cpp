/*
 * Takes RemoteConfig through fetching and activating, with a JSON file as its source, a pinned
 * clock and the main queue run by hand. A test writes the source, fetches, waits for the
 * completion and activates before it reads a value. Nested ScopedNow objects move the clock from
 * 800,000,000, so expiry is tested to the second. The config is reset before and after each
 * fixture test, and its fetch records tell a read of the source from an answer out of the cache.
 */
#include "platform/services/RemoteConfig.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/FileManager.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

struct FetchResult {
    RemoteConfig::FetchStatus status;
    std::optional<RemoteConfig::FetchError> error;
};

// A first start in a home of its own, the clock pinned.
class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override { config.reset(); }
    void TearDown() override { config.reset(); }

    void writeSource(const QByteArray& json)
    {
        ASSERT_TRUE(FileManager::writeAtomically(RemoteConfig::fetchSourcePath(), json));
    }
    // Fetches with the hour's expiry; the result as the main queue delivers it (throws when
    // none arrives).
    FetchResult fetch()
    {
        std::optional<FetchResult> result;
        // The completion writes into the local above through a reference, so the main queue has to
        // run here, before the function returns.
        config.fetchWithExpirationDuration(
            3600, [&result](RemoteConfig::FetchStatus status, const std::optional<RemoteConfig::FetchError>& error) {
                result = FetchResult{status, error};
            });
        EXPECT_FALSE(result.has_value()) << "completions arrive on the main queue, never inside the call";
        DispatchQueue::main().runUntil([&result] { return result.has_value(); });
        return result.value();
    }
    void fetchAndActivate()
    {
        // A failed assertion leaves only this helper, before activate(), and the calling test runs
        // on. Callers read values right after this without running the main queue, so the
        // activation must have taken effect when activate() returns.
        ASSERT_EQ(fetch().status, RemoteConfig::FetchStatus::Success);
        config.activate();
    }
    QVariant value(const QString& key) const { return config.configValueForKey(key).value; }

    TemporaryHome home;
    ScopedLocale english{"en_US"};
    ScopedNow now{Date(800'000'000)};
    RemoteConfig& config = RemoteConfig::remoteConfig();
};

TEST_F(RemoteConfigTest, WithoutTheSourceFileAFetchFailsAsOfflineInTheUsersLanguage)
{
    const std::pair<const char*, QString> cases[] = {
        {"en_US", "The Internet connection appears to be offline."},
        {"ja_JP", "インターネット接続がオフラインのようです。"},
    };
    for (const auto& [locale, text] : cases) {
        ScopedLocale language{QString::fromLatin1(locale)};
        const FetchResult result = fetch();
        EXPECT_EQ(result.status, RemoteConfig::FetchStatus::Failure) << locale;
        // Stops the test here because the next line dereferences the error.
        ASSERT_TRUE(result.error) << locale;
        EXPECT_EQ(result.error->localizedDescription, text) << locale;
    }
    ASSERT_EQ(config.fetches().size(), 2u);
    EXPECT_EQ(config.fetches()[0].outcome, RemoteConfig::FetchOutcome::Failed);
}

TEST_F(RemoteConfigTest, FetchedValuesTakeEffectOnlyWhenActivated)
{
    writeSource(R"({"will_not_spend": true, "greeting": "hello"})");
    ASSERT_EQ(fetch().status, RemoteConfig::FetchStatus::Success);
    EXPECT_EQ(config.configValueForKey("will_not_spend").source, RemoteConfigValue::Source::Static);

    std::optional<bool> changed;
    config.activate([&changed](bool didChange) { changed = didChange; });
    ASSERT_TRUE(DispatchQueue::main().runUntil([&changed] { return changed.has_value(); }));
    EXPECT_TRUE(*changed);
    EXPECT_EQ(config.configValueForKey("will_not_spend").source, RemoteConfigValue::Source::Remote);
    EXPECT_TRUE(config.configValueForKey("will_not_spend").boolValue());
    EXPECT_EQ(value("greeting"), "hello");

    // Emptied first, or the wait below would end at once on the first activation's answer. An
    // optional keeps "not called yet" apart from "called with false".
    changed.reset();
    config.activate([&changed](bool didChange) { changed = didChange; });
    ASSERT_TRUE(DispatchQueue::main().runUntil([&changed] { return changed.has_value(); }));
    EXPECT_FALSE(*changed) << "nothing new was fetched since";
}

TEST_F(RemoteConfigTest, ValuesFetchedLessThanTheExpiryAgoAreServedWithoutReadingTheSource)
{
    writeSource(R"({"version": 1})");
    fetchAndActivate();
    writeSource(R"({"version": 2})");

    {
        ScopedNow later{Date(800'000'000 + 3599)};
        fetchAndActivate();
        EXPECT_EQ(value("version"), 1);
    }
    // The age is now 3600 seconds, no longer less than the expiry, so the source is read. This
    // also shows that the cached answer at 3599 did not renew the fetch time: the age would then
    // be 1 second and version would still be 1.
    ScopedNow anHourLater{Date(800'000'000 + 3600)};
    fetchAndActivate();
    EXPECT_EQ(value("version"), 2);

    std::vector<RemoteConfig::FetchOutcome> outcomes;
    for (const RemoteConfig::FetchRecord& record : config.fetches()) {
        EXPECT_EQ(record.expirationDuration, 3600);
        outcomes.push_back(record.outcome);
    }
    EXPECT_EQ(outcomes,
              (std::vector{RemoteConfig::FetchOutcome::ReadSource, RemoteConfig::FetchOutcome::ServedFromCache,
                           RemoteConfig::FetchOutcome::ReadSource}));
}

TEST_F(RemoteConfigTest, AFailedFetchLeavesTheActiveValuesAndTheNextFetchReadsAgain)
{
    writeSource(R"({"version": 1})");
    fetchAndActivate();
    // Past the expiry of the first fetch, so that the next one reads the source instead of
    // answering from the cache.
    ScopedNow anHourLater{Date(800'000'000 + 3600)};

    // Well-formed JSON, but an array where an object of keys is needed.
    writeSource("[1, 2]");
    FetchResult result = fetch();
    EXPECT_EQ(result.status, RemoteConfig::FetchStatus::Failure);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->localizedDescription, "The configuration could not be read.");

    config.failNextFetch(std::nullopt);
    result = fetch();
    EXPECT_EQ(result.status, RemoteConfig::FetchStatus::Failure);
    EXPECT_FALSE(result.error) << "a scripted failure may come without an error";

    config.activate();
    EXPECT_EQ(value("version"), 1);
    // The clock has not moved since the two failures. Had either counted as a fresh fetch, this
    // one would be served from the cache and version would stay 1.
    writeSource(R"({"version": 3})");
    fetchAndActivate();
    EXPECT_EQ(value("version"), 3);
}

TEST(RemoteConfigValueTest, BooleanReadingOfEachKindOfValue)
{
    // Numbers are true unless zero, and 0.5 shows that a fraction is not cut to an integer first.
    // In text, capitals and surrounding spaces do no harm, while unknown words, empty text and an
    // absent value read as false.
    const std::pair<QVariant, bool> cases[] = {
        {true, true},   {false, false}, {1, true},        {0, false},          {0.5, true},
        {"true", true}, {"YES", true},  {" on ", true},   {"1", true},         {"false", false},
        {"no", false},  {"", false},    {"maybe", false}, {QVariant(), false},
    };
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    for (const auto& [value, expected] : cases)
        EXPECT_EQ((RemoteConfigValue{value, RemoteConfigValue::Source::Remote}.boolValue()), expected)
            << value.toString().toStdString();
}

} // namespace
