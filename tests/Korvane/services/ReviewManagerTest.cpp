/*
 * Checks when ReviewManager agrees to ask for a review, and how BundleVersion stores the build
 * that the decision compares with. The inputs are all stored state: the build the banner was last
 * closed for, the launch count and the date of the last rating. A decision can also write, since a
 * banner closed for the running build puts the launch count back to 0. Each test works in a
 * temporary home and ends by dropping the build it forced.
 */
#include "Korvane/services/ReviewManager.h"

#include "Korvane/services/ADUtil.h"
#include "Korvane/services/BundleVersion.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// 240 × 86,400 seconds.
constexpr qint64 kBannerInterval = 20'736'000; // 240 days
const Date kNow = localDate(2025, 3, 14, 9, 30);

// One row of the decision table: the state before the call, the two limits passed to it, and both
// results, the answer and the launch count left behind.
struct ReviewCase {
    const char* name;
    std::optional<QString> build;
    // Fills the defaults of the case's own home before the launch count is set.
    std::function<void(UserDefaults&)> stored;
    qint64 launchCount;
    qint64 minimumLaunchCount;
    qint64 minimumInterval;
    bool answer;
    qint64 launchCountAfter;
};

void shownVersion(UserDefaults& defaults, const QString& version)
{
    defaults.setString(ReviewManager::reviewViewShownVersionKey(), version);
}

// The default "99" differs from the build "100" used in the table, so the closed banner does not
// decide and the rating date does. Negative seconds put the rating in the future.
std::function<void(UserDefaults&)> ratedSecondsAgo(double seconds, const QString& shown = QStringLiteral("99"))
{
    // Both values are captured by copy, because the function is called long after this one has
    // returned.
    return [seconds, shown](UserDefaults& defaults) {
        shownVersion(defaults, shown);
        defaults.setDate(ReviewManager::lastReviewDateKey(), kNow.addingTimeInterval(-seconds));
    };
}

TEST(ReviewManagerTest, TheDecisionFollowsTheShownBuildTheLaunchesAndTheLastRating)
{
    const auto nothing = [](UserDefaults&) {};
    const QString build = QStringLiteral("100");
    // The interval rows fit whole elapsed seconds that must exceed the interval. With interval 0,
    // 0.9 s counts as 0 and is refused, while 1 s passes; 20,736,000 s is refused and 20,736,001 s
    // passes. The launch count needs only to reach its minimum: 49 of 50 fails, 50 passes.
    const std::vector<ReviewCase> cases{
        {"banner closed for this build", build, [](UserDefaults& d) { shownVersion(d, QStringLiteral("100")); }, 120,
         100, 0, false, 0},
        {"no build and nothing stored count as equal", std::nullopt, nothing, 120, 50, kBannerInterval, false, 0},
        {"banner closed for an older build", build, [](UserDefaults& d) { shownVersion(d, QStringLiteral("99")); }, 120,
         100, 0, true, 120},
        {"a stored number is read as its text", build,
         [](UserDefaults& d) { d.setInteger(ReviewManager::reviewViewShownVersionKey(), 100); }, 120, 100, 0, false, 0},
        {"a stored flag is no version", build,
         [](UserDefaults& d) { d.setBool(ReviewManager::reviewViewShownVersionKey(), true); }, 120, 100, 0, true, 120},
        {"fresh install below the minimum: no reset", build, nothing, 49, 50, kBannerInterval, false, 49},
        {"at the minimum, never rated", build, nothing, 50, 50, kBannerInterval, true, 50},
        {"a rating date of another type is none", build,
         [](UserDefaults& d) { d.setString(ReviewManager::lastReviewDateKey(), QStringLiteral("yesterday")); }, 50, 50,
         kBannerInterval, true, 50},
        {"interval 0, rated 0.9 s ago", build, ratedSecondsAgo(0.9), 100, 100, 0, false, 100},
        {"interval 0, rated 1 s ago", build, ratedSecondsAgo(1), 100, 100, 0, true, 100},
        {"exactly 240 days after the rating", build, ratedSecondsAgo(kBannerInterval), 50, 50, kBannerInterval, false,
         50},
        {"240 days and one second after it", build, ratedSecondsAgo(kBannerInterval + 1), 50, 50, kBannerInterval, true,
         50},
        {"a rating in the future", build, ratedSecondsAgo(-30), 50, 50, 0, false, 50},
    };
    for (const ReviewCase& c : cases) {
        // The home is made anew in each round and before the defaults are asked for, so nothing
        // stored by one case reaches the next.
        TemporaryHome home;
        ScopedNow now{kNow};
        BundleVersion::setBuildForTesting(c.build);
        UserDefaults& defaults = UserDefaults::standardUserDefaults();
        c.stored(defaults);
        defaults.setInteger(ADUtil::launchCountKey(), c.launchCount);

        EXPECT_EQ(ReviewManager::shared().shouldRequestReview(c.minimumLaunchCount, c.minimumInterval), c.answer)
            << c.name;
        // Read after the decision, which is what may have reset it.
        EXPECT_EQ(defaults.integerForKey(ADUtil::launchCountKey()), c.launchCountAfter) << c.name;
        // The forced build does not belong to the home and would outlast it. The checks above are
        // EXPECTs, so a failed one still gets here.
        BundleVersion::resetBuildForTesting();
    }
}

TEST(ReviewManagerTest, ANewBuildEndsTheResetsOfTheClosedBanner)
{
    TemporaryHome home;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    BundleVersion::setBuildForTesting(QStringLiteral("100"));
    // Marks the banner as closed for build 100, the build that is running.
    BundleVersion::storeBuildUnderKey(ReviewManager::reviewViewShownVersionKey());
    defaults.setInteger(ADUtil::launchCountKey(), 200);
    EXPECT_FALSE(ReviewManager::shared().shouldRequestReview(100, 0));
    // The count is raised again after the first refusal, to show that the reset happens at each
    // decision and not just once.
    defaults.setInteger(ADUtil::launchCountKey(), 120);
    EXPECT_FALSE(ReviewManager::shared().shouldRequestReview(100, 0));
    EXPECT_EQ(defaults.integerForKey(ADUtil::launchCountKey()), 0);

    // The stored version stays at 100, so build 101 no longer equals it. The count of 100 meets
    // the minimum of 100 and no rating is stored, which leaves nothing to refuse the request.
    BundleVersion::setBuildForTesting(QStringLiteral("101"));
    defaults.setInteger(ADUtil::launchCountKey(), 100);
    EXPECT_TRUE(ReviewManager::shared().shouldRequestReview(100, 0));
    BundleVersion::resetBuildForTesting();
}

TEST(BundleVersionTest, TheBuildIsStoredOrItsKeyRemoved)
{
    TemporaryHome home;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    EXPECT_EQ(BundleVersion::build(), QStringLiteral("100")) << "the project's version 1.0.0 stamps build 100";
    EXPECT_EQ(BundleVersion::shortVersion(), QStringLiteral("1.0.0"));
    BundleVersion::storeBuildUnderKey(QStringLiteral("QFWhatNewShowVersion"));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("QFWhatNewShowVersion")), QStringLiteral("100"));

    // The key still holds "100" from above; storing without a build has to take it away, not leave
    // the old value.
    BundleVersion::setBuildForTesting(std::nullopt);
    BundleVersion::storeBuildUnderKey(QStringLiteral("QFWhatNewShowVersion"));
    EXPECT_FALSE(defaults.hasKey(QStringLiteral("QFWhatNewShowVersion")));
    BundleVersion::resetBuildForTesting();
}

} // namespace
