#pragma once

#include <functional>
#include <future>
#include <mutex>
#include <thread>

// Work a start begins on a thread of its own so that it runs beside the main thread's: begun
// before the application object exists, beside the object's construction (reading the
// installed fonts, opening the store), or later beside the building of the first screen.
// The threads are started by one thread kept for that: starting a thread costs its starter
// up to a millisecond here (its stack is mapped and the task copied), which the main thread
// would otherwise pay for every piece of work.
// The work is waited for when this object goes, and also when the application object goes
// or Qt ends the process before `main`'s objects go (the command line's --help, --version or
// an unknown option end the process from inside the parser, after the application's post
// routines): the work never runs on while the process tears down what it uses.
class StartupWork {
public:
    explicit StartupWork(std::function<void()> work);
    StartupWork(const StartupWork&) = delete;
    StartupWork& operator=(const StartupWork&) = delete;
    ~StartupWork();

    // Returns once the work has finished.
    void wait();

private:
    std::mutex joining_;
    std::future<std::thread> started_; // guarded by joining_
    std::thread thread_;               // guarded by joining_
};
