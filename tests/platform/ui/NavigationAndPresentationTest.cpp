/*
 * Drives navigation stacks, modal presentations and alerts through real widgets in a window, and
 * checks the order of life-cycle callbacks, the geometry and the completions. A test moves its
 * root controller into the window and keeps a raw pointer to act on, which stays usable while the
 * window lives. Transitions finish on later turns of the main queue, so a test acts, waits with
 * settle for a condition that only the finished state meets, and then compares.
 * Presenter::shared() and the animation switch outlive a single test: the test that reads the
 * alert history clears it first, and the one that changes the switch notes its old value.
 */
#include "tests/platform/ui/UiTestSupport.h"

#include "platform/dispatch/VirtualTime.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ViewAnimation.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(NavigationControllerTest, PushAndPopRunTheLifeCycleAndShowTheBackButton)
{
    // Declared before the controllers and the window: locals are destroyed in reverse order, so
    // the pointer the controllers hold to this log stays valid while they are torn down.
    QStringList log;
    auto nav = std::make_unique<NavigationController>(std::make_unique<RecordingViewController>("A", &log));
    NavigationController* navigation = nav.get();
    auto window = showWindow(std::move(nav));
    // Compared without settling, so the first appearance has to be complete by the time showWindow
    // returns.
    EXPECT_EQ(log, QStringList({"A.didLoad", "A.willAppear", "A.didAppear"}));
    EXPECT_EQ(navigation->navigationBar()->title(), "A");
    EXPECT_FALSE(navigation->navigationBar()->backButton()->isVisible());

    log.clear();
    navigation->pushViewController(std::make_unique<RecordingViewController>("B", &log), true);
    // B.didAppear is the last of the five expected entries. Waiting for an earlier one could
    // compare a log that is still growing.
    ASSERT_TRUE(settle([&] { return log.contains("B.didAppear"); }));
    // The incoming view loads first, then both "will" callbacks run with the outgoing screen
    // ahead, then both "did" callbacks in the same order.
    EXPECT_EQ(log, QStringList({"B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(navigation->navigationBar()->title(), "B");
    ASSERT_TRUE(navigation->navigationBar()->backButton()->isVisible());
    EXPECT_TRUE(navigation->navigationBar()->backButton()->text().contains("A"));

    log.clear();
    // A QPointer becomes null when its object is deleted, so the wait below proves that the pop
    // destroyed B and did not merely hide it.
    QPointer<ViewController> pushed = navigation->topViewController();
    navigation->navigationBar()->backButton()->click();
    ASSERT_TRUE(settle([&] { return pushed.isNull(); }));
    // There is no second A.didLoad: A kept its loaded view while B covered it.
    EXPECT_EQ(log, QStringList({"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->navigationBar()->title(), "A");
}

// A title too long for the room between the bar's buttons is elided there, never cut on
// both sides by a label centred on the whole bar.
TEST(NavigationControllerTest, ATitleFitsBetweenTheBarButtonsOrIsElidedThere)
{
    // The root screen is titled with back, which is the text the back button then offers; title
    // belongs to the screen pushed on top of it.
    struct Case {
        QString back, title;
        bool rightItem;
    };
    const Case cases[] = {
        {"Edit Shift Pattern", "Alarm Time", true},
        {"Settings", "First Day of the Week", false},
        {"Calendar Sync", "Select a Calendar", false},
        {"シフトパターンの編集", "アラーム時刻", true},
        {"設定", "お問い合わせフォームからのお問い合わせ内容", true},
        {"A very long title of the screen below this one", "A title far too long to fit in any bar at all", true},
    };
    for (const Case& c : cases) {
        QStringList log;
        auto nav = std::make_unique<NavigationController>(std::make_unique<RecordingViewController>(c.back, &log));
        NavigationController* navigation = nav.get();
        auto window = showWindow(std::move(nav));
        auto top = std::make_unique<RecordingViewController>(c.title, &log);
        // The item is set while the test still owns the controller, since the push below moves it
        // away.
        if (c.rightItem)
            top->navigationItem().setRightBarButtonItem(
                BarButtonItem::withTitle("Save", BarButtonItem::Style::Done, [](BarButtonItem&) {}));
        // With no animation to wait for, one drain of the main queue has to be enough to bring the
        // bar to its final layout before any geometry is read.
        navigation->pushViewController(std::move(top), false);
        DispatchQueue::main().runUntilIdle();
        NavigationBar* bar = navigation->navigationBar();
        const QLabel* label = bar->titleLabel();
        const QString shown = label->text();
        const std::string context = c.title.toStdString();
        // The bar keeps the full title even when its label shows a shortened one, so callers of
        // title() never see the ellipsis.
        EXPECT_EQ(bar->title(), c.title);
        // A shortened title must keep at least one character before the ellipsis; a lone "…" has
        // size 1 and fails.
        EXPECT_TRUE(shown == c.title || (shown.endsWith(QStringLiteral("…")) && shown.size() > 1))
            << shown.toStdString();
        // Measured with the label's own font, this catches text that is clipped by the label
        // although it was already elided.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width()) << shown.toStdString();
        const QRect title = label->geometry();
        // These rectangles are in parent coordinates, so comparing them relies on label and
        // buttons sharing a parent. QRect::right() is left + width - 1: a button at 0 that is 80
        // wide gives 79, and the title may start from 79 on.
        EXPECT_GE(title.left(), bar->backButton()->geometry().right()) << context;
        EXPECT_TRUE(bar->backButton()->text().startsWith(QStringLiteral("‹ ")));
        if (c.rightItem) {
            // The item is looked up through the top controller because top was emptied by the move
            // into the push.
            const QToolButton* save = bar->buttonForItem(
                navigation->topViewController()->navigationItem().rightBarButtonItem());
            EXPECT_LE(title.right(), save->geometry().left()) << context;
        }
    }
}

TEST(NavigationControllerTest, BarButtonItemsActWhenTapped)
{
    QStringList log;
    auto root = std::make_unique<RecordingViewController>("A", &log);
    int taps = 0;
    // The handler holds taps by reference, so the counter has to outlive the bar button; it is
    // declared before the window for that reason.
    root->navigationItem().setRightBarButtonItem(
        BarButtonItem::withTitle("Edit", BarButtonItem::Style::Plain, [&](BarButtonItem&) { ++taps; }));
    auto nav = std::make_unique<NavigationController>(std::move(root));
    NavigationController* navigation = nav.get();
    auto window = showWindow(std::move(nav));
    QToolButton* button = navigation->navigationBar()->buttonForItem(
        navigation->topViewController()->navigationItem().rightBarButtonItem());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Edit");
    // click() emits its signal before it returns, so the count can be read straight away without
    // settling.
    button->click();
    EXPECT_EQ(taps, 1);
}

// One presentation style with the whole log it must produce, from loading the modal to the
// completion of its dismissal.
struct PresentationCase {
    ViewController::ModalPresentationStyle style;
    QStringList expected;
};

// Carries only the parameter. The plain TESTs further down that use the same suite name do not use
// this class; the parameterised runs are listed under the prefix Styles/PresentationTest.
class PresentationTest : public ::testing::TestWithParam<PresentationCase> {};

// A covering screen makes the one below disappear; one laid over it does not. Either
// way dismissal runs its completion after the screen is gone.
TEST_P(PresentationTest, PresentAndDismissRunCompletionsInOrder)
{
    QStringList log;
    auto rootOwned = std::make_unique<RecordingViewController>("Root", &log);
    ViewController* root = rootOwned.get();
    auto window = showWindow(std::move(rootOwned));
    // Drops the entries of the root's first appearance, so the expected lists can start with
    // Modal.didLoad.
    log.clear();

    auto modal = std::make_unique<RecordingViewController>("Modal", &log);
    modal->setModalPresentationStyle(GetParam().style);
    bool presented = false;
    // Ownership of the modal passes to the presentation, and the returned raw pointer is the way
    // to reach it from here on.
    ViewController* shown = root->presentViewController(std::move(modal), true, [&] { presented = true; });
    EXPECT_FALSE(presented) << "presenting never blocks";
    ASSERT_TRUE(settle([&] { return presented; }));
    EXPECT_EQ(root->presentedViewController(), shown);
    EXPECT_EQ(shown->presentingViewController(), root);
    EXPECT_EQ(shown->view()->window(), window.get());

    bool dismissed = false;
    QPointer<ViewController> guard(shown);
    // The completion writes into the same log as the callbacks, so comparing the log also fixes
    // its place after them. By then the root must already have let go of the modal.
    shown->dismissViewControllerAnimated(true, [&] {
        log.append("completion");
        dismissed = true;
        EXPECT_EQ(root->presentedViewController(), nullptr);
    });
    EXPECT_FALSE(dismissed);
    // Both conditions are needed: a completion that has run does not show that the controller was
    // deleted as well.
    ASSERT_TRUE(settle([&] { return dismissed && guard.isNull(); }));
    EXPECT_EQ(log, GetParam().expected);
}

// FullScreen sends the root through disappearing and appearing again; OverFullScreen leaves it out
// of the log entirely. The order also differs from a push: here Modal.didAppear comes before
// Root.didDisappear, while a push reports the outgoing screen's didDisappear first.
INSTANTIATE_TEST_SUITE_P(
    Styles, PresentationTest,
    ::testing::Values(PresentationCase{ViewController::ModalPresentationStyle::FullScreen,
                                       {"Modal.didLoad", "Root.willDisappear", "Modal.willAppear", "Modal.didAppear",
                                        "Root.didDisappear", "Modal.willDisappear", "Root.willAppear",
                                        "Modal.didDisappear", "Root.didAppear", "completion"}},
                      PresentationCase{ViewController::ModalPresentationStyle::OverFullScreen,
                                       {"Modal.didLoad", "Modal.willAppear", "Modal.didAppear", "Modal.willDisappear",
                                        "Modal.didDisappear", "completion"}}),
    [](const auto& info) {
        // GoogleTest needs a unique name for each parameter. Any style other than FullScreen is
        // named OverFullScreen here, so adding a third style means extending this choice.
        return info.param.style == ViewController::ModalPresentationStyle::FullScreen ? "FullScreen" : "OverFullScreen";
    });

// Where a presented screen's top edge is each time anything in the window is painted.
class SheetPositionsAtPaints : public QObject {
public:
    // Paint events go to the individual widgets, so the filter sits on the application object,
    // where it sees them whichever widget receives them. The application must exist before this is
    // constructed.
    SheetPositionsAtPaints(Window& window, ViewController& sheet) : window_(window), sheet_(sheet)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~SheetPositionsAtPaints() override { QCoreApplication::instance()->removeEventFilter(this); }
    // Positions in paint order with equal neighbours merged: paints at 400, 400, 250, 250, 0 leave
    // 400, 250, 0.
    std::vector<int> tops;

protected:
    // Checking isWidgetType() first is what makes the cast valid. isAncestorOf() is false for the
    // window itself, so only paints of widgets inside it count.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // One position per frame: the paints of one pass see the same geometry.
        if (event->type() == QEvent::Paint && object->isWidgetType()
            && window_.isAncestorOf(static_cast<QWidget*>(object))) {
            // A sheet that is still hidden is recorded as lying just below the window, so hiding
            // it and parking it there before the slide look the same to the test.
            const int top = sheet_.view()->isVisible() ? int(sheet_.view()->frame().top()) : Window::kHeight;
            if (tops.empty() || tops.back() != top)
                tops.push_back(top);
        }
        // Returning false passes the event on; returning true would swallow the paint being
        // observed.
        return false;
    }

private:
    // Neither object is owned. The recorder must go before the window does, which its later
    // declaration in the test ensures.
    Window& window_;
    ViewController& sheet_;
};

// A sheet presented as the window first shows (a first start's question) is not seen before
// the screen it covers: however long the first frame takes, it slides up from below the
// window once, after that frame, and never moves down on its way.
TEST(PresentationTest, ASheetPresentedBeforeTheFirstFrameSlidesUpAfterIt)
{
    // Noted so that the last line can put the switch back, as it is not tied to this test's
    // window.
    const bool animating = ViewAnimation::areAnimationsEnabled();
    ViewAnimation::setAnimationsEnabled(true);
    VirtualTime time;
    Window window;
    window.setRootViewController(std::make_unique<ViewController>());
    window.makeKeyAndVisible();
    bool presented = false;
    // Presented directly after the window is made visible, before a frame has been waited for. The
    // recorder needs a reference to the sheet, so it can only be created after this call.
    ViewController* sheet = window.rootViewController()->presentViewController(std::make_unique<ViewController>(),
                                                                                true, [&] { presented = true; });
    SheetPositionsAtPaints positions(window, *sheet);
    // The start's other work keeps the window from being drawn for longer than a slide lasts.
    time.advance(1.0);
    ASSERT_TRUE(settle([&] { return window.hasShownFirstFrame(); }));
    // Forty steps of 1/60 second are about 0.67 seconds. The limit lets a slide that never
    // completes end in a failed check instead of an endless loop, and the drain in each step gives
    // the paints a chance to run.
    for (int frame = 0; frame < 40 && !presented; ++frame) {
        time.advance(1.0 / 60);
        DispatchQueue::main().runUntilIdle();
    }
    EXPECT_TRUE(presented);
    ASSERT_FALSE(positions.tops.empty());
    EXPECT_EQ(positions.tops.front(), Window::kHeight) << "the first frame shows the sheet";
    // Reading backwards in ascending order means the value never grows from first to last, and y
    // grows downwards. 600, 300, 0 passes; 600, 0, 300 reads backwards as 300, 0, 600 and fails.
    EXPECT_TRUE(std::is_sorted(positions.tops.rbegin(), positions.tops.rend())) << "the sheet moved down";
    EXPECT_EQ(positions.tops.back(), 0);
    // A sheet that went straight from kHeight to 0 would pass the checks above, so one paint has
    // to catch it strictly between the top and the middle.
    EXPECT_TRUE(std::any_of(positions.tops.begin(), positions.tops.end(),
                            [](int top) { return top > 0 && top < Window::kHeight / 2; }))
        << "the sheet jumped into place instead of sliding";
    ViewAnimation::setAnimationsEnabled(animating);
}

TEST(PresentationTest, DismissingFromInsideAPresentedNavigationStackDismissesTheStack)
{
    QStringList log;
    auto rootOwned = std::make_unique<RecordingViewController>("Root", &log);
    ViewController* root = rootOwned.get();
    auto window = showWindow(std::move(rootOwned));
    auto inner = std::make_unique<RecordingViewController>("Inner", &log);
    ViewController* innerScreen = inner.get();
    root->presentViewController(std::make_unique<NavigationController>(std::move(inner)), false);
    ASSERT_TRUE(settle([&] { return innerScreen->isAppeared(); }));
    // The screen inside the stack was not presented itself; the lookup has to go through the
    // navigation controller to find who presented the stack.
    EXPECT_EQ(innerScreen->presentingViewController(), root);

    bool done = false;
    // The stack that owns innerScreen goes away with this call, so the pointer is not used again
    // and only the root is examined.
    innerScreen->dismissViewControllerAnimated(false, [&] { done = true; });
    ASSERT_TRUE(settle([&] { return done; }));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST(AlertControllerTest, ATapOnAnActionByItsTitleDismissesThenRunsItsHandlerWithTheTypedText)
{
    QStringList log;
    auto rootOwned = std::make_unique<RecordingViewController>("Root", &log);
    ViewController* root = rootOwned.get();
    auto window = showWindow(std::move(rootOwned));
    // The history is shared through the singleton, so alerts shown by earlier tests would
    // otherwise turn up in alertTitles() below.
    Presenter::shared().clearHistory();

    auto alertOwned = AlertController::alertControllerWithTitle("Name", "Type a name", AlertController::Style::Alert);
    AlertController* alert = alertOwned.get();
    alert->addTextFieldWithConfigurationHandler([](QLineEdit& field) { field.setText("Ann"); });
    QString typed;
    bool cancelled = false;
    alert->addAction({"Cancel", AlertController::Action::Style::Cancel, [&] { cancelled = true; }});
    // The handler reads the text field through the raw pointer, so the alert object must still be
    // alive when it runs, although the presenter no longer reports it as the top alert.
    alert->addAction({"OK", AlertController::Action::Style::Default, [&] {
                          typed = alert->textFields().front()->text();
                          EXPECT_EQ(Presenter::shared().topAlert(), nullptr) << "the alert is gone before the handler";
                      }});
    root->presentViewController(std::move(alertOwned), true);
    ASSERT_TRUE(settle([] { return Presenter::shared().topAlert() != nullptr; }));
    EXPECT_EQ(Presenter::shared().topAlert(), alert);
    EXPECT_TRUE(root->isAppeared()) << "an alert lies over the screen";

    // setText() left the cursor behind "Ann", so the typed letter is appended and gives "Anne".
    QTest::keyClicks(alert->textFields().front(), "e");
    // A title that matches no action must leave the alert in place, or the tap on OK that follows
    // could not succeed.
    EXPECT_FALSE(alert->tapButtonWithTitle("Nope"));
    ASSERT_TRUE(alert->tapButtonWithTitle("OK"));
    ASSERT_TRUE(settle([&] { return !typed.isEmpty(); }));
    EXPECT_EQ(typed, "Anne");
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(Presenter::shared().alertTitles(), std::vector<QString>{"Name"});
}

// A user types into a prompt at once, where the keyboard is, and confirms with Return.
TEST(AlertControllerTest, ATextPromptTakesTheKeyboardWhenItOpensAndReturnConfirms)
{
    QStringList log;
    auto rootOwned = std::make_unique<RecordingViewController>("Root", &log);
    ViewController* root = rootOwned.get();
    auto window = showWindow(std::move(rootOwned));
    // Qt reports a focus widget only while one of the application's windows is active.
    window->activateWindow();
    Presenter::shared().clearHistory();

    auto alertOwned = AlertController::alertControllerWithTitle("Name", "Type a name", AlertController::Style::Alert);
    AlertController* alert = alertOwned.get();
    alert->addTextFieldWithConfigurationHandler();
    QString typed;
    alert->addAction({"Cancel", AlertController::Action::Style::Cancel, [] {}});
    alert->addAction(
        {"OK", AlertController::Action::Style::Default, [&] { typed = alert->textFields().front()->text(); }});
    root->presentViewController(std::move(alertOwned), true);
    // The focus is read only once below, so the alert has to have fully appeared first.
    ASSERT_TRUE(settle([&] { return alert->isAppeared(); }));

    QWidget* keyboard = QApplication::focusWidget();
    ASSERT_EQ(keyboard, alert->textFields().front()) << "the field has the keyboard";
    QTest::keyClicks(keyboard, "Mia");
    // Return has to reach OK and not Cancel: Cancel leaves typed empty, and the wait below would
    // then fail.
    QTest::keyClick(keyboard, Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return !typed.isEmpty(); }));
    EXPECT_EQ(typed, "Mia");
    EXPECT_EQ(Presenter::shared().topAlert(), nullptr);
}

TEST(AlertControllerTest, ActionSheetsKeepCancelLastAndATapRunsOneHandlerOnly)
{
    QStringList log;
    auto rootOwned = std::make_unique<RecordingViewController>("Root", &log);
    ViewController* root = rootOwned.get();
    auto window = showWindow(std::move(rootOwned));
    auto sheet = AlertController::alertControllerWithTitle("", "", AlertController::Style::ActionSheet);
    AlertController* shown = sheet.get();
    int runs = 0;
    // Cancel is added first on purpose, so that its place at the bottom cannot come from the order
    // of adding.
    sheet->addAction({"Cancel", AlertController::Action::Style::Cancel, [&] { ++runs; }});
    sheet->addAction({"Delete", AlertController::Action::Style::Destructive, [&] { ++runs; }});
    root->presentViewController(std::move(sheet), false);
    ASSERT_TRUE(settle([] { return Presenter::shared().topAlert() != nullptr; }));
    QPushButton* cancel = shown->buttonWithTitle("Cancel");
    QPushButton* remove = shown->buttonWithTitle("Delete");
    ASSERT_TRUE(cancel && remove);
    // Both positions are mapped into the alert's view, so they compare correctly even if the
    // buttons have different parents. The larger y is the lower button.
    EXPECT_GT(cancel->mapTo(shown->view(), QPoint()).y(), remove->mapTo(shown->view(), QPoint()).y());
    remove->click();
    // Clicked before the queue gets a turn, while the sheet is still being dismissed; this second
    // tap must not start another handler.
    cancel->click();
    ASSERT_TRUE(settle([] { return Presenter::shared().topAlert() == nullptr; }));
    // Gives a handler queued late the chance to run and be counted before runs is checked.
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(runs, 1);
}

// A message of several paragraphs is shown whole: every line of it inside the box, the
// button below it.
TEST(AlertControllerTest, ALongMessageIsShownWhole)
{
    QStringList log;
    auto rootOwned = std::make_unique<RecordingViewController>("Root", &log);
    ViewController* root = rootOwned.get();
    auto window = showWindow(std::move(rootOwned));
    const QString message = QStringList(5, "A sentence long enough to wrap over more than one line of the box.")
                                .join("\n\n");
    auto alertOwned = AlertController::alertControllerWithTitle("A title that wraps as well, being long", message,
                                                                AlertController::Style::Alert);
    AlertController* alert = alertOwned.get();
    alert->addAction({"OK", AlertController::Action::Style::Default, {}});
    root->presentViewController(std::move(alertOwned), false);
    ASSERT_TRUE(settle([] { return Presenter::shared().topAlert() != nullptr; }));

    QLabel* shownMessage = nullptr;
    // Matching the exact text also shows that the label holds the complete message and not a
    // shortened one.
    for (QLabel* label : alert->view()->findChildren<QLabel*>())
        if (label->text() == message)
            shownMessage = label;
    ASSERT_TRUE(shownMessage);
    // heightForWidth() is the height the wrapped text needs at the label's present width; a lower
    // label would cut off its last lines.
    EXPECT_GE(shownMessage->height(), shownMessage->heightForWidth(shownMessage->width()));
    QPushButton* ok = alert->buttonWithTitle("OK");
    const QWidget* box = ok->parentWidget();
    EXPECT_LE(shownMessage->geometry().bottom(), ok->geometry().top());
    EXPECT_LE(ok->geometry().bottom(), box->height());
    // The box's geometry is relative to its parent, so this comparison relies on the box being a
    // direct child of the alert's view.
    EXPECT_TRUE(alert->view()->rect().contains(box->geometry()));
}

} // namespace
