/*
 * Runs queued work on a thread pool and marks the worker thread while an item runs, which is what
 * isCurrent reads.
 */
#include "platform/dispatch/GlobalQueue.h"

#include <QThread>

#include <algorithm>

namespace {
thread_local bool onGlobalQueue = false;
}

GlobalQueue::GlobalQueue()
{
    // At least four threads: an ideal count of 2 gives 4, one of 8 gives 8.
    pool_.setMaxThreadCount(std::max(4, QThread::idealThreadCount()));
}

void GlobalQueue::async(Work work)
{
    pool_.start([work = std::move(work)] {
        onGlobalQueue = true;
        work();
        onGlobalQueue = false;
    });
}

void GlobalQueue::sync(const Work& work)
{
    // Concurrent queue: the caller may run the work itself.
    work();
}

bool GlobalQueue::isCurrent() const
{
    return onGlobalQueue;
}

bool GlobalQueue::waitForDone(double timeoutSeconds)
{
    return pool_.waitForDone(int(timeoutSeconds * 1000));
}
