#pragma once

#include <QString>

// An advisory lock on a file that a process holds while it lives: the kernel lets it go
// when the process ends, however it ends, so a killed holder leaves nothing to clean up.
// The lock is not handed to programs the holder starts.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Outcome { Held, HeldElsewhere, Unavailable };
    // Takes the lock on the file unless another process holds it. The file is made, readable
    // by its owner only, when missing; Unavailable when it can be neither made nor opened.
    // Once held, the lock is kept whatever the path of later calls.
    Outcome tryLock(const QString& path);

private:
    int fd_ = -1;
};
