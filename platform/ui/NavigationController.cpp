/*
 * Keeps a stack of child screens and shows the last one below the bar. Pushing, popping and
 * replacing share one path: the stack changes first, showTop then places the new top's view and
 * hands its item to the bar, and transition slides the views and finally lets the removed screens
 * go. Until the view is loaded only the stack changes, and loadView calls showTop to catch up.
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/PlatformText.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"

#include <QPointer>

#include <algorithm>

// The root view, which refits the bar and the loaded screens on each layout pass. Screens not
// loaded yet are skipped, so a resize does not load them; showTop gives them their frame later.
class NavigationController::ContainerView : public View {
public:
    explicit ContainerView(NavigationController* owner) : owner_(owner)
    {
        setBackgroundColor(SystemColor::systemBackground);
    }

protected:
    void layoutSubviews() override
    {
        owner_->navigationBar()->setFrame(QRectF(0, 0, width(), NavigationBar::kHeight));
        const QRectF content = owner_->contentFrame();
        for (ViewController* controller : owner_->stack_) {
            if (controller->isViewLoaded())
                controller->view()->setFrame(content);
        }
    }

private:
    NavigationController* owner_;
};

NavigationController::NavigationController() = default;

NavigationController::NavigationController(std::unique_ptr<ViewController> root)
{
    if (root) {
        stack_.push_back(addChildViewController(std::move(root)));
        stack_.back()->didMoveToParentViewController(this);
    }
}

void NavigationController::loadView()
{
    auto* container = new ContainerView(this);
    // The container must be set before the bar and showTop, since showTop parents the top screen
    // to view() and returns early while bar_ is null.
    setView(container);
    bar_ = new NavigationBar(container);
    connect(bar_, &NavigationBar::backTapped, this, [this] { popViewControllerAnimated(true); });
    showTop();
}

NavigationBar* NavigationController::navigationBar()
{
    loadViewIfNeeded();
    return bar_;
}

QRectF NavigationController::contentFrame()
{
    const QRectF all = view()->bounds();
    // Only the top edge moves: bounds 600 high give a content frame from y 44 with height 556
    // while the bar shows.
    return barHidden_ ? all : all.adjusted(0, NavigationBar::kHeight, 0, 0);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    barHidden_ = hidden;
    navigationBar()->setVisible(!hidden);
    view()->setNeedsLayout();
}

ViewController* NavigationController::visibleViewController() const
{
    ViewController* top = topViewController();
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

// Puts the top screen's view in place (loading it) and the bar in step with it.
void NavigationController::showTop()
{
    if (!bar_)
        return;
    ViewController* top = topViewController();
    QString backTitle;
    // The back title belongs to the screen below: its own back title, else its title, else the
    // platform's text for Back. With a single screen it stays empty, which shows no back button.
    if (stack_.size() > 1) {
        ViewController* below = stack_[stack_.size() - 2];
        backTitle = below->navigationItem().backButtonTitle();
        if (backTitle.isEmpty())
            backTitle = below->navigationItem().title().isEmpty() ? PlatformText::text(PlatformText::Key::Back)
                                                                  : below->navigationItem().title();
    }
    if (top) {
        View* view = top->view();
        if (view->parentWidget() != this->view())
            view->setParent(this->view());
        view->setFrame(contentFrame());
        view->show();
    }
    bar_->showItem(top ? &top->navigationItem() : nullptr, backTitle);
    // A newly parented view lies above its siblings, so the bar is raised again.
    bar_->raise();
}

void NavigationController::pushViewController(std::unique_ptr<ViewController> controller, bool animated)
{
    ViewController* from = topViewController();
    ViewController* to = addChildViewController(std::move(controller));
    stack_.push_back(to);
    if (!isViewLoaded()) {
        to->didMoveToParentViewController(this);
        return;
    }
    // Told before its view enters ours, so it appears with the transition, not before.
    to->didMoveToParentViewController(this);
    showTop();
    transition(from, to, true, animated, {});
}

void NavigationController::popViewControllerAnimated(bool animated)
{
    if (stack_.size() > 1)
        popToViewController(stack_[stack_.size() - 2], animated);
}

void NavigationController::popToRootViewControllerAnimated(bool animated)
{
    if (!stack_.empty())
        popToViewController(stack_.front(), animated);
}

void NavigationController::popToViewController(ViewController* controller, bool animated)
{
    // Nothing happens for a controller that is not in the stack or is already on top. With A, B,
    // C, D and B as target, C and D are removed, D slides off and C just goes with it.
    auto found = std::find(stack_.begin(), stack_.end(), controller);
    if (found == stack_.end() || found + 1 == stack_.end())
        return;
    ViewController* from = topViewController();
    std::vector<ViewController*> removed(found + 1, stack_.end());
    stack_.erase(found + 1, stack_.end());
    if (!isViewLoaded()) {
        // The returned owner is dropped here, which destroys the screen at once; no slide is
        // started that would need it.
        for (ViewController* gone : removed)
            gone->removeFromParentViewController();
        return;
    }
    showTop();
    // showTop has put the target's view in place; the leaving one must cover it while it slides
    // off, with the bar above both.
    from->view()->raise();
    bar_->raise();
    transition(from, controller, false, animated, std::move(removed));
}

void NavigationController::setViewControllers(std::vector<std::unique_ptr<ViewController>> controllers, bool animated)
{
    ViewController* from = topViewController();
    std::vector<ViewController*> removed = stack_;
    stack_.clear();
    for (auto& controller : controllers)
        stack_.push_back(addChildViewController(std::move(controller)));
    ViewController* to = topViewController();
    if (!isViewLoaded() || from == to) {
        for (ViewController* gone : removed)
            gone->removeFromParentViewController();
        showTop();
        return;
    }
    showTop();
    transition(from, to, true, animated, std::move(removed));
}

// Slides `to` over `from` (forward) or `from` off `to` (back), with the appearance
// calls a user of the screens expects, then lets the removed screens go.
void NavigationController::transition(ViewController* from, ViewController* to, bool forward, bool animated,
                                      std::vector<ViewController*> removed)
{
    // Read once, so the end calls match the begin calls even if the visibility changes during the
    // slide.
    const bool onScreen = isAppearingOrAppeared();
    if (onScreen) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    const QRectF content = contentFrame();
    QPointer<View> moving = forward ? to->view() : (from ? from->view() : nullptr);
    ViewAnimation::animate(
        view(), animated && onScreen ? ViewAnimation::kDefaultDuration : 0,
        [moving, content, forward](double progress) {
            // In a content frame 400 wide, progress 0.25 puts a pushed view 300 to the right of
            // its resting place and a popped one 100.
            if (moving)
                moving->setFrame(content.translated(content.width() * (forward ? 1 - progress : progress), 0));
        },
        [this, from, to, onScreen, removed, content] {
            if (from && from != to && from->isViewLoaded()) {
                from->view()->hide();
                from->view()->setFrame(content);
            }
            if (onScreen) {
                if (from)
                    from->endAppearanceTransition();
                to->endAppearanceTransition();
            }
            for (ViewController* gone : removed) {
                // deleteLater puts off the destruction until control is back in the event loop, so
                // code of the screen still on the call stack can finish.
                if (auto owned = gone->removeFromParentViewController())
                    owned.release()->deleteLater();
            }
        });
    if (!animated || !onScreen) {
        // Hide the old top at once so it does not show for an event-loop turn.
        if (from && from != to && from->isViewLoaded())
            from->view()->hide();
    }
}
