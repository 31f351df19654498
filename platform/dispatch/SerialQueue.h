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

private:
    void run();

    QString label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Work> work_;
    bool stopping_ = false;
    std::thread thread_;
};
