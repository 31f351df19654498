#pragma once

#include <QObject>

#include <functional>

class MainQueue;
class GlobalQueue;

// Where work runs. async never waits; sync waits for the work and runs it inline
// when the caller is already on that queue (so it never deadlocks on itself).
class DispatchQueue {
public:
    using Work = std::function<void()>;

    virtual ~DispatchQueue() = default;

    static MainQueue& main();
    static GlobalQueue& global();

    virtual void async(Work work) = 0;
    virtual void sync(const Work& work) = 0;
    virtual bool isCurrent() const = 0;

protected:
    // sync() for queues that run work elsewhere: inline when already here, else queue and wait.
    void runAndWait(const Work& work);
};
