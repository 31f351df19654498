#include "platform/dispatch/DelayedWork.h"

#include "platform/dispatch/MainQueue.h"

DelayedWork::DelayedWork() = default;

DelayedWork::~DelayedWork() = default;

void DelayedWork::schedule(double seconds, DispatchQueue::Work work)
{
    pending_ = std::make_unique<QObject>();
    DispatchQueue::main().after(seconds, pending_.get(), [this, work = std::move(work)] {
        // No longer pending once it runs, so that the work can schedule the next run; its
        // context goes when the work is done.
        const std::unique_ptr<QObject> running = std::move(pending_);
        work();
    });
}

void DelayedWork::cancel()
{
    pending_.reset();
}
