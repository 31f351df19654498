/*
 * Keeps named registries of scene factories and segue definitions, and builds screens from them on
 * request. The boards sit in one static map and are handed out by reference, so what is registered
 * through one lookup is there for the next lookup of the same name.
 */
#include "platform/ui/Storyboard.h"

#include "platform/foundation/Log.h"
#include "platform/ui/ViewController.h"

#include <map>

Storyboard& Storyboard::storyboardWithName(const QString& name)
{
    static std::map<QString, std::unique_ptr<Storyboard>> boards;
    auto& board = boards[name];
    if (!board)
        board.reset(new Storyboard(name));
    return *board;
}

void Storyboard::registerScene(const QString& identifier, SceneFactory factory)
{
    // Registering an identifier again replaces its factory; screens already made are unaffected.
    scenes_.insert(identifier, std::move(factory));
}

std::unique_ptr<ViewController> Storyboard::instantiateViewControllerWithIdentifier(const QString& identifier)
{
    const auto found = scenes_.constFind(identifier);
    if (found == scenes_.constEnd()) {
        Log::warning(QStringLiteral("Storyboard %1 has no scene %2").arg(name_, identifier));
        return nullptr;
    }
    auto controller = (*found)();
    // A factory may return null, which is passed on without a log line.
    if (controller)
        controller->setStoryboard(this, identifier);
    return controller;
}

std::unique_ptr<ViewController> Storyboard::instantiateInitialViewController()
{
    return initialScene_.isEmpty() ? nullptr : instantiateViewControllerWithIdentifier(initialScene_);
}

void Storyboard::registerSegue(const QString& identifier, const QString& destinationScene, SegueKind kind)
{
    // The destination is not looked up here, so its scene may be registered later.
    segues_.insert(identifier, {kind, destinationScene});
}

void Storyboard::registerUnwindSegue(const QString& identifier, const QString& action)
{
    // Shares the table with ordinary segues: for one identifier the later registration wins.
    segues_.insert(identifier, {SegueKind::Unwind, action});
}

std::optional<Storyboard::SegueDefinition> Storyboard::segue(const QString& identifier) const
{
    const auto found = segues_.constFind(identifier);
    if (found == segues_.constEnd())
        return std::nullopt;
    return *found;
}
