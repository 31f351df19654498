/*
 * Checks the picture that NavigationScreenshot makes of a navigation screen: its size, where the
 * capture lies on it, and that the bar's buttons are absent from it. The fixture shows a
 * GreenScreen in a navigation controller inside a window, and the tests read pixels at places
 * worked out from captureTop and the live bar height. The screen size and the animation switch are
 * set through static calls, so TearDown puts both back for the tests that follow.
 */
#include "Korvane/shell/NavigationScreenshot.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Pixels are compared with this colour exactly, so the sample points keep a little away from the
// edges, where a capture starting at a half point may blend with the background.
const QColor kContent(0, 160, 0);

// A screen painted one colour, with a button on each side of the bar.
class GreenScreen : public ViewController {
protected:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(kContent);
        navigationItem().setTitle(QStringLiteral("May 2025"));
        navigationItem().setLeftBarButtonItem(
            BarButtonItem::withTitle(QStringLiteral("Menu"), BarButtonItem::Style::Plain, {}));
        navigationItem().setRightBarButtonItem(
            BarButtonItem::withTitle(QStringLiteral("Today"), BarButtonItem::Style::Plain, {}));
    }
};

// contentHeight leaves out the navigation bar, which the test adds from the live bar; captureTop
// is the expected result.
struct OffsetCase {
    double screenHeight;
    double contentHeight;
    double captureTop;
};

class NavigationScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ViewAnimation::setAnimationsEnabled(false);
        auto navigation = std::make_unique<NavigationController>(std::make_unique<GreenScreen>());
        // Taken before the move below, which leaves the unique_ptr empty; from then on the window
        // owns the controller and this pointer only borrows it.
        navigation_ = navigation.get();
        window_ = std::make_unique<Window>();
        window_->setRootViewController(std::move(navigation));
        window_->makeKeyAndVisible();
        DispatchQueue::main().runUntilIdle();
    }
    void TearDown() override
    {
        Screen::setMainBoundsSizeForTesting(std::nullopt);
        ViewAnimation::setAnimationsEnabled(true);
    }
    double barHeight() { return navigation_->navigationBar()->height(); }

    std::unique_ptr<Window> window_;
    NavigationController* navigation_ = nullptr;
};

TEST_F(NavigationScreenshotTest, TheCaptureLiesCentredAndFortyPointsLowerOnAScreenSizedBackground)
{
    // 600 points captured on a 667-point screen start at 73.5.
    const OffsetCase cases[] = {{667, 600 - 44, 73.5}, {844, 500, 190}, {844, 700, 90}};
    for (const OffsetCase& c : cases) {
        Screen::setMainBoundsSizeForTesting(QSizeF(390, c.screenHeight));
        const double captureHeight = barHeight() + c.contentHeight;
        // Fatal on a mismatch, because the sample points below are derived from the expected top.
        ASSERT_DOUBLE_EQ(NavigationScreenshot::captureTop(c.screenHeight, captureHeight), c.captureTop);
        const auto image = NavigationScreenshot::navigationScreenshot(*navigation_, QSizeF(390, c.contentHeight));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), QSize(390, int(c.screenHeight)));
        // At a ratio of 1 a point is a pixel, so the positions below need no scaling.
        EXPECT_EQ(image->devicePixelRatio(), 1.0);
        const QColor background = SystemColor::systemBackground();
        // Rounded outwards so that a half-covered row counts as capture: 73.5 to 673.5 becomes 73
        // to 674.
        const int top = int(std::floor(c.captureTop));
        const int bottom = int(std::ceil(c.captureTop + captureHeight));
        EXPECT_EQ(image->pixelColor(200, top - 1), background) << c.screenHeight;
        EXPECT_EQ(image->pixelColor(5, top + int(barHeight()) + 2), kContent) << c.screenHeight;
        // On the small screen the capture runs past the bottom edge, as the rule places it.
        EXPECT_EQ(image->pixelColor(5, std::min(bottom - 2, image->height() - 1)), kContent) << c.screenHeight;
        // False for the 667-point screen, where the capture ends at 674; the other two leave
        // background below, as 734 and 834 are short of 844.
        if (bottom + 1 < image->height()) {
            EXPECT_EQ(image->pixelColor(5, bottom + 1), background) << c.screenHeight;
        }
    }
}

TEST_F(NavigationScreenshotTest, TheBarButtonsAreLeftOutOfTheImageAndPutBack)
{
    ViewController* top = navigation_->topViewController();
    BarButtonItem* left = top->navigationItem().leftBarButtonItem();
    BarButtonItem* right = top->navigationItem().rightBarButtonItem();
    const auto image = NavigationScreenshot::navigationScreenshot(*navigation_, QSizeF(390, 500));
    ASSERT_TRUE(image);
    // This test sets no screen size, so 844 must be the height the screen has by default.
    const int barTop = int(std::floor(NavigationScreenshot::captureTop(844, barHeight() + 500)));
    const QImage bar = image->copy(0, barTop + 1, 390, int(barHeight()) - 2);
    const QImage barAlone = navigation_->navigationBar()->grab().toImage().copy(0, 1, 390, int(barHeight()) - 2);
    // Counts pixels of exactly the tint colour between two columns; the outer 100 columns on
    // either side hold the buttons and leave out the title in the middle.
    auto tinted = [](const QImage& shown, int x0, int x1) {
        int count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = x0; x < x1; ++x)
                count += shown.pixelColor(x, y) == SystemColor::tint() ? 1 : 0;
        return count;
    };
    // Without this check the zero below would prove nothing, since buttons drawn in another colour
    // would give it too.
    EXPECT_GT(tinted(barAlone, 0, 100) + tinted(barAlone, 290, 390), 0) << "the buttons, for comparison";
    EXPECT_EQ(tinted(bar, 0, 100) + tinted(bar, 290, 390), 0);

    // The same item objects must return, not equal copies, so pointers are compared.
    EXPECT_EQ(top->navigationItem().leftBarButtonItem(), left);
    EXPECT_EQ(top->navigationItem().rightBarButtonItem(), right);
    ASSERT_NE(navigation_->navigationBar()->buttonForItem(right), nullptr);
    EXPECT_TRUE(navigation_->navigationBar()->buttonForItem(right)->isVisible());
}

} // namespace
