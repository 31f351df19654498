#pragma once

#include "platform/ui/NavigationItem.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class NavigationController;
class Storyboard;
class StoryboardSegue;
class View;
class Window;

// Orientation masks as the phone platform numbers them.
struct InterfaceOrientationMask {
    static constexpr unsigned Portrait = 1u << 1;
    static constexpr unsigned PortraitUpsideDown = 1u << 2;
    static constexpr unsigned LandscapeRight = 1u << 3;
    static constexpr unsigned LandscapeLeft = 1u << 4;
    static constexpr unsigned Landscape = LandscapeLeft | LandscapeRight;
    static constexpr unsigned AllButUpsideDown = Portrait | Landscape;
};

// A screen: owns its view (made on first use by loadView, then viewDidLoad), hears the
// appearance life cycle, carries a navigation item, holds child controllers and
// presents other screens modally. Presentation never blocks: present and dismiss
// return at once and run their completion when the transition has ended.
class ViewController : public QObject {
    Q_OBJECT
public:
    enum class ModalPresentationStyle {
        FullScreen,     // covers the presenting screen, which disappears
        OverFullScreen, // lies over it (alerts, sheets); the screen below stays
    };
    using Completion = std::function<void()>;

    ViewController();
    ~ViewController() override;

    View* view();
    bool isViewLoaded() const { return !view_.isNull(); }
    void loadViewIfNeeded() { view(); }

    QString title() const { return title_; }
    // Also the navigation item's title, as the platform does.
    void setTitle(const QString& title);
    NavigationItem& navigationItem() { return navigationItem_; }

    // Containment. The parent owns its children.
    ViewController* parentViewController() const { return parent_; }
    NavigationController* navigationController() const;
    std::vector<ViewController*> childViewControllers() const;
    ViewController* addChildViewController(std::unique_ptr<ViewController> child);
    std::unique_ptr<ViewController> removeFromParentViewController();
    // Adds a child and puts its view in container (a view inside this one's) at frame.
    ViewController* embedChildViewController(std::unique_ptr<ViewController> child, QWidget* container,
                                             const QRectF& frame);
    virtual void willMoveToParentViewController(ViewController* parent);
    // The default lets a child added to a screen on display appear with it; call it
    // from overrides.
    virtual void didMoveToParentViewController(ViewController* parent);

    // Modal presentation. The presenting screen owns what it presents; presenting
    // from a screen that already presents one presents on top of that one.
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle_ = style; }
    ViewController* presentViewController(std::unique_ptr<ViewController> controller, bool animated,
                                          Completion completion = {});
    // Dismisses what this screen (or its nearest ancestor) presents, or, when it is
    // presented itself, this screen. The completion runs once the screen is gone.
    void dismissViewControllerAnimated(bool animated, Completion completion = {});
    ViewController* presentedViewController() const { return presented_.get(); }
    // What a push segue does: onto this screen's navigation stack (or this navigation
    // controller's own), presented when there is none. Containers show in their own way.
    virtual void showViewController(std::unique_ptr<ViewController> controller);
    // What an embed segue does: the default makes the screen a child; containers place it.
    virtual void embedViewController(std::unique_ptr<ViewController> controller);
    ViewController* presentingViewController() const;

    // Scenes and segues (see Storyboard).
    Storyboard* storyboard() const { return storyboard_; }
    QString storyboardIdentifier() const { return storyboardIdentifier_; }
    void setStoryboard(Storyboard* storyboard, const QString& identifier);
    // Performs the segue as code asks for it (shouldPerformSegueWithIdentifier is not asked).
    void performSegueWithIdentifier(const QString& identifier, QObject* sender = nullptr);
    // Performs the segue as a control of the screen fires it: only when
    // shouldPerformSegueWithIdentifier agrees. Returns whether it was performed.
    bool triggerSegueWithIdentifier(const QString& identifier, QObject* sender = nullptr);
    virtual bool shouldPerformSegueWithIdentifier(const QString& identifier, QObject* sender);
    virtual void prepareForSegue(StoryboardSegue& segue, QObject* sender);
    // Unwinding: the first screen back along the way this one was reached that answers
    // true receives unwindSegueAction before the screens above it go.
    virtual bool canPerformUnwindSegueAction(const QString& action, ViewController* from, QObject* sender);
    virtual void unwindSegueAction(const QString& action, StoryboardSegue& segue);

    virtual unsigned supportedInterfaceOrientations() const;
    virtual bool shouldAutorotate() const { return true; }

    // Appearance transitions, called by containers and presentation; forwarded to the
    // children whose views lie inside this one's.
    bool isAppeared() const { return appearance_ == Appearance::Appeared; }
    // Appeared or on its way to appear: transitions inside it run their appearance calls.
    bool isAppearingOrAppeared() const { return appearance_ == Appearance::Appearing || isAppeared(); }
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // The window the screen is shown in, else the key window (may be nullptr).
    Window* window() const;
    // The screen at the root of this one's containment (itself when it has no parent).
    ViewController* rootAncestor();

protected:
    // Makes the view; the default is a plain View. Overrides call setView.
    virtual void loadView();
    void setView(View* view);
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    friend class StoryboardSegue;
    void dismissPresented(bool animated, Completion completion);
    bool childViewIsInside(ViewController* child);

    QPointer<View> view_;
    QString title_;
    NavigationItem navigationItem_;
    ViewController* parent_ = nullptr;
    std::vector<std::unique_ptr<ViewController>> children_;
    std::unique_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    bool dismissing_ = false;
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
    Storyboard* storyboard_ = nullptr;
    QString storyboardIdentifier_;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearingAnimated_ = false;
};
