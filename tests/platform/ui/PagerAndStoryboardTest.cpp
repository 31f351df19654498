/*
 * Tests turning pages by drag and by call, and storyboard segues from push to unwind. The pager
 * under test is its own data source and delegate: it makes neighbouring numbered pages on demand
 * and records the turn callbacks as strings, so a test compares the page number and the event list
 * after a gesture. The fixture starts each pager test on page 10 with the first page already in
 * place. The storyboard test is one continuous story on a single board, in which each step builds
 * on the screens the previous one left.
 */
#include "tests/platform/ui/UiTestSupport.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/PageViewController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/StoryboardSegue.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A page that knows its number and counts the taps it receives. The count outlives the page,
// so a test can still read it once a turn has released the page.
class NumberPage : public ViewController {
public:
    explicit NumberPage(int number) : number(number) {}
    int number;
    std::shared_ptr<int> taps = std::make_shared<int>(0);

protected:
    // Installs a view that counts only touches that end normally. A touch the pager cancels for a
    // drag does not reach touchesEnded, which is how the tests tell a tap from a drag.
    void loadView() override
    {
        class TapView : public View {
        public:
            explicit TapView(NumberPage* page) : page_(page) {}

        protected:
            void touchesEnded(const Touch&) override { ++*page_->taps; }

        private:
            // Not owned: the view must receive no touches after its page is gone.
            NumberPage* page_;
        };
        setView(new TapView(this));
    }
};

// Numbers without end in both directions, and a record of the turn callbacks.
class NumberPager : public PageViewController, public PageViewControllerDataSource, public PageViewControllerDelegate {
public:
    // As the pager plays both roles itself, neither can be destroyed while the pager still needs
    // it.
    NumberPager()
    {
        setDataSource(this);
        setDelegate(this);
    }
    // Never returns null, so there is no first page: 10 gives 9, and the numbers run on through
    // zero. The cast requires every page handed to this pager to be a NumberPage.
    std::unique_ptr<ViewController> pageViewControllerViewControllerBeforeViewController(PageViewController&,
                                                                                         ViewController& page) override
    {
        return std::make_unique<NumberPage>(static_cast<NumberPage&>(page).number - 1);
    }
    std::unique_ptr<ViewController> pageViewControllerViewControllerAfterViewController(PageViewController&,
                                                                                        ViewController& page) override
    {
        return std::make_unique<NumberPage>(static_cast<NumberPage&>(page).number + 1);
    }
    // Called when a turn begins, with the page about to come in: a forward drag from 10 records
    // "will 11".
    void pageViewController(PageViewController&, const std::vector<ViewController*>& pending) override
    {
        events << QStringLiteral("will %1").arg(static_cast<NumberPage*>(pending.front())->number);
    }
    // Called when a turn ends, with the page it started from. A forward drag from 10 records "did
    // from 10 completed", or "did from 10 abandoned" if the page falls back.
    void pageViewController(PageViewController&, bool, const std::vector<ViewController*>& previous,
                            bool completed) override
    {
        events << QStringLiteral("did from %1 %2")
                      .arg(static_cast<NumberPage*>(previous.front())->number)
                      .arg(completed ? "completed" : "abandoned");
    }
    // Zero stands for an empty pager but is also a possible page number; the tests stay clear of
    // it by starting at 10.
    int shown() const
    {
        return viewControllers().empty() ? 0 : static_cast<NumberPage*>(viewControllers().front())->number;
    }
    QStringList events;
};

class PageViewControllerTest : public ::testing::Test {
protected:
    // The window takes the pager first and the page is set afterwards. Waiting for the completion
    // keeps this setup from overlapping with the gesture of the test.
    void SetUp() override
    {
        auto owned = std::make_unique<NumberPager>();
        pager = owned.get();
        window = showWindow(std::move(owned));
        std::vector<std::unique_ptr<ViewController>> first;
        first.push_back(std::make_unique<NumberPage>(10));
        bool done = false;
        pager->setViewControllers(std::move(first), PageViewController::NavigationDirection::Forward, false,
                                  [&](bool) { done = true; });
        ASSERT_TRUE(settle([&] { return done; }));
    }
    // Valid only until a turn releases the page, so it has to be asked again after each turn.
    NumberPage* current() { return static_cast<NumberPage*>(pager->viewControllers().front()); }

    // Owned by window below; it dangles once the window is destroyed.
    NumberPager* pager = nullptr;
    std::unique_ptr<Window> window;
};

// A horizontal drag from fromX to toX, or a vertical one if the two are equal, with the page and
// events expected afterwards.
struct DragCase {
    const char* name;
    int fromX;
    int toX;
    int expectedPage;
    QStringList expectedEvents;
};

TEST_F(PageViewControllerTest, DragsTurnPastAThirdOrFallBack)
{
    // The cases share one pager and run in order, each starting where the last one ended: 10, 11,
    // 10, 10, 10. Reordering them changes the expected numbers.
    const DragCase cases[] = {
        {"left past a third turns forward", 300, 100, 11, {"will 11", "did from 10 completed"}},
        {"right past a third turns back", 100, 300, 10, {"will 10", "did from 11 completed"}},
        {"a short slow drag falls back", 200, 170, 10, {"will 11", "did from 10 abandoned"}},
        {"a vertical move is no drag", 200, 200, 10, {}},
    };
    for (const auto& c : cases) {
        pager->events.clear();
        NumberPage* before = current();
        if (c.fromX == c.toX) {
            drag(before->view(), QPoint(c.fromX, 100), QPoint(c.toX, 400));
        } else {
            QTest::mousePress(before->view(), Qt::LeftButton, {}, QPoint(c.fromX, 300));
            // Slowly, so only the distance decides.
            for (int i = 1; i <= 6; ++i) {
                QTest::qWait(60);
                // Multiplying before dividing makes the last step land exactly on toX. From 300 to
                // 100 the positions are 267, 234, 200, 167, 134 and 100.
                QTest::mouseMove(before->view(), QPoint(c.fromX + (c.toX - c.fromX) * i / 6, 300));
            }
            QTest::mouseRelease(before->view(), Qt::LeftButton, {}, QPoint(c.toX, 300));
        }
        // For the vertical case this holds at once, since no events are expected. The drain that
        // follows lets a stray event arrive before the exact comparison.
        ASSERT_TRUE(settle([&] { return pager->events.size() >= c.expectedEvents.size(); })) << c.name;
        DispatchQueue::main().runUntilIdle();
        EXPECT_EQ(pager->events, c.expectedEvents) << c.name;
        EXPECT_EQ(pager->shown(), c.expectedPage) << c.name;
        EXPECT_EQ(pager->childViewControllers().size(), 1u) << c.name << ": the page left behind is released";
        // The page must fill the pager again, with no offset left over from the drag.
        EXPECT_EQ(current()->view()->frame(), pager->view()->bounds()) << c.name;
    }
}

TEST_F(PageViewControllerTest, AQuickFlickTurnsAndADragIsNoTapOnThePage)
{
    NumberPage* before = current();
    const std::shared_ptr<const int> tapsBefore = before->taps;
    // Sixty pixels is less than a third of any pager wider than 180, so here the speed has to turn
    // the page and not the distance.
    drag(before->view(), QPoint(250, 300), QPoint(190, 300));
    ASSERT_TRUE(settle([&] { return pager->events.size() == 2; }));
    EXPECT_EQ(pager->shown(), 11);
    EXPECT_EQ(pager->events.back(), "did from 10 completed");
    EXPECT_EQ(*tapsBefore, 0) << "the page saw its touch cancelled";

    // current() is now page 11, with a tap count of its own that starts at zero.
    tap(current()->view(), QPointF(100, 100));
    EXPECT_EQ(*current()->taps, 1) << "a tap still reaches the page";
}

TEST_F(PageViewControllerTest, SettingPagesSlidesWithoutCallingTheDelegateAndCompletes)
{
    std::vector<std::unique_ptr<ViewController>> pages;
    // Page 3 is no neighbour of 10, so a setter that merely turned to the next or previous page
    // would not arrive at it.
    pages.push_back(std::make_unique<NumberPage>(3));
    bool finished = false;
    pager->setViewControllers(std::move(pages), PageViewController::NavigationDirection::Reverse, true,
                              [&](bool f) { finished = f; });
    EXPECT_FALSE(finished);
    ASSERT_TRUE(settle([&] { return finished; }));
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(pager->shown(), 3);
    // The list is still empty from the setup on, so neither the unanimated call there nor this
    // animated one reported a turn.
    EXPECT_TRUE(pager->events.isEmpty());
    EXPECT_TRUE(current()->isAppeared());
    EXPECT_EQ(pager->childViewControllers().size(), 1u);
}

TEST_F(PageViewControllerTest, ASlideEndsAtThePagerSizeOfItsEndNotOfItsStart)
{
    std::vector<std::unique_ptr<ViewController>> pages;
    pages.push_back(std::make_unique<NumberPage>(11));
    bool finished = false;
    pager->setViewControllers(std::move(pages), PageViewController::NavigationDirection::Forward, true,
                              [&](bool f) { finished = f; });
    // As when the pager is laid out after its first page started sliding in.
    pager->view()->setFrame(QRectF(0, 0, 300, 500));
    ASSERT_TRUE(settle([&] { return finished; }));
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(current()->view()->frame(), pager->view()->bounds());
}

// ---- Storyboard ------------------------------------------------------------------------

class SegueSource : public ViewController {
public:
    // Answers the question asked before a triggered segue; the test switches it to refuse or
    // permit.
    bool allow = true;
    QStringList prepared;
    bool shouldPerformSegueWithIdentifier(const QString&, QObject*) override { return allow; }
    void prepareForSegue(StoryboardSegue& segue, QObject*) override
    {
        // Recorded only for segues that get as far as preparation, so a refused one leaves no
        // trace here.
        prepared << segue.identifier();
        if (auto* destination = segue.destinationViewController())
            destination->setTitle(QStringLiteral("prepared by source"));
    }
};

class UnwindTarget : public ViewController {
public:
    QStringList unwound;
    bool canPerformUnwindSegueAction(const QString& action, ViewController*, QObject*) override
    {
        // Accepts a single action name; an unwind for any other would have to look for its target
        // elsewhere.
        return action == "backToList";
    }
    void unwindSegueAction(const QString& action, StoryboardSegue& segue) override
    {
        // Notes the title of the screen the unwind came from, for example "backToList:Editor".
        unwound << action + ":" + segue.sourceViewController()->title();
    }
};

TEST(StoryboardTest, SeguesPushPresentAskFirstWhenTriggeredAndUnwind)
{
    // Kept as a reference because the test later compares this object's address with the one a
    // created screen reports.
    Storyboard& board = Storyboard::storyboardWithName(QStringLiteral("StoryboardTest"));
    board.registerScene("List", [] { return std::make_unique<UnwindTarget>(); });
    board.registerScene("Detail", [] { return std::make_unique<SegueSource>(); });
    board.registerScene("Editor", [] {
        auto e = std::make_unique<SegueSource>();
        e->setTitle("Editor");
        return e;
    });
    board.registerSegue("PushDetail", "Detail", Storyboard::SegueKind::Push);
    board.registerSegue("ModalEditor", "Editor", Storyboard::SegueKind::Modal);
    board.registerUnwindSegue("Unwind", "backToList");
    {
        // The capture lasts only for this block, so it covers just the failed lookup, which must
        // both return null and name the storyboard and the scene in the log.
        LogCapture log;
        EXPECT_EQ(board.instantiateViewControllerWithIdentifier("Missing"), nullptr);
        EXPECT_TRUE(log.contains("Storyboard StoryboardTest has no scene Missing"));
    }

    auto listOwned = board.instantiateViewControllerWithIdentifier("List");
    // The cast holds because the List factory above builds an UnwindTarget. The pointer is taken
    // before the navigation controller becomes the owner.
    auto* list = static_cast<UnwindTarget*>(listOwned.get());
    EXPECT_EQ(list->storyboard(), &board);
    EXPECT_EQ(list->storyboardIdentifier(), "List");
    auto navOwned = std::make_unique<NavigationController>(std::move(listOwned));
    NavigationController* navigation = navOwned.get();
    auto window = showWindow(std::move(navOwned));

    list->performSegueWithIdentifier("PushDetail");
    ASSERT_TRUE(settle([&] { return navigation->viewControllers().size() == 2; }));
    auto* detail = static_cast<SegueSource*>(navigation->topViewController());
    ASSERT_TRUE(settle([&] { return detail->isAppeared(); }));

    detail->allow = false;
    // Triggering asks the source first, and its result says whether the segue went ahead. With
    // allow off it must stop before preparation, which the single entry expected in prepared
    // confirms further down.
    EXPECT_FALSE(detail->triggerSegueWithIdentifier("ModalEditor"));
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(detail->presentedViewController(), nullptr);
    detail->allow = true;
    EXPECT_TRUE(detail->triggerSegueWithIdentifier("ModalEditor"));
    // Read straight after the trigger: the presentation is registered within the call, although
    // the screen appears only later.
    auto* editor = static_cast<SegueSource*>(detail->presentedViewController());
    ASSERT_NE(editor, nullptr);
    // The scene's factory had set the title "Editor", so finding the other title shows that
    // preparation ran on the finished destination.
    EXPECT_EQ(editor->title(), "prepared by source");
    EXPECT_EQ(detail->prepared, QStringList{"ModalEditor"});
    ASSERT_TRUE(settle([&] { return editor->isAppeared(); }));

    // Preparation replaced the title, and the unwind record below includes it, so it is set back
    // first.
    editor->setTitle("Editor");
    editor->performSegueWithIdentifier("Unwind");
    // Checked without settling: the unwind action runs within the call, while the screens leave
    // afterwards.
    EXPECT_EQ(list->unwound, QStringList{"backToList:Editor"});
    EXPECT_EQ(editor->prepared, QStringList{"Unwind"});
    // The result is ignored because the assertions below then show which of the two conditions was
    // not met.
    settle([&] { return navigation->viewControllers().size() == 1 && list->isAppeared(); });
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    ASSERT_TRUE(list->isAppeared());
    // One unwind undid both steps, the modal editor and the pushed detail screen beneath it.
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

} // namespace
