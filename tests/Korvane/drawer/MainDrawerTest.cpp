/*
 * Drives the main drawer through a real window: opens the menu, taps entries and looks at which
 * screen ends up in the middle or on top. The fixture builds a fresh drawer on request, and a
 * subclass of the drawer counts saves and records the review count at the moment the main screen
 * changes. Transitions finish on later turns of the main queue, so tests wait for a condition
 * before they look at the result. User defaults, consent, support and review state are shared,
 * which is why the fixture sets known values first and counters are compared with an earlier
 * reading.
 */
#include "Korvane/calendar/CalendarPageViewController.h"
#include "Korvane/calendarviews/DashboardViewController.h"
#include "Korvane/calendarviews/ListCalendarViewController.h"
#include "Korvane/calendarviews/MainCalendarViewController.h"
#include "Korvane/calendarviews/ShiftTableViewController.h"
#include "Korvane/drawer/MainDrawerController.h"
#include "Korvane/editing/ShiftInputViewController.h"
#include "Korvane/onboarding/OnBoardingViewController.h"
#include "Korvane/services/ADUtil.h"
#include "Korvane/settings/SettingsViewController.h"
#include "Korvane/shell/KVNViewController.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/BannerView.h"
#include "platform/services/ConsentInformation.h"
#include "platform/services/StoreReviewController.h"
#include "platform/services/SupportService.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "tests/support/KorvaneStoreFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

// Runs the main queue until the condition holds or the limit of 10 is reached. Callers assert the
// result, so a transition that never finishes becomes a failure and not an endless wait.
bool settle(const std::function<bool()>& condition)
{
    return DispatchQueue::main().runUntil(condition, 10);
}

// Counts the store saves that the routing asks for, and still saves.
class CountingDrawer : public MainDrawerController {
public:
    using MainDrawerController::MainDrawerController;
    // Grows over the drawer's whole life. A test that expects one save per choice has to set it
    // back to zero before each one.
    int saves = 0;
    // Where the review request stood when the main screen changed.
    int reviewsAtSegue = -1;
    void showViewController(std::unique_ptr<ViewController> controller) override
    {
        // Read before the base class changes the screen. Taken afterwards, it could not tell a
        // request made ahead of the change from one made during it.
        reviewsAtSegue = StoreReviewController::requestCount();
        MainDrawerController::showViewController(std::move(controller));
    }

protected:
    void saveStore() override
    {
        // The base class still does the saving, which the test that compares the store file's
        // bytes depends on.
        ++saves;
        MainDrawerController::saveStore();
    }
};

// Gives each test a store, known defaults and a window it opens with show(). That call is left to
// the test so that locale, flags and launch count can be set before the drawer first appears.
class MainDrawerTest : public KorvaneStoreFixture {
protected:
    void SetUp() override
    {
        KorvaneStoreFixture::SetUp();
        // No consent form over the calendar.
        ConsentInformation::shared().setConsentRequiredHere(false);
        // With the introduction marked as finished it does not cover the calendar, and a launch
        // count of 0 stays under the 100 at which the calendar entry asks for a review.
        UserDefaults& defaults = UserDefaults::standardUserDefaults();
        defaults.setBool(OnBoardingViewController::OnBoardingFinishedKey, true);
        defaults.setInteger(ADUtil::launchCountKey(), 0);
    }
    void TearDown() override
    {
        // The window goes first, so the drawer and its screens are destroyed while the store
        // fixture is still set up.
        window.reset();
        ConsentInformation::shared().setConsentRequiredHere(true);
        KorvaneStoreFixture::TearDown();
    }
    void show()
    {
        // Built on the main calendar inside a navigation controller, which is the shape
        // centerRoot() expects.
        auto owned = std::make_unique<CountingDrawer>(
            std::make_unique<NavigationController>(MainCalendarViewController::viewController()));
        // Taken before ownership moves to the window, since the unique pointer is empty
        // afterwards.
        drawer = owned.get();
        window = std::make_unique<Window>();
        window->setRootViewController(std::move(owned));
        window->makeKeyAndVisible();
        // Either outcome ends the wait, because a drawer that presents the introduction may not
        // count as appeared itself. A failed ASSERT here leaves show() but not the test that
        // called it.
        ASSERT_TRUE(settle([&] { return drawer->isAppeared() || drawer->presentedViewController(); }));
    }
    // Opens the drawer with the menu button and taps the entry's row.
    void choose(const QString& identifier)
    {
        drawer->setDrawerState(DrawerState::Open, false);
        // The row is tapped on the menu's table, so the menu has to be on screen first.
        ASSERT_TRUE(settle([&] { return drawer->menuViewController()->isAppeared(); }));
        const auto& list = drawer->menuViewController()->menuList();
        const auto item = std::find_if(list.begin(), list.end(),
                                       [&](const auto& i) { return i.identifier == identifier; });
        // An identifier that is not in the menu has no row to tap and goes straight to the
        // selection method. "KVNMainMenuUnknown" takes this path; listed entries go through the
        // table as a real tap would.
        if (item == list.end())
            drawer->didSelectRowWithCellIdentifier(identifier);
        else
            drawer->menuViewController()->tableView()->tapRowAtIndexPath(
                IndexPath::forRow(int(item - list.begin()), 0));
    }
    ViewController* centerRoot() const
    {
        // The bottom of the navigation stack, not its visible top. Null means that the middle
        // holds something other than a navigation controller.
        auto* navigation = qobject_cast<NavigationController*>(drawer->centerViewController());
        return navigation ? navigation->viewControllers().front() : nullptr;
    }

    // Not owned: the window's controller tree holds the drawer, so this pointer dangles once the
    // window is reset and until the next show().
    CountingDrawer* drawer = nullptr;
    std::unique_ptr<Window> window;
};

TEST_F(MainDrawerTest, EveryChoiceClosesTheDrawerSavesOnceAndFollowsItsSegue)
{
    struct Case {
        const char* identifier;
        // The root of the main screen's navigation stack afterwards; nullptr: unchanged.
        const char* screen;
    };
    // The drawer starts on the main calendar, so that entry comes after others; placed first, it
    // would pass even if nothing changed. The unknown entry is last and must leave the settings
    // screen where it is.
    const Case cases[] = {
        {"KVNMainMenuListCalendar", typeid(ListCalendarViewController).name()},
        {"KVNMainMenuShiftInput", typeid(ShiftInputViewController).name()},
        {"KVNMainMenuDashboard", typeid(DashboardViewController).name()},
        {"KVNMainMenuCalendar", typeid(MainCalendarViewController).name()},
        {"KVNMainMenuSettings", typeid(SettingsViewController).name()},
        {"KVNMainMenuUnknown", nullptr},
    };
    show();
    for (const Case& c : cases) {
        drawer->saves = 0;
        // Compared by address, and just for the entry that must change nothing.
        ViewController* before = centerRoot();
        choose(c.identifier);
        // Waits for the state and for the openness, so that the panel has really finished moving
        // and is not merely marked as closed.
        EXPECT_TRUE(settle([&] { return drawer->drawerState() == DrawerState::Closed && drawer->openness() == 0; }))
            << c.identifier;
        EXPECT_EQ(drawer->saves, 1) << c.identifier;
        ASSERT_NE(centerRoot(), nullptr) << c.identifier << ": the main screen is a navigation stack";
        if (c.screen)
            EXPECT_EQ(typeid(*centerRoot()).name(), std::string(c.screen)) << c.identifier;
        else
            EXPECT_EQ(centerRoot(), before) << c.identifier;
        EXPECT_TRUE(settle([&] { return centerRoot()->isAppeared(); })) << c.identifier;
        // The base screens put the drawer's menu button on their bar.
        const bool baseScreen = dynamic_cast<KVNViewController*>(centerRoot()) != nullptr;
        // Screens that are not based on KVNViewController pass without a button; the others must
        // have one on the left of their bar.
        EXPECT_TRUE(!baseScreen || centerRoot()->navigationItem().leftBarButtonItem())
            << c.identifier << ": the menu button";
    }
}

TEST_F(MainDrawerTest, TheShiftTableComesOverTheMainScreenAndItsCloseButtonReturnsToIt)
{
    show();
    ViewController* before = centerRoot();
    choose("KVNMainMenuShiftTable");
    EXPECT_EQ(drawer->saves, 1);
    // The table is presented over the drawer and does not replace the middle, so the earlier
    // screen must still be the same object.
    EXPECT_EQ(centerRoot(), before);
    auto* presented = qobject_cast<NavigationController*>(drawer->presentedViewController());
    ASSERT_NE(presented, nullptr);
    // The presented controller is a navigation stack of its own, and the table is found at its
    // top.
    auto* table = qobject_cast<ShiftTableViewController*>(presented->topViewController());
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(settle([&] { return table->isAppeared(); }));
    BarButtonItem* close = table->navigationItem().leftBarButtonItem();
    ASSERT_NE(close, nullptr);
    close->trigger();
    EXPECT_TRUE(settle([&] { return drawer->presentedViewController() == nullptr; }));
    EXPECT_TRUE(settle([&] { return centerRoot()->isAppeared(); }));
}

TEST_F(MainDrawerTest, TheHelpCentreTakesTheMainScreensPlaceWithTheMenuButton)
{
    show();
    // The service is shared and keeps its requests, so the test looks for one more than before and
    // not for a total.
    const size_t before = SupportService::shared().helpCenterRequests().size();
    choose("KVNMainMenuHelpCenter");
    EXPECT_EQ(drawer->saves, 1);
    EXPECT_EQ(SupportService::shared().helpCenterRequests().size(), before + 1);
    // Nothing may be presented: help takes the middle of the drawer, which leaves the menu button
    // as the way out.
    EXPECT_EQ(drawer->presentedViewController(), nullptr);
    ViewController* helpCentre = centerRoot();
    ASSERT_NE(helpCentre, nullptr);
    ASSERT_TRUE(settle([&] { return helpCentre->isAppeared(); }));
    BarButtonItem* menu = helpCentre->navigationItem().leftBarButtonItem();
    ASSERT_NE(menu, nullptr) << "the way back is the menu";
    menu->trigger();
    EXPECT_TRUE(settle([&] { return drawer->drawerState() == DrawerState::Open; }));
}

TEST_F(MainDrawerTest, TheCalendarEntryRequestsAReviewBeforeItsSegueWhenTheDecisionSaysYes)
{
    show();
    const int before = StoreReviewController::requestCount();
    choose("KVNMainMenuCalendar");
    EXPECT_EQ(StoreReviewController::requestCount(), before) << "under 100 launches";
    EXPECT_EQ(drawer->reviewsAtSegue, before);

    // Exactly 100 launches are enough for the request; the choice before this one was made with 0.
    UserDefaults::standardUserDefaults().setInteger(ADUtil::launchCountKey(), 100);
    choose("KVNMainMenuCalendar");
    EXPECT_EQ(StoreReviewController::requestCount(), before + 1);
    EXPECT_EQ(drawer->reviewsAtSegue, before + 1) << "the request comes before the segue";
    // The counter was not reset in this test, so the two choices add up to two saves.
    EXPECT_EQ(drawer->saves, 2);

    // The launch count is still 100, so a request tied to the count alone and not to the calendar
    // entry would show up here.
    choose("KVNMainMenuDashboard");
    EXPECT_EQ(StoreReviewController::requestCount(), before + 1) << "only the calendar entry asks";
}

TEST_F(MainDrawerTest, TheIntroductionShowsOnlyUnfinishedAndInJapaneseOnEveryAppearance)
{
    struct Case {
        const char* name;
        bool finished;
        const char* locale;
        bool shown;
    };
    const Case cases[] = {
        {"unset, Japanese", false, "ja_JP", true},
        {"unset, English", false, "en_US", false},
        {"set, Japanese", true, "ja_JP", false},
    };
    for (const Case& c : cases) {
        // The locale and the flag have to be in place before show(), because the drawer decides on
        // the introduction when it appears.
        setLocale(c.locale);
        UserDefaults::standardUserDefaults().setBool(OnBoardingViewController::OnBoardingFinishedKey, c.finished);
        show();
        // Lets pending work finish, so that a missing introduction means it was not presented and
        // not that it is still on its way.
        DispatchQueue::main().runUntilIdle();
        auto* shown = qobject_cast<OnBoardingViewController*>(drawer->presentedViewController());
        EXPECT_EQ(shown != nullptr, c.shown) << c.name;
        if (shown) {
            // Closed without the start button: the drawer's next appearance brings it back.
            ASSERT_TRUE(settle([&] { return shown->isAppeared(); }));
            // Turns null when the first introduction is destroyed. Waiting for that proves the one
            // presented afterwards is a new object, which comparing addresses could not, as memory
            // may be reused.
            QPointer<ViewController> first(shown);
            shown->dismissViewControllerAnimated(false);
            EXPECT_TRUE(settle([&] {
                return first.isNull() && qobject_cast<OnBoardingViewController*>(drawer->presentedViewController());
            })) << c.name;
        } else {
            // Takes the drawer through a disappearance and a new appearance by hand, since no
            // introduction is there whose closing would cause one.
            drawer->beginAppearanceTransition(false, false);
            drawer->endAppearanceTransition();
            drawer->beginAppearanceTransition(true, false);
            drawer->endAppearanceTransition();
            DispatchQueue::main().runUntilIdle();
            EXPECT_EQ(drawer->presentedViewController(), nullptr) << c.name << ", on the next appearance";
        }
        // show() builds the new drawer before it replaces the window, so without this reset the
        // old and new drawers would exist side by side for a moment.
        window.reset();
    }
}

// The panel is laid out while hidden: the banner must still sit centred at its foot.
TEST_F(MainDrawerTest, TheOpenMenuShowsItsBannerAtTheFootOfThePanel)
{
    show();
    drawer->setDrawerState(DrawerState::Open, true);
    MainMenuViewController* menu = drawer->menuViewController();
    // Waits for the ad as well as for the menu, so the position is measured with the banner
    // filled.
    ASSERT_TRUE(settle([&] { return menu->isAppeared() && menu->adView() && menu->adView()->hasAd(); }));
    // Measured in the drawer's coordinates: the banner's left edge is at 0 and its top is 250
    // above the window's height.
    EXPECT_EQ(menu->adView()->mapTo(drawer->view(), QPoint(0, 0)), QPoint(0, Window::kHeight - 250));
    EXPECT_TRUE(menu->adView()->isVisible());
}

// A screen the menu puts in the middle has its width when it appears: its banner spans the
// window, as the first main screen's does, and the list has one at once.
TEST_F(MainDrawerTest, AScreenChosenFromTheMenuShowsItsBannerAcrossTheWindow)
{
    show();
    // Looks up the middle screen on each call, because every choice may replace it. Screens other
    // than these two give null, which fails the assertion below.
    const auto bannerOf = [&]() -> BannerView* {
        if (auto* main = qobject_cast<MainCalendarViewController*>(centerRoot()))
            return main->adView();
        if (auto* list = qobject_cast<ListCalendarViewController*>(centerRoot()))
            return list->adView();
        return nullptr;
    };
    // The calendar is chosen twice, first in place of the calendar the drawer started with and
    // then after the list, so both ways of arriving there are measured.
    for (const char* identifier : {"KVNMainMenuCalendar", "KVNMainMenuListCalendar", "KVNMainMenuCalendar"}) {
        choose(identifier);
        ASSERT_TRUE(settle([&] { return centerRoot() && centerRoot()->isAppeared(); })) << identifier;
        BannerView* banner = bannerOf();
        ASSERT_NE(banner, nullptr) << identifier;
        EXPECT_EQ(banner->adSize().width, Window::kWidth) << identifier;
        EXPECT_EQ(banner->mapTo(window.get(), QPoint(0, 0)).x(), 0) << identifier;
        // Maps the point just below the banner's last row, which must fall on the window's height.
        // Together with x = 0 and the full width, this leaves no gap at the left, right or bottom.
        EXPECT_EQ(banner->mapTo(window.get(), QPoint(0, banner->height())).y(), Window::kHeight) << identifier;
    }
}

// A drag that starts in the left edge band opens the drawer wherever it runs, also over the
// month grid of a main screen made after the drawer (its pager watches the same events). The
// finger moves on the window, as real input does.
TEST_F(MainDrawerTest, ADragFromTheLeftEdgeOverTheMonthOpensTheDrawerAndTurnsNoMonth)
{
    show();
    choose("KVNMainMenuCalendar");
    ASSERT_TRUE(settle(
        [&] { return centerRoot() && centerRoot()->isAppeared() && drawer->drawerState() == DrawerState::Closed; }));
    auto* main = qobject_cast<MainCalendarViewController*>(centerRoot());
    ASSERT_NE(main, nullptr);
    // Year and month are kept together, so a turn across New Year would also count as a change.
    const auto month = std::make_pair(main->year(), main->month());
    QWidget* grid = main->pageViewController()->view();
    // Events go to the native window and not to the grid, so Qt routes them as it would real input
    // and both the drawer and the pager can see them.
    QWindow* screen = window->windowHandle();
    const QPoint start(5, grid->mapTo(window.get(), grid->rect().center()).y());
    QTest::mousePress(screen, Qt::LeftButton, {}, start);
    // Eight moves of 30 take the pointer from x = 5 to x = 245, and the release happens at that
    // same last point. Small steps let the drag be followed as it grows and not as a single jump.
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(screen, start + QPoint(step * 30, 0));
    QTest::mouseRelease(screen, Qt::LeftButton, {}, start + QPoint(240, 0));
    ASSERT_TRUE(settle([&] { return drawer->drawerState() == DrawerState::Open; }));
    // The condition never holds, so the queue runs for the full 0.5. A page turn that began late
    // gets the time to finish before the month is compared.
    DispatchQueue::main().runUntil([] { return false; }, 0.5);
    EXPECT_EQ(std::make_pair(main->year(), main->month()), month) << "the month stays";
}

// What the previous screen left in the main context is in the file after a choice.
TEST_F(MainDrawerTest, AChoiceWritesTheStoreEvenForAnEntryThatLeadsNowhere)
{
    show();
    // Read after show(), so that whatever starting the drawer writes is not mistaken for the
    // effect of the choice.
    const QByteArray before = storeFileBytes();
    addPattern({.name = "Late"});
    choose("KVNMainMenuUnknown");
    // No waiting in between: the unknown entry calls the selection method directly, so the file
    // must already be written when choose() returns.
    EXPECT_NE(storeFileBytes(), before);
}

} // namespace
