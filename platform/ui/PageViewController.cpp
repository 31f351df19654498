#include "platform/ui/PageViewController.h"

#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr double kDragThreshold = 10;
constexpr double kFlickDistance = 40;
constexpr qint64 kFlickMilliseconds = 250;
// A scroll gesture turns once it has travelled half a wheel notch (a notch is 120): one notch
// of a tilted wheel is a deliberate step, a touchpad's stray sideways drift is not.
constexpr int kWheelTurnTravel = 60;
// Wheels and touchpads that report no phases send a gesture as a run of events; a pause
// this long (milliseconds) or a change of direction starts the next gesture.
constexpr quint64 kWheelGesturePause = 200;

qint64 nowMilliseconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

void placePage(ViewController* page, const QRectF& bounds, double x)
{
    if (page && page->isViewLoaded())
        page->view()->setFrame(bounds.translated(x, 0));
}
}

class PageViewController::PagerView : public View {
public:
    explicit PagerView(PageViewController* owner) : owner_(owner) { setClipsToBounds(true); }

protected:
    void layoutSubviews() override { owner_->layoutPages(); }

private:
    PageViewController* owner_;
};

PageViewController::PageViewController(TransitionStyle style, NavigationOrientation orientation)
    : style_(style), orientation_(orientation)
{
}

PageViewController::~PageViewController()
{
    qApp->removeEventFilter(this);
}

void PageViewController::loadView()
{
    setView(new PagerView(this));
    // Drags are watched for the whole application and taken over only when they start
    // inside the pager, so the pages' own views keep their taps.
    qApp->installEventFilter(this);
}

std::vector<ViewController*> PageViewController::viewControllers() const
{
    return current_ ? std::vector<ViewController*>{current_} : std::vector<ViewController*>{};
}

void PageViewController::layoutPages()
{
    if (!dragging_ && !runningTurnEnding_)
        placePage(current_, view()->bounds(), 0);
}

// Places a page shifted by `fraction` of the pager's width and its neighbour beside it, on
// the `side` the neighbour lies (+1: right). The size is read at each call: a transition that
// starts before the pager has its final size must not keep the size it started with.
void PageViewController::placeSideBySide(ViewController* page, ViewController* neighbour, double fraction, int side)
{
    const QRectF bounds = view()->bounds();
    placePage(page, bounds, fraction * bounds.width());
    placePage(neighbour, bounds, (fraction + side) * bounds.width());
}

void PageViewController::setViewControllers(std::vector<std::unique_ptr<ViewController>> pages,
                                            NavigationDirection direction, bool animated, Completion completion)
{
    loadViewIfNeeded();
    abandonDrag();
    finishRunningTurns();
    ViewController* leaving = current_;
    ViewController* arriving = pages.empty() ? nullptr : addChildViewController(std::move(pages.front()));
    const int side = direction == NavigationDirection::Forward ? 1 : -1;
    const bool slides = animated && leaving && arriving && isAppearingOrAppeared();
    if (arriving) {
        View* page = arriving->view();
        page->hide();
        page->setParent(view());
        arriving->didMoveToParentViewController(this);
        placePage(arriving, view()->bounds(), slides ? side * view()->width() : 0);
        page->show();
    }
    current_ = arriving;
    if (isAppearingOrAppeared()) {
        if (leaving)
            leaving->beginAppearanceTransition(false, slides);
        if (arriving)
            arriving->beginAppearanceTransition(true, slides);
    }
    runTurn(
        slides ? kTurnDuration : 0,
        [this, leaving, arriving, side](double progress) {
            placeSideBySide(leaving, arriving, -side * progress, side);
        },
        [this, leaving, arriving, completion = std::move(completion)](bool finished) {
            settle(leaving, arriving);
            layoutPages();
            if (completion)
                completion(finished);
        });
}

void PageViewController::runTurn(double duration, Placement placement, Ending ending)
{
    const int generation = ++generation_;
    runningTurnEnding_ = [placement, ending = std::move(ending)](bool finished) {
        placement(1.0);
        ending(finished);
    };
    // A turn cut short has ended already: its remaining frames and its completion are
    // recognised by their generation and dropped.
    ViewAnimation::animate(
        view(), duration,
        [this, generation, placement = std::move(placement)](double progress) {
            if (generation == generation_)
                placement(progress);
        },
        [this, generation] {
            if (generation == generation_ && runningTurnEnding_)
                std::exchange(runningTurnEnding_, {})(true);
        });
}

// Ends the running turn where it was going; its animation's remaining frames are dropped.
// Its ending may start the next turn (a slide in two steps), which ends too.
void PageViewController::finishRunningTurns()
{
    while (runningTurnEnding_) {
        ++generation_;
        std::exchange(runningTurnEnding_, {})(false);
    }
}

// Ends a transition: the arriving page has appeared, the leaving one is gone.
void PageViewController::settle(ViewController* leaving, ViewController* arriving)
{
    if (arriving)
        arriving->endAppearanceTransition();
    if (!leaving || leaving == current_)
        return;
    leaving->endAppearanceTransition();
    if (auto owned = leaving->removeFromParentViewController())
        owned.release()->deleteLater();
}

bool PageViewController::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease
        && type != QEvent::Wheel)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !isViewLoaded() || !(widget == view() || view()->isAncestorOf(widget)))
        return false;
    if (type == QEvent::Wheel)
        return handleWheel(static_cast<QWheelEvent*>(event));
    return handleMouse(widget, static_cast<QMouseEvent*>(event));
}

bool PageViewController::handleMouse(QWidget* widget, QMouseEvent* mouse)
{
    const QPointF point = mouse->globalPosition();
    if (mouse->type() == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton)
            return false;
        // A drag still on missed its release (the page under the finger went away): it
        // falls back before the new press counts.
        abandonDrag();
        pressTarget_ = widget;
        pressPoint_ = point;
        pressTime_ = nowMilliseconds();
        tracking_ = current_ && dataSource_;
        return false;
    }
    if (mouse->type() == QEvent::MouseMove) {
        if (!tracking_)
            return false;
        if (!(mouse->buttons() & Qt::LeftButton)) {
            tracking_ = false;
            abandonDrag();
            return false;
        }
        const QPointF delta = point - pressPoint_;
        if (!dragging_) {
            if (std::abs(delta.x()) < kDragThreshold || std::abs(delta.x()) < std::abs(delta.y()))
                return false;
            beginDrag(delta.x() < 0 ? 1 : -1);
            if (!dragging_)
                return false;
            // The drag is the pager's now: its pointer events must reach it even when the
            // pressed page goes (a turn still running ends as the drag begins).
            view()->grabMouse();
        }
        dragTo(delta.x());
        return true;
    }
    // Release.
    if (mouse->button() != Qt::LeftButton)
        return false;
    tracking_ = false;
    if (!dragging_)
        return false;
    const double distance = std::abs(point.x() - pressPoint_.x());
    const bool flick = distance > kFlickDistance && nowMilliseconds() - pressTime_ < kFlickMilliseconds;
    if (auto* touched = qobject_cast<View*>(pressTarget_.data()))
        touched->cancelTouches();
    endDrag(flick || std::abs(offset_) > view()->width() / 3);
    return true;
}

// A sideways scroll gesture turns one page, as a completed drag does. Its travel is summed
// until it is far enough; the rest of the gesture, and the glide after the fingers leave
// (the momentum phase), turn nothing more.
bool PageViewController::handleWheel(QWheelEvent* wheel)
{
    const QPoint delta = wheel->angleDelta();
    const Qt::ScrollPhase phase = wheel->phase();
    if (phase == Qt::ScrollBegin) {
        wheelDirection_ = 0;
        wheelTurned_ = false;
    }
    if (std::abs(delta.x()) <= std::abs(delta.y()))
        return false;
    if (phase == Qt::ScrollMomentum)
        return true;
    // Positive x scrolls toward the start: the page before.
    const int direction = delta.x() < 0 ? 1 : -1;
    const quint64 time = wheel->timestamp();
    const bool paused = time - lastWheelTime_ > kWheelGesturePause;
    lastWheelTime_ = time;
    if (phase == Qt::NoScrollPhase && (paused || direction != wheelDirection_))
        wheelTurned_ = false;
    if (direction != wheelDirection_) {
        wheelDirection_ = direction;
        wheelTravel_ = 0;
    }
    wheelTravel_ += std::abs(delta.x());
    if (wheelTurned_ || wheelTravel_ < kWheelTurnTravel || dragging_ || !current_ || !dataSource_)
        return true;
    wheelTurned_ = true;
    beginDrag(direction);
    if (dragging_)
        endDrag(true);
    return true;
}

void PageViewController::beginDrag(int direction)
{
    finishRunningTurns();
    auto page = direction > 0 ? dataSource_->pageViewControllerViewControllerAfterViewController(*this, *current_)
                              : dataSource_->pageViewControllerViewControllerBeforeViewController(*this, *current_);
    if (!page) {
        tracking_ = false;
        return;
    }
    dragging_ = true;
    dragDirection_ = direction;
    offset_ = 0;
    pending_ = addChildViewController(std::move(page));
    View* pageView = pending_->view();
    pageView->hide();
    pageView->setParent(view());
    pending_->didMoveToParentViewController(this);
    placePage(pending_, view()->bounds(), direction * view()->width());
    pageView->show();
    if (delegate_)
        delegate_->pageViewController(*this, std::vector<ViewController*>{pending_});
    if (isAppearingOrAppeared()) {
        current_->beginAppearanceTransition(false, true);
        pending_->beginAppearanceTransition(true, true);
    }
}

void PageViewController::dragTo(double offset)
{
    const double width = view()->width();
    // The finger moves the pages only toward the pending one.
    offset_ = dragDirection_ > 0 ? std::clamp(offset, -width, 0.0) : std::clamp(offset, 0.0, width);
    placeSideBySide(current_, pending_, offset_ / std::max(1.0, width), dragDirection_);
}

void PageViewController::endDrag(bool completed)
{
    ViewController* previous = current_;
    ViewController* pending = pending_;
    const double from = offset_ / std::max(1.0, double(view()->width()));
    const double to = completed ? -dragDirection_ : 0;
    const int direction = dragDirection_;
    dragging_ = false;
    pending_ = nullptr;
    if (QWidget::mouseGrabber() == view())
        view()->releaseMouse();
    if (completed) {
        current_ = pending;
    } else if (isAppearingOrAppeared()) {
        // The pages swap roles back: the one that was leaving stays.
        pending->beginAppearanceTransition(false, true);
        previous->beginAppearanceTransition(true, true);
    }
    runTurn(
        kTurnDuration * std::abs(to - from) + 0.05,
        [this, previous, pending, from, to, direction](double progress) {
            placeSideBySide(previous, pending, from + (to - from) * progress, direction);
        },
        [this, previous, pending, completed](bool finished) {
            if (completed)
                settle(previous, pending);
            else
                settle(pending, previous);
            layoutPages();
            if (delegate_)
                delegate_->pageViewController(*this, finished, std::vector<ViewController*>{previous}, completed);
        });
}

// A drag that cannot go on (its release was missed, the pages are being replaced) falls
// back at once.
void PageViewController::abandonDrag()
{
    if (!dragging_)
        return;
    endDrag(false);
    finishRunningTurns();
}
