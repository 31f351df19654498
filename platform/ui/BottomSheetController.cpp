/*
 * Slides a panel over its parent screen by changing one number, the top edge of the surface.
 * Layout, animation and finger all go through setSurfaceTop, which also sets the backdrop's shade
 * and whether the sheet takes presses. An application-wide event filter turns a press and its
 * moves into a drag, and the release picks a resting state that is then animated to, or removes
 * the sheet. While a drag, an animation or a removal is under way, layout leaves the top edge
 * alone; at rest it puts it back at the anchor of the current state.
 */
#include "platform/ui/BottomSheetController.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/ui/PressCancellation.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRegion>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kBackdropAlpha = 0.3;
constexpr double kGrabberWidth = 36;
constexpr double kGrabberHeight = 5;
constexpr double kGrabberTop = 6;
// A finger that rested this long before letting go has no speed left.
constexpr qint64 kStillMilliseconds = 100;

// Used when no delegate answers: full under the safe area, hidden below the screen.
class PlainLayout : public BottomSheetLayout {
public:
    BottomSheetState initialState() const override { return BottomSheetState::Hidden; }
    std::optional<BottomSheetAnchor> anchor(BottomSheetState) const override { return BottomSheetAnchor{}; }
};

// The behind-the-sheet shade: it keeps the taps meant for the screen below.
class Backdrop : public View {
public:
    using View::View;
};
}

class BottomSheetController::SheetView : public View {
public:
    explicit SheetView(BottomSheetController* owner) : owner_(owner) {}

protected:
    // A resize of the sheet's view lands here, so the surface is anchored again to the new height.
    void layoutSubviews() override { owner_->place(); }

private:
    BottomSheetController* owner_;
};

BottomSheetController::BottomSheetController() = default;

BottomSheetController::~BottomSheetController()
{
    qApp->removeEventFilter(this);
}

void BottomSheetController::loadView()
{
    auto* sheet = new SheetView(this);
    setView(sheet);
    auto* backdrop = new Backdrop(sheet);
    backdrop_ = backdrop;
    surface_ = new View(sheet);
    surface_->setBackgroundColor(SystemColor::systemBackground);
    grabber_ = new View(surface_);
    grabber_->setBackgroundColor(SystemColor::systemGray3());
    grabber_->setCornerRadius(kGrabberHeight / 2);
    // Content set before the view was loaded gets its place here, since setContentViewController
    // returns early in that case.
    if (content_) {
        content_->view()->setParent(surface_);
        content_->view()->show();
    }
    // The finger is watched for the whole application, so the content's own widgets keep
    // their presses until a drag of the sheet begins.
    qApp->installEventFilter(this);
}

View* BottomSheetController::surfaceView()
{
    loadViewIfNeeded();
    return surface_;
}

View* BottomSheetController::grabberHandle()
{
    loadViewIfNeeded();
    return grabber_;
}

void BottomSheetController::setGrabberHandleHidden(bool hidden)
{
    grabberHandle()->setHidden(hidden);
}

void BottomSheetController::setContentViewController(std::unique_ptr<ViewController> content)
{
    content_ = addChildViewController(std::move(content));
    if (!isViewLoaded())
        return;
    content_->view()->setParent(surface_);
    // Changing a widget's parent hides it, so it has to be shown again.
    content_->view()->show();
    // The content has just become the topmost child and would cover the grabber.
    grabber_->raise();
    content_->didMoveToParentViewController(this);
    view()->setNeedsLayout();
}

BottomSheetController* BottomSheetController::addPanel(std::unique_ptr<BottomSheetController> sheet,
                                                       ViewController* parent)
{
    // The parent owns the sheet from here on; the cast back holds because the very object passed
    // in is returned.
    auto* added = static_cast<BottomSheetController*>(parent->addChildViewController(std::move(sheet)));
    View* sheetView = added->view();
    sheetView->setParent(parent->view());
    added->state_ = added->layout().initialState();
    // The frame comes before the anchor, as anchorTop measures from the height of this view.
    sheetView->setFrame(parent->view()->bounds());
    sheetView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    added->setSurfaceTop(added->anchorTop(added->state_));
    sheetView->show();
    sheetView->raise();
    added->place();
    added->didMoveToParentViewController(parent);
    return added;
}

const BottomSheetLayout& BottomSheetController::layout()
{
    static const PlainLayout plain;
    // The reference is used right after each call and not kept, so a delegate may answer with
    // another layout next time.
    return delegate_ ? delegate_->layoutForBottomSheet(*this) : plain;
}

double BottomSheetController::anchorTop(BottomSheetState state)
{
    const double height = view()->bounds().height();
    const std::optional<BottomSheetAnchor> anchor = layout().anchor(state);
    // Hidden rests below the screen, whatever the safe area leaves at the bottom.
    if (state == BottomSheetState::Hidden || !anchor)
        return height;
    const Window* shownIn = window();
    const QMarginsF safe = shownIn ? shownIn->safeAreaInsets() : QMarginsF();
    // In a view 800 high with safe insets of 40 at the top and 20 at the bottom, an inset of 10
    // from the top edge gives 50, and an inset of 300 from the bottom edge gives 800 - 20 - 300 =
    // 480. Without a window the safe insets count as zero.
    return anchor->edge == BottomSheetAnchor::Edge::SafeAreaTop ? safe.top() + anchor->inset
                                                                : height - safe.bottom() - anchor->inset;
}

// The surface is as tall as the room under the full resting place; it moves, it never
// changes its height.
void BottomSheetController::place()
{
    if (!isViewLoaded())
        return;
    const QRectF bounds = view()->bounds();
    const double fullTop = anchorTop(BottomSheetState::Full);
    // Removal counts as moving because state_ keeps its old value meanwhile; anchoring to it would
    // pull the leaving sheet up again.
    const bool moving = dragging_ || removing_ || (animation_ && animation_->state() == QAbstractAnimation::Running);
    if (!moving)
        surfaceTop_ = anchorTop(state_);
    const QRectF surfaceFrame(0, surfaceTop_, bounds.width(), std::max(0.0, bounds.height() - fullTop));
    surface_->setFrame(surfaceFrame);
    backdrop_->setGeometry(bounds.toRect());
    backdrop_->lower();
    grabber_->setFrame(QRectF((bounds.width() - kGrabberWidth) / 2, kGrabberTop, kGrabberWidth, kGrabberHeight));
    if (content_)
        content_->view()->setFrame(QRectF(QPointF(0, 0), surfaceFrame.size()));
    // The corner radius does not by itself cut off child widgets, so the surface gets a mask in
    // the rounded shape. It depends on the size and is rebuilt on each placement.
    if (surface_->clipsToBounds() && surface_->cornerRadius() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), surfaceFrame.size()), surface_->cornerRadius(),
                             surface_->cornerRadius());
        surface_->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    // The top edge is already in the frame; this call brings the backdrop and the mouse
    // transparency in line with the new bounds.
    setSurfaceTop(surfaceTop_);
}

// Also the write function of the surfaceTop property, so each animation step passes through here.
void BottomSheetController::setSurfaceTop(double top)
{
    surfaceTop_ = top;
    if (!isViewLoaded())
        return;
    QRectF frame = surface_->frame();
    frame.moveTop(top);
    surface_->setFrame(frame);
    const double hiddenTop = view()->bounds().height();
    // At least 1, so that a full place at the very bottom does not lead to a division by zero.
    const double range = std::max(1.0, hiddenTop - anchorTop(BottomSheetState::Full));
    // The share of the way up. With a height of 800 and a full top of 50, a top of 425 gives 375 /
    // 750 = 0.5 and a backdrop alpha of int(255 * 0.3 * 0.5) = 38.
    const double shown = std::clamp((hiddenTop - top) / range, 0.0, 1.0);
    backdrop_->setBackgroundColor(QColor(0, 0, 0, int(255 * kBackdropAlpha * shown)));
    backdrop_->setVisible(shown > 0);
    // Resting below the screen, the sheet lets every press through to the screen under it.
    view()->setAttribute(Qt::WA_TransparentForMouseEvents, shown <= 0);
}

void BottomSheetController::animateSurfaceTop(double to, bool animated, std::function<void()> completion)
{
    // An animation stopped midway does not emit finished, so the completion of an interrupted move
    // is dropped.
    if (animation_)
        animation_->stop();
    auto finish = [this, completion = std::move(completion)] {
        // With or without animation the completion is handed to the main queue instead of being
        // called from here.
        if (completion)
            DispatchQueue::main().async(this, completion);
    };
    if (!animated || !ViewAnimation::areAnimationsEnabled()) {
        setSurfaceTop(to);
        finish();
        return;
    }
    auto* animation = new QPropertyAnimation(this, "surfaceTop", this);
    animation->setDuration(int(kMoveDuration * 1000));
    // Starting from the present top lets a new move take over smoothly from an interrupted one or
    // from a drag.
    animation->setStartValue(surfaceTop_);
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QPropertyAnimation::finished, this, finish);
    animation_ = animation;
    // The animation deletes itself once stopped, and the QPointer in animation_ then turns null.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void BottomSheetController::move(BottomSheetState state, bool animated, std::function<void()> completion)
{
    // A removal cannot be turned back; the move and its completion are ignored.
    if (removing_)
        return;
    // Set before the animation, so state() tells the target while the surface is still on its way.
    state_ = state;
    animateSurfaceTop(anchorTop(state), animated, std::move(completion));
}

void BottomSheetController::removePanelFromParent(bool animated, std::function<void()> completion)
{
    if (removing_ || !parentViewController())
        return;
    removing_ = true;
    // A removal may be asked for in the middle of a drag; the finger loses the sheet at once.
    tracking_ = false;
    dragging_ = false;
    animateSurfaceTop(view()->bounds().height(), animated, [this, completion = std::move(completion)] {
        // The caller's completion runs after the sheet has left its parent, but the object still
        // exists then because its deletion is deferred.
        finishRemoval();
        if (completion)
            completion();
    });
}

void BottomSheetController::finishRemoval()
{
    auto owned = removeFromParentViewController();
    if (delegate_)
        delegate_->bottomSheetDidRemove(*this);
    // This runs inside a member function of the very object being given up, so deletion waits for
    // the event loop instead of happening under the caller.
    if (owned)
        owned.release()->deleteLater();
}

bool BottomSheetController::isAtContentTop() const
{
    // Without a tracked scroll view the content counts as being at its top.
    return !tracked_ || tracked_->verticalScrollBar()->value() <= tracked_->verticalScrollBar()->minimum();
}

// A drag in the tracked scroll view belongs to the sheet only when it pulls the content
// down from its top; anywhere else on the surface any vertical drag moves the sheet.
bool BottomSheetController::startsDrag(QWidget* widget, QPointF delta) const
{
    // The movement must reach the threshold and be more vertical than horizontal: 5 across and 10
    // down qualifies, 10 and 10 does not.
    if (std::abs(delta.y()) < kDragThreshold || std::abs(delta.y()) <= std::abs(delta.x()))
        return false;
    const bool inScrollView = tracked_ && (widget == tracked_ || tracked_->isAncestorOf(widget));
    // The position at the press decides, so content that scrolls to its top during the gesture
    // does not hand the finger over to the sheet.
    return !inScrollView || (pressedInTopContent_ && delta.y() > 0);
}

bool BottomSheetController::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    // The filter sees the events of the whole application, so the cheap test on the type comes
    // first.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || removing_ || !surface_ || !(widget == surface_ || surface_->isAncestorOf(widget)))
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF point = mouse->globalPosition();
    switch (type) {
    case QEvent::MouseButtonPress:
        pressed_ = widget;
        pressPoint_ = point;
        tracking_ = !dragging_;
        // Remembered now, because the content may scroll before the movement is long enough to be
        // judged.
        pressedInTopContent_ = isAtContentTop();
        return false;
    case QEvent::MouseMove:
        if (!tracking_ || !(mouse->buttons() & Qt::LeftButton))
            return false;
        if (!dragging_) {
            if (!startsDrag(widget, point - pressPoint_))
                return false;
            beginDrag(widget);
        }
        // From the start of the drag the moves are consumed, and the widget under the finger no
        // longer gets them.
        dragTo(point);
        return true;
    // Only the release is left here. One without a drag goes on to the widget as an ordinary
    // click.
    default:
        tracking_ = false;
        if (!dragging_)
            return false;
        endDrag(point);
        return true;
    }
}

void BottomSheetController::beginDrag(QWidget* pressed)
{
    // Tracking is off during the cancellation, so a mouse move it might send through this filter
    // cannot start the drag a second time.
    tracking_ = false;
    PressCancellation::cancel(pressed);
    tracking_ = true;
    dragging_ = true;
    if (animation_)
        animation_->stop();
    // The sheet may be caught in mid-animation; the drag goes on from wherever the surface is now.
    dragStartTop_ = surfaceTop_;
    lastY_ = pressPoint_.y();
    velocity_ = 0;
    moveClock_.start();
    if (delegate_)
        delegate_->bottomSheetWillBeginDragging(*this);
}

void BottomSheetController::dragTo(QPointF point)
{
    if (point.y() == lastY_)
        return; // a move along the sheet keeps the speed it had
    // The floor of one millisecond keeps two moves in quick succession from dividing by zero. A
    // step of 12 points in 16 ms gives 750 points per second.
    const double seconds = std::max(0.001, moveClock_.nsecsElapsed() / 1e9);
    velocity_ = (point.y() - lastY_) / seconds;
    lastY_ = point.y();
    moveClock_.start();
    // Measured from the press and not from the last move, so steps cut off by the clamp below do
    // not add up to an offset between finger and sheet.
    const double top = dragStartTop_ + point.y() - pressPoint_.y();
    setSurfaceTop(std::clamp(top, anchorTop(BottomSheetState::Full), view()->bounds().height()));
}

void BottomSheetController::endDrag(QPointF point)
{
    // A release at a new height restarts the clock; one at the same height leaves it running, so
    // the test below sees how long the finger rested.
    dragTo(point);
    if (moveClock_.elapsed() > kStillMilliseconds)
        velocity_ = 0;
    const BottomSheetState target = targetOfRelease();
    dragging_ = false;
    // The delegate hears the target before the sheet sets off. If it removes the sheet in this
    // call, both branches below do nothing.
    if (delegate_)
        delegate_->bottomSheetWillEndDragging(*this, target);
    if (target == BottomSheetState::Hidden && removalInteractionEnabled_)
        removePanelFromParent(true);
    else
        move(target, true);
}

// The resting place nearest to where the surface would be a moment later at the finger's speed.
BottomSheetState BottomSheetController::targetOfRelease()
{
    // With resting places at 50 and 800, a release at 300 without speed is nearer to full. At 1000
    // points per second downwards it projects to 500, which is 450 from full and 300 from hidden,
    // so the sheet hides. A tie goes to full.
    const double projected = surfaceTop_ + velocity_ * kProjectionSeconds;
    const double full = anchorTop(BottomSheetState::Full);
    const double hidden = anchorTop(BottomSheetState::Hidden);
    return std::abs(projected - full) <= std::abs(projected - hidden) ? BottomSheetState::Full
                                                                      : BottomSheetState::Hidden;
}
