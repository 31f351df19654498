#pragma once

#include "platform/foundation/FileDescriptor.h"

#include <QString>

// An advisory lock on a file that a process holds while it lives: the kernel lets it go
// when the process ends, however it ends, so a killed holder leaves nothing to clean up.
// The lock is not handed to programs the holder starts.
class InstanceLock {
public:
    enum class Outcome { Held, HeldElsewhere, Unavailable };
    // Takes the lock on the file unless another process holds it. The file is made, readable
    // by its owner only, when missing. Anything else at the path (a folder, a link, a pipe)
    // is set aside and a lock file made in its place; Unavailable, with why in `reason`, when
    // the lock can be neither made nor opened. Once held, the lock is kept whatever the path
    // of later calls.
    Outcome tryLock(const QString& path, QString* reason = nullptr);

private:
    FileDescriptor file_;
};
