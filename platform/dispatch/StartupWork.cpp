#include "platform/dispatch/StartupWork.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<StartupWork*> running;
    // Qt calls its post routines once and then forgets them.
    bool registered = false;
};

Registry& registry()
{
    static Registry shared;
    return shared;
}

void waitForAll()
{
    std::vector<StartupWork*> running;
    {
        const std::lock_guard lock(registry().mutex);
        running = registry().running;
        registry().registered = false;
    }
    for (StartupWork* work : running)
        work->wait();
}

} // namespace

StartupWork::StartupWork(std::function<void()> work) : thread_(std::move(work))
{
    const std::lock_guard lock(registry().mutex);
    registry().running.push_back(this);
    if (!registry().registered) {
        qAddPostRoutine(waitForAll);
        registry().registered = true;
    }
}

StartupWork::~StartupWork()
{
    wait();
    const std::lock_guard lock(registry().mutex);
    std::erase(registry().running, this);
}

void StartupWork::wait()
{
    const std::lock_guard lock(joining_);
    if (thread_.joinable())
        thread_.join();
}
