#pragma once

#include "platform/dispatch/DispatchQueue.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// A queue with a worker thread of its own, started with the first work: work runs one item
// at a time, in order. Destroying the queue finishes the work already queued.
class SerialQueue : public DispatchQueue {
public:
    explicit SerialQueue(QString label);
    ~SerialQueue() override;
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(Work work) override;
    void sync(const Work& work) override;
    bool isCurrent() const override;
    QString label() const { return label_; }
    // Waits until everything queued so far has run.
    void drain();
    // Nothing queued and nothing running: all work queued so far has run.
    bool isIdle();

private:
    void run();
    // Queues the work; its place in the order of all work queued.
    quint64 enqueue(Work work);

    QString label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Work> work_;
    bool stopping_ = false;
    bool running_ = false; // a work item runs on the worker; guarded by mutex_
    quint64 queued_ = 0;   // work items queued so far; guarded by mutex_
    quint64 finished_ = 0; // of those, finished; guarded by mutex_
    std::condition_variable finishedOne_;
    std::thread thread_;
};
