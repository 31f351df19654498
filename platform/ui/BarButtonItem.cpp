/*
 * Keeps the state of one bar button, announces each setter call through changed() so that a bar
 * can refresh, and runs the stored action on a tap.
 */
#include "platform/ui/BarButtonItem.h"

#include <memory>

BarButtonItem::BarButtonItem(QString title, QString imageName, Style style, Action action)
    : title_(std::move(title)), imageName_(std::move(imageName)), style_(style), action_(std::move(action))
{
}

std::unique_ptr<BarButtonItem> BarButtonItem::withTitle(const QString& title, Style style, Action action)
{
    // The constructor is private, which rules out std::make_unique here.
    return std::unique_ptr<BarButtonItem>(new BarButtonItem(title, {}, style, std::move(action)));
}

std::unique_ptr<BarButtonItem> BarButtonItem::withImage(const QString& imageName, Style style, Action action)
{
    return std::unique_ptr<BarButtonItem>(new BarButtonItem({}, imageName, style, std::move(action)));
}

void BarButtonItem::setTitle(const QString& title)
{
    title_ = title;
    emit changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    enabled_ = enabled;
    emit changed();
}

void BarButtonItem::trigger()
{
    // An empty std::function would throw when called, so an item without an action ignores the
    // tap.
    if (enabled_ && action_)
        action_(*this);
}
