/*
 * Exercises the ad service without a network: banner sizes, loading, presenting full-screen ads,
 * and banners that load themselves. Failures are scripted on the shared MobileAds object, which
 * also records loads and presentations for the tests to count. Because that object is shared by
 * the whole process, the fixture resets it before and after each test. Load results arrive later
 * on the main queue, so a test starts a load, waits for its callback and then compares; recording
 * delegates keep the order in which an ad or banner reported.
 */
#include "platform/services/AdSize.h"
#include "platform/services/AppOpenAd.h"
#include "platform/services/BannerView.h"
#include "platform/services/FullScreenAdViewController.h"
#include "platform/services/InterstitialAd.h"
#include "platform/services/MobileAds.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ViewAnimation.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestCaseName.h"
#include "tests/support/TestEnvironment.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The accepted form is a fixed prefix of 11 characters, 16 digits, a slash and 10 digits, which
// makes the 38 characters checked further down.
const QString kValidUnit = QStringLiteral("tst-ad-pub-1234567890123456/1234567890");

// A width too narrow for a banner expects zero for both results, not just for the height.
struct AdaptiveHeightCase {
    double width;
    double expectedWidth;
    double expectedHeight;
};

class AdaptiveBannerSizeTest : public ::testing::TestWithParam<AdaptiveHeightCase> {};

// The width is cut to whole points, 15 percent of it is rounded, and the result is held between 50
// and 90. A width of 500 gives 75 unchanged, while 32 gives 4.8 and is raised to 50. Below 32
// there is no banner, and the size must call itself invalid.
TEST_P(AdaptiveBannerSizeTest, HeightIsFifteenPercentOfTheWholeWidthBetween50And90)
{
    const AdSize size = AdSize::currentOrientationAnchoredAdaptiveBanner(GetParam().width);
    EXPECT_EQ(size.width, GetParam().expectedWidth);
    EXPECT_EQ(size.height, GetParam().expectedHeight);
    EXPECT_EQ(size.isValid(), GetParam().expectedHeight > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, AdaptiveBannerSizeTest,
    ::testing::Values(AdaptiveHeightCase{390, 390, 59},                                   // 58.5 rounds up
                      AdaptiveHeightCase{390.9, 390, 59},                                 // whole points only
                      AdaptiveHeightCase{500, 500, 75}, AdaptiveHeightCase{320, 320, 50}, // 48 is below the floor
                      AdaptiveHeightCase{32, 32, 50}, AdaptiveHeightCase{800, 800, 90},   // 120 is above the ceiling
                      AdaptiveHeightCase{31.9, 0, 0},                                     // too narrow for a banner
                      AdaptiveHeightCase{0, 0, 0}),
    [](const auto& info) { return testCaseName("Width" + QString::number(info.param.width).toStdString()); });

// Records what a full-screen ad tells its delegate.
class RecordingContentDelegate : public FullScreenContentDelegate {
public:
    void adWillPresentFullScreenContent(FullScreenAd&) override { events << QStringLiteral("willPresent"); }
    void adDidDismissFullScreenContent(FullScreenAd&) override { events << QStringLiteral("didDismiss"); }
    // The reason is stored behind a prefix in the same list as the other events, so one comparison
    // checks both the order and the message.
    void adDidFailToPresentFullScreenContentWithError(FullScreenAd&, const ServiceError& error) override
    {
        events << QStringLiteral("failed: ") + error.localizedDescription;
    }
    QStringList events;
};

class AdsServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ViewAnimation::setAnimationsEnabled(false);
        // Drops records, scripted failures and settings that an earlier test in this process may
        // have left behind.
        MobileAds::shared().reset();
    }
    void TearDown() override { MobileAds::shared().reset(); }

    // Turns a load with a callback into a plain call for any ad type with the same load function.
    // It waits until the callback has run, since the callback writes to local variables. A failed
    // load gives null and its error is dropped.
    template <class Ad>
    std::shared_ptr<Ad> loaded(const QString& unit = kValidUnit)
    {
        std::shared_ptr<Ad> result;
        bool finished = false;
        Ad::loadWithAdUnitID(unit, AdRequest{}, [&](std::shared_ptr<Ad> ad, std::optional<ServiceError>) {
            result = std::move(ad);
            finished = true;
        });
        EXPECT_TRUE(settle([&] { return finished; }));
        return result;
    }

    // Searches the presented screens by type, because other screens may be presented too. Null
    // means that no full-screen ad is on show.
    static FullScreenAdViewController* shownAd()
    {
        for (ViewController* shown : Presenter::shared().presentedViewControllers()) {
            if (auto* ad = dynamic_cast<FullScreenAdViewController*>(shown))
                return ad;
        }
        return nullptr;
    }
};

TEST_F(AdsServiceTest, LoadsFinishOnTheMainQueueAndAreRecordedWithTheTestDevicesOfTheirTime)
{
    MobileAds::shared().requestConfiguration().testDeviceIdentifiers = {QStringLiteral("device-a")};
    bool finished = false;
    InterstitialAd::loadWithAdUnitID(kValidUnit, AdRequest{},
                                     [&](std::shared_ptr<InterstitialAd> ad, std::optional<ServiceError> error) {
                                         finished = true;
                                         ASSERT_TRUE(ad);
                                         EXPECT_FALSE(error);
                                         EXPECT_EQ(ad->adUnitID(), kValidUnit);
                                         EXPECT_EQ(ad->format(), AdFormat::Interstitial);
                                     });
    // The callback must not run inside the load call, so a caller can finish its own setup before
    // the result arrives.
    EXPECT_FALSE(finished) << "a load finished inside the call";
    // The list is emptied while the load is still pending. The record must nevertheless hold
    // "device-a", which proves that the setting was taken when the load was started.
    MobileAds::shared().requestConfiguration().testDeviceIdentifiers.clear();
    ASSERT_TRUE(settle([&] { return finished; }));

    ASSERT_EQ(MobileAds::shared().loads().size(), 1u);
    const MobileAds::LoadRecord& load = MobileAds::shared().loads().front();
    EXPECT_EQ(load.format, AdFormat::Interstitial);
    EXPECT_EQ(load.adUnitID, kValidUnit);
    EXPECT_EQ(load.testDeviceIdentifiers, QStringList{QStringLiteral("device-a")});
}

// Scripted failures wait in a queue for their own format. The interstitial goes first and still
// gets an ad; the three app-open loads then get "No fill", "Timeout" and, with the queue used up,
// an ad.
TEST_F(AdsServiceTest, ScriptedLoadFailuresHitTheirFormatOnceAndInOrder)
{
    MobileAds::shared().scriptLoadFailure(AdFormat::AppOpen, QStringLiteral("No fill"));
    MobileAds::shared().scriptLoadFailure(AdFormat::AppOpen, QStringLiteral("Timeout"));
    QStringList outcomes;
    // The ad parameter is generic, so one callback serves both ad types and their results land in
    // a single list.
    const auto record = [&outcomes](auto ad, std::optional<ServiceError> error) {
        outcomes << (error ? error->localizedDescription : ad ? QStringLiteral("ad") : QStringLiteral("nothing"));
    };
    InterstitialAd::loadWithAdUnitID(kValidUnit, AdRequest{}, record);
    AppOpenAd::loadWithAdUnitID(kValidUnit, AdRequest{}, record);
    AppOpenAd::loadWithAdUnitID(kValidUnit, AdRequest{}, record);
    AppOpenAd::loadWithAdUnitID(kValidUnit, AdRequest{}, record);
    ASSERT_TRUE(settle([&] { return outcomes.size() == 4; }));
    EXPECT_EQ(outcomes,
              (QStringList{QStringLiteral("ad"), QStringLiteral("No fill"), QStringLiteral("Timeout"),
                           QStringLiteral("ad")}));
}

TEST_F(AdsServiceTest, AnAdUnitIdentifierOfAnotherFormFailsToLoad)
{
    // Each identifier breaks the form in one way: 15 digits, a dash for the slash, a letter at the
    // end, a trailing line break, an Arabic-Indic digit, another prefix, or nothing at all. The
    // line break and the foreign digit would pass a loose pattern whose end mark allows a final
    // line break or whose digit class takes Unicode digits.
    for (const QString& unit : {QStringLiteral("tst-ad-pub-123456789012345/1234567890"),
                                QStringLiteral("tst-ad-pub-1234567890123456-1234567890"),
                                QStringLiteral("tst-ad-pub-1234567890123456/123456789x"),
                                QStringLiteral("tst-ad-pub-1234567890123456/1234567890\n"),
                                QStringLiteral("tst-ad-pub-1234567890123456/123456789\u0669"),
                                QStringLiteral("xst-ad-pub-1234567890123456/1234567890"), QString()}) {
        std::optional<ServiceError> failure;
        AppOpenAd::loadWithAdUnitID(unit, AdRequest{},
                                    [&](std::shared_ptr<AppOpenAd> ad, std::optional<ServiceError> error) {
                                        EXPECT_FALSE(ad);
                                        failure = error;
                                    });
        ASSERT_TRUE(settle([&] { return failure.has_value(); })) << unit.toStdString();
        EXPECT_TRUE(failure->localizedDescription.contains(QStringLiteral("Invalid ad unit")));
    }
    // The well-formed identifier is checked as well, so a validator that refuses everything would
    // not pass.
    EXPECT_TRUE(MobileAds::isValidAdUnitID(kValidUnit));
    EXPECT_EQ(kValidUnit.size(), 38);
}

TEST_F(AdsServiceTest, AFullScreenAdPresentsOnceAndReportsTheSecondPresentAsAFailure)
{
    auto window = showWindow(std::make_unique<ViewController>());
    ViewController* root = window->rootViewController();
    std::shared_ptr<InterstitialAd> ad = loaded<InterstitialAd>();
    ASSERT_TRUE(ad);
    RecordingContentDelegate delegate;
    ad->setFullScreenContentDelegate(&delegate);

    ad->presentFromRootViewController(root);
    // The second request comes straight after the first, before the queue has run, so the ad must
    // already count as presented by then.
    ad->presentFromRootViewController(root);
    ASSERT_TRUE(settle([] { return shownAd() != nullptr; }));
    EXPECT_EQ(
        delegate.events,
        (QStringList{QStringLiteral("willPresent"), QStringLiteral("failed: The ad has already been presented.")}));
    // The refused request leaves no record: two were made, one is counted.
    EXPECT_EQ(MobileAds::shared().presentations().size(), 1u);
    EXPECT_EQ(shownAd()->format(), AdFormat::Interstitial);
    EXPECT_EQ(shownAd()->view()->size(), window->size()) << "the ad covers the whole window";

    shownAd()->closeButton()->click();
    // A double click on the close button. The line needs the ad to be still presented after the
    // first click, and the second click must not cause a second dismissal report.
    shownAd()->closeButton()->click();
    ASSERT_TRUE(settle([] { return shownAd() == nullptr; }));
    // Lets any late report arrive before the dismissals are counted.
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(delegate.events.count(QStringLiteral("didDismiss")), 1);
    EXPECT_EQ(delegate.events.last(), QStringLiteral("didDismiss"));
}

TEST_F(AdsServiceTest, AnAdThatCannotPresentShowsNothingAndSaysWhy)
{
    auto window = showWindow(std::make_unique<ViewController>());
    // The presenting screen is given by a function, so it is looked up when the case runs. An
    // empty scripted text means that the failure has to come from the missing screen alone.
    struct Case {
        const char* name;
        std::function<ViewController*()> presenter;
        QString scripted;
        QString expected;
    };
    const std::vector<Case> cases{
        {"scripted failure", [&] { return window->rootViewController(); }, QStringLiteral("Internal error"),
         QStringLiteral("failed: Internal error")},
        {"no screen to present from", [] { return nullptr; }, QString(),
         QStringLiteral("failed: There is no window to present the ad in.")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        if (!test.scripted.isEmpty())
            MobileAds::shared().scriptPresentationFailure(test.scripted);
        std::shared_ptr<AppOpenAd> ad = loaded<AppOpenAd>();
        RecordingContentDelegate delegate;
        ad->setFullScreenContentDelegate(&delegate);
        ad->presentFromRootViewController(test.presenter());
        // An ad that appeared late would show up after this drain, so the checks below cover more
        // than the moment of the call.
        DispatchQueue::main().runUntilIdle();
        EXPECT_EQ(delegate.events, QStringList{test.expected});
        EXPECT_EQ(shownAd(), nullptr);
        EXPECT_TRUE(MobileAds::shared().presentations().empty());
    }
}

// The delegate lets go of the test's only pointer to the ad while the ad's own present call is
// still running. The ad therefore has to stay alive until that call is done with it.
TEST_F(AdsServiceTest, ADelegateThatDropsTheAdInsideItsCallbackIsSafe)
{
    auto window = showWindow(std::make_unique<ViewController>());
    std::shared_ptr<AppOpenAd> ad = loaded<AppOpenAd>();
    class DroppingDelegate : public FullScreenContentDelegate {
    public:
        explicit DroppingDelegate(std::shared_ptr<AppOpenAd>& held) : held_(held) {}
        void adDidFailToPresentFullScreenContentWithError(FullScreenAd&, const ServiceError&) override
        {
            held_.reset();
        }

    private:
        // A reference to the test's own pointer, not a copy: a copy would keep the ad alive and
        // the case would test nothing.
        std::shared_ptr<AppOpenAd>& held_;
    } delegate(ad);
    ad->setFullScreenContentDelegate(&delegate);
    MobileAds::shared().scriptPresentationFailure(QStringLiteral("Internal error"));
    ad->presentFromRootViewController(window->rootViewController());
    // There is no wait before this check, so the failure must have been reported inside the
    // present call.
    EXPECT_FALSE(ad);
}

class RecordingBannerDelegate : public BannerViewDelegate {
public:
    void bannerViewDidReceiveAd(BannerView&) override { events << QStringLiteral("received"); }
    void bannerViewDidFailToReceiveAdWithError(BannerView&, const ServiceError& error) override
    {
        events << error.localizedDescription;
    }
    QStringList events;
};

// With autoload on, a banner needs both a unit and a root screen before it loads. The test gives
// it one after the other, checks that one load follows, and then makes a reload fail.
TEST_F(AdsServiceTest, ABannerLoadsItselfOnceItHasAUnitAndARootAndThenShowsTheTestMark)
{
    auto window = showWindow(std::make_unique<ViewController>());
    const AdSize size = AdSize::currentOrientationAnchoredAdaptiveBanner(Window::kWidth);
    auto* banner = new BannerView(size, window->rootViewController()->view());
    RecordingBannerDelegate delegate;
    banner->setDelegate(&delegate);
    banner->setAutoloadEnabled(true);
    banner->setAdUnitID(kValidUnit);
    // Draining the queue gives a load started too early the chance to show itself before the
    // record is found empty.
    DispatchQueue::main().runUntilIdle();
    EXPECT_TRUE(MobileAds::shared().loads().empty()) << "loaded without a root screen";

    banner->setRootViewController(window->rootViewController());
    // Setting the same root again must not start another load; the single record below depends on
    // it.
    banner->setRootViewController(window->rootViewController());
    ASSERT_TRUE(settle([&] { return !delegate.events.isEmpty(); }));
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(delegate.events, QStringList{QStringLiteral("received")});
    ASSERT_EQ(MobileAds::shared().loads().size(), 1u);
    EXPECT_EQ(MobileAds::shared().loads().front().format, AdFormat::Banner);
    EXPECT_EQ(banner->frame(), QRectF(0, 0, 390, 59));
    banner->show();
    const QImage image = banner->grab().toImage();
    // The height of 59 is halved to 29.5 and rounds to row 30, in the middle of the banner. Column
    // 2 still shows the ground, and column 12 already lies on the mark.
    EXPECT_EQ(image.pixelColor(2, qRound(size.height / 2)), QColor(0xf1, 0xf3, 0xf4)) << "the placeholder's ground";
    EXPECT_EQ(image.pixelColor(12, qRound(size.height / 2)), QColor(0xfb, 0xbc, 0x04)) << "the test-ad mark";

    MobileAds::shared().scriptLoadFailure(AdFormat::Banner, QStringLiteral("No fill"));
    // An explicit request loads again although an ad is already shown, and it takes the failure
    // scripted just above.
    banner->loadRequest(AdRequest{});
    ASSERT_TRUE(settle([&] { return delegate.events.size() == 2; }));
    EXPECT_EQ(delegate.events.last(), QStringLiteral("No fill"));
    EXPECT_TRUE(banner->hasAd()) << "a failed reload keeps the ad shown";
}

TEST_F(AdsServiceTest, ABannerWithoutAnAdShowsNothing)
{
    BannerView banner(AdSize::currentOrientationAnchoredAdaptiveBanner(Window::kWidth));
    MobileAds::shared().scriptLoadFailure(AdFormat::Banner, QStringLiteral("No fill"));
    banner.setAdUnitID(kValidUnit);
    banner.loadRequest(AdRequest{});
    DispatchQueue::main().runUntilIdle();
    EXPECT_FALSE(banner.hasAd());
    // Rendering onto a transparent image shows what the banner itself paints; a pixel that is
    // still fully transparent afterwards means that neither an ad nor a background was drawn
    // there.
    QImage image(banner.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    banner.render(&image);
    EXPECT_EQ(image.pixelColor(20, 29).alpha(), 0);
}

TEST_F(AdsServiceTest, StartingRunsTheCompletionOnTheMainQueue)
{
    bool started = false;
    MobileAds::shared().startWithCompletionHandler([&started] { started = true; });
    EXPECT_FALSE(started);
    // The start is counted at once, while its completion still waits for the main queue.
    EXPECT_EQ(MobileAds::shared().startCount(), 1);
    ASSERT_TRUE(settle([&] { return started; }));
}

TEST_F(AdsServiceTest, TheFullScreenAdSpeaksTheUsersLanguage)
{
    ScopedLocale japanese{QStringLiteral("ja_JP")};
    // The screen is built directly, without an ad or a window, after the locale has been set.
    FullScreenAdViewController screen(AdFormat::AppOpen, kValidUnit);
    // Only the end of the title is compared, so a symbol may stand before the word.
    EXPECT_TRUE(screen.closeButton()->text().endsWith(QStringLiteral("閉じる")));
}

} // namespace
