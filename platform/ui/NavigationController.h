#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class NavigationBar;

// A stack of screens under a navigation bar. Pushing slides the new screen in from
// the right, popping slides it out; the bar shows the top screen's navigation item
// and a back button on every screen but the first.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    NavigationController();
    explicit NavigationController(std::unique_ptr<ViewController> root);

    void pushViewController(std::unique_ptr<ViewController> controller, bool animated);
    void popViewControllerAnimated(bool animated);
    void popToViewController(ViewController* controller, bool animated);
    void popToRootViewControllerAnimated(bool animated);
    // Replaces the whole stack with new screens.
    void setViewControllers(std::vector<std::unique_ptr<ViewController>> controllers, bool animated);

    std::vector<ViewController*> viewControllers() const { return stack_; }
    ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    // The top screen, or what it presents.
    ViewController* visibleViewController() const;

    NavigationBar* navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

protected:
    void loadView() override;

private:
    class ContainerView;
    QRectF contentFrame();
    void showTop();
    void transition(ViewController* from, ViewController* to, bool forward, bool animated,
                    std::vector<ViewController*> removed);

    std::vector<ViewController*> stack_;
    NavigationBar* bar_ = nullptr;
    bool barHidden_ = false;
};
