/*
 * Keeps one list of observer entries behind a mutex and delivers each post to the entries that
 * match its name and object. Posting copies the matches under the lock and calls them after
 * releasing it.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject* observer, const QString& name, Block block, const void* object)
{
    std::lock_guard lock(mutex_);
    // Checked before the new entry goes in, so an observer with several blocks gets one destroyed
    // connection for them rather than one for each.
    const bool firstForObserver = std::none_of(entries_.begin(), entries_.end(),
                                               [&](const Entry& e) { return e.key == observer; });
    // The observer is stored twice: the QPointer is already null when destroyed is emitted, so
    // removal has to compare the plain key.
    entries_.push_back({observer, observer, name, object, std::make_shared<Block>(std::move(block))});
    if (firstForObserver)
        QObject::connect(observer, &QObject::destroyed, [this, observer] { removeObserver(observer); });
}

void NotificationCenter::removeObserver(const QObject* observer, const QString& name)
{
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return e.key == observer && (name.isEmpty() || e.name == name); });
}

void NotificationCenter::post(const QString& name, const void* object, const QVariantMap& userInfo)
{
    // Blocks run outside the lock, so they may add or remove observers themselves.
    std::vector<std::pair<QPointer<QObject>, std::shared_ptr<Block>>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const Entry& e : entries_)
            if (e.name == name && (!e.object || e.object == object))
                matching.emplace_back(e.observer, e.block);
    }
    const Notification notification{name, object, userInfo};
    // The shared_ptr keeps a block alive even if it removes its own entry while running. An
    // observer destroyed by an earlier block is skipped here.
    for (const auto& [observer, block] : matching)
        if (observer)
            (*block)(notification);
}
