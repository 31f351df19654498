#pragma once

#include "platform/dispatch/DispatchQueue.h"

#include <atomic>

// The Qt event loop of the GUI thread. Work bound to a context object is dropped
// when that object is destroyed first, so it never runs on a dead screen.
class MainQueue : public DispatchQueue {
public:
    void async(Work work) override;
    void async(const QObject* context, Work work);
    void sync(const Work& work) override;
    bool isCurrent() const override;

    // Under a live VirtualTime the delay is counted on its clock instead of the wall clock.
    void after(double seconds, const QObject* context, Work work);

    // Tests: process events until no posted work is left (or the time runs out);
    // work delayed with after() is not waited for.
    bool runUntilIdle(double timeoutSeconds = 5);
    // Tests: process events until the condition holds (or the time runs out).
    bool runUntil(const std::function<bool()>& condition, double timeoutSeconds = 5);
    // Runs the posted work and delivers the events it posts (layouts, repaints of a window
    // not yet on the screen) until no posted work is left, without taking in the window
    // system's events: nothing is exposed, painted or touched meanwhile. False when work
    // was still left when the time ran out.
    bool runPostedWork(double timeoutSeconds);

private:
    friend class DispatchQueue;
    MainQueue() = default;
    void post(const QObject* context, Work work);
    std::atomic<int> pending_{0};
};
