/*
 * Runs the small question panel that slides into the calendar screen and leads to a store review
 * or a support request. reviewViewType_ holds the question being asked and decides what the two
 * buttons do: yes to the first question leads to the review question, no to the feedback question,
 * and any answer to those closes the panel. All movement goes through moveReviewView(), which
 * animates the panel's bottom offset between its hidden and shown values.
 */
#include "Korvane/calendarviews/MainCalendarViewController.h"

#include "Korvane/services/AppLinks.h"
#include "Korvane/services/BundleVersion.h"
#include "Korvane/services/ReviewManager.h"
#include "Korvane/shell/ViewControllerConveniences.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SupportService.h"
#include "platform/ui/ViewAnimation.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr qint64 kReviewMinimumLaunchCount = 50;
constexpr qint64 kReviewMinimumInterval = 20'736'000; // 240 days
constexpr double kShowDuration = 0.5;
constexpr double kQuestionChangeDuration = 0.25;
constexpr double kCloseDuration = 0.5;

} // namespace

void MainCalendarViewController::showReviewViewIfNeeded()
{
    if (!ReviewManager::shared().shouldRequestReview(kReviewMinimumLaunchCount, kReviewMinimumInterval))
        return;
    // Texts and type are set while the slide is still waiting for its delay, so the panel comes in
    // with its question ready.
    setReviewTexts("IsThisAppConvenient?", "NotReally", "YES!");
    reviewViewType_ = ReviewViewType::enjoy;
    DispatchQueue::main().after(kReviewViewDelaySeconds, this,
                                [this] { moveReviewView(kReviewViewShown, kShowDuration); });
}

void MainCalendarViewController::reviewYesButtonTapped()
{
    // Empty until the first question has been set; a tap then has nothing to answer.
    if (!reviewViewType_)
        return;
    switch (*reviewViewType_) {
    case ReviewViewType::enjoy: changeReviewQuestion(ReviewViewType::review); break;
    case ReviewViewType::review:
        // Recorded on the tap itself, whatever the user then does in the store.
        UserDefaults::standardUserDefaults().setDate(ReviewManager::lastReviewDateKey(), Date::now());
        ViewControllerConveniences::openAppStoreReview(*this, AppLinks::appStoreID());
        hideReviewView(kCloseDuration);
        break;
    case ReviewViewType::feedback:
        ViewControllerConveniences::showViewController(
            *this,
            SupportService::shared().requestController(ViewControllerConveniences::supportRequestConfiguration()));
        hideReviewView(kCloseDuration);
        break;
    }
}

void MainCalendarViewController::reviewNoButtonTapped()
{
    // An empty type compares unequal to enjoy, so it ends in the closing branch too.
    if (reviewViewType_ == ReviewViewType::enjoy)
        changeReviewQuestion(ReviewViewType::feedback);
    else
        hideReviewView(kCloseDuration);
}

void MainCalendarViewController::hideReviewView(double duration)
{
    // Stored on closing, not on showing, so a panel left unanswered does not store the build.
    BundleVersion::storeBuildUnderKey(ReviewManager::reviewViewShownVersionKey());
    moveReviewView(kReviewViewHidden, duration);
}

void MainCalendarViewController::changeReviewQuestion(ReviewViewType type)
{
    reviewViewType_ = type;
    // The texts are swapped in the completion, once the panel is out of sight, so the user never
    // sees the words change in place. Out and back take 0.25 s each.
    moveReviewView(kReviewViewHidden, kQuestionChangeDuration, [this, type] {
        if (type == ReviewViewType::review)
            setReviewTexts("DoYouRateThisApp?", "NoThanks", "OKSure");
        else
            setReviewTexts("WouldYouGiveUsFeedback?", "NoThanks", "OKSure");
        moveReviewView(kReviewViewShown, kQuestionChangeDuration);
    });
}

void MainCalendarViewController::setReviewTexts(const char* question, const char* no, const char* yes)
{
    reviewView_->label()->setText(ViewControllerConveniences::localized(question));
    reviewView_->noButton()->setText(ViewControllerConveniences::localized(no));
    reviewView_->yesButton()->setText(ViewControllerConveniences::localized(yes));
}

void MainCalendarViewController::moveReviewView(double constant, double duration, std::function<void()> done)
{
    // Captured once at the start, as reviewViewBottom_ changes with each step. From -100 to 0, a
    // progress of 0.25 gives -100 + 100 * 0.25 = -75.
    const double from = reviewViewBottom_;
    ViewAnimation::animate(
        reviewView_, duration,
        [this, from, constant](double progress) { setReviewViewBottom(from + (constant - from) * progress); },
        std::move(done));
}
