/*
 * Checks the limits on a window's size and how its contents follow a change of height. Resizing is
 * clamped to a fixed width and a minimum height, and fitting to the screen adds a maximum taken
 * from the space available there. The last test stacks a root, a presented screen and an alert,
 * shrinks the window and measures each layer once the main queue is idle. It relies on the shared
 * presenter and the global animation switch, so it dismisses each alert and turns animations back
 * on.
 */
#include "platform/ui/AlertController.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ViewAnimation.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

TEST(WindowTest, TheWidthStaysThePhonesAndTheHeightGoesNoLowerThanTheMinimum)
{
    struct Case {
        const char* what;
        QSize asked;
        QSize got;
    };
    const Case cases[] = {
        {"a laptop's short window", {Window::kWidth, 600}, {Window::kWidth, 600}},
        {"a small phone", {Window::kWidth, 667}, {Window::kWidth, 667}},
        {"a large phone", {Window::kWidth, 932}, {Window::kWidth, 932}},
        {"shorter than the minimum", {Window::kWidth, 400}, {Window::kWidth, Window::kMinimumHeight}},
        {"wider", {600, 700}, {Window::kWidth, 700}},
    };
    for (const Case& c : cases) {
        Window window;
        EXPECT_EQ(window.size(), QSize(Window::kWidth, Window::kHeight)) << "a new window is the phone's size";
        // The size is read right after the call with no events run, so the limits must hold within
        // resize() itself.
        window.resize(c.asked);
        EXPECT_EQ(window.size(), c.got) << c.what;
    }
}

TEST(WindowTest, FittedToItsScreenAWindowOpensNoTallerThanTheScreenAndStaysWithinIt)
{
    Window window;
    // Has to come before windowHandle(), whose result is used unchecked and is null until the
    // window has a native one.
    window.fitToScreen();
    // The window manager's frame takes its share of the screen too; before the window is
    // framed, room is kept for one.
    const QMargins frame = window.windowHandle()->frameMargins();
    // Margins that are all zero mean no frame is known yet, and the allowance is used. With 800
    // available and a frame of 30 above and 5 below, the room is 765.
    const int frameHeight = frame.isNull() ? Window::kFrameAllowance : frame.top() + frame.bottom();
    const int room = window.screen()->availableGeometry().height() - frameHeight;
    EXPECT_EQ(window.width(), Window::kWidth);
    EXPECT_EQ(window.height(), std::min(Window::kHeight, room));
    EXPECT_EQ(window.maximumHeight(), room);
    // On a very low screen the minimum gives way to the room, otherwise it would exceed the
    // maximum.
    EXPECT_EQ(window.minimumHeight(), std::min(Window::kMinimumHeight, room));
    window.resize(Window::kWidth, room + 200);
    EXPECT_EQ(window.height(), room) << "no taller than the screen";
}

// What the window holds takes its new height when the user makes it shorter: the root, the
// screen presented over it and an alert over that, its box where it was (centred, or at the
// foot for a sheet).
TEST(WindowTest, ScreensAndAlertsFollowTheWindowsHeight)
{
    // Without animations the boxes are at their final places once the queue is idle.
    ViewAnimation::setAnimationsEnabled(false);
    for (const auto style : {AlertController::Style::Alert, AlertController::Style::ActionSheet}) {
        QStringList log;
        auto window = showWindow(std::make_unique<RecordingViewController>("Root", &log));
        ViewController* presented = window->rootViewController()->presentViewController(
            std::make_unique<RecordingViewController>("Presented", &log), false);
        auto owned = AlertController::alertControllerWithTitle("Title", "Message", style);
        // Taken before ownership moves into the presentation below; the pointer is used until the
        // alert is dismissed.
        AlertController* alert = owned.get();
        alert->addAction({"OK", AlertController::Action::Style::Default, {}});
        presented->presentViewController(std::move(owned), false);
        ASSERT_TRUE(settle([] { return Presenter::shared().topAlert() != nullptr; }));

        window->resize(Window::kWidth, Window::kMinimumHeight);
        DispatchQueue::main().runUntilIdle();

        const int height = Window::kMinimumHeight;
        EXPECT_EQ(window->rootViewController()->view()->height(), height);
        EXPECT_EQ(presented->view()->height(), height);
        EXPECT_EQ(alert->view()->height(), height);
        const QRect box = alert->buttonWithTitle("OK")->parentWidget()->geometry();
        // The tolerance of 1 allows for rounding when heights are odd. QRect::bottom() is the last
        // row inside the box, so 1 is added to get its edge: in a window 500 high the sheet's edge
        // is at 484 and bottom() is 483.
        if (style == AlertController::Style::Alert)
            EXPECT_NEAR(box.center().y(), height / 2, 1) << "an alert stays centred";
        else
            EXPECT_EQ(box.bottom() + 1, height - 16) << "a sheet stays at the foot";
        alert->tapButtonWithTitle("OK");
        // The presenter is shared, so the next round must not start while this alert still counts
        // as the top one.
        ASSERT_TRUE(settle([] { return Presenter::shared().topAlert() == nullptr; }));
    }
    ViewAnimation::setAnimationsEnabled(true);
}

}
