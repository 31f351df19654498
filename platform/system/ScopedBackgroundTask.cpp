#include "platform/system/ScopedBackgroundTask.h"

ScopedBackgroundTask::ScopedBackgroundTask(const QString& name)
    : identifier_(std::make_shared<std::atomic<BackgroundTask::Identifier>>(BackgroundTask::kInvalid))
{
    // The handler holds the identifier, not this object: an expiry may come from any
    // thread while the owner is between steps.
    auto identifier = identifier_;
    identifier_->store(BackgroundTask::beginBackgroundTask(
        name, [identifier] { BackgroundTask::endBackgroundTask(identifier->exchange(BackgroundTask::kInvalid)); }));
}

ScopedBackgroundTask::~ScopedBackgroundTask()
{
    end();
}

void ScopedBackgroundTask::end()
{
    BackgroundTask::endBackgroundTask(identifier_->exchange(BackgroundTask::kInvalid));
}
