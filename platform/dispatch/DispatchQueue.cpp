/*
 * Creates the two shared queues on first use and offers a blocking hand-over built on async.
 */
#include "platform/dispatch/DispatchQueue.h"

#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"

#include <future>

MainQueue& DispatchQueue::main()
{
    static MainQueue queue;
    return queue;
}

GlobalQueue& DispatchQueue::global()
{
    static GlobalQueue queue;
    return queue;
}

void DispatchQueue::runAndWait(const Work& work)
{
    // Waiting here for work queued behind the caller would never end.
    if (isCurrent()) {
        work();
        return;
    }
    std::promise<void> done;
    async([&] {
        work();
        done.set_value();
    });
    done.get_future().wait();
}
