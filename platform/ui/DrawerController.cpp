#include "platform/ui/DrawerController.h"

#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"

class DrawerController::ContainerView : public View {
public:
    explicit ContainerView(DrawerController* owner) : owner_(owner) {}

protected:
    void layoutSubviews() override { owner_->place(owner_->state_ == DrawerState::Open ? 1 : 0); }

private:
    DrawerController* owner_;
};

namespace {
// The uncovered part of the centre while the drawer is open; a tap closes the drawer.
class Shade : public View {
public:
    explicit Shade(std::function<void()> tapped) : tapped_(std::move(tapped))
    {
        setBackgroundColor(QColor(0, 0, 0, 60));
    }

protected:
    void touchesEnded(const Touch&) override { tapped_(); }

private:
    std::function<void()> tapped_;
};
}

DrawerController::DrawerController(std::unique_ptr<ViewController> center, std::unique_ptr<ViewController> drawer)
{
    center_ = addChildViewController(std::move(center));
    drawer_ = addChildViewController(std::move(drawer));
}

void DrawerController::loadView()
{
    auto* container = new ContainerView(this);
    setView(container);
    for (ViewController* child : {center_, drawer_}) {
        child->view()->setParent(container);
        child->view()->show();
        child->didMoveToParentViewController(this);
    }
    drawer_->view()->hide();
    auto* shade = new Shade([this] { setDrawerState(DrawerState::Closed, true); });
    shade->setParent(container);
    shade->hide();
    shade_ = shade;
}

void DrawerController::setCenterViewController(std::unique_ptr<ViewController> center)
{
    ViewController* old = center_;
    center_ = addChildViewController(std::move(center));
    if (isViewLoaded()) {
        center_->view()->setParent(view());
        center_->view()->show();
        center_->view()->lower();
        center_->didMoveToParentViewController(this);
    }
    if (auto owned = old->removeFromParentViewController())
        owned.release()->deleteLater();
    place(state_ == DrawerState::Open ? 1 : 0);
}

void DrawerController::place(double openness)
{
    if (!isViewLoaded())
        return;
    const QRectF bounds = view()->bounds();
    center_->view()->setFrame(bounds);
    drawer_->view()->setFrame(QRectF(-kDrawerWidth * (1 - openness), 0, kDrawerWidth, bounds.height()));
    drawer_->view()->setVisible(openness > 0);
    drawer_->view()->raise();
    shade_->setGeometry(QRectF(kDrawerWidth * openness, 0, bounds.width(), bounds.height()).toRect());
    shade_->setVisible(openness > 0);
}

void DrawerController::setDrawerState(DrawerState state, bool animated)
{
    if (state == state_)
        return;
    state_ = state;
    const bool opening = state == DrawerState::Open;
    const bool onScreen = isAppeared();
    if (onScreen)
        drawer_->beginAppearanceTransition(opening, animated);
    ViewAnimation::animate(
        view(), animated ? ViewAnimation::kDefaultDuration : 0,
        [this, opening](double progress) { place(opening ? progress : 1 - progress); },
        [this, onScreen] {
            place(state_ == DrawerState::Open ? 1 : 0);
            if (onScreen)
                drawer_->endAppearanceTransition();
        });
}
