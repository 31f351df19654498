#pragma once

#include "platform/system/BackgroundTask.h"

#include <QString>

#include <atomic>
#include <memory>

// A background task that ends exactly once: when the work says it is done (end()), when
// the object goes (every way out of a scope, also a dropped piece of queued work), or
// when the system's deadline expires it first. Work that outlives the scope that starts
// it shares one through a std::shared_ptr and ends it where the work finishes.
class ScopedBackgroundTask {
public:
    explicit ScopedBackgroundTask(const QString& name);
    ~ScopedBackgroundTask();
    ScopedBackgroundTask(const ScopedBackgroundTask&) = delete;
    ScopedBackgroundTask& operator=(const ScopedBackgroundTask&) = delete;

    // Ends the task now; later calls, the destructor and an expiry then do nothing.
    void end();

private:
    // Shared with the expiration handler, which may run after this object is gone.
    std::shared_ptr<std::atomic<BackgroundTask::Identifier>> identifier_;
};
