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
        }
        next();
    }
}

// The worker starts with the first work: a queue that a start only makes (the store's, the
// sync's) costs the first frame no thread.
void SerialQueue::async(Work work)
{
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void SerialQueue::sync(const Work& work)
{
    runAndWait(work);
}

bool SerialQueue::isCurrent() const
{
    return currentQueue == this;
}

void SerialQueue::drain()
{
    sync([] {});
}
