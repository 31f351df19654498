#include "UiTestSupport.h"

#include "platform/ui/WindowCapture.h"

#include <gtest/gtest.h>

#include <memory>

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

// A view painting all of its pixels (an opaque background, square corners) over the whole of
// another is drawn alone: Qt paints nothing it covers. One that lets what is under it show
// through leaves it painted. Either way the capture of the window, whose own area the views
// cover, ends with the window drawn.
TEST_F(WindowCaptureTest, AViewThatCoversAnotherOpaquelyIsDrawnAlone)
{
    const struct {
        const char* name;
        QColor background;
        double cornerRadius;
        bool coveredIsPainted;
    } cases[] = {
        {"opaque", QColor(0, 150, 0), 0, false},
        {"translucent", QColor(0, 150, 0, 128), 0, true},
        {"rounded", QColor(0, 150, 0), 12, true},
    };
    shown->setBackgroundColor(QColor(200, 0, 0));
    window.makeKeyAndVisible();
    for (const auto& c : cases) {
        const auto cover = std::make_unique<CountingView>();
        cover->setBackgroundColor(c.background);
        cover->setCornerRadius(c.cornerRadius);
        window.addPresentedView(cover.get());
        ASSERT_TRUE(WindowCapture::paintAndWait(*cover, 5)) << c.name;
        const int coveredPaints = shown->paints;
        ASSERT_TRUE(WindowCapture::paintAndWait(window, 5)) << c.name;
        EXPECT_EQ(shown->paints > coveredPaints, c.coveredIsPainted) << c.name;
        EXPECT_GT(cover->paints, 0) << c.name;
    }
}

// Waiting for a paint asks for none: what a change asked to be drawn is drawn, and nothing
// else; with nothing asked, nothing comes.
TEST_F(WindowCaptureTest, WaitingForAPaintDrawsOnlyWhatWasAskedFor)
{
    auto* other = new CountingView;
    window.addPresentedView(other);
    other->setFrame(QRectF(0, 0, 50, 50));
    other->setBackgroundColor(QColor(200, 0, 0));
    window.makeKeyAndVisible();
    ASSERT_TRUE(WindowCapture::paintAndWait(window, 5));
    const int shownBefore = shown->paints;
    const int otherBefore = other->paints;

    other->setBackgroundColor(QColor(0, 0, 200));
    ASSERT_TRUE(WindowCapture::waitForPaint(window, 5));
    EXPECT_GT(other->paints, otherBefore);
    EXPECT_EQ(shown->paints, shownBefore);
    const QImage image = WindowCapture::shownImage(window);
    EXPECT_EQ(image.pixelColor(25, 25), QColor(0, 0, 200));

    EXPECT_FALSE(WindowCapture::waitForPaint(window, 0.2));
}
