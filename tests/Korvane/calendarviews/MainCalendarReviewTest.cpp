// The main screen's review banner: when it comes, its two questions, and what each answer
// leaves behind.
#include "Korvane/services/ADUtil.h"
#include "Korvane/services/ReviewManager.h"
#include "platform/dispatch/VirtualTime.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "tests/Korvane/calendarviews/MainCalendarScreen.h"
#include "tests/support/RecordedURLs.h"

#include <QLabel>
#include <QPushButton>

#include <functional>

namespace {

// Adds to the main screen a launch counter to open with, access to the banner's texts and buttons,
// and a record of opened addresses. The tests combine it with a VirtualTime, so delays pass by
// advancing the clock.
class MainCalendarReviewTest : public MainCalendarScreen {
protected:
    void SetUp() override
    {
        // Comes before the base SetUp, which already writes settings. restart() calls the virtual
        // SetUp(), so this runs again for every table row, and the rows rely on it to find no
        // answer of an earlier row.
        useTemporaryHome();
        MainCalendarScreen::SetUp();
    }

    static UserDefaults& defaults() { return UserDefaults::standardUserDefaults(); }
    void openAfterLaunches(qint64 launches)
    {
        // Written before open(), because the screen decides while loading whether to ask:
        // reviewViewType() is already set when open() returns.
        defaults().setInteger(ADUtil::launchCountKey(), launches);
        open();
    }
    QStringList banner()
    {
        // Reads the texts whether or not the banner is visible, so it also works after the banner
        // has closed.
        ReviewBannerView* view = screen->reviewView();
        return {view->label()->text(), view->noButton()->text(), view->yesButton()->text()};
    }
    void tap(QPushButton* button)
    {
        // Calls the button directly rather than sending a mouse event, so its position on the
        // screen plays no part.
        button->click();
        DispatchQueue::main().runUntilIdle();
    }

    // Lives for the whole test and not for one screen, so a test that loops over rows has to clear
    // it itself.
    RecordedURLs opened;
};

TEST_F(MainCalendarReviewTest, UnderFiftyLaunchesTheBannerNeverComes)
{
    // Created before the screen, so the delay that begins at loading is counted on this clock.
    VirtualTime clock;
    openAfterLaunches(49);
    clock.advance(60);
    EXPECT_EQ(screen->reviewViewType(), std::nullopt);
    EXPECT_EQ(screen->reviewViewBottomConstraint(), MainCalendarViewController::kReviewViewHidden);
    EXPECT_GE(screen->reviewView()->geometry().top(), screen->view()->height()) << "below the screen";
    EXPECT_FALSE(screen->reviewView()->isVisible()) << "and hidden, neither laid out nor drawn";
}

TEST_F(MainCalendarReviewTest, FromFiftyLaunchesTheFirstQuestionComesFiveSecondsAfterLoading)
{
    VirtualTime clock;
    openAfterLaunches(50);
    EXPECT_EQ(screen->reviewViewType(), ReviewViewType::enjoy);
    EXPECT_EQ(banner(), (QStringList{"Is Korvane useful to you?", "Not really", "Yes!"}));
    // 4.9 and then 5.1 seconds in total enclose the five-second mark from both sides: still hidden
    // at the first, shown at the second.
    clock.advance(4.9);
    EXPECT_EQ(screen->reviewViewBottomConstraint(), MainCalendarViewController::kReviewViewHidden);
    clock.advance(0.2);
    DispatchQueue::main().runUntilIdle();
    EXPECT_EQ(screen->reviewViewBottomConstraint(), MainCalendarViewController::kReviewViewShown);
    const QRect shown = screen->reviewView()->geometry();
    // QRect::bottom() is top + height - 1, so adding 1 gives the true lower edge. With the ad
    // container's top at 700, the banner has to end at 672.
    EXPECT_EQ(shown.bottom() + 1, qRound(screen->adContainerView()->geometry().top() - 28.0));
    EXPECT_TRUE(screen->reviewView()->isVisible());
}

// One path through the questions and what it leaves behind. The stage is that of the last question
// asked: closing the banner moves it out of sight but does not clear its type or texts.
struct AnswerCase {
    const char* name;
    std::vector<bool> answers; // true: the yes button
    ReviewViewType stage;
    QStringList texts;
    double constraint;
    // True for every path that closes the banner, whatever the last answer was, and false while a
    // second question is still open.
    bool shownVersionWritten;
    // Goes with the store being opened: agreeing to rate is the one answer that records a date.
    bool ratingDateWritten;
    bool storeOpened;
    bool feedbackShown;
};

TEST_F(MainCalendarReviewTest, EachAnswerLeadsToTheNextQuestionOrClosesTheBanner)
{
    const QStringList rate{"Would you rate Korvane in the store?", "No, thanks", "OK, sure"};
    const QStringList feedback{"Would you tell us what could be better?", "No, thanks", "OK, sure"};
    const double shown = MainCalendarViewController::kReviewViewShown;
    const double hidden = MainCalendarViewController::kReviewViewHidden;
    const AnswerCase cases[] = {
        {"yes", {true}, ReviewViewType::review, rate, shown, false, false, false, false},
        {"no", {false}, ReviewViewType::feedback, feedback, shown, false, false, false, false},
        {"yes, then rate", {true, true}, ReviewViewType::review, rate, hidden, true, true, true, false},
        {"yes, then no thanks", {true, false}, ReviewViewType::review, rate, hidden, true, false, false, false},
        {"no, then feedback", {false, true}, ReviewViewType::feedback, feedback, hidden, true, false, false, true},
        {"no, then no thanks", {false, false}, ReviewViewType::feedback, feedback, hidden, true, false, false, false},
    };
    // The clock is set to this time after the banner is up and before the first answer, so the
    // stored date must come from the moment of answering.
    const Date rated = localDate(2025, 5, 14, 13);
    for (const AnswerCase& c : cases) {
        restart();
        opened.urls.clear();
        VirtualTime clock;
        openAfterLaunches(80);
        clock.advance(5);
        now.emplace(rated);
        for (const bool yes : c.answers) {
            tap(yes ? screen->reviewView()->yesButton() : screen->reviewView()->noButton());
            // Gives the change to the next question, or the closing, time to finish before the
            // next tap or the checks.
            clock.advance(0.5);
            DispatchQueue::main().runUntilIdle();
        }
        EXPECT_EQ(screen->reviewViewType(), c.stage) << c.name;
        EXPECT_EQ(banner(), c.texts) << c.name;
        EXPECT_EQ(screen->reviewViewBottomConstraint(), c.constraint) << c.name;
        EXPECT_EQ(screen->reviewView()->isVisible(), c.constraint == shown) << c.name;
        EXPECT_EQ(defaults().stringForKey(ReviewManager::reviewViewShownVersionKey()),
                  c.shownVersionWritten ? std::optional<QString>(QStringLiteral("100")) : std::nullopt)
            << c.name;
        EXPECT_EQ(defaults().dateForKey(ReviewManager::lastReviewDateKey()),
                  c.ratingDateWritten ? std::optional<Date>(rated) : std::nullopt)
            << c.name;
        EXPECT_EQ(opened.urls,
                  c.storeOpened ? std::vector<QUrl>{QUrl(
                      QStringLiteral("https://store.korvane.app/app/id6447180312?action=write-review"))}
                                : std::vector<QUrl>{})
            << c.name;
        // After closing without feedback the top controller is the screen itself, hence the
        // comparison with it before the title is looked at.
        ViewController* top = screen->navigationController()->topViewController();
        EXPECT_EQ(top != screen && top->title() == QStringLiteral("Contact us"), c.feedbackShown) << c.name;
    }
}

TEST_F(MainCalendarReviewTest, ClosedForThisBuildTheBannerStaysAwayAndTheLaunchCounterRestarts)
{
    {
        // The inner scope ends this clock before the second one is created, so the two never
        // overlap.
        VirtualTime clock;
        openAfterLaunches(80);
        clock.advance(5);
        tap(screen->reviewView()->noButton());
        clock.advance(0.5);
        tap(screen->reviewView()->noButton());
        clock.advance(0.5);
    }
    // Removes the screen but keeps the stored answer. restart() would not do here, since it runs
    // SetUp again and the closing would be forgotten.
    window.reset();
    VirtualTime clock;
    // 120 is well above the 50 launches needed, so the count cannot be what keeps the banner away.
    // As the value is written just before opening, the 0 found below must come from this second
    // opening.
    openAfterLaunches(120);
    clock.advance(10);
    EXPECT_EQ(screen->reviewViewType(), std::nullopt);
    EXPECT_EQ(screen->reviewViewBottomConstraint(), MainCalendarViewController::kReviewViewHidden);
    EXPECT_EQ(defaults().integerForKey(ADUtil::launchCountKey()), 0);
}

} // namespace
