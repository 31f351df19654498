#include "platform/ui/PageViewController.h"

#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kDragThreshold = 10;
constexpr double kFlickDistance = 40;
constexpr qint64 kFlickMilliseconds = 250;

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
    if (!dragging_)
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
    const int generation = ++generation_;
    if (isAppearingOrAppeared()) {
        if (leaving)
            leaving->beginAppearanceTransition(false, slides);
        if (arriving)
            arriving->beginAppearanceTransition(true, slides);
    }
    ViewAnimation::animate(
        view(), slides ? kTurnDuration : 0,
        [this, generation, leaving, arriving, side](double progress) {
            if (generation == generation_)
                placeSideBySide(leaving, arriving, -side * progress, side);
        },
        [this, leaving, arriving, completion = std::move(completion)] {
            settle(leaving, arriving);
            if (completion)
                completion(true);
        });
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
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !isViewLoaded() || !(widget == view() || view()->isAncestorOf(widget)))
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF point = mouse->globalPosition();
    if (type == QEvent::MouseButtonPress) {
        if (!dragging_) {
            pressTarget_ = widget;
            pressPoint_ = point;
            pressTime_ = nowMilliseconds();
            tracking_ = current_ && dataSource_;
        }
        return false;
    }
    if (type == QEvent::MouseMove) {
        if (!tracking_ || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPointF delta = point - pressPoint_;
        if (!dragging_) {
            if (std::abs(delta.x()) < kDragThreshold || std::abs(delta.x()) < std::abs(delta.y()))
                return false;
            beginDrag(delta.x() < 0 ? 1 : -1);
            if (!dragging_)
                return false;
        }
        dragTo(delta.x());
        return true;
    }
    // Release.
    tracking_ = false;
    if (!dragging_)
        return false;
    const double distance = std::abs(point.x() - pressPoint_.x());
    const bool flick = distance > kFlickDistance && nowMilliseconds() - pressTime_ < kFlickMilliseconds;
    if (auto* touched = qobject_cast<View*>(pressTarget_.data()))
        touched->cancelTouches();
    endDrag(flick);
    return true;
}

void PageViewController::beginDrag(int direction)
{
    auto page = direction > 0 ? dataSource_->pageViewControllerViewControllerAfterViewController(*this, *current_)
                              : dataSource_->pageViewControllerViewControllerBeforeViewController(*this, *current_);
    if (!page) {
        tracking_ = false;
        return;
    }
    ++generation_;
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

void PageViewController::endDrag(bool flick)
{
    const double width = view()->width();
    const bool completed = flick || std::abs(offset_) > width / 3;
    ViewController* previous = current_;
    ViewController* pending = pending_;
    const double from = offset_ / std::max(1.0, width);
    const double to = completed ? -dragDirection_ : 0;
    const int direction = dragDirection_;
    pending_ = nullptr;
    if (completed) {
        current_ = pending;
    } else if (isAppearingOrAppeared()) {
        // The pages swap roles back: the one that was leaving stays.
        pending->beginAppearanceTransition(false, true);
        previous->beginAppearanceTransition(true, true);
    }
    const int generation = generation_;
    ViewAnimation::animate(
        view(), kTurnDuration * std::abs(to - from) + 0.05,
        [this, generation, previous, pending, from, to, direction](double progress) {
            if (generation == generation_)
                placeSideBySide(previous, pending, from + (to - from) * progress, direction);
        },
        [this, previous, pending, completed] {
            dragging_ = false;
            if (completed)
                settle(previous, pending);
            else
                settle(pending, previous);
            layoutPages();
            if (delegate_)
                delegate_->pageViewController(*this, true, std::vector<ViewController*>{previous}, completed);
        });
}
