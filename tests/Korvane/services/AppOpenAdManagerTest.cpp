/*
 * Drives the app open ad manager through its whole cycle: load, show, dismissal or failure, and
 * the next load. The clock is fixed so that the age of an ad is exact, and the ad service is
 * scripted and records loads and presentations. Loading and the appearance of the ad finish
 * through the event queue, so tests wait with settle() before they look at the outcome. The launch
 * counters are set so that app open ads are allowed, and the log lines show which branch the
 * manager took.
 */
#include "Korvane/services/AppOpenAdManager.h"
#include "Korvane/services/ADUtil.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AppOpenAd.h"
#include "platform/services/FullScreenAdViewController.h"
#include "platform/services/MobileAds.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ViewAnimation.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The moment at which ads are loaded; other times in these tests are offsets from it.
const Date kLoadedAt = Date::fromTimeIntervalSince1970(1'700'000'000);

// Counts how often the manager reports the end of a cycle and remembers which manager did so.
class RecordingManagerDelegate : public QObject, public AppOpenAdManagerDelegate {
public:
    void appOpenAdFinished(AppOpenAdManager& manager) override
    {
        ++finished;
        lastManager = &manager;
    }
    int finished = 0;
    AppOpenAdManager* lastManager = nullptr;
};

class AppOpenAdManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ViewAnimation::setAnimationsEnabled(false);
        MobileAds::shared().reset();
        Clock::setFixedNow(kLoadedAt);
        // Puts both counters at the threshold. They are equal, as without a reset, so it is the
        // total that allows the ad.
        UserDefaults::standardUserDefaults().setInteger(ADUtil::totalLaunchCountKey(), ADUtil::AppOpenAdLaunchCount);
        UserDefaults::standardUserDefaults().setInteger(ADUtil::launchCountKey(), ADUtil::AppOpenAdLaunchCount);
        manager_.setAppOpenAdManagerDelegate(&delegate_);
        window_ = showWindow(std::make_unique<ViewController>());
    }
    void TearDown() override
    {
        window_.reset();
        // Ends the fixed time, which would otherwise carry over into later tests.
        Clock::setFixedNow(std::nullopt);
        MobileAds::shared().reset();
    }

    // loadAd() sets the loading flag at once, so waiting for it to clear covers success and
    // failure alike. Callers check appOpenAd() to learn which it was.
    void loadAndWait()
    {
        manager_.loadAd();
        ASSERT_TRUE(settle([this] { return !manager_.isLoadingAd(); }));
    }
    // Searches the presented controllers for an ad and returns null when there is none, so it also
    // serves to wait for an ad to close.
    static FullScreenAdViewController* shownAd()
    {
        for (ViewController* shown : Presenter::shared().presentedViewControllers()) {
            if (auto* ad = dynamic_cast<FullScreenAdViewController*>(shown))
                return ad;
        }
        return nullptr;
    }
    ViewController* root() const { return window_->rootViewController(); }
    static std::size_t loads() { return MobileAds::shared().loads().size(); }

    TemporaryHome home_;
    LogCapture log_;
    // Declared before the manager and so destroyed after it: the manager is given a plain pointer
    // to this delegate.
    RecordingManagerDelegate delegate_;
    AppOpenAdManager manager_;
    std::unique_ptr<Window> window_;
};

// The limit of 14400 seconds is 4 x 60 x 60, four hours.
TEST_F(AppOpenAdManagerTest, ALoadKeepsTheAdWithItsTimeAndPlainRequest)
{
    EXPECT_EQ(manager_.timeoutInterval(), 14400);
    loadAndWait();
    ASSERT_NE(manager_.appOpenAd(), nullptr);
    // The manager has to be the ad's own delegate, since dismissal and failure to present reach it
    // that way.
    EXPECT_EQ(manager_.appOpenAd()->fullScreenContentDelegate(), &manager_);
    EXPECT_EQ(manager_.loadTime(), std::optional<Date>(kLoadedAt));
    ASSERT_EQ(loads(), 1u);
    EXPECT_EQ(MobileAds::shared().loads().front().format, AdFormat::AppOpen);
    EXPECT_EQ(MobileAds::shared().loads().front().adUnitID, ADUtil::appOpenAdID());
    // Empty shows that the load did not go through ADUtil::createAdRequest(), which would have put
    // five devices on the shared configuration.
    EXPECT_TRUE(MobileAds::shared().loads().front().testDeviceIdentifiers.isEmpty());
    EXPECT_EQ(log_.lines(),
              (QStringList{QStringLiteral("Start loading app open ad."),
                           QStringLiteral("App open ad loaded successfully.")}));
}

// Two reasons to ignore a load are checked in turn: one is already running, or the ad in hand is
// still fresh. At 14399 seconds the ad is one second short of the limit, so no third request gets
// through either.
TEST_F(AppOpenAdManagerTest, ALoadWhileLoadingOrHoldingAFreshAdIsIgnored)
{
    manager_.loadAd();
    manager_.loadAd();
    EXPECT_TRUE(manager_.isLoadingAd());
    ASSERT_TRUE(settle([this] { return !manager_.isLoadingAd(); }));
    EXPECT_EQ(loads(), 1u);
    EXPECT_EQ(log_.lines().count(QStringLiteral("Start loading app open ad.")), 1);

    Clock::setFixedNow(kLoadedAt.addingTimeInterval(14399));
    manager_.loadAd();
    EXPECT_FALSE(manager_.isLoadingAd());
    EXPECT_EQ(loads(), 1u);
}

// The first ad has to reach 14400 seconds before the second load, because a fresh one would make
// the manager ignore the call and the scripted failure would never be used. The failed load must
// then leave neither the old ad nor its time behind.
TEST_F(AppOpenAdManagerTest, AFailedLoadLeavesNoAdAndSaysWhy)
{
    loadAndWait();
    Clock::setFixedNow(kLoadedAt.addingTimeInterval(14400));
    MobileAds::shared().scriptLoadFailure(AdFormat::AppOpen, QStringLiteral("No fill"));
    loadAndWait();
    EXPECT_EQ(manager_.appOpenAd(), nullptr);
    EXPECT_EQ(manager_.loadTime(), std::nullopt);
    EXPECT_EQ(log_.lines().last(), QStringLiteral("App open ad failed to load with error: No fill."));
}

// The age is in seconds since the load, and the flag says whether an ad of that age may still be
// shown.
struct FreshnessCase {
    const char* name;
    double age;
    bool shown;
};

// The limit itself is already too old: 14400 is refused while 14399.999 is accepted, which also
// shows that the age is not rounded to whole seconds.
TEST_F(AppOpenAdManagerTest, AnAdIsShownOnlyWhileYoungerThanFourHours)
{
    const std::vector<FreshnessCase> cases{
        {"just loaded", 0, true},
        {"a second before the limit", 14399, true},
        {"a moment before the limit", 14399.999, true},
        {"exactly four hours", 14400, false},
        {"a day", 86400, false},
    };
    for (const FreshnessCase& test : cases) {
        SCOPED_TRACE(test.name);
        // The recorded loads and presentations have to start from zero for each row, as the counts
        // below are exact.
        MobileAds::shared().reset();
        AppOpenAdManager manager;
        RecordingManagerDelegate delegate;
        manager.setAppOpenAdManagerDelegate(&delegate);
        Clock::setFixedNow(kLoadedAt);
        manager.loadAd();
        ASSERT_TRUE(settle([&] { return manager.appOpenAd() != nullptr; }));
        const AppOpenAd* held = manager.appOpenAd();
        Clock::setFixedNow(kLoadedAt.addingTimeInterval(test.age));
        // Opened only after the load, so that it holds just the lines of the show request.
        LogCapture log;

        manager.showAdIfAvailable(root());
        EXPECT_EQ(manager.isShowingAd(), test.shown);
        EXPECT_EQ(MobileAds::shared().presentations().size(), test.shown ? 1u : 0u);
        if (test.shown) {
            EXPECT_EQ(log.lines(),
                      (QStringList{QStringLiteral("App open ad will be displayed."),
                                   QStringLiteral("App open ad is will be presented.")}));
            // The ad is still on screen, so the cycle has not ended and the delegate must not have
            // been told.
            EXPECT_EQ(delegate.finished, 0);
            ASSERT_TRUE(settle([] { return shownAd() != nullptr; }));
            shownAd()->closeButton()->click();
            // Closing the ad starts another load. Waiting for both leaves nothing pending when
            // this row's manager is destroyed.
            ASSERT_TRUE(settle([&] { return shownAd() == nullptr && !manager.isLoadingAd(); }));
            continue;
        }
        EXPECT_EQ(log.lines(),
                  (QStringList{QStringLiteral("App open ad is not ready yet."),
                               QStringLiteral("Start loading app open ad.")}));
        // With no ad to show, the delegate is told straight away, so whoever waits for the end of
        // the cycle can go on without the ad.
        EXPECT_EQ(delegate.finished, 1);
        EXPECT_EQ(loads(), 2u) << "the stale ad is replaced by a new load";
        ASSERT_TRUE(settle([&] { return !manager.isLoadingAd(); }));
        EXPECT_NE(manager.appOpenAd(), held);
        // The time belongs to the new load: the moved clock, not the original moment.
        EXPECT_EQ(manager.loadTime(), std::optional<Date>(kLoadedAt.addingTimeInterval(test.age)));
    }
}

// The second request must not end the cycle of the ad on screen: nothing more is presented, the
// delegate stays untold and no load begins.
TEST_F(AppOpenAdManagerTest, AShowRequestWhileShowingOnlySaysSo)
{
    loadAndWait();
    manager_.showAdIfAvailable(root());
    ASSERT_TRUE(settle([] { return shownAd() != nullptr; }));
    const QStringList before = log_.lines();

    manager_.showAdIfAvailable(root());
    EXPECT_EQ(log_.lines(), before + QStringList{QStringLiteral("App open ad is already showing.")});
    EXPECT_EQ(MobileAds::shared().presentations().size(), 1u);
    EXPECT_EQ(delegate_.finished, 0);
    EXPECT_EQ(loads(), 1u);
}

// Nobody calls loadAd() a second time here: the second load comes from the dismissal, and the last
// wait sees its ad arrive.
TEST_F(AppOpenAdManagerTest, ADismissalEndsTheCycleAndStartsTheNextLoad)
{
    loadAndWait();
    manager_.showAdIfAvailable(root());
    ASSERT_TRUE(settle([] { return shownAd() != nullptr; }));
    shownAd()->closeButton()->click();
    ASSERT_TRUE(settle([this] { return delegate_.finished == 1; }));
    EXPECT_EQ(delegate_.lastManager, &manager_);
    EXPECT_FALSE(manager_.isShowingAd());
    EXPECT_EQ(shownAd(), nullptr);
    EXPECT_EQ(loads(), 2u);
    EXPECT_TRUE(log_.contains(QStringLiteral("App open ad was dismissed.")));
    ASSERT_TRUE(settle([this] { return manager_.appOpenAd() != nullptr; }));
}

// The failure is reported within the call to show, so the checks follow without waiting. The ad
// that failed is dropped and not tried again, and its replacement is already loading.
TEST_F(AppOpenAdManagerTest, AFailureToPresentEndsTheCycleAndStartsTheNextLoad)
{
    loadAndWait();
    MobileAds::shared().scriptPresentationFailure(QStringLiteral("Internal error"));
    manager_.showAdIfAvailable(root());
    EXPECT_EQ(delegate_.finished, 1);
    EXPECT_FALSE(manager_.isShowingAd());
    EXPECT_EQ(manager_.appOpenAd(), nullptr);
    EXPECT_TRUE(manager_.isLoadingAd());
    EXPECT_TRUE(log_.contains(QStringLiteral("App open ad failed to present with error: Internal error.")));
    // Lets everything queued run, to show that no ad appears late.
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(shownAd(), nullptr);
}

// A fresh ad is in hand, so only the launch rule can hold it back: both counters are 14, equal and
// one below the threshold. The delegate is not told either, unlike when the ad is stale.
TEST_F(AppOpenAdManagerTest, BeforeTheFifteenthLaunchAShowRequestDoesNothing)
{
    UserDefaults::standardUserDefaults().setInteger(ADUtil::totalLaunchCountKey(), 14);
    UserDefaults::standardUserDefaults().setInteger(ADUtil::launchCountKey(), 14);
    loadAndWait();
    const QStringList before = log_.lines();
    manager_.showAdIfAvailable(root());
    EXPECT_EQ(log_.lines(), before);
    EXPECT_EQ(delegate_.finished, 0);
    EXPECT_FALSE(manager_.isShowingAd());
    EXPECT_EQ(loads(), 1u);
}

} // namespace
