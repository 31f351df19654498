#pragma once

#include "platform/dispatch/DispatchQueue.h"

#include <QThreadPool>

// The shared concurrent queue for background work.
class GlobalQueue : public DispatchQueue {
public:
    void async(Work work) override;
    void sync(const Work& work) override;
    bool isCurrent() const override;
    // Tests: waits until every item started so far has finished.
    bool waitForDone(double timeoutSeconds = 30);

private:
    friend class DispatchQueue;
    GlobalQueue();
    QThreadPool pool_;
};
