#include "platform/dispatch/StartupWork.h"

#include <QCoreApplication>
#include <QThread>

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

// Qt takes the first thread that asks for its thread data as its main thread, and work begun
// before the application object may well ask first: the starting thread asks before the
// work's thread exists.
std::thread startedFromQtsMainThread(std::function<void()> work)
{
    QThread::currentThread();
    return std::thread(std::move(work));
}

} // namespace

StartupWork::StartupWork(std::function<void()> work) : thread_(startedFromQtsMainThread(std::move(work)))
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
