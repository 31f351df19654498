/*
 * Keeps the tasks still running in one process-wide table, from identifier to expiration handler,
 * with a mutex around every access to it.
 */
#include "platform/system/BackgroundTask.h"

#include <map>
#include <mutex>
#include <vector>

namespace {

struct Registry {
    std::mutex mutex;
    BackgroundTask::Identifier last = BackgroundTask::kInvalid;
    std::map<BackgroundTask::Identifier, std::function<void()>> running;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

BackgroundTask::Identifier BackgroundTask::beginBackgroundTask(const QString&, std::function<void()> expirationHandler)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Counted up before use, so the first task gets 1 and 0 stays free for kInvalid.
    const Identifier identifier = ++r.last;
    r.running.emplace(identifier, std::move(expirationHandler));
    return identifier;
}

void BackgroundTask::endBackgroundTask(Identifier identifier)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.running.erase(identifier);
}

int BackgroundTask::runningCount()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return static_cast<int>(r.running.size());
}

void BackgroundTask::expireAll()
{
    std::vector<std::function<void()>> handlers;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        for (auto& [identifier, handler] : r.running)
            handlers.push_back(std::move(handler));
        // Emptied before any handler runs, so a handler that calls endBackgroundTask finds no
        // entry and erases nothing. Calling it with the mutex still held would lock a
        // non-recursive mutex twice.
        r.running.clear();
    }
    // Outside the lock: a handler ends its own task.
    for (const std::function<void()>& handler : handlers)
        if (handler)
            handler();
}
