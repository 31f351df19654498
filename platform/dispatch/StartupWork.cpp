#include "platform/dispatch/StartupWork.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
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

// Starts each piece of work's thread on a thread of its own, in the order asked; it waits
// for the next request until the process ends.
class ThreadStarter {
public:
    static ThreadStarter& shared()
    {
        static ThreadStarter starter;
        return starter;
    }

    ~ThreadStarter()
    {
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        requested_.notify_one();
        thread_.join();
    }

    std::future<std::thread> start(std::function<void()> work)
    {
        std::promise<std::thread> started;
        std::future<std::thread> thread = started.get_future();
        {
            const std::lock_guard lock(mutex_);
            requests_.push_back({std::move(work), std::move(started)});
        }
        requested_.notify_one();
        return thread;
    }

private:
    struct Request {
        std::function<void()> work;
        std::promise<std::thread> started;
    };

    ThreadStarter() = default;

    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            requested_.wait(lock, [this] { return ending_ || !requests_.empty(); });
            if (requests_.empty())
                return;
            Request request = std::move(requests_.front());
            requests_.pop_front();
            lock.unlock();
            request.started.set_value(std::thread(std::move(request.work)));
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable requested_;
    std::deque<Request> requests_;          // guarded by mutex_
    bool ending_ = false;                   // guarded by mutex_
    std::thread thread_{[this] { run(); }}; // last: starts once the members it uses exist
};

// Qt takes the first thread that asks for its thread data as its main thread, and work begun
// before the application object may well ask first: the thread that begins the work asks
// before any thread of the work's exists.
std::future<std::thread> startedFromQtsMainThread(std::function<void()> work)
{
    QThread::currentThread();
    return ThreadStarter::shared().start(std::move(work));
}

} // namespace

StartupWork::StartupWork(std::function<void()> work) : started_(startedFromQtsMainThread(std::move(work)))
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
    if (started_.valid())
        thread_ = started_.get();
    if (thread_.joinable())
        thread_.join();
}
