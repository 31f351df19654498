/*
 * Drives a bottom sheet in a shown 390 by 844 window and checks where it rests, how it moves, what
 * a release decides, how it shares touches with its content, and how it goes away. The fixture
 * stacks a Content controller in a BottomSheetController over the window's root; Content is also
 * the sheet's delegate. Delegate calls and button clicks append to one shared log, so comparing
 * the log checks their order too. Animations are off by default, so running the main queue until
 * idle brings the sheet to rest before a test reads its position.
 */
#include "tests/platform/ui/UiTestSupport.h"

#include "platform/ui/BottomSheetController.h"
#include "platform/ui/ViewAnimation.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Full 60 points under the safe area's top, hidden at its bottom.
class SheetLayout : public BottomSheetLayout {
public:
    BottomSheetState initialState() const override { return BottomSheetState::Hidden; }
    std::optional<BottomSheetAnchor> anchor(BottomSheetState state) const override
    {
        // The offset counts from the safe area, not the screen: with a top inset of 47 the sheet
        // rests at 47 + 60 = 107, without one at 60.
        if (state == BottomSheetState::Full)
            return BottomSheetAnchor{60, BottomSheetAnchor::Edge::SafeAreaTop};
        return BottomSheetAnchor{0, BottomSheetAnchor::Edge::SafeAreaBottom};
    }
};

QString stateName(BottomSheetState state)
{
    return state == BottomSheetState::Full ? "full" : "hidden";
}

// A sheet's content: a long text in a scroll view at the top, a button under it.
class Content : public ViewController, public BottomSheetControllerDelegate {
public:
    // Borrowed from the fixture and used without a null check, so it has to be set before the
    // first delegate call or click.
    QStringList* log = nullptr;
    // Null until viewDidLoad has run, and null again once the view and its children are destroyed.
    QPointer<QTextEdit> text;
    QPointer<QPushButton> button;

    // Hands out a reference to a member, so the layout lives exactly as long as this controller.
    const BottomSheetLayout& layoutForBottomSheet(BottomSheetController&) override { return layout_; }
    void bottomSheetWillBeginDragging(BottomSheetController&) override { log->append("began"); }
    void bottomSheetWillEndDragging(BottomSheetController&, BottomSheetState target) override
    {
        log->append("will end " + stateName(target));
    }
    void bottomSheetDidRemove(BottomSheetController&) override { log->append("removed"); }

protected:
    void viewDidLoad() override
    {
        text = new QTextEdit(view());
        // Leaves the top 40 points free of children; the drags on the surface start there, at y
        // 20.
        text->setGeometry(0, 40, 390, 300);
        QStringList lines;
        // A hundred lines overflow the 300 point height, which gives the scroll bar the range that
        // setValue(40) needs.
        for (int i = 0; i < 100; ++i)
            lines << QString("line %1").arg(i);
        text->setPlainText(lines.join('\n'));
        button = new QPushButton("Tap", view());
        button->setGeometry(20, 400, 120, 44);
        QObject::connect(button, &QPushButton::clicked, view(), [this] { log->append("clicked"); });
    }

private:
    SheetLayout layout_;
};

class BottomSheetTest : public ::testing::Test {
protected:
    void SetUp() override { ViewAnimation::setAnimationsEnabled(false); }
    void TearDown() override
    {
        // Members are destroyed in reverse order, so log would go before window while the content
        // still points to it. Resetting the window here avoids that.
        window.reset();
        ViewAnimation::setAnimationsEnabled(true);
    }

    // A sheet over a shown window's root, moved to full.
    void showSheet(QMarginsF safeArea = {}, bool removalInteraction = true)
    {
        // Assigning destroys the window of an earlier call, so a test may call this once per case
        // in a loop.
        window = showWindow(std::make_unique<ViewController>());
        window->setSafeAreaInsets(safeArea);
        auto made = std::make_unique<Content>();
        // Taken before the unique_ptr is moved away; from then on the content is reached through
        // this guarded pointer.
        content = made.get();
        content->log = &log;
        auto owned = std::make_unique<BottomSheetController>();
        owned->setDelegate(content);
        owned->setRemovalInteractionEnabled(removalInteraction);
        owned->setContentViewController(std::move(made));
        sheet = BottomSheetController::addPanel(std::move(owned), window->rootViewController());
        // The text view is made in viewDidLoad, so the content's view must be loaded by now, or
        // null would be tracked.
        sheet->track(content->text);
        sheet->move(BottomSheetState::Full, true);
        DispatchQueue::main().runUntilIdle();
    }
    std::unique_ptr<Window> window;
    QStringList log;
    // Guarded pointers turn null on deletion, which is how the tests see that a sheet was removed.
    QPointer<Content> content;
    QPointer<BottomSheetController> sheet;
};

TEST_F(BottomSheetTest, RestsFullUnderTheSafeAreaAndHiddenBelowTheScreen)
{
    showSheet(QMarginsF(0, 47, 0, 34));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->view()->parentWidget(), window->rootViewController()->view());
    EXPECT_EQ(sheet->parentViewController(), window->rootViewController());
    EXPECT_EQ(sheet->surfaceTop(), 47 + 60);
    // The height is 844 - 107 = 737: the surface runs to the screen's edge, past the bottom inset
    // of 34.
    EXPECT_EQ(sheet->surfaceView()->frame(), QRectF(0, 107, 390, 844 - 107)) << "as tall as the room under full";
    EXPECT_EQ(content->view()->frame(), QRectF(0, 0, 390, 844 - 107));
    EXPECT_TRUE(content->isAppeared());

    sheet->move(BottomSheetState::Hidden, false);
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(sheet->surfaceTop(), 844);
    EXPECT_TRUE(sheet->view()->testAttribute(Qt::WA_TransparentForMouseEvents))
        << "a hidden sheet lets the screen under it have its taps";
}

TEST_F(BottomSheetTest, MovesWithAPropertyAnimation)
{
    ViewAnimation::setAnimationsEnabled(true);
    showSheet();
    // With animations on, showSheet can return while the sheet is still rising, so the test waits
    // for the resting place first.
    ASSERT_TRUE(settle([&] { return sheet->surfaceTop() == 60; }));
    sheet->move(BottomSheetState::Hidden, true);
    // Stops at the first position past 60, to catch the sheet between its two ends. A sheet that
    // never moves fails at the last line instead.
    DispatchQueue::main().runUntil([&] { return sheet->surfaceTop() > 60; }, 5);
    EXPECT_LT(sheet->surfaceTop(), 844) << "on its way, not there at once";
    ASSERT_TRUE(settle([&] { return sheet->surfaceTop() == 844; }));
}

// One drag and its outcome. A set endsAt brings the finger back to that offset before the release;
// restsAt is compared only when the sheet remains.
struct ReleaseCase {
    const char* name;
    int dy;
    std::optional<int> endsAt;
    bool removalInteraction;
    QStringList expectedLog;
    bool remains;
    double restsAt;
};

TEST_F(BottomSheetTest, TheReleasePicksWhereTheSheetGoesFromPositionAndSpeed)
{
    const ReleaseCase cases[] = {
        {"a flick down removes", 300, {}, true, {"began", "will end hidden", "removed"}, false, 0},
        {"down and back up stays full", 300, 20, true, {"began", "will end full"}, true, 60},
        {"without removal the sheet only hides", 300, {}, false, {"began", "will end hidden"}, true, 844},
        {"a short pull up stays full", -100, {}, true, {"began", "will end full"}, true, 60},
    };
    for (const auto& c : cases) {
        log.clear();
        showSheet({}, c.removalInteraction);
        dragOnScreen(sheet->surfaceView(), QPoint(200, 20), c.dy, c.endsAt);
        EXPECT_EQ(log, c.expectedLog) << c.name;
        ASSERT_EQ(bool(sheet), c.remains) << c.name;
        if (sheet) {
            EXPECT_EQ(sheet->surfaceTop(), c.restsAt) << c.name;
        }
    }
}

TEST_F(BottomSheetTest, ASlowReleaseGoesToTheNearestRestingPlace)
{
    // The resting places are 60 and 844, with the middle at 452. A pull of 200 leaves the top near
    // 260, closer to full; 500 leaves it near 560, closer to hidden, which removes the sheet.
    for (const auto& [dy, remains] : {std::pair{200, true}, std::pair{500, false}}) {
        log.clear();
        showSheet();
        dragOnScreen(sheet->surfaceView(), QPoint(200, 20), dy, {}, 150); // the finger rests before it lets go
        EXPECT_EQ(bool(sheet), remains) << dy;
    }
}

TEST_F(BottomSheetTest, ADragInTheScrollViewMovesTheSheetOnlyFromTheContentsTopDownwards)
{
    showSheet();
    // A text edit gets its mouse events on the viewport, not on the outer frame.
    QWidget* textArea = content->text->viewport();
    dragOnScreen(textArea, QPoint(100, 100), -60);
    EXPECT_TRUE(log.isEmpty()) << "pushing the content up is the content's";

    content->text->verticalScrollBar()->setValue(40);
    dragOnScreen(textArea, QPoint(100, 100), 100, 0);
    EXPECT_TRUE(log.isEmpty()) << "a scrolled content scrolls back first";
    EXPECT_EQ(sheet->surfaceTop(), 60);

    content->text->verticalScrollBar()->setValue(0);
    // The same drag as before, now with the content at its top, so the sheet takes it. It ends
    // where it began, hence "will end full".
    dragOnScreen(textArea, QPoint(100, 100), 100, 0);
    EXPECT_EQ(log, (QStringList{"began", "will end full"}));
}

TEST_F(BottomSheetTest, AButtonWhoseTouchBecomesADragIsNotClicked)
{
    showSheet();
    // The finger returns to where it pressed, so the release falls on the button again. A plain
    // button would count that as a click, and "clicked" would be in the log.
    dragOnScreen(content->button, QPoint(20, 20), 200, 0);
    EXPECT_EQ(log, (QStringList{"began", "will end full"}));
    EXPECT_FALSE(content->button->isDown());
    QTest::mouseClick(content->button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(log.last(), "clicked") << "and later taps still reach it";
}

TEST_F(BottomSheetTest, RemovalIsDoneOnceHoweverOftenItIsAsked)
{
    showSheet();
    int completions = 0;
    // The three requests are made before the main queue runs, so the later two meet a removal
    // already asked for; one completion in total is called.
    for (int i = 0; i < 3; ++i)
        sheet->removePanelFromParent(true, [&] { ++completions; });
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(log, QStringList{"removed"});
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(sheet) << "the sheet and its content are gone";
    EXPECT_FALSE(content);
    EXPECT_TRUE(window->rootViewController()->childViewControllers().empty());
}

TEST_F(BottomSheetTest, TheBackdropKeepsTheTapsOfTheScreenBelowWhileTheSheetIsUp)
{
    showSheet();
    auto* below = new QPushButton("Below", window->rootViewController()->view());
    below->setGeometry(20, 10, 100, 40);
    below->show();
    // The button was added after the sheet and so lies above it; raising the sheet restores the
    // order of a real screen.
    sheet->view()->raise();
    int taps = 0;
    QObject::connect(below, &QPushButton::clicked, [&] { ++taps; });
    // The point is inside the button (x 20 to 120, y 10 to 50) but above the sheet's top at 60, so
    // what covers it is the backdrop, not the surface.
    QWidget* hit = window->childAt(QPoint(40, 20));
    EXPECT_NE(hit, below);
    sheet->removePanelFromParent(false);
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(window->childAt(QPoint(40, 20)), below);
    QTest::mouseClick(below, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST_F(BottomSheetTest, RoundedCornersClipTheContent)
{
    showSheet();
    View* surface = sheet->surfaceView();
    surface->setCornerRadius(12);
    surface->setClipsToBounds(true);
    // The mask is read only after a forced layout, so that it reflects the new radius.
    sheet->view()->setNeedsLayout();
    sheet->view()->layoutIfNeeded();
    const QRegion mask = surface->mask();
    ASSERT_FALSE(mask.isEmpty());
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(389, 0)));
    // With a radius of 12 the arc meets the straight top edge at x 12, so this pixel is kept while
    // the corner pixels at x 0 and 389 are cut.
    EXPECT_TRUE(mask.contains(QPoint(12, 0)));
    EXPECT_TRUE(mask.contains(QPoint(195, 300)));
}

} // namespace
