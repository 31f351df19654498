/*
 * Places a main screen, a dimming layer and a side panel by one number, the openness, which runs
 * from 0 (closed) to 1 (open). Drags, seen through an application-wide event filter, and settling
 * animations both move the panel through place(), which stores the number and derives the whole
 * geometry from it. The resting state changes only in settle(), so during a drag it still names
 * the side the panel came from. A running animation carries the counter value it started with and
 * falls silent once a drag or a newer settle raises the counter.
 */
#include "platform/ui/DrawerController.h"

#include "platform/ui/PressCancellation.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"

#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

// Clips its children, so the part of the panel still left of x = 0 isn't drawn, and lays them out
// again at the current openness whenever its own layout runs.
class DrawerController::ContainerView : public View {
public:
    explicit ContainerView(DrawerController* owner) : owner_(owner) { setClipsToBounds(true); }

protected:
    void layoutSubviews() override { owner_->place(owner_->openness_); }

private:
    DrawerController* owner_;
};

namespace {
// The dimmed main screen while the drawer is in, with the panel's edge and shadow (which
// also part a dark panel from a dark screen); a tap on it closes the drawer.
class Shade : public View {
public:
    static constexpr double kShadowWidth = 8;
    explicit Shade(std::function<void()> tapped) : tapped_(std::move(tapped)) {}
    void setPanelEdge(double x)
    {
        panelEdge_ = x;
        setNeedsDisplay();
    }

protected:
    // The shade covers the whole main screen while visible, so a tap there ends here instead of on
    // the screen below.
    void touchesEnded(const Touch&) override { tapped_(); }
    void drawRect(QPainter& painter, const QRectF& rect) override
    {
        View::drawRect(painter, rect);
        QLinearGradient shadow(panelEdge_, 0, panelEdge_ + kShadowWidth, 0);
        shadow.setColorAt(0, QColor(0, 0, 0, 90));
        shadow.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(QRectF(panelEdge_, 0, kShadowWidth, height()), shadow);
        painter.fillRect(QRectF(panelEdge_, 0, 1, height()), SystemColor::separator());
    }

private:
    std::function<void()> tapped_;
    double panelEdge_ = 0;
};
}

DrawerController::DrawerController(std::unique_ptr<ViewController> center, std::unique_ptr<ViewController> drawer)
{
    // Views aren't touched yet: loadView() puts both screens into the container. The drawer may be
    // null, and the panel code checks for that.
    center_ = addChildViewController(std::move(center));
    if (drawer)
        drawer_ = addChildViewController(std::move(drawer));
}

DrawerController::~DrawerController()
{
    qApp->removeEventFilter(this);
}

void DrawerController::loadView()
{
    auto* container = new ContainerView(this);
    setView(container);
    center_->view()->setParent(container);
    center_->view()->show();
    center_->didMoveToParentViewController(this);
    auto* shade = new Shade([this] { setDrawerState(DrawerState::Closed, true); });
    shade->setParent(container);
    shade_ = shade;
    if (drawer_) {
        drawer_->view()->setParent(container);
        drawer_->didMoveToParentViewController(this);
    }
    place(openness_);
    // After the main screen's own watchers (a month pager): the drawer's drag wins.
    qApp->installEventFilter(this);
}

void DrawerController::setCenterViewController(std::unique_ptr<ViewController> center)
{
    // The old screen stays a child until the new one is in place, and is only then taken out.
    ViewController* old = center_;
    center_ = addChildViewController(std::move(center));
    if (isViewLoaded()) {
        center_->view()->setParent(view());
        center_->view()->setFrame(view()->bounds());
        center_->view()->show();
        // The new view would otherwise lie on top of the shade and the panel, being the youngest
        // child.
        center_->view()->lower();
        // Laid out before it appears: a screen sizes what it shows (a banner) by its width.
        center_->view()->layoutIfNeeded();
        center_->didMoveToParentViewController(this);
    }
    // Deletion waits for the event loop, so a call that came from the old screen's own code can
    // still return into it.
    if (auto owned = old->removeFromParentViewController())
        owned.release()->deleteLater();
    place(openness_);
}

void DrawerController::setDrawerViewController(std::unique_ptr<ViewController> drawer)
{
    if (drawer_) {
        if (auto owned = drawer_->removeFromParentViewController())
            owned.release()->deleteLater();
    }
    drawer_ = addChildViewController(std::move(drawer));
    if (isViewLoaded()) {
        drawer_->view()->setParent(view());
        drawer_->didMoveToParentViewController(this);
        place(openness_);
    }
}

void DrawerController::showViewController(std::unique_ptr<ViewController> controller)
{
    setCenterViewController(std::move(controller));
}

void DrawerController::embedViewController(std::unique_ptr<ViewController> controller)
{
    setDrawerViewController(std::move(controller));
}

// The one place that turns openness into geometry; before the view is loaded it only stores the
// number. At 0.25 the panel's left side is at -300 * 0.75 = -225, its edge at 75, and the shade's
// alpha is int(255 * 0.4 * 0.25) = 25.
void DrawerController::place(double openness)
{
    openness_ = openness;
    if (!isViewLoaded())
        return;
    const QRectF bounds = view()->bounds();
    center_->view()->setFrame(bounds);
    const bool in = openness > 0;
    auto* shade = static_cast<Shade*>(shade_.data());
    shade->setFrame(bounds);
    shade->setPanelEdge(drawer_ ? kDrawerWidth * openness : 0);
    shade->setBackgroundColor(QColor(0, 0, 0, int(255 * kDimmingAlpha * openness)));
    shade->setVisible(in);
    // Shade first, panel second: each raise goes to the top, so the panel ends above the shade and
    // the shade above the main screen.
    shade->raise();
    if (!drawer_)
        return;
    drawer_->view()->setFrame(QRectF(-kDrawerWidth * (1 - openness), 0, kDrawerWidth, bounds.height()));
    drawer_->view()->setVisible(in);
    drawer_->view()->raise();
}

void DrawerController::setDrawerState(DrawerState state, bool animated)
{
    // During a drag even the current state is let through, because the panel may be anywhere
    // between and has to be moved back.
    if (state == state_ && !dragging_)
        return;
    settle(state, animated);
}

// Moves the panel from where it is to the state's place; the delegate hears a change of
// state before and after, the drawer screen its appearance.
void DrawerController::settle(DrawerState target, bool animated)
{
    // Also the end of a drag, which may settle on the side it came from; the panel then still
    // moves, but the delegate hears nothing.
    dragging_ = false;
    const bool changes = target != state_;
    if (changes && delegate_)
        delegate_->drawerControllerWillChangeState(*this, target);
    // Set before the animation, so drawerState() already gives the target while openness() is
    // still on its way.
    state_ = target;
    beginDrawerAppearance(target == DrawerState::Open);
    const unsigned generation = ++animation_;
    const double from = openness_;
    const double to = target == DrawerState::Open ? 1 : 0;
    // The time shrinks with the distance left: from 0.7 to 1 takes 0.3 of the default duration,
    // which keeps the speed alike after a drag.
    const double duration = animated ? ViewAnimation::kDefaultDuration * std::abs(to - from) : 0;
    ViewAnimation::animate(
        view(), duration,
        [this, generation, from, to](double progress) {
            if (generation == animation_)
                place(from + (to - from) * progress);
        },
        [this, generation, to, changes, target] {
            // An animation overtaken by a drag or another settle must not place the panel or
            // report its end; that is left to the one that follows.
            if (generation != animation_)
                return;
            place(to);
            endDrawerAppearance();
            if (changes && delegate_)
                delegate_->drawerControllerDidChangeState(*this, target);
        });
}

void DrawerController::beginDrawerAppearance(bool appearing)
{
    // Without a drawer, or while the container itself isn't on screen, no transition begins; the
    // flag then keeps endDrawerAppearance() from ending one that never started.
    if (!drawer_ || !isAppeared())
        return;
    drawer_->beginAppearanceTransition(appearing, true);
    drawerInTransition_ = true;
}

void DrawerController::endDrawerAppearance()
{
    if (!drawerInTransition_)
        return;
    drawerInTransition_ = false;
    drawer_->endAppearanceTransition();
}

bool DrawerController::startsDrag(QPointF delta) const
{
    // Sideways movement must reach 10 and exceed the vertical: (12, 5) starts a drag on a closed
    // drawer, (12, 12) doesn't. Only the direction that would move the panel counts, right when
    // closed and left when open.
    if (std::abs(delta.x()) < kDragThreshold || std::abs(delta.x()) <= std::abs(delta.y()))
        return false;
    return state_ == DrawerState::Open ? delta.x() < 0 : delta.x() > 0;
}

// A press inside the drawer's view is watched where a widget gets it. Moves and releases
// are also watched where the window gets them, before any widget does: a drag from the
// edge band is the drawer's wherever it lies, even over a screen whose own watcher (a month
// pager) would see the widget's move first.
bool DrawerController::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    if (!drawer_ || !isViewLoaded())
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The press is left to the widget branch below, which needs the widget to remember it for
    // cancelling.
    if (watched->isWindowType())
        return watched == view()->window()->windowHandle() && type != QEvent::MouseButtonPress
            && followDrag(type, mouse);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !(widget == view() || view()->isAncestorOf(widget)))
        return false;
    if (type == QEvent::MouseButtonPress) {
        const QPointF point = mouse->globalPosition();
        const double x = view()->mapFromGlobal(point).x();
        // An open drawer can be dragged from anywhere in the container, a closed one only from the
        // first 20 pixels.
        tracking_ = state_ == DrawerState::Open || x <= kEdgeWidth;
        // A press that a child ignores travels up to its parents and passes here again, so the
        // last widget reached is the one kept.
        pressed_ = widget;
        pressPoint_ = point;
        // The press still goes to its widget: it may yet turn out to be a tap.
        return false;
    }
    return followDrag(type, mouse);
}

// Returns true once the drag owns the event, which keeps it from the widgets; until the movement
// qualifies as a drag they go on receiving it.
bool DrawerController::followDrag(QEvent::Type type, QMouseEvent* mouse)
{
    const QPointF point = mouse->globalPosition();
    if (type == QEvent::MouseMove) {
        if (!tracking_ || !(mouse->buttons() & Qt::LeftButton))
            return false;
        if (!dragging_) {
            if (!startsDrag(point - pressPoint_))
                return false;
            beginDrag();
        }
        // Silences a settle still running, which would otherwise pull the panel away from the
        // finger.
        ++animation_;
        // Measured from the press, threshold included: pressed at x = 10 with the drawer closed
        // and now at 160, the openness is 150 / 300 = 0.5. The clamp holds the panel at its ends
        // however far the finger goes.
        place(std::clamp(pressOpenness_ + (point.x() - pressPoint_.x()) / kDrawerWidth, 0.0, 1.0));
        return true;
    }
    tracking_ = false;
    if (!dragging_)
        return false;
    endDrag();
    return true;
}

void DrawerController::beginDrag()
{
    // The pressed widget won't get the release, which followDrag() keeps, so its press has to be
    // called off here.
    PressCancellation::cancel(pressed_);
    dragging_ = true;
    pressOpenness_ = openness_;
    // Only opening makes the drawer screen appear at this point; for a drag from the open state
    // settle() announces what comes of it.
    if (state_ == DrawerState::Closed)
        beginDrawerAppearance(true);
}

// The panel settles on the side it is nearer.
void DrawerController::endDrag()
{
    settle(openness_ >= 0.5 ? DrawerState::Open : DrawerState::Closed, true);
}
