#pragma once

#include <QString>

#include <functional>

// Work the application asks to finish even when it leaves the foreground. A desktop
// process is never suspended, so a task runs until it is ended; expireAll() stands for
// the system running out of patience (the shell calls it when the process is about to
// stop) and runs the expiration handler of every task still running.
class BackgroundTask {
public:
    using Identifier = quint64;
    static constexpr Identifier kInvalid = 0;

    static Identifier beginBackgroundTask(const QString& name, std::function<void()> expirationHandler);
    // Ending an invalid or already ended task does nothing.
    static void endBackgroundTask(Identifier identifier);
    static int runningCount();
    static void expireAll();
};
