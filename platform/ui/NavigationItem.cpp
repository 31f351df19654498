/*
 * Holds what a screen puts in the bar and reports every change through one signal, changed, which
 * also relays the changes of the bar button items it owns. Setters store first and emit last, so a
 * listener that reads the item back, as the bar's rebuild does, sees the new state.
 */
#include "platform/ui/NavigationItem.h"

void NavigationItem::setTitle(const QString& title)
{
    title_ = title;
    emit changed();
}

void NavigationItem::watch(BarButtonItem* item)
{
    if (item)
        connect(item, &BarButtonItem::changed, this, &NavigationItem::changed);
}

void NavigationItem::unwatch(BarButtonItem* item)
{
    if (item)
        disconnect(item, &BarButtonItem::changed, this, &NavigationItem::changed);
}

std::unique_ptr<BarButtonItem> NavigationItem::takeLeftBarButtonItem()
{
    // Once unwatched, the item no longer reports here when its new holder changes it.
    unwatch(left_.get());
    auto taken = std::move(left_);
    emit changed();
    return taken;
}

std::vector<std::unique_ptr<BarButtonItem>> NavigationItem::takeRightBarButtonItems()
{
    for (auto& item : right_)
        unwatch(item.get());
    auto taken = std::move(right_);
    right_.clear();
    emit changed();
    return taken;
}

void NavigationItem::setLeftBarButtonItem(std::unique_ptr<BarButtonItem> item, bool /*animated*/)
{
    // The assignment destroys the previous item and its connection goes with it, so it needs no
    // unwatch.
    left_ = std::move(item);
    watch(left_.get());
    emit changed();
}

std::vector<BarButtonItem*> NavigationItem::rightBarButtonItems() const
{
    std::vector<BarButtonItem*> items;
    for (const auto& item : right_)
        items.push_back(item.get());
    return items;
}

BarButtonItem* NavigationItem::rightBarButtonItem() const
{
    return right_.empty() ? nullptr : right_.front().get();
}

void NavigationItem::setRightBarButtonItem(std::unique_ptr<BarButtonItem> item, bool animated)
{
    std::vector<std::unique_ptr<BarButtonItem>> items;
    // A null item makes an empty list, which clears the right side.
    if (item)
        items.push_back(std::move(item));
    setRightBarButtonItems(std::move(items), animated);
}

void NavigationItem::setRightBarButtonItems(std::vector<std::unique_ptr<BarButtonItem>> items, bool /*animated*/)
{
    right_ = std::move(items);
    for (auto& item : right_)
        watch(item.get());
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    hidesBackButton_ = hides;
    emit changed();
}

void NavigationItem::setBackButtonTitle(const QString& title)
{
    backButtonTitle_ = title;
    emit changed();
}
