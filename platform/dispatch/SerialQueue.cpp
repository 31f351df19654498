#include "platform/dispatch/SerialQueue.h"

namespace {
thread_local const SerialQueue* currentQueue = nullptr;
}

SerialQueue::SerialQueue(QString label) : label_(std::move(label)) {}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void SerialQueue::run()
{
    currentQueue = this;
    for (;;) {
        Work next;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !work_.empty(); });
            if (work_.empty())
                return;
            next = std::move(work_.front());
            work_.pop_front();
            running_ = true;
        }
        next();
        next = nullptr; // what the work holds goes before the queue counts as idle
        {
            std::lock_guard lock(mutex_);
            running_ = false;
            ++finished_;
        }
        finishedOne_.notify_all();
    }
}

// The worker starts with the first work: a queue that a start only makes (the store's, the
// sync's) costs the first frame no thread.
quint64 SerialQueue::enqueue(Work work)
{
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
    return ++queued_;
}

void SerialQueue::async(Work work)
{
    enqueue(std::move(work));
    wake_.notify_one();
}

// Returns once the work has finished on the worker and the queue has counted it, so a
// queue that nothing else was given since is idle when sync returns.
void SerialQueue::sync(const Work& work)
{
    if (isCurrent()) {
        work();
        return;
    }
    const quint64 ticket = enqueue([&work] { work(); });
    wake_.notify_one();
    std::unique_lock lock(mutex_);
    finishedOne_.wait(lock, [&] { return finished_ >= ticket; });
}

bool SerialQueue::isCurrent() const
{
    return currentQueue == this;
}

void SerialQueue::drain()
{
    sync([] {});
}

bool SerialQueue::isIdle()
{
    std::lock_guard lock(mutex_);
    return work_.empty() && !running_;
}
