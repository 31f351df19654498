/*
 * Checks how a panel sits inside its bottom sheet, how its content height follows the insets, and
 * in which order its save hooks run on the way out. A recording panel writes each hook call into a
 * list owned by the fixture, so the order can still be read once the panel itself is destroyed.
 * Tests that call show() begin with animations off and the sheet laid out at full; a weak pointer
 * to the panel turning null is what counts as closed. The butterfly handle is tested both as part
 * of a shown panel and alone, by its angles and by the pixels it paints.
 */
#include "Korvane/editing/FloatingPanelViewController.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

#include <QImage>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// A panel that writes down when its save points run.
class RecordingPanel : public FloatingPanelViewController {
public:
    // Borrowed from the fixture and dereferenced unchecked by both hooks, so it has to be set
    // before the panel can be dismissed.
    QStringList* log = nullptr;
    QPointer<QTextEdit> text;

    // The entry is written before the base class acts, so it comes ahead of the panelWillDismiss
    // calls that follow from it.
    void dismissPanel() override
    {
        log->append("dismissPanel");
        FloatingPanelViewController::dismissPanel();
    }
    void panelWillDismiss() override { log->append("panelWillDismiss"); }

protected:
    void viewDidLoad() override
    {
        FloatingPanelViewController::viewDidLoad();
        text = new QTextEdit(contentView());
        setScrollView(text);
    }
    void layoutContentView() override { text->setGeometry(0, kHandleHeight, contentView()->width(), 300); }
};

class FloatingPanelTest : public ::testing::Test {
public:
    void SetUp() override { ViewAnimation::setAnimationsEnabled(false); }
    void TearDown() override
    {
        // Releasing the window here, rather than leaving it to the destructor, matters for the
        // log: members are destroyed in reverse order, so the list the panel writes to would
        // otherwise go before the window.
        window.reset();
        ViewAnimation::setAnimationsEnabled(true);
    }

    // Replaces any earlier window, so a test can call it repeatedly. The raw pointer is taken
    // before ownership moves into the sheet.
    void show(QMarginsF safeArea = {})
    {
        window = std::make_unique<Window>();
        window->setRootViewController(std::make_unique<ViewController>());
        window->setSafeAreaInsets(safeArea);
        window->makeKeyAndVisible();
        auto made = std::make_unique<RecordingPanel>();
        made->log = &log;
        panel = made.get();
        FloatingPanelViewController::showPanel(std::move(made), window->rootViewController());
        panel->floatingPanelController()->move(BottomSheetState::Full, true);
        DispatchQueue::main().runUntilIdle();
        panel->view()->layoutIfNeeded();
    }
    // Starts 10 px below the handle's top, at its middle. The travel and the end are separate:
    // (400, 400) lets go at the lowest point, while (300, 0) goes down 300 and returns to where it
    // began.
    void drag(int dy, int endsAt)
    {
        ButterflyHandleView* handle = panel->butterflyHandle();
        dragOnScreen(handle, QPoint(handle->width() / 2, 10), dy, endsAt);
    }

    std::unique_ptr<Window> window;
    QStringList log;
    QPointer<RecordingPanel> panel;
};

TEST_F(FloatingPanelTest, ShownPanelSitsInAClearRoundedSheetThatTracksItsScrollView)
{
    show(QMarginsF(0, 47, 0, 34));
    BottomSheetController* sheet = panel->floatingPanelController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->contentViewController(), panel);
    EXPECT_EQ(sheet->trackedScrollView(), panel->text);
    EXPECT_EQ(sheet->delegate(), panel);
    EXPECT_TRUE(sheet->isRemovalInteractionEnabled());
    EXPECT_EQ(sheet->surfaceView()->backgroundColor(), std::nullopt);
    EXPECT_EQ(sheet->surfaceView()->cornerRadius(), 12);
    EXPECT_TRUE(sheet->surfaceView()->clipsToBounds());
    EXPECT_TRUE(sheet->grabberHandle()->isHidden()) << "the butterfly handle stands in for it";
    // The top inset of 47 plus the 60 that a full sheet leaves free, giving 107; without insets
    // the surface sits at 60.
    EXPECT_EQ(sheet->surfaceTop(), 47 + 60);
    EXPECT_EQ(window->rootViewController()->childViewControllers().back(), sheet);
}

TEST_F(FloatingPanelTest, TheContentHeightIsTheViewsLessTheKeyWindowsBottomInset)
{
    show(QMarginsF(0, 47, 0, 34));
    const double viewHeight = panel->view()->height();
    // The window is 844 high, so the view gets 737 and its content 737 - 34 = 703. With the bottom
    // inset gone, the content takes the whole 737.
    EXPECT_EQ(viewHeight, 844 - 107);
    EXPECT_EQ(panel->contentHeight(), viewHeight - 34);
    EXPECT_EQ(panel->contentView()->height(), viewHeight - 34);

    window->setSafeAreaInsets(QMarginsF(0, 47, 0, 0));
    DispatchQueue::main().runUntilIdle();
    panel->view()->layoutIfNeeded();
    EXPECT_EQ(panel->contentHeight(), 844 - 107) << "recomputed on every layout pass";

    // With the only shown window gone there is no key window to take an inset from.
    window.reset();
    RecordingPanel alone;
    alone.log = &log;
    alone.view()->setFrame(QRectF(0, 0, 390, 700));
    alone.view()->layoutIfNeeded();
    EXPECT_EQ(alone.contentHeight(), 700) << "without a key window";
}

struct DismissalCase {
    const char* name;
    std::function<void(FloatingPanelTest&)> act;
};

// Either way out saves before the removal and again once the sheet reports it gone.
TEST_F(FloatingPanelTest, AHandleTapEqualsADownwardDrag)
{
    const DismissalCase cases[] = {
        {"handle tap",
         [](FloatingPanelTest& t) {
             ButterflyHandleView* handle = t.panel->butterflyHandle();
             QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(handle->width() / 2, 10));
             DispatchQueue::main().runUntilIdle();
         }},
        {"downward drag", [](FloatingPanelTest& t) { t.drag(400, 400); }},
    };
    for (const auto& c : cases) {
        // The cases share one fixture, so entries of the previous way out have to go first.
        log.clear();
        show();
        c.act(*this);
        EXPECT_EQ(log, (QStringList{"dismissPanel", "panelWillDismiss", "panelWillDismiss"})) << c.name;
        EXPECT_FALSE(panel) << c.name;
        EXPECT_TRUE(window->rootViewController()->childViewControllers().empty()) << c.name;
    }
}

TEST_F(FloatingPanelTest, ADragThatEndsBackAtFullKeepsThePanelOpenWithTheHandleFlat)
{
    show();
    ButterflyHandleView* handle = panel->butterflyHandle();
    EXPECT_FALSE(handle->isSpreading());
    drag(300, 0);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(panel->floatingPanelController()->surfaceTop(), 60);
    EXPECT_TRUE(handle->isSpreading());
    EXPECT_EQ(handle->leftWingAngle(), 0);
    EXPECT_EQ(handle->rightWingAngle(), 0);
}

// The rows of the handle's painted wings: the middle column against the outer ends.
struct ChevronRows {
    int middle;
    int ends;
};

// Renders the handle on a transparent image and finds the lowest painted row in two columns. Rows
// grow downward, so a point facing down gives a larger middle than ends. For an 80 px wide handle
// the columns are 40 and 24; the left wing stands for both.
ChevronRows paintedWingRows(ButterflyHandleView& handle)
{
    QImage image(handle.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    handle.render(&image);
    const auto lowestPainted = [&](int x) {
        // Stays -1 for a column with nothing painted; the alpha limit of 128 leaves out faint
        // antialiased edges.
        int lowest = -1;
        for (int y = 0; y < image.height(); ++y) {
            if (qAlpha(image.pixel(x, y)) > 128)
                lowest = y;
        }
        return lowest;
    };
    const int centre = image.width() / 2;
    return {lowestPainted(centre), lowestPainted(centre - 16)};
}

TEST_F(FloatingPanelTest, AFoldedHandlePointsAlongItsDirection)
{
    ButterflyHandleView handle;
    handle.setFrame(QRectF(0, 0, 80, 24));
    EXPECT_TRUE(handle.isSpreading()) << "flat when made";
    handle.fold();
    EXPECT_DOUBLE_EQ(handle.leftWingAngle(), -ButterflyHandleView::kFoldAngle) << "top is the default";

    // The handle is already folded, and a new direction flips the signs of its angles without
    // another fold().
    handle.setDirection(ButterflyHandleView::Direction::bottom);
    EXPECT_DOUBLE_EQ(handle.leftWingAngle(), ButterflyHandleView::kFoldAngle);
    EXPECT_DOUBLE_EQ(handle.rightWingAngle(), -ButterflyHandleView::kFoldAngle);
    const ChevronRows down = paintedWingRows(handle);
    EXPECT_GT(down.middle, down.ends) << "the point is the lowest part";

    handle.setDirection(ButterflyHandleView::Direction::top);
    const ChevronRows up = paintedWingRows(handle);
    EXPECT_LT(up.middle, up.ends);
    EXPECT_FALSE(handle.isSpreading());
}

TEST_F(FloatingPanelTest, AShownPanelsHandleIsFoldedDownward)
{
    show();
    EXPECT_EQ(panel->butterflyHandle()->direction(), ButterflyHandleView::Direction::bottom);
    EXPECT_DOUBLE_EQ(panel->butterflyHandle()->leftWingAngle(), ButterflyHandleView::kFoldAngle);
}

} // namespace
