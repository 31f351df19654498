/*
 * Puts real windows around the two base screen classes and checks the left bar button they get.
 * One path nests a navigation stack in a drawer and clicks the button in the navigation bar; the
 * other presents the stack over a plain screen, with no drawer around it. Screens change state
 * while the main queue runs, so the tests run that queue before they look at the outcome.
 */
#include "Korvane/shell/DefaultNavigationController.h"
#include "Korvane/shell/KVNTableViewController.h"
#include "Korvane/shell/KVNViewController.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

bool settle(const std::function<bool()>& condition)
{
    return DispatchQueue::main().runUntil(condition, 5);
}

template <class Screen>
class MenuButtonTest : public ::testing::Test {
};
using ScreenTypes = ::testing::Types<KVNViewController, KVNTableViewController>;
TYPED_TEST_SUITE(MenuButtonTest, ScreenTypes);

// In the drawer the root screen's menu button opens the drawer; a pushed screen keeps
// its back button.
TYPED_TEST(MenuButtonTest, TheRootScreenOpensTheDrawerAndAPushedOneKeepsItsBackButton)
{
    auto rootOwned = std::make_unique<TypeParam>();
    // Ownership moves from here into the navigation controller, then the drawer, then the window,
    // so the raw pointer has to be taken before the first move.
    TypeParam* root = rootOwned.get();
    auto navigationOwned = std::make_unique<DefaultNavigationController>(std::move(rootOwned));
    NavigationController* navigation = navigationOwned.get();
    auto drawerOwned = std::make_unique<DrawerController>(std::move(navigationOwned),
                                                          std::make_unique<ViewController>());
    DrawerController* drawer = drawerOwned.get();
    Window window;
    window.setRootViewController(std::move(drawerOwned));
    window.makeKeyAndVisible();

    BarButtonItem* menu = root->navigationItem().leftBarButtonItem();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->imageName(), "ic_menu");
    QToolButton* button = navigation->navigationBar()->buttonForItem(menu);
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(settle([&] { return drawer->drawerState() == DrawerController::DrawerState::Open; }));

    auto pushedOwned = std::make_unique<TypeParam>();
    TypeParam* pushed = pushedOwned.get();
    navigation->pushViewController(std::move(pushedOwned), false);
    ASSERT_TRUE(settle([&] { return pushed->isAppeared(); }));
    // The pushed screen has the same class as the root, so the menu button depends on the place in
    // the stack and not on the class.
    EXPECT_EQ(pushed->navigationItem().leftBarButtonItem(), nullptr);
    EXPECT_TRUE(navigation->navigationBar()->backButton()->isVisible());
}

TEST(BaseScreensTest, APresentedStackStillGetsTheMenuButtonWhichDoesNothing)
{
    auto presenterOwned = std::make_unique<ViewController>();
    ViewController* presenter = presenterOwned.get();
    Window window;
    window.setRootViewController(std::move(presenterOwned));
    window.makeKeyAndVisible();
    auto screenOwned = std::make_unique<KVNViewController>();
    KVNViewController* screen = screenOwned.get();
    presenter->presentViewController(std::make_unique<DefaultNavigationController>(std::move(screenOwned)), false);
    ASSERT_TRUE(settle([&] { return screen->isAppeared(); }));
    ASSERT_NE(screen->navigationItem().leftBarButtonItem(), nullptr);
    screen->navigationItem().leftBarButtonItem()->trigger();
    // Draining the queue lets a dismissal that the trigger might have queued take effect, so that
    // the two checks below would notice it.
    DispatchQueue::main().runUntilIdle();
    EXPECT_TRUE(screen->isAppeared());
    EXPECT_EQ(presenter->presentedViewController(), screen->navigationController());
}

} // namespace
