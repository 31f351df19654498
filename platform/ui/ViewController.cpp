/*
 * Runs a screen's life: loading its view on demand, keeping a tree of child screens, and moving
 * screens in and out modally or by segue. Containment and presentation both report through
 * beginAppearanceTransition and endAppearanceTransition, which move one appearance state and pass
 * the change down to children whose views are visible inside this one's. A begin must be followed
 * by an end, and for animated presentations the end comes in the animation's completion. Segues
 * look up their definition in the nearest storyboard up the parent chain and hand the new screen
 * to a StoryboardSegue.
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

#include <algorithm>

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    // Children and presented screens go first: their views may lie inside ours.
    presented_.reset();
    children_.clear();
    // view_ is a weak pointer: if a Qt parent has already deleted the view, it reads null here and
    // the view is not deleted twice.
    if (view_)
        delete view_.data();
}

View* ViewController::view()
{
    if (!view_) {
        loadView();
        // An override of loadView may set no view, so a plain one stands in. viewDidLoad comes
        // after view_ is set; a call to view() from inside it then returns the view instead of
        // loading again.
        if (!view_)
            setView(new View);
        viewDidLoad();
    }
    return view_.data();
}

void ViewController::loadView()
{
    setView(new View);
}

void ViewController::setView(View* view)
{
    view_ = view;
}

void ViewController::setTitle(const QString& title)
{
    title_ = title;
    navigationItem_.setTitle(title);
}

NavigationController* ViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller asked for its own gets an
    // enclosing one or null, not itself.
    for (ViewController* up = parent_; up; up = up->parent_) {
        if (auto* navigation = dynamic_cast<NavigationController*>(up))
            return navigation;
    }
    return nullptr;
}

std::vector<ViewController*> ViewController::childViewControllers() const
{
    std::vector<ViewController*> children;
    for (const auto& child : children_)
        children.push_back(child.get());
    return children;
}

ViewController* ViewController::addChildViewController(std::unique_ptr<ViewController> child)
{
    ViewController* added = child.get();
    if (added->parent_ == this)
        return added;
    // Called while parent_ still has its old value. didMoveToParentViewController is left to the
    // caller, since the view has to be in place before it can be of use.
    added->willMoveToParentViewController(this);
    added->parent_ = this;
    children_.push_back(std::move(child));
    return added;
}

std::unique_ptr<ViewController> ViewController::removeFromParentViewController()
{
    if (!parent_)
        return nullptr;
    auto& siblings = parent_->children_;
    auto found = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    if (found == siblings.end())
        return nullptr;
    std::unique_ptr<ViewController> self = std::move(*found);
    siblings.erase(found);
    // parent_ is still set during these calls, so the disappearance hooks can reach the old
    // container. A screen caught while appearing goes straight to disappeared, without
    // viewDidAppear.
    if (appearance_ != Appearance::Disappeared) {
        beginAppearanceTransition(false, false);
        endAppearanceTransition();
    }
    parent_ = nullptr;
    // Taken out of the old parent's widget tree, the view is no longer deleted along with that
    // parent's view. The caller now owns the screen, and dropping the result destroys it.
    if (view_)
        view_->setParent(nullptr);
    didMoveToParentViewController(nullptr);
    return self;
}

ViewController* ViewController::embedChildViewController(std::unique_ptr<ViewController> child, QWidget* container,
                                                         const QRectF& frame)
{
    ViewController* added = addChildViewController(std::move(child));
    View* childView = added->view();
    childView->setParent(container);
    childView->setFrame(frame);
    // Qt hides a widget when its parent changes, so the view must be shown again. This has to
    // precede didMoveToParentViewController, which runs the appearance calls only for a child view
    // that is visible inside ours.
    childView->show();
    added->didMoveToParentViewController(this);
    return added;
}

void ViewController::willMoveToParentViewController(ViewController*) {}

void ViewController::didMoveToParentViewController(ViewController* parent)
{
    // Catches up a child that arrives after its parent has appeared. One placed earlier gets its
    // calls through the parent's own transition, and the check for Disappeared keeps a child from
    // hearing them twice.
    if (parent && parent->isAppeared() && appearance_ == Appearance::Disappeared && parent->childViewIsInside(this)) {
        beginAppearanceTransition(true, false);
        endAppearanceTransition();
    }
}

bool ViewController::childViewIsInside(ViewController* child)
{
    // isVisibleTo asks whether the child would show if our view did, so the answer does not depend
    // on the window being on screen yet.
    return view_ && child->view_ && view_->isAncestorOf(child->view_) && child->view_->isVisibleTo(view_);
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    const Appearance target = appearing ? Appearance::Appearing : Appearance::Disappearing;
    // Repeating a begin does nothing, but reversing one midway is allowed: begin(true),
    // begin(false), end gives viewWillAppear, viewWillDisappear, viewDidDisappear and no
    // viewDidAppear.
    if (appearance_ == target || (appearing && appearance_ == Appearance::Appeared)
        || (!appearing && appearance_ == Appearance::Disappeared))
        return;
    appearance_ = target;
    appearingAnimated_ = animated;
    loadViewIfNeeded();
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    for (auto& child : children_) {
        if (childViewIsInside(child.get()))
            child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition()
{
    // The direction and the animated flag come from the last begin. Without an open transition
    // this returns early and the children are not told either.
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearingAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearingAnimated_);
    } else {
        return;
    }
    for (auto& child : children_) {
        if (childViewIsInside(child.get()))
            child->endAppearanceTransition();
    }
}

ViewController* ViewController::rootAncestor()
{
    ViewController* root = this;
    while (root->parent_)
        root = root->parent_;
    return root;
}

Window* ViewController::window() const
{
    // Reads view_ directly rather than through view(), so asking for the window does not load the
    // view.
    if (view_) {
        if (auto* shownIn = qobject_cast<Window*>(view_->window()))
            return shownIn;
    }
    return Window::keyWindow();
}

unsigned ViewController::supportedInterfaceOrientations() const
{
    // Portrait 2, landscape right 8 and landscape left 16 combine to 26.
    return InterfaceOrientationMask::AllButUpsideDown;
}

ViewController* ViewController::presentingViewController() const
{
    // Only the presented screen itself holds presenting_, so a screen nested in a presented
    // container finds it by walking up.
    for (const ViewController* vc = this; vc; vc = vc->parent_) {
        if (vc->presenting_)
            return vc->presenting_;
    }
    return nullptr;
}

ViewController* ViewController::presentViewController(std::unique_ptr<ViewController> controller, bool animated,
                                                      Completion completion)
{
    if (presented_)
        return presented_->presentViewController(std::move(controller), animated, std::move(completion));
    ViewController* shown = controller.get();
    // A full-screen presentation covers the whole containment tree, not just this screen, so the
    // root gets the disappearance calls and forwards them.
    ViewController* context = rootAncestor();
    presented_ = std::move(controller);
    shown->presenting_ = this;
    const bool covers = shown->presentationStyle_ == ModalPresentationStyle::FullScreen;

    View* view = shown->view();
    Window* host = window();
    if (host)
        host->addPresentedView(view);
    else
        view->setFrame(QRectF(QPointF(0, 0), QSizeF(Window::kWidth, Window::kHeight)));
    const QRectF finalFrame = view->frame();
    const bool slides = animated && covers && ViewAnimation::areAnimationsEnabled();
    // A sliding screen starts below the window, so no frame shows it where it ends before
    // it has slid there.
    if (slides)
        view->setFrame(finalFrame.translated(0, finalFrame.height()));
    view->show();
    view->raise();
    Presenter::shared().didPresent(shown);

    if (covers)
        context->beginAppearanceTransition(false, animated);
    shown->beginAppearanceTransition(true, animated);
    QPointer<View> guard(view);
    auto slideUp = [guard, finalFrame, slides, shown, context, covers, completion = std::move(completion)] {
        // A duration of 0 still goes through animate: the view is placed at once, but the
        // appearance ends and the completion runs from the main queue, after presentViewController
        // has returned.
        ViewAnimation::animate(
            guard, slides ? ViewAnimation::kDefaultDuration : 0,
            [guard, finalFrame](double progress) {
                if (guard)
                    guard->setFrame(finalFrame.translated(0, finalFrame.height() * (1 - progress)));
            },
            [shown, context, covers, completion] {
                shown->endAppearanceTransition();
                if (covers)
                    context->endAppearanceTransition();
                if (completion)
                    completion();
            });
    };
    // Over a window not yet drawn (a first start's sheet), the slide waits for the screen
    // it covers to be seen: started earlier, it would be over before the first frame.
    if (slides && host)
        host->afterFirstFrame(view, std::move(slideUp));
    else
        slideUp();
    return shown;
}

void ViewController::dismissViewControllerAnimated(bool animated, Completion completion)
{
    ViewController* vc = this;
    // Finds the nearest screen that presents or is presented. If it presents, what it presents
    // goes; otherwise its presenter is asked to remove it. When the chain holds neither, the
    // completion is not called.
    while (vc && !vc->presented_ && !vc->presenting_)
        vc = vc->parent_;
    if (!vc)
        return;
    (vc->presented_ ? vc : vc->presenting_)->dismissPresented(animated, std::move(completion));
}

void ViewController::dismissPresented(bool animated, Completion completion)
{
    // presented_ stays set until the transition ends, so dismissing_ is what stops a second call
    // from starting another one. That call's completion is dropped.
    if (!presented_ || dismissing_)
        return;
    // Whatever the presented screen presents itself goes with it, at once.
    if (presented_->presented_)
        presented_->dismissPresented(false, {});
    dismissing_ = true;
    ViewController* shown = presented_.get();
    ViewController* context = rootAncestor();
    const bool covers = shown->presentationStyle_ == ModalPresentationStyle::FullScreen;
    shown->beginAppearanceTransition(false, animated);
    if (covers)
        context->beginAppearanceTransition(true, animated);
    View* view = shown->view();
    const QRectF startFrame = view->frame();
    QPointer<View> guard(view);
    // Without a slide, the single step at 1 moves the view down by its own height before this
    // returns.
    ViewAnimation::animate(
        this, animated && covers ? ViewAnimation::kDefaultDuration : 0,
        [guard, startFrame](double progress) {
            if (guard)
                guard->setFrame(startFrame.translated(0, startFrame.height() * progress));
        },
        [this, covers, context, completion = std::move(completion)] {
            // Ownership leaves presented_ and the flag is cleared before any hook or completion
            // runs, so those may present a new screen from here.
            std::unique_ptr<ViewController> gone = std::move(presented_);
            dismissing_ = false;
            gone->endAppearanceTransition();
            if (covers)
                context->endAppearanceTransition();
            if (gone->view_)
                gone->view_->hide();
            gone->presenting_ = nullptr;
            Presenter::shared().didDismiss(gone.get());
            if (completion)
                completion();
            // Deletion waits for the event loop, so code of the dismissed screen that is still on
            // the call stack can finish. Its destructor then deletes the view hidden above.
            gone.release()->deleteLater();
        });
}

void ViewController::setStoryboard(Storyboard* storyboard, const QString& identifier)
{
    storyboard_ = storyboard;
    storyboardIdentifier_ = identifier;
}

bool ViewController::shouldPerformSegueWithIdentifier(const QString&, QObject*)
{
    return true;
}

void ViewController::prepareForSegue(StoryboardSegue&, QObject*) {}

bool ViewController::canPerformUnwindSegueAction(const QString&, ViewController*, QObject*)
{
    return false;
}

void ViewController::unwindSegueAction(const QString&, StoryboardSegue&) {}

void ViewController::showViewController(std::unique_ptr<ViewController> controller)
{
    // navigationController() looks only at ancestors, so a navigation controller has to be
    // recognised here to push onto its own stack.
    auto* navigation = dynamic_cast<NavigationController*>(this);
    if (!navigation)
        navigation = navigationController();
    if (navigation)
        navigation->pushViewController(std::move(controller), true);
    else
        presentViewController(std::move(controller), true);
}

void ViewController::embedViewController(std::unique_ptr<ViewController> controller)
{
    addChildViewController(std::move(controller));
}

void ViewController::performSegueWithIdentifier(const QString& identifier, QObject* sender)
{
    Storyboard* board = nullptr;
    // A screen made in code has no storyboard of its own and uses that of its nearest ancestor
    // with one.
    for (ViewController* vc = this; vc && !board; vc = vc->parent_)
        board = vc->storyboard_;
    const auto definition = board ? board->segue(identifier) : std::nullopt;
    if (!definition) {
        Log::warning(QStringLiteral("No segue with identifier %1").arg(identifier));
        return;
    }
    // An unwind makes no new screen: the definition's target is passed on to the search for a
    // screen to return to.
    if (definition->kind == Storyboard::SegueKind::Unwind) {
        StoryboardSegue::unwind(identifier, definition->target, this, sender);
        return;
    }
    auto destination = board->instantiateViewControllerWithIdentifier(definition->target);
    if (!destination)
        return;
    StoryboardSegue segue(identifier, definition->kind, this, std::move(destination));
    // Comes before perform so that the source can hand data to the destination before it is shown.
    prepareForSegue(segue, sender);
    segue.perform();
}

bool ViewController::triggerSegueWithIdentifier(const QString& identifier, QObject* sender)
{
    // A refusal ends here, before the storyboard is searched or a destination is made.
    if (!shouldPerformSegueWithIdentifier(identifier, sender))
        return false;
    performSegueWithIdentifier(identifier, sender);
    return true;
}
