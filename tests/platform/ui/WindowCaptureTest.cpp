#include "UiTestSupport.h"

#include "platform/ui/WindowCapture.h"

#include <gtest/gtest.h>

namespace {

// A view that counts its paints and, like a month grid, asks for a paint whenever it is
// laid out.
class CountingView : public View {
public:
    int paints = 0;

protected:
    void layoutSubviews() override { setNeedsDisplay(); }
    void drawRect(QPainter&, const QRectF&) override { ++paints; }
};

class WindowCaptureTest : public ::testing::Test {
protected:
    Window window;
    CountingView* shown = new CountingView;

    void SetUp() override { window.addPresentedView(shown); }
};

} // namespace

// A window just made visible, with work already posted that posts more (as a screen
// presented after a status check does) and changes what the window shows: the capture waits
// for all of it, paints once and shows its result; nothing is left to paint.
TEST_F(WindowCaptureTest, AWindowComingOnScreenIsPaintedOnceAfterThePostedWork)
{
    window.makeKeyAndVisible();
    DispatchQueue::main().async([this] {
        DispatchQueue::main().async([this] {
            shown->setBackgroundColor(QColor(200, 0, 0));
            shown->setNeedsLayout();
        });
    });

    ASSERT_TRUE(WindowCapture::paintAndWait(*shown, 5));
    const QImage image = WindowCapture::shownImage(window);
    DispatchQueue::main().runUntilIdle();

    EXPECT_EQ(shown->paints, 1);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(image.rect().center()), QColor(200, 0, 0));
}

// A window already on the screen is painted again on request, with what it shows now.
TEST_F(WindowCaptureTest, AShownWindowIsPaintedAgainWithItsChange)
{
    window.makeKeyAndVisible();
    ASSERT_TRUE(WindowCapture::paintAndWait(*shown, 5));
    const int paintsBefore = shown->paints;

    shown->setBackgroundColor(QColor(0, 0, 200));
    ASSERT_TRUE(WindowCapture::paintAndWait(*shown, 5));

    EXPECT_GT(shown->paints, paintsBefore);
    const QImage image = WindowCapture::shownImage(window);
    EXPECT_EQ(image.pixelColor(image.rect().center()), QColor(0, 0, 200));
}
