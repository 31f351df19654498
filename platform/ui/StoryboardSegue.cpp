/*
 * Carries out segues in both directions. Going forward, a segue owns the new screen until
 * perform() hands it to the source to show, embed or present. Going back, unwind() lists the
 * screens behind the source, picks the nearest one that accepts the action, runs the callbacks,
 * and then dismisses and pops down to it. An unwind segue owns nothing, since its destination
 * already exists.
 */
#include "platform/ui/StoryboardSegue.h"

#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <vector>

// Members are initialised in declaration order, so destination_ copies the raw pointer before
// owned_ takes it. Declaring owned_ first would leave destination_ null.
StoryboardSegue::StoryboardSegue(QString identifier, Storyboard::SegueKind kind, ViewController* source,
                                 std::unique_ptr<ViewController> destination)
    : identifier_(std::move(identifier)),
      kind_(kind),
      source_(source),
      destination_(destination.get()),
      owned_(std::move(destination))
{
}

StoryboardSegue::StoryboardSegue(QString identifier, ViewController* source, ViewController* unwindDestination)
    : identifier_(std::move(identifier)),
      kind_(Storyboard::SegueKind::Unwind),
      source_(source),
      destination_(unwindDestination)
{
}

void StoryboardSegue::perform()
{
    // Empty for an unwind segue and after the first perform(), so a second call does nothing.
    if (!owned_)
        return;
    switch (kind_) {
    case Storyboard::SegueKind::Push: source_->showViewController(std::move(owned_)); break;
    case Storyboard::SegueKind::Embed: source_->embedViewController(std::move(owned_)); break;
    default: source_->presentViewController(std::move(owned_), true); break;
    }
}

namespace {
// The screens behind the source, nearest first: those below it on its navigation
// stacks, its containers, then the screens that presented it, and so on back.
std::vector<ViewController*> wayBack(ViewController* source)
{
    std::vector<ViewController*> way;
    ViewController* current = source;
    while (current) {
        ViewController* child = current;
        for (ViewController* up = current->parentViewController(); up; child = up, up = up->parentViewController()) {
            if (auto* navigation = dynamic_cast<NavigationController*>(up)) {
                const auto stack = navigation->viewControllers();
                bool below = false;
                // Walks from the top of the stack down. The flag is raised after the push, so the
                // child itself is left out: with list, detail and edit stacked and edit as the
                // source, this adds detail, then list.
                for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
                    if (below)
                        way.push_back(*it);
                    below = below || *it == child;
                }
            }
            way.push_back(up);
        }
        ViewController* presenter = current->rootAncestor()->presentingViewController();
        if (!presenter)
            break;
        // Continuing from the top screen lets the next round collect the stack under it; the
        // navigation controller is then added as that screen's container.
        if (auto* navigation = dynamic_cast<NavigationController*>(presenter);
            navigation && navigation->topViewController())
            presenter = navigation->topViewController();
        way.push_back(presenter);
        current = presenter;
    }
    return way;
}
}

bool StoryboardSegue::unwind(const QString& identifier, const QString& action, ViewController* source, QObject* sender)
{
    ViewController* target = nullptr;
    for (ViewController* candidate : wayBack(source)) {
        if (candidate->canPerformUnwindSegueAction(action, source, sender)) {
            target = candidate;
            break;
        }
    }
    // Nothing has been prepared or moved yet, so a failed unwind leaves the screens as they were.
    if (!target) {
        Log::warning(QStringLiteral("No screen to unwind to for %1").arg(identifier));
        return false;
    }
    StoryboardSegue segue(identifier, source, target);
    // Both callbacks run before anything is dismissed or popped. The segue is a local, so neither
    // may keep a reference to it.
    source->prepareForSegue(segue, sender);
    target->unwindSegueAction(action, segue);
    // The screen in the destination's hierarchy that presented the way up goes back to it.
    for (ViewController* presenter = source->rootAncestor()->presentingViewController(); presenter;
         presenter = presenter->rootAncestor()->presentingViewController()) {
        // If home presents a form and the form presents a picker, unwinding from the picker to
        // home passes over the form and dismisses once, from home. With no modal screen in
        // between, nothing matches.
        if (presenter->rootAncestor() == target->rootAncestor()) {
            presenter->dismissViewControllerAnimated(true);
            break;
        }
    }
    // The target may sit inside another container, so the pop is given its ancestor that is
    // directly in the nearest navigation controller, not the target itself.
    ViewController* child = target;
    for (ViewController* up = target->parentViewController(); up; child = up, up = up->parentViewController()) {
        if (auto* navigation = dynamic_cast<NavigationController*>(up)) {
            navigation->popToViewController(child, true);
            break;
        }
    }
    return true;
}
