/*
 * Puts a drawer controller with a center and a menu screen into a window and moves it by calls,
 * taps, drags and segues. Two records are compared: the delegate's state changes, and the
 * appearance events which both screens write to one shared log. Most checks first wait until the
 * drawer rests, since state and position may arrive at different times. The drags send mouse
 * events straight to a widget, so a test can look at the drawer while the finger is still down.
 */
#include "platform/ui/DrawerController.h"
#include "UiTestSupport.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewAnimation.h"

#include <gtest/gtest.h>

namespace {

// Writes down what the delegate hears, as "will 1", "did 0".
class StateLog : public DrawerControllerDelegate {
public:
    QStringList heard;
    void drawerControllerWillChangeState(DrawerController&, DrawerState state) override
    {
        // The state is written as its number: Open is 1 and Closed is 0, so a full opening reads
        // "will 1", "did 1".
        heard << QStringLiteral("will %1").arg(int(state));
    }
    void drawerControllerDidChangeState(DrawerController&, DrawerState state) override
    {
        heard << QStringLiteral("did %1").arg(int(state));
    }
};

class DrawerControllerTest : public ::testing::Test {
protected:
    // Showing the window makes the center screen appear and write to the log; clearing it last
    // lets each test start from an empty record.
    DrawerControllerTest()
    {
        auto owned = std::make_unique<DrawerController>(std::make_unique<RecordingViewController>("center", &log),
                                                        std::make_unique<RecordingViewController>("menu", &log));
        drawer = owned.get();
        drawer->setDelegate(&states);
        window = showWindow(std::move(owned));
        log.clear();
    }
    QWidget* center() const { return drawer->centerViewController()->view(); }
    View* panel() const { return drawer->drawerViewController()->view(); }
    // Waits for both the state and the exact end position, 1 or 0. The state alone would not prove
    // that the panel has stopped moving.
    bool rests(DrawerState state)
    {
        const double openness = state == DrawerState::Open ? 1 : 0;
        return settle([&] { return drawer->drawerState() == state && drawer->openness() == openness; });
    }
    // The finger at x on the main screen, moved sideways to toX, still down.
    void dragFrom(QWidget* widget, int x, int toX)
    {
        // The way is cut into six moves, so the drawer sees a moving finger and not one jump. From
        // 5 to 200 the whole-number division gives 37, 70, 102, 135, 167 and 200, and the last
        // step lands exactly on toX. There is no release, so the caller can check the position in
        // between.
        QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(x, 400));
        for (int step = 1; step <= 6; ++step)
            QTest::mouseMove(widget, QPoint(x + (toX - x) * step / 6, 400));
    }
    void release(QWidget* widget, int x) { QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(x, 400)); }

    QStringList log;
    StateLog states;
    DrawerController* drawer = nullptr;
    std::unique_ptr<Window> window;
};

TEST_F(DrawerControllerTest, OpensOverTheDimmedMainScreenAndATapOnTheDimmingClosesIt)
{
    drawer->setDrawerState(DrawerState::Open, true);
    ASSERT_TRUE(rests(DrawerState::Open));
    EXPECT_EQ(panel()->frame(), QRectF(0, 0, DrawerController::kDrawerWidth, Window::kHeight));
    EXPECT_TRUE(panel()->isVisible());
    auto* dimming = static_cast<View*>(drawer->dimmingView());
    EXPECT_TRUE(dimming->isVisible());
    EXPECT_EQ(dimming->frame(), QRectF(0, 0, Window::kWidth, Window::kHeight)) << "the whole main screen dims";
    EXPECT_NEAR(dimming->backgroundColor()->alphaF(), DrawerController::kDimmingAlpha, 0.01);
    // Only the menu is in the log: the center screen stays where it is under the dimming and gets
    // no appearance events.
    EXPECT_EQ(log, (QStringList{"menu.willAppear", "menu.didAppear"}));

    tap(dimming, QPointF(350, 400));
    ASSERT_TRUE(rests(DrawerState::Closed));
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_FALSE(dimming->isVisible());
    EXPECT_EQ(states.heard, (QStringList{"will 1", "did 1", "will 0", "did 0"}));
    EXPECT_EQ(log, (QStringList{"menu.willAppear", "menu.didAppear", "menu.willDisappear", "menu.didDisappear"}));
}

TEST_F(DrawerControllerTest, SettingTheStateItIsInTellsNothing)
{
    // The drawer starts closed, so this asks for no change; running the queue dry gives a late
    // report the chance to show up before the lists are checked.
    drawer->setDrawerState(DrawerState::Closed, true);
    DispatchQueue::main().runUntilIdle();
    EXPECT_TRUE(states.heard.isEmpty());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(DrawerControllerTest, ADragFromTheLeftEdgeFollowsTheFingerAndSettlesOnTheNearerSide)
{
    struct Case {
        const char* name;
        int toX;
        DrawerState rest;
        QStringList heard;
    };
    // From x = 5 the finger travels 195 or 95 points. The second case expects no delegate calls at
    // all, since the drawer ends in the state it began in.
    const Case cases[] = {
        {"past half", 200, DrawerState::Open, {"will 1", "did 1"}},
        {"short of half", 100, DrawerState::Closed, {}},
    };
    for (const Case& c : cases) {
        states.heard.clear();
        dragFrom(center(), 5, c.toX);
        EXPECT_NEAR(drawer->openness(), (c.toX - 5) / DrawerController::kDrawerWidth, 0.01) << c.name;
        EXPECT_NEAR(panel()->frame().right(), c.toX - 5, 1) << c.name;
        // Checked before the release: the menu has to get its appearance event while it is being
        // dragged in, even if the drawer then falls shut.
        EXPECT_TRUE(log.contains("menu.willAppear")) << c.name << ": the menu comes with the finger";
        release(center(), c.toX);
        EXPECT_TRUE(rests(c.rest)) << c.name;
        EXPECT_EQ(states.heard, c.heard) << c.name;
        // The first case ends open, so the drawer is closed here for the next one. The delegate
        // may hear of that too, which is why its record is cleared at the top of the loop, while
        // the log is cleared only after the closing.
        drawer->setDrawerState(DrawerState::Closed, false);
        ASSERT_TRUE(rests(DrawerState::Closed));
        log.clear();
    }
}

TEST_F(DrawerControllerTest, ADragAwayFromTheEdgeLeavesTheDrawerClosedAndTheTouchWithTheScreen)
{
    // Starts at x = 100, where the other drags start at 5: the same movement to the right must not
    // pull the drawer when it begins away from the edge.
    dragFrom(center(), 100, 300);
    EXPECT_EQ(drawer->openness(), 0);
    release(center(), 300);
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(drawer->drawerState(), DrawerState::Closed);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(DrawerControllerTest, ADragToTheLeftOnTheOpenPanelClosesIt)
{
    drawer->setDrawerState(DrawerState::Open, false);
    ASSERT_TRUE(rests(DrawerState::Open));
    // The finger goes 200 to the left on the panel itself. The openness must already be under half
    // before the release, so that closed is the nearer side.
    dragFrom(panel(), 250, 50);
    EXPECT_LT(drawer->openness(), 0.5);
    release(panel(), 50);
    EXPECT_TRUE(rests(DrawerState::Closed));
    EXPECT_TRUE(log.endsWith("menu.didDisappear"));
}

TEST_F(DrawerControllerTest, APushSegueReplacesTheMainScreenAndAnEmbedSegueTheDrawerScreen)
{
    Storyboard& board = Storyboard::storyboardWithName("DrawerControllerTest");
    // The factories capture the fixture to reach its log, so no scene may be made from this board
    // once the test is over.
    board.registerScene("next", [this] { return std::make_unique<RecordingViewController>("next", &log); });
    board.registerScene("menu2", [this] { return std::make_unique<RecordingViewController>("menu2", &log); });
    board.registerSegue("ToNext", "next", Storyboard::SegueKind::Push);
    board.registerSegue("ToMenu2", "menu2", Storyboard::SegueKind::Embed);
    drawer->setStoryboard(&board, "drawer");

    // The segue's kind decides which side is replaced: Push changes the center screen and Embed
    // the drawer's.
    drawer->performSegueWithIdentifier("ToNext");
    EXPECT_EQ(drawer->centerViewController()->title(), "next");
    // The two children are the new center screen and the menu; a center screen left behind would
    // make three.
    EXPECT_EQ(drawer->childViewControllers().size(), 2u) << "the old main screen is released";
    EXPECT_EQ(drawer->centerViewController()->view()->frame(), QRectF(0, 0, Window::kWidth, Window::kHeight));
    EXPECT_TRUE(log.contains("center.didDisappear"));
    EXPECT_TRUE(log.contains("next.didAppear"));

    drawer->performSegueWithIdentifier("ToMenu2");
    EXPECT_EQ(drawer->drawerViewController()->title(), "menu2");
    // The new menu came in while the drawer was closed, so opening it shows that appearance events
    // now reach the replacement.
    drawer->setDrawerState(DrawerState::Open, false);
    EXPECT_TRUE(rests(DrawerState::Open));
    EXPECT_TRUE(drawer->drawerViewController()->isAppeared());
}

} // namespace
