/*
 * Checks the rules that decide when ads appear and what is sent along with them. Launches drive
 * two stored counters, and from these follow the interstitial divisor and the app open rule; the
 * interstitial rule then applies that divisor to the current second. Other tests cover the choice
 * of ad unit by language, the start of the service, the test devices and the passing on of
 * consent. Settings live in a temporary home, while the ad service and the recorded privacy calls
 * are shared by the whole process and have to be reset around each test.
 */
#include "Korvane/services/ADUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ConsentInformation.h"
#include "platform/services/MediationPrivacySettings.h"
#include "platform/services/MobileAds.h"
#include "tests/support/TestEnvironment.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace {

class ADUtilTest : public ::testing::Test {
protected:
    // Cleared here as well as in TearDown, so a test starts from zero even if something outside
    // this fixture used the shared objects before it.
    void SetUp() override
    {
        MobileAds::shared().reset();
        MediationPrivacySettings::clearCalls();
    }
    void TearDown() override
    {
        MobileAds::shared().reset();
        MediationPrivacySettings::clearCalls();
    }

    // A key that was never written reads as 0, which the "never launched" row relies on.
    static qint64 stored(const QString& key) { return UserDefaults::standardUserDefaults().integerForKey(key); }
    // The review decision's reset of the launch counter.
    static void resetByReview() { UserDefaults::standardUserDefaults().setInteger(ADUtil::launchCountKey(), 0); }
    // Goes through the real counting, so both counters move together, unlike resetByReview(),
    // which touches only one of them.
    static void launch(int times)
    {
        for (int i = 0; i < times; ++i)
            ADUtil::incrementLaunchCount();
    }

    TemporaryHome home_;
};

// One launch history and what must follow from it: the two stored counters, the interstitial
// divisor and whether an app open ad may show.
struct LaunchCase {
    const char* name;
    std::function<void()> history;
    qint64 totalLaunchCount;
    qint64 launchCount;
    int divisor;
    bool appOpen;
};

// In these rows the divisor is 4 and app open ads are allowed once the total reaches 15 or the two
// counters differ; otherwise the divisor is 8. Three launches, a reset and two more give a total
// of 5 and a count of 2: they differ, so the later rule applies long before launch 15.
TEST_F(ADUtilTest, CountersDivisorAndAppOpenRuleFollowTheLaunches)
{
    // Returns a function and does not launch at once: the counting has to happen inside the loop,
    // in that row's fresh home, and not while the table is being built.
    const auto launches = [](int times) { return [times] { launch(times); }; };
    const std::vector<LaunchCase> cases{
        {"never launched", launches(0), 0, 0, 8, false},
        {"launch 1", launches(1), 1, 1, 8, false},
        {"launch 14", launches(14), 14, 14, 8, false},
        {"launch 15", launches(15), 15, 15, 4, true},
        {"launch 40", launches(40), 40, 40, 4, true},
        {"reset at launch 3",
         [] {
             launch(3);
             resetByReview();
         },
         3, 0, 4, true},
        {"launch 5 after a reset at launch 3",
         [] {
             launch(3);
             resetByReview();
             launch(2);
         },
         5, 2, 4, true},
        // A reset before the first count leaves the two equal: the rules cannot tell it happened.
        {"reset at launch 1 before any count",
         [] {
             resetByReview();
             launch(1);
         },
         1, 1, 8, false},
    };
    for (const LaunchCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Has to exist before the history runs, otherwise the counts of the previous rows would
        // add up.
        TemporaryHome fresh;
        test.history();
        EXPECT_EQ(stored(ADUtil::totalLaunchCountKey()), test.totalLaunchCount);
        EXPECT_EQ(stored(ADUtil::launchCountKey()), test.launchCount);
        EXPECT_EQ(ADUtil::paramForInterstitialAd(), test.divisor);
        EXPECT_EQ(ADUtil::shouldShowAppOpenAd(), test.appOpen);
    }
}

// The keys are spelled out here and not taken from ADUtil, because a changed key would make the
// counters of existing installations start again from zero.
TEST_F(ADUtilTest, TheCountersAreTheStoredSettingsOfThoseNames)
{
    launch(2);
    UserDefaults::standardUserDefaults().reload();
    EXPECT_EQ(stored(QStringLiteral("TotalLaunchCount")), 2);
    EXPECT_EQ(stored(QStringLiteral("LaunchCount")), 2);
}

// The number of launches selects the divisor: 1 gives 8 and 15 gives 4.
struct InterstitialCase {
    const char* name;
    int launches;
    double secondsSince1970;
    bool shown;
};

TEST_F(ADUtilTest, TheInterstitialRuleDividesTheWholeSecondsOfNow)
{
    // 1'700'000'000 is divisible by 8; 1'700'000'004 by 4 only.
    const std::vector<InterstitialCase> cases{
        {"first launches, divisible by 8", 1, 1'700'000'000, true},
        {"first launches, fraction is cut", 1, 1'700'000'000.99, true},
        {"first launches, divisible by 4 only", 1, 1'700'000'004, false},
        {"first launches, odd second", 1, 1'700'000'001, false},
        {"later launches, divisible by 4", 15, 1'700'000'004, true},
        {"later launches, fraction is cut", 15, 1'700'000'007.9, false},
        {"later launches, divisible by 8", 15, 1'700'000'008, true},
    };
    for (const InterstitialCase& test : cases) {
        SCOPED_TRACE(test.name);
        TemporaryHome fresh;
        launch(test.launches);
        ScopedNow now{Date::fromTimeIntervalSince1970(test.secondsSince1970)};
        EXPECT_EQ(ADUtil::shouldShowInterstitialAd(), test.shown);
    }
}

// Holds the function and not its result, so the unit can be asked for again under each locale.
struct PlacementCase {
    const char* name;
    std::function<QString()> adUnitID;
};

TEST_F(ADUtilTest, EachPlacementHasAUnitForJapaneseAndOneForOtherLanguagesChosenAtEachUse)
{
    const std::vector<PlacementCase> placements{
        {"main banner", &ADUtil::bannerMainAdID}, {"list banner", &ADUtil::bannerListAdID},
        {"menu banner", &ADUtil::bannerMenuAdID}, {"interstitial", &ADUtil::interstitialAdID},
        {"app open", &ADUtil::appOpenAdID},
    };
    QSet<QString> seen;
    for (const PlacementCase& placement : placements) {
        SCOPED_TRACE(placement.name);
        QString japanese;
        QString english;
        QString englishInJapan;
        {
            // Each locale has a block of its own, so it ends before the next one begins.
            ScopedLocale locale{QStringLiteral("ja_JP")};
            japanese = placement.adUnitID();
        }
        {
            ScopedLocale locale{QStringLiteral("en_US")};
            english = placement.adUnitID();
        }
        {
            // English in the region Japan tells the two parts of a locale apart: a choice made by
            // region would give the Japanese unit here.
            ScopedLocale locale{QStringLiteral("en_JP")};
            englishInJapan = placement.adUnitID();
        }
        EXPECT_NE(japanese, english);
        EXPECT_EQ(englishInJapan, english) << "the language decides, not the region";
        for (const QString& unit : {japanese, english}) {
            EXPECT_EQ(unit.size(), 38);
            EXPECT_TRUE(MobileAds::isValidAdUnitID(unit)) << unit.toStdString();
            seen.insert(unit);
        }
    }
    // Five placements times two languages. A unit used twice would enter the set once and make it
    // smaller.
    EXPECT_EQ(seen.size(), 10) << "every unit is a placement of its own";
}

// The start count is exact because SetUp has reset the service, so a second start within setup()
// would be noticed.
TEST_F(ADUtilTest, SetupStartsTheServiceQuiet)
{
    ADUtil::setup();
    EXPECT_DOUBLE_EQ(MobileAds::shared().applicationVolume(), 0.1);
    EXPECT_TRUE(MobileAds::shared().applicationMuted());
    EXPECT_EQ(MobileAds::shared().startCount(), 1);
}

// The request itself is dropped: what counts is the side effect of creating it, which fills the
// device list of the shared configuration.
TEST_F(ADUtilTest, ARequestSetsTheFiveTestDevicesOnTheSharedConfiguration)
{
    EXPECT_TRUE(MobileAds::shared().requestConfiguration().testDeviceIdentifiers.isEmpty());
    ADUtil::createAdRequest();
    const QStringList devices = MobileAds::shared().requestConfiguration().testDeviceIdentifiers;
    EXPECT_EQ(devices, ADUtil::testDeviceIdentifiers());
    ASSERT_EQ(devices.size(), 5);
    const QRegularExpression hex32(QStringLiteral("^[0-9a-f]{32}$"));
    for (const QString& device : devices)
        EXPECT_TRUE(hex32.match(device).hasMatch()) << device.toStdString();
}

// Eligibility does not depend on consent, but asking has a side effect once consent is obtained.
// An answer of false also counts as obtained, and true is handed on for it. The first ask passes
// nothing on and the two later ones pass on one call each, so the result is not remembered between
// asks.
TEST_F(ADUtilTest, AdsAreAlwaysEligibleAndObtainedConsentIsPassedOnAtEveryAsk)
{
    EXPECT_TRUE(ADUtil::shouldShowAd());
    EXPECT_TRUE(MediationPrivacySettings::calls().empty()) << "no consent, nothing passed on";

    ConsentInformation::shared().recordAnswer(false);
    EXPECT_TRUE(ADUtil::shouldShowAd());
    EXPECT_TRUE(ADUtil::shouldShowAd());
    ASSERT_EQ(MediationPrivacySettings::calls().size(), 2u);
    for (const MediationPrivacySettings::Call& call : MediationPrivacySettings::calls()) {
        EXPECT_EQ(call.network, ADUtil::userConsentNetwork());
        EXPECT_EQ(call.setting, QStringLiteral("hasUserConsent"));
        EXPECT_EQ(call.values, QVariantList{true});
    }
}

} // namespace
